/*
 * Shows one help topic in a window of its own and blocks until it is dismissed. The layout comes
 * ready from HelpText; this code places the runs, waits for input and then puts the cursor back.
 */
#include "quorvel_program/help_viewer.h"

namespace qv {
namespace {

// Text at a row and column of the top window's interior, in an attribute of its own.
void write_in(WindowStack& windows, int row, int col, std::string_view text, std::uint8_t attr) {
    // write_at takes screen positions, so the origin of the window's interior is added.
    const Window& w = windows.top();
    windows.write_at(text, static_cast<int>(text.size()), w.top + row, w.left + col, attr);
}

}  // namespace

void show_help_topic(Ui& ui, const HelpText& help, int topic) {
    WindowStack& windows = ui.windows;
    int cursor_row = 0, cursor_col = 0;
    // Saved before the window opens, since opening and writing may move the cursor.
    windows.get_cursor(&cursor_row, &cursor_col);
    const int bottom = help.window_bottom(topic);
    if (!windows.open(kHelpWindowTop, kHelpWindowLeft, bottom, kHelpWindowRight, "",
                      kHelpColourSlot)) {
        return;
    }
    // All text is in the window's colour; only the spans have attributes of their own.
    const int instruction_row = bottom - 3;
    windows.write(0, kHelpTitleColumn, kHelpTitle);
    windows.write(instruction_row, 0, kHelpInstruction);
    const std::vector<HelpLine> lines = help.shown_lines(topic);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        for (const HelpRun& run : lines[i]) {
            if (run.emphasis == HelpEmphasis::Normal) {
                windows.write(row, run.column, run.text);
            } else {
                write_in(windows, row, run.column, run.text, help_attribute(run.emphasis));
            }
        }
    }
    windows.hide_cursor();
    for (;;) {
        const platform::Input input = ui.input.next();
        if (const auto* key = std::get_if<platform::Key>(&input)) {
            // Ctrl+E is the one key that keeps the help open, whether or not a colour handler is
            // set.
            if (key->ch != platform::ch::kCtrlE) break;
            if (ui.change_colours) ui.change_colours();
        } else if (std::get<platform::Click>(input).row == windows.top().top + instruction_row) {
            break;
        }
    }
    windows.close();
    windows.set_cursor(cursor_row, cursor_col);
}

}  // namespace qv
