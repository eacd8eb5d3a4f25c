// Reading and writing "calparm.cp5", and the start-up path that creates it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "parameters/system_parameters.h"

namespace qv {

inline constexpr const char* kParameterFileName = "calparm.cp5";
inline constexpr const char* kParameterWriteFailure = "Unable to open Parm file ";

// The file's blocks, as far as they go; nothing when it cannot be opened or
// ends before the last field the screens edit (an empty file, say, that a
// full disk or a crash left), so that it is replaced as a missing one is.
std::optional<SystemParameters> read_parameter_file(const std::string& path);

// Replaces the file atomically; false when it cannot be written.
bool write_parameter_file(const std::string& path, const SystemParameters& parameters);

// Replaces only the colour table of the file as it stands on disk (the whole
// file when there is none readable), so that settings changed in memory but
// not yet confirmed stay out of it; false when it cannot be written.
bool write_colour_table(const std::string& path, const SystemParameters& parameters);

// The record that carries one session's changes into a file another program
// (a second session, the setup program) may have changed meanwhile: every
// setting (a colour, the legacy driver block, the control strings, a default
// field, a driver name) that `session` holds otherwise than `read`, the record
// the session last read or wrote, comes from `session`, every other one from
// `on_disk`. The calendar language and the yes/no fields in its words go
// together, so that the words always belong to the language.
SystemParameters merged_changes(const SystemParameters& on_disk, const SystemParameters& read,
                                const SystemParameters& session);

// Writes the session's changes (above) into the file as it stands on disk,
// the whole record when none is readable; the record now in the file, or
// nothing when it cannot be written.
std::optional<SystemParameters> write_parameter_changes(const std::string& path,
                                                        const SystemParameters& read,
                                                        const SystemParameters& session);

// Reads the file; when it is missing (or too short, above), runs the setup program (its exit
// status is the result, -1 when it cannot start) and, when that fails or
// leaves no file behind, writes the default file; then reads it. Nothing
// when the default file cannot be written.
std::optional<SystemParameters> load_parameters_at_startup(const std::string& path,
                                                           const std::function<int()>& run_setup,
                                                           bool monochrome, int today_year);

}  // namespace qv
