// qv5notify: reminders at the time of events. It reads the events file and
// the parameter file of the data directory and never writes them, nor takes
// the session's lock; it remembers what it announced in the user's state
// directory ($XDG_STATE_HOME/quorvel, else ~/.local/state/quorvel).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace qv::notify {

// Runs until ended by a signal; returns only for wrong arguments (2) or when
// it cannot run at all (1: no session bus, no state directory, another
// qv5notify on the same events file).
int run_qv5notify(const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment, std::ostream& out,
                  std::ostream& err);

}  // namespace qv::notify
