// The printer setup: which driver each kind of calendar uses, and the
// preparation or editing of a driver file (an older one converted first).
#pragma once

#include <string>

#include "parameters/system_parameters.h"
#include "screen/ui.h"
#include "system_menu/driver_editor.h"

namespace qv {

// True when a driver choice was made or a driver saved: the parameter file
// is then to be written. The driver editor prints its test page through
// test_print.
bool printer_setup(Ui& ui, SystemParameters& parameters, const std::string& data_directory,
                   const TestPrint& test_print);

}  // namespace qv
