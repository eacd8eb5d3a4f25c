/*
 * Converts dates to a running day count and back in whole-number arithmetic, so that no rounding
 * can shift a day. Weekdays are taken from the count's remainder by 7. Both conversions change
 * calendar at the same day and must be altered together. The plain month stepping, Easter and the
 * purge count stand apart and do not use the day number.
 */
#include "dates/day_number.h"

namespace qv {

JulianDay to_day_number(const Date& date) {
    int y = date.year;
    int m = date.month;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year.
    if (m < 3) {
        y -= 1;
        m += 12;
    }
    // Months 13 and 14 of 1582 are January and February 1583: Gregorian.
    const bool julian = y < 1582 || (y == 1582 && m * 100 + date.day < 1015);
    const int century = y / 100;
    // The days by which the calendars differ: for 1582 the century 15 gives 3 - 15 + 2 = -10, and
    // 15 October then comes to 2299161, kGregorianSwitch.
    const int correction = julian ? 0 : century / 4 - century + 2;
    return 365 * y + y / 4 + 30 * (m + 1) + ((m + 1) * 6001) / 10000 + date.day + correction +
           1720995;
}

// Floor division, for the steps that can meet negative numerators.
static std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

Date from_day_number(JulianDay day) {
    const std::int64_t z = day;
    std::int64_t a = z;
    if (z >= kGregorianSwitch) {
        const std::int64_t alpha = floor_div(4 * z - 7468865, 146097);
        // Takes the Gregorian correction out again, so that the steps below can work in Julian
        // years. At the switch alpha is 11, which adds 1 + 11 - 2 = 10 days.
        a = z + 1 + alpha - floor_div(alpha, 4);
    }
    const std::int64_t b = a + 1524;
    const std::int64_t c = floor_div(20 * b - 2442, 7305);
    const std::int64_t d = 365 * c + floor_div(c, 4);
    const std::int64_t e = floor_div(10000 * (b - d), 306001);
    Date date;
    date.day = static_cast<int>(b - d - floor_div(306001 * e, 10000));
    // e runs from 4 for March to 15 for February; 14 and 15 are January and February, which belong
    // to the next year.
    date.month = static_cast<int>(e < 14 ? e - 1 : e - 13);
    date.year = static_cast<int>(date.month > 2 ? c - 4716 : c - 4715);
    return date;
}

Weekday weekday_of(JulianDay day) {
    int r = day % 7;
    // The remainder of a negative number is negative in C++. Remainder 0 is a Monday, hence the 1
    // added below.
    if (r < 0) r += 7;
    return (r + 1) % 7;
}

bool is_leap_year(int year) {
    if (year % 400 == 0) return true;
    if (year % 100 == 0) return false;
    return year % 4 == 0;
}

int days_in_month(int month, int year) {
    return kDaysInMonth[month - 1] + (month == 2 && is_leap_year(year) ? 1 : 0);
}

DayStep next_day(DayStep step, const int (&month_lengths)[12]) {
    if (++step.day > month_lengths[step.month_index]) {
        step.day = 1;
        if (++step.month_index > 11) {
            step.month_index = 0;
            ++step.year;
        }
    }
    return step;
}

Date easter_sunday(int year) {
    const int a = year % 19, b = year / 100, c = year % 100;
    const int d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    const int l = (2 * (i + e + 16) - k - h) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // n holds month and day together: 1995 gives 139, so 139 / 31 = 4 and 139 % 31 + 1 = 16, 16
    // April.
    const int n = h + l - 7 * m + 114;
    return Date{n / 31, n % 31 + 1, year};
}

std::int32_t serial_day(int day, int month_index, int year_number) {
    std::int32_t serial =
        365 * year_number + year_number / 4 + kDaysBeforeMonth[month_index] + 1 + day;
    // year_number / 4 already counts this year's leap day, which has not come yet in January and
    // February. Without this step 29 February and 1 March would get the same number.
    if (year_number % 4 == 0 && month_index <= 1) --serial;
    return serial;
}

}  // namespace qv
