// The "Set Window Colours" screen: the colours of the six windows every
// screen shares (main screen, status line, options, information, warning,
// error), typed as two hexadecimal digits each, with a chart of the colour
// pairs and a sample line per slot.
#pragma once

#include "screen/palette.h"
#include "screen/ui.h"

namespace qv {

// True when it ended with F5: the six slots, read from `current`, are stored
// through `store` and the caller redraws the main screen in them. After Esc
// nothing has changed.
bool window_colours_screen(Ui& ui, const Palette& current, const StoreColour& store);
template <StoredColourWords Colours>
bool window_colours_screen(Ui& ui, Colours& colours) {
    return window_colours_screen(ui, Palette(colours), store_into(colours));
}

}  // namespace qv
