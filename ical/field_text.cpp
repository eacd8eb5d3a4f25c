/*
 * Writes raw bytes as text with %XX escapes and reads them back; the decoder also takes lower-case
 * digits and bytes left unescaped.
 */
#include "ical/field_text.h"

namespace qv::ical {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";
// The percent sign must be listed, or one in the data would be decoded as an escape.
constexpr std::string_view kSpecial = "%,;:\\\"";

bool kept_as_is(unsigned char c, bool at_end) {
    if (c == ' ') return !at_end;
    return c > ' ' && c < 0x7F && kSpecial.find(static_cast<char>(c)) == std::string_view::npos;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string encode_field(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Unsigned, because a negative char would give a negative index into the digits below.
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (kept_as_is(c, i == 0 || i + 1 == bytes.size())) {
            text += static_cast<char>(c);
        } else {
            text += '%';
            text += kHexDigits[c >> 4];
            text += kHexDigits[c & 0x0F];
        }
    }
    return text;
}

std::optional<std::string> decode_field(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        // Both digits must lie inside the text, so "%4" at its end fails.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hex_value(text[i + 1]);
        const int low = hex_value(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // "%2C" gives 2 << 4 | 12 = 44, a comma.
        bytes += static_cast<char>(high << 4 | low);
        i += 2;
    }
    return bytes;
}

}  // namespace qv::ical
