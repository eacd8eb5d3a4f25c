/*
 * Turns the bytes a terminal sends into PC key codes and mouse clicks. feed appends to a buffer
 * and decode takes finished inputs off its front: from an ESC on, escape hands the bytes to csi or
 * ss3, and other bytes are plain characters or parts of UTF-8 ones. An unfinished escape sequence
 * waits in the buffer, an unfinished UTF-8 character in utf8_ and utf8_left_. timeout runs the
 * same loop without waiting, and the caller must use it for a lone Esc to come out.
 */
#include "platform/keys.h"

#include <algorithm>
#include <optional>

#include "platform/cp437.h"

namespace qv::platform {
namespace {

constexpr char kEscByte = 0x1B;
// Once this many bytes are buffered from the ESC on without an end, decode stops waiting: the ESC
// becomes a key and the rest is read as text.
constexpr std::size_t kLongestSequence = 32;

enum class Parse { kDone, kNeedMore, kInvalid };

// used counts from the start of the view a function was given, so csi and ss3 leave out the two
// bytes before theirs and escape adds them. kDone with no inputs means the sequence is swallowed.
struct Decoded {
    Parse state;
    std::size_t used = 0;
    std::vector<Input> inputs{};
};

Key extended(std::uint8_t scan) { return Key{0, scan}; }

// Modifier parameter of xterm sequences: 2 Shift, 3 Alt, 5 Ctrl.
enum class Mod { kNone, kShift, kAlt, kCtrl };

// Combinations count as no modifier: 6, Ctrl with Shift, gives the plain key.
Mod modifier_of(int param) {
    switch (param) {
        case 2:
            return Mod::kShift;
        case 3:
            return Mod::kAlt;
        case 5:
            return Mod::kCtrl;
        default:
            return Mod::kNone;
    }
}

// Function key n (1-12) with a modifier, as the PC keyboard codes it.
std::optional<Key> function_key(int n, Mod mod) {
    // F11 and F12 have only plain codes here, so with a modifier they give no key.
    if (n >= 11) {
        if (mod != Mod::kNone) return std::nullopt;
        return extended(n == 11 ? scan::kF11 : scan::kF12);
    }
    const int base = mod == Mod::kShift  ? scan::kShiftF1
                     : mod == Mod::kCtrl ? scan::kCtrlF1
                     : mod == Mod::kAlt  ? scan::kAltF1
                                         : scan::kF1;
    // The codes of F1 to F10 run on without a gap in each group: Shift+F3 is 84 + 3 - 1 = 86.
    return extended(static_cast<std::uint8_t>(base + n - 1));
}

// Cursor and editing keys: letter finals (A B C D H F) or tilde numbers.
std::optional<Key> cursor_key(char final_or_tilde, int number, Mod mod) {
    struct Entry {
        char final;
        int number;
        std::uint8_t plain, ctrl;
    };
    // Letter finals carry number 0. Home and End appear under two tilde numbers each, as terminals
    // differ in which they send.
    static constexpr Entry kTable[] = {
        {'A', 0, scan::kUp, scan::kCtrlUp},       {'B', 0, scan::kDown, scan::kCtrlDown},
        {'C', 0, scan::kRight, scan::kCtrlRight}, {'D', 0, scan::kLeft, scan::kCtrlLeft},
        {'H', 0, scan::kHome, scan::kCtrlHome},   {'F', 0, scan::kEnd, scan::kCtrlEnd},
        {'~', 1, scan::kHome, scan::kCtrlHome},   {'~', 7, scan::kHome, scan::kCtrlHome},
        {'~', 4, scan::kEnd, scan::kCtrlEnd},     {'~', 8, scan::kEnd, scan::kCtrlEnd},
        {'~', 2, scan::kIns, scan::kCtrlIns},     {'~', 3, scan::kDel, scan::kCtrlDel},
        {'~', 5, scan::kPgUp, scan::kCtrlPgUp},   {'~', 6, scan::kPgDn, scan::kCtrlPgDn},
    };
    // Only Ctrl has codes of its own; Shift and Alt give the plain key.
    for (const Entry& e : kTable) {
        if (e.final == final_or_tilde && e.number == number)
            return extended(mod == Mod::kCtrl ? e.ctrl : e.plain);
    }
    return std::nullopt;
}

std::optional<Key> tilde_function_key(int number, Mod mod) {
    // The index plus one is the function key. The numbers skip 16 and 22, so 17 at index 5 is F6.
    static constexpr int kNumbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
    for (int i = 0; i < 12; ++i) {
        if (kNumbers[i] == number) return function_key(i + 1, mod);
    }
    return std::nullopt;
}

// Parameters stop growing here: no key or screen position comes near it.
constexpr int kLargestParam = 99'999;

// The numbers between ';'; digits only ('<' and the like read as nothing).
std::vector<int> split_params(std::string_view params) {
    // Starts with one zero, so the result is never empty: "" gives {0} and "5;" gives {5, 0}.
    std::vector<int> values(1, 0);
    for (const char c : params) {
        if (c == ';') {
            values.push_back(0);
        } else if (c >= '0' && c <= '9') {
            // Capping at every digit keeps the product below a million, so a long run of digits
            // cannot overflow.
            values.back() = std::min(values.back() * 10 + (c - '0'), kLargestParam);
        }
    }
    return values;
}

// ESC [ < b ; x ; y M — a press of a button (releases, motion and wheel are
// ignored, and so is a position before the first row or column).
std::vector<Input> sgr_mouse(std::string_view params, char final) {
    const auto v = split_params(params);
    if (final != 'M' || v.size() != 3) return {};
    const int button = v[0];
    // Bit 32 marks motion, 64 the wheel, and low bits of 3 no button. The bits for Shift, Alt and
    // Ctrl are not tested, so a click with those held still counts.
    if ((button & (32 | 64)) || (button & 3) == 3 || v[1] < 1 || v[2] < 1) return {};
    // The terminal sends the column first and counts from 1: "0;10;5" becomes row 4, column 9.
    return {Click{v[2] - 1, v[1] - 1}};
}

Decoded csi(std::string_view s) {
    // s starts after "ESC [".
    if (!s.empty() && s[0] == 'M') {  // X10 mouse: three bytes follow
        if (s.size() < 4) return {Parse::kNeedMore};
        // Each value is sent with 32 added, and positions count from 1, so byte 33 is column or
        // row 0.
        const int button = static_cast<std::uint8_t>(s[1]) - 32;
        const int col = static_cast<std::uint8_t>(s[2]) - 33;
        const int row = static_cast<std::uint8_t>(s[3]) - 33;
        // All four bytes are used up even when the event is ignored, or its position would be read
        // as typed text.
        Decoded d{Parse::kDone, 4};
        if ((button & 3) != 3 && !(button & (32 | 64))) d.inputs.push_back(Click{row, col});
        return d;
    }
    if (!s.empty() && s[0] == '[') {  // Linux console F1-F5: ESC [ [ A..E
        if (s.size() < 2) return {Parse::kNeedMore};
        if (s[1] >= 'A' && s[1] <= 'E')
            return {Parse::kDone, 2, {*function_key(s[1] - 'A' + 1, Mod::kNone)}};
        return {Parse::kInvalid, 2};
    }
    std::size_t i = 0;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';' || s[i] == '<')) ++i;
    // Only parameters so far; the final byte that tells what they mean has yet to arrive.
    if (i == s.size()) return {Parse::kNeedMore};
    const char final = s[i];
    const std::string_view params = s.substr(0, i);
    // Counts the final byte too. A final that matches no key leaves inputs empty, and the sequence
    // vanishes.
    Decoded d{Parse::kDone, i + 1};
    if (!params.empty() && params[0] == '<') {
        d.inputs = sgr_mouse(params.substr(1), final);
        return d;
    }
    const auto v = split_params(params);
    const int number = params.empty() ? 0 : v[0];
    // The modifier is the second parameter: "1;5A" is Ctrl+Up. For letter finals the first number
    // is ignored.
    const Mod mod = v.size() >= 2 ? modifier_of(v[1]) : Mod::kNone;
    std::optional<Key> key;
    if (final == 'Z') {
        key = extended(scan::kShiftTab);
    } else if (final == '~') {
        key = cursor_key('~', number, mod);
        // The two tables share no number, so a miss in the first simply moves on to the second.
        if (!key) key = tilde_function_key(number, mod);
    } else if (final >= 'P' && final <= 'S') {
        key = function_key(final - 'P' + 1, mod);
    } else {
        key = cursor_key(final, 0, mod);
    }
    if (key) d.inputs.push_back(*key);
    return d;
}

Decoded ss3(std::string_view s) {
    // s starts after "ESC O".
    if (s.empty()) return {Parse::kNeedMore};
    // The same finals as after "ESC [", but without parameters, so no modifier can be read.
    const char c = s[0];
    std::optional<Key> key;
    if (c >= 'P' && c <= 'S')
        key = function_key(c - 'P' + 1, Mod::kNone);
    else
        key = cursor_key(c, 0, Mod::kNone);
    if (!key) return {Parse::kInvalid, 1};
    return {Parse::kDone, 1, {*key}};
}

// A sequence that starts with ESC at s[0].
Decoded escape(std::string_view s) {
    // A lone Esc and the start of a sequence look alike here; only more bytes or a timeout can
    // tell.
    if (s.size() < 2) return {Parse::kNeedMore};
    Decoded d{Parse::kInvalid, 1};
    if (s[1] == '[')
        d = csi(s.substr(2));
    else if (s[1] == 'O')
        d = ss3(s.substr(2));
    else
        return {Parse::kInvalid, 0};
    // Returned before the two introducer bytes are added, as nothing is used up yet. Any kInvalid
    // that leaves this function therefore means that ESC began no known sequence.
    if (d.state == Parse::kNeedMore) return d;
    d.used += 2;
    if (d.state == Parse::kInvalid) d.state = Parse::kDone;  // unknown sequences are dropped
    return d;
}

Key plain_key(std::uint8_t byte) {
    // Both DEL and byte 8 come out as Backspace, just as LF and CR both come out as Enter.
    if (byte == 0x7F) return Key{ch::kBackspace, 0};
    if (byte == '\n') return Key{ch::kEnter, 0};
    return Key{byte, 0};
}

}  // namespace

void KeyDecoder::decode(std::vector<Input>& out, bool flush) {
    std::size_t pos = 0;
    while (pos < buffer_.size()) {
        // Points into buffer_, which must not change until the loop is over; that is why the erase
        // waits until the end.
        const std::string_view rest(buffer_.data() + pos, buffer_.size() - pos);
        const auto byte = static_cast<std::uint8_t>(rest[0]);
        if (byte == kEscByte) {
            const Decoded d = escape(rest);
            // On a flush or an overlong sequence this falls through to the Esc key, and the bytes
            // after it are read as ordinary input: "ESC [" gives Esc and then '['.
            if (d.state == Parse::kNeedMore && !flush && rest.size() < kLongestSequence) break;
            if (d.state == Parse::kDone) {
                out.insert(out.end(), d.inputs.begin(), d.inputs.end());
                pos += d.used;
                continue;
            }
            out.push_back(Key{ch::kEsc, 0});  // a lone Esc, or Esc before an ordinary key
            ++pos;
            continue;
        }
        if (utf8_left_ > 0) {
            if ((byte & 0xC0) == 0x80) {
                // Each further byte adds six bits: for the euro sign E2 82 AC the value goes 2,
                // 0x82, 0x20AC.
                utf8_ = (utf8_ << 6) | (byte & 0x3F);
                if (--utf8_left_ == 0) {
                    const int cp = unicode_to_cp437(utf8_);
                    // A result of 0 gives neither a key nor a count, since a Key with character 0
                    // would mean an extended key.
                    if (cp > 0) out.push_back(Key{static_cast<std::uint8_t>(cp), 0});
                    if (cp < 0) ++unheld_;
                }
                ++pos;
                continue;
            }
            utf8_left_ = 0;  // a broken sequence: start over with this byte
        }
        // Bytes 0x80 to 0xBF without a lead byte, and those from 0xF8 up, match neither branch and
        // are skipped.
        if (byte >= 0xC0 && byte < 0xF8) {
            utf8_left_ = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
            // The shift leaves the value bits of the lead byte: masks 0x1F, 0x0F and 0x07 for one,
            // two and three bytes to follow.
            utf8_ = byte & (0x3F >> utf8_left_);
        } else if (byte < 0x80) {
            out.push_back(plain_key(byte));
        }
        ++pos;
    }
    // What stays is at most one unfinished escape sequence, which is what pending() reports.
    buffer_.erase(0, pos);
}

std::vector<Input> KeyDecoder::feed(std::string_view bytes) {
    buffer_.append(bytes);
    std::vector<Input> out;
    decode(out, false);
    return out;
}

std::vector<Input> KeyDecoder::timeout() {
    std::vector<Input> out;
    // With flush set the loop never stops early, so the buffer is empty afterwards; a
    // half-received UTF-8 character is still kept.
    decode(out, true);
    return out;
}

}  // namespace qv::platform
