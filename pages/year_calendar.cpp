/*
 * Builds the page as one string of fixed-width lines. Title and weekday lines are placed by column
 * in a blank 78-character buffer, while week lines are joined from fixed runs of blanks and
 * 28-character grids, so both ways must agree on where the two blocks start. Each of the six rows
 * takes ten lines (title, weekdays, six weeks, two empty), which makes 60 lines before the form
 * feed.
 */
#include "pages/year_calendar.h"

#include <cstdio>

#include "dates/day_number.h"

namespace qv {
namespace {

constexpr int kLineWidth = 78;
constexpr int kBlockColumn[2] = {5, 45};
constexpr int kTitleOffset[12] = {9, 9, 10, 10, 11, 10, 10, 9, 8, 9, 9, 9};
constexpr std::string_view kLineEnd = "\n\r";

void put(std::string& line, std::size_t at, std::string_view text) {
    for (std::size_t i = 0; i < text.size() && at + i < line.size(); ++i) line[at + i] = text[i];
}

// The weekday initials starting with the first day of the week.
std::string weekday_row(std::string_view row, int first_day) {
    // Each day takes four characters: with first day 1 the cut is 4, and the first four characters
    // move to the end.
    const std::size_t cut = static_cast<std::size_t>(4 * first_day);
    return std::string(row.substr(cut)) + std::string(row.substr(0, cut));
}

// The cells of week w (0-5) of a month: a day's number right-aligned in four
// characters, four blanks where the month has no day.
std::string week_cells(int month, int year, int first_day, int week) {
    const int length = days_in_month(month, year);
    // Adding 7 keeps the remainder from going negative: weekday 0 with first day 1 gives (0 - 1 +
    // 7) % 7 = 6, the last column. A 31-day month starting there ends in week 5, column 1, hence
    // the six weeks.
    const int first_column = (weekday_of(Date{month, 1, year}) - first_day + 7) % 7;
    std::string cells;
    for (int column = 0; column < 7; ++column) {
        const int day = 7 * week + column - first_column + 1;
        char cell[12] = "    ";
        if (day >= 1 && day <= length) std::snprintf(cell, sizeof cell, "%4d", day);
        cells += cell;
    }
    return cells;
}

}  // namespace

std::string year_page(int year, int first_day_of_week, const DateNames& names,
                      const PrintDriver& driver) {
    const std::string weekdays = weekday_row(names.weekday_initials_narrow, first_day_of_week);
    std::string page = driver.string(DriverString::InitString1);
    page += driver.string(DriverString::InitString2);
    for (int r = 0; r < 6; ++r) {
        std::string line(kLineWidth, ' ');
        for (int side = 0; side < 2; ++side) {
            const int month = 2 * r + side;
            put(line, static_cast<std::size_t>(kBlockColumn[side] + kTitleOffset[month]),
                std::string(names.months[month]) + std::to_string(year));
        }
        page += line;
        page += kLineEnd;
        // The buffer still holds the titles, so the weekday row must be long enough to cover them.
        for (const int column : kBlockColumn) put(line, static_cast<std::size_t>(column), weekdays);
        page += line;
        page += kLineEnd;
        for (int week = 0; week < 6; ++week) {
            // 5 + 28 + 12 = 45, the second block's column. Months count from 1 here but from 0 in
            // names.months.
            page += std::string(5, ' ') + week_cells(2 * r + 1, year, first_day_of_week, week);
            page += std::string(12, ' ') + week_cells(2 * r + 2, year, first_day_of_week, week);
            page += kLineEnd;
        }
        page += kLineEnd;
        page += kLineEnd;
    }
    page += driver.string(DriverString::FormFeed);
    return page;
}

}  // namespace qv
