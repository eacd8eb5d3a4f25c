// The exported file, expanded by an independent reader (python3-icalendar
// with recurring_ical_events), holds exactly the dates the occurrence code
// finds, reschedules applied, over seven years.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dates/stored_date.h"
#include "ical/ics_export.h"
#include "repeat/occurrence.h"
#include "support/independent_reader.h"
#include "support/random_events.h"

namespace qv::ical {
namespace {

using test::independent_reader_lines;
using test::independent_reader_present;
using test::iso;

// Both ends are included, and the same window bounds the export, the expected dates and the
// reader.
const Date kFirst{1, 1, 2025}, kLast{12, 31, 2031};

// What the day views show: each day the occurrence test selects and no entry
// deleted or moved away, and each day an entry moved an occurrence onto.
std::vector<std::string> occurrence_lines(DecodedEventsFile file, const std::string& file_id) {
    std::vector<std::string> lines;
    OccurrenceObserver quiet;
    OccurrenceSources sources(file.events, file.reschedules, test::kCentury, quiet);
    const JulianDay last = to_day_number(kLast);
    for (EventRecord& event : file.events) {
        if (!event.is_live()) continue;
        const std::string uid = event_uid(event.event_number(), file_id);
        EventRule rule(event, sources);
        // Steps through the window day by day and asks the rule about each one, so the expected
        // dates do not depend on the exporter's recurrence rules.
        for (DayFacts day = DayFacts::of(to_day_number(kFirst)); day.day <= last; day.advance()) {
            if (rule.occurs_on(day) != Occurrence::Occurs) continue;
            // A moved occurrence is left out on its old day here; the loop over the reschedules
            // adds its new day.
            if (event.is_repeating() &&
                rule.entries().exception_of(day.day).kind != OccurrenceException::Kind::None)
                continue;
            lines.push_back(uid + " " + iso(day.date));
        }
    }
    for (const RescheduleRecord& entry : file.reschedules) {
        const EventRecord* event = sources.find_event(entry.event_number());
        const auto moved = read_stored_date(entry.new_date_text(), test::kCentury);
        // An entry without a readable new date moves nothing, and one whose event is gone or
        // deleted has nothing to move.
        if (entry.is_removed() || event == nullptr || !event->is_live() || !moved) continue;
        const JulianDay day = to_day_number(*moved);
        // The new day alone decides. An occurrence moved from 12/31/2031 to 01/02/2032 is left out
        // here, and the first loop has already skipped its old day.
        if (day < to_day_number(kFirst) || day > last) continue;
        lines.push_back(event_uid(event->event_number(), file_id) + " " + iso(*moved));
    }
    // The lists are compared line by line, so they need one order. Duplicates stay in, and a date
    // found twice must be matched twice.
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(IcsAgreement, AnIndependentReaderFindsTheDatesOfTheOccurrenceCode) {
    if (!independent_reader_present())
        GTEST_SKIP()
            << "/usr/bin/python3 with icalendar and recurring_ical_events is not installed";
    // Fixed seeds make a failure repeatable, and the message names the seed and the file.
    for (std::uint32_t seed = 21; seed <= 26; ++seed) {
        const DecodedEventsFile file = test::random_events_file(seed, 40);
        // The file id is part of each UID, so the expected lines must be built with the same one.
        ExportSettings settings{test::kCentury, Horizon{kFirst, kLast},
                                "agree" + std::to_string(seed)};
        const std::string path = testing::TempDir() + "agreement_" + std::to_string(seed) + ".ics";
        // The temporary stream is closed before the reader opens the file.
        std::ofstream(path, std::ios::binary) << Exporter(file, settings).calendar();
        const std::vector<std::string> expected = occurrence_lines(file, settings.file_id);
        // Two empty lists would agree without testing anything.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(independent_reader_lines(path, kFirst, kLast), expected)
            << "seed " << seed << ", file " << path;
    }
}

}  // namespace
}  // namespace qv::ical
