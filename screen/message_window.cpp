#include "screen/message_window.h"

#include <algorithm>

namespace qv {
namespace {

constexpr std::size_t kWidth = 72;

// The rows of one line: broken at its line feeds, and a row longer than the
// window at its last blank that fits (a word longer than a row is cut), so
// that every word of a reason stays in view.
void add_rows(std::string_view line, std::vector<std::string_view>& rows) {
    for (std::size_t at = 0; at <= line.size();) {
        const std::size_t end = std::min(line.find('\n', at), line.size());
        std::string_view rest = line.substr(at, end - at);
        while (rest.size() > kWidth) {
            std::size_t cut = rest.rfind(' ', kWidth);
            std::size_t next = cut + 1;
            if (cut == std::string_view::npos || cut == 0) cut = next = kWidth;
            rows.push_back(rest.substr(0, cut));
            rest.remove_prefix(next);
        }
        rows.push_back(rest);
        at = end + 1;
    }
}

}  // namespace

void show_message(Ui& ui, std::string_view title, const std::vector<std::string>& lines) {
    constexpr int kTop = 8, kLeft = 2, kRight = 77, kMaxRows = 12;
    std::vector<std::string_view> shown;
    for (const std::string& line : lines) add_rows(line, shown);
    const int rows = std::min(static_cast<int>(shown.size()), kMaxRows);
    WindowStack& windows = ui.windows;
    if (!windows.open(kTop, kLeft, kTop + rows + 3, kRight, title, slot::kError)) return;
    ui.bell();
    for (int i = 0; i < rows; ++i) windows.write(i, 1, shown[i]);
    windows.write(rows + 1, 1, "Press any key to continue.");
    ui.input.wait();
    windows.close();
}

}  // namespace qv
