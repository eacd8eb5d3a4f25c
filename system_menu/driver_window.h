// What the printer setup shows when a driver file fails or a driver is
// refused, and the check of a typed driver name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "print_driver/driver.h"
#include "screen/ui.h"

namespace qv {

// The open attempt at the top left of the screen (put back afterwards) and
// the failure's window, until a key.
void show_driver_failure(Ui& ui, const DriverFailure& failure);

// The file name of a typed driver name: the text up to its first blank or
// '.', followed by ".pd5". Nothing, after a message, when that is no DOS
// file name (empty, too long, or with a directory part).
std::optional<std::string> driver_file_name(Ui& ui, std::string_view typed);

}  // namespace qv
