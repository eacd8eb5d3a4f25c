// The printer setup: which driver each kind of calendar uses, and the
// preparation or editing of a driver file (an older one converted first).
#pragma once

#include <string>

#include "params/system_parameters.h"
#include "screen/ui.h"

namespace qv {

// True when a driver choice was made or a driver saved: the parameter file
// is then to be written.
bool printer_setup(Ui& ui, SystemParameters& parameters, const std::string& data_directory);

}  // namespace qv
