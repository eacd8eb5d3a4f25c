/*
 * Turns typed text into a checked month range, and a month back into such text.
 * parse_print_range() reads both sides of the first '-' into one Reading, then reads the text
 * afresh as a whole when it has neither '-' nor '/'. While reading, 0 stands for a value not given
 * and -1 for a month that cannot be read. complete() replaces the zeros it has defaults for, and
 * valid() must follow it because it judges the finished range.
 */
#include "pages/print_range.h"

#include <cstdint>

#include "dates/leading_number.h"

namespace qv {
namespace {

constexpr int kCentury = 100;

// Upper case of a code page 437 letter: ASCII and the accented letters that
// have a capital in the code page.
std::uint8_t upper(std::uint8_t c) {
    if (c >= 'a' && c <= 'z') return static_cast<std::uint8_t>(c - 'a' + 'A');
    switch (c) {
        case 0x81:
            return 0x9A;  // u umlaut
        case 0x82:
            return 0x90;  // e acute
        case 0x84:
            return 0x8E;  // a umlaut
        case 0x86:
            return 0x8F;  // a ring
        case 0x87:
            return 0x80;  // c cedilla
        case 0x91:
            return 0x92;  // ae
        case 0x94:
            return 0x99;  // o umlaut
        case 0xA4:
            return 0xA5;  // n tilde
        default:
            return c;
    }
}

// Only the first three characters count. A shorter text matches nothing, so "Ma" is no month.
bool same_letters(std::string_view a, std::string_view b) {
    if (a.size() < 3 || b.size() < 3) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        if (upper(static_cast<std::uint8_t>(a[i])) != upper(static_cast<std::uint8_t>(b[i]))) {
            return false;
        }
    }
    return true;
}

// The number at the start of a text as atoi reads it (0 when there is none).
int number_at(std::string_view text, std::size_t from = 0) {
    if (from >= text.size()) return 0;
    return leading_number(text.substr(from)).value_or(0);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Years below 100 (and above 0) are counted in the century.
int with_century(int year, int century) {
    // 0 stays 0, because complete() still has to see that no year was given. With a century of
    // 1900, 95 becomes 1995, and a second pass leaves 1995 alone.
    return year > 0 && year < kCentury ? year + century : year;
}

struct Reading {
    const RangeContext& context;
    PrintRange range;
    bool bell = false;

    // One side of a range with a '-': "m/yy", a month's letters and a year,
    // or a single digit.
    void read_part(std::string_view part, int& month, int& year) const {
        // This case does not return, so the checks below still see the whole part. "12/95" gives
        // month 12 and year 1995, which stand as long as "12/" matches no month's letters.
        if (const auto slash = part.find('/'); slash != std::string_view::npos) {
            month = number_at(part.substr(0, slash));
            year = with_century(number_at(part, slash + 1), context.century);
        }
        if (part.size() == 1) {
            // A character that is no digit gives -1 rather than 0: complete() would replace a 0
            // end month, but -1 stays and makes valid() refuse the range.
            month = is_digit(part[0]) ? part[0] - '0' : -1;
            return;
        }
        std::size_t skip = 0;
        while (skip < 3 && skip < part.size() && part[skip] == ' ') ++skip;
        part.remove_prefix(skip);
        if (part.empty()) return;
        if (const int m = month_from_letters(part.substr(0, 3), context.names); m != 0) {
            month = m;
            year = with_century(number_at(part, 3), context.century);
        }
    }

    // A text with neither '-' nor '/', decided by its length.
    void read_whole(std::string_view text) {
        // read_part() has already run on this same text, so whatever it left is cleared first.
        range = {};
        const std::size_t n = text.size();
        if (n == 0) return;
        if (text[0] == '*') {
            range.start_month = 1;
            range.end_month = 12;
            range.start_year = n > 1 ? number_at(text, 1) : context.current_year;
            // A lone "*" leaves the end year for complete() to copy from the start; "*96" sets
            // both to 96.
            range.end_year = n > 1 ? range.start_year : 0;
            return;
        }
        if (n == 1) {
            range.start_month = range.end_month = is_digit(text[0]) ? text[0] - '0' : -1;
            range.start_year = context.current_year;
            return;
        }
        if (n == 2) {
            range.start_month = number_at(text);
            if (range.start_month < 10 || range.start_month > 12) {
                bell = true;
                range.start_month = 0;
            }
            range.end_month = range.start_month;
            range.start_year = context.current_year;
            return;
        }
        if (n == 3) {
            read_three(text);
            return;
        }
        if (number_at(text) > 0) {  // 1295, 011995
            range.start_year = number_at(text, 2);
            range.start_month = range.end_month = number_at(text.substr(0, 2));
            return;
        }
        // Jan95, Jan 1995, mar1996
        range.start_month = range.end_month = month_from_letters(text.substr(0, 3), context.names);
        if (range.start_month == 0) return;
        // Moves past separators until a number other than 0 is read. If there is none, the year
        // stays 0 and becomes the current year.
        for (std::size_t i = 3; i < n && range.start_year == 0; ++i) {
            range.start_year = number_at(text, i);
        }
    }

    // "195" is January 1995, "105" January 1905; "Jan" is January.
    void read_three(std::string_view text) {
        range.start_month = number_at(text);
        if (range.start_month == 0) {
            range.start_month = month_from_letters(text, context.names);
        }
        const int year = number_at(text, 1);
        // The number after the first character decides. "195" gives 95, so the month becomes the
        // first digit, 1, in place of the 195 read above. The '0' test also brings in "100", whose
        // year of 0 becomes the current year. "Jan" gives 0 and keeps the month found from its
        // letters.
        if (year != 0 || text[1] == '0') {
            range.start_month = is_digit(text[0]) ? text[0] - '0' : 0;
            if (range.start_month == 0) bell = true;
            range.start_year = year;
        } else if (range.start_month == 0) {
            bell = true;
        }
        range.end_month = range.start_month;
    }

    // The start year needs its century and default before a missing end year copies it. With 1995
    // as the current year, "3" becomes March 1995 to March 1995.
    void complete() {
        const int century = context.century;
        range.start_year = with_century(range.start_year, century);
        if (range.start_year == 0) range.start_year = context.current_year;
        if (range.end_year == 0) range.end_year = range.start_year;
        range.end_year = with_century(range.end_year, century);
        if (range.end_month == 0) range.end_month = range.start_month;
    }

    // Months are compared only within one year, since 12/1995 to 3/1996 is a proper range. The
    // loop over the years stops at the first one refused, so a far end year costs little.
    bool valid() const {
        const PrintRange& r = range;
        if (r.start_year == r.end_year && r.end_month < r.start_month) return false;
        if (r.end_year < r.start_year) return false;
        for (const int month : {r.start_month, r.end_month}) {
            if (month < 1 || month > 12) return false;
        }
        for (int year = r.start_year; year <= r.end_year; ++year) {
            if (!printable_year(year)) return false;
        }
        return true;
    }

    // With a century of 1900 and a current year of 2024, the years 1900 to 2099 pass.
    bool printable_year(int year) const {
        const int current_century = context.current_year - context.current_year % kCentury;
        for (const int first : {context.century, current_century}) {
            if (year >= first && year < first + kCentury) return true;
        }
        return false;
    }
};

}  // namespace

// Abbreviations settle the matter when one fits. Full names are tried only after that, and there
// two matches cancel out instead of the later one winning.
int month_from_letters(std::string_view letters, const DateNames& names) {
    int month = 0;
    for (int m = 0; m < 12; ++m) {
        if (same_letters(letters, names.month_abbreviations[m])) month = m + 1;
    }
    if (month != 0) return month;
    for (int m = 0; m < 12; ++m) {
        if (!same_letters(letters, names.months[m])) continue;
        if (month != 0) return 0;  // "Jui" is both Juin and Juillet
        month = m + 1;
    }
    return month;
}

RangeResult parse_print_range(std::string_view text, const RangeContext& context) {
    text = text.substr(0, kMaxRangeText);
    // For blank or empty text the search returns npos, and adding 1 wraps it to 0, which leaves an
    // empty text.
    text = text.substr(0, text.find_last_not_of(' ') + 1);
    Reading reading{context, {}};
    PrintRange& r = reading.range;

    const auto dash = text.find('-');
    const std::string_view start_part = text.substr(0, dash);
    const std::string_view end_part =
        dash == std::string_view::npos ? std::string_view{} : text.substr(dash + 1);
    reading.read_part(start_part, r.start_month, r.start_year);
    reading.read_part(end_part, r.end_month, r.end_year);
    // "Mar-Jun95" has its year only at the end; the start must take it before complete() fills in
    // the current year.
    if (r.start_year == 0 && r.end_year != 0) r.start_year = r.end_year;
    if (dash == std::string_view::npos && text.find('/') == std::string_view::npos) {
        reading.read_whole(text);
    }
    reading.complete();
    return {reading.valid() ? kRangeValid : kRangeInvalid, r, reading.bell};
}

std::string default_range_text(int month, int year, int century, const DateNames& names) {
    const std::string_view name = names.months[month - 1].substr(0, 3);
    // The name's letters, unless they would read as another month ("Jui").
    std::string letters(name);
    if (month_from_letters(letters, names) != month) {
        letters = std::string(names.month_abbreviations[month - 1]);
        // Lowers ASCII capitals after the first letter, so an abbreviation written "JUN" comes out
        // as "Jun".
        for (std::size_t i = 1; i < letters.size(); ++i) {
            if (letters[i] >= 'A' && letters[i] <= 'Z')
                letters[i] = static_cast<char>(letters[i] + 32);
        }
    }
    const int two_digits = year - century;
    if (two_digits >= 0 && two_digits < 100) {
        const char digits[] = {static_cast<char>('0' + two_digits / 10),
                               static_cast<char>('0' + two_digits % 10), '\0'};
        return letters + digits;
    }
    return letters + std::to_string(year);
}

}  // namespace qv
