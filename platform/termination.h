// The end of the program asked from outside: SIGTERM, and SIGHUP when the
// terminal goes away. Neither ends the process where it stands; from then on
// every wait for input answers Esc, as at the end of the input, so each
// screen closes as with Esc and the main loop quits, saving what a quit
// saves, and the terminal is restored as at every end.
#pragma once

namespace qv::platform {

// Installs the handlers once, and makes a write beyond the file-size limit
// fail (EFBIG) instead of ending the program; later calls do nothing.
void catch_termination_signals();

// True once SIGTERM or SIGHUP has arrived.
bool termination_requested();

enum class WaitResult { Readable, TimedOut, Interrupted, Terminated, Failed };

// Waits until fd can be read, timeout_ms has passed (negative: for ever), a
// termination signal arrives or another signal interrupts the wait.
WaitResult wait_readable(int fd, int timeout_ms);

}  // namespace qv::platform
