// Child programs: the setup program started by the main program, and the
// interactive shell. The caller hands the terminal over first (Terminal::suspend).
#pragma once

#include <string>
#include <vector>

namespace qv::platform {

// Path of a program next to the running executable, else found on PATH;
// empty when there is none.
std::string find_program(const std::string& name);

// Runs a program with its arguments and waits; its exit status, or -1 when it
// could not be started or did not end normally.
int run_program(const std::string& path, const std::vector<std::string>& args);

// Runs the user's interactive shell ($SHELL, else /bin/sh) and waits.
int run_shell();

// The environment entries ("NAME=value") in their order.
std::vector<std::string> environment_entries();

}  // namespace qv::platform
