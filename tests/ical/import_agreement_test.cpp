// Calendars of other programs (tests/ical/calendars: exports of the kinds
// Google, Outlook and Apple write, with their own time zones, UTC and
// floating times, overrides and exceptions), imported under several zones:
// every event taken gives, on every day for seven years and at its time,
// what an independent reader (python3-icalendar with recurring_ical_events)
// finds in the original file seen from that zone. Refused events have their
// reason and are left out of the comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "dates/stored_date.h"
#include "ical/ics_import.h"
#include "ical/merge.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "repeat/occurrence.h"
#include "support/independent_reader.h"
#include "support/zone.h"

namespace qv::ical {
namespace {

using test::independent_reader_lines;
using test::independent_reader_present;
using test::iso;

// Compares two readings of the same calendar files, as sorted lines of summary, date and time. For
// each file and zone, read_ics() and merge_calendar() fill an empty events file, and
// occurrence_lines() lists what the repeat rules and reschedule records make of it. The
// independent reader lists the original file for the same days and zone. Lines of refused events
// are dropped from its list, and the two must then be equal.
constexpr int kCentury = 2000;
const Date kFirst{1, 1, 2025}, kLast{12, 31, 2031};
constexpr const char* kZones[] = {"UTC", "America/New_York", "Europe/Berlin", "Asia/Tokyo"};
constexpr const char* kCalendars[] = {"meetings_new_york.ics", "outlook_berlin.ics",
                                      "family_floating.ics", "utc_and_tokyo.ics"};

// The stored description is padded and in code page 437. Both have to be undone before it can
// equal the UTF-8 summary in the other reader's lines.
std::string summary_of(const EventRecord& event) {
    std::string_view text = event.description();
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
    return platform::cp437_to_utf8(text);
}

// Gives "summary, tab, date", followed by " 09:05" when the stored time can be read; without one
// the line ends at the date. The tab matters, because the test cuts the summary off there to
// recognise refused events.
std::string line_of(const EventRecord& event, const Date& date, std::string_view start_time) {
    std::string line = summary_of(event) + "\t" + iso(date);
    if (const auto time = read_stored_time(start_time)) {
        char text[8];
        std::snprintf(text, sizeof text, " %02d:%02d", time->hour, time->minute);
        line += text;
    }
    return line;
}

// Each day an event occurs on at its time, as the day views list it.
std::vector<std::string> occurrence_lines(const DecodedEventsFile& file) {
    std::vector<std::string> lines;
    OccurrenceObserver quiet;
    // The file is const, but the loop below takes each event by non-const reference, so it works
    // on a copy. The sources are built on that same copy.
    std::vector<EventRecord> events = file.events;
    OccurrenceSources sources(events, file.reschedules, kCentury, quiet);
    const JulianDay last = to_day_number(kLast);
    for (EventRecord& event : events) {
        EventRule rule(event, sources);
        // Asks the rule about every day from kFirst to kLast, both included: 2556 days, with 2028
        // the one leap year.
        for (DayFacts day = DayFacts::of(to_day_number(kFirst)); day.day <= last; day.advance()) {
            if (rule.occurs_on(day) != Occurrence::Occurs) continue;
            // A day with an exception is skipped even though the rule hits it. If the occurrence
            // was moved, the loop over the reschedules adds it at its new date; listing it here
            // too would count it twice.
            if (event.is_repeating() &&
                rule.entries().exception_of(day.day).kind != OccurrenceException::Kind::None)
                continue;
            lines.push_back(line_of(event, day.date, event.start_time_text()));
        }
    }
    for (const RescheduleRecord& entry : file.reschedules) {
        const EventRecord* event = sources.find_event(entry.event_number());
        const auto moved = read_stored_date(entry.new_date_text(), kCentury);
        // A record without a readable new date adds no line, and its old day was already skipped
        // above.
        if (event == nullptr || !moved) continue;
        const JulianDay day = to_day_number(*moved);
        // Only the new day decides, so an occurrence moved into the range counts and one moved out
        // of it does not.
        if (day < to_day_number(kFirst) || day > last) continue;
        // A moved occurrence without a start time of its own keeps that of its event.
        const std::string_view time = read_stored_time(entry.new_start_time_text())
                                          ? entry.new_start_time_text()
                                          : event->start_time_text();
        lines.push_back(line_of(*event, *moved, time));
    }
    // std::set_difference needs sorted input, and the test compares the two lists position by
    // position.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The lines only one side has, for a readable failure.
std::string differences(const std::vector<std::string>& here,
                        const std::vector<std::string>& original) {
    std::vector<std::string> only_here, only_original;
    // Repeated lines are counted: one that stands twice here and once in the original shows up
    // once as "only here".
    std::set_difference(here.begin(), here.end(), original.begin(), original.end(),
                        std::back_inserter(only_here));
    std::set_difference(original.begin(), original.end(), here.begin(), here.end(),
                        std::back_inserter(only_original));
    std::string text;
    for (const std::string& line : only_here) text += "\n  only here:        " + line;
    for (const std::string& line : only_original) text += "\n  only in the file: " + line;
    return text;
}

TEST(ImportAgreement, EveryEventTakenGivesTheDatesAndTimesOfTheOriginalInEachZone) {
    if (!independent_reader_present())
        GTEST_SKIP()
            << "/usr/bin/python3 with icalendar and recurring_ical_events is not installed";
    for (const char* name : kCalendars) {
        const std::string path = std::string(QV_SOURCE_DIR) + "/tests/ical/calendars/" + name;
        const auto bytes = platform::read_file(path);
        ASSERT_TRUE(bytes) << path;
        for (const char* zone : kZones) {
            // Must exist before read_ics() runs and lives to the end of this pass. The independent
            // reader gets the same zone as an argument.
            const testing::ScopedZone here(zone);
            const ImportedCalendar calendar = read_ics(
                std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                ImportSettings{kCentury});
            DecodedEventsFile file;
            file.status = DecodeStatus::Ok;
            file.header = EventsFileHeader::empty();
            const MergeReport merged = merge_calendar(file, calendar, "agreement");
            // The merge itself must refuse nothing, because only the refusals of the reading step
            // are taken out of the expected lines below.
            EXPECT_TRUE(merged.refusals.empty()) << name << " under " << zone;
            std::set<std::string> refused;
            for (const Refusal& refusal : calendar.refusals) {
                EXPECT_FALSE(refusal.reason.empty());
                refused.insert(refusal.event);
            }
            std::vector<std::string> expected;
            // Refused events are matched by summary alone, so in a calendar added here a refused
            // event must not share its summary with one that is taken.
            for (const std::string& line : independent_reader_lines(path, kFirst, kLast, zone))
                if (refused.count(line.substr(0, line.find('\t'))) == 0) expected.push_back(line);
            // If every event were refused, both lists could be empty and equal, and the comparison
            // would prove nothing.
            ASSERT_FALSE(file.events.empty()) << name << " under " << zone;
            std::string reasons;
            for (const Refusal& refusal : calendar.refusals)
                reasons += "\n  refused " + refusal.event + ": " + refusal.reason;
            const std::vector<std::string> found = occurrence_lines(file);
            EXPECT_TRUE(found == expected)
                << name << " under " << zone << differences(found, expected) << reasons;
        }
    }
}

}  // namespace
}  // namespace qv::ical
