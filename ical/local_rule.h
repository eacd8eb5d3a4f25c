// Dates and times of iCalendar as they fall in the zone this program runs in
// (TZ), the only zone an events file knows.
//
// A time with a zone (TZID, UTC) is an instant; here it is the wall clock of
// TZ at that instant. A recurrence rule steps in its own zone, so that seen
// from here each of its dates may fall a day earlier or later, and at
// another time on the weeks when the two zones change their clocks on other
// days (or one of them not at all). The way most of its dates fall (a shift
// of days and a time) is the rule's here; the dates that fall otherwise are
// listed as moved, each with the day the rule gives it here.
#pragma once

#include <libical/ical.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dates/day_number.h"

namespace qv::ical {

// A time with a zone as the wall clock here; a date, or a floating time, as
// it stands.
icaltimetype local_of(const icaltimetype& value);

// The instant of a time with a zone, or nothing for a date or a floating time.
std::optional<std::int64_t> instant_of(const icaltimetype& value);

// The most dates of one rule moved to another time here (a weekly rule over
// ten years between zones that change their clocks on other weeks moves
// about 60).
inline constexpr std::size_t kMostTimesMoved = 400;

struct MovedDate {
    JulianDay occurrence = 0;  // the day the rule gives it here
    std::int64_t instant = 0;  // its start, as an EXDATE or RECURRENCE-ID names it
    icaltimetype start{};      // where and when it falls here
    icaltimetype end{};        // null when the event has no end
};

struct LocalRule {
    icalrecurrencetype rule{};        // its weekdays those of the days here
    icaltimetype start{}, end{};      // its first date at the usual time here
    std::vector<JulianDay> days;      // from the first, up to `compared` days after it
    std::optional<JulianDay> expiry;  // the first day that no longer counts, within the years held
    std::vector<MovedDate> moved;
};

// The rule of an event from `start` to `end` (null without one) seen from
// here, from its first date in the years century to century + 99; nothing,
// with the reason, when it has no date in them, or when daylight saving
// time moves the dates of a rule without end (an event keeps one time), to
// midnight or a whole day, or more than kMostTimesMoved of them.
std::optional<LocalRule> local_rule(const icalrecurrencetype& rule, const icaltimetype& start,
                                    const icaltimetype& end, int century, JulianDay compared,
                                    std::string& reason);

}  // namespace qv::ical
