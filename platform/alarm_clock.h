// AlarmClock: sleeps until a moment of the system clock, a change of watched
// files, or a change of the clock itself, whichever comes first, without
// waking in between.
//
// The moment is a timer on the real-time clock, so a suspend does not delay
// it past its time, and a clock set by hand (or by a time service) wakes the
// sleeper at once so that it can look at the new time. Files are watched by
// their directory, so that a file replaced by a rename is still seen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv::platform {

class AlarmClock {
  public:
    enum class Wake {
        Due,           // the moment has come
        FilesChanged,  // a watched file was written, replaced, created or removed
        ClockChanged,  // the clock was set
    };

    AlarmClock();
    AlarmClock(const AlarmClock&) = delete;
    AlarmClock& operator=(const AlarmClock&) = delete;
    ~AlarmClock();

    // Watches the files of a directory with these names (without regard to
    // case); false with the system's reason when the directory cannot be watched.
    bool watch(const std::string& directory, const std::vector<std::string>& names,
               std::string* error);

    // Sleeps until the moment (seconds since 1970, UTC), or without a moment
    // until files or the clock change.
    Wake sleep_until(std::optional<std::int64_t> moment);

  private:
    struct Watch {
        int descriptor;
        std::vector<std::string> names;
    };
    bool watched_file_changed();
    bool arm(std::int64_t moment);

    int inotify_fd_ = -1;
    int timer_fd_ = -1;
    std::vector<Watch> watches_;
};

}  // namespace qv::platform
