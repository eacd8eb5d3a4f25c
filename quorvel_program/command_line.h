// What the environment and the command line of quorvel say: the data
// directory, the events file, the printer and the switches.
#pragma once

#include <string>
#include <vector>

#include "parameters/data_directory.h"
#include "platform/shipped_files.h"

namespace qv {

inline constexpr const char* kDefaultEventsFile = "calevent.qv5";
inline constexpr const char* kHelpFileName = "calhelp.ch5";

struct StartupOptions {
    std::string data_directory;  // "" or the QUORV5 value followed by '/'
    std::string events_file = kDefaultEventsFile;
    std::string printer_device = "LPT1";
    int printer_port = 0;                // 0-based; -1 for a switch that is no number
    bool ignore_printer_status = false;  // /n
    bool today_report = false;           // /t
    int bells = 0;                       // /n sounds the bell when it is read

    std::string events_path() const { return data_directory + events_file; }
    // The data directory's help file, else the one shipped with the program.
    std::string help_path() const {
        return platform::data_or_shipped_file(data_directory, kHelpFileName);
    }
    std::string parameter_path() const { return data_directory + "calparm.cp5"; }
};

// Reads the arguments (program name excluded) into the options: a word not
// starting with '/' names the events file. The name, given or default, is
// kept upper case with ".QV5" added when it has no ".qv5"; a directory part
// before it is kept as typed.
void read_command_line(const std::vector<std::string>& arguments, StartupOptions& options);

}  // namespace qv
