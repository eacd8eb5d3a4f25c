/*
 * Draws framed windows into the shared cell screen and restores what they covered. open() saves
 * the cells under the frame and pushes a Window; write(), clear_window() and
 * set_cursor_in_window() then work relative to the top one, and close() puts its cells back and
 * pops it. Windows must therefore close in the reverse order of opening. Colours are looked up by
 * slot at each draw, so a changed palette shows in later writes.
 */
#include "screen/window_stack.h"

namespace qv {
namespace {
constexpr std::uint8_t kDoubleTopLeft = 0xC9, kDoubleTopRight = 0xBB, kDoubleBottomLeft = 0xC8,
                       kDoubleBottomRight = 0xBC, kDoubleHorizontal = 0xCD, kDoubleVertical = 0xBA;
constexpr std::uint8_t kShade = 0xB1;
}  // namespace

// For example, 0x1F becomes 0xF1; the cast drops the bits shifted past the byte.
std::uint8_t reversed_attribute(std::uint8_t attr) {
    return static_cast<std::uint8_t>((attr << 4) | (attr >> 4));
}

std::uint8_t highlighted_attribute(std::uint8_t attr) {
    const int fg = attr & 0x0F;
    // Foreground 6 becomes 14 and 14 becomes 6; 8 would become 0 (black), so the next line turns
    // it into 7.
    int bright = fg < 8 ? fg + 8 : fg - 8;
    if (bright == 0) bright = 7;
    return static_cast<std::uint8_t>((attr & 0xF0) | bright);
}

std::uint8_t attribute_for_mode(std::uint8_t attr, int mode) {
    if (mode == kReversed) return reversed_attribute(attr);
    if (mode == kHighlighted) return highlighted_attribute(attr);
    return attr;
}

std::uint8_t WindowStack::slot_attribute(int slot) const { return palette_.attribute(slot); }

bool WindowStack::open(int top, int left, int bottom, int right, std::string_view title, int slot) {
    // Refused before any cell changes, so a false result leaves the screen as it was and must not
    // be followed by close().
    if (windows_.size() >= kMaxWindows) return false;
    Window w{slot, top + 1, bottom - 1, left + 1, right - 1, {}};
    const std::uint8_t attr = slot_attribute(slot);
    w.saved.reserve(static_cast<std::size_t>((bottom - top + 1) * (right - left + 1)));
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            // A position off the screen still gets a blank entry, so that saved keeps one cell per
            // frame position and close() can count through it.
            w.saved.push_back(cells_.contains(r, c) ? cells_.at(r, c) : platform::Cell{});
            cells_.put(r, c, ' ', attr);
        }
    }
    cells_.put(top, left, kDoubleTopLeft, attr);
    cells_.put(top, right, kDoubleTopRight, attr);
    cells_.put(bottom, left, kDoubleBottomLeft, attr);
    cells_.put(bottom, right, kDoubleBottomRight, attr);
    for (int c = left + 1; c < right; ++c) {
        cells_.put(top, c, kDoubleHorizontal, attr);
        cells_.put(bottom, c, kDoubleHorizontal, attr);
    }
    for (int r = top + 1; r < bottom; ++r) {
        cells_.put(r, left, kDoubleVertical, attr);
        cells_.put(r, right, kDoubleVertical, attr);
    }
    if (!title.empty()) {
        // Centres the title between the corners: 10 characters in a frame from 30 to 50 start at
        // 30 + (20 - 10) / 2 = 35. The title has to fit the frame, as only cells within it are
        // saved.
        const int start = left + (right - left - static_cast<int>(title.size())) / 2;
        for (std::size_t i = 0; i < title.size(); ++i) {
            cells_.put(top, start + static_cast<int>(i), static_cast<std::uint8_t>(title[i]), attr);
        }
    }
    windows_.push_back(std::move(w));
    return true;
}

void WindowStack::close() {
    if (windows_.empty()) return;
    const Window& w = windows_.back();
    std::size_t i = 0;
    // Walks the frame rectangle row by row exactly as open() did, widening the interior by one on
    // each side; i must advance for off-screen cells too.
    for (int r = w.top - 1; r <= w.bottom + 1; ++r) {
        for (int c = w.left - 1; c <= w.right + 1; ++c, ++i) {
            if (cells_.contains(r, c)) cells_.at(r, c) = w.saved[i];
        }
    }
    // Ends the life of w and its saved cells, so it comes after the copying.
    windows_.pop_back();
}

void WindowStack::write(int row, int col, std::string_view text, int mode) {
    if (windows_.empty()) return;
    const Window& w = windows_.back();
    const std::uint8_t attr = attribute_for_mode(slot_attribute(w.slot), mode);
    // Text past the end of a row continues on the next one, as in the text buffer.
    int offset = (w.top + row) * platform::kCols + w.left + col;
    for (const char c : text) {
        if (offset >= 0 && offset < platform::kRows * platform::kCols) {
            cells_.cells()[offset] = platform::Cell{static_cast<std::uint8_t>(c), attr};
        }
        ++offset;
    }
}

void WindowStack::set_cursor_in_window(int row, int col) {
    if (windows_.empty()) return;
    set_cursor(windows_.back().top + row, windows_.back().left + col);
}

void WindowStack::clear_window() {
    if (windows_.empty()) return;
    const Window& w = windows_.back();
    const std::uint8_t attr = slot_attribute(w.slot);
    // Covers the interior only, so the frame and title stay.
    for (int r = w.top; r <= w.bottom; ++r) {
        for (int c = w.left; c <= w.right; ++c) cells_.put(r, c, ' ', attr);
    }
}

void WindowStack::write_at(std::string_view text, int length, int row, int col, std::uint8_t attr) {
    if (attr == 0) attr = platform::kGreyOnBlack;
    // Text longer than length is cut; "ab" with length 5 writes two letters and three blanks.
    for (int i = 0; i < length; ++i) {
        const std::uint8_t ch =
            i < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[i]) : ' ';
        cells_.put(row, col + i, ch, attr);
    }
}

void WindowStack::fill_background() {
    // Paints over open windows as well but leaves windows_ alone, so a later close() still puts
    // back the cells it saved.
    cells_.cells().fill(platform::Cell{kShade, slot_attribute(slot::kBackground)});
}

void WindowStack::recolour_window(std::uint8_t attr, int rows, int width) {
    if (windows_.empty()) return;
    const Window& w = windows_.back();
    // A width of 38 gives 20 cells and rows of 5 gives 6 rows, counted from the frame corner. The
    // slot's colour word is not changed, so a later write() takes its attribute from the palette
    // again.
    const int cells = (width + 2) / 2;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c < cells; ++c) {
            const int row = w.top - 1 + r, col = w.left - 1 + c;
            if (cells_.contains(row, col)) cells_.at(row, col).attr = attr;
        }
    }
}

}  // namespace qv
