/*
 * Lets the user step a colour attribute with the arrow keys, showing each step on a small window
 * opened above the one to be coloured. colour_changer notes the target's slot, runs its key loop,
 * closes the small window and, after F5 alone, stores the colour, recolours the target and has the
 * parameters written.
 */
#include "screen/colour_changer.h"

#include <cstdio>

namespace qv {
namespace {

constexpr int kHelpTopic = 13;
constexpr const char* kLines[] = {"To change window ", "colours, use the ", "arrow keys.      ",
                                  "When you're done,", "Hit F5 to save or", "Esc to quit.     "};

// Recolours the whole rectangle of the window on top, frame included.
void recolour(WindowStack& windows, std::uint8_t attr) {
    const Window& w = windows.top();
    const int rows = w.bottom - w.top + 2;  // frame rows less one
    const int width = 2 * (w.right - w.left + 3) - 2;
    windows.recolour_window(attr, rows, width);
}

}  // namespace

void colour_changer(Ui& ui, const StoreColour& store,
                    const std::function<void()>& write_parameters) {
    WindowStack& windows = ui.windows;
    if (windows.empty()) return;
    // Read before open puts the small window on top; after that, top() would give the wrong slot.
    const int target_slot = windows.top().slot;
    if (!windows.open(1, 58, 10, 79, "", slot::kGeneralInfo)) return;
    for (int i = 0; i < 6; ++i) windows.write(i, 1, kLines[i]);

    std::uint8_t attr = windows.top_attribute();
    int key = 0;
    for (;;) {
        windows.write(7, 1, "Code =>   ");
        windows.set_cursor(9, 68);
        ui.console.printf("%2x", attr);
        recolour(windows, attr);
        const platform::Key k = ui.input.read_key();
        key = k.ch != 0 ? k.ch : k.scan;
        if (key == platform::ch::kEsc || key == platform::scan::kF5) break;
        switch (key) {
            case platform::scan::kF1:
                ui.show_help(kHelpTopic);
                break;
            case platform::scan::kUp:
                // The attribute is one byte and wraps: Up from 1f gives 20, crossing into the next
                // background, and Right from f7 gives 07.
                ++attr;
                break;
            case platform::scan::kDown:
                --attr;
                break;
            case platform::scan::kRight:
                attr += 16;
                break;
            case platform::scan::kLeft:
                attr -= 16;
                break;
            default:
                break;
        }
    }
    windows.close();
    if (key != platform::scan::kF5) return;
    // A colour word carries its attribute in the high byte, so 1f is stored as 1f00.
    store(target_slot, static_cast<std::uint16_t>(attr << 8));
    // The small window is closed by now, so recolour reaches the target window.
    recolour(windows, attr);
    write_parameters();
}

}  // namespace qv
