/*
 * Shows pages of moon dates in a window of its own and turns them by key until Esc. LunarPages
 * holds the position and supplies the rows; the key loop moves it one page back or on and then has
 * the whole window drawn again.
 */
#include "calendars/lunar_predictions.h"

#include "pages/lunar_text.h"

namespace qv {
namespace {

void draw_page(WindowStack& windows, const LunarPages& pages) {
    windows.clear_window();
    windows.write(0, 0, LunarWindow::kHeading);
    windows.write(LunarWindow::kKeysRow, 0, LunarWindow::kKeys);
    const auto rows = pages.rows();
    // The heading has row 0, so month i goes to row i + 1.
    for (int i = 0; i < LunarWindow::kMonthsPerPage; ++i) windows.write(i + 1, 0, rows[i]);
}

}  // namespace

void lunar_predictions(Ui& ui, int month, int year) {
    WindowStack& windows = ui.windows;
    windows.open(LunarWindow::kTop, LunarWindow::kLeft, LunarWindow::kBottom, LunarWindow::kRight,
                 LunarWindow::kTitle, LunarWindow::kColourSlot);
    LunarPages pages(YearMonth{month, year});
    draw_page(windows, pages);
    for (;;) {
        const platform::Key key = ui.input.read_key();
        // An extended key counts by its second code, so 'I' acts as PgUp and ';' as F1.
        const int code = key.ch != 0 ? key.ch : key.scan;
        if (code == platform::ch::kEsc) break;
        if (code == platform::scan::kF1) {
            // The continue skips the page turn below, so the same page is still there after the
            // help.
            ui.show_help(LunarWindow::kHelpTopic);
            continue;
        }
        if (code == platform::scan::kPgUp) {
            pages.previous_page();
        } else {
            // There is no continue here: after the colours are changed the next page is shown, as
            // for an ordinary key.
            if (code == platform::ch::kCtrlE && ui.change_colours) ui.change_colours();
            pages.next_page();
        }
        draw_page(windows, pages);
    }
    windows.close();
}

}  // namespace qv
