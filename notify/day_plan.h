// A day's plan for qv5notify, from the events file and the parameters by the
// today report's own gathering (the file read a buffer at a time, as the
// report reads it, so that memory stays the same whatever its size): the timed occurrences of the
// day before, the day and the day after (moved and deleted occurrences applied), and the morning
// summary, which holds the lines of `quorvel /t` for the day's untimed events and the upcoming ones
// inside their early warning.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "dates/day_number.h"
#include "events/events_file_reader.h"
#include "notify/schedule.h"
#include "parameters/system_parameters.h"

namespace qv::notify {

// The moment (seconds since 1970) of a local day and clock time.
using LocalMoment = std::function<std::int64_t(const Date& day, int hour, int minute)>;

// "2027-01-04"
std::string day_key(const Date& day);

// The plan for notices `before_minutes` ahead of each start; nothing when the
// events file could not be read.
std::optional<DayPlan> plan_day(EventsFileReader& file, const SystemParameters& parameters,
                                const Date& day, int morning_minutes, int before_minutes,
                                const LocalMoment& moment_of);

}  // namespace qv::notify
