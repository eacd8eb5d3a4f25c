/*
 * Cuts the lines into window-wide pieces, opens an error window just tall enough for them, rings,
 * and waits for input before closing it.
 */
#include "screen/message_window.h"

#include <algorithm>

namespace qv {

void show_message(Ui& ui, std::string_view title, const std::vector<std::string>& lines) {
    constexpr std::size_t kWidth = 72;
    constexpr int kTop = 8, kLeft = 2, kRight = 77, kMaxRows = 12;
    std::vector<std::string_view> shown;
    for (const std::string& line : lines) {
        // Letting at reach the size keeps blank rows: an empty line gives one, and "a\n" gives "a"
        // and a blank.
        for (std::size_t at = 0; at <= line.size();) {
            const std::size_t end = std::min(line.find('\n', at), line.size());
            shown.push_back(std::string_view(line).substr(at, std::min(end - at, kWidth)));
            at = end + 1;
        }
    }
    const int rows = std::min(static_cast<int>(shown.size()), kMaxRows);
    WindowStack& windows = ui.windows;
    // The interior has rows + 2 lines, for a blank one and the prompt; 12 rows put the bottom
    // frame at row 23.
    if (!windows.open(kTop, kLeft, kTop + rows + 3, kRight, title, slot::kError)) return;
    ui.bell();
    for (int i = 0; i < rows; ++i) windows.write(i, 1, shown[i]);
    windows.write(rows + 1, 1, "Press any key to continue.");
    ui.input.wait();
    windows.close();
}

}  // namespace qv
