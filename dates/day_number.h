// Day numbers: the count of the Julian Day Number scheme, with the switch from
// the Julian to the Gregorian calendar on 15 October 1582 (the day after
// 4 October 1582). Every date move, weekday and comparison goes through it.
#pragma once

#include <cstdint>

namespace qv {

using JulianDay = std::int32_t;

inline constexpr JulianDay kGregorianSwitch = 2299161;  // 15 October 1582

// A calendar date with its full year; month 1-12.
struct Date {
    int month = 1;
    int day = 1;
    int year = 1;
    friend bool operator==(const Date&, const Date&) = default;
};

// 0 Sunday ... 6 Saturday.
using Weekday = int;

inline constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
inline constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Day number of a date (year >= 0), Julian before the switch, Gregorian after.
JulianDay to_day_number(const Date& date);

// The date of a day number; the exact inverse of to_day_number from year 1 on.
Date from_day_number(JulianDay day);

Weekday weekday_of(JulianDay day);
inline Weekday weekday_of(const Date& date) { return weekday_of(to_day_number(date)); }

// Gregorian rule: by 400, not by 100, by 4.
bool is_leap_year(int year);

// Days in month (1-12) of a year, leap years counted.
int days_in_month(int month, int year);

// Advance (day, month index 0-11, year) by one day on the plain month table:
// February always has the table's 28 days unless the caller passes its own table.
struct DayStep {
    int day;
    int month_index;
    int year;
};
DayStep next_day(DayStep step, const int (&month_lengths)[12] = kDaysInMonth);

// Easter Sunday of a year by the Gregorian computus.
Date easter_sunday(int year);

// A day count used only to compare dates when obsolete events are purged.
// The year number is counted from the same base on both sides.
std::int32_t serial_day(int day, int month_index, int year_number);

}  // namespace qv
