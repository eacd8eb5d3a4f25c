// A message the user can go on from: a window in the error colours with the
// lines given (each cut at a line feed and to the window's width), until a key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen/ui.h"

namespace qv {

void show_message(Ui& ui, std::string_view title, const std::vector<std::string>& lines);

}  // namespace qv
