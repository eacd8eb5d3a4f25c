// The local time of the system clock (so faketime can fix it in tests).
#pragma once

#include <cstdint>

namespace qv::platform {

struct LocalTime {
    int year;         // full year
    int month;        // 1-12
    int day;          // 1-31
    int hour;         // 0-23
    int minute;       // 0-59
    int second;       // 0-60
    int day_of_year;  // 1-366
    int weekday;      // 0 Sunday
};

LocalTime now();

// The local time of a moment given in seconds since 1970 (UTC).
LocalTime local_time_of(std::int64_t unix_seconds);

// The system clock in seconds since 1970 (UTC).
std::int64_t now_seconds();

// The moment a local date and clock time stand for, in the zone's rules of
// that day: of a time that comes twice (the hour the clocks go back) the
// first; a time the clocks skip counts as that much past the skip (2:30 is
// 3:30 where 2:00 becomes 3:00).
std::int64_t unix_seconds_at(int year, int month, int day, int hour, int minute);

}  // namespace qv::platform
