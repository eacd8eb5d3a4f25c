/*
 * Shows a four-line menu and loops over keys and clicks until one of them names an option or
 * quits. Two functions reduce a key or a click to an option index or a negative mark, and a click
 * on the key line passes through the key function so that it acts as the key would. Up and Down
 * move a position that Enter then takes. The index becomes the enum value only after the window is
 * closed.
 */
#include "system_menu/system_menu.h"

#include "platform/keys.h"
#include "screen/key_line.h"

namespace qv {
namespace {

namespace scan = platform::scan;
namespace ch = platform::ch;

constexpr int kOptionCount = 4;
constexpr const char* kOptions[kOptionCount] = {"1) Set Printer Parms ", "2) Set Program Parms ",
                                                "3) Set Various Colors", "4) Select Events File"};
constexpr int kHelpTopic = 29;

// Screen places of the window and of its options.
constexpr int kTop = 8, kLeft = 24, kBottom = 14, kRight = 54;
// The frame takes row 8, so the options stand on screen rows 9 to 12.
constexpr int kFirstOptionRow = kTop + 1;

constexpr KeyBinding<> kKeys[] = {
    {"F1 -> Help", 1, platform::extended_key(scan::kF1)},
    {"Esc -> Quit", 13, platform::character_key(ch::kEsc)},
};
constexpr KeyLine kKeyLine{kOptionCount, kKeys};

// Both marks are below zero, clear of the option indices 0 to 3; kNothing keeps the menu loop
// running.
constexpr int kQuit = -1;
constexpr int kNothing = -2;

// The option (0-3) a key asks for, kQuit, or kNothing; moves change current.
int option_for_key(Ui& ui, int folded, int& current) {
    if (folded >= '1' && folded <= '4') return folded - '1';
    switch (folded) {
        case ch::kEnter:
            return current;
        case platform::folded_extended(scan::kDown):
            current = (current + 1) % kOptionCount;
            break;
        case platform::folded_extended(scan::kUp):
            // The count is added first because -1 % 4 is -1 in C++: from option 0 this gives (0 +
            // 4 - 1) % 4 = 3, the last one.
            current = (current + kOptionCount - 1) % kOptionCount;
            break;
        case ch::kCtrlE:
            ui.change_colours();
            break;
        case platform::folded_extended(scan::kF1):
            ui.show_help(kHelpTopic);
            break;
        case ch::kEsc:
            return kQuit;
        default:
            break;
    }
    return kNothing;
}

// The option a click asks for, kQuit, or kNothing; a key of the key line acts as typed.
int option_for_click(Ui& ui, platform::Click click, int& current) {
    const int row = click.row, col = click.col;
    // The strict column tests leave out the frame on columns 24 and 54; a click on row 11 gives
    // option 11 - 9 = 2.
    if (row >= kFirstOptionRow && row < kFirstOptionRow + kOptionCount && col > kLeft &&
        col < kRight) {
        return row - kFirstOptionRow;
    }
    const auto key = kKeyLine.command_at(ui.windows.top(), click);
    return key ? option_for_key(ui, key->folded(), current) : kNothing;
}

}  // namespace

SystemOption choose_system_option(Ui& ui) {
    WindowStack& windows = ui.windows;
    // A window that does not open gives the same answer as Esc.
    if (!windows.open(kTop, kLeft, kBottom, kRight, "", 17)) return SystemOption::None;
    for (int i = 0; i < kOptionCount; ++i) windows.write(i, 1, kOptions[i]);
    kKeyLine.draw(windows);
    windows.set_cursor(24, 3);

    int current = 0;
    int chosen = kNothing;
    while (chosen == kNothing) {
        const platform::Input input = ui.input.next();
        if (const auto* key = std::get_if<platform::Key>(&input)) {
            chosen = option_for_key(ui, key->folded(), current);
        } else {
            chosen = option_for_click(ui, std::get<platform::Click>(input), current);
        }
    }
    windows.close();
    // The enum keeps 0 for None, so indices move up by one: index 3 becomes 4, EventsFile.
    return chosen == kQuit ? SystemOption::None : static_cast<SystemOption>(chosen + 1);
}

}  // namespace qv
