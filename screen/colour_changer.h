// The colour changer (Ctrl+E): steps the attribute of the window on top with
// the arrow keys, showing it on its own small window; F5 stores it into that
// window's colour slot and recolours the window.
#pragma once

#include <functional>

#include "screen/palette.h"
#include "screen/ui.h"

namespace qv {

// store puts the colour into the program's colours after F5, and
// write_parameters saves them.
void colour_changer(Ui& ui, const StoreColour& store,
                    const std::function<void()>& write_parameters);
template <StoredColourWords Colours>
void colour_changer(Ui& ui, Colours& colours, const std::function<void()>& write_parameters) {
    colour_changer(ui, store_into(colours), write_parameters);
}

}  // namespace qv
