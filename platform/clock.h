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

}  // namespace qv::platform
