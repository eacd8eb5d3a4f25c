// The driver editor "Set up Printer": every field of a print driver, its
// box characters in the "Change Characters" window, saved under its name
// (or a new one) in the data directory.
#pragma once

#include <functional>
#include <string>

#include "print_driver/driver.h"
#include "screen/ui.h"

namespace qv {

// Prints the test page with a driver as it stands; true when it was sent.
using TestPrint = std::function<bool(const PrintDriver&)>;

// Edits the working copy of the driver file `name`; true when it was saved.
// F9 prints the test page with the driver as edited so far.
bool edit_driver(Ui& ui, const std::string& data_directory, std::string name, PrintDriver& working,
                 const TestPrint& test_print);

}  // namespace qv
