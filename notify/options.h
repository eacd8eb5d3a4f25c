// The command line of qv5notify:
//
//   qv5notify [--data DIR] [--before MINUTES] [--morning HH:MM]
//             [--exec COMMAND] [--stdout] [EVENTSFILE]
//
// The data directory is DIR, else $QUORV5, else the current directory; the
// events file is named as quorvel takes it (calevent.qv5 by default).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quorvel_program/command_line.h"

namespace qv::notify {

inline constexpr int kDefaultBeforeMinutes = 10;
inline constexpr int kMostBeforeMinutes = 24 * 60;
inline constexpr int kDefaultMorningMinutes = 8 * 60;

struct NotifyOptions {
    StartupOptions files;  // the data directory, the events and parameter files
    int before_minutes = kDefaultBeforeMinutes;
    int morning_minutes = kDefaultMorningMinutes;  // of the day, from midnight
    std::optional<std::string> exec_command;
    bool to_stdout = false;
    bool help = false;
};

extern const char* const kUsage;

// The options of the arguments (program name excluded) and the environment
// entries; nothing, with the reason, when the arguments are wrong.
std::optional<NotifyOptions> read_options(const std::vector<std::string>& arguments,
                                          const std::vector<std::string>& environment,
                                          std::string& problem);

}  // namespace qv::notify
