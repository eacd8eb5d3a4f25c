// The qv5ics program: events files to and from iCalendar.
//
//   qv5ics export [-o FILE.ics] [--horizon FIRST-LAST] [EVENTSFILE]
//   qv5ics export --vdir DIR [--horizon FIRST-LAST] [EVENTSFILE]
//   qv5ics import FILE.ics [EVENTSFILE]
//   qv5ics import --vdir DIR [EVENTSFILE]
//   qv5ics sync --vdir DIR [--config FILE] [--pair NAME] [EVENTSFILE]
//
// EVENTSFILE defaults to calevent.qv5 in the data directory ($QUORV5); the
// century and the language of phrases come from its calparm.cp5.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace qv::ical {

// The status of a sync that did nothing because a session has the events
// file open: a timer's next run catches up (EX_TEMPFAIL).
inline constexpr int kInUseStatus = 75;

// Runs the program on its arguments (its name excluded); the exit status.
int run_qv5ics(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace qv::ical
