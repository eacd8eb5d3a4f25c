// The one wait for the user: a key or a mouse click, with the status-line
// clock kept up to date meanwhile. The wait gives the key (a character, or 0
// and the scan code of an extended key) or the click (its text row and column)
// as a typed value.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/cells.h"
#include "platform/clock.h"
#include "platform/terminal.h"
#include "screen/palette.h"

namespace qv {

// Requests of poll().
inline constexpr int kMouseSetup = 0;
inline constexpr int kShowPointer = 3;
inline constexpr int kHidePointer = 4;
inline constexpr int kWaitForInput = 99;
inline constexpr int kKeyArrived = -1;

// The clock text of a time of day: "12:05pm", " 9:30am", " 0:30am".
std::string clock_text(int hour, int minute);

class InputPoll {
  public:
    using ClockSource = std::function<platform::LocalTime()>;

    InputPoll(platform::Terminal& terminal, platform::CellScreen& cells, Palette palette,
              ClockSource clock = platform::now)
        : terminal_(terminal),
          cells_(cells),
          palette_(std::move(palette)),
          clock_(std::move(clock)) {}

    // 0 mouse set-up, 3 show and 4 hide the pointer (result 0); anything else
    // waits: -1 for a key, the number of presses (1) for a click.
    int poll(int request);
    int wait() { return poll(kWaitForInput); }
    // Waits as poll() does and gives the key or the click itself.
    platform::Input next();

    // A key straight from the keyboard: no clock, clicks ignored.
    platform::Key read_key();
    // The key already typed, without waiting; nothing when none is (a click
    // waiting is passed over). Once the input has ended no key is waiting.
    std::optional<platform::Key> key_waiting();

    // Shows the cells now (waits do it themselves).
    void present() { terminal_.present(cells_); }

    bool mouse_present() const { return mouse_present_; }
    // The next wait draws the clock again (the status line under it was redrawn).
    void redraw_clock() { shown_clock_.clear(); }
    // When set, clicks are reported and the clock is drawn.
    void set_clock(bool on) { clock_on_ = on; }

  private:
    void update_clock();
    int wait_ms_to_next_minute() const;

    platform::Terminal& terminal_;
    platform::CellScreen& cells_;
    Palette palette_;
    ClockSource clock_;
    bool mouse_present_ = false;
    bool clock_on_ = true;
    std::string shown_clock_;
};

}  // namespace qv
