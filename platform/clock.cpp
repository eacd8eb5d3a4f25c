/*
 * Breaks Unix seconds down into local calendar fields.
 */
#include "platform/clock.h"

#include <ctime>

namespace qv::platform {

LocalTime now() { return local_time_of(std::time(nullptr)); }

LocalTime local_time_of(std::int64_t unix_seconds) {
    const auto t = static_cast<std::time_t>(unix_seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months and year days from 0; the weekday stays 0 for Sunday.
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                     tm.tm_min,         tm.tm_sec,     tm.tm_yday + 1, tm.tm_wday};
}

}  // namespace qv::platform
