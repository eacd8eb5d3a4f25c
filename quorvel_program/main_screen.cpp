/*
 * Draws the parts of the main screen: the status line, the options window and the month panel. The
 * two key lines are drawn inside their windows, and function_key_at and panel_key_at turn a click
 * on them into a key. The drawing and the click lookup share the same origin constants, so both
 * must change together. MonthPanel::draw replaces its earlier window and lays the days out by
 * slicing one prepared string of numbers.
 */
#include "quorvel_program/main_screen.h"

#include <cstdio>
#include <string_view>

#include "screen/key_line.h"

namespace qv {
namespace {

constexpr int kStatusRow = 1, kDateCol = 2, kBannerCol = 29, kStampCol = 55;

struct Option {
    const char* text;
    char letter;
};
constexpr Option kOptions[] = {
    {"1) Events for today        ", 'E'}, {"2) File statistics         ", 'F'},
    {"3) Look/Modify/Delete Event", 'L'}, {"4) Add an Event to the file", 'A'},
    {"5) System parameters       ", 'S'}, {"6) Dos Shell               ", 'D'},
    {"7) Print a calendar        ", 'P'}, {"8) Browse calendar on disk ", 'B'},
    {"9) Quit                    ", 'Q'},
};

using platform::extended_key;
namespace scan = platform::scan;

// The interiors of the options window and of the month panel.
constexpr int kOptionsTop = 18, kOptionsLeft = 6;
constexpr int kPanelTop = 3, kPanelLeft = 2;

constexpr KeyBinding<> kFunctionKeys[] = {
    {"F1-> Help", 0, extended_key(scan::kF1)},
    {"F2 -> Upcoming Events", 14, extended_key(scan::kF2)},
    {"F3 -> Lunar Cycles", 40, extended_key(scan::kF3)},
};
constexpr KeyLine kFunctionKeyLine{5, kFunctionKeys};

constexpr KeyBinding<> kPanelKeys[] = {
    {" ", 12, std::nullopt},
    {"\x11", 13, extended_key(scan::kLeft)},
    {"\x10", 16, extended_key(scan::kRight)},
    {"\x19", 19, extended_key(scan::kDown)},
    {"\x18", 22, extended_key(scan::kUp)},
    {"\x08", 25, extended_key(scan::kHome)},
    {"F1", 28, extended_key(scan::kF1)},
};
// Row 7 is also the sixth week's row. That week holds at most two days, columns 0 to 7, so keys
// from column 12 on leave them clear.
constexpr KeyLine kPanelKeyLine{7, kPanelKeys};

// Day numbers right-aligned in four columns each: days 1-31, and the
// October of 1582 that went from the 4th to the 15th, padded to the same length.
std::string day_numbers(bool october_1582) {
    std::string text;
    char cell[8];
    for (int day = 1; day <= 31; ++day) {
        if (october_1582 && day > 4 && day < 15) continue;
        std::snprintf(cell, sizeof cell, "%4d", day);
        text += cell;
    }
    // 31 days of four characters make 124; the short October fills just 84 of them.
    text.resize(124, ' ');
    return text;
}

const std::string& normal_days() {
    // Built on first use and kept, because days_slice hands out views into it.
    static const std::string text = day_numbers(false);
    return text;
}
const std::string& october_1582_days() {
    static const std::string text = day_numbers(true);
    return text;
}

// Characters [from, from + count) of a day string, blank beyond its end.
std::string_view days_slice(const std::string& days, int from, int count) {
    // substr throws for a start past the end, so such a slice is answered with an empty view here.
    if (from >= static_cast<int>(days.size())) return {};
    return std::string_view(days).substr(from, count);
}

void write_number(WindowStack& windows, int row, int col, int day) {
    const std::string number = std::to_string(day);
    windows.write(row, col, number, kHighlighted);
}

}  // namespace

// weekday counts from 0 and month from 1. Apart from the comma or blank added below, the parts are
// joined directly, so other spacing must come from the names.
std::string status_date_text(const Today& today, const DateNames& names) {
    const std::string_view weekday = names.weekdays[today.weekday];
    const std::string_view month = names.months[today.date.month - 1];
    const std::string day = std::to_string(today.date.day);
    const std::string year = std::to_string(today.date.year);
    if (names.language == Language::English) {
        return std::string(weekday).append(month).append(day).append(",").append(year);
    }
    return std::string(weekday).append(day).append(" ").append(month).append(year);
}

std::string date_stamp(const Today& today) {
    char text[16];
    // The second remainder keeps negative years in 0 to 99: -5 gives 95. Year 2024 with
    // day_of_year 32 gives "24.032".
    std::snprintf(text, sizeof text, "%02d.%03d", ((today.date.year % 100) + 100) % 100,
                  today.day_of_year);
    return text;
}

void draw_status_line(WindowStack& windows, const Today& today, const DateNames& names) {
    const std::uint8_t attr = windows.slot_attribute(slot::kStatusLine);
    const std::string date = status_date_text(today, names);
    windows.write_at(date, static_cast<int>(date.size()), kStatusRow, kDateCol, attr);
    const std::string_view banner = kVersionBanner;
    windows.write_at(banner, static_cast<int>(banner.size()), kStatusRow, kBannerCol, attr);
    const std::string stamp = date_stamp(today);
    windows.write_at(stamp, static_cast<int>(stamp.size()), kStatusRow, kStampCol, attr);
}

void open_options_window(WindowStack& windows) {
    windows.open(kOptionsTop - 1, kOptionsLeft - 1, 24, 74, "", slot::kOptions);
    for (int i = 0; i < 9; ++i) {
        // Five options go in the left column and four in the right, which leaves row 5 for the
        // function keys.
        const int row = i < 5 ? i : i - 5;
        const int col = i < 5 ? 1 : 40;
        windows.write(row, col, kOptions[i].text);
        // Writes the letter again, highlighted, over the one that follows "1) ", so each letter
        // must equal the fourth character of its text.
        windows.write(row, col + 3, std::string(1, kOptions[i].letter), kHighlighted);
    }
    kFunctionKeyLine.draw(windows, kHighlighted);
}

// Uses the fixed origin and not the top window, so the answer does not depend on which windows are
// open.
std::optional<platform::Key> function_key_at(platform::Click click) {
    return kFunctionKeyLine.command_at(kOptionsTop, kOptionsLeft, click);
}

std::optional<platform::Key> panel_key_at(platform::Click click) {
    return kPanelKeyLine.command_at(kPanelTop, kPanelLeft, click);
}

void MonthPanel::draw(WindowStack& windows, const Date& selected,
                      const SystemParameters& parameters, bool mouse_present) {
    // close() names no window, so the earlier panel must be on top when draw runs again.
    if (open_) windows.close();
    windows.open(kPanelTop - 1, kPanelLeft - 1, 11, 33, "", 4);
    open_ = true;

    const int year = displayed_year(selected.year);
    const int month = selected.month;
    const int d = selected.day;
    const DateNames names = date_names(parameters.language());

    const int first_day = parameters.number(Field::FirstDayOfWeek);
    std::string header(names.weekday_initials_narrow);
    // Each weekday takes four characters, so a first day of 1 moves the first four to the end. The
    // header must not be empty, as its size is the divisor.
    const int shift = (4 * first_day) % static_cast<int>(header.size());
    header = header.substr(shift) + header.substr(0, shift);

    offset_ = weekday_of(Date{month, 1, year}) - first_day;
    // Counts the empty cells before the 1st: weekday 2 with a first day of 5 gives -3, then 4.
    if (offset_ < 0) offset_ += 7;
    const int o = offset_;

    const std::string title = std::string(names.months[month - 1]) + std::to_string(year);
    windows.write(0, (32 - static_cast<int>(title.size())) / 2, title);
    windows.write(1, 0, header);

    // The highlight positions below treat a day's number as its place in the month, which fails
    // after the 4th here, so this month gets no highlight.
    const bool october_1582 = year == 1582 && month == 10;
    const std::string& days = october_1582 ? october_1582_days() : normal_days();
    length_ = days_in_month(month, year);

    // Only days 1 to 7 - o: in October 1582 the next number is 17, not blanks.
    std::string first_row(days_slice(days, 0, 4 * (7 - o)));
    // Blanks fill the row up to the 31 interior columns.
    first_row.resize(31 - 4 * o, ' ');
    windows.write(2, 4 * o, first_row);
    // The column of the last digit, enough since these days have one digit: with o = 2, day 3 is
    // at column 19.
    if (!october_1582 && d >= 1 && d <= 7 - o) write_number(windows, 2, 4 * (d + o) - 1, d);

    int row = 3;
    // p is the number of days already written. With o = 2 and 30 days it runs 5, 12, 19, and the
    // loop leaves at 26 with days 27 to 30 for the last row.
    int p = 7 - o;
    for (; p + 7 < length_; p += 7, ++row) {
        // Seven cells take 28 characters; the other two begin the next cell and are blank, as no
        // day has more than two digits.
        windows.write(row, 0, days_slice(days, 4 * p, 30));
        if (!october_1582 && p < d && d < p + 8) {
            // Right-aligned in its cell: day 12 with p = 5 starts at 28 - 2 = 26.
            write_number(windows, row, 4 * (d - p) - static_cast<int>(std::to_string(d).size()), d);
        }
    }
    if (!october_1582) {
        windows.write(row, 0, days_slice(days, 4 * p, 4 * (length_ - p)));
        if (p < d && d <= length_) {
            write_number(windows, row, 4 * (d - p) - static_cast<int>(std::to_string(d).size()), d);
        }
    }

    // Drawn last, after a sixth week may have been written to the same row.
    if (mouse_present) {
        kPanelKeyLine.draw(windows);
    }
}

}  // namespace qv
