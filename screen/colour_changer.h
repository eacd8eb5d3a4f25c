// The colour changer (Ctrl+E): steps the attribute of the window on top with
// the arrow keys, showing it on its own small window; F5 stores it into that
// window's colour slot and recolours the window.
#pragma once

#include <functional>

#include "params/system_parameters.h"
#include "screen/ui.h"

namespace qv {

// write_parameters saves the parameter file after F5.
void colour_changer(Ui& ui, SystemParameters& parameters,
                    const std::function<void()>& write_parameters);

}  // namespace qv
