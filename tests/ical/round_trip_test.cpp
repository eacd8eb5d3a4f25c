// Export then import gives back the events file byte for byte.
#include <gtest/gtest.h>

#include "ical/ics_export.h"
#include "ical/ics_import.h"
#include "ical/merge.h"
#include "support/random_events.h"

namespace qv::ical {
namespace {

// The horizon and the file id are fixed here rather than taken from the clock or a path. Each call
// builds an equal value, which lets a test ask settings().file_id for the id its exporter was
// given.
ExportSettings settings() {
    ExportSettings settings;
    settings.century = test::kCentury;
    settings.horizon = Horizon{Date{1, 1, 2025}, Date{12, 31, 2031}};
    settings.file_id = "0badf00d";
    return settings;
}

// Exports the file, reads the text back, merges it into an empty file under target_id and encodes
// the result. As nothing is there beforehand, an update in the report is a failure just as a
// refusal is. The EXPECTs do not stop the run, so the bytes are still compared after one of them
// fails.
platform::Bytes round_trip(const DecodedEventsFile& original, const std::string& target_id) {
    Exporter exporter(original, settings());
    const ImportedCalendar calendar = read_ics(exporter.calendar(), ImportSettings{test::kCentury});
    EXPECT_TRUE(calendar.problem.empty()) << calendar.problem;
    for (const Refusal& refusal : calendar.refusals)
        ADD_FAILURE() << refusal.event << ": " << refusal.reason;
    DecodedEventsFile restored;
    restored.status = DecodeStatus::Ok;
    restored.header = EventsFileHeader::empty();
    const MergeReport report = merge_calendar(restored, calendar, target_id);
    EXPECT_TRUE(report.refusals.empty());
    EXPECT_TRUE(report.updated.empty());
    return encode_with_counts(restored);
}

TEST(IcsRoundTrip, RandomFilesComeBackByteForByte) {
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        DecodedEventsFile original = test::random_events_file(seed, 40);
        const platform::Bytes bytes = encode_with_counts(original);
        EXPECT_EQ(round_trip(original, "another1"), bytes) << "seed " << seed;
    }
}

TEST(IcsRoundTrip, ImportIntoTheSameFileChangesNothing) {
    DecodedEventsFile original = test::random_events_file(99, 30);
    const platform::Bytes bytes = encode_with_counts(original);
    Exporter exporter(original, settings());
    const ImportedCalendar calendar = read_ics(exporter.calendar(), ImportSettings{test::kCentury});
    DecodedEventsFile same = original;
    // Merged under the id it was exported with, the calendar has to find its own events: nothing
    // is added, and the live ones are reported as unchanged.
    const MergeReport report = merge_calendar(same, calendar, settings().file_id);
    EXPECT_TRUE(report.added.empty());
    EXPECT_TRUE(report.updated.empty());
    EXPECT_EQ(report.unchanged.size(),
              std::count_if(original.events.begin(), original.events.end(),
                            [](const EventRecord& e) { return e.is_live(); }));
    EXPECT_EQ(encode_with_counts(same), bytes);
}

TEST(IcsRoundTrip, EventsOfAnotherFileAreAddedWithNewNumbersAndTheirLinks) {
    DecodedEventsFile source = test::random_events_file(7, 30);
    DecodedEventsFile target = test::random_events_file(8, 5);
    // Read before the merge, which moves the counter on.
    const std::int32_t first_new = target.header.next_event_number();
    Exporter exporter(source, settings());
    const ImportedCalendar calendar = read_ics(exporter.calendar(), ImportSettings{test::kCentury});
    const MergeReport report = merge_calendar(target, calendar, "elsewhere");

    // Each live event takes the next number; one that follows a deleted
    // event (not exported) is refused.
    std::vector<const EventRecord*> live;
    for (const EventRecord& event : source.events)
        if (event.is_live()) live.push_back(&event);
    // With first_new 10 and live events 3, 5 and 6, the old number 6 has index 2 and becomes 12. A
    // number of no live event gives nullopt.
    const auto number_in = [&](std::int32_t old) -> std::optional<std::int32_t> {
        for (std::size_t i = 0; i < live.size(); ++i)
            if (live[i]->event_number() == old) return first_new + static_cast<std::int32_t>(i);
        return std::nullopt;
    };
    std::size_t added = 0, refused = 0;
    for (std::size_t i = 0; i < live.size(); ++i) {
        const std::int32_t link = live[i]->link();
        // 0 and 7777777 with either sign count as no event number, so the copy must carry them
        // unchanged.
        const bool event_link = link != 0 && link != 7777777 && link != -7777777;
        // The sign of a link is not part of the number: -5 is looked up as 5, and the check of the
        // copy puts the minus back.
        const auto target_number = event_link ? number_in(link < 0 ? -link : link) : std::nullopt;
        if (event_link && !target_number) {
            ++refused;
            continue;
        }
        ASSERT_LT(added, report.added.size());
        const EventRecord& copy = target.events[report.added[added++]];
        // The offset is i and not the count of added events: a refused event uses up its number
        // too, as the final check of the counter shows.
        EXPECT_EQ(copy.event_number(), first_new + static_cast<std::int32_t>(i));
        EXPECT_EQ(copy.description_field(), live[i]->description_field());
        EXPECT_EQ(copy.link(), !event_link ? link : link < 0 ? -*target_number : *target_number);
    }
    EXPECT_EQ(report.added.size(), added);
    EXPECT_EQ(report.refusals.size(), refused);
    EXPECT_EQ(target.header.next_event_number(),
              first_new + static_cast<std::int32_t>(live.size()));
}

}  // namespace
}  // namespace qv::ical
