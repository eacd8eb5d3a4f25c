/*
 * Checks the conversion between calendar dates and running day numbers, and the calendar rules
 * around it: weekdays, leap years, the step to the next day and Easter. A few fixed anchors pin
 * the numbers themselves, and a walk over every day then shows that both directions agree. Easter
 * is compared with a table and with a second formula. Some functions take a month from 1 and
 * others a month index from 0, so the order and base of the arguments need care.
 */
#include "dates/day_number.h"

#include <gtest/gtest.h>

#include <chrono>

namespace qv {
namespace {

// 4 and 15 October 1582 have consecutive numbers because the ten dates between them do not exist.
// Weekdays count from 0 for Sunday, and their sequence runs on unbroken across the gap.
TEST(DayNumber, AnchorsAroundTheCalendarSwitch) {
    EXPECT_EQ(to_day_number({10, 15, 1582}), 2299161);
    EXPECT_EQ(to_day_number({10, 4, 1582}), 2299160);
    EXPECT_EQ(from_day_number(2299160), (Date{10, 4, 1582}));
    EXPECT_EQ(from_day_number(2299161), (Date{10, 15, 1582}));
    EXPECT_EQ(to_day_number({1, 1, 2000}), 2451545);
    EXPECT_EQ(weekday_of(Date{1, 1, 2000}), 6);
    EXPECT_EQ(weekday_of(Date{1, 1, 1995}), 0);
    EXPECT_EQ(weekday_of(Date{10, 15, 1582}), 5);  // a Friday
    EXPECT_EQ(weekday_of(Date{10, 4, 1582}), 4);   // the Thursday before
}

// Walk every day from 1 January 1 to 31 December 9999: consecutive dates have
// consecutive numbers, each converts back, and Gregorian weekdays agree with
// the standard library's proleptic calendar.
TEST(DayNumber, EveryDayRoundTripsAndSucceeds) {
    using namespace std::chrono;
    Date date{1, 1, 1};
    JulianDay expected = to_day_number(date);
    const JulianDay last = to_day_number({12, 31, 9999});
    for (JulianDay n = expected; n <= last; ++n) {
        const Date back = from_day_number(n);
        // An assertion rather than an expectation, so that one mistake does not report millions of
        // failures.
        ASSERT_EQ(to_day_number(back), n) << back.month << "/" << back.day << "/" << back.year;
        ASSERT_GE(back.day, 1);
        // Before the switch every fourth year is a leap year, so 1500 has a 29 February.
        // is_leap_year knows only the Gregorian rule, hence the separate test below.
        const bool julian = n < kGregorianSwitch;
        const int length =
            back.month == 2 && (julian ? back.year % 4 == 0 : is_leap_year(back.year))
                ? 29
                : kDaysInMonth[back.month - 1];
        ASSERT_LE(back.day, length);
        // The standard library applies the Gregorian rule to all years, so its weekdays can be
        // compared only from the switch onwards.
        if (!julian) {
            const year_month_day ymd{year{back.year}, month{unsigned(back.month)},
                                     day{unsigned(back.day)}};
            ASSERT_EQ(weekday_of(n), static_cast<int>(weekday{sys_days{ymd}}.c_encoding()));
        }
    }
    EXPECT_EQ(from_day_number(last), (Date{12, 31, 9999}));
}

// These years divide by 100 but not by 400, so 1 March follows directly on 28 February.
TEST(DayNumber, FebruaryEndsOfCenturyYears) {
    for (int year : {1700, 1800, 1900, 2100}) {
        const JulianDay feb28 = to_day_number({2, 28, year});
        EXPECT_EQ(from_day_number(feb28), (Date{2, 28, year}));
        EXPECT_EQ(from_day_number(feb28 + 1), (Date{3, 1, year}));
    }
}

TEST(LeapYear, GregorianRule) {
    EXPECT_TRUE(is_leap_year(2000));
    EXPECT_FALSE(is_leap_year(1900));
    EXPECT_TRUE(is_leap_year(1996));
    EXPECT_FALSE(is_leap_year(2026));
    EXPECT_EQ(days_in_month(2, 2000), 29);
    EXPECT_EQ(days_in_month(2, 2100), 28);
}

// Arguments are day, month index from 0 and year: {31, 11, 1999} is 31 December and leads to index
// 0 of 2000.
TEST(NextDay, CrossesMonthAndYear) {
    const DayStep s = next_day({31, 11, 1999});
    EXPECT_EQ(s.day, 1);
    EXPECT_EQ(s.month_index, 0);
    EXPECT_EQ(s.year, 2000);
    EXPECT_EQ(next_day({28, 1, 2000}).month_index, 2);  // the plain table has no leap day
    // The month table decides the length of February, not the year, so a caller that wants leap
    // days passes a table with 29 at index 1.
    int leap[12];
    std::copy(std::begin(kDaysInMonth), std::end(kDaysInMonth), leap);
    leap[1] = 29;
    EXPECT_EQ(next_day({28, 1, 2000}, leap).day, 29);
}

// Published dates of Easter Sunday.
TEST(Easter, MatchesPublishedTable) {
    // Includes both limits of the feast: 22 March in 1818 and 2285, 25 April in 1886, 1943 and
    // 2038.
    const struct {
        int year, month, day;
    } table[] = {{1583, 4, 10}, {1700, 4, 11}, {1818, 3, 22}, {1886, 4, 25}, {1943, 4, 25},
                 {1995, 4, 16}, {2000, 4, 23}, {2008, 3, 23}, {2011, 4, 24}, {2019, 4, 21},
                 {2024, 3, 31}, {2025, 4, 20}, {2026, 4, 5},  {2038, 4, 25}, {2285, 3, 22}};
    for (const auto& e : table) {
        EXPECT_EQ(easter_sunday(e.year), (Date{e.month, e.day, e.year})) << e.year;
    }
}

// Gauss's method with the Lichtenberg corrections, an independent derivation.
Date gauss_easter(int year) {
    // For 2026: a = 12, k = 20, m = 24, s = -13, d = 12, r = 0, og = 33, sz = 1, oe = 3, os = 36,
    // which is 5 April.
    const int a = year % 19, k = year / 100;
    const int m = 15 + (3 * k + 3) / 4 - (8 * k + 13) / 25;
    const int s = 2 - (3 * k + 3) / 4;
    const int d = (19 * a + m) % 30;
    // Becomes 1 only for d = 29, or d = 28 with a of 11 or more, and pulls the full moon back one
    // day.
    const int r = (d + a / 11) / 29;
    const int og = 21 + d - r;
    const int sz = 7 - (year + year / 4 + s) % 7;
    // Ranges from 1 to 7, so a full moon that falls on a Sunday puts Easter a week later.
    const int oe = 7 - (og - sz) % 7;
    const int os = og + oe;  // day of March, may run into April
    return os > 31 ? Date{4, os - 31, year} : Date{3, os, year};
}

TEST(Easter, AgreesWithGaussOverFourCenturies) {
    for (int year = 1583; year <= 4099; ++year) {
        ASSERT_EQ(easter_sunday(year), gauss_easter(year)) << year;
    }
}

// Arguments are day, month index from 0 and two-digit year. Only differences are checked: over the
// end of February in a common and a leap year, and over New Year.
TEST(SerialDay, GrowsByOnePerDay) {
    EXPECT_EQ(serial_day(1, 2, 95) - serial_day(28, 1, 95), 1);
    EXPECT_EQ(serial_day(1, 2, 96) - serial_day(29, 1, 96), 1);
    EXPECT_EQ(serial_day(1, 0, 96) - serial_day(31, 11, 95), 1);
}

}  // namespace
}  // namespace qv
