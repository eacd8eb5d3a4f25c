// Local days and clock times to moments, in the zone's rules of the day.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include "support/zone.h"

namespace qv::platform {
namespace {

TEST(UnixSecondsAt, FollowsTheZoneAndItsDaylightSaving) {
    struct Case {
        const char* zone;
        int month, day, hour, minute;
        std::int64_t expected;
    };
    // 1799071200 is 2027-01-04 14:00 UTC.
    const Case cases[] = {
        {"UTC", 1, 4, 14, 0, 1799071200},
        {"Europe/Berlin", 1, 4, 14, 0, 1799071200 - 3600},
        // 28 March 2027: 2:00 becomes 3:00; 3:05 summer time is 1:05 UTC.
        {"Europe/Berlin", 3, 28, 3, 5, 1806195900},
        // 2:30 is skipped: it counts as 3:30 summer time, 1:30 UTC.
        {"Europe/Berlin", 3, 28, 2, 30, 1806197400},
        // 31 October 2027: 3:00 becomes 2:00 again; of the two 2:30s the first (0:30 UTC).
        {"Europe/Berlin", 10, 31, 2, 30, 1824942600},
        {"Europe/Berlin", 10, 31, 3, 30, 1824942600 + 2 * 3600},
        {"America/New_York", 1, 4, 14, 0, 1799071200 + 5 * 3600},
    };
    for (const Case& c : cases) {
        const testing::ScopedZone zone(c.zone);
        EXPECT_EQ(unix_seconds_at(2027, c.month, c.day, c.hour, c.minute), c.expected)
            << c.zone << " " << c.month << "/" << c.day << " " << c.hour << ":" << c.minute;
    }
}

TEST(UnixSecondsAt, IsTheInverseOfTheLocalTimeOnOrdinaryDays) {
    const testing::ScopedZone zone("Europe/Berlin");
    for (std::int64_t t = 1798761600; t < 1798761600 + 400LL * 86400; t += 86400 + 3540) {
        const LocalTime local = local_time_of(t);
        if (local.hour == 2) continue;  // the hour that comes twice in October
        EXPECT_EQ(unix_seconds_at(local.year, local.month, local.day, local.hour, local.minute),
                  t - local.second)
            << t;
    }
}

}  // namespace
}  // namespace qv::platform
