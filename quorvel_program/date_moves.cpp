/*
 * Works out the date a selection move leads to, on a copy of the selected date. Day moves use
 * panel_month_length and cross a month end through shift_month, which month moves use alone; year
 * and century moves change just the year.
 */
#include "quorvel_program/date_moves.h"

#include <algorithm>

namespace qv {
namespace {

int panel_month_length(int month, int year) { return days_in_month(month, year < 1 ? 1 : year); }

// The month wraps once, so step must be 1 or -1, and the wrap must precede the table lookup:
// December 2023 plus 1 gives month 13, then January 2024.
Date shift_month(Date date, int step) {
    date.month += step;
    if (date.month > 12) date.month = 1, ++date.year;
    if (date.month < 1) date.month = 12, --date.year;
    date.day = std::min(date.day, kDaysInMonth[date.month - 1]);
    return date;
}

}  // namespace

Date move_date(const Date& selected, DateMove move, const Date& today) {
    Date date = selected;
    switch (move) {
        case DateMove::PreviousDay:
            if (--date.day < 1) {
                date = shift_month(date, -1);
                // The day is 0 after the decrement, so it is set once the new month is known: 1
                // March 2024 becomes 29 February.
                date.day = panel_month_length(date.month, date.year);
            }
            break;
        case DateMove::NextDay:
            if (++date.day > panel_month_length(date.month, date.year)) {
                date.day = 1;
                date = shift_month(date, 1);
            }
            break;
        case DateMove::NextMonth:
            date = shift_month(date, 1);
            break;
        case DateMove::PreviousMonth:
            date = shift_month(date, -1);
            break;
        case DateMove::NextYear:
            ++date.year;
            break;
        case DateMove::PreviousYear:
            --date.year;
            break;
        case DateMove::NextCentury:
            date.year += 100;
            break;
        case DateMove::PreviousCentury:
            date.year -= 100;
            break;
        case DateMove::Today:
            date = today;
            break;
    }
    return date;
}

}  // namespace qv
