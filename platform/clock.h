// The local time of the system clock (so faketime can fix it in tests).
#pragma once

#include <cstdint>

namespace qv::platform {

struct LocalTime {
    int year;          // full year
    int month;         // 1-12
    int day;           // 1-31
    int hour;          // 0-23
    int minute;        // 0-59
    int second;        // 0-60
    int day_of_year;   // 1-366
    int weekday;       // 0 Sunday
};

LocalTime now();

// The local time of a moment given in seconds since 1970 (UTC).
LocalTime local_time_of(std::int64_t unix_seconds);

// Seconds since 1970 (UTC) of the system clock.
std::int64_t unix_seconds_now();

// The moment a local wall-clock time stands for (the earlier one when the
// clock shows it twice, the hour after when it skips it).
std::int64_t unix_seconds_of_local(int year, int month, int day, int hour, int minute);

}  // namespace qv::platform
