// A screen's key line, declared once as a table: each entry is a label drawn
// at its column of the window and the key that a click on it stands for. The
// same table draws the line and turns a click on it into that key, which the
// screen then handles as if it had been typed.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/keys.h"
#include "screen/window_stack.h"

namespace qv {

struct KeyBinding {
    std::string_view label;
    int col = 0;  // where the label starts, in the window's interior
    // What a click on the label means; none for text that only explains.
    std::optional<platform::Key> key;
    // The columns a click takes, when a screen has always taken others than
    // the label's own (window columns, inclusive).
    int click_first = -1, click_last = -1;

    int first_clicked() const { return click_first >= 0 ? click_first : col; }
    int last_clicked() const {
        return click_last >= 0 ? click_last : col + static_cast<int>(label.size()) - 1;
    }
};

class KeyLine {
public:
    // The entries in column order, not overlapping; row is in the window's interior.
    constexpr KeyLine(int row, std::span<const KeyBinding> bindings)
        : row_(row), bindings_(bindings) {}

    int row() const { return row_; }

    // The labels at their columns with blanks between, from the first label's column.
    std::string text() const;
    // Writes the line into the top window in one of the write modes.
    void draw(WindowStack& windows, int mode = kNormal) const;
    // The key a click stands for, when it fell on the line inside window.
    std::optional<platform::Key> key_at(const Window& window, platform::Click click) const;

private:
    int row_;
    std::span<const KeyBinding> bindings_;
};

}  // namespace qv
