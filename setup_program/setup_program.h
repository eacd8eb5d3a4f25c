// qv5setup, the setup program: run once after installation, and by quorvel
// when its parameter file is missing. It leads through four steps in a fixed
// order (converting events files of earlier releases, choosing and testing a
// print driver, the date order, the calendar language) and then writes a new
// parameter file from the defaults and the choices made. Every file it reads
// or writes lies in the data directory, where quorvel looks for them.
#pragma once

#include <string>

#include "parameters/system_parameters.h"
#include "platform/terminal.h"
#include "screen/field_editor.h"
#include "screen/ui.h"

namespace qv {

// Exit statuses: the parameter file was written; it was not (the user left,
// or a file could not be written); the chosen print driver file is missing.
inline constexpr int kSetupDone = 0;
inline constexpr int kSetupNothingWritten = 1;
inline constexpr int kSetupDriverMissing = 99;

// An ending of the whole program from inside a step: the status, and the
// message left on the terminal after the end (empty for none).
struct SetupEnd {
    int status = kSetupNothingWritten;
    std::string message;
};

// The setup program's field editor: keyboard only, and only Enter stores.
FieldExit setup_field(Ui& ui, std::string& text, int width, int row, int col);

// The parameters the setup program starts from: the main program's defaults
// with no print driver named and no control strings.
SystemParameters setup_defaults(bool monochrome, int today_year);

// The date order step: default field 0 becomes "dmy", "mdy" or "ymd".
void choose_date_order(Ui& ui, SystemParameters& parameters);
// The language step: field 9 and, for languages other than English, the
// yes/no fields in that language's words.
void choose_language(Ui& ui, SystemParameters& parameters);

class SetupProgram {
  public:
    SetupProgram(platform::Terminal& terminal, std::string data_directory, int today_year);
    // Runs the steps to their end; the exit status.
    int run();

    const SystemParameters& parameters() const { return parameters_; }

  private:
    bool introduction();
    int end_with(const SetupEnd& end);

    platform::Terminal& terminal_;
    std::string data_directory_;
    int today_year_;
    SystemParameters parameters_;
    Ui ui_;
};

}  // namespace qv
