// The "Set Window Colours" screen: the colours of the six windows every
// screen shares (main screen, status line, options, information, warning,
// error), typed as two hexadecimal digits each, with a chart of the colour
// pairs and a sample line per slot.
#pragma once

#include "params/system_parameters.h"
#include "screen/ui.h"

namespace qv {

// True when it ended with F5: the six slots are stored in parameters and the
// caller redraws the main screen in them. After Esc nothing has changed.
bool window_colours_screen(Ui& ui, SystemParameters& parameters);

}  // namespace qv
