// The text screen as a value: 25 rows of 80 cells, each a code page 437
// character byte and an attribute byte (background in the high nibble,
// foreground in the low one), plus the text cursor. Screens write cells here;
// only a terminal backend turns them into output.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qv::platform {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr std::uint8_t kGreyOnBlack = 0x07;

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = kGreyOnBlack;
    friend bool operator==(const Cell&, const Cell&) = default;
};

struct Cursor {
    int row = 0;
    int col = 0;
    bool block = false;  // insert mode shows a block cursor
    // The cursor is hidden when it stands off the screen (row 99, column 99).
    bool visible() const { return row >= 0 && row < kRows && col >= 0 && col < kCols; }
    friend bool operator==(const Cursor&, const Cursor&) = default;
};

class CellScreen {
  public:
    Cell& at(int row, int col) { return cells_[row * kCols + col]; }
    const Cell& at(int row, int col) const { return cells_[row * kCols + col]; }
    // Cells outside the screen are ignored, as writes past the buffer would be lost.
    void put(int row, int col, std::uint8_t ch, std::uint8_t attr);
    bool contains(int row, int col) const {
        return row >= 0 && row < kRows && col >= 0 && col < kCols;
    }
    void clear(std::uint8_t attr = kGreyOnBlack);

    Cursor cursor;

    // One row as UTF-8 text (code page 437 translated), for tests and tools.
    std::string row_text(int row) const;
    // All rows joined by '\n'.
    std::string text() const;

    const std::array<Cell, kRows * kCols>& cells() const { return cells_; }
    std::array<Cell, kRows * kCols>& cells() { return cells_; }

    friend bool operator==(const CellScreen&, const CellScreen&) = default;

  private:
    std::array<Cell, kRows * kCols> cells_{};
};

}  // namespace qv::platform
