// A screen's key line, declared once as a table: each entry is a label drawn
// at its column of the window and the command that a click on it gives. The
// same table draws the line and turns a click on it into that command. Most
// screens take the key a label names as its command and handle the click as
// if the key had been typed.
#pragma once

#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/keys.h"
#include "screen/window_stack.h"

namespace qv {

template <class Command = platform::Key>
struct KeyBinding {
    std::string_view label;
    int col = 0;  // where the label starts, in the window's interior
    // What a click on the label gives; none for text that only explains.
    std::optional<Command> command;
    // The columns a click takes, when a screen has always taken others than
    // the label's own (window columns, inclusive; the frame's is -1).
    static constexpr int kLabelColumns = std::numeric_limits<int>::min();
    int click_first = kLabelColumns, click_last = kLabelColumns;

    constexpr int first_clicked() const { return click_first != kLabelColumns ? click_first : col; }
    constexpr int last_clicked() const {
        return click_last != kLabelColumns ? click_last : col + static_cast<int>(label.size()) - 1;
    }
};

template <class Command = platform::Key>
class KeyLine {
  public:
    // The entries in column order, not overlapping; row is in the window's interior.
    constexpr KeyLine(int row, std::span<const KeyBinding<Command>> bindings)
        : row_(row), bindings_(bindings) {}

    constexpr int row() const { return row_; }

    // The labels at their columns with blanks between, from the first label's column.
    std::string text() const {
        std::string line;
        if (bindings_.empty()) return line;
        for (const KeyBinding<Command>& binding : bindings_) {
            line.resize(static_cast<std::size_t>(binding.col - bindings_.front().col), ' ');
            line += binding.label;
        }
        return line;
    }

    // Writes the line into the top window in one of the write modes.
    void draw(WindowStack& windows, int mode = kNormal) const {
        if (!bindings_.empty()) windows.write(row_, bindings_.front().col, text(), mode);
    }

    // The command of a click, when it fell on a label of the line inside window.
    std::optional<Command> command_at(const Window& window, platform::Click click) const {
        return command_at(window.top, window.left, click);
    }
    // The same for a window whose interior starts at screen row top, column left.
    std::optional<Command> command_at(int top, int left, platform::Click click) const {
        if (click.row != top + row_) return std::nullopt;
        const int col = click.col - left;
        for (const KeyBinding<Command>& binding : bindings_)
            if (binding.command && col >= binding.first_clicked() && col <= binding.last_clicked())
                return binding.command;
        return std::nullopt;
    }

  private:
    int row_;
    std::span<const KeyBinding<Command>> bindings_;
};

template <class Command, std::size_t N>
KeyLine(int, const KeyBinding<Command> (&)[N]) -> KeyLine<Command>;

}  // namespace qv
