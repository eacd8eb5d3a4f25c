// Reading the off-screen cell array in tests: part of a row, and a whole
// screen against one stored under the tests folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/cells.h"

namespace qv::testing {

// The code page 437 characters of part of a row.
inline std::string chars(const platform::CellScreen& screen, int row, int col, int length) {
    std::string out;
    for (int c = col; c < col + length; ++c) out += static_cast<char>(screen.at(row, c).ch);
    return out;
}

// The characters and attributes of a whole screen: per row, a line of its
// text and a line of its attributes as hex digits.
inline std::string screen_dump(const platform::CellScreen& screen) {
    std::string out;
    for (int row = 0; row < platform::kRows; ++row) {
        out += screen.row_text(row) + "\n";
        for (int col = 0; col < platform::kCols; ++col) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x", screen.at(row, col).attr);
            out += hex;
        }
        out += "\n";
    }
    return out;
}

// Whether the screen is the one whose dump is stored in the file `stored`
// (a path under tests/); QV_UPDATE_GOLDEN=1 stores the screen instead. A
// difference names the first line of the dump that differs.
inline ::testing::AssertionResult same_as_stored(const platform::CellScreen& screen,
                                                 const std::string& stored) {
    const std::string path = std::string(QV_SOURCE_DIR) + "/tests/" + stored;
    const std::string actual = screen_dump(screen);
    if (std::getenv("QV_UPDATE_GOLDEN")) std::ofstream(path) << actual;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string expected = text.str();
    if (expected.empty()) return ::testing::AssertionFailure() << "no stored screen " << stored;
    if (actual == expected) return ::testing::AssertionSuccess();
    std::istringstream want(expected), got(actual);
    std::string want_line, got_line;
    for (int line = 0;; ++line) {
        const bool more_wanted = static_cast<bool>(std::getline(want, want_line));
        const bool more_got = static_cast<bool>(std::getline(got, got_line));
        if (!more_wanted && !more_got) break;
        if (want_line != got_line || more_wanted != more_got)
            return ::testing::AssertionFailure()
                   << stored << ", line " << line + 1 << " of the dump:\n  stored: " << want_line
                   << "\n  shown:  " << got_line;
    }
    return ::testing::AssertionFailure() << stored << " differs";
}

}  // namespace qv::testing
