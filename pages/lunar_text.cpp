/*
 * Treats months as one running count, so that moving between them is plain arithmetic across year
 * ends, and turns the moon phases of a month into a line of text. A page is built by stepping on
 * from first_, so paging changes nothing else.
 */
#include "pages/lunar_text.h"

#include <cstdio>

namespace qv {

// The year is rounded down so that the remainder stays within 0-11 even for a negative index.
// Eight months before 01 2026 is 24312 - 8 = 24304: year 2025, remainder 4, month 5.
YearMonth add_months(YearMonth from, int months) {
    const long long index = static_cast<long long>(from.year) * 12 + (from.month - 1) + months;
    const long long year = index >= 0 ? index / 12 : (index - 11) / 12;  // rounded down
    return {static_cast<int>(index - year * 12) + 1, static_cast<int>(year)};
}

std::string lunar_row_text(YearMonth month, const MonthMoons& moons) {
    const PhaseDays& new_moons = moons.new_moon_days;
    const PhaseDays& full_moons = moons.full_moon_days;
    char row[128];
    if (new_moons.count == 2 && full_moons.count == 2) return {};
    if (new_moons.count == 2) {
        std::snprintf(row, sizeof row, "%2.2d %4.4d     %5.2d, %2.2d       %d", month.month,
                      month.year, new_moons.days[0], new_moons.days[1], full_moons.days[0]);
    } else if (full_moons.count == 2) {
        std::snprintf(row, sizeof row, "%2.2d %4.4d     %5.2d           %d, %d", month.month,
                      month.year, new_moons.days[0], full_moons.days[0], full_moons.days[1]);
    } else {
        std::snprintf(row, sizeof row, "%2.2d %4.4d     %5.2d           %d", month.month,
                      month.year, new_moons.days[0], full_moons.days[0]);
    }
    return row;
}

std::array<std::string, LunarWindow::kMonthsPerPage> LunarPages::rows() const {
    std::array<std::string, LunarWindow::kMonthsPerPage> rows;
    for (int i = 0; i < LunarWindow::kMonthsPerPage; ++i) {
        const YearMonth month = add_months(first_, i);
        rows[i] = lunar_row_text(month, moon_phases_of_month(month.month, month.year));
    }
    return rows;
}

}  // namespace qv
