// A message the user can go on from: a window in the error colours with the
// lines given (each broken at a line feed, and a long one at a blank, so that
// it stays inside the window), until a key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen/ui.h"

namespace qv {

void show_message(Ui& ui, std::string_view title, const std::vector<std::string>& lines);

}  // namespace qv
