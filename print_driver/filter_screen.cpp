// Printing the text screen: the plain screen printer, and the filter's
// handling around it.
#include "print_driver/filter.h"

namespace qv {

void print_screen_cells(const platform::CellScreen& screen, platform::ByteSink& port) {
    port.put('\r');
    port.put('\n');
    for (int row = 0; row < platform::kRows; ++row) {
        for (int col = 0; col < platform::kCols; ++col) {
            const std::uint8_t ch = screen.at(row, col).ch;
            port.put(ch == 0 ? ' ' : ch);
        }
        port.put('\r');
        port.put('\n');
    }
}

void PrinterFilter::print_screen(const platform::CellScreen& screen, platform::ByteSink& port,
                                 ScreenMode mode) {
    if (screen_print_active_) return;
    if (!skip_screen_check_) {
        screen_columns_ = mode.columns;
        const bool text_mode = mode.mode == 7 || mode.mode < 4;
        if (text_mode) {
            screen_print_active_ = true;
            // The CR LF sent before the first row then count as a line end.
            if (leading_line_end_) column_ = screen_columns_;
        }
    }
    print_screen_cells(screen, port);
    screen_print_active_ = false;
}

}  // namespace qv
