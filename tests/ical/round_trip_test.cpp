// Export then import gives back the events file byte for byte.
#include <gtest/gtest.h>

#include "ical/ics_export.h"
#include "ical/ics_import.h"
#include "ical/merge.h"
#include "support/random_events.h"

namespace qv::ical {
namespace {

ExportSettings settings() {
    ExportSettings settings;
    settings.century = test::kCentury;
    settings.horizon = Horizon{Date{1, 1, 2025}, Date{12, 31, 2031}};
    settings.file_id = "0badf00d";
    return settings;
}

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
    const MergeReport report = merge_calendar(same, calendar, settings().file_id);
    EXPECT_TRUE(report.added.empty());
    EXPECT_TRUE(report.updated.empty());
    EXPECT_EQ(report.unchanged.size(), original.events.size());
    EXPECT_EQ(encode_with_counts(same), bytes);
}

TEST(IcsRoundTrip, EventsOfAnotherFileAreAddedWithNewNumbersAndTheirLinks) {
    DecodedEventsFile source = test::random_events_file(7, 30);
    DecodedEventsFile target = test::random_events_file(8, 5);
    const std::int32_t first_new = target.header.currurec();
    Exporter exporter(source, settings());
    const ImportedCalendar calendar = read_ics(exporter.calendar(), ImportSettings{test::kCentury});
    const MergeReport report = merge_calendar(target, calendar, "elsewhere");
    ASSERT_EQ(report.added.size(), source.events.size());
    EXPECT_TRUE(report.refusals.empty());
    for (std::size_t i = 0; i < source.events.size(); ++i) {
        const EventRecord& added = target.events[report.added[i]];
        EXPECT_EQ(added.event_number(), first_new + static_cast<std::int32_t>(i));
        EXPECT_EQ(added.description_field(), source.events[i].description_field());
        const std::int32_t link = source.events[i].link();
        if (link == 0 || link == 7777777 || link == -7777777) {
            EXPECT_EQ(added.link(), link);
        } else {
            // The linked event is the same one under its new number.
            const std::int32_t target_number = added.link() < 0 ? -added.link() : added.link();
            const auto& linked =
                target.events[report.added[static_cast<std::size_t>(target_number - first_new)]];
            const std::int32_t old = link < 0 ? -link : link;
            const auto original =
                std::find_if(source.events.begin(), source.events.end(),
                             [&](const EventRecord& e) { return e.event_number() == old; });
            EXPECT_EQ(linked.description_field(), original->description_field());
        }
    }
    EXPECT_EQ(target.header.currurec(),
              first_new + static_cast<std::int32_t>(source.events.size()));
}

}  // namespace
}  // namespace qv::ical
