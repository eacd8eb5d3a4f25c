// Random events files for the iCalendar tests: every kind of repeat phrase
// (read by the program's own parser), Special Repeaters, links to Easter and
// to other events, deleted and moved occurrences, odd description bytes,
// deleted events and an entry of no event.
// Years are of the century 2000.
#pragma once

#include <cstdint>

#include "events/events_file.h"

namespace qv::test {

inline constexpr int kCentury = 2000;

// A file of `events` events from the seed, its header counts in step.
DecodedEventsFile random_events_file(std::uint32_t seed, int events);

}  // namespace qv::test
