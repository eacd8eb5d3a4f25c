/*
 * Waits for a key or a click while keeping the clock on the status line current. next() is the
 * main loop: it updates the clock, presents the cells and sleeps until input or the next minute,
 * and poll() reduces its result to a number. read_key() and key_waiting() go to the terminal
 * directly and leave the clock alone.
 */
#include "screen/input_poll.h"

#include <ctime>
#include <variant>

namespace qv {
namespace {
constexpr int kClockRow = 1, kClockCol = 71;
}  // namespace

std::string clock_text(int hour, int minute) {
    const bool pm = hour >= 12;
    if (hour > 12) hour -= 12;
    char text[32];
    std::snprintf(text, sizeof text, "%2d:%02d%s", hour, minute, pm ? "pm" : "am");
    return text;
}

int InputPoll::poll(int request) {
    switch (request) {
        case kMouseSetup:
            // Once a mouse has been found it stays present; until then next() drops clicks.
            if (!mouse_present_) mouse_present_ = terminal_.mouse_available();
            return 0;
        case kShowPointer:
        case kHidePointer:
            return 0;  // the terminal draws its own pointer
        default:
            break;
    }
    return std::holds_alternative<platform::Key>(next()) ? kKeyArrived : 1;
}

platform::Input InputPoll::next() {
    for (;;) {
        if (clock_on_) update_clock();
        terminal_.present(cells_);
        const auto input = terminal_.wait_input(clock_on_ ? wait_ms_to_next_minute() : -1);
        if (!input) continue;
        if (std::holds_alternative<platform::Key>(*input) || mouse_present_) return *input;
    }
}

platform::Key InputPoll::read_key() {
    // Presenting once is enough, since nothing in the loop changes the cells.
    terminal_.present(cells_);
    for (;;) {
        const auto input = terminal_.wait_input(-1);
        if (!input) continue;
        if (const auto* key = std::get_if<platform::Key>(&*input)) return *key;
    }
}

std::optional<platform::Key> InputPoll::key_waiting() {
    if (terminal_.input_ended()) return std::nullopt;
    const auto input = terminal_.wait_input(0);
    // Asked again because the wait itself may be what discovers the end of the input.
    if (!input || terminal_.input_ended()) return std::nullopt;
    const auto* key = std::get_if<platform::Key>(&*input);
    if (key == nullptr) return std::nullopt;
    return *key;
}

void InputPoll::update_clock() {
    const platform::LocalTime t = clock_();
    const std::string text = clock_text(t.hour, t.minute);
    // Compares just the five characters of hour and minute; redraw_clock() empties shown_clock_ to
    // force a redraw.
    if (text.compare(0, 5, shown_clock_, 0, 5) == 0 && !shown_clock_.empty()) return;
    const std::uint8_t attr = palette_.attribute(slot::kStatusLine);
    for (std::size_t i = 0; i < text.size(); ++i) {
        cells_.put(kClockRow, kClockCol + static_cast<int>(i), static_cast<std::uint8_t>(text[i]),
                   attr);
    }
    shown_clock_ = text;
}

int InputPoll::wait_ms_to_next_minute() const {
    const platform::LocalTime t = clock_();
    // At second 45 this gives 15050 ms; the extra 50 puts the wake-up past the turn of the minute,
    // so the new text is ready to draw.
    return (60 - t.second) * 1000 + 50;
}

}  // namespace qv
