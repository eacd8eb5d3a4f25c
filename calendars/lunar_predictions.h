// The "Lunar Predictions" screen (F3 on the main screen): new and full moons
// of eight months a page, from the selected month on.
#pragma once

#include "screen/ui.h"

namespace qv {

// Month 1-12 of a full year; shows pages until Esc.
void lunar_predictions(Ui& ui, int month, int year);

}  // namespace qv
