/*
 * Provides terminals without a screen of their own. One takes its input from a queue filled by the
 * program; the other reads a descriptor and decodes its bytes into keys, with a loop that hands
 * out decoded input before it waits for more. Both answer Esc once their input has run out, so a
 * caller that keeps asking is not left waiting. Plain text and errors go to the standard
 * descriptors through one write loop.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/terminal.h"
#include "platform/termination.h"

namespace qv::platform {
namespace {

// All of the text, or the reason why not.
std::string write_all(int fd, const std::string& text) {
    // Returns an empty string on success. A write of zero bytes sets no errno, so it gets words of
    // its own and ends the loop.
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::strerror(errno);
        if (n == 0) return "nothing written";
        done += static_cast<std::size_t>(n);
    }
    return {};
}

}  // namespace

void Terminal::write_error(const std::string& utf8) { write_all(STDERR_FILENO, utf8); }

// Keeps a copy of the screen at every wait, so that what was shown when each input was asked for
// can be looked up later. The time limit is ignored, as nothing here ever blocks.
std::optional<Input> OffscreenTerminal::wait_input(int) {
    screens_at_waits_.push_back(shown_);
    if (queue_.empty()) {
        ended_ = true;
        return Key{ch::kEsc, 0};
    }
    const Input input = queue_.front();
    queue_.pop_front();
    return input;
}

void OffscreenTerminal::push_text(std::string_view text) {
    // The decoder lives for this call only, and timeout() settles what it still holds. A key
    // sequence must therefore come whole in one call; an Esc at the end of the text counts as the
    // key.
    KeyDecoder decoder;
    for (const Input& input : decoder.feed(text)) push(input);
    for (const Input& input : decoder.timeout()) push(input);
    if (decoder.take_unheld() > 0) bell();
}

namespace {

// Off-screen, with the keys read from a descriptor; Esc for ever at its end.
class StreamTerminal : public OffscreenTerminal {
  public:
    explicit StreamTerminal(int fd) : OffscreenTerminal(false, false), fd_(fd) {
        catch_termination_signals();
    }

    // Replaces the queue's version and does not call it, so no screens are stored while reading
    // from a descriptor.
    std::optional<Input> wait_input(int timeout_ms) override {
        for (;;) {
            if (termination_requested()) {  // what is left of the input counts no more
                ended_ = true;
                ready_.clear();
            }
            if (!ready_.empty()) {
                const Input input = ready_.front();
                ready_.erase(ready_.begin());
                return input;
            }
            // Tested after ready_, so the keys decoded from the last bytes are delivered before
            // the first Esc, and input_ended() stays false until then.
            if (ended_) {
                answered_end_ = true;
                return Key{ch::kEsc, 0};
            }
            const int wait = decoder_.pending() ? 30 : timeout_ms;
            const WaitResult result = wait_readable(fd_, wait);
            if (result == WaitResult::Interrupted || result == WaitResult::Terminated) continue;
            if (result == WaitResult::TimedOut) {
                if (!decoder_.pending()) return std::nullopt;
                ready_ = decoder_.timeout();
                continue;
            }
            char buffer[256];
            const ssize_t got =
                result == WaitResult::Failed ? 0 : ::read(fd_, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            // A failed wait, a read error and the end of the input are treated alike. The decoder
            // is asked for what it still holds, lest a final lone Esc be lost.
            if (got <= 0) {
                ended_ = true;
                ready_ = decoder_.timeout();
                continue;
            }
            ready_ = decoder_.feed({buffer, static_cast<std::size_t>(got)});
            if (decoder_.take_unheld() > 0) bell();
        }
    }

    bool input_ended() const override { return answered_end_; }

    // Without a terminal, text meant for it goes to standard output.
    void write_plain(const std::string& utf8) override {
        // The first error is kept and later text dropped, so output does not resume after a gap.
        if (!output_error_.empty()) return;
        output_error_ = write_all(STDOUT_FILENO, utf8);
    }
    std::string output_error() const override { return output_error_; }
    void write_error(const std::string& utf8) override { Terminal::write_error(utf8); }

  private:
    int fd_;
    std::string output_error_;
    bool ended_ = false;         // the descriptor has reached its end
    bool answered_end_ = false;  // and a wait has answered Esc for it
    KeyDecoder decoder_;
    std::vector<Input> ready_;
};

}  // namespace

std::unique_ptr<Terminal> make_stream_terminal(int fd) {
    return std::make_unique<StreamTerminal>(fd);
}

}  // namespace qv::platform
