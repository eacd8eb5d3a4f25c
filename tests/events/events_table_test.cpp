/*
 * Drives the in-memory events table against files in a scratch directory and compares the bytes it
 * leaves there. Layouts become file bytes through file_of, the fixture writes and loads them, the
 * test edits the table, and a save is checked against a second file_of. Edits and saves need a
 * successful load first: after a failed one the table refuses records and its save reports
 * Unchanged. Later tests break a save or a load on purpose, and the last ones let two tables
 * compete for the lock on one file.
 */
#include "events/events_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "events/events_file.h"
#include "platform/files.h"
#include "support/event_bytes.h"

namespace qv {
namespace {

using test::EventLayout;
using test::HeaderLayout;

// A file of events and reschedule entries; the header's counts are filled in.
std::string file_of(const std::vector<EventLayout>& events,
                    const std::vector<std::string>& entries = {}, HeaderLayout header = {}) {
    // Any events or reschedules value in the caller's header is overwritten, so these files agree
    // with their own records. A header with wrong counts has to be built with header_bytes
    // directly.
    header.events = static_cast<int>(events.size());
    header.reschedules = static_cast<int>(entries.size());
    std::string bytes = test::header_bytes(header);
    for (const EventLayout& event : events) bytes += test::event_bytes(event);
    for (const std::string& entry : entries) bytes += entry;
    return bytes;
}

// The events differ only in their numbers, from 1000 up. With equal types and dates a sorted save
// leaves them in this order, so the input can serve as the expected file.
std::vector<EventLayout> numbered_events(int count) {
    std::vector<EventLayout> events;
    for (int i = 0; i < count; ++i) events.push_back({.number = 1000 + i});
    return events;
}

// Today is fixed at 06/15/2026, so purge results do not depend on the day the tests run. With
// century 2000 a two-digit year 26 is 2026 and 99 is 2099.
EventsTableOptions options(bool auto_sort = true, bool purge = false, bool by_time = false) {
    return {.century = 2000,
            .auto_sort = auto_sort,
            .immediate_purge = purge,
            .sort_by_time = by_time,
            .today = Date{6, 15, 2026}};
}

// GoogleTest builds a new fixture for each test, so neither the directory nor the table carries
// anything over. Within one test, however, a further load() goes into the same table_, which must
// then drop what it held before.
class EventsTableTest : public ::testing::Test {
  protected:
    // Writes the file and loads it into table_.
    void load(const std::string& bytes, const EventsTableOptions& with = options()) {
        // The ASSERT below returns only from this helper: after a failed load the test itself goes
        // on, with the failure recorded. No access mode is passed, and the default one takes no
        // exclusive hold on the file.
        dir_.write("calevent.qv5", bytes);
        ASSERT_EQ(table_.load(path(), with).status, LoadStatus::Loaded);
    }
    std::string path() const { return dir_.path("calevent.qv5"); }
    std::string on_disk() const { return dir_.read("calevent.qv5"); }
    // Keep leaves the table loaded, so a test can go on editing and save again; SaveMode::Release
    // unloads it once the save has succeeded.
    SaveStatus save() { return table_.save(SaveMode::Keep).status; }

    // Declared before table_, so it is destroyed after it.
    test::ScratchDir dir_;
    EventsTable table_;
};

TEST_F(EventsTableTest, MissingFileIsReportedAndCreatedEmpty) {
    // A missing file has its own status, apart from Damaged or Unreadable, because only here may
    // the caller create an empty one. The creation does not load anything; the table needs a
    // second load().
    EXPECT_EQ(table_.load(path(), options()).status, LoadStatus::NotFound);
    EXPECT_FALSE(table_.loaded());
    ASSERT_EQ(create_empty_events_file(path()).status, SaveStatus::Written);
    EXPECT_EQ(on_disk(),
              test::header_bytes({.next_event_number = 1}));  // the first event is number 1
    ASSERT_EQ(table_.load(path(), options()).status, LoadStatus::Loaded);
    EXPECT_EQ(table_.event_count(), 0);
    EXPECT_EQ(table_.free_slots(), 250);
}

TEST_F(EventsTableTest, CapacitiesFollowTheFile) {
    // With 249 events the capacity is still 250 and one slot is free. At 250 there would be none,
    // so a tenth is added: 250 + 25 = 275, and likewise 300 + 30 = 330. The reload in
    // file_maintenance() relies on this to make room.
    const struct {
        int events, capacity;
    } event_cases[] = {{0, 250}, {10, 250}, {249, 250}, {250, 275}, {300, 330}};
    for (const auto& c : event_cases) {
        load(file_of(numbered_events(c.events)));
        EXPECT_EQ(table_.event_capacity(), c.capacity) << c.events;
        EXPECT_EQ(table_.free_slots(), c.capacity - c.events) << c.events;
    }
    // The same rule with a base of 200, where either the header's size hint or the entries present
    // can raise the capacity: a hint of 200 gives 220 without a single entry, and 250 entries give
    // 275 with a hint of 0.
    const struct {
        int hint, entries, capacity;
    } reschedule_cases[] = {
        {0, 0, 200}, {199, 0, 200}, {200, 0, 220}, {300, 0, 330}, {0, 250, 275}};
    for (const auto& c : reschedule_cases) {
        const std::vector<std::string> entries(c.entries, test::reschedule_bytes(5, 1));
        load(file_of({}, entries, {.size_hint = c.hint}));
        EXPECT_EQ(table_.reschedule_capacity(), c.capacity) << c.hint << " " << c.entries;
        EXPECT_EQ(static_cast<int>(table_.reschedules().size()), c.entries);
    }
}

TEST_F(EventsTableTest, SavingTwiceWithoutChangesWritesOnce) {
    const std::string file =
        file_of(numbered_events(3), {}, {.next_event_number = 1003, .text = "Home "});
    load(file);
    // The first save after a load writes the file even though nothing was edited. Other tests
    // depend on this when they expect Written straight after load().
    EXPECT_EQ(save(), SaveStatus::Written);
    EXPECT_EQ(on_disk(), file);
    // The file is changed behind the table's back. If the second save wrote anything, the marker
    // would be gone, so the check does not rest on the returned status alone.
    dir_.write("calevent.qv5", "marker");
    EXPECT_EQ(save(), SaveStatus::Unchanged);
    EXPECT_EQ(on_disk(), "marker");
}

TEST_F(EventsTableTest, SortedSaveDropsDeletedEvents) {
    const auto events = numbered_events(5);
    load(file_of(events));
    ASSERT_TRUE(table_.delete_event(1));
    ASSERT_TRUE(table_.delete_event(3));
    EXPECT_EQ(table_.deleted_count(), 2);
    EXPECT_EQ(save(), SaveStatus::Written);
    EXPECT_EQ(on_disk(), file_of({events[0], events[2], events[4]}));
    // The first word of the file is the event count plus 32: the 3 events left give 35.
    EXPECT_EQ(on_disk().substr(0, 4), test::le16(35) + test::le16(32));
    EXPECT_EQ(table_.event_count(), 3);
    // The dropped records give their slots back at the save: 250 - 3 = 247.
    EXPECT_EQ(table_.free_slots(), 247);
}

TEST_F(EventsTableTest, UnsortedSaveKeepsDeletedEventsForUndelete) {
    auto events = numbered_events(3);
    load(file_of(events), options(/*auto_sort=*/false));
    ASSERT_TRUE(table_.delete_event(0));
    // Without sorting, the save does not drop the record, so it is not counted as deleted. Only
    // its type changes, from 1 to 6, and that is what the file shows.
    EXPECT_EQ(table_.deleted_count(), 0);
    EXPECT_EQ(save(), SaveStatus::Written);
    events[0].type = 6;
    EXPECT_EQ(on_disk(), file_of(events));

    // The reload proves that the type stored in the record is enough to undo the deletion in a
    // later session.
    load(on_disk(), options(false));
    EXPECT_EQ(table_.events()[0].type(), EventType::DeletedNonRepeating);
    ASSERT_TRUE(table_.undelete_event(0));
    EXPECT_EQ(table_.events()[0].type(), EventType::NonRepeating);
}

TEST_F(EventsTableTest, DeletingARepeatingEventRemovesItsEntries) {
    load(file_of({{.type = 2, .number = 1}, {.type = 3, .number = 2}},
                 {test::reschedule_bytes(5, 1), test::reschedule_bytes(5, 2, "02/02/26"),
                  test::reschedule_bytes(5, 1, "03/03/26")},
                 {.special = 1}));
    // Event 1 takes both its entries with it, the first and the third, while the entry of event 2
    // lies between them and must survive. The removed entries are only counted at this point; the
    // save leaves them out of the file.
    ASSERT_TRUE(table_.delete_event(0));
    EXPECT_EQ(table_.events()[0].type(), EventType::DeletedRepeating);
    EXPECT_EQ(table_.special_repeater_count(), 0);
    EXPECT_EQ(table_.removed_reschedule_count(), 2);
    ASSERT_EQ(save(), SaveStatus::Written);
    EXPECT_EQ(on_disk(),
              file_of({{.type = 3, .number = 2}}, {test::reschedule_bytes(5, 2, "02/02/26")}));
}

TEST_F(EventsTableTest, UndeletedSpecialRepeaterBecomesARepeatingEvent) {
    load(file_of({{.type = 2, .number = 1}}, {}, {.special = 1}));
    ASSERT_TRUE(table_.delete_event(0));
    // Deletion turned the Special Repeater into DeletedRepeating, a type that no longer tells it
    // from another repeating event. Undeleting can therefore only give Repeating, and the special
    // repeater count, lowered by the deletion, stays at 0.
    ASSERT_TRUE(table_.undelete_event(0));
    EXPECT_EQ(table_.events()[0].type(), EventType::Repeating);
    EXPECT_EQ(table_.deleted_count(), 0);
    EXPECT_EQ(table_.special_repeater_count(), 0);
}

// Its process letter shares the count's first byte; as a repeating event the
// count must read "005", not "n05".
TEST_F(EventsTableTest, UndeletedSpecialRepeaterLosesItsProcessLetter) {
    load(file_of({{.type = 2, .number = 1}}, {}, {.special = 1}));
    RepeatBlock block = table_.events()[0].repeat_block();
    block.set_count_text("n05");
    table_.events()[0].set_repeat_block(block);
    ASSERT_TRUE(table_.delete_event(0));
    ASSERT_TRUE(table_.undelete_event(0));
    EXPECT_EQ(table_.events()[0].repeat_block().count_text(), "005");
}

// A count read as 0 stays 0 when a Special Repeater it never counted is
// deleted or purged, so the file saved reads back as it was written.
TEST_F(EventsTableTest, SpecialRepeaterCountNeverGoesBelowZero) {
    // Both ways of losing the event are tried. With purge on, its expiry 01/01/20 lies before
    // today, 06/15/26, so it goes without delete_event. The count is read before and after the
    // save, so lowering it below 0 at either moment would show.
    for (const bool purge : {false, true}) {
        load(file_of({{.type = 2, .expiry = "01/01/20"}}, {}, {.special = 0}),
             options(true, purge));
        if (!purge) {
            ASSERT_TRUE(table_.delete_event(0));
        }
        EXPECT_EQ(table_.special_repeater_count(), 0) << purge;
        ASSERT_EQ(save(), SaveStatus::Written);
        EXPECT_EQ(table_.header().special_repeater_count(), 0) << purge;
    }
}

// A file found by fuzzing: its Special Repeater count is stored as -32768 and
// its Special Repeater is purged. Saved, loaded and saved again it gives the
// same bytes, with the count 0.
TEST_F(EventsTableTest, ASavedFileSavesAgainToTheSameBytes) {
    std::ifstream in(QV_SOURCE_DIR "/tests/events/support/negative_special_repeater_count.qv5",
                     std::ios::binary);
    // The empty braces are the end-of-stream iterator, so the whole file is read. A file that
    // could not be opened gives an empty string, which the next line catches.
    const std::string original{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(original.empty());
    const EventsTableOptions purging{.century = 1900,
                                     .auto_sort = true,
                                     .immediate_purge = true,
                                     .sort_by_time = false,
                                     .today = Date{3, 28, 1991}};
    load(original, purging);
    // Events with equal dates keep the order they had, so sorting by description first can change
    // what the date sort leaves. The file saved from that order must still save again unchanged.
    table_.sort_events(SortKey::Description);
    table_.sort_events(SortKey::Date);
    ASSERT_EQ(table_.save(SaveMode::Release).status, SaveStatus::Written);
    const std::string first = on_disk();
    // Release has unloaded the table, so it must be loaded again. The save that follows then
    // really writes, being the first after a load, and the comparison is not made against an
    // untouched file.
    load(first, purging);
    ASSERT_EQ(table_.save(SaveMode::Release).status, SaveStatus::Written);
    EXPECT_EQ(on_disk(), first);
    EXPECT_EQ(first.substr(4, 2), std::string(2, '\0'));  // the Special Repeater count
}

TEST_F(EventsTableTest, DeleteAndUndeleteRefuseRecordsOfTheWrongKind) {
    load(file_of({{.type = 1}, {.type = 6}, {.type = 7}, {.type = 3}, {.type = 9}}));
    auto& resched_repeater = table_.events()[3];
    // Record 3 is loaded as an ordinary type 3 event. Its unit byte at offset 34 is set here by
    // hand, and from then on delete_event has to refuse it.
    resched_repeater.bytes()[34] = EventRecord::kReschedRepeaterUnit;
    const int changes = table_.change_count();
    // Records 1 and 2 are deleted already, 3 has the unit set above, 4 has the type 9 and 99 is
    // past the end. A refused call must leave the change count alone, or automatic saves would
    // come due for nothing.
    for (const std::size_t index : {1, 2, 3, 4, 99}) EXPECT_FALSE(table_.delete_event(index));
    for (const std::size_t index : {0, 3, 4, 99}) EXPECT_FALSE(table_.undelete_event(index));
    EXPECT_EQ(table_.change_count(), changes);
}

// Dates follow the calendar across year ends: 12/01/25, then 03/01/26, then 01/10/27.
TEST_F(EventsTableTest, SortOrdersByTypeThenCalendarDate) {
    const EventLayout a{.type = 1, .date = "12/01/25", .number = 1};
    const EventLayout b{.type = 1, .date = "03/01/26", .number = 2};
    const EventLayout c{.type = 3, .date = "01/05/26", .number = 3};
    const EventLayout d{.type = 6, .date = "01/01/26", .number = 4};
    const EventLayout e{.type = 1, .date = "03/01/26", .number = 5};  // ties with b
    const EventLayout f{.type = 1, .date = "01/10/27", .number = 6};
    const EventLayout g{.type = 3, .date = "12/31/25", .number = 7};
    const EventLayout h{.type = 7, .date = "06/01/24", .number = 8};
    const auto late = test::reschedule_bytes(5, 3, "09/01/26");
    const auto early = test::reschedule_bytes(5, 3, "02/01/26");
    // Among type 1, a (2025) comes first, then b and e in file order since their dates tie, then
    // f, although the text 01/10/27 would sort before them all. The types 3, 6 and 7 follow.
    // Records d and h are of deleted types but the header counts none as deleted, and the sorted
    // save keeps them. The two entries are put in date order as well.
    load(file_of({f, c, d, a, h, b, g, e}, {late, early}), options(/*auto_sort=*/true));
    ASSERT_EQ(save(), SaveStatus::Written);
    EXPECT_EQ(on_disk(), file_of({a, b, e, f, g, c, d, h}, {early, late}));
}

// A start date that cannot be read comes after the readable ones of its
// type, in the order of its text; equal texts keep their order.
TEST_F(EventsTableTest, UnreadableDatesFollowTheReadableOnesOfTheirType) {
    const EventLayout bad_day{.type = 1, .date = "02/30/26", .number = 1};
    const EventLayout blank{.type = 1, .date = "        ", .number = 2};
    // In the century 2000 this is 2099 and the next one 2000, so early comes before late.
    const EventLayout late{.type = 1, .date = "12/31/99", .number = 3};
    const EventLayout early{.type = 1, .date = "01/01/00", .number = 4};
    const EventLayout blank_too{.type = 1, .date = "        ", .number = 5};
    const EventLayout repeating{.type = 3, .date = "01/01/26", .number = 6};
    load(file_of({repeating, bad_day, blank, late, early, blank_too}), options(true));
    ASSERT_EQ(save(), SaveStatus::Written);
    // The readable dates come first, 2000 then 2099. The unreadable ones follow by text: a space
    // sorts before the digit 0, so both blanks, in file order, precede 02/30/26, a day that does
    // not exist. The type still goes before everything, which leaves the type 3 event last.
    EXPECT_EQ(on_disk(), file_of({early, late, blank, blank_too, bad_day, repeating}));
}

TEST_F(EventsTableTest, SortByTimeAlsoAddsTheStartTime) {
    const EventLayout evening{.date = "03/01/26", .start_time = "1900", .number = 1};
    const EventLayout morning{.date = "03/01/26", .start_time = "0800", .number = 2};
    // Its start time is the earliest of the three, yet it stays last in both rounds: time only
    // decides between events of the same date.
    const EventLayout next_year{.date = "01/01/27", .start_time = "0700", .number = 3};
    for (const bool by_time : {false, true}) {
        load(file_of({next_year, evening, morning}), options(true, false, by_time));
        ASSERT_EQ(save(), SaveStatus::Written);
        // Without the time key, evening and morning tie on 03/01/26 and keep their file order;
        // with it, 0800 goes before 1900.
        EXPECT_EQ(on_disk(), by_time ? file_of({morning, evening, next_year})
                                     : file_of({evening, morning, next_year}));
    }
}

TEST_F(EventsTableTest, DescriptionKeyIgnoresCaseAndDateKeyComesBack) {
    const EventLayout x{.date = "01/01/26", .number = 1, .description = "zebra"};
    const EventLayout y{.date = "02/01/26", .number = 2, .description = "Apple"};
    const EventLayout z{.date = "03/01/26", .number = 3, .description = "banana"};
    load(file_of({x, y, z}));
    // By description the order is Apple, banana, zebra, so the numbers read 2, 3, 1, against 1, 2,
    // 3 by date. A caller holding an index into events() must not use it across this call or a
    // sorted save.
    table_.sort_events(SortKey::Description);
    EXPECT_EQ(table_.sort_key(), SortKey::Description);
    std::vector<std::int32_t> numbers;
    for (const auto& record : table_.events()) numbers.push_back(record.event_number());
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{2, 3, 1}));
    ASSERT_EQ(save(), SaveStatus::Written);  // saving sorts by date again
    EXPECT_EQ(on_disk(), file_of({x, y, z}));
    EXPECT_EQ(table_.sort_key(), SortKey::Date);
}

// Today is 06/15/26 and the century 2000: the purge compares full years.
TEST_F(EventsTableTest, PurgeDropsOnlyWhatIsOver) {
    const EventLayout past{.type = 1, .date = "06/14/26", .number = 1};
    const EventLayout today{.type = 1, .date = "06/15/26", .number = 2};
    // Read as 2099 and kept. Compared without the century, or as 1999, it would be purged.
    const EventLayout future{.type = 1, .date = "01/01/99", .number = 3};
    // A repeating event is judged by its expiry, not its start: this one ended yesterday and goes,
    // while the next one ends today and stays.
    const EventLayout expired{.type = 3, .date = "01/01/26", .number = 4, .expiry = "06/14/26"};
    const EventLayout ends_today{.type = 3, .date = "01/01/26", .number = 5, .expiry = "06/15/26"};
    const EventLayout eternal{.type = 3, .date = "01/01/20", .number = 6, .expiry = "Eternity"};
    const EventLayout open{.type = 3, .date = "01/01/20", .number = 7, .expiry = "        "};
    const EventLayout lower_e{.type = 3, .date = "01/01/20", .number = 8, .expiry = "eternity"};
    const EventLayout special{.type = 2, .date = "01/01/26", .number = 9, .expiry = "01/31/26"};
    // A date that cannot be read proves nothing to be over, so the event is kept.
    const EventLayout unreadable{.type = 1, .date = "xx/yy/zz", .number = 10};
    load(file_of({past, today, future, expired, ends_today, eternal, open, lower_e, special,
                  unreadable},
                 {}, {.special = 1}),
         options(/*auto_sort=*/true, /*purge=*/true));
    ASSERT_EQ(save(), SaveStatus::Written);
    // Of the ten events, past, expired and special are dropped. The type 1 events come first with
    // the unreadable date at their end, then the type 3 events by start: three from 01/01/20 in
    // file order, and ends_today from 2026 last.
    EXPECT_EQ(on_disk(), file_of({today, future, unreadable, eternal, open, lower_e, ends_today}));
    EXPECT_EQ(table_.special_repeater_count(), 0);
}

TEST_F(EventsTableTest, NoCountMismatchDropsALiveEvent) {
    // A purge without sorting (a hand-edited parameter file) leaves purged
    // records in place; a deleted count carried over by a conversion names
    // records that are not deleted.
    const EventLayout past{.type = 1, .date = "01/01/26", .number = 1};
    const EventLayout live{.type = 1, .date = "12/01/26", .number = 2};
    load(file_of({past, live}), options(/*auto_sort=*/false, /*purge=*/true));
    ASSERT_EQ(save(), SaveStatus::Written);
    // The purge has marked the past event as type 6 but, without a sort, it stays in its place and
    // the live event behind it is not cut off.
    EXPECT_EQ(on_disk(), file_of({{.type = 6, .date = "01/01/26", .number = 1}, live}));

    // The header claims two deleted events and there are none. A save that left off two records on
    // the strength of that count would lose the whole file; instead both are written.
    load(file_of({past, live}, {}, {.deleted = 2}));
    ASSERT_EQ(save(), SaveStatus::Written);
    EXPECT_EQ(on_disk(), file_of({past, live}));
}

TEST_F(EventsTableTest, RemovedEntriesLeaveAndTheOthersStayWhateverTheSort) {
    const auto first = test::reschedule_bytes(5, 7, "01/05/26");
    const auto second = test::reschedule_bytes(5, 7, "01/12/26");
    const auto third = test::reschedule_bytes(5, 7, "01/19/26");
    for (const bool auto_sort : {false, true}) {
        load(file_of({{.type = 3, .number = 7}}, {first, second, third}), options(auto_sort));
        // The first call marks the entry as removed, so the same index is refused the second time.
        // The others keep their indexes until the save closes the gap. Unlike deleted events,
        // removed entries leave the file without a sort too.
        EXPECT_TRUE(table_.remove_reschedule(1));
        EXPECT_FALSE(table_.remove_reschedule(1));
        ASSERT_EQ(save(), SaveStatus::Written);
        EXPECT_EQ(on_disk(), file_of({{.type = 3, .number = 7}}, {first, third})) << auto_sort;
        EXPECT_EQ(table_.reschedules().size(), 2u);
    }
}

TEST_F(EventsTableTest, RestoringAnOccurrenceAfterAnAutomaticSaveIsStillSaved) {
    const auto entry = test::reschedule_bytes(5, 7);
    load(file_of({{.type = 3, .number = 7}}, {entry}));
    ASSERT_EQ(save(), SaveStatus::Written);
    ASSERT_TRUE(table_.remove_reschedule(0));
    // The removal alone must mark the table as changed. Otherwise this save would report
    // Unchanged, and the entry would still be in the file at the next load.
    ASSERT_EQ(save(), SaveStatus::Written);
    EXPECT_EQ(on_disk(), file_of({{.type = 3, .number = 7}}));
}

TEST_F(EventsTableTest, FullRescheduleBlockGrows) {
    std::vector<std::string> entries;
    for (int i = 0; i < 201; ++i) entries.push_back(test::reschedule_bytes(5, i));
    load(file_of({}, entries));
    EXPECT_EQ(table_.reschedules().size(), 201u);
    // Fills the block exactly to its capacity, so that the next addition is the one that has to
    // grow it.
    while (static_cast<int>(table_.reschedules().size()) < table_.reschedule_capacity())
        ASSERT_TRUE(table_.add_reschedule(
            RescheduleRecord::in_force(1, "01/05/26", "00/00/00", "0000", "0000")));
    const int full = table_.reschedule_capacity();
    ASSERT_TRUE(table_.add_reschedule(
        RescheduleRecord::in_force(-1, "09/09/26", "00/00/00", "0000", "0000")));
    EXPECT_GT(table_.reschedule_capacity(), full);
    ASSERT_EQ(save(), SaveStatus::Written);
    const std::string written = on_disk();
    // Each entry takes 30 bytes after the 71 of the header, and there are no events, so the size
    // proves that the entry past the old capacity was written too.
    EXPECT_EQ(written.size(), 71u + 30u * (full + 1));
    EXPECT_EQ(written.substr(written.size() - 30), test::reschedule_bytes(5, -1, "09/09/26"));
}

TEST_F(EventsTableTest, AppendTakesTheNextNumberAndTheLastSlotCallsForMaintenance) {
    // 249 events leave one free slot of 250.
    load(file_of(numbered_events(249), {}, {.next_event_number = 2000}));
    // Taking 2000 moves the next number to 2001 before any record exists, so the number cannot be
    // given out twice. The record appended below uses 2001, which leaves 2002.
    EXPECT_EQ(table_.take_event_number(), 2000);  // a clone takes its number at once
    EventRecord record = table_.events()[0];
    record.set_type(EventType::SpecialRepeater);
    record.set_event_number(table_.next_event_number());
    ASSERT_TRUE(table_.append(record));
    EXPECT_EQ(table_.next_event_number(), 2002);
    EXPECT_EQ(table_.special_repeater_count(), 1);
    EXPECT_EQ(table_.free_slots(), 0);
    // The event block does not grow as the reschedule block does: a full table refuses the record,
    // and the caller has to run file_maintenance() first.
    EXPECT_FALSE(table_.append(record));

    // Saves the table and loads it back, which sizes the block anew: 250 events now get 275 slots.
    // The next number and the special repeater count must come through the file unchanged.
    const auto outcome = table_.file_maintenance();
    ASSERT_EQ(outcome.saved.status, SaveStatus::Written);
    ASSERT_EQ(outcome.reloaded.status, LoadStatus::Loaded);
    EXPECT_EQ(table_.event_count(), 250);
    EXPECT_EQ(table_.event_capacity(), 275);
    EXPECT_EQ(table_.next_event_number(), 2002);
    EXPECT_EQ(table_.special_repeater_count(), 1);
}

TEST_F(EventsTableTest, ModifyingKeepsTheSpecialRepeaterCount) {
    load(file_of({{.type = 1}, {.type = 2}}, {}, {.special = 1}));
    EventRecord record = table_.events()[0];
    record.set_type(EventType::SpecialRepeater);
    // The count follows the difference between the old type and the new: 1 becomes 2 here, and
    // turning the original Special Repeater into a repeating event brings it back to 1. Index 2 is
    // past the two events and is refused.
    ASSERT_TRUE(table_.replace_event(0, record));
    EXPECT_EQ(table_.special_repeater_count(), 2);
    record = table_.events()[1];
    record.set_type(EventType::Repeating);
    ASSERT_TRUE(table_.replace_event(1, record));
    EXPECT_EQ(table_.special_repeater_count(), 1);
    EXPECT_FALSE(table_.replace_event(2, record));
}

// An event that stops repeating keeps none of its reschedule entries; one
// that goes on repeating keeps them.
TEST_F(EventsTableTest, ModifyingToNonRepeatingRemovesTheEventsEntries) {
    load(file_of({{.type = 3, .number = 7}, {.type = 3, .number = 8}},
                 {test::reschedule_bytes(5, 7), test::reschedule_bytes(5, 8),
                  test::reschedule_bytes(5, 7, "01/12/26")}));
    EXPECT_EQ(table_.reschedules_in_force_of(7), 2);
    EventRecord record = table_.events()[1];
    // Replacing an event by one that still repeats leaves its entry in force; dropping entries on
    // each replacement would lose the user's rescheduled dates.
    ASSERT_TRUE(table_.replace_event(1, record));  // still repeating
    EXPECT_EQ(table_.reschedules_in_force_of(8), 1);
    record = table_.events()[0];
    record.set_type(EventType::NonRepeating);
    // Both entries of event 7 go out of force at once, while the entry of event 8 stays. They
    // count as removed until the save, whose size then shows a single entry: 71 + 172 + 30 bytes.
    ASSERT_TRUE(table_.replace_event(0, record));
    EXPECT_EQ(table_.reschedules_in_force_of(7), 0);
    EXPECT_EQ(table_.reschedules_in_force_of(8), 1);
    EXPECT_EQ(table_.removed_reschedule_count(), 2);
    table_.count_change();
    ASSERT_EQ(save(), SaveStatus::Written);
    EXPECT_EQ(on_disk().size(), 71u + 2 * 86 + 30);  // event 8's entry alone is written
}

TEST_F(EventsTableTest, EventsAreFoundByTheMagnitudeOfALink) {
    // The description is two characters longer than the 30 that the search returns.
    load(file_of({{.number = 5, .description = std::string(32, 'd')}, {.number = 6}}));
    const struct {
        // The sign of a link is ignored in the search: -6 finds event 6. The number 7777777, of
        // either sign, names no record and gives the text passed by the caller, without an index.
        std::int32_t link;
        std::optional<std::size_t> index;
        std::string text;
    } cases[] = {{5, 0, std::string(30, 'd')},
                 {-6, 1, "Event" + std::string(25, ' ')},
                 {7777777, std::nullopt, "Easter"},
                 {-7777777, std::nullopt, "Easter"}};
    for (const auto& c : cases) {
        const auto found = table_.find_event_by_number(c.link, "Easter");
        ASSERT_TRUE(found) << c.link;
        EXPECT_EQ(found->index, c.index);
        EXPECT_EQ(found->description, c.text);
    }
    // INT32_MIN has no positive counterpart in 32 bits, so plainly negating it would overflow; it
    // must come out as not found, like 0 and the unused number 7.
    for (const std::int32_t link : {0, 7, -7, INT32_MIN})
        EXPECT_FALSE(table_.find_event_by_number(link, "Easter")) << link;
}

TEST_F(EventsTableTest, AutomaticSaveWaitsForItsNumberOfChanges) {
    load(file_of(numbered_events(2)));
    // With no change counted yet nothing is due, although save() would write at this point, being
    // the first after the load.
    EXPECT_EQ(table_.save_if_due(2).status, SaveStatus::Unchanged);
    table_.count_change();
    EXPECT_EQ(table_.save_if_due(2).status, SaveStatus::Unchanged);
    // An interval of 0 turns automatic saving off: one change is waiting and still nothing is
    // written.
    EXPECT_EQ(table_.save_if_due(0).status, SaveStatus::Unchanged);
    table_.count_change();
    EXPECT_EQ(table_.save_if_due(2).status, SaveStatus::Written);
    // The count starts again after the save, so the next one waits for two new changes.
    EXPECT_EQ(table_.autosave_count(), 0);
}

TEST_F(EventsTableTest, FileTextIsSavedAsEdited) {
    load(file_of({}));
    // Uses up the write that comes with the first save after a load, so that the second Written
    // can only be due to the edited text.
    ASSERT_EQ(save(), SaveStatus::Written);
    // The trailing blanks shrink to one, which is part of the text as read back and as stored in
    // the file.
    table_.set_file_text("Our family" + std::string(20, ' '));
    EXPECT_EQ(table_.file_text(), "Our family ");
    ASSERT_EQ(save(), SaveStatus::Written);
    EXPECT_EQ(on_disk(), file_of({}, {}, {.text = "Our family "}));
}

TEST_F(EventsTableTest, ProgressLinesForReadingAndSorting) {
    std::vector<std::string> lines;
    // Set before the load because the first line is reported while reading. Each line arrives as a
    // view and is copied into the vector, since the view need not outlive the call.
    table_.set_progress([&](ProgressStep, std::string_view line) { lines.emplace_back(line); });
    load(file_of(numbered_events(3)));
    ASSERT_EQ(save(), SaveStatus::Written);
    EXPECT_EQ(lines, (std::vector<std::string>{"Reading Events file", "Sorting 3 records",
                                               "Finished Sorting"}));
}

TEST_F(EventsTableTest, FailedSaveKeepsTheOldFileAndSaysSo) {
    const std::string file = file_of(numbered_events(1));
    load(file);
    // The events file's directory is replaced by a plain file: nothing can be
    // written there, also for root.
    const std::string dir = path().substr(0, path().rfind('/'));
    ASSERT_EQ(std::rename(dir.c_str(), (dir + ".moved").c_str()), 0);
    std::FILE* blocker = std::fopen(dir.c_str(), "w");
    ASSERT_TRUE(blocker);
    std::fclose(blocker);

    const SaveOutcome outcome = table_.save(SaveMode::Release);
    EXPECT_EQ(outcome.status, SaveStatus::Failed);
    // The second part of the message is the progress line the save had reached. Saves that do not
    // sort leave it empty, as in the tests below.
    EXPECT_EQ(outcome.message, "Oops - **" + path() + "**\n**Sorting 1 records**");
    EXPECT_FALSE(outcome.reason.empty());
    EXPECT_TRUE(table_.loaded());  // nothing is released that was not saved

    // The plain file must go first: a directory cannot be renamed onto it.
    std::remove(dir.c_str());
    ASSERT_EQ(std::rename((dir + ".moved").c_str(), dir.c_str()), 0);
    EXPECT_EQ(on_disk(), file);
    // The failed save must not have marked the table as saved, or this one would report Unchanged.
    // Only now, with the file written, does Release unload the table.
    EXPECT_EQ(table_.save(SaveMode::Release).status, SaveStatus::Written);  // tried again
    EXPECT_FALSE(table_.loaded());
}

// A directory in the file's place: the new file is written beside it but
// cannot replace it, and is not left behind.
// After a fault elsewhere the table is saved as a quit saves it; when all
// is saved already nothing is written.
TEST_F(EventsTableTest, AfterAFaultTheTableIsSavedToItsFile) {
    load(file_of(numbered_events(2)));
    table_.set_file_text("Edited");
    const FaultSaveOutcome saved = table_.save_after_fault();
    EXPECT_EQ(saved.status, FaultSaveStatus::Saved);
    EXPECT_EQ(saved.file, path());
    EXPECT_EQ(decode_events_file(*platform::read_file(path())).header.file_text(), "Edited ");
    // The first call saved everything to the table's own file, so the second has nothing left to
    // do. The rescue file is kept for a save that was broken off, so none may appear here.
    EXPECT_EQ(table_.save_after_fault().status, FaultSaveStatus::NothingToSave);
    EXPECT_FALSE(platform::path_exists(rescue_file_of(path())));
}

// A save broken off by the fault may have left the table half purged or
// sorted: the table goes as it stands to the rescue file, its own file is
// left as it was, and a later sorted save still drops the deleted records.
TEST_F(EventsTableTest, AfterAFaultInASaveTheTableGoesToTheRescueFile) {
    const std::string bytes = file_of({{.date = "05/01/26", .number = 1},
                                       {.date = "01/01/26", .number = 2},
                                       {.date = "03/01/26", .number = 3}});
    load(bytes);
    ASSERT_TRUE(table_.delete_event(2));
    // The exception leaves save() from inside the sorting step, which stands for running out of
    // memory there. The table must remember that it was interrupted, because save_after_fault()
    // chooses its target file by that.
    table_.set_progress([](ProgressStep step, std::string_view) {
        if (step == ProgressStep::SortStarted) throw std::runtime_error("no memory left");
    });
    EXPECT_THROW(table_.save(SaveMode::Keep), std::runtime_error);
    // Taken away so that the callback cannot throw again in the calls that follow.
    table_.set_progress({});
    const FaultSaveOutcome rescued = table_.save_after_fault();
    EXPECT_EQ(rescued.status, FaultSaveStatus::Rescued);
    EXPECT_EQ(rescued.file, path() + ".rescue");
    EXPECT_EQ(on_disk(), bytes);
    EXPECT_TRUE(table_.loaded());

    EventsTable taken;
    ASSERT_EQ(taken.load(rescued.file, options()).status, LoadStatus::Loaded);
    // All three records are there, in their original order and with the deleted one still at index
    // 2: the rescue wrote the table without purging or sorting it. The deleted count of 1 went
    // with it, so the sorted save below leaves two events.
    ASSERT_EQ(taken.event_count(), 3);
    EXPECT_EQ(taken.events()[2].type(), EventType::DeletedNonRepeating);
    EXPECT_EQ(taken.deleted_count(), 1);
    // This table was loaded from the rescue file, so that is also the file it saves to.
    ASSERT_EQ(taken.save(SaveMode::Release).status, SaveStatus::Written);
    EXPECT_EQ(decode_events_file(*platform::read_file(rescued.file)).events.size(), 2u);
}

TEST_F(EventsTableTest, AfterAFaultARescueFileThatCannotBeWrittenSaysWhy) {
    load(file_of(numbered_events(1)));
    // A directory under the rescue file's name makes writing it fail. The table has then reached
    // neither file, and the reason given has to name the path and the system's error.
    ASSERT_EQ(::mkdir(rescue_file_of(path()).c_str(), 0755), 0);
    table_.set_progress([](ProgressStep step, std::string_view) {
        if (step == ProgressStep::SortStarted) throw std::runtime_error("no memory left");
    });
    EXPECT_THROW(table_.save(SaveMode::Keep), std::runtime_error);
    const FaultSaveOutcome failed = table_.save_after_fault();
    EXPECT_EQ(failed.status, FaultSaveStatus::Failed);
    EXPECT_EQ(failed.reason, path() + ".rescue: Is a directory");
}

TEST_F(EventsTableTest, DirectoryInTheFilesPlaceFailsTheSave) {
    const std::string file = file_of(numbered_events(2));
    // Sorting is off, so the message below has no progress line between its last asterisks.
    load(file, options(/*auto_sort=*/false));
    ASSERT_EQ(std::rename(path().c_str(), dir_.path("aside").c_str()), 0);
    ASSERT_EQ(::mkdir(path().c_str(), 0755), 0);
    const SaveOutcome outcome = table_.save(SaveMode::Keep);
    EXPECT_EQ(outcome.status, SaveStatus::Failed);
    EXPECT_EQ(outcome.message, "Oops - **" + path() + "**\n****");
    EXPECT_FALSE(outcome.reason.empty());
    // The moved file is the only one listed, so a temporary file left by the failed save would
    // show up here.
    EXPECT_EQ(platform::find_files(dir_.path(""), "*"), std::vector<std::string>{"aside"});

    ASSERT_EQ(::rmdir(path().c_str()), 0);
    // Once the directory is gone the same table saves without any new change, so the failure has
    // left it waiting to be written.
    EXPECT_EQ(save(), SaveStatus::Written);  // tried again
    EXPECT_EQ(on_disk(), file);
}

TEST_F(EventsTableTest, DirectoryInTheFilesPlaceIsNeitherUsedNorReplaced) {
    ASSERT_EQ(::mkdir(path().c_str(), 0755), 0);
    const LoadOutcome outcome = table_.load(path(), options());
    // Unreadable rather than NotFound: a caller that took this for a missing file would go on to
    // create an empty one.
    EXPECT_EQ(outcome.status, LoadStatus::Unreadable);
    EXPECT_EQ(outcome.problem, path() + ": the file cannot be read");
    EXPECT_EQ(table_.save(SaveMode::Release).status, SaveStatus::Unchanged);
    struct stat st {};
    EXPECT_TRUE(::stat(path().c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

TEST_F(EventsTableTest, CreatingInAMissingDirectoryFails) {
    const std::string missing = dir_.path("none/calevent.qv5");
    // The missing directory is not created, and the failure is reported in the same form as that
    // of a table's save.
    const SaveOutcome outcome = create_empty_events_file(missing);
    EXPECT_EQ(outcome.status, SaveStatus::Failed);
    EXPECT_EQ(outcome.message, "Oops - **" + missing + "**\n****");
}

TEST_F(EventsTableTest, DamagedFilesAreNeitherUsedNorReplaced) {
    const std::string good = file_of(numbered_events(2), {test::reschedule_bytes(5, 1000)});
    std::mt19937 random(11);
    std::vector<std::string> files = {"", good.substr(0, 40), good.substr(0, 71 + 86),
                                      good.substr(0, good.size() - 1),
                                      test::header_bytes({.events = -3})};
    for (int i = 0; i < 200; ++i) {
        // The prefix is at least one byte shorter than the good file. The fixed seed gives the
        // same sequence on every run, so a failure can be repeated.
        std::string garbage = good.substr(0, random() % good.size());
        for (std::size_t at = 0; at < garbage.size(); at += 1 + random() % 7)
            garbage[at] = static_cast<char>(random());
        files.push_back(garbage);
    }
    for (const std::string& bytes : files) {
        dir_.write("calevent.qv5", bytes);
        // The same table goes through all the files, and garbage before this one may have loaded.
        // A failed load must not leave those old records in place, or the refusals below would not
        // hold.
        const LoadOutcome outcome = table_.load(path(), options());
        if (outcome.status == LoadStatus::Loaded) continue;  // garbage that happens to fit
        EXPECT_NE(outcome.status, LoadStatus::NotFound);
        EXPECT_FALSE(table_.append(EventRecord()));
        EXPECT_FALSE(table_.add_reschedule(RescheduleRecord()));
        EXPECT_EQ(table_.save(SaveMode::Release).status, SaveStatus::Unchanged);
        EXPECT_EQ(on_disk(), bytes);
        if (outcome.status == LoadStatus::Damaged) {
            // rfind with position 0 finds the text only at the very start, so this checks that the
            // message begins with the path.
            EXPECT_EQ(outcome.problem.rfind(path() + ": ", 0), 0u) << outcome.problem;
        }
    }
}

TEST_F(EventsTableTest, LoadedGarbageSavesWithoutCrashing) {
    std::mt19937 random(3);
    for (int round = 0; round < 200; ++round) {
        // The next number is already the largest that fits in 32 bits: taking it must return it
        // without the step to the following one overflowing.
        std::string bytes = file_of(numbered_events(3), {test::reschedule_bytes(5, 1)},
                                    {.special = 2, .next_event_number = INT32_MAX});
        // The garbage begins behind the 71 header bytes. The counts therefore still match the size
        // and the file loads, which brings the damaged records into the sort, the purge and the
        // deletions.
        for (std::size_t at = 71; at < bytes.size(); at += 1 + random() % 5)
            bytes[at] = static_cast<char>(random());
        load(bytes, options(true, true, round % 2 == 0));
        // The results are not checked, since a random type byte may make a record one that
        // delete_event or undelete_event refuses.
        for (std::size_t i = 0; i < 3; ++i) table_.delete_event(i);
        table_.undelete_event(1);
        EXPECT_EQ(table_.take_event_number(), INT32_MAX);
        table_.append(table_.events()[0]);
        ASSERT_NE(save(), SaveStatus::Failed);
        // Whatever was in the records, the saved file must have counts that agree with its size.
        EXPECT_EQ(table_.load(path(), options()).status, LoadStatus::Loaded);
    }
}

TEST_F(EventsTableTest, UnconvertedFilesKeepTheirHeaderForTheMessage) {
    const std::string old = test::header_bytes({.events = 4, .version = 300});
    dir_.write("calevent.qv5", old);
    EXPECT_EQ(table_.load(path(), options()).status, LoadStatus::Unconverted);
    // The header is kept although the table is not loaded, so that the caller can name the version
    // it found. The old file must stay as it is, ready for conversion.
    EXPECT_EQ(header_words_text(table_.header()), "4*0*0*0*300*");
    EXPECT_EQ(table_.save(SaveMode::Release).status, SaveStatus::Unchanged);
    EXPECT_EQ(on_disk(), old);
}

// Two sessions that each loaded the file would each write it whole, the last
// one dropping what the other saved: a file held by one session is not loaded
// by another, and nothing of it is written.
TEST_F(EventsTableTest, ASecondSessionDoesNotLoadAFileHeldByTheFirst) {
    const std::string bytes = file_of(numbered_events(3));
    dir_.write("calevent.qv5", bytes);
    ASSERT_EQ(table_.load(path(), options(), FileAccess::Exclusive).status, LoadStatus::Loaded);

    // Both tables live in one process, so the lock has to tell two holders apart even there. POSIX
    // record locks taken with fcntl belong to the process and would let the second one in.
    EventsTable second;
    const LoadOutcome refused = second.load(path(), options(), FileAccess::Exclusive);
    EXPECT_EQ(refused.status, LoadStatus::InUse);
    EXPECT_EQ(refused.problem, path() + " is in use by another Quorvel session");
    EXPECT_FALSE(second.loaded());
    EXPECT_EQ(second.save(SaveMode::Release).status, SaveStatus::Unchanged);
    EXPECT_EQ(on_disk(), bytes);

    // Reading alone, as the today report does, goes on beside the session.
    EventsTable reader;
    ASSERT_EQ(reader.load(path(), options()).status, LoadStatus::Loaded);
    EXPECT_EQ(reader.event_count(), 3);

    // Saves and the maintenance's reload keep the file held.
    ASSERT_TRUE(table_.append(table_.events()[0]));
    // A save puts a new file in the place of the old one. The lock is taken on a separate file
    // beside it, whose name ends in .lck, so the replacement does not free it.
    ASSERT_EQ(save(), SaveStatus::Written);
    EXPECT_EQ(second.load(path(), options(), FileAccess::Exclusive).status, LoadStatus::InUse);
    // The save and the reload happen under one hold: letting go in between would let another
    // session load the file and later write over this one's changes.
    ASSERT_EQ(table_.file_maintenance().reloaded.status, LoadStatus::Loaded);
    EXPECT_EQ(second.load(path(), options(), FileAccess::Exclusive).status, LoadStatus::InUse);

    // Released at the end of the session, the file is free, with all it saved.
    ASSERT_EQ(table_.save(SaveMode::Release).status, SaveStatus::Written);
    ASSERT_EQ(second.load(path(), options(), FileAccess::Exclusive).status, LoadStatus::Loaded);
    EXPECT_EQ(second.event_count(), 4);
}

// A lock that cannot be taken for any reason but another holder stops the
// load as a holder does: a second program could not tell it was second.
TEST_F(EventsTableTest, AFileWhoseLockCannotBeTakenIsNotLoaded) {
    const std::string bytes = file_of(numbered_events(2));
    dir_.write("calevent.qv5", bytes);
    // A directory in the place of the lock file makes the lock fail without any other holder. The
    // status is InUse all the same, and only the problem text tells the two cases apart.
    ASSERT_EQ(::mkdir((path() + ".lck").c_str(), 0755), 0);
    const LoadOutcome refused = table_.load(path(), options(), FileAccess::Exclusive);
    EXPECT_EQ(refused.status, LoadStatus::InUse);
    EXPECT_EQ(refused.problem,
              path() + " cannot be locked for this session: " + path() + ".lck: Is a directory");
    EXPECT_FALSE(table_.loaded());
    EXPECT_EQ(table_.save(SaveMode::Release).status, SaveStatus::Unchanged);
    EXPECT_EQ(on_disk(), bytes);
    // Only reading needs no lock.
    EXPECT_EQ(table_.load(path(), options(), FileAccess::Shared).status, LoadStatus::Loaded);
}

TEST_F(EventsTableTest, AFileToBeCreatedIsHeldFromItsFirstLoad) {
    // The lock is taken although there is no file yet, and it is kept after NotFound. Otherwise
    // two sessions could both find the file missing and both create it.
    ASSERT_EQ(table_.load(path(), options(), FileAccess::Exclusive).status, LoadStatus::NotFound);
    EventsTable second;
    EXPECT_EQ(second.load(path(), options(), FileAccess::Exclusive).status, LoadStatus::InUse);
    EXPECT_EQ(on_disk(), "");
    ASSERT_EQ(create_empty_events_file(path()).status, SaveStatus::Written);
    // The table already holds this lock from its first load and must not be refused by it.
    ASSERT_EQ(table_.load(path(), options(), FileAccess::Exclusive).status, LoadStatus::Loaded);
    EXPECT_EQ(second.load(path(), options(), FileAccess::Exclusive).status, LoadStatus::InUse);
}

TEST_F(EventsTableTest, ReloadKeepsTheLockAndTheTableWhenTheFileIsDamaged) {
    dir_.write("calevent.qv5", file_of(numbered_events(3)));
    ASSERT_EQ(table_.load(path(), options(), FileAccess::Exclusive).status, LoadStatus::Loaded);
    // Another program may write the file without taking the lock. reload() needs no arguments: it
    // reads again the path the table was loaded from, and here it finds two events in place of
    // three.
    dir_.write("calevent.qv5", file_of(numbered_events(2)));
    ASSERT_EQ(table_.reload().status, LoadStatus::Loaded);
    EXPECT_EQ(table_.event_count(), 2);

    dir_.write("calevent.qv5", "short");
    EXPECT_EQ(table_.reload().status, LoadStatus::Damaged);
    // Unlike load(), a reload that fails leaves the former records in use, here the two events,
    // and the session goes on holding the file.
    EXPECT_TRUE(table_.loaded());
    EXPECT_EQ(table_.event_count(), 2);
    EventsTable second;
    EXPECT_EQ(second.load(path(), options(), FileAccess::Exclusive).status, LoadStatus::InUse);
}

}  // namespace
}  // namespace qv
