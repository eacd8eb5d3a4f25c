/*
 * Runs the system menu as one loop: an event goes to option_for_key or option_for_click, which
 * hand back an option from 0 to 3, kQuit or kNothing. The loop goes on while the answer is
 * kNothing, so help and colour changes are dealt with inside it. Arrow keys move a current option
 * that Enter then takes.
 */
#include "settings/system_menu.h"

#include "platform/keys.h"

namespace qv {
namespace {

namespace scan = platform::scan;
namespace ch = platform::ch;

constexpr int kOptionCount = 4;
constexpr const char* kOptions[kOptionCount] = {
    "1) Set Printer Parms ", "2) Set Program Parms ", "3) Set Various Colors",
    "4) Select Events File"};
constexpr const char* kKeyLine = "F1 -> Help  Esc -> Quit";
constexpr int kHelpTopic = 29;
constexpr int kExtended = 100;

// Screen places of the window and of the clickable parts of its key line.
constexpr int kTop = 8, kLeft = 24, kBottom = 14, kRight = 54;
constexpr int kFirstOptionRow = kTop + 1, kKeyLineRow = kTop + 5;
constexpr int kHelpFrom = 26, kHelpTo = 35, kQuitFrom = 38, kQuitTo = 48;

constexpr int kQuit = -1;
constexpr int kNothing = -2;

// The option (0-3) a key asks for, kQuit, or kNothing; moves change current.
int option_for_key(Ui& ui, int folded, int& current) {
    if (folded >= '1' && folded <= '4') return folded - '1';
    switch (folded) {
        // current starts at 0, so Enter pressed first takes option 1.
        case ch::kEnter: return current;
        case kExtended + scan::kDown: current = (current + 1) % kOptionCount; break;
        // Adding kOptionCount - 1 steps back without a negative remainder: from 0, (0 + 4 - 1) % 4
        // = 3.
        case kExtended + scan::kUp: current = (current + kOptionCount - 1) % kOptionCount; break;
        case ch::kCtrlE: ui.change_colours(); break;
        case kExtended + scan::kF1: ui.show_help(kHelpTopic); break;
        case ch::kEsc: return kQuit;
        default: break;
    }
    return kNothing;
}

int option_for_click(Ui& ui, int row, int col) {
    if (row >= kFirstOptionRow && row < kFirstOptionRow + kOptionCount && col > kLeft &&
        col < kRight) {
        return row - kFirstOptionRow;
    }
    if (row == kKeyLineRow && col >= kHelpFrom && col <= kHelpTo) ui.show_help(kHelpTopic);
    if (row == kKeyLineRow && col >= kQuitFrom && col <= kQuitTo) return kQuit;
    return kNothing;
}

}  // namespace

SystemOption choose_system_option(Ui& ui) {
    WindowStack& windows = ui.windows;
    if (!windows.open(kTop, kLeft, kBottom, kRight, "", 17)) return SystemOption::None;
    for (int i = 0; i < kOptionCount; ++i) windows.write(i, 1, kOptions[i]);
    windows.write(kOptionCount, 1, kKeyLine);
    windows.set_cursor(24, 3);

    int current = 0;
    int chosen = kNothing;
    while (chosen == kNothing) {
        if (ui.input.wait() == kKeyArrived) {
            chosen = option_for_key(ui, ui.input.folded(), current);
        } else {
            chosen = option_for_click(ui, ui.input.last_char, ui.input.last_ext);
        }
    }
    windows.close();
    // Options count from 0 but None is 0 in the enum, hence + 1: index 2 gives Colours. The menu
    // order must match the enum.
    return chosen == kQuit ? SystemOption::None : static_cast<SystemOption>(chosen + 1);
}

}  // namespace qv
