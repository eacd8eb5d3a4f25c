// The repeat block of an event record: bytes 34-52, written as one unit by the
// repeat phrase parser and the entry form.
//
//   +0  unit code      'd' 'k' 'e' 'o' 'h' 'y', '0'-'6' weekday, month symbol,
//                      '~' Easter, 0x01 resched repeater, or a weekday set
//                      (bit 7 set, bit 6 Sunday ... bit 0 Saturday); blank: none
//   +1  second code    a unit read as "of <unit>"; blank when absent
//   +2  count          "000"-"999"; a Special Repeater keeps its process
//                      letter in the first byte and the count in the last two
//   +5  ordinal        "000" none, "001"-"005", "00l" last, or a typed number
//   +8  expiry         mm/dd/yy, "Eternity" or blanks
//   +16 early warning  "00"-"99"
//   +18 display on     'd' 'm' 'b' 'x'
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace qv {

class RepeatBlock {
  public:
    static constexpr std::size_t kSize = 19;
    static constexpr std::size_t kUnit = 0, kSecond = 1, kCount = 2, kOrdinal = 5, kExpiry = 8,
                                 kEarlyWarning = 16, kDisplayOn = 18;

    // The neutral block of an event that does not repeat: "  000000", no expiry,
    // no early warning, shown on both calendars.
    static RepeatBlock neutral() {
        RepeatBlock block;
        block.set_text(0, "  000000        00b");
        return block;
    }

    std::uint8_t unit_code() const { return bytes_[kUnit]; }
    void set_unit_code(std::uint8_t code) { bytes_[kUnit] = code; }
    std::uint8_t second_code() const { return bytes_[kSecond]; }
    void set_second_code(std::uint8_t code) { bytes_[kSecond] = code; }

    std::string_view count_text() const { return text(kCount, 3); }
    void set_count_text(std::string_view digits) { set_text(kCount, digits, 3); }
    // The special process letter of a Special Repeater shares the first count byte.
    std::uint8_t special_process() const { return bytes_[kCount]; }
    void set_special_process(std::uint8_t letter) { bytes_[kCount] = letter; }

    std::string_view ordinal_text() const { return text(kOrdinal, 3); }
    void set_ordinal_text(std::string_view text3) { set_text(kOrdinal, text3, 3); }

    std::string_view expiry_text() const { return text(kExpiry, 8); }
    void set_expiry_text(std::string_view text8) { set_text(kExpiry, text8, 8); }

    std::string_view early_warning_text() const { return text(kEarlyWarning, 2); }
    void set_early_warning_text(std::string_view digits) { set_text(kEarlyWarning, digits, 2); }

    std::uint8_t display_on() const { return bytes_[kDisplayOn]; }
    void set_display_on(std::uint8_t code) { bytes_[kDisplayOn] = code; }

    const std::array<std::uint8_t, kSize>& bytes() const { return bytes_; }
    std::array<std::uint8_t, kSize>& bytes() { return bytes_; }

    friend bool operator==(const RepeatBlock&, const RepeatBlock&) = default;

  private:
    std::string_view text(std::size_t offset, std::size_t width) const {
        return {reinterpret_cast<const char*>(bytes_.data()) + offset, width};
    }
    // Writes exactly width bytes (blank-padded), or the whole text when width is 0.
    void set_text(std::size_t offset, std::string_view text, std::size_t width = 0) {
        const std::size_t n = width ? width : text.size();
        for (std::size_t i = 0; i < n && offset + i < kSize; ++i)
            bytes_[offset + i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : ' ';
    }

    std::array<std::uint8_t, kSize> bytes_{};
};

}  // namespace qv
