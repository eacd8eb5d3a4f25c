/*
 * Translates text between code page 437 bytes and UTF-8, with Unicode code points as the step
 * between. Two constant tables give the code point of a byte, and the reverse map is built from
 * that same function, so the two directions agree. The string functions walk their input once and
 * handle bytes that need no lookup themselves.
 */
#include "platform/cp437.h"

#include <array>
#include <unordered_map>

namespace qv::platform {
namespace {

// Pictures of the control codes, then 0x80-0xFF, as the PC character set shows them.
constexpr std::u32string_view kLow = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr std::u32string_view kHigh =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

// The tables are indexed by byte without a bounds check, so their lengths must be exactly 32 and
// 128.
static_assert(kLow.size() == 32);
static_assert(kHigh.size() == 128);

// Built on the first lookup and shared from then on. Counting down lets the lowest byte win if a
// code point appeared twice; byte 0 stays out, its picture being a blank like 0x20.
const std::unordered_map<char32_t, std::uint8_t>& reverse_table() {
    static const auto table = [] {
        std::unordered_map<char32_t, std::uint8_t> map;
        for (int b = 255; b >= 1; --b) map[cp437_to_unicode(static_cast<std::uint8_t>(b))] = b;
        return map;
    }();
    return table;
}

}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) {
    if (byte < 0x20) return kLow[byte];
    if (byte == 0x7F) return U'⌂';
    if (byte >= 0x80) return kHigh[byte - 0x80];
    return byte;
}

// The map holds the pictures of control codes, not the codes themselves: U+263A gives 1, but
// U+0001 gives -1.
int unicode_to_cp437(char32_t code_point) {
    if (code_point >= 0x20 && code_point < 0x7F) return static_cast<int>(code_point);
    if (code_point == 0) return 0;
    const auto& table = reverse_table();
    const auto it = table.find(code_point);
    return it == table.end() ? -1 : it->second;
}

// For example U+2592 takes three bytes: 0xE0 | 2, 0x80 | 0x16 and 0x80 | 0x12, that is E2 96 92.
// Code points from cp437_to_unicode never need four.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string cp437_to_utf8(std::string_view cp437, bool keep_controls) {
    std::string out;
    out.reserve(cp437.size() + cp437.size() / 8);
    const auto plain = [keep_controls](std::uint8_t byte) {
        const bool control = byte == '\n' || byte == '\r' || byte == '\t' || byte == '\f';
        return (byte >= 0x20 && byte < 0x7F) || (keep_controls && control);
    };
    std::size_t i = 0;
    while (i < cp437.size()) {
        // Runs of bytes that stand for themselves are copied at once.
        std::size_t end = i;
        while (end < cp437.size() && plain(static_cast<std::uint8_t>(cp437[end]))) ++end;
        out.append(cp437, i, end - i);
        if (end == cp437.size()) break;
        append_utf8(out, cp437_to_unicode(static_cast<std::uint8_t>(cp437[end])));
        i = end + 1;
    }
    return out;
}

// Adds to *lost without resetting it, so one counter can run over several calls.
std::string utf8_to_cp437(std::string_view utf8, int* lost) {
    std::string out;
    const auto unheld = [&] {
        out += '?';
        if (lost != nullptr) ++*lost;
    };
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<std::uint8_t>(utf8[i]);
        int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        // A stray continuation byte or a sequence cut off by the end costs one byte at a time: a
        // final E2 96 gives two question marks.
        if (length == 0 || i + length > utf8.size()) {
            unheld();
            ++i;
            continue;
        }
        // The shift leaves the lead byte's payload bits: for length 3 the mask is 0x0F, so E2
        // yields 2.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
        i += length;
        if (cp < 0x80) {
            out += static_cast<char>(cp);  // control characters pass unchanged
            continue;
        }
        const int byte = unicode_to_cp437(cp);
        if (byte < 0) {
            unheld();
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

}  // namespace qv::platform
