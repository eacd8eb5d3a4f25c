// The two printer languages' readers, and what they share: the byte cursor
// over the stream and the growing list of pages.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "printed_pages/printout.h"

namespace qv::printout::detail {

// Bytes taken one at a time; asking past the end marks the stream as cut
// off inside a command.
class ByteCursor {
  public:
    explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool at_end() const { return at_ >= bytes_.size(); }
    std::uint8_t peek() const { return at_end() ? 0 : bytes_[at_]; }
    std::uint8_t next() { return at_end() ? 0 : bytes_[at_++]; }
    // The next byte of a command; false at the end of the stream.
    bool take(std::uint8_t& byte) {
        if (at_end()) {
            truncated_ = true;
            return false;
        }
        byte = bytes_[at_++];
        return true;
    }
    // A 16-bit little-endian number of a command.
    bool take_word(int& value) {
        std::uint8_t low = 0, high = 0;
        if (!take(low) || !take(high)) return false;
        value = low + 256 * high;
        return true;
    }
    // Passes over n bytes of a command's data.
    bool skip(std::size_t n) {
        if (bytes_.size() - at_ < n) {
            at_ = bytes_.size();
            truncated_ = true;
            return false;
        }
        at_ += n;
        return true;
    }
    // The next n bytes of a command's data (fewer when the stream ends first).
    std::span<const std::uint8_t> data(std::size_t n) {
        const std::size_t available = std::min(n, bytes_.size() - at_);
        const auto part = bytes_.subspan(at_, available);
        at_ += available;
        if (available < n) truncated_ = true;
        return part;
    }
    bool truncated() const { return truncated_; }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool truncated_ = false;
};

// The page being printed; each finished page goes to the handler.
class PageSet {
  public:
    explicit PageSet(const PageHandler& printed) : printed_(printed) {}

    Page& current() { return current_; }
    // Ends the current page (handed on when it holds marks or keep_blank)
    // and starts another of the given size.
    void eject(double width, double height, bool keep_blank) {
        if (keep_blank || !current_.empty()) hand_on();
        current_ = Page{};
        current_.width = width;
        current_.height = height;
    }
    // Hands on the last page when it holds marks, or when it is the only one.
    void finish() {
        if (!current_.empty() || handed_on_ == 0) hand_on();
    }

  private:
    void hand_on() {
        ++handed_on_;
        printed_(std::move(current_));
    }

    const PageHandler& printed_;
    Page current_;
    std::size_t handed_on_ = 0;
};

struct EscpResult {
    ReadReport report;
    bool uses_24pin_commands = false;  // commands only 24-pin printers have
};

EscpResult read_escp(std::span<const std::uint8_t> bytes, bool pins24, Paper paper,
                     const PageHandler& printed);
ReadReport read_pcl(std::span<const std::uint8_t> bytes, std::optional<Paper> paper,
                    const PageHandler& printed);

}  // namespace qv::printout::detail
