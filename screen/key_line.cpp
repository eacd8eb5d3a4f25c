/*
 * Builds the text of a key line from its table and finds the entry a click fell on from the same
 * table, so labels and click columns stay in step.
 */
#include "screen/key_line.h"

namespace qv {

std::string KeyLine::text() const {
    std::string line;
    if (bindings_.empty()) return line;
    const int first = bindings_.front().col;
    for (const KeyBinding& binding : bindings_) {
        // Pads up to the label's column: after "F1 Help" (7 characters), a label at 9 gets two
        // blanks. An overlapping entry would cut the previous label.
        line.resize(static_cast<std::size_t>(binding.col - first), ' ');
        line += binding.label;
    }
    return line;
}

void KeyLine::draw(WindowStack& windows, int mode) const {
    if (bindings_.empty()) return;
    windows.write(row_, bindings_.front().col, text(), mode);
}

std::optional<platform::Key> KeyLine::key_at(const Window& window, platform::Click click) const {
    if (click.row != window.top + row_) return std::nullopt;
    const int col = click.col - window.left;
    for (const KeyBinding& binding : bindings_)
        if (binding.key && col >= binding.first_clicked() && col <= binding.last_clicked())
            return binding.key;
    return std::nullopt;
}

}  // namespace qv
