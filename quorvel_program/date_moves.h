// Moves of the selected date on the main screen.
#pragma once

#include "dates/day_number.h"

namespace qv {

enum class DateMove {
    PreviousDay,
    NextDay,
    NextMonth,
    PreviousMonth,
    NextYear,
    PreviousYear,
    NextCentury,
    PreviousCentury,
    Today
};

// PgUp and PgDn step by a day across months and years (leap days counted);
// Right and Left change the month and cut the day to the plain month table
// (so February has 28 days even in a leap year); Up, Down, Ins and Del change
// the year by 1 or 100; Home goes back to today.
Date move_date(const Date& selected, DateMove move, const Date& today);

}  // namespace qv
