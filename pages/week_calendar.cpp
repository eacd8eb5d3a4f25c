/*
 * Writes the week around a given day as one page of printer bytes. The printer takes the page line
 * by line, so two boxes side by side must be written together: print_week() walks the seven days,
 * holds their events in left_, right_ and sunday_, and calls box_row() once a row's last day has
 * been read. The helpers write through out_ and use the widths and moves that print_week() sets
 * first, so they work only while it runs.
 */
#include "pages/week_calendar.h"

#include <cstdio>

namespace qv {
namespace {

constexpr std::uint8_t kTab = 0x09;
// The weekend box shares the 16 lines: 7 for Saturday, 3 for a rule, Sunday's heading and another
// rule, then 6 for Sunday. Changing one count means changing the others.
constexpr std::size_t kBoxLines = 16, kSaturdayLines = 7, kSundayLines = 6;

constexpr const char* kWeeklyTitles[kLanguageCount] = {"Weekly Calendar for ",
                                                       "Calendrier Hebdomadaire pour ",
                                                       "Agenda de ", "German weekly calendar for "};

std::string trimmed_name(const DateNames& names, int month) {
    std::string_view name = names.months[month - 1];
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    return std::string(name);
}

template <typename... Args>
std::string format(const char* pattern, Args... args) {
    // Text beyond 159 characters is cut off, not written past the buffer.
    char text[160];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

Date next_day(const Date& day) { return from_day_number(to_day_number(day) + 1); }

}  // namespace

Date monday_of(const Date& day) {
    const Weekday w = weekday_of(day);
    // Weekday 0 is Sunday, which closes the week, so it goes back six days; Wednesday, 3, goes
    // back two.
    return from_day_number(to_day_number(day) - (w == 0 ? 6 : w - 1));
}

std::string week_title(const Date& monday, const DateNames& names) {
    const bool french = names.language == Language::French;
    const Date sunday = from_day_number(to_day_number(monday) + 6);
    const std::string start = trimmed_name(names, monday.month);
    const std::string end = trimmed_name(names, sunday.month);
    std::string title = kWeeklyTitles[index_of(names.language)];
    // The month and year are repeated only where they change: "January 30 - February 5, 1995", but
    // "December 30, 1996 - January 5, 1997".
    if (sunday.month == monday.month) {
        title += french
                     ? format("%d - %d %s, %d", monday.day, sunday.day, start.c_str(), monday.year)
                     : format("%s %d - %d, %d", start.c_str(), monday.day, sunday.day, monday.year);
    } else if (sunday.year == monday.year) {
        title += french ? format("%d %s - %d %s, %d", monday.day, start.c_str(), sunday.day,
                                 end.c_str(), monday.year)
                        : format("%s %d - %s %d, %d", start.c_str(), monday.day, end.c_str(),
                                 sunday.day, monday.year);
    } else {
        title += french ? format("%d %s %d - %d %s %d", monday.day, start.c_str(), monday.year,
                                 sunday.day, end.c_str(), sunday.year)
                        : format("%s %d, %d - %s %d, %d", start.c_str(), monday.day, monday.year,
                                 end.c_str(), sunday.day, sunday.year);
    }
    return title;
}

// Both halves must be half_ wide for the corners to meet the borders of the text lines. Counting
// columns from 0, 38 puts the middle at 39 and the right at 78; 37 puts them at 38 and 76.
void WeekCalendarPrinter::rule(BoxChar left, BoxChar middle, BoxChar right) {
    box_char(left);
    for (int i = 0; i < half_; ++i) box_char(BoxChar::Horizontal);
    box_char(middle);
    for (int i = 0; i < half_; ++i) box_char(BoxChar::Horizontal);
    box_char(right);
    line_end();
}

// Text is not padded to the border, so the printer is moved there: by the driver's move string on
// a laser, by a tab to the stop set in print_week() otherwise.
void WeekCalendarPrinter::to_middle() {
    if (laser_) {
        send(middle_move_);
    } else {
        out_->put(kTab);
    }
}

void WeekCalendarPrinter::to_right() {
    if (laser_) {
        send(right_move_);
    } else {
        out_->put(kTab);
    }
}

void WeekCalendarPrinter::heading(const Date& day) {
    const DateNames& names = settings_.names;
    const std::string weekday(names.weekday_word(weekday_of(day)));
    const std::string month = trimmed_name(names, day.month);
    send(DriverString::ItalicOn);
    send(names.language == Language::French
             ? format("%s, le %d %s, %d", weekday.c_str(), day.day, month.c_str(), day.year)
             : format("%s %s %d, %d", weekday.c_str(), month.c_str(), day.day, day.year));
    send(DriverString::ItalicOff);
}

// Entry `index` of a day on a box of `room` lines; a day with more events
// than lines says on its last line how many are not printed.
void WeekCalendarPrinter::entry(const DayLines& lines, std::size_t index, std::size_t room) {
    if (index >= lines.size()) return;
    // Five columns of time, a blank and the description leave one column free before the border.
    const int description_width = half_ - 7;
    // With 20 events and room for 16, the first 15 are printed and the last line says "+5 more".
    // Exactly 16 events all fit.
    if (lines.size() > room && index == room - 1) {
        send(format("      +%d more", static_cast<int>(lines.size() - index)));
        return;
    }
    const DayLine& line = lines[index];
    const std::string description(line.description_text());
    if (settings_.compressed) send(DriverString::CompressedPrint);
    const std::string time = format_event_time(line.hour, line.minute, settings_.time_format, true);
    // An hour and minute of 0 mark an event as untimed. Its six blanks line the description up
    // with those after a five-column time.
    if (line.hour + line.minute != 0) {
        const int width = settings_.compressed ? 8 : 5;
        send(format("%*.*s %.*s", width, width, time.c_str(), description_width,
                    description.c_str()));
    } else {
        send(DriverString::BoldOn);
        send(format("      %.*s", description_width, description.c_str()));
        send(DriverString::BoldOff);
    }
    if (settings_.compressed) send(DriverString::UnCompressed);
}

void WeekCalendarPrinter::box_row(const Date& left, const Date& right, bool weekend) {
    box_char(BoxChar::Vertical);
    heading(left);
    to_middle();
    box_char(BoxChar::Vertical);
    heading(right);
    to_right();
    box_char(BoxChar::Vertical);
    line_end();
    rule(BoxChar::LeftTee, BoxChar::Cross, BoxChar::RightTee);
    for (std::size_t p = 0; p < kBoxLines; ++p) {
        box_char(BoxChar::Vertical);
        entry(left_, p, kBoxLines);
        to_middle();
        const bool sunday_rule = weekend && (p == kSaturdayLines || p == kSaturdayLines + 2);
        box_char(sunday_rule ? BoxChar::LeftTee : BoxChar::Vertical);
        if (sunday_rule) {
            for (int i = 0; i < half_; ++i) box_char(BoxChar::Horizontal);
            box_char(BoxChar::RightTee);
        } else if (weekend && p == kSaturdayLines + 1) {
            heading(from_day_number(to_day_number(right) + 1));
            to_right();
            box_char(BoxChar::Vertical);
        } else {
            if (!weekend) {
                entry(right_, p, kBoxLines);
            } else if (p < kSaturdayLines) {
                entry(right_, p, kSaturdayLines);
            } else {
                entry(sunday_, p - kSaturdayLines - 3, kSundayLines);
            }
            to_right();
            box_char(BoxChar::Vertical);
        }
        line_end();
    }
    // The weekend row is the last and closes the page's frame; the rows before it share their
    // lower rule with the next one.
    if (weekend) {
        rule(BoxChar::BottomLeft, BoxChar::BottomTee, BoxChar::BottomRight);
    } else {
        rule(BoxChar::LeftTee, BoxChar::Cross, BoxChar::RightTee);
    }
}

void WeekCalendarPrinter::print_week(const Date& day, platform::ByteSink& out) {
    out_ = &out;
    laser_ = driver_.tab_logic() != TabLogic::DotMatrix;
    half_ = laser_ ? 38 : 37;
    middle_move_ = driver_.tab_advance_to(39);
    right_move_ = driver_.tab_advance_to(78);
    const DateNames& names = settings_.names;
    const Date monday = monday_of(day);
    const std::string month = trimmed_name(names, monday.month);
    observer_.status(
        0, names.language == Language::English
               ? format("Generating week of %s %d,%d", month.c_str(), monday.day, monday.year)
               : format("Generating week of %d %s, %d", monday.day, month.c_str(), monday.year));
    send(DriverString::InitString1);
    send(DriverString::InitString2);
    send(week_title(monday, names));
    line_end();
    if (!laser_) {
        // The tab command is followed by the stops, 38 and 76, and a closing 0. It has to go out
        // before the first row uses a tab.
        send(DriverString::TabAdvance);
        out_->put(38);
        out_->put(76);
        out_->put(0);
    }
    rule(BoxChar::TopLeft, BoxChar::TopTee, BoxChar::TopRight);
    Date d = monday;
    for (int i = 0; i < 7; ++i, d = next_day(d)) {
        observer_.status(2, format("Processing %s %d,%d              ",
                                   trimmed_name(names, d.month).c_str(), d.day, d.year));
        const DayLines& lines = days_.lines_of(d);
        if (i % 2 == 0 && i < 6) left_ = lines;
        if (i % 2 == 1 || i == 5) right_ = lines;
        if (i == 6) sunday_ = lines;
        // Tuesday and Thursday complete a row with the day before. The last row waits for Sunday,
        // the third day it needs, and so counts back two days to Friday and one to Saturday.
        if (i == 1 || i == 3) box_row(from_day_number(to_day_number(d) - 1), d, false);
        if (i == 6)
            box_row(from_day_number(to_day_number(d) - 2), from_day_number(to_day_number(d) - 1),
                    true);
    }
    send(DriverString::FormFeed);
    out_ = nullptr;
}

}  // namespace qv
