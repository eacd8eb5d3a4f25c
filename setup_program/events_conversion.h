// The conversion step of the setup program: asks for the directory where an
// earlier release kept its events files, converts every "*.qve" file found
// there and writes each as NAME.QV5 into the data directory. The old files
// are only read.
#pragma once

#include <optional>
#include <string>

#include "screen/ui.h"
#include "setup_program/setup_program.h"

namespace qv {

struct ConversionSummary {
    int files_converted = 0;
};

// Returns when the user leaves the step; a SetupEnd when a file could not be
// written and the program must end. A file whose years lie in the century
// before today's is brought into today's (move_into_century), and the
// screen says what that did.
std::optional<SetupEnd> convert_events_files(Ui& ui, const std::string& data_directory,
                                             int today_year, ConversionSummary& summary);

}  // namespace qv
