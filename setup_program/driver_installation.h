// The print driver step of the setup program: the user picks one of six
// printer types, may print a test page through printer port 1 with the
// type's driver, and saves the choice. Driver files are read from the data
// directory; their names reach the parameters only through S.
#pragma once

#include <optional>
#include <string>

#include "parameters/system_parameters.h"
#include "screen/ui.h"
#include "setup_program/setup_program.h"

namespace qv {

// Returns when the user saves a choice or leaves after choosing; a SetupEnd
// when the chosen type's driver file is missing.
std::optional<SetupEnd> install_print_driver(Ui& ui, const std::string& data_directory,
                                             SystemParameters& parameters);

}  // namespace qv
