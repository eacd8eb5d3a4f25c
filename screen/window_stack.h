// The stack of framed windows on the 80x25 cell screen. Opening a window saves
// the cells it covers and draws a double frame with a centred title; closing
// it puts them back. Text goes into the top window relative to its interior,
// in the window's colour or one of two emphasis colours derived from it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/cells.h"
#include "screen/palette.h"

namespace qv {

// Write modes: any value >= 0 is normal.
inline constexpr int kNormal = 0;
inline constexpr int kReversed = -1;
inline constexpr int kHighlighted = -2;

// Foreground and background exchanged.
std::uint8_t reversed_attribute(std::uint8_t attr);
// Foreground moved between its dark and bright half; a result of 0 becomes 7.
std::uint8_t highlighted_attribute(std::uint8_t attr);
std::uint8_t attribute_for_mode(std::uint8_t attr, int mode);

struct Window {
    int slot;
    int top, bottom, left, right;  // interior, screen coordinates
    std::vector<platform::Cell> saved;
};

class WindowStack {
  public:
    // Deeper stacks are refused rather than losing the cells a window saved.
    static constexpr std::size_t kMaxWindows = 32;

    WindowStack(platform::CellScreen& cells, Palette palette)
        : cells_(cells), palette_(std::move(palette)) {}

    // The attribute byte of a colour slot; a slot holding 0 is grey on black.
    std::uint8_t slot_attribute(int slot) const;

    // Frame corners in screen coordinates. False when the stack is full.
    bool open(int top, int left, int bottom, int right, std::string_view title, int slot);
    void close();

    bool empty() const { return windows_.empty(); }
    std::size_t depth() const { return windows_.size(); }
    const Window& top() const { return windows_.back(); }
    std::uint8_t top_attribute() const { return slot_attribute(top().slot); }

    // Text from a position inside the top window, not clipped: it may run over the frame.
    void write(int row, int col, std::string_view text, int mode = kNormal);
    void set_cursor_in_window(int row, int col);
    void clear_window();
    // Exactly length characters (blank-padded) at a screen position; attribute 0 is grey on black.
    void write_at(std::string_view text, int length, int row, int col, std::uint8_t attr);
    void fill_background();

    void set_cursor(int row, int col) { cells_.cursor.row = row, cells_.cursor.col = col; }
    void get_cursor(int* row, int* col) const {
        *row = cells_.cursor.row, *col = cells_.cursor.col;
    }
    // Insert mode shows a block: a start line at the top of the cell.
    void set_cursor_shape(int start_line, int end_line) {
        cells_.cursor.block = start_line < 4 && end_line - start_line >= 4;
    }
    void hide_cursor() { set_cursor(99, 99); }

    // Sets the attribute of the first (width + 2) / 2 cells of rows + 1 rows
    // from the top window's frame corner, leaving the characters.
    void recolour_window(std::uint8_t attr, int rows, int width);

    platform::CellScreen& cells() { return cells_; }

  private:
    platform::CellScreen& cells_;
    Palette palette_;
    std::vector<Window> windows_;
};

}  // namespace qv
