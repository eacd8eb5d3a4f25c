// Dates as the user sees and types them: stored dates shown in the chosen
// order, typed dates read back into full-year dates of the century, the long
// form in words, and the "next/last weekday" commands of the day agenda.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dates/day_number.h"
#include "dates/names.h"
#include "dates/stored_date.h"

namespace qv {

// A stored "mm/dd/yy" shown in an order: mm/dd/yy, dd/mm/yy or yy/mm/dd. The
// characters are moved as they stand; a text that is not eight characters
// long (such as a blank expiry) comes back unchanged.
std::string date_display_text(std::string_view mmddyy, DateOrder order);

// The same with a four-digit year, as the event list shows it: the full
// year is the century plus the stored two digits (mm/dd/ccyy, dd/mm/ccyy,
// ccyy/mm/dd).
std::string list_date_text(std::string_view mmddyy, DateOrder order, int century);

// The date typed into a date field, or nothing when it is not a date that can
// be stored. Accepted forms:
//   "*"            the selected date;
//   25dec95        a day, the first three letters of a month name of the
//                  language and a year, in every order; the first month of
//                  the year whose letters appear anywhere wins (in French
//                  "jui" is always June);
//   12/25/95       parts cut at '/', in the date order;
//   12-25-95       without '/', parts at characters 1-2, 4-5 and 7 on.
// Each part is read by leading_number and must hold a number; ASCII letters
// are compared without regard to case. A year below 100 is in
// the century; a larger one is a full year. Month and day must exist (29
// February by the leap rule of the full year) and the year must lie within
// century..century+99, so that stored_date_text always succeeds on the result.
std::optional<Date> read_typed_date(std::string_view text, DateOrder order, int century,
                                    const DateNames& names, const Date& selected);

// A date in words, built as "%s %d, %d" (month name, day, year) in English
// and "%d %s %d" (day, month name, year) in the other languages, from the
// month name as stored, trailing blank included, and the full year:
// "December  25, 1995", "25 Decembre  1995".
std::string long_date_text(const Date& date, const DateNames& names);

// A move to another weekday: days forward (positive, 1 to 7) or back
// (negative, -1 to -7), and the weekday reached.
struct WeekdayMove {
    int days = 0;
    Weekday weekday = 0;
    friend bool operator==(const WeekdayMove&, const WeekdayMove&) = default;
};

// A "next" or "last" weekday command from the weekday shown: 'n' or 'l', any
// blanks, then a weekday as "su", "tu", "th", "sa" or one letter of "smtwhfa"
// (s Sunday, m Monday, t Tuesday, w Wednesday, h Thursday, f Friday,
// a Saturday), letters in either case. "n fr" on a Wednesday moves 2 days
// on; "l we" on a Wednesday moves 7 days back. Nothing for anything else.
std::optional<WeekdayMove> read_weekday_move(std::string_view text, Weekday shown);

}  // namespace qv
