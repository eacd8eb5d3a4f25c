/*
 * Puts the caller to sleep in one poll over two descriptors, an inotify queue for directories and
 * a real-time timer. Directories are registered through watch and stay registered from one sleep
 * to the next, while sleep_until arms the timer afresh on each call. Events are matched by name
 * after they are read, so a change to some other file in a watched directory ends the poll but
 * normally not the sleep.
 */
#include "platform/alarm_clock.h"

#include <poll.h>
#include <strings.h>
#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace qv::platform {
namespace {

// Writing counts when the writer closes the file, not at each write. A rename counts for the name
// it leaves as well as the name it takes.
constexpr std::uint32_t kFileEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;
// Without a moment the timer still waits, only to learn of a clock set by hand.
constexpr std::int64_t kNoMomentSeconds = 366LL * 24 * 3600;

}  // namespace

AlarmClock::AlarmClock()
    : inotify_fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
      timer_fd_(::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC)) {}

AlarmClock::~AlarmClock() {
    if (inotify_fd_ >= 0) ::close(inotify_fd_);
    if (timer_fd_ >= 0) ::close(timer_fd_);
}

bool AlarmClock::watch(const std::string& directory, const std::vector<std::string>& names,
                       std::string* error) {
    const std::string path = directory.empty() ? "." : directory;
    const int descriptor =
        inotify_fd_ < 0 ? -1 : ::inotify_add_watch(inotify_fd_, path.c_str(), kFileEvents);
    if (descriptor < 0) {
        if (error) *error = std::strerror(inotify_fd_ < 0 ? EMFILE : errno);
        return false;
    }
    // inotify hands back the same descriptor for a directory it already watches, however the path
    // is spelled, so new names join the existing entry.
    for (Watch& watch : watches_) {
        if (watch.descriptor != descriptor) continue;
        for (const std::string& name : names)
            if (std::find(watch.names.begin(), watch.names.end(), name) == watch.names.end())
                watch.names.push_back(name);
        return true;
    }
    watches_.push_back({descriptor, names});
    return true;
}

// Reads every waiting event; whether one of them names a watched file.
bool AlarmClock::watched_file_changed() {
    alignas(inotify_event) char buffer[4096];
    bool changed = false;
    for (;;) {
        const ssize_t got = ::read(inotify_fd_, buffer, sizeof buffer);
        // The descriptor does not block, so read fails once the queue is empty and the loop ends
        // there.
        if (got <= 0) return changed;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // A watch that went away (its directory removed) leaves nothing to wait for.
            if (event->mask & (IN_IGNORED | IN_Q_OVERFLOW)) changed = true;
            // An event without a name concerns the directory itself, so there is nothing to
            // compare.
            if (event->len == 0) continue;
            for (const Watch& watch : watches_) {
                if (watch.descriptor != event->wd) continue;
                for (const std::string& name : watch.names)
                    if (::strcasecmp(name.c_str(), event->name) == 0) changed = true;
            }
        }
    }
}

bool AlarmClock::arm(std::int64_t moment) {
    itimerspec when{};
    when.it_value.tv_sec = static_cast<std::time_t>(moment);
    // An absolute time already past expires at once. The cancel flag makes read fail with
    // ECANCELED after the clock is set.
    return ::timerfd_settime(timer_fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when,
                             nullptr) == 0;
}

AlarmClock::Wake AlarmClock::sleep_until(std::optional<std::int64_t> moment) {
    // Without a moment the timer runs 366 days ahead, so even then a long enough sleep ends as
    // Due.
    if (!arm(moment.value_or(std::time(nullptr) + kNoMomentSeconds))) {
        // A timer that cannot be set cannot wait: the moment counts as come.
        return Wake::Due;
    }
    for (;;) {
        pollfd waits[2] = {{inotify_fd_, POLLIN, 0}, {timer_fd_, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return Wake::Due;
        }
        // Files go first. A moment that came meanwhile is not lost: the next call with it expires
        // at once.
        if (waits[0].revents != 0 && watched_file_changed()) return Wake::FilesChanged;
        if (waits[1].revents != 0) {
            std::uint64_t expirations = 0;
            if (::read(timer_fd_, &expirations, sizeof expirations) == sizeof expirations)
                return Wake::Due;
            if (errno == ECANCELED) return Wake::ClockChanged;
        }
    }
}

}  // namespace qv::platform
