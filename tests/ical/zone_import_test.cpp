// Times with a zone (TZID, UTC) become the wall clock of the zone the
// program runs in, whatever zone they were written in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "ical/ics_import.h"
#include "support/zone.h"

namespace qv::ical {
namespace {

// Passed to read_ics with each calendar; the records show two-digit years, so 03/05/26 below is 5
// March 2026.
constexpr int kCentury = 2000;

ImportedCalendar read(const std::string& vevents) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Program//EN\r\n";
    std::size_t start = 0;
    // Turns each \n into the CRLF that iCalendar lines end with. Text after the last \n is
    // dropped, so each test calendar must end in a newline.
    for (std::size_t end; (end = vevents.find('\n', start)) != std::string::npos; start = end + 1)
        text += vevents.substr(start, end - start) + "\r\n";
    return read_ics(text + "END:VCALENDAR\r\n", ImportSettings{kCentury});
}

// Joins start date, start time and end time, as in "03/05/26 0900 1000". The tests whose events
// have no DTEND expect 0000 as the end time.
std::string when(const EventRecord& record) {
    return std::string(record.start_date_text()) + " " + std::string(record.start_time_text()) +
           " " + std::string(record.end_time_text());
}

// Writes each entry as the date the repeat gives, ">", then the date and time it moves to. A
// deleted date shows 00/00/00 0000 as its new one. Entries stay in stored order, so tests that
// compare the whole text also fix that order.
std::string entries_of(const ImportedEvent& event) {
    std::string text;
    for (const PlacedReschedule& entry : event.fields.reschedules)
        text += std::string(entry.record.occurrence_date_text()) + ">" +
                std::string(entry.record.new_date_text()) + " " +
                std::string(entry.record.new_start_time_text()) + ";";
    return text;
}

// Used just as failure text, so that a failed check shows why an event was refused.
std::string reasons(const ImportedCalendar& calendar) {
    std::string text;
    for (const Refusal& refusal : calendar.refusals) text += refusal.event + ": " + refusal.reason;
    return text;
}

TEST(ZoneImport, OneInstantGivesOneTimeHere) {
    // Both events cover the same hour: Tokyo is nine hours ahead of UTC, so 09:00 there is 00:00Z.
    const std::string both =
        "BEGIN:VEVENT\nUID:a@x\nSUMMARY:Tokyo call\nDTSTART;TZID=Asia/Tokyo:20260305T090000\n"
        "DTEND;TZID=Asia/Tokyo:20260305T100000\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:b@x\nSUMMARY:Same in UTC\nDTSTART:20260305T000000Z\n"
        "DTEND:20260305T010000Z\nEND:VEVENT\n";
    // From 00:00Z on 5 March, New York at UTC-5 is still at 19:00 on 4 March, while Berlin at
    // UTC+1 is at 01:00 on the 5th.
    const std::pair<const char*, const char*> cases[] = {
        {"America/New_York", "03/04/26 1900 2000"},
        {"Asia/Tokyo", "03/05/26 0900 1000"},
        {"Europe/Berlin", "03/05/26 0100 0200"},
    };
    for (const auto& [zone, expected] : cases) {
        // Must stand before read(), because the import converts to the zone in force while it
        // runs.
        const testing::ScopedZone here(zone);
        const ImportedCalendar calendar = read(both);
        // ASSERT leaves the test here when the count is wrong, so the indexing below stays in
        // range.
        ASSERT_EQ(calendar.events.size(), 2u) << zone << reasons(calendar);
        EXPECT_EQ(when(calendar.events[0].fields.record), expected) << zone;
        EXPECT_EQ(when(calendar.events[1].fields.record), expected) << zone;
    }
}

TEST(ZoneImport, AZoneNobodyKnowsIsSaidAndItsTimesTakenAsWritten) {
    const testing::ScopedZone here("Asia/Tokyo");
    const ImportedCalendar calendar = read(
        "BEGIN:VEVENT\nUID:m@x\nSUMMARY:Mars call\nDTSTART;TZID=Mars/Olympus:20260305T090000\n"
        "END:VEVENT\n");
    ASSERT_EQ(calendar.events.size(), 1u);
    // 09:00 comes through unchanged, and the event is kept with a notice instead of being refused.
    EXPECT_EQ(when(calendar.events[0].fields.record), "03/05/26 0900 0000");
    ASSERT_EQ(calendar.notices.size(), 1u);
    EXPECT_EQ(calendar.notices[0].event, "Mars call");
    EXPECT_EQ(calendar.notices[0].reason,
              "its time zone \"Mars/Olympus\" is not known; its times are taken as written");
}

TEST(ZoneImport, AnExdateInUtcDeletesTheDateItNamesInEveryZone) {
    // Weekly at 20:00 in New York; 20260310T000000Z is its 9 March date.
    const std::string text =
        "BEGIN:VEVENT\nUID:ny@x\nSUMMARY:Book club\n"
        "DTSTART;TZID=America/New_York:20260302T200000\nRRULE:FREQ=WEEKLY;COUNT=10\n"
        "EXDATE:20260310T000000Z\nEND:VEVENT\n";
    // New York is at UTC-4 from 8 March, so 00:00Z on the 10th is 20:00 on the 9th there. In the
    // other three zones that instant already falls on the 10th.
    const std::pair<const char*, const char*> cases[] = {
        {"America/New_York", "03/09/26"},
        {"UTC", "03/10/26"},
        {"Europe/Berlin", "03/10/26"},
        {"Asia/Tokyo", "03/10/26"},
    };
    for (const auto& [zone, deleted] : cases) {
        const testing::ScopedZone here(zone);
        const ImportedCalendar calendar = read(text);
        ASSERT_EQ(calendar.events.size(), 1u) << zone << reasons(calendar);
        const std::string entries = entries_of(calendar.events[0]);
        // Searches for one entry instead of comparing the whole text, since daylight saving time
        // can add others: in UTC the event starts at 01:00 on 3 March but falls at 00:00 a week
        // later.
        EXPECT_NE(entries.find(std::string(deleted) + ">00/00/00"), std::string::npos)
            << zone << ": " << entries;
    }
}

TEST(ZoneImport, DaylightSavingTimeMovesTheDatesItChangesOrRefusesARepeatWithoutEnd) {
    const testing::ScopedZone here("Europe/Berlin");
    // 17:00 UTC is 18:00 in Berlin until 29 March, then 19:00.
    const ImportedCalendar bounded = read(
        "BEGIN:VEVENT\nUID:r@x\nSUMMARY:Release\nDTSTART:20260310T170000Z\n"
        "DTEND:20260310T180000Z\nRRULE:FREQ=WEEKLY;COUNT=8\nEND:VEVENT\n");
    ASSERT_EQ(bounded.events.size(), 1u) << reasons(bounded);
    // Of the eight dates, 10, 17 and 24 March fall at 18:00 and the five from 31 March on at
    // 19:00. The record holds 19:00, and the three earlier dates become entries that keep their
    // date and change the time.
    EXPECT_EQ(when(bounded.events[0].fields.record), "03/10/26 1900 2000");
    EXPECT_EQ(entries_of(bounded.events[0]),
              "03/10/26>03/10/26 1800;03/17/26>03/17/26 1800;03/24/26>03/24/26 1800;");
    // The eighth weekly date is 28 April; the expiry is the day after it.
    EXPECT_EQ(bounded.events[0].fields.record.expiry_text(), "04/29/26");

    const ImportedCalendar open = read(
        "BEGIN:VEVENT\nUID:o@x\nSUMMARY:Release\nDTSTART:20260310T170000Z\n"
        "RRULE:FREQ=WEEKLY\nEND:VEVENT\n");
    EXPECT_TRUE(open.events.empty());
    ASSERT_EQ(open.refusals.size(), 1u);
    // The reason names the first date at each of the two times: 10 March for 18:00 and 31 March
    // for 19:00.
    EXPECT_EQ(open.refusals[0].reason,
              "its time here moves with daylight saving time (18:00 on 2026-03-10, 19:00 on "
              "2026-03-31) and it repeats without end; an event has one time "
              "(RRULE:FREQ=WEEKLY)");
}

TEST(ZoneImport, ExdatesAndOverridesNameTheDatesDaylightSavingTimeMovesToAnotherDay) {
    const testing::ScopedZone here("Europe/Berlin");
    // 18:30 in New York is 0:30 the next day in Berlin, but 23:30 the same day
    // from 8 to 28 March, when New York has moved its clocks and Berlin not yet.
    const ImportedCalendar calendar = read(
        "BEGIN:VEVENT\nUID:late@x\nSUMMARY:Late call\n"
        "DTSTART;TZID=America/New_York:20260302T183000\nRRULE:FREQ=WEEKLY;COUNT=6\n"
        "EXDATE;TZID=America/New_York:20260316T183000\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:late@x\nSUMMARY:Late call\n"
        "RECURRENCE-ID;TZID=America/New_York:20260323T183000\n"
        "DTSTART;TZID=America/New_York:20260323T170000\nEND:VEVENT\n");
    ASSERT_EQ(calendar.events.size(), 1u) << reasons(calendar);
    EXPECT_TRUE(calendar.refusals.empty()) << reasons(calendar);
    EXPECT_EQ(when(calendar.events[0].fields.record), "03/03/26 0030 0000");
    // The record repeats on Tuesdays from 3 March, so an entry is filed under the Tuesday even
    // when the real time is late on Monday. The EXDATE, 23:30 on the 16th here, deletes the 17th.
    // The override, 17:00 in New York on the 23rd, is 22:00 here and replaces the 24th. The 10th
    // has neither and just moves to 23:30 on the 9th.
    EXPECT_EQ(entries_of(calendar.events[0]),
              "03/17/26>00/00/00 0000;03/24/26>03/23/26 2200;03/10/26>03/09/26 2330;");
}

TEST(ZoneImport, ARuleWhoseDatesFallADayOffHereIsReadOnTheDatesHere) {
    // Tokyo keeps no daylight saving time, so both rules can repeat without end and still have one
    // time.
    const testing::ScopedZone here("Asia/Tokyo");
    // Monday and Wednesday 23:00 UTC are Tuesday and Thursday 08:00 in Tokyo.
    const ImportedCalendar calendar = read(
        "BEGIN:VEVENT\nUID:w@x\nSUMMARY:Sync\nDTSTART:20260302T230000Z\n"
        "RRULE:FREQ=WEEKLY;BYDAY=MO,WE\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:d@x\nSUMMARY:Every week\nDTSTART:20260302T230000Z\n"
        "RRULE:FREQ=WEEKLY\nEND:VEVENT\n");
    ASSERT_EQ(calendar.events.size(), 2u) << reasons(calendar);
    const RepeatBlock set = calendar.events[0].fields.record.repeat_block();
    // Only the first eight bytes are compared. The space is part of the expected bytes and also
    // ends the hex escape, which would otherwise take in the zeros after it.
    EXPECT_EQ(std::string(set.bytes().begin(), set.bytes().begin() + 8), "\x94 000000");
    EXPECT_EQ(when(calendar.events[0].fields.record), "03/03/26 0800 0000");
    const RepeatBlock days = calendar.events[1].fields.record.repeat_block();
    // Without BYDAY the same weekly frequency gives a different block from the weekday set above,
    // though both events start on Tuesday 3 March at 08:00.
    EXPECT_EQ(std::string(days.bytes().begin(), days.bytes().begin() + 8), "d 007000");
    EXPECT_EQ(when(calendar.events[1].fields.record), "03/03/26 0800 0000");
}

}  // namespace
}  // namespace qv::ical
