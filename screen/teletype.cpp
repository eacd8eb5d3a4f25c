/*
 * Prints text into the cell screen at its shared cursor, so each call goes on where the last one
 * stopped. write() handles the characters and calls scroll_up() when the cursor passes the last
 * row; printf() formats and hands over to it.
 */
#include "screen/teletype.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace qv {

using platform::kCols;
using platform::kRows;

void Teletype::scroll_up() {
    auto& cells = cells_.cells();
    std::copy(cells.begin() + kCols, cells.end(), cells.begin());
    for (int c = 0; c < kCols; ++c) cells_.at(kRows - 1, c) = platform::Cell{};
}

void Teletype::write(std::string_view text) {
    platform::Cursor& cursor = cells_.cursor;
    // A cursor that is not visible gives no cell to write to, so output restarts at the top left.
    if (!cursor.visible()) cursor.row = cursor.col = 0;
    for (const char c : text) {
        switch (c) {
            case '\n':  // text-mode output: a line feed starts the next line
                cursor.col = 0;
                ++cursor.row;
                break;
            case '\r':
                cursor.col = 0;
                break;
            case '\b':
                if (cursor.col > 0) --cursor.col;
                break;
            case '\a':
                if (bell_) bell_();
                break;
            default:
                cells_.at(cursor.row, cursor.col).ch = static_cast<std::uint8_t>(c);
                if (++cursor.col >= kCols) {
                    cursor.col = 0;
                    ++cursor.row;
                }
        }
        // Tested after each character, so the next one finds the cursor on a valid row.
        if (cursor.row >= kRows) {
            scroll_up();
            cursor.row = kRows - 1;
        }
    }
}

void Teletype::printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // Measuring uses up its argument list, hence the copy; args stays fresh for the second pass.
    // An empty or failed format writes nothing.
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n > 0) {
        std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        write({buffer.data(), static_cast<std::size_t>(n)});
    }
    va_end(args);
}

}  // namespace qv
