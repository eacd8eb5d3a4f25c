/*
 * Tests deleting, moving and restoring single occurrences of a repeating event. The fixture writes
 * a small events file and loads it into a table; the tests then change the table through the free
 * functions and check the outcome by lookup, by change count or by saving and reading the file
 * back. SetUp runs before each test, so no test sees another's entries.
 */
#include "events/reschedules.h"

#include <gtest/gtest.h>

#include "events/events_file.h"
#include "support/event_bytes.h"

namespace qv {
namespace {

class Reschedules : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string bytes = test::header_bytes({.events = 1, .reschedules = 1});
        bytes += test::event_bytes({.type = 3, .number = 7});
        bytes += test::reschedule_bytes(6, 7, "03/10/26", "00/00/00");  // removed: ignored
        dir_.write("calevent.qv5", bytes);
        // A fatal failure in SetUp keeps the test body from running, so no test works on a table
        // that did not load.
        ASSERT_EQ(table_.load(dir_.path("calevent.qv5"), {.century = 2000}).status,
                  LoadStatus::Loaded);
    }
    std::string saved() {
        table_.save(SaveMode::Keep);
        return dir_.read("calevent.qv5");
    }

    // Members are destroyed in reverse order, so the table goes before the directory its file is
    // in.
    test::ScratchDir dir_;
    EventsTable table_;
};

TEST_F(Reschedules, DeleteAddsOneEntryPerOccurrence) {
    const int changes = table_.change_count();
    ASSERT_TRUE(delete_occurrence(table_, 7, "03/10/26"));
    EXPECT_FALSE(delete_occurrence(table_, 7, "03/10/26"));  // already deleted: nothing added
    EXPECT_FALSE(reschedule_occurrence(table_, 7, "03/10/26", "03/12/26", "1400", "0000"));
    // Three calls, one change: the two refused ones must leave the count alone.
    EXPECT_EQ(table_.change_count(), changes + 1);
    EXPECT_EQ(find_occurrence_entry(table_, 7, "03/10/26").kind, OccurrenceEntry::Kind::Deleted);
    EXPECT_EQ(find_occurrence_entry(table_, 8, "03/10/26").kind, OccurrenceEntry::Kind::None);
    // The removed entry leaves the file; the new one is written as the file holds it.
    const std::string bytes = saved();
    // 71 header bytes and 86 event bytes come first. The comparison runs to the end of the file,
    // so exactly one entry may follow, with a zero date as its new date.
    EXPECT_EQ(bytes.substr(71 + 86), test::reschedule_bytes(5, 7, "03/10/26", "00/00/00"));
}

TEST_F(Reschedules, MovedOccurrenceIsFoundByBothDates) {
    ASSERT_TRUE(reschedule_occurrence(table_, 7, "03/10/26", "03/12/26", "1400", "1500"));
    const OccurrenceEntry away = find_occurrence_entry(table_, 7, "03/10/26");
    EXPECT_EQ(away.kind, OccurrenceEntry::Kind::Moved);
    EXPECT_EQ(away.new_date, "03/12/26");
    EXPECT_EQ(away.new_start_time, "1400");
    EXPECT_EQ(away.new_end_time, "1500");
    // The same index shows that both lookups reach one entry, from the old date and from the new
    // one.
    EXPECT_EQ(find_entry_moved_onto(table_, 7, "03/12/26").index, away.index);
    EXPECT_EQ(find_entry_moved_onto(table_, 7, "03/10/26").kind, OccurrenceEntry::Kind::None);
}

TEST_F(Reschedules, RestoreRemovesTheEntryAtTheNextSave) {
    ASSERT_TRUE(delete_occurrence(table_, 7, "03/10/26"));
    ASSERT_TRUE(restore_occurrence(table_, 7, "03/10/26"));
    EXPECT_FALSE(restore_occurrence(table_, 7, "03/10/26"));
    EXPECT_EQ(find_occurrence_entry(table_, 7, "03/10/26").kind, OccurrenceEntry::Kind::None);
    // Header and event only, so the fixture's removed entry is gone as well.
    EXPECT_EQ(saved().size(), 71u + 86u);
    // Restored, the occurrence can be deleted again.
    EXPECT_TRUE(delete_occurrence(table_, 7, "03/10/26"));
}

// The block is sized for 200 entries; the 201st and later still go in.
TEST_F(Reschedules, BlockGrowsPastItsCapacity) {
    // Days stay within 1 to 28, so each date exists and none repeats. The last, 249, gives month 1
    // + 8 = 9 and day 26, which is why a fixed "0" before the month is enough.
    for (int day = 0; day < 250; ++day) {
        const std::string date = "0" + std::to_string(1 + day / 28) + "/" +
                                 (day % 28 + 1 < 10 ? "0" : "") + std::to_string(day % 28 + 1) +
                                 "/26";
        ASSERT_TRUE(delete_occurrence(table_, 7, date)) << date;
    }
    EXPECT_EQ(saved().size(), 71u + 86u + 250u * 30u);
}

}  // namespace
}  // namespace qv
