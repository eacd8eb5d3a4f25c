// The month range of the print dialog: a typed text such as "3", "Mar95-Jun95",
// "12/95-3/96", "0396" or "*" read into the first and last month to print.
#pragma once

#include <string>
#include <string_view>

#include "dates/names.h"

namespace qv {

inline constexpr int kRangeValid = 0;
inline constexpr int kRangeInvalid = 28;
inline constexpr int kMaxRangeText = 20;

// Months 1-12, full years; inclusive, and it may cross years.
struct PrintRange {
    int start_month = 0;
    int start_year = 0;
    int end_month = 0;
    int end_year = 0;
    int months() const { return (end_year - start_year) * 12 + end_month - start_month + 1; }
    friend bool operator==(const PrintRange&, const PrintRange&) = default;
};

// What the reading of a range depends on.
struct RangeContext {
    int century = 1900;    // added to two-digit years
    int current_year = 0;  // today's full year
    DateNames names;       // the month abbreviations and names of the calendar language
};

struct RangeResult {
    int code = kRangeInvalid;  // kRangeValid or kRangeInvalid
    PrintRange range;
    bool bell = false;  // some malformed texts ring the bell as they are read
    bool valid() const { return code == kRangeValid; }
};

// Reads a range text (at most 20 characters count; trailing blanks are not
// part of it). A month is a number or three letters: the language's month
// abbreviation or the first three letters of its month name, in either case.
// A range without a year takes the current year; years below 100 take the
// century. Every year of the range lies in the Current Century or in the
// century of the current year (where the dialog's own text starts): a year
// such as 2828, left by typing "*28" over "Jan28", is refused.
RangeResult parse_print_range(std::string_view text, const RangeContext& context);

// The month (1-12) whose abbreviation or name begins with these three
// letters, without regard to case; 0 when none does. With equal
// abbreviations the later month wins.
int month_from_letters(std::string_view letters, const DateNames& names);

// The text of the print dialog's month field for a month (1-12) of a year:
// the month's first three letters and the two-digit year, or the full year
// outside the century.
std::string default_range_text(int month, int year, int century, const DateNames& names);

}  // namespace qv
