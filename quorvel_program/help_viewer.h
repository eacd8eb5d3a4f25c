// The help viewer: F1 anywhere shows a topic of "calhelp.ch5" in a window just
// tall enough for it, until a key or a click on its instruction line.
#pragma once

#include "quorvel_program/help_text.h"
#include "screen/ui.h"

namespace qv {

// Shows topic t of the help text and puts the screen and the cursor back.
void show_help_topic(Ui& ui, const HelpText& help, int topic);

}  // namespace qv
