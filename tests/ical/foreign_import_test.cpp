// Files of other calendar programs: each VEVENT becomes an event, or is
// refused with its reason.
#include <gtest/gtest.h>

#include <string>

#include "ical/ics_import.h"
#include "ical/merge.h"

namespace qv::ical {
namespace {

// Stored years have two digits; with this century "26" is 2026 and the years held are 2000 to
// 2099.
constexpr int kCentury = 2000;

// Wraps the events in a calendar and turns each "\n" into the CRLF that iCalendar lines end with.
// Text after the last "\n" is dropped, so the events must end in one.
std::string calendar_of(const std::string& events) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//Program//EN\r\n";
    std::size_t start = 0;
    for (std::size_t end; (end = events.find('\n', start)) != std::string::npos; start = end + 1)
        text += events.substr(start, end - start) + "\r\n";
    return text + "END:VCALENDAR\r\n";
}

// The lines must end in "\n", or END:VEVENT would run on from the last of them. The UID is the
// summary followed by "@other", which is how an override written out by hand in a test names the
// series it belongs to.
std::string vevent(const std::string& lines, const std::string& summary = "Imported") {
    return "BEGIN:VEVENT\nUID:" + summary + "@other\nDTSTAMP:20260101T000000Z\nSUMMARY:" + summary +
           "\n" + lines + "END:VEVENT\n";
}

// Takes the block's first eight bytes, the part before the expiry. The string is built from
// iterators, so bytes above 0x7F come through unchanged.
std::string codes_of(const EventRecord& record) {
    const RepeatBlock block = record.repeat_block();
    return std::string(block.bytes().begin(), block.bytes().begin() + 8);
}

// One VEVENT's own lines and the stored fields it must turn into.
struct Taken {
    const char* lines;
    EventType type;
    const char* codes;   // repeat block positions 0-7
    // The first day on which the event no longer repeats, or eight blanks for no end. COUNT=5
    // every 3 days from 03/02 gives 03/02, 05, 08, 11 and 14, so 03/15 is stored.
    const char* expiry;  // stored expiry
    // A whole day has "0000" for both times, and a timed event without DTEND has it for its end.
    const char* start;   // date, time, end time
};

TEST(ForeignImport, RulesWithAPhraseBecomeRepeatingEvents) {
    // Weeks become days where one weekday repeats: INTERVAL=2 is stored as a count of 014.
    // UNTIL=20261231 gives the expiry 01/01/27, the day after. With UNTIL=20260327T115959 the noon
    // occurrence on 03/27 already falls outside, so that day itself is the expiry. A start before
    // 2000 moves to the rule's first date in the century, keeping its rhythm: every 2 years from
    // 1997 runs 1997, 1999, 2001, and weekly from Wednesday 12/29/1999 reaches 01/05/00.
    const Taken cases[] = {
        {"DTSTART:20260302T093000\nDTEND:20260302T103000\n", EventType::NonRepeating, "  000000",
         "        ", "03/02/26 0930 1030"},
        {"DTSTART;VALUE=DATE:20260302\nRRULE:FREQ=DAILY;INTERVAL=3;COUNT=5\n", EventType::Repeating,
         "d 003000", "03/15/26", "03/02/26 0000 0000"},
        {"DTSTART;VALUE=DATE:20260302\nRRULE:FREQ=WEEKLY;INTERVAL=2\n", EventType::Repeating,
         "d 014000", "        ", "03/02/26 0000 0000"},
        {"DTSTART;VALUE=DATE:20260302\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR\n", EventType::Repeating,
         "\xAA 000000", "        ", "03/02/26 0000 0000"},
        {"DTSTART;VALUE=DATE:20260302\nRRULE:FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR\n",
         EventType::Repeating, "k 001000", "        ", "03/02/26 0000 0000"},
        {"DTSTART;VALUE=DATE:20260331\nRRULE:FREQ=MONTHLY\n", EventType::Repeating, "h 000000",
         "        ", "03/31/26 0000 0000"},
        {"DTSTART;VALUE=DATE:20260327\nRRULE:FREQ=MONTHLY;BYDAY=-1FR;UNTIL=20261231\n",
         EventType::Repeating, "5h00000l", "01/01/27", "03/27/26 0000 0000"},
        {"DTSTART;VALUE=DATE:20260331\nRRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1\n",
         EventType::Repeating, "kh00000l", "        ", "03/31/26 0000 0000"},
        {"DTSTART;VALUE=DATE:20261126\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=4TH\n",
         EventType::Repeating, "4_000004", "        ", "11/26/26 0000 0000"},
        {"DTSTART;VALUE=DATE:20280229\nRRULE:FREQ=YEARLY\n", EventType::Repeating, "y 000000",
         "        ", "02/29/28 0000 0000"},
        {"DTSTART:20260306T120000\nRRULE:FREQ=WEEKLY;BYDAY=FR,SA;UNTIL=20260327T115959\n",
         EventType::Repeating, "\x83 000000", "03/27/26", "03/06/26 1200 0000"},
        {"DTSTART;VALUE=DATE:20260315\nRRULE:FREQ=YEARLY;INTERVAL=2\n", EventType::Repeating,
         "y 002000", "        ", "03/15/26 0000 0000"},
        // Begun before the years the file holds: from the first date in them.
        {"DTSTART;VALUE=DATE:19650412\nRRULE:FREQ=YEARLY\n", EventType::Repeating, "y 000000",
         "        ", "04/12/00 0000 0000"},
        {"DTSTART;VALUE=DATE:19970920\nRRULE:FREQ=YEARLY;INTERVAL=2\n", EventType::Repeating,
         "y 002000", "        ", "09/20/01 0000 0000"},
        {"DTSTART:19991229T183000\nRRULE:FREQ=WEEKLY;UNTIL=20000131T235959\n", EventType::Repeating,
         "d 007000", "02/01/00", "01/05/00 1830 0000"},
        // UNTIL past the years held: no end the file could store.
        {"DTSTART;VALUE=DATE:20260302\nRRULE:FREQ=MONTHLY;UNTIL=21500101\n", EventType::Repeating,
         "h 000000", "        ", "03/02/26 0000 0000"},
    };
    for (const Taken& taken : cases) {
        const ImportedCalendar calendar =
            read_ics(calendar_of(vevent(taken.lines)), ImportSettings{kCentury});
        // The checks below read events[0], so this one has to end the test; its message shows the
        // refusal's reason if there is one.
        ASSERT_EQ(calendar.events.size(), 1u)
            << taken.lines << (calendar.refusals.empty() ? "" : calendar.refusals[0].reason);
        const EventRecord& record = calendar.events[0].fields.record;
        EXPECT_EQ(record.type(), taken.type) << taken.lines;
        // Compared as raw bytes, because a set of weekdays is stored as a single byte above 0x7F.
        EXPECT_EQ(codes_of(record), taken.codes) << taken.lines;
        EXPECT_EQ(record.expiry_text(), taken.expiry) << taken.lines;
        // Joined into one string so that a failure shows date and both times together.
        EXPECT_EQ(std::string(record.start_date_text()) + " " +
                      std::string(record.start_time_text()) + " " +
                      std::string(record.end_time_text()),
                  taken.start)
            << taken.lines;
        // The summary becomes the description, filled with blanks to 32 characters: 8 + 24.
        EXPECT_EQ(record.description(), "Imported" + std::string(24, ' '));
    }
}

TEST(ForeignImport, EachRefusalComesWithItsReason) {
    // The second string is a part of the reason. DTEND is exclusive, so 03/01 to 03/04 lasts 3
    // days. 03/04/2026 is a Wednesday, so a rule for Mondays already parts from its event on the
    // start date. COUNT=2147483648 is one more than a signed 32-bit number holds. A rule that
    // cannot be read refuses the whole event; it is not imported as a single date without its
    // repetition.
    const std::pair<const char*, const char*> cases[] = {
        {"DTSTART;VALUE=DATE:20260303\nRRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH\n",
         "every 2 weeks on several days has no phrase"},
        {"DTSTART;VALUE=DATE:20260331\nRRULE:FREQ=MONTHLY;BYMONTHDAY=-1\n",
         "a day counted from the end of the month has no phrase"},
        {"DTSTART:20260303T090000\nRRULE:FREQ=HOURLY\n", "repeating by the hour"},
        {"DTSTART;VALUE=DATE:20260303\nRDATE;VALUE=DATE:20260310\n", "extra dates (RDATE)"},
        {"DTSTART;VALUE=DATE:20260301\nDTEND;VALUE=DATE:20260304\n",
         "it lasts 3 days; an event lasts one day"},
        {"DTSTART:20260301T220000\nDTEND:20260302T010000\n", "it runs past midnight"},
        {"DTSTART;VALUE=DATE:21500101\n", "its date 2150-01-01 lies outside 2000-2099"},
        {"DURATION:PT1H\n", "it has no start (DTSTART)"},
        {"DTSTART;VALUE=DATE:20260303\nSTATUS:CANCELLED\n", "it is cancelled"},
        {"DTSTART;VALUE=DATE:20260304\nRRULE:FREQ=WEEKLY;BYDAY=MO\n",
         "no repeat phrase gives its dates (they part on 2026-03-04)"},
        {"DTSTART;VALUE=DATE:20260304\nEXDATE;VALUE=DATE:20260304\n",
         "it excludes its only date (EXDATE)"},
        // Found by fuzzing: a rule read from a start with month 30.
        {"DTSTART:22063020T090000\nRRULE:FREQ=YEARLY\n", "its date 2206-30-20 does not exist"},
        {"DTSTART;VALUE=DATE:20260412\nRRULE:FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=3\n",
         "a day of every 2nd month other than the start's has no phrase"},
        {"DTSTART;VALUE=DATE:20260412\nRRULE:FREQ=MONTHLY;INTERVAL=3;BYDAY=2TU\n",
         "weekdays of every 3rd month, or with days of the month, have no phrase"},
        {"DTSTART;VALUE=DATE:19880105\nRRULE:FREQ=WEEKLY;UNTIL=19890101\n",
         "none of its dates lies in 2000-2099"},
        // Rules libical cannot read, and so leaves out.
        {"DTSTART;VALUE=DATE:20260302\nRRULE:FREQ=WEEKLY;BYDAI=MO\n",
         "its RRULE cannot be read (FREQ=WEEKLY;BYDAI=MO)"},
        {"DTSTART;VALUE=DATE:20260302\nRRULE:FREQ=WEEKLY;BYDAY=XX\n", "its RRULE cannot be read"},
        {"DTSTART;VALUE=DATE:20260302\nRRULE:FREQ=YEARLY;BYMONTH=0\n", "its RRULE cannot be read"},
        {"DTSTART;VALUE=DATE:20260302\nRRULE:FREQ=YEARLY;BYMONTH=14\n", "its RRULE cannot be read"},
        {"DTSTART;VALUE=DATE:20260302\nRRULE:FREQ=DAILY;COUNT=2147483648\n",
         "its RRULE cannot be read"},
        {"DTSTART;VALUE=DATE:20260302\nRRULE:FREQ=DAILY;COUNT=-1\n", "its RRULE cannot be read"},
        {"DTSTART;VALUE=DATE:20260302\nRRULE:FREQ=DAILY;INTERVAL=0\n", "its RRULE cannot be read"},
        {"DTSTART;VALUE=DATE:20260302\nRRULE:FREQ=MONTHLY;BYDAY=MO;BYSETPOS=0\n",
         "its RRULE cannot be read"},
        {"DTSTART;VALUE=DATE:20260302\nRRULE:FREQ=MONTHLY;BYMONTHDAY=99\n",
         "its RRULE cannot be read"},
        {"DTSTART:20260302T090000\nRRULE:FREQ=DAILY;BYHOUR=25\n", "its RRULE cannot be read"},
        {"DTSTART;VALUE=DATE:20260302\nRRULE:FREQ=DAILY;UNTIL=20270101;COUNT=3\n",
         "its RRULE cannot be read"},
        {"DTSTART;VALUE=DATE:20260302\nRRULE:\n", "its RRULE cannot be read"},
        {"DTSTART;VALUE=DATE:20260302\nRRULE:FREQ=WEEKLY\nEXDATE:2026031\n",
         "its EXDATE cannot be read (2026031)"},
        // Calendars other than the Gregorian.
        {"DTSTART;VALUE=DATE:20260302\nRRULE:FREQ=YEARLY;BYMONTH=5L\n",
         "a leap month (BYMONTH=5L) has no phrase"},
        {"DTSTART;VALUE=DATE:20260302\nRRULE:RSCALE=CHINESE;FREQ=YEARLY;BYMONTH=5L\n",
         "a calendar other than the Gregorian (RSCALE=CHINESE) has no phrase"},
    };
    for (const auto& [lines, reason] : cases) {
        const ImportedCalendar calendar =
            read_ics(calendar_of(vevent(lines, "Refused one")), ImportSettings{kCentury});
        // A refused event must leave nothing behind, not even a simplified form of itself.
        EXPECT_TRUE(calendar.events.empty()) << lines;
        ASSERT_EQ(calendar.refusals.size(), 1u) << lines;
        // The refusal names the event by its summary, not by its UID.
        EXPECT_EQ(calendar.refusals[0].event, "Refused one");
        // Searched for as a part, because a reason may go on to quote the text it is about, as the
        // unreadable rules do in parentheses.
        EXPECT_NE(calendar.refusals[0].reason.find(reason), std::string::npos)
            << lines << " gave: " << calendar.refusals[0].reason;
    }
}

TEST(ForeignImport, ExceptionsAlarmsAndLongSummariesAreKept) {
    // Three components: a weekly series with one excluded date and an alarm, an override with the
    // same UID for a third date, and an override whose UID matches no series.
    const std::string text = calendar_of(
        vevent("DTSTART:20260302T093000\nDTEND:20260302T103000\nRRULE:FREQ=WEEKLY\n"
               "EXDATE:20260309T093000\nBEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-P2DT3H\n"
               "DESCRIPTION:x\nEND:VALARM\n",
               "A summary far longer than thirty-two characters") +
        "BEGIN:VEVENT\nUID:A summary far longer than thirty-two characters@other\n"
        "DTSTAMP:20260101T000000Z\nRECURRENCE-ID:20260316T093000\n"
        "DTSTART:20260317T140000\nDTEND:20260317T150000\n"
        "SUMMARY:A summary far longer than thirty-two characters\nEND:VEVENT\n" +
        "BEGIN:VEVENT\nUID:nobody@other\nDTSTAMP:20260101T000000Z\nRECURRENCE-ID:20260316\n"
        "DTSTART;VALUE=DATE:20260317\nSUMMARY:Lost override\nEND:VEVENT\n");
    const ImportedCalendar calendar = read_ics(text, ImportSettings{kCentury});
    // The first override joins its series as a reschedule entry, so it does not count as an event.
    ASSERT_EQ(calendar.events.size(), 1u);
    const ImportedEvent& event = calendar.events[0];
    EXPECT_TRUE(event.summary_cut);
    // Cut to the 32 characters the description holds; summary_cut records that text was lost.
    EXPECT_EQ(event.fields.record.description(), "A summary far longer than thirty");
    // The early warning holds days: the trigger of 2 days and 3 hours is stored as "02".
    EXPECT_EQ(event.fields.record.early_warning_text(), "02");
    // One entry for the EXDATE and one for the override, in the order of the dates they change.
    ASSERT_EQ(event.fields.reschedules.size(), 2u);
    EXPECT_EQ(event.fields.reschedules[0].record.occurrence_date_text(), "03/09/26");
    // An excluded date is stored as a reschedule entry that deletes the occurrence.
    EXPECT_TRUE(event.fields.reschedules[0].record.deletes_occurrence());
    // The override's RECURRENCE-ID becomes the occurrence date, and its own DTSTART and DTEND
    // become the new date and times.
    const RescheduleRecord& moved = event.fields.reschedules[1].record;
    EXPECT_EQ(std::string(moved.occurrence_date_text()) + " " + std::string(moved.new_date_text()) +
                  " " + std::string(moved.new_start_time_text()) + " " +
                  std::string(moved.new_end_time_text()),
              "03/16/26 03/17/26 1400 1500");
    // The lost override is refused by itself, and the good series beside it is still imported.
    ASSERT_EQ(calendar.refusals.size(), 1u);
    EXPECT_EQ(calendar.refusals[0].event, "Lost override");
    EXPECT_EQ(calendar.refusals[0].reason, "it changes one date of an event that is not imported");

    // Into a file: the next numbers, entries in step, nothing of the file lost.
    DecodedEventsFile file;
    file.status = DecodeStatus::Ok;
    file.header = EventsFileHeader::empty();
    // The file already holds event 39, so 40 is the first free number.
    file.header.set_next_event_number(40);
    EventRecord existing;
    existing.set_event_number(39);
    existing.set_type(EventType::NonRepeating);
    file.events.push_back(existing);
    const MergeReport report = merge_calendar(file, calendar, "here");
    ASSERT_EQ(report.added.size(), 1u);
    // The event already in the file stays first and unchanged; the import is added behind it.
    EXPECT_EQ(file.events[0], existing);
    EXPECT_EQ(file.events[1].event_number(), 40);
    // The counter moves on by one for the one event added, so the next new event cannot get number
    // 40 again.
    EXPECT_EQ(file.header.next_event_number(), 41);
    // Both entries go into the file's own list, where the event number is what ties them to their
    // event; they must carry the 40 given out here.
    ASSERT_EQ(file.reschedules.size(), 2u);
    EXPECT_EQ(file.reschedules[1].event_number(), 40);
}

// An entry has room for a new date and new times but none for a description, and times of "0000"
// would not say that a timed occurrence became a whole day. Such an override is split in two: the
// series loses the date, and a separate event takes its place.
TEST(ForeignImport, AnOverrideAnEntryCannotHoldBecomesAnEventOfItsOwn) {
    // Weekly at 9:30; one date moved to a whole day, one renamed, one only moved.
    const std::string text = calendar_of(
        vevent("DTSTART:20260302T093000\nDTEND:20260302T103000\nRRULE:FREQ=WEEKLY\n", "Class") +
        "BEGIN:VEVENT\nUID:Class@other\nRECURRENCE-ID:20260309T093000\n"
        "DTSTART;VALUE=DATE:20260310\nSUMMARY:Class\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:Class@other\nRECURRENCE-ID:20260316T093000\n"
        "DTSTART:20260316T110000\nDTEND:20260316T120000\nSUMMARY:Class trip\nEND:VEVENT\n"
        "BEGIN:VEVENT\nUID:Class@other\nRECURRENCE-ID:20260323T093000\n"
        "DTSTART:20260324T140000\nSUMMARY:Class\nEND:VEVENT\n");
    const ImportedCalendar calendar = read_ics(text, ImportSettings{kCentury});
    // The series and two separate events. The override that merely moves its date stays an entry
    // of the series.
    ASSERT_EQ(calendar.events.size(), 3u);
    EXPECT_TRUE(calendar.refusals.empty());
    std::string entries;
    for (const PlacedReschedule& entry : calendar.events[0].fields.reschedules)
        entries += std::string(entry.record.occurrence_date_text()) + ">" +
                   std::string(entry.record.new_date_text()) + " " +
                   std::string(entry.record.new_start_time_text()) + ";";
    // The first two entries delete their dates, or the series would still show them beside the
    // events that replace them. The third is a real move, to 03/24 at 1400.
    EXPECT_EQ(entries, "03/09/26>00/00/00 0000;03/16/26>00/00/00 0000;03/23/26>03/24/26 1400;");
    // The separate events follow their series in the order of the overrides.
    const EventRecord& whole_day = calendar.events[1].fields.record;
    EXPECT_EQ(whole_day.type(), EventType::NonRepeating);
    EXPECT_EQ(whole_day.description(), "Class" + std::string(27, ' '));
    // It is placed on the override's new date, 03/10, not on the 03/09 it replaces.
    EXPECT_EQ(
        std::string(whole_day.start_date_text()) + " " + std::string(whole_day.start_time_text()),
        "03/10/26 0000");
    // This override keeps its date and changes the times and the summary; the new summary is what
    // an entry could not hold.
    const EventRecord& renamed = calendar.events[2].fields.record;
    EXPECT_EQ(renamed.description(), "Class trip" + std::string(22, ' '));
    EXPECT_EQ(std::string(renamed.start_date_text()) + " " +
                  std::string(renamed.start_time_text()) + " " +
                  std::string(renamed.end_time_text()),
              "03/16/26 1100 1200");
}

TEST(ForeignImport, BytesThatAreNoCalendarAreReportedNotFatal) {
    // Empty text, text that is no calendar, an event cut off before its end, and an event outside
    // a calendar with a broken date and rule. Reading must return normally with no events; whether
    // refusals are listed is not checked.
    for (const char* text : {"", "not a calendar", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\n",
                             "BEGIN:VEVENT\r\nDTSTART:2026\r\nRRULE:FREQ=;;\r\nEND:VEVENT\r\n"}) {
        const ImportedCalendar calendar = read_ics(text, ImportSettings{kCentury});
        EXPECT_TRUE(calendar.events.empty()) << text;
    }
}

}  // namespace
}  // namespace qv::ical
