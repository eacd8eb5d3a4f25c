// Reading the off-screen cell array in tests.
#pragma once

#include <string>

#include "platform/cells.h"

namespace qv::testing {

// The code page 437 characters of part of a row.
inline std::string chars(const platform::CellScreen& screen, int row, int col, int length) {
    std::string out;
    for (int c = col; c < col + length; ++c) out += static_cast<char>(screen.at(row, c).ch);
    return out;
}

}  // namespace qv::testing
