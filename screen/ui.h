// What every screen works with: the cell screen shown on the terminal, the
// window stack over it, the input poll that gives keys and clicks,
// and console output at the cursor.
#pragma once

#include <functional>

#include "platform/cells.h"
#include "platform/terminal.h"
#include "screen/input_poll.h"
#include "screen/palette.h"
#include "screen/teletype.h"
#include "screen/window_stack.h"

namespace qv {

class Ui {
  public:
    Ui(platform::Terminal& output, const Palette& palette,
       InputPoll::ClockSource clock = platform::now)
        : terminal(output),
          windows(cells, palette),
          input(output, cells, palette, std::move(clock)),
          console(cells, [&output] { output.bell(); }) {}

    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;

    void bell() { terminal.bell(); }
    // F1 anywhere: the help viewer with a topic, once the program installs it.
    void show_help(int topic) {
        if (help) help(topic);
    }
    void present() { terminal.present(cells); }
    // Clears the screen to grey on black blanks with the cursor at the top left.
    void clear_screen() {
        cells.clear();
        cells.cursor = platform::Cursor{};
    }

    platform::Terminal& terminal;
    platform::CellScreen cells;
    WindowStack windows;
    InputPoll input;
    Teletype console;
    std::function<void(int topic)> help;
    // Ctrl+E: recolours the window on top, once the program installs it.
    std::function<void()> change_colours;
};

}  // namespace qv
