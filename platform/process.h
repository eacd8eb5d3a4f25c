// Child programs: the setup program started by the main program, and the
// interactive shell. The caller hands the terminal over first (Terminal::suspend).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::platform {

// Path of a program next to the running executable, else found on PATH;
// empty when there is none.
std::string find_program(const std::string& name);

// Runs a program with its arguments and waits; its exit status, or -1 when it
// could not be started or did not end normally.
int run_program(const std::string& path, const std::vector<std::string>& args);

// Runs a program with its arguments, standard input from /dev/null, and hands
// each line it writes (standard output and error together, without the line
// end) to on_line as it comes; its exit status, 128 + the signal when a
// signal ended it, 127 when it could not be run, -1 when no process could be
// made.
int run_program_reading(const std::string& path, const std::vector<std::string>& args,
                        const std::function<void(std::string_view)>& on_line);

// Runs the user's interactive shell ($SHELL, else /bin/sh) and waits.
int run_shell();

// The environment entries ("NAME=value") in their order.
std::vector<std::string> environment_entries();

}  // namespace qv::platform
