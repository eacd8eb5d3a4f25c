/*
 * Turns dates into text and typed text into dates, in the order of day, month and year the user
 * has set. A typed date is first cut into views of its three parts, by month name or by position;
 * the parts are read as numbers and then pass one common check that settles the century and
 * refuses impossible dates. Reading failures come back as an empty optional, while the display
 * functions return a text they cannot take apart unchanged. Weekday commands are read separately
 * and give a distance in days.
 */
#include "dates/date_text.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "dates/leading_number.h"

namespace qv {
namespace {

// Changes A to Z and leaves other bytes alone, so the lowered text keeps its length and a position
// found in it holds for the original too.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = ascii_lower(c);
    return lower;
}

// The piece of text from `from` for at most `count` characters; empty when
// the text is shorter.
std::string_view piece(std::string_view text, std::size_t from,
                       std::size_t count = std::string_view::npos) {
    // substr throws when the start lies past the end; this test lets callers cut at fixed
    // positions without checking the length.
    return from < text.size() ? text.substr(from, count) : std::string_view{};
}

// Month, day and year texts of a typed date, before they are checked.
struct DateParts {
    // These are views into the typed text, so they must not outlive it.
    std::string_view month, day, year;
};

// A typed date with a month name: the month found and the texts around it.
struct NamedMonthParts {
    int month;
    std::string_view day, year;
};

// The parts of "25dec95": the day before the first month name found, the year
// from the fourth character after the start of the name. Letters that go on
// with the name ("12juillet95") are passed over, so they never become a year.
std::optional<NamedMonthParts> month_name_parts(std::string_view text, std::string_view lower,
                                                const DateNames& names) {
    for (int month = 1; month <= 12; ++month) {
        // Three letters are compared, and just the first is lowered, so the others must already be
        // in lower case in names. In "25dec95", "dec" is found at 2: the day is "25" and the year
        // begins at 2 + 3 = 5.
        std::string prefix(piece(names.months[month - 1], 0, 3));
        if (!prefix.empty()) prefix[0] = ascii_lower(prefix[0]);
        const auto at = lower.find(prefix);
        if (at == std::string::npos) continue;
        std::string_view year = piece(text, at + 3);
        // Bytes from 0x80 up count as letters, so an accented letter in the rest of a month name
        // is passed over too.
        while (!year.empty() && (std::isalpha(static_cast<unsigned char>(year[0])) ||
                                 static_cast<unsigned char>(year[0]) >= 0x80)) {
            year.remove_prefix(1);
        }
        return NamedMonthParts{month, text.substr(0, at), year};
    }
    return std::nullopt;
}

// The three parts of "12/25/95" or of "12-25-95", assigned in the date order.
DateParts numeric_parts(std::string_view text, DateOrder order) {
    std::array<std::string_view, 3> parts;
    const auto slash = text.find('/');
    if (slash == std::string_view::npos) {
        // Without a slash the parts have fixed places and the separators are not looked at:
        // "12-25-95" is cut at 0, 3 and 6. Parts missing from a short text stay empty.
        parts = {piece(text, 0, 2), piece(text, 3, 2), piece(text, 6)};
    } else {
        const auto next = text.find('/', slash + 1);
        parts[0] = text.substr(0, slash);
        parts[1] = next == std::string_view::npos ? text.substr(slash + 1)
                                                  : text.substr(slash + 1, next - slash - 1);
        parts[2] = next == std::string_view::npos ? std::string_view{} : text.substr(next + 1);
    }
    // The result is in the order month, day, year whatever was typed. With day first, "25/12/95"
    // gives the parts 25, 12, 95, and the month is taken from parts[1].
    switch (order) {
        case DateOrder::DayMonthYear:
            return {parts[1], parts[0], parts[2]};
        case DateOrder::YearMonthDay:
            return {parts[1], parts[2], parts[0]};
        case DateOrder::MonthDayYear:
            break;
    }
    return {parts[0], parts[1], parts[2]};
}

// A date of the century, or nothing; a year below 100 is counted in the century.
std::optional<Date> date_in_century(int month, int day, int year, int century) {
    if (year < 0) return std::nullopt;
    // With century 1900 the year 95 becomes 1995, while 1995 is kept as typed. The check that
    // follows then refuses a full year outside the century.
    const Date date{month, day, year < 100 ? century + year : year};
    if (!is_in_century(date.year, century) || !is_valid_date(date)) return std::nullopt;
    return date;
}

std::optional<int> weekday_named(std::string_view name) {
    if (name.empty()) return std::nullopt;
    // Two letters are tried first because s and t each begin two weekday names.
    const std::string lower = ascii_lower(piece(name, 0, 2));
    if (lower == "su") return 0;
    if (lower == "tu") return 2;
    if (lower == "th") return 4;
    if (lower == "sa") return 6;
    // The place of a letter is the weekday's number, Sunday being 0. A lone s is thus Sunday and a
    // lone t Tuesday, with h for Thursday and a for Saturday; "monday" is found by its m at 1.
    constexpr std::string_view kLetters = "smtwhfa";
    const auto at = kLetters.find(lower[0]);
    if (at == std::string_view::npos) return std::nullopt;
    return static_cast<int>(at);
}

}  // namespace

// Works by position on eight characters: "12/25/95" becomes "25/12/95" with the day first and
// "95/12/25" with the year first.
std::string date_display_text(std::string_view mmddyy, DateOrder order) {
    if (mmddyy.size() != 8) return std::string(mmddyy);
    const std::string mm(mmddyy.substr(0, 2)), dd(mmddyy.substr(3, 2)), yy(mmddyy.substr(6, 2));
    switch (order) {
        case DateOrder::DayMonthYear:
            return dd + '/' + mm + '/' + yy;
        case DateOrder::YearMonthDay:
            return yy + '/' + mm + '/' + dd;
        case DateOrder::MonthDayYear:
            break;
    }
    return std::string(mmddyy);
}

std::string list_date_text(std::string_view mmddyy, DateOrder order, int century) {
    // The length is tested on the next line, so min keeps substr from throwing on a shorter text.
    const auto yy = leading_number(mmddyy.substr(std::min<std::size_t>(6, mmddyy.size())));
    if (mmddyy.size() != 8 || !yy || *yy < 0) return std::string(mmddyy);
    std::string ccyy = std::to_string(century + *yy);
    // Pads the year to four digits: a sum of 95 has two characters and gets two zeros, "0095".
    ccyy.insert(0, ccyy.size() < 4 ? 4 - ccyy.size() : 0, '0');
    const std::string mm(mmddyy.substr(0, 2)), dd(mmddyy.substr(3, 2));
    switch (order) {
        case DateOrder::DayMonthYear:
            return dd + '/' + mm + '/' + ccyy;
        case DateOrder::YearMonthDay:
            return ccyy + '/' + mm + '/' + dd;
        case DateOrder::MonthDayYear:
            break;
    }
    return mm + '/' + dd + '/' + ccyy;
}

std::optional<Date> read_typed_date(std::string_view text, DateOrder order, int century,
                                    const DateNames& names, const Date& selected) {
    // A leading '*' stands for the selected date, which still has to lie in the century.
    if (!text.empty() && text.front() == '*') {
        return date_in_century(selected.month, selected.day, selected.year, century);
    }
    const std::string lower = ascii_lower(text);
    // Once a month name is found the text is not tried as a numeric date: without a readable day
    // and year it is refused.
    if (const auto named = month_name_parts(text, lower, names)) {
        const auto day = leading_number(named->day);
        const auto year = leading_number(named->year);
        if (!day || !year) return std::nullopt;
        return date_in_century(named->month, *day, *year, century);
    }
    const DateParts parts = numeric_parts(text, order);
    const auto month = leading_number(parts.month);
    const auto day = leading_number(parts.day);
    const auto year = leading_number(parts.year);
    if (!month || !day || !year) return std::nullopt;
    return date_in_century(*month, *day, *year, century);
}

// English gives "December 25, 1995", other languages the pattern "25 December 1995". The month
// must be 1 to 12, as it indexes the names unchecked.
std::string long_date_text(const Date& date, const DateNames& names) {
    const std::string month(names.months[date.month - 1]);
    const std::string day = std::to_string(date.day), year = std::to_string(date.year);
    if (names.language == Language::English) return month + ' ' + day + ", " + year;
    return day + ' ' + month + ' ' + year;
}

// The command is a single letter, n or l, with the weekday after optional blanks, as in "n fr". A
// command without a weekday gives nothing.
std::optional<WeekdayMove> read_weekday_move(std::string_view text, Weekday shown) {
    if (text.empty()) return std::nullopt;
    const char command = ascii_lower(text.front());
    if (command != 'n' && command != 'l') return std::nullopt;
    std::size_t at = 1;
    while (at < text.size() && text[at] == ' ') ++at;
    const auto named = weekday_named(piece(text, at));
    if (!named) return std::nullopt;
    const Weekday w = *named;
    // The move is 1 to 7 days on, and the weekday already shown means a full week. From Wednesday
    // (3), "n fr" gives 5 - 3 = 2 and "n mo" gives 1 - 3 + 7 = 5.
    if (command == 'n') return WeekdayMove{w - shown + (shown >= w ? 7 : 0), w};
    // The mirror image, 1 to 7 days back: from Wednesday, "l mo" gives -(3 - 1) = -2 and "l fr"
    // gives -(3 - 5 + 7) = -5.
    return WeekdayMove{-(shown - w + (w >= shown ? 7 : 0)), w};
}

}  // namespace qv
