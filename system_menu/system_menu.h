// The system menu (main menu option 5): the printer setup, the system
// defaults, the window colours and another events file. This part only lets
// the user choose; the program runs the action and then writes the
// parameter file or reads it back.
#pragma once

#include "screen/ui.h"

namespace qv {

enum class SystemOption { None = 0, Printer = 1, Defaults = 2, Colours = 3, EventsFile = 4 };

// Shows the menu until an option is chosen (its window is closed again);
// None after Esc.
SystemOption choose_system_option(Ui& ui);

}  // namespace qv
