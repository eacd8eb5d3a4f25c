#include "platform/termination.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace qv::platform {
namespace {

volatile std::sig_atomic_t g_terminated = 0;
// The handler writes a byte here, so a wait that began just before the
// signal wakes up as well.
int g_wake_pipe[2] = {-1, -1};

void on_termination(int) {
    const int saved = errno;
    g_terminated = 1;
    if (g_wake_pipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(g_wake_pipe[1], &byte, 1);
    }
    errno = saved;
}

}  // namespace

void catch_termination_signals() {
    if (g_wake_pipe[0] >= 0) return;
    if (::pipe2(g_wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_wake_pipe[0] = g_wake_pipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = on_termination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a save under way goes on to its end
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    // A write beyond the file-size limit (ulimit -f) then fails with EFBIG as
    // on a full disk, and the save says so, instead of the signal ending the
    // program in the middle of it.
    std::signal(SIGXFSZ, SIG_IGN);
}

bool termination_requested() { return g_terminated != 0; }

WaitResult wait_readable(int fd, int timeout_ms) {
    if (termination_requested()) return WaitResult::Terminated;
    pollfd fds[2] = {{fd, POLLIN, 0}, {g_wake_pipe[0], POLLIN, 0}};
    const int n = ::poll(fds, g_wake_pipe[0] >= 0 ? 2 : 1, timeout_ms);
    if (termination_requested()) return WaitResult::Terminated;
    if (n < 0) return errno == EINTR ? WaitResult::Interrupted : WaitResult::Failed;
    return n == 0 ? WaitResult::TimedOut : WaitResult::Readable;
}

}  // namespace qv::platform
