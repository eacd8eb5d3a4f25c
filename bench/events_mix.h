// Large events files for measurements: a personal calendar's mix of
// appointments, birthdays, weekly and monthly meetings, weekday sets, last
// workdays, Easter holidays, Special Repeaters, events tied to others and
// expiring rules, with early warnings of up to 99 days, and beside it the
// same events written as a remind script.
//
// Every kind of rule the file can hold is drawn. remind has no counterpart
// for a grid of every n workdays or for a single deleted occurrence; those
// events are written to the script as comments, so remind does a little
// less work than Quorvel, never more.
#pragma once

#include <string>
#include <vector>

#include "dates/day_number.h"
#include "events/records.h"

namespace qv::bench {

struct MixOptions {
    int count = 1000;  // events, 1 to 32,735
    unsigned seed = 1;
    Date today{3, 15, 2026};  // the day the dates cluster around
    int early_warning = 99;   // the "Early Warning" parameter the report will use
    bool reschedules = true;  // delete and move a few occurrences
};

struct GeneratedEvents {
    std::vector<EventRecord> events;
    std::vector<RescheduleRecord> reschedules;
    int special_repeaters = 0;
    std::string remind_script;
};

// The events of a mix; the file's century is 2000.
GeneratedEvents generate_events(const MixOptions& options);

inline constexpr int kCentury = 2000;
inline constexpr int kMostSpecialRepeaters = 10;

}  // namespace qv::bench
