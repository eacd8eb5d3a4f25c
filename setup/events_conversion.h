// The conversion step of the setup program: asks for the directory where an
// earlier release kept its events files, converts every "*.qve" file found
// there and writes each as NAME.QV5 into the data directory. The old files
// are only read.
#pragma once

#include <optional>
#include <string>

#include "screen/ui.h"
#include "setup/setup_program.h"

namespace qv {

struct ConversionSummary {
    int files_converted = 0;
    int latest_year = -1;  // the largest two-digit start year converted; -1 for none
};

// Returns when the user leaves the step; a SetupEnd when a file could not be
// written and the program must end.
std::optional<SetupEnd> convert_events_files(Ui& ui, const std::string& data_directory,
                                             ConversionSummary& summary);

}  // namespace qv
