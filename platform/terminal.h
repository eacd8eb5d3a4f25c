// What a screen needs of the terminal: show the cell array, wait for a key or
// a mouse click with a time-out, sound the bell, and hand the terminal over to
// a child program and take it back. Two backends: a real terminal (ncursesw)
// and an off-screen one for tests and for output that is not a terminal.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/cells.h"
#include "platform/keys.h"

namespace qv::platform {

class Terminal {
  public:
    virtual ~Terminal() = default;

    // True when the terminal shows no colours: the monochrome tables apply.
    virtual bool monochrome() const = 0;
    // True when the terminal reports mouse clicks.
    virtual bool mouse_available() const = 0;
    // True for a real terminal; false when output goes to a pipe, a file or a test.
    virtual bool interactive() const { return false; }

    // Shows the cells and the cursor; only what changed since the last call.
    virtual void present(const CellScreen& screen) = 0;

    // Waits at most timeout_ms (negative: for ever) for one input. Nothing on time-out.
    // Once the input has ended every wait answers Esc.
    virtual std::optional<Input> wait_input(int timeout_ms) = 0;
    // True once a wait has answered Esc because no input is left.
    virtual bool input_ended() const = 0;

    virtual void bell() = 0;

    // Leaves full-screen mode so another program, or text on standard output,
    // can use the terminal; resume() takes it back and repaints everything.
    virtual void suspend() = 0;
    virtual void resume() = 0;
    // Text for the terminal outside full-screen mode (the caller has suspended).
    virtual void write_plain(const std::string& utf8) = 0;
    // Why text of write_plain could not all be written (a full disk, say);
    // empty while everything went out.
    virtual std::string output_error() const { return {}; }
    // A message for standard error, apart from the text for the terminal.
    virtual void write_error(const std::string& utf8);
};

// Off-screen: keeps the last presented screen, answers from a scripted queue
// of inputs, and Esc for ever once the queue is empty.
class OffscreenTerminal : public Terminal {
  public:
    explicit OffscreenTerminal(bool monochrome = false, bool mouse = true)
        : monochrome_(monochrome), mouse_(mouse) {}

    bool monochrome() const override { return monochrome_; }
    bool mouse_available() const override { return mouse_; }
    void present(const CellScreen& screen) override {
        shown_ = screen;
        ++presents_;
    }
    std::optional<Input> wait_input(int timeout_ms) override;
    bool input_ended() const override { return ended_; }
    void bell() override { ++bells_; }
    void suspend() override { suspended_ = true; }
    void resume() override { suspended_ = false; }
    void write_plain(const std::string& utf8) override {
        if (output_error_.empty()) plain_ += utf8;
    }
    std::string output_error() const override { return output_error_; }
    void write_error(const std::string& utf8) override { errors_ += utf8; }

    void push(Input input) { queue_.push_back(input); }
    void push_key(std::uint8_t ch, std::uint8_t scan = 0) { push(Key{ch, scan}); }
    // The keys of UTF-8 text, decoded as a terminal's are; a character code
    // page 437 cannot hold gives no key and rings the bell.
    void push_text(std::string_view text);
    void push_click(int row, int col) { push(Click{row, col}); }
    std::size_t pending() const { return queue_.size(); }

    const CellScreen& shown() const { return shown_; }
    // The screen as it stood at each wait for input, in order.
    const std::vector<CellScreen>& screens_at_waits() const { return screens_at_waits_; }
    int bells() const { return bells_; }
    int presents() const { return presents_; }
    bool suspended() const { return suspended_; }
    const std::string& plain_output() const { return plain_; }
    const std::string& error_output() const { return errors_; }
    // From now on text for the terminal goes nowhere, for this reason.
    void fail_output(std::string reason) { output_error_ = std::move(reason); }

  private:
    bool monochrome_;
    bool mouse_;
    std::deque<Input> queue_;
    CellScreen shown_;
    std::vector<CellScreen> screens_at_waits_;
    int bells_ = 0;
    int presents_ = 0;
    bool suspended_ = false;
    bool ended_ = false;
    std::string plain_;
    std::string errors_;
    std::string output_error_;
};

// Off-screen backend whose inputs are the bytes of a file descriptor
// (standard input when it is not a terminal), decoded like terminal keys;
// Esc for ever at its end.
std::unique_ptr<Terminal> make_stream_terminal(int fd);

// Whether the terminal is asked to report mouse clicks; a program used from
// the keyboard only leaves the mouse to the terminal (selecting text, say).
enum class MouseReporting { On, Off };

// The real terminal on standard input and output; nothing when stdout is
// not a terminal or ncurses cannot start.
std::unique_ptr<Terminal> make_ncurses_terminal(MouseReporting mouse = MouseReporting::On);

}  // namespace qv::platform
