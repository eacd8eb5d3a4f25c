// The pages of next occurrences behind the "Computing" screen: where each
// kind of rule begins, paging forward and back, the long catch-up notice,
// and that a page lists every date the rule selects and nothing else.
#include "repeat/occurrence_generator.h"

#include <gtest/gtest.h>

#include "occurrence_records.h"
#include "repeat/occurrence_rule.h"
#include "support/repeat_codes.h"

namespace qv {

using testing::every_days;
using testing::every_weeks;
using testing::every_workdays;
using testing::monthly;
using testing::yearly;
namespace {

using testing::date;
using testing::EventFields;
using testing::iso_dates;
using testing::kCentury;
using testing::make_event;
using testing::RecordingObserver;
using testing::RuleDraw;

// Number, link and early warning keep the EventFields defaults, so a case differs from a plain
// event just in what is passed here.
EventFields rule(std::string start, std::string codes, std::string expiry = "Eternity",
                 EventType type = EventType::Repeating) {
    EventFields fields;
    fields.start = std::move(start);
    fields.codes = std::move(codes);
    fields.expiry = std::move(expiry);
    fields.type = type;
    return fields;
}

// One page request and the complete list it must give. A full page holds ten dates; a shorter list
// means that the rule's start or expiry cut it off, and an empty one that the rule selects
// nothing.
struct PageCase {
    const char* name;
    EventFields event;
    // Counted from today: 0 is the page that opens first, 1 carries on after its tenth date, and
    // -1 goes back. For every two weeks from 1 March, page 0 ends on 2 August, page 1 begins on 16
    // August, and page -1 holds 1 and 15 March.
    int page;
    std::vector<std::string> expected;
};

// Today is Sunday 15 March 2026 throughout.
// clang-format off
const PageCase kPages[] = {
    {"EveryTwoWeeksAfterToday", rule("03/01/26", every_weeks(2)), 0,
     {"2026-03-29", "2026-04-12", "2026-04-26", "2026-05-10", "2026-05-24", "2026-06-07",
      "2026-06-21", "2026-07-05", "2026-07-19", "2026-08-02"}},
    {"SecondPageGoesOn", rule("03/01/26", every_weeks(2)), 1,
     {"2026-08-16", "2026-08-30", "2026-09-13", "2026-09-27", "2026-10-11", "2026-10-25",
      "2026-11-08", "2026-11-22", "2026-12-06", "2026-12-20"}},
    {"PageBackStopsAtTheStart", rule("03/01/26", every_weeks(2)), -1, {"2026-03-01", "2026-03-15"}},
    {"MonthlyBeginsWithTheMonthBefore", rule("01/31/26", monthly()), 0,
     {"2026-03-31", "2026-05-31", "2026-07-31", "2026-08-31", "2026-10-31", "2026-12-31",
      "2027-01-31", "2027-03-31", "2027-05-31", "2027-07-31"}},
    {"DayOfTheMonthWithNoCount", rule("01/01/26", "dh000015"), 0,
     {"2026-02-15", "2026-03-15", "2026-04-15", "2026-05-15", "2026-06-15", "2026-07-15",
      "2026-08-15", "2026-09-15", "2026-10-15", "2026-11-15"}},
    {"YearlyBeginsWithThisYear", rule("06/20/20", yearly()), 0,
     {"2026-06-20", "2027-06-20", "2028-06-20", "2029-06-20", "2030-06-20", "2031-06-20",
      "2032-06-20", "2033-06-20", "2034-06-20", "2035-06-20"}},
    {"LeapDayEveryFourthYear", rule("02/29/24", yearly()), 0,
     {"2028-02-29", "2032-02-29", "2036-02-29", "2040-02-29", "2044-02-29", "2048-02-29",
      "2052-02-29", "2056-02-29", "2060-02-29", "2064-02-29"}},
    {"WeekdaySetFromTomorrow", rule("01/01/26", "\xAA 000000"), 0,
     {"2026-03-16", "2026-03-18", "2026-03-20", "2026-03-23", "2026-03-25", "2026-03-27",
      "2026-03-30", "2026-04-01", "2026-04-03", "2026-04-06"}},
    {"LastWorkdayByMonth", rule("01/01/26", "kh00000l"), 0,
     {"2026-02-27", "2026-03-31", "2026-04-30", "2026-05-29", "2026-06-30", "2026-07-31",
      "2026-08-31", "2026-09-30", "2026-10-30", "2026-11-30"}},
    {"ExpiryEndsTheList", rule("03/01/26", every_weeks(2), "05/10/26"), 0,
     {"2026-03-29", "2026-04-12", "2026-04-26"}},
    {"WeekdayWithoutOfTheMonthListsNothing", rule("01/01/26", "1 002000"), 0, {}},
    {"DayUnitWithNoCountListsNothing", rule("01/01/26", every_days(0)), 0, {}},
    {"SpecialRepeaterListsTheMovedDates", rule("01/15/26", "h n00000", "07/01/26",
                                               EventType::SpecialRepeater),
     0, {"2026-02-16", "2026-03-16", "2026-04-15", "2026-05-15", "2026-06-15"}},
};
// clang-format on

class Page : public ::testing::TestWithParam<PageCase> {};

TEST_P(Page, ListsTheseDates) {
    const PageCase& c = GetParam();
    RecordingObserver observer;
    EXPECT_EQ(iso_dates(occurrence_page(make_event(c.event), c.page, date("2026-03-15"), kCentury,
                                        observer)),
              c.expected);
    // The table includes a yearly rule that began in 2020, so an old start alone must not raise
    // the notice; the workday grid in the next test does raise it.
    EXPECT_EQ(observer.catch_ups_started, 0);
}

// The case name becomes part of the test name, so names must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Listings, Page, ::testing::ValuesIn(kPages),
                         [](const auto& instance) { return std::string(instance.param.name); });

// The rule begins more than six years before today, and the workdays in between have to be stepped
// through to find where the grid stands. Start and finish are counted apart, so a notice left open
// would show up as 1 and 0.
TEST(CatchUp, AWorkdayGridFromFarBackIsAnnouncedOnce) {
    RecordingObserver observer;
    const auto dates = occurrence_page(make_event(rule("01/02/20", every_workdays(3))), 0,
                                       date("2026-03-15"), kCentury, observer);
    EXPECT_EQ(observer.catch_ups_started, 1);
    EXPECT_EQ(observer.catch_ups_finished, 1);
    // The catch-up must not use up any of the page: ten dates still follow it.
    EXPECT_EQ(dates.size(), 10u);
}

// Same rule as above, but begun ten weeks before today instead of six years, so the distance alone
// decides whether the notice appears.
TEST(CatchUp, ARecentStartIsNotAnnounced) {
    RecordingObserver observer;
    occurrence_page(make_event(rule("01/02/26", every_workdays(3))), 0, date("2026-03-15"),
                    kCentury, observer);
    EXPECT_EQ(observer.catch_ups_started, 0);
}

// Consecutive pages join up and list exactly the days the rule selects.
TEST(PageDraw, PagesListEverySelectedDayInTurn) {
    // The fixed seed repeats the same draws on each run, so the draw number in a failure message
    // is enough to find the rule again.
    RuleDraw draw(11);
    const Date today = date("2026-03-15");
    for (int i = 0; i < 400; ++i) {
        const EventRecord record = draw.next();
        // Built from the same record and century as the pages, so that both sides read the
        // two-digit years alike.
        const RepeatRule rule = RepeatRule::of(record, kCentury);
        RecordingObserver observer;
        // Pages -1, 0 and 1 are laid end to end in one list. The seams are then checked like any
        // other pair, and a date repeated or dropped between two pages fails.
        std::vector<Date> listed = occurrence_page(record, -1, today, kCentury, observer);
        for (int page = 0; page < 2; ++page) {
            const auto more = occurrence_page(record, page, today, kCentury, observer);
            listed.insert(listed.end(), more.begin(), more.end());
        }
        // Begins at 1 since each date is compared with the one before it; a draw that lists fewer
        // than two dates has no pair to compare.
        for (std::size_t k = 1; k < listed.size(); ++k) {
            const JulianDay previous = to_day_number(listed[k - 1]);
            // The search looks strictly after the previous date. With 15 March listed last on one
            // page of a two-week rule, the next entry has to be 29 March: an earlier one would be
            // a day the rule does not select, a later one a skipped occurrence.
            ASSERT_EQ(first_occurrence_after(rule, previous, kLastFollowedDay),
                      to_day_number(listed[k]))
                << "draw " << i << " after " << previous;
        }
    }
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The days 5 to 14 October 1582 do not exist: no page lists them.
TEST(Page, October1582ListsOnlyDaysItHas) {
    RecordingObserver observer;
    // Century 1500 turns the stored year 82 into 1582; with kCentury the rule would start in 2082,
    // long after the day asked about.
    const auto page = [&](const char* codes) {
        return iso_dates(
            occurrence_page(make_event(testing::EventFields{.start = "01/01/82", .codes = codes}),
                            0, date("1582-09-20"), 1500, observer));
    };
    // 10 October falls in the gap, so the list steps from 10 September to 10 November. The missing
    // day is not replaced by a neighbour and takes no place on the page, which still has ten
    // dates.
    EXPECT_EQ(page("dh000010"),
              (std::vector<std::string>{"1582-08-10", "1582-09-10", "1582-11-10", "1582-12-10",
                                        "1583-01-10", "1583-02-10", "1583-03-10", "1583-04-10",
                                        "1583-05-10", "1583-06-10"}));
    // The ordinal follows the day number, not a count of the Fridays that took place. 15 October
    // 1582 is the first Friday of that month, yet it is the third Friday because it lies within
    // days 15 to 21.
    const std::vector<std::string> third_fridays = page("5h000003");
    EXPECT_EQ(std::vector<std::string>(third_fridays.begin(), third_fridays.begin() + 3),
              (std::vector<std::string>{"1582-08-17", "1582-09-21", "1582-10-15"}));
}

}  // namespace
}  // namespace qv
