/*
 * Converts between Unix seconds and local calendar fields by the C library's time zone rules,
 * trying both states of daylight saving on the way back to seconds.
 */
#include "platform/clock.h"

#include <algorithm>
#include <ctime>

namespace qv::platform {

LocalTime now() { return local_time_of(std::time(nullptr)); }

LocalTime local_time_of(std::int64_t unix_seconds) {
    const auto t = static_cast<std::time_t>(unix_seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900, and months and days of the year from 0: 124, 0 and 0 become 2024,
    // 1 and 1.
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,     tm.tm_hour,
                     tm.tm_min,         tm.tm_sec,     tm.tm_yday + 1, tm.tm_wday};
}

std::int64_t now_seconds() { return std::time(nullptr); }

std::int64_t unix_seconds_at(int year, int month, int day, int hour, int minute) {
    const auto with_dst = [&](int is_dst, bool& shown) {
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_isdst = is_dst;
        const std::time_t t = std::mktime(&tm);
        // mktime moves a time the zone did not show in that state of daylight saving.
        shown = tm.tm_hour == hour && tm.tm_min == minute && tm.tm_mday == day;
        return static_cast<std::int64_t>(t);
    };
    bool summer_shown = false, winter_shown = false;
    const std::int64_t summer = with_dst(1, summer_shown);
    const std::int64_t winter = with_dst(0, winter_shown);
    // In an hour that comes twice, the summer reading is the earlier moment, 3600 seconds before
    // the winter one where clocks shift by an hour.
    if (summer_shown && winter_shown) return std::min(summer, winter);
    if (summer_shown) return summer;
    if (winter_shown) return winter;
    // Neither reading kept the time, so mktime decides.
    bool ignored = false;
    return with_dst(-1, ignored);
}

}  // namespace qv::platform
