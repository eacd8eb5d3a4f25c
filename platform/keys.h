// Keys as the PC keyboard gives them: a character, or character 0 and a scan
// code for an extended key; and mouse clicks as a text row and column.
// The decoder turns terminal bytes into them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace qv::platform {

namespace scan {
inline constexpr std::uint8_t kShiftTab = 15;
inline constexpr std::uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65,
                              kF8 = 66, kF9 = 67, kF10 = 68;
inline constexpr std::uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                              kDown = 80, kPgDn = 81, kIns = 82, kDel = 83;
inline constexpr std::uint8_t kShiftF1 = 84;  // Shift+F1..F10: 84-93
inline constexpr std::uint8_t kCtrlF1 = 94;   // Ctrl+F1..F10: 94-103
inline constexpr std::uint8_t kAltF1 = 104;   // Alt+F1..F10: 104-113
inline constexpr std::uint8_t kCtrlLeft = 115, kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118,
                              kCtrlHome = 119, kCtrlPgUp = 132;
inline constexpr std::uint8_t kF11 = 133, kF12 = 134;
inline constexpr std::uint8_t kCtrlUp = 141, kCtrlDown = 145, kCtrlIns = 146, kCtrlDel = 147;
}  // namespace scan

namespace ch {
inline constexpr std::uint8_t kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27;
inline constexpr std::uint8_t kCtrlE = 5, kCtrlN = 14;
}  // namespace ch

// The number an extended key folds to where keys are told apart as one
// number: 100 plus its scan code. A character from 100 up folds to the same
// number as some extended key; the screens that switch on these numbers have
// always taken the two alike.
constexpr int folded_extended(std::uint8_t scan) { return 100 + scan; }

struct Key {
    std::uint8_t ch = 0;    // 0 for an extended key
    std::uint8_t scan = 0;  // the scan code of an extended key
    // The key folded into one number: the character, or 100 plus the scan code.
    constexpr int folded() const { return ch != 0 ? ch : folded_extended(scan); }
    friend bool operator==(const Key&, const Key&) = default;
};

// A character key, or an extended key by its scan code.
constexpr Key character_key(std::uint8_t ch) { return Key{ch, 0}; }
constexpr Key extended_key(std::uint8_t scan) { return Key{0, scan}; }

struct Click {
    int row = 0;  // 0-24
    int col = 0;  // 0-79
    friend bool operator==(const Click&, const Click&) = default;
};

using Input = std::variant<Key, Click>;

// A push parser: feed() bytes as they arrive, timeout() when no byte came for
// a while (a lone Esc). Each returns the inputs completed so far.
class KeyDecoder {
  public:
    std::vector<Input> feed(std::string_view bytes);
    std::vector<Input> timeout();
    // True while an escape sequence has begun but not ended.
    bool pending() const { return !buffer_.empty(); }
    // How many characters that code page 437 cannot hold (a euro sign, an
    // emoji, CJK) arrived since the last call. They give no key; the
    // terminal rings the bell for them, so that the user sees they were not taken.
    int take_unheld() { return std::exchange(unheld_, 0); }

  private:
    void decode(std::vector<Input>& out, bool flush);
    std::string buffer_;
    std::uint32_t utf8_ = 0;
    int utf8_left_ = 0;
    int unheld_ = 0;
};

}  // namespace qv::platform
