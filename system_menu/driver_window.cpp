/*
 * Reports driver trouble on the screen and checks typed driver names. The failure display borrows
 * the top row and a window, then gives both back; the name check builds a file name and shows a
 * message when it is refused.
 */
#include "system_menu/driver_window.h"

#include <vector>

#include "platform/files.h"
#include "screen/message_window.h"

namespace qv {

void show_driver_failure(Ui& ui, const DriverFailure& failure) {
    platform::CellScreen& cells = ui.cells;
    // The top line is written before the window opens, so closing the window would not bring row 0
    // back; this copy does.
    std::vector<platform::Cell> top_row(cells.cells().begin(),
                                        cells.cells().begin() + platform::kCols);
    if (!failure.top_line.empty()) {
        ui.windows.write_at(failure.top_line, static_cast<int>(failure.top_line.size()), 0, 0,
                            platform::kGreyOnBlack);
    }
    WindowStack& windows = ui.windows;
    using W = DriverFailureWindow;
    if (windows.open(W::kTop, W::kLeft, W::kBottom, W::kRight, failure.title, W::kColourSlot)) {
        for (int i = 0; i < 3; ++i) windows.write(i + 1, 2, failure.lines[i]);
        ui.input.wait();
        windows.close();
    }
    std::copy(top_row.begin(), top_row.end(), cells.cells().begin());
}

std::optional<std::string> driver_file_name(Ui& ui, std::string_view typed) {
    // Without a blank or '.', find_first_of gives npos and the whole text is kept; "draft.old"
    // becomes "draft" and is then checked as "draft.pd5".
    const std::string stem(typed.substr(0, typed.find_first_of(" .")));
    const std::string name = stem + ".pd5";
    if (platform::is_dos_file_name(name)) return name;
    show_message(ui, "Not a driver name",
                 {"A print driver is a file of the data directory: its name has one to",
                  "eight letters, digits or !#$%&'()-@^_`{}~, and \".pd5\" is added.",
                  "\"" + std::string(typed) + "\" cannot be one."});
    return std::nullopt;
}

}  // namespace qv
