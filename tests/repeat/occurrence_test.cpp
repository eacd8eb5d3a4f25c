// The occurrence test: which dates each kind of repeat rule selects, in the
// order of its steps (start, expiry, link, unit), the Special Repeater's
// processes, dangling links and the reschedules applied on top.
#include "repeat/occurrence.h"

#include <gtest/gtest.h>

#include "occurrence_records.h"
#include "support/repeat_codes.h"

namespace qv {

using testing::every_days;
using testing::every_months;
using testing::every_weeks;
using testing::every_workdays;
using testing::every_years;
using testing::monthly;
using testing::yearly;
namespace {

using testing::date;
using testing::EventFields;
using testing::iso;
using testing::kCentury;
using testing::make_event;
using testing::make_reschedule;
using testing::RecordingObserver;

// Used as a link value. The sign gives the direction: kEaster counts forward from Easter and
// -kEaster counts back, so in 2026, with Easter on April 5, three days after is April 8 and two
// days before is April 3.
constexpr std::int32_t kEaster = 7777777;

// One row of the selection table. The expected list is complete for the range from..to, so a day
// selected in excess fails the case just as a missing one does.
struct SelectionCase {
    const char* name;
    EventFields event;
    const char* from;
    const char* to;
    std::vector<std::string> expected;
};

// Every day of [from, to] on which the record occurs.
std::vector<std::string> selected_days(EventRecord& record, std::string_view from,
                                       std::string_view to, OccurrenceSources& sources) {
    std::vector<std::string> days;
    // Both ends are included. Stepping over day numbers needs no handling of month or year ends,
    // and the days come out in ascending order, which the comparison with the expected lists
    // relies on.
    for (JulianDay d = to_day_number(date(from)); d <= to_day_number(date(to)); ++d) {
        // Only Occurs adds a day. LinkRepaired is left out like DoesNotOccur, so a record with a
        // dangling link would miss the first day on which its link is looked up.
        if (occurs_on(record, from_day_number(d), sources) == Occurrence::Occurs)
            days.push_back(iso(from_day_number(d)));
    }
    return days;
}

// Dates are month/day/two-digit year, and the century comes from the OccurrenceSources. The eight
// codes are the unit, the second code, three count digits and three ordinal characters: "1h000001"
// is unit 1, second code h, count 000, ordinal 001. The expiry day itself is excluded, so a daily
// rule with expiry 12/10/26 last occurs on December 9. Eight blanks mean no expiry, as the default
// text does.
EventFields rule(std::string start, std::string codes, std::string expiry = "Eternity") {
    EventFields fields;
    fields.start = std::move(start);
    fields.codes = std::move(codes);
    fields.expiry = std::move(expiry);
    return fields;
}

// The start lies at the beginning of 2026 because no rule selects a day before its start; a later
// one could hide days the link should give. A positive link counts after the referenced date, a
// negative one before it.
EventFields linked(std::string codes, std::int32_t link) {
    EventFields fields = rule("01/01/26", std::move(codes));
    fields.link = link;
    return fields;
}

// Here the first of the three count bytes holds the process letter: n moves a weekend date to the
// next workday, p to the previous one, and d drops it. The count keeps the other two bytes. "h
// n02000" from 01/10/26 is every second month: January 10 is a Saturday and moves to the 12th,
// March 10 stays, and May 10 is a Sunday and moves to the 11th.
EventFields special(std::string start, std::string codes) {
    EventFields fields = rule(std::move(start), std::move(codes));
    fields.type = EventType::SpecialRepeater;
    return fields;
}

// clang-format off
const SelectionCase kSelections[] = {
    {"DailyStopsBeforeItsExpiry", rule("12/01/26", every_days(1), "12/10/26"), "2026-11-28",
     "2026-12-12",
     {"2026-12-01", "2026-12-02", "2026-12-03", "2026-12-04", "2026-12-05", "2026-12-06",
      "2026-12-07", "2026-12-08", "2026-12-09"}},
    {"BlankExpiryNeverEndsAcrossTheYear", rule("12/30/26", every_days(1), "        "),
     "2026-12-29", "2027-01-02", {"2026-12-30", "2026-12-31", "2027-01-01", "2027-01-02"}},
    {"EveryTwoWeeksFromTheStart", rule("03/01/26", every_weeks(2)), "2026-02-01", "2026-04-15",
     {"2026-03-01", "2026-03-15", "2026-03-29", "2026-04-12"}},
    {"LastWorkdayIsFridayWhenTheMonthEndsOnSunday", rule("01/01/26", "kh00000l"), "2026-05-01",
     "2026-06-30", {"2026-05-29", "2026-06-30"}},
    {"LastWorkdayOfAMonthEndingOnSaturday", rule("01/01/26", "kh00000l"), "2026-01-01",
     "2026-01-31", {"2026-01-30"}},
    {"FirstMondayOfTheMonth", rule("01/01/26", "1h000001"), "2026-03-01", "2026-06-30",
     {"2026-03-02", "2026-04-06", "2026-05-04", "2026-06-01"}},
    {"LastFriday", rule("01/01/26", "5h00000l"), "2026-01-01", "2026-03-31",
     {"2026-01-30", "2026-02-27", "2026-03-27"}},
    {"FifthWednesdayOnlyWhereThereIsOne", rule("01/01/26", "3h000005"), "2026-01-01",
     "2026-06-30", {"2026-04-29"}},
    {"WeekdayWithoutOfTheMonthNeverOccurs", rule("01/01/26", "1 002000"), "2026-01-01",
     "2026-03-31", {}},
    {"MonthlyOnThe31stSkipsShortMonths", rule("01/31/26", monthly()), "2026-01-01",
     "2026-06-30", {"2026-01-31", "2026-03-31", "2026-05-31"}},
    {"EveryThirdMonth", rule("01/15/26", every_months(3)), "2026-01-01", "2026-12-31",
     {"2026-01-15", "2026-04-15", "2026-07-15", "2026-10-15"}},
    {"EveryOtherYear", rule("02/10/26", every_years(2)), "2026-01-01", "2031-12-31",
     {"2026-02-10", "2028-02-10", "2030-02-10"}},
    {"LeapDayYearlyOnlyInLeapYears", rule("02/29/24", yearly()), "2024-01-01", "2029-12-31",
     {"2024-02-29", "2028-02-29"}},
    {"FifteenthDayOfMarch", rule("01/01/26", "d#000015"), "2026-01-01", "2027-12-31",
     {"2026-03-15", "2027-03-15"}},
    {"LastMondayOfDecember", rule("01/01/26", "1+00000l"), "2026-01-01", "2026-12-31",
     {"2026-12-28"}},
    {"WeekdaySetMonWedFri", rule("01/01/26", "\xAA 000000"), "2026-03-02", "2026-03-08",
     {"2026-03-02", "2026-03-04", "2026-03-06"}},
    {"EveryWorkday", rule("01/01/26", "kh000000"), "2026-03-06", "2026-03-10",
     {"2026-03-06", "2026-03-09", "2026-03-10"}},
    {"EveryOtherWorkdayCountsWorkdaysFromTheStart", rule("01/02/26", every_workdays(2)), "2026-01-01",
     "2026-01-12", {"2026-01-02", "2026-01-06", "2026-01-08", "2026-01-12"}},
    {"ThirdWorkdayOfTheMonth", rule("01/01/26", "kh000003"), "2026-02-01", "2026-03-31",
     {"2026-02-04", "2026-03-04"}},
    {"NothingBeforeTheStart", rule("03/10/26", every_days(1)), "2026-03-08", "2026-03-11",
     {"2026-03-10", "2026-03-11"}},
    {"Easter", rule("01/01/26", "~ 000000"), "2026-01-01", "2028-12-31",
     {"2026-04-05", "2027-03-28", "2028-04-16"}},
    {"ThreeDaysAfterEasterIsWednesday", linked(every_days(3), kEaster), "2026-03-01", "2026-05-31",
     {"2026-04-08"}},
    {"TwoDaysBeforeEasterIsGoodFriday", linked(every_days(2), -kEaster), "2026-03-01",
     "2026-05-31", {"2026-04-03"}},
    {"SecondSundayAfterEaster", linked("0h000002", kEaster), "2026-03-01", "2026-05-31",
     {"2026-04-19"}},
    {"SpecialNextWorkdayMovesWeekendsToMonday", special("01/15/26", "h n00000"), "2026-02-01",
     "2026-04-30", {"2026-02-16", "2026-03-16", "2026-04-15"}},
    {"SpecialPreviousWorkdayMovesWeekendsToFriday", special("01/15/26", "h p00000"),
     "2026-02-01", "2026-04-30", {"2026-02-13", "2026-03-13", "2026-04-15"}},
    {"SpecialDeleteDropsWeekendOccurrences", special("01/15/26", "h d00000"), "2026-02-01",
     "2026-04-30", {"2026-04-15"}},
    {"SpecialMoveCrossesTheMonthEnd", special("01/31/26", "h n00000"), "2026-01-01",
     "2026-03-31", {"2026-02-02", "2026-03-31"}},
    {"SpecialLeapDayFallsOnThe28thThenMoves", special("02/29/24", "y p00000"), "2024-01-01",
     "2028-12-31", {"2024-02-29", "2025-02-28", "2026-02-27", "2027-02-26", "2028-02-29"}},
    {"SpecialCountSitsInTheLastTwoBytes", special("01/10/26", "h n02000"), "2026-01-01",
     "2026-06-30", {"2026-01-12", "2026-03-10", "2026-05-11"}},
};
// clang-format on

class Selection : public ::testing::TestWithParam<SelectionCase> {};

// Each case builds its own record, observer and sources, so a link repaired or a report made in
// one case cannot affect another.
TEST_P(Selection, SelectsExactlyTheseDays) {
    const SelectionCase& c = GetParam();
    std::vector<EventRecord> events{make_event(c.event)};
    RecordingObserver observer;
    OccurrenceSources sources(events, {}, kCentury, observer);
    EXPECT_EQ(selected_days(events[0], c.from, c.to, sources), c.expected);
}

// The case name becomes part of the test's name. GoogleTest requires these to be unique within the
// suite and free of blanks and punctuation, so a new row needs a name of letters and digits.
INSTANTIATE_TEST_SUITE_P(Rules, Selection, ::testing::ValuesIn(kSelections),
                         [](const auto& instance) { return std::string(instance.param.name); });

// Links to other events: the referenced event's next occurrence is the base date.
struct LinkCase {
    const char* name;
    // The referenced event. Its number is 7, which the link of the event below has to match in
    // magnitude.
    EventFields target;
    EventFields event;
    const char* from;
    const char* to;
    std::vector<std::string> expected;
};

// The number 7 is fixed here because the rows of kLinks refer to it as 7 or -7. A NonRepeating
// target has blank codes and offers its start date as the only base date.
EventFields target(std::string start, std::string codes, EventType type = EventType::Repeating) {
    EventFields fields = rule(std::move(start), std::move(codes));
    fields.type = type;
    fields.number = 7;
    return fields;
}

// clang-format off
const LinkCase kLinks[] = {
    {"TwoDaysBeforeAYearlyEvent", target("06/20/26", yearly()), linked(every_days(2), -7),
     "2026-01-01", "2027-12-31", {"2026-06-18", "2027-06-18"}},
    {"ThreeDaysAfterAMonthlyEvent", target("01/10/26", monthly()), linked(every_days(3), 7),
     "2026-01-01", "2026-03-31", {"2026-01-13", "2026-02-13", "2026-03-13"}},
    {"OneDayAfterAWeeklyEvent", target("03/02/26", every_weeks(1)), linked(every_days(1), 7),
     "2026-03-01", "2026-03-20", {"2026-03-03", "2026-03-10", "2026-03-17"}},
    {"TwoDaysBeforeAOneTimeEvent", target("03/20/26", "        ", EventType::NonRepeating),
     linked(every_days(2), -7), "2026-03-01", "2026-03-31", {"2026-03-18"}},
    {"FirstMondayAfterAOneTimeEvent", target("03/04/26", "        ", EventType::NonRepeating),
     linked("1h000001", 7), "2026-03-01", "2026-04-30", {"2026-03-09"}},
    {"FirstFridayBeforeAOneTimeEvent", target("03/04/26", "        ", EventType::NonRepeating),
     linked("5h000001", -7), "2026-02-01", "2026-03-31", {"2026-02-27"}},
};
// clang-format on

class LinkedSelection : public ::testing::TestWithParam<LinkCase> {};

// The unit decides how the base date is used. With a day unit the count is the distance: 06/20/26
// with link -7 and count 2 gives June 18. With a weekday the ordinal counts such weekdays from the
// base: the first Monday after Wednesday 03/04/26 is March 9, and the first Friday before it is
// February 27.
TEST_P(LinkedSelection, CountsFromTheReferencedEvent) {
    const LinkCase& c = GetParam();
    // The parameter is const, so a copy takes the number 8, which keeps the tested event apart
    // from its target 7.
    EventFields event = c.event;
    event.number = 8;
    std::vector<EventRecord> events{make_event(c.target), make_event(event)};
    RecordingObserver observer;
    OccurrenceSources sources(events, {}, kCentury, observer);
    EXPECT_EQ(selected_days(events[1], c.from, c.to, sources), c.expected);
    // The target exists in the block, so resolving the link must not report anything.
    EXPECT_TRUE(observer.dangling.empty());
}

INSTANTIATE_TEST_SUITE_P(Links, LinkedSelection, ::testing::ValuesIn(kLinks),
                         [](const auto& instance) { return std::string(instance.param.name); });

// No event has the number 999. The first call finds that out, sets the record's link to 0 and
// returns LinkRepaired, which says nothing yet about the day. The same day is therefore asked
// again, and the plain daily rule now selects it. The observer holds one entry after both calls.
TEST(DanglingLink, IsReportedOnceRepairedAndThenTheRuleAppliesAlone) {
    EventFields fields = linked(every_days(1), 999);
    fields.description = "Follows a lost event";
    std::vector<EventRecord> events{make_event(fields)};
    RecordingObserver observer;
    OccurrenceSources sources(events, {}, kCentury, observer);

    EXPECT_EQ(occurs_on(events[0], date("2026-03-15"), sources), Occurrence::LinkRepaired);
    EXPECT_EQ(events[0].link(), 0);
    EXPECT_EQ(occurs_on(events[0], date("2026-03-15"), sources), Occurrence::Occurs);
    // The expected text is read back from a record made of the same fields, so it has passed
    // through the same storage as the reported one.
    EXPECT_EQ(observer.dangling,
              std::vector<std::string>{std::string(make_event(fields).description())});
}

// No event in the block carries the number kEaster, yet the link resolves. A count of 0 selects
// the base date itself, Easter Sunday 2026-04-05.
TEST(DanglingLink, EasterNeverDangles) {
    std::vector<EventRecord> events{make_event(linked(every_days(0), kEaster))};
    RecordingObserver observer;
    OccurrenceSources sources(events, {}, kCentury, observer);
    EXPECT_EQ(occurs_on(events[0], date("2026-04-05"), sources), Occurrence::Occurs);
    EXPECT_TRUE(observer.dangling.empty());
}

// The record stores only the year 95. With 1900 it starts in 1995, so March 15, 1996 is its second
// occurrence; with 2000 it starts in 2095, and 1996 lies before the start. The last check also
// shows that the start date itself counts.
TEST(StoredYears, TakeTheCenturyOfTheParameter) {
    std::vector<EventRecord> events{make_event(rule("03/15/95", yearly()))};
    RecordingObserver observer;
    OccurrenceSources in_1900(events, {}, 1900, observer);
    EXPECT_EQ(occurs_on(events[0], date("1996-03-15"), in_1900), Occurrence::Occurs);
    OccurrenceSources in_2000(events, {}, 2000, observer);
    EXPECT_EQ(occurs_on(events[0], date("1996-03-15"), in_2000), Occurrence::DoesNotOccur);
    EXPECT_EQ(occurs_on(events[0], date("2095-03-15"), in_2000), Occurrence::Occurs);
}

// The codes are blank, so the date comes from the event type and the start alone. The whole month
// is walked to show that no other day is selected.
TEST(NonRepeating, OccursOnItsStartDateOnly) {
    EventFields fields = rule("03/15/26", "        ");
    fields.type = EventType::NonRepeating;
    std::vector<EventRecord> events{make_event(fields)};
    RecordingObserver observer;
    OccurrenceSources sources(events, {}, kCentury, observer);
    EXPECT_EQ(selected_days(events[0], "2026-03-01", "2026-03-31", sources),
              std::vector<std::string>{"2026-03-15"});
}

// Reschedules on top of the test: which of a weekly event's Tuesdays count.
struct RescheduleCase {
    const char* name;
    // An entry holds the event number, the date of the occurrence and its new date. The new date
    // 00/00/00 deletes the occurrence.
    std::vector<RescheduleRecord> entries;
    std::vector<std::string> expected;
};

// This cancels the entry, not the occurrence: with the deletion of March 10 removed, March 10
// counts again. The record is taken by value so that a row can wrap a freshly made entry.
RescheduleRecord removed(RescheduleRecord record) {
    record.set_state(RescheduleState::Removed);
    return record;
}

// clang-format off
const RescheduleCase kReschedules[] = {
    {"NoneKeepsEveryOccurrence", {}, {"2026-03-03", "2026-03-10", "2026-03-17"}},
    {"DeletedOccurrenceIsGone", {make_reschedule(5, "03/10/26", "00/00/00")},
     {"2026-03-03", "2026-03-17"}},
    {"MovedOccurrenceCountsOnItsNewDateOnly", {make_reschedule(5, "03/10/26", "03/12/26", "1400")},
     {"2026-03-03", "2026-03-12", "2026-03-17"}},
    {"RemovedEntryIsIgnored", {removed(make_reschedule(5, "03/10/26", "00/00/00"))},
     {"2026-03-03", "2026-03-10", "2026-03-17"}},
    {"OtherEventsEntriesDoNotCount", {make_reschedule(6, "03/10/26", "03/11/26")},
     {"2026-03-03", "2026-03-10", "2026-03-17"}},
    {"MovedOntoAnotherOccurrenceCountsOnce", {make_reschedule(5, "03/03/26", "03/10/26")},
     {"2026-03-10", "2026-03-17"}},
};
// clang-format on

class Rescheduled : public ::testing::TestWithParam<RescheduleCase> {};

// Without entries the event falls on March 3, 10 and 17. Moving the 10th to the 12th drops the
// 10th and adds the 12th, which the rule alone does not select. Moving the 3rd onto the 10th
// leaves the 10th and the 17th, as each day is asked once and gives one yes or no.
TEST_P(Rescheduled, CountsOnTheseDays) {
    EventFields fields = rule("03/03/26", every_weeks(1));
    // The entries in kReschedules apply through this number; the one made for event 6 must have no
    // effect.
    fields.number = 5;
    std::vector<EventRecord> events{make_event(fields)};
    RecordingObserver observer;
    OccurrenceSources sources(events, GetParam().entries, kCentury, observer);
    std::vector<std::string> days;
    for (JulianDay d = to_day_number(date("2026-03-01")); d <= to_day_number(date("2026-03-20"));
         ++d) {
        if (counts_on(events[0], from_day_number(d), sources))
            days.push_back(iso(from_day_number(d)));
    }
    EXPECT_EQ(days, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Entries, Rescheduled, ::testing::ValuesIn(kReschedules),
                         [](const auto& instance) { return std::string(instance.param.name); });

// Numbers are found in small and in large files, dense or far apart, and the
// first of two events with one number is the one found.
TEST(FindEvent, FindsEveryNumberAndTheFirstOfEqualNumbers) {
    // The position in this list is the index expected below. 5 and 2'000'000 appear twice, and
    // 1030 and 1031 are neighbours far from the small numbers.
    const std::vector<std::int32_t> numbers = {5, 1, 3, 5, 2'000'000, -7, 0, 1030, 1031, 2'000'000};
    std::vector<EventRecord> events;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        EventFields fields;
        fields.number = numbers[i];
        fields.description = "Event " + std::to_string(i);
        events.push_back(make_event(fields));
    }
    RecordingObserver observer;
    // The block is filled before the sources are built, because further growth could move the
    // records that find_event returns pointers to.
    OccurrenceSources sources(events, {}, kCentury, observer);
    const struct {
        // May be negative, as links are: the search uses the magnitude, so -5 finds event 5 and
        // -1031 finds 1031. The record stored with number -7 is found neither by 7 nor by -7.
        // INT32_MIN has no positive counterpart in 32 bits and must simply find nothing.
        std::int32_t asked;
        int found;  // index in the block, -1 for none
    } cases[] = {{5, 0},   {-5, 0},    {1, 1},          {3, 2},         {2'000'000, 4},
                 {0, 6},   {1030, 7},  {-1031, 8},      {7, -1},        {4, -1},
                 {-7, -1}, {1029, -1}, {2'000'001, -1}, {INT32_MIN, -1}};
    for (const auto& c : cases) {
        const EventRecord* found = sources.find_event(c.asked);
        // The subtraction yields an index only because the returned pointer points into the events
        // vector itself and not to a copy.
        const int at = found == nullptr ? -1 : static_cast<int>(found - events.data());
        EXPECT_EQ(at, c.found) << c.asked;
    }
}

}  // namespace
}  // namespace qv
