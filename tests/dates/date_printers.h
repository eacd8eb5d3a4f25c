// Readable failure messages for the date values of the tests.
#pragma once

#include <ostream>

#include "dates/date_text.h"
#include "dates/stored_date.h"

namespace qv {

inline void PrintTo(const Date& date, std::ostream* out) {
    *out << date.month << '/' << date.day << '/' << date.year;
}

inline void PrintTo(const TimeOfDay& time, std::ostream* out) {
    *out << time.hour << ':' << time.minute;
}

inline void PrintTo(const WeekdayMove& move, std::ostream* out) {
    *out << move.days << " days to weekday " << move.weekday;
}

}  // namespace qv
