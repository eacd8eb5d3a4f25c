// The searches that jump to the next selected date (by week, month, year or
// grid) must find exactly the date a day-by-day walk of the occurrence test
// finds. Rules of every kind, with counts, ordinals, second codes, expiries
// and Special Repeater processes, are drawn at random from a fixed seed.
#include <gtest/gtest.h>

#include "occurrence_records.h"
#include "repeat/occurrence_rule.h"

namespace qv {
namespace {

using testing::kCentury;
using testing::RuleDraw;

std::optional<JulianDay> walk_selected(const RepeatRule& rule, JulianDay after, JulianDay limit) {
    const LinkBase unlinked;
    for (JulianDay day = after + 1; day <= limit; ++day) {
        const bool selected = rule.special() ? special_repeater_selects(rule, day, unlinked)
                                             : rule_selects(rule, DayFacts::of(day), unlinked);
        if (selected) return day;
    }
    return std::nullopt;
}

TEST(OccurrenceSearch, FindsWhatTheDayByDayWalkFinds) {
    RuleDraw draw(20260315);
    for (int i = 0; i < 5000; ++i) {
        const RepeatRule rule = RepeatRule::of(draw.next(), kCentury);
        for (int window = 0; window < 3; ++window) {
            const JulianDay after = rule.start - 40 + draw.pick(2500);
            const JulianDay limit = after + 1 + draw.pick(window == 0 ? 100 : 800);
            const auto fast = rule.special() ? first_occurrence_after(rule, after, limit)
                                             : next_selected_unlinked(rule, after, limit);
            ASSERT_EQ(fast, walk_selected(rule, after, limit))
                << "rule " << i << " unit " << int(rule.unit) << " second " << rule.second
                << " count " << rule.count << " ordinal " << rule.ordinal << " after " << after;
        }
    }
}

// October 1582 has no days 5 to 14: a search there finds what the day-by-day
// walk finds, never a date that does not exist.
TEST(OccurrenceSearch, October1582IsSearchedOnTheDaysItHas) {
    constexpr int kSixteenthCentury = 1500;
    const JulianDay october = to_day_number(Date{10, 1, 1582});
    RuleDraw draw(1582, 1578);
    for (int i = 0; i < 3000; ++i) {
        const RepeatRule rule = RepeatRule::of(draw.next(), kSixteenthCentury);
        const JulianDay after = october - 1 - draw.pick(70);
        const JulianDay limit = october + 30 + draw.pick(400);
        const auto fast = rule.special() ? first_occurrence_after(rule, after, limit)
                                         : next_selected_unlinked(rule, after, limit);
        ASSERT_EQ(fast, walk_selected(rule, after, limit))
            << "rule " << i << " unit " << int(rule.unit) << " second " << rule.second << " count "
            << rule.count << " ordinal " << rule.ordinal << " after " << after;
    }
    const auto next = [&](const char* codes) {
        const RepeatRule rule = RepeatRule::of(
            testing::make_event({.start = "01/01/82", .codes = codes}), kSixteenthCentury);
        return from_day_number(*next_selected_unlinked(rule, october - 1, october + 400));
    };
    EXPECT_EQ(next("dh000010"), (Date{11, 10, 1582}));  // the 10th of the month
    EXPECT_EQ(next("5h000003"), (Date{10, 15, 1582}));  // the third Friday
    EXPECT_EQ(next("5h00000l"), (Date{10, 29, 1582}));  // the last Friday
}

TEST(DayFacts, AdvanceAgreesWithTheDayNumbersAcrossMonthsYearsAndThe1582Switch) {
    for (const JulianDay first :
         {to_day_number(Date{10, 1, 1582}), to_day_number(Date{2, 20, 2028}),
          to_day_number(Date{12, 25, 1999})}) {
        DayFacts walked = DayFacts::of(first);
        for (JulianDay day = first + 1; day < first + 800; ++day) {
            walked.advance();
            const DayFacts direct = DayFacts::of(day);
            ASSERT_EQ(walked.date, direct.date) << day;
            ASSERT_EQ(walked.weekday, direct.weekday) << day;
            ASSERT_EQ(walked.month_length, direct.month_length) << day;
        }
    }
}

TEST(DateOfDay, AgreesWithTheDayNumbersOnEveryDayFromBefore1582To9999) {
    for (JulianDay day = to_day_number(Date{1, 1, 1500}); day <= kLastFollowedDay; ++day)
        ASSERT_EQ(date_of_day(day), from_day_number(day)) << day;
}

TEST(LastFollowedDay, IsTheLastDayOfTheYear9999) {
    EXPECT_EQ(from_day_number(kLastFollowedDay), (Date{12, 31, 9999}));
}

TEST(MonthCodes, NameJanuaryToDecemberInOrder) {
    const std::string codes = "!@#$%^&*()_+";
    for (int i = 0; i < 12; ++i) EXPECT_EQ(month_of_code(codes[i]), i + 1);
    EXPECT_EQ(month_of_code('h'), 0);
    EXPECT_EQ(month_of_code(0), 0);
}

}  // namespace
}  // namespace qv
