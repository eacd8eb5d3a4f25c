/*
 * Converts dates and times between their fixed stored texts and checked values. Reading tests the
 * shape of the text, then its digits, then whether the date or time exists, and gives nothing at
 * the first failure. Writing a date makes the century and calendar checks first, so its text reads
 * back as the same date in the same century. Writing a time checks nothing and relies on the
 * caller's ranges.
 */
#include "dates/stored_date.h"

namespace qv {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of two decimal digits at text[at], or nothing.
std::optional<int> two_digits(std::string_view text, std::size_t at) {
    // Neither subscript is checked against the length, so callers test the size of the text first.
    if (!is_digit(text[at]) || !is_digit(text[at + 1])) return std::nullopt;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// The value must be 0 to 99: 5 gives "05", but 100 would put ':' in the tens place.
void append_two_digits(std::string& out, int value) {
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

// 4 October 1582 was followed by 15 October: the days between never existed.
bool skipped_by_calendar_switch(const Date& date) {
    return date.year == 1582 && date.month == 10 && date.day >= 5 && date.day <= 14;
}

}  // namespace

DateOrder date_order_of(std::string_view date_format) {
    // front() may not be called on an empty view, so a blank parameter is settled here.
    if (date_format.empty()) return DateOrder::MonthDayYear;
    switch (date_format.front()) {
        case 'd':
            return DateOrder::DayMonthYear;
        case 'y':
            return DateOrder::YearMonthDay;
        default:
            return DateOrder::MonthDayYear;
    }
}

bool is_valid_date(const Date& date) {
    // The month is tested first because days_in_month takes only 1 to 12.
    return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= days_in_month(date.month, date.year) && !skipped_by_calendar_switch(date);
}

bool is_in_century(int full_year, int century) {
    // With century 1900, 1999 passes and 2000 does not.
    return full_year >= century && full_year - century <= 99;
}

std::optional<Date> read_stored_date(std::string_view mmddyy, int century) {
    // The length test comes first; it makes positions 2 and 5 and the digit reads below valid.
    if (mmddyy.size() != 8 || mmddyy[2] != '/' || mmddyy[5] != '/') return std::nullopt;
    const auto month = two_digits(mmddyy, 0);
    const auto day = two_digits(mmddyy, 3);
    const auto yy = two_digits(mmddyy, 6);
    if (!month || !day || !yy) return std::nullopt;
    // The century decides leap days: "02/29/00" is refused for 1900, a common year, and accepted
    // for 2000.
    const Date date{*month, *day, century + *yy};
    if (!is_valid_date(date)) return std::nullopt;
    return date;
}

std::optional<std::string> stored_date_text(const Date& date, int century) {
    // These checks also keep the month, the day and year - century within the two digits that
    // append_two_digits can write.
    if (!is_in_century(date.year, century) || !is_valid_date(date)) return std::nullopt;
    std::string text;
    append_two_digits(text, date.month);
    text += '/';
    append_two_digits(text, date.day);
    text += '/';
    append_two_digits(text, date.year - century);
    return text;
}

std::optional<TimeOfDay> read_stored_time(std::string_view hhmm) {
    if (hhmm.size() != 4) return std::nullopt;
    const auto hour = two_digits(hhmm, 0);
    const auto minute = two_digits(hhmm, 2);
    if (!hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
    if (*hour == 0 && *minute == 0) return std::nullopt;  // "0000" is no time
    return TimeOfDay{*hour, *minute};
}

std::string stored_time_text(const TimeOfDay& time) {
    std::string text;
    append_two_digits(text, time.hour);
    append_two_digits(text, time.minute);
    return text;
}

std::string time_display_text(std::string_view hhmm) {
    const auto time = read_stored_time(hhmm);
    if (!time) return {};
    // 00:mm is shown as 12:mm a.m., so the hour always reads 1 to 12.
    const int hour = time->hour % 12 == 0 ? 12 : time->hour % 12;
    // "2130" has hour 21, which becomes 9 and is padded to " 9:30 p.m."; hours 10 to 12 fill both
    // places.
    std::string text(1, hour < 10 ? ' ' : static_cast<char>('0' + hour / 10));
    text += static_cast<char>('0' + hour % 10);
    text += ':';
    append_two_digits(text, time->minute);
    text += time->hour >= 12 ? " p.m." : " a.m.";
    return text;
}

}  // namespace qv
