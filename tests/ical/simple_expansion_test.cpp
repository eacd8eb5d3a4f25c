// The days worked out for simple RRULEs are the ones libical's expansion
// gives, and the rules outside that set are left to libical.
#include <gtest/gtest.h>

#include "ical/libical_support.h"
#include "ical/rule_mapping.h"

namespace qv::ical {
namespace {

// Each rule must be one that expand_simple_rrule accepts when UNTIL and start are of the same
// kind, or the test fails. Several have gaps to step over, such as months without a 31st, a fifth
// Thursday or a 23rd weekday. UNTIL appears both as a date and as a date with time.
constexpr const char* kRules[] = {
    "FREQ=DAILY",
    "FREQ=DAILY;INTERVAL=3",
    "FREQ=DAILY;INTERVAL=28;UNTIL=20270315",
    "FREQ=WEEKLY",
    "FREQ=WEEKLY;BYDAY=MO,WE,FR",
    "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR;UNTIL=20270110T235959",
    "FREQ=WEEKLY;INTERVAL=2;BYDAY=SU,TH",
    "FREQ=MONTHLY",
    "FREQ=MONTHLY;BYMONTHDAY=31",
    "FREQ=MONTHLY;INTERVAL=5;BYMONTHDAY=30",
    "FREQ=MONTHLY;BYDAY=5TH",
    "FREQ=MONTHLY;BYDAY=-1FR",
    "FREQ=MONTHLY;BYDAY=2SU;UNTIL=20270601",
    "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1",
    "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1",
    "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=23",
    "FREQ=YEARLY",
    "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29",
    "FREQ=YEARLY;INTERVAL=4;BYMONTH=2;BYMONTHDAY=29",
    "FREQ=YEARLY;INTERVAL=3;BYMONTH=12;BYMONTHDAY=31",
    "FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=15",
    "FREQ=YEARLY;BYMONTH=11;BYDAY=4TH",
    "FREQ=YEARLY;BYMONTH=5;BYDAY=-1MO",
    "FREQ=YEARLY;BYMONTH=8;BYDAY=MO,TU,WE,TH,FR",
    "FREQ=YEARLY;BYMONTH=6;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1",
    "FREQ=YEARLY;BYMONTH=1;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=2",
};

// First dates around month and year ends and leap days, on every weekday.
constexpr Date kFirstDates[] = {
    {12, 31, 2026}, {1, 1, 2027},  {2, 28, 2027}, {2, 29, 2028},  {1, 30, 2026},
    {3, 31, 2026},  {5, 25, 2026}, {8, 3, 2026},  {11, 26, 2026}, {6, 30, 2027},
};

// Runs each rule from each first date, once as an all-day event and once at 9:30, and compares the
// two expansions day by day.
TEST(SimpleRruleExpansion, GivesLibicalsDays) {
    quiet_libical();
    for (const char* text : kRules) {
        const icalrecurrencetype rule = icalrecurrencetype_from_string(text);
        for (const Date& first : kFirstDates) {
            // 1200 days is a little over three years, so a yearly rule with INTERVAL=3 can come
            // round: from 12/31/2026 to 12/31/2029 is 1096 days.
            const JulianDay last = to_day_number(first) + 1200;
            for (const bool timed : {false, true}) {
                const icaltimetype start =
                    timed ? date_time_value(first, TimeOfDay{9, 30}) : date_value(first);
                const auto simple = expand_simple_rrule(rule, start, last);
                // UNTIL and the first date are of the same kind, or libical decides.
                const bool same_kind =
                    icaltime_is_null_time(rule.until) || rule.until.is_date == start.is_date;
                // Checks both ways: a value is required when the kinds agree and forbidden when
                // they differ.
                ASSERT_EQ(simple.has_value(), same_kind) << text;
                if (!simple) continue;
                EXPECT_EQ(*simple, expand_rrule(text, start, last, SIZE_MAX))
                    << text << " from " << first.year << "-" << first.month << "-" << first.day;
            }
        }
    }
}

// Dates worked out by hand, so this test does not lean on libical's expansion. The last day is
// included, as 03/31/2026 shows.
TEST(SimpleRruleExpansion, KnownDays) {
    const auto days = [](const char* text, const Date& first, const Date& last) {
        std::vector<Date> dates;
        const auto found = expand_simple_rrule(icalrecurrencetype_from_string(text),
                                               date_value(first), to_day_number(last));
        // A rule that is not expanded gives an empty list, which fails the comparison.
        if (found)
            for (const JulianDay day : *found) dates.push_back(date_of_day(day));
        return dates;
    };
    // January 31 and February 28, 2026 are Saturdays, so the last weekdays are the 30th and the
    // 27th.
    EXPECT_EQ(
        days("FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", Date{1, 30, 2026}, Date{3, 31, 2026}),
        (std::vector<Date>{{1, 30, 2026}, {2, 27, 2026}, {3, 31, 2026}}));
    // February and April have no 31st and are skipped, not moved to their last day.
    EXPECT_EQ(days("FREQ=MONTHLY;BYMONTHDAY=31", Date{1, 31, 2026}, Date{5, 31, 2026}),
              (std::vector<Date>{{1, 31, 2026}, {3, 31, 2026}, {5, 31, 2026}}));
    EXPECT_EQ(days("FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29", Date{2, 29, 2024}, Date{3, 1, 2032}),
              (std::vector<Date>{{2, 29, 2024}, {2, 29, 2028}, {2, 29, 2032}}));
}

// An empty result is the sign for the caller to ask libical. The start is timed, so UNTIL=20270101
// is of the other kind; UNTIL=20270101T120000 is of the same kind but ends in the middle of a day,
// unlike the T235959 accepted above. BYMONTHDAY=-1 is left out although BYDAY=-1FR is handled.
TEST(SimpleRruleExpansion, LeavesOtherRulesToLibical) {
    for (const char* text :
         {"FREQ=DAILY;COUNT=5", "FREQ=YEARLY;BYYEARDAY=100", "FREQ=MONTHLY;BYMONTHDAY=-1",
          "FREQ=YEARLY;BYDAY=20MO", "FREQ=DAILY;BYHOUR=9,17", "FREQ=WEEKLY;BYDAY=1MO",
          "FREQ=WEEKLY;UNTIL=20270101T120000", "FREQ=WEEKLY;UNTIL=20270101", "FREQ=HOURLY"})
        EXPECT_FALSE(expand_simple_rrule(icalrecurrencetype_from_string(text),
                                         date_time_value(Date{1, 5, 2026}, TimeOfDay{9, 0}),
                                         to_day_number(Date{1, 5, 2028})))
            << text;
}

}  // namespace
}  // namespace qv::ical
