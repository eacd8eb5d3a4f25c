// Stored dates and times: the fixed texts every file holds, whatever the
// display order. A date is "mm/dd/yy" (month first, zero-padded, two-digit
// year); a time is "hhmm" on the 24-hour clock, "0000" meaning no time.
//
// Two-digit years belong to the century of the "Current Century" parameter
// (a number such as 1900): full year = century + yy and yy = full - century,
// valid for yy 0 to 99 only. Inside the program every date carries its full
// year; a date outside century..century+99 can be shown but never stored.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dates/day_number.h"

namespace qv {

// The order of day, month and year in dates shown and typed; the first letter
// of the "Date Format" parameter ("mdy", "dmy", "ymd"). It never changes the
// stored form.
enum class DateOrder : char { MonthDayYear = 'm', DayMonthYear = 'd', YearMonthDay = 'y' };

// The order named by a "Date Format" text: 'd' and 'y' as first letter give
// their orders, anything else the default month-day-year.
DateOrder date_order_of(std::string_view date_format);

inline constexpr std::string_view kNoTime = "0000";

// A month 1-12 and a day within that month's length (29 February in leap
// years), not one of the days 5-14 October 1582 that the calendar switch skipped.
bool is_valid_date(const Date& date);

// Whether a full year can be written with two digits in the century.
bool is_in_century(int full_year, int century);

// The date of a stored "mm/dd/yy" text, with full year century + yy. Nothing
// unless the text is exactly eight characters, digits with '/' at positions
// 2 and 5, and names a real date.
std::optional<Date> read_stored_date(std::string_view mmddyy, int century);

// The stored "mm/dd/yy" text of a real date of the century; nothing for a date
// that does not exist or lies outside century..century+99.
std::optional<std::string> stored_date_text(const Date& date, int century);

// A time of day on the 24-hour clock.
struct TimeOfDay {
    int hour = 0;    // 0-23
    int minute = 0;  // 0-59
    friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// The time of a stored "hhmm" text. Nothing for "0000" (no time), blanks, or
// anything that is not four digits of a time 00:01 to 23:59.
std::optional<TimeOfDay> read_stored_time(std::string_view hhmm);

// The stored "hhmm" text of a time; midnight is "0000", which reads as no time.
std::string stored_time_text(const TimeOfDay& time);

// A stored time as shown: the hour on the 12-hour clock right-aligned in two
// places, ':', two-digit minutes and " a.m." or " p.m." (" 9:30 a.m.",
// "12:00 p.m.", "12:15 a.m."). Empty for no time or an unreadable text.
std::string time_display_text(std::string_view hhmm);

}  // namespace qv
