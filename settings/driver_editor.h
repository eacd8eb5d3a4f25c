// The driver editor "Set up Printer": every field of a print driver, its
// box characters in the "Change Characters" window, saved under its name
// (or a new one) in the data directory.
#pragma once

#include <string>

#include "printer/driver.h"
#include "screen/ui.h"

namespace qv {

// Edits the working copy of the driver file `name`; true when it was saved.
bool edit_driver(Ui& ui, const std::string& data_directory, std::string name,
                 PrintDriver& working);

}  // namespace qv
