/*
 * Checks the conversion of old events files in memory, byte by byte, without screens or disk.
 * old_file builds input in the old layout, convert_old_events_file turns it into new records and a
 * header, and expected_event spells out the new layout independently of the code under test.
 * Further tests take the converted file through move_into_century, which changes it in place, and
 * check the two smaller rules beside it: the new file name and the century that two-digit years
 * belong to.
 */
#include "setup_program/old_events_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "repeat/occurrence.h"

namespace qv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// An older events file written from its documented layout.
void add_word(Bytes& out, int value) {
    // Low byte first: 300 = 0x012C is written as 2C 01.
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}
void add_text(Bytes& out, std::string text, std::size_t width, char pad = ' ') {
    // resize does both jobs, cutting a text that is too long and padding one that is too short, so
    // each field has its exact width.
    text.resize(width, pad);
    out.insert(out.end(), text.begin(), text.end());
}

// The fields of an old event in file order. old_file pads or cuts the texts, so they may be given
// at any length.
struct OldEvent {
    char type;
    std::string date, time, description, repeat;  // repeat: the 19 bytes from offset 33
};
// A reschedule names its event by description; the old record has no event number.
struct OldReschedule {
    char state;
    std::string date, time, description, new_date;
};

Bytes old_file(int version, const std::vector<OldEvent>& events,
               const std::vector<OldReschedule>& reschedules, int deleted = 0, int special = 0,
               const std::string& text = "") {
    Bytes out;
    // The first two counts are stored with 32 added, the other two plainly. The events count
    // includes records marked deleted, so {kDentist, kGone} with deleted = 1 gives the words 34
    // and 33.
    add_word(out, static_cast<int>(events.size()) + 32);
    add_word(out, deleted + 32);
    add_word(out, special);
    add_word(out, static_cast<int>(reschedules.size()));
    add_word(out, version);
    // Version 430 has 31 more bytes of text between the header words and the first record; in the
    // other versions the records start at byte 10.
    if (version == 430) add_text(out, text, 31, '\0');
    // An event takes 1 + 8 + 4 + 20 + 19 + 1 = 53 bytes.
    for (const OldEvent& e : events) {
        out.push_back(static_cast<std::uint8_t>(e.type));
        add_text(out, e.date, 8);
        add_text(out, e.time, 4);
        add_text(out, e.description, 20);
        add_text(out, e.repeat, 19);
        out.push_back('#');  // not used
    }
    // A reschedule takes 1 + 8 + 4 + 20 + 8 + 1 = 42 bytes, and all of them follow the last event.
    for (const OldReschedule& r : reschedules) {
        out.push_back(static_cast<std::uint8_t>(r.state));
        add_text(out, r.date, 8);
        add_text(out, r.time, 4);
        add_text(out, r.description, 20);
        add_text(out, r.new_date, 8);
        out.push_back('#');
    }
    return out;
}

// The 86 bytes expected of a converted event.
std::string expected_event(const OldEvent& e, int number) {
    // Starting from NUL bytes makes the comparison cover the gaps too: 13-17, 22-33 and 73-85 must
    // come out zero, not blank or left over.
    std::string b(86, '\0');
    b[0] = e.type;
    b.replace(1, 8, e.date);
    b.replace(9, 4, e.time);
    // The number is four bytes, low byte first, at 18-21.
    for (int i = 0; i < 4; ++i) b[18 + i] = static_cast<char>((number >> (8 * i)) & 0xFF);
    std::string repeat = e.repeat;
    repeat.resize(19, ' ');
    // The repeat rule moves from offset 33 of the old record to 34, and the description from 13 to
    // 53. The last byte of the old record is not carried over.
    b.replace(34, 19, repeat);
    std::string description = e.description;
    description.resize(20, ' ');
    b.replace(53, 20, description);
    return b;
}

std::string bytes_text(const std::array<std::uint8_t, 86>& a) {
    return std::string(a.begin(), a.end());
}

const OldEvent kDentist{1, "03/15/95", "0900", "Dentist", "  000000        00b"};
const OldEvent kMeeting{3, "02/01/95", "1000", "Team meeting", "k 001000        00b"};
const OldEvent kBirthday{3, "01/01/90", "0000", "Birthday of Ann, who is far away",
                         "y 001000Eternity05b"};
// Deleted (type 6), with the same description as kMeeting, so that a search by description has two
// candidates.
const OldEvent kGone{6, "01/02/94", "0000", "Team meeting", "  000000        00b"};

TEST(OldEventsFile, EventsGetTheirPlaceAsNumberAndEveryUnfilledByteZero) {
    const auto file = convert_old_events_file(old_file(300, {kDentist, kBirthday, kMeeting}, {}));
    ASSERT_EQ(file.status, OldFileStatus::Converted);
    // The release is four characters wide, blank-filled. It is not simply the version with a point
    // in it: 212 gives "2.1C" and 430 gives "4.x".
    EXPECT_EQ(file.release, "3.0 ");
    ASSERT_EQ(file.events.size(), 3u);
    EXPECT_EQ(bytes_text(file.events[0].bytes()), expected_event(kDentist, 1));
    EXPECT_EQ(bytes_text(file.events[1].bytes()), expected_event(kBirthday, 2));
    EXPECT_EQ(bytes_text(file.events[2].bytes()), expected_event(kMeeting, 3));
    // A long description keeps 20 characters, then NUL.
    EXPECT_EQ(file.events[1].description(), "Birthday of Ann, who");
    EXPECT_EQ(file.latest_year, 95);
}

TEST(OldEventsFile, HeaderKeepsCountsWithVersion500AndNextNumber1000) {
    const auto file =
        convert_old_events_file(old_file(212, {kDentist, kGone}, {}, /*deleted=*/1, /*special=*/0));
    ASSERT_EQ(file.status, OldFileStatus::Converted);
    EXPECT_EQ(file.release, "2.1C");
    const auto& h = file.header.bytes();
    // The counts keep their added 32: 34 for two events, 33 for one deleted. 500 is stored as F4
    // 01 and 1000 as E8 03. Without a text of its own the file gets 30 blanks from byte 40, and
    // byte 70 stays NUL.
    std::string expected(71, '\0');
    expected[0] = 34, expected[2] = 33, expected[8] = static_cast<char>(500 & 0xFF),
    expected[9] = 500 >> 8;
    expected[20] = static_cast<char>(1000 & 0xFF), expected[21] = 1000 >> 8;
    expected.replace(40, 30, std::string(30, ' '));
    EXPECT_EQ(std::string(h.begin(), h.end()), expected);
}

// Events take the numbers 1 to their count; with more than 999 of them the
// next number for a new event lies above the last.
TEST(OldEventsFile, NextNumberLiesAboveEveryConvertedNumber) {
    // 999 is the last count for which 1000 is still free; 1000 events need 1001, and 1500 need
    // 1501. A lower number would belong to two events.
    for (const int count : {999, 1000, 1500}) {
        const auto file =
            convert_old_events_file(old_file(300, std::vector<OldEvent>(count, kDentist), {}));
        ASSERT_EQ(file.status, OldFileStatus::Converted);
        EXPECT_EQ(file.events.back().event_number(), count);
        EXPECT_EQ(file.header.next_event_number(), std::max(1000, count + 1)) << count;
    }
}

TEST(OldEventsFile, Version430KeepsItsText) {
    const auto file = convert_old_events_file(old_file(430, {kDentist}, {}, 0, 0, "Family"));
    ASSERT_EQ(file.status, OldFileStatus::Converted);
    EXPECT_EQ(file.release, "4.x");
    const auto& h = file.header.bytes();
    // Bytes 40-70 take the 31 bytes unchanged, with their NUL padding, where other versions get
    // blanks.
    EXPECT_EQ(std::string(h.begin() + 40, h.end()), std::string("Family") + std::string(25, '\0'));
}

TEST(OldEventsFile, ReschedulesGoToTheFirstEventOfTheirDescription) {
    const auto file = convert_old_events_file(
        old_file(301, {kDentist, kMeeting, kGone},
                 {{5, "02/08/95", "1100", "Team meeting", "02/09/95"},
                  {6, "02/15/95", "1100", "Team meeting", "02/16/95"},  // not in force: dropped
                  {5, "01/01/95", "0000", "Nobody", "01/02/95"},        // no such event: dropped
                  {5, "03/15/95", "0000", "Dentist", "03/16/95"}}));
    ASSERT_EQ(file.status, OldFileStatus::Converted);
    // Counts what the old file held, dropped ones included; the new header counts the two that
    // were kept.
    EXPECT_EQ(file.old_reschedules, 4);
    ASSERT_EQ(file.reschedules.size(), 2u);
    const auto& r = file.reschedules[0].bytes();
    std::string expected(30, '\0');
    // The new record puts the new date before the time and replaces the description by the event
    // number at byte 26. "Team meeting" fits events 2 and 3, and the first one, 2, is taken.
    expected[0] = 5;
    expected.replace(1, 8, "02/08/95");
    expected.replace(9, 8, "02/09/95");
    expected.replace(17, 4, "1100");
    expected[26] = 2;
    EXPECT_EQ(std::string(r.begin(), r.end()), expected);
    EXPECT_EQ(file.reschedules[1].event_number(), 1);
    EXPECT_EQ(file.header.reschedule_count(), 2);
}

TEST(OldEventsFile, FilesThatAreNotConverted) {
    EXPECT_EQ(convert_old_events_file(old_file(300, {}, {})).status, OldFileStatus::NoEvents);
    // 211 and 299 lie just below the known versions 212 and 300. 500 is the version the conversion
    // itself writes, so a file already converted is refused.
    for (const int version : {0, 211, 299, 500, 501}) {
        EXPECT_EQ(convert_old_events_file(old_file(version, {kDentist}, {})).status,
                  OldFileStatus::UnknownVersion)
            << version;
    }
    // The missing byte is the unused one at the end of the last reschedule; the length must still
    // match in full.
    Bytes cut = old_file(300, {kDentist, kMeeting}, {{5, "02/08/95", "1100", "Team", "02/09"}});
    cut.pop_back();
    EXPECT_EQ(convert_old_events_file(cut).status, OldFileStatus::Damaged);
    // Two bytes do not even hold the ten-byte header.
    EXPECT_EQ(convert_old_events_file(Bytes{0x22, 0}).status, OldFileStatus::Damaged);
    Bytes negative = old_file(300, {kDentist}, {});
    // The count becomes -22 and must be caught before it is used as a size.
    negative[0] = 10;  // 10 - 32 events
    EXPECT_EQ(convert_old_events_file(negative).status, OldFileStatus::Damaged);
}

TEST(OldEventsFile, TemporaryFileHoldsTheRecordsWithoutHeader) {
    const auto file = convert_old_events_file(
        old_file(300, {kMeeting}, {{5, "02/08/95", "1100", "Team meeting", "02/09/95"}}));
    EXPECT_EQ(converted_records(file).size(), 86u + 30u);
}

TEST(OldEventsFile, NewNames) {
    EXPECT_EQ(converted_file_name("CALEVENT.QVE"), "CALEVENT.QV5");
    EXPECT_EQ(converted_file_name("work.qve"), "work.QV5");
    // What the converter writes, quorvel's picker offers: DOS names only.
    EXPECT_EQ(converted_file_name("my.work.qve"), "my_work.QV5");
    // The stem is cut to eight characters, and the extension becomes .QV5 in upper case while the
    // stem keeps its case.
    EXPECT_EQ(converted_file_name("AVERYLONGNAME_OF_FILE.qve"), "AVERYLON.QV5");
    EXPECT_EQ(converted_file_name("my diary.qve"), "my_diary.QV5");
    // An empty stem would leave a name that is all extension, so it becomes an underscore.
    EXPECT_EQ(converted_file_name(".qve"), "_.QV5");
    // The last name has bytes outside ASCII. For it the test asks for a valid DOS name without
    // fixing which one.
    for (const char* name : {"my.work.qve", "AVERYLONGNAME_OF_FILE.qve", "my diary.qve", ".qve",
                             "d\xC3\xA9j\xC3\xA0.qve"}) {
        EXPECT_TRUE(platform::is_dos_file_name(converted_file_name(name))) << name;
    }
}

// A file of the 1990s goes on in 2000-2099 with the dates it had: repeating
// events start at their first date of 2000, the rest is left out and said.
TEST(OldEventsFile, AFileOfTheCenturyBeforeGoesOnInTodaysWithItsDates) {
    // Repeats on workdays but ends on 12/31/97, so it has no date from 2000 on and is left out
    // like a one-off event.
    const OldEvent ended{3, "06/01/96", "0000", "Course", "k 00100012/31/9700b"};
    ConvertedEventsFile file = convert_old_events_file(
        old_file(300, {kDentist, kBirthday, kMeeting, kGone, ended},
                 {{5, "02/08/95", "1100", "Team meeting", "02/09/95"}}, /*deleted=*/1));
    // Copied first, because move_into_century rewrites the events in place and the old dates are
    // needed for the comparison below.
    const std::vector<EventRecord> before = file.events;
    const CenturyMove move = move_into_century(file, 1900, 2000);
    EXPECT_EQ(move.moved, 2);
    // Left-out events are named with four-digit years; the deleted one is just counted. The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(move.left_out, (std::vector<std::string>{"03/15/1995 Dentist", "06/01/1996 Course"}));
    EXPECT_EQ(move.deleted_left_out, 1);
    EXPECT_EQ(move.reschedules_left_out, 1);
    ASSERT_EQ(file.events.size(), 2u);
    EXPECT_EQ(file.events[0].start_date_text(), "01/01/00");  // the birthday, every year
    // Events keep their numbers although the ones before them are gone: the birthday is now first
    // and still number 2.
    EXPECT_EQ(file.events[0].event_number(), 2);
    EXPECT_EQ(file.events[1].start_date_text(), "01/03/00");  // every workday: Monday
    EXPECT_EQ(file.events[1].event_number(), 3);
    EXPECT_TRUE(file.reschedules.empty());
    EXPECT_EQ(file.header.event_count(), 2);
    EXPECT_EQ(file.header.deleted_count(), 0);
    EXPECT_EQ(file.header.reschedule_count(), 0);
    // Read in 2000-2099, each gives the dates it gave before.
    for (const int i : {0, 1}) {
        // Each date found is the starting point for the next search, so five dates in a row are
        // compared. before[i + 1] is the same event as file.events[i], since the dentist at index
        // 0 was left out.
        Date after{6, 15, 2031};
        for (int n = 0; n < 5; ++n) {
            const auto was = first_occurrence(before[i + 1], after, 1900);
            ASSERT_TRUE(was);
            EXPECT_EQ(first_occurrence(file.events[i], after, 2000), was);
            after = *was;
        }
    }

    // A Special Repeater starts on the day its rule selects, not on the
    // workday its process moved that day's occurrence to (Saturday 1 January
    // 2000 to Monday 3 January): each year is New Year's Day again.
    const OldEvent new_year{2, "01/01/95", "0000", "New Year", "y n01000Eternity00b"};
    ConvertedEventsFile special =
        convert_old_events_file(old_file(300, {new_year}, {}, 0, /*special=*/1));
    EXPECT_EQ(move_into_century(special, 1900, 2000).moved, 1);
    ASSERT_EQ(special.events.size(), 1u);
    EXPECT_EQ(special.events[0].start_date_text(), "01/01/00");
    EXPECT_EQ(first_occurrence(special.events[0], {12, 31, 1999}, 2000), (Date{1, 3, 2000}));
    // 1 January 2001 is a Monday and needs no shift. Had the start been stored as 01/03, this
    // would give 3 January.
    EXPECT_EQ(first_occurrence(special.events[0], {12, 31, 2000}, 2000), (Date{1, 1, 2001}));
    EXPECT_EQ(special.header.special_repeater_count(), 1);

    // In the century of its own dates nothing changes.
    ConvertedEventsFile recent = convert_old_events_file(old_file(300, {kDentist, kGone}, {}));
    // Both centuries are 2000, so even the deleted event stays.
    EXPECT_FALSE(move_into_century(recent, 2000, 2000).changed());
    EXPECT_EQ(recent.events.size(), 2u);
}

TEST(OldEventsFile, CenturyOfConvertedYears) {
    struct Case {
        // In 2026 the year 36 is read as 2036, ten years ahead, while 37 is too far off and goes
        // back to 1937. A latest year of -1 gets the century of today.
        int latest, today, century;
    } cases[] = {
        {-1, 2026, 2000}, {5, 2026, 2000},  {36, 2026, 2000}, {37, 2026, 1900},
        {95, 2026, 1900}, {99, 1995, 1900}, {5, 1995, 1900},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(century_for_converted(c.latest, c.today), c.century)
            << c.latest << " " << c.today;
    }
}

}  // namespace
}  // namespace qv
