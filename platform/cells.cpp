/*
 * Fills the cell grid and reads it back as UTF-8 text; put drops cells off the screen, while at
 * and row_text expect a valid position.
 */
#include "platform/cells.h"

#include "platform/cp437.h"

namespace qv::platform {

void CellScreen::put(int row, int col, std::uint8_t ch, std::uint8_t attr) {
    if (!contains(row, col)) return;
    at(row, col) = Cell{ch, attr};
}

void CellScreen::clear(std::uint8_t attr) { cells_.fill(Cell{' ', attr}); }

std::string CellScreen::row_text(int row) const {
    std::string out;
    for (int col = 0; col < kCols; ++col) {
        const std::uint8_t ch = at(row, col).ch;
        // A zero byte is shown as a blank, so columns stay aligned.
        append_utf8(out, ch == 0 ? U' ' : cp437_to_unicode(ch));
    }
    return out;
}

std::string CellScreen::text() const {
    std::string out;
    for (int row = 0; row < kRows; ++row) {
        if (row) out += '\n';
        out += row_text(row);
    }
    return out;
}

}  // namespace qv::platform
