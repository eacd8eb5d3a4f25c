// Raw record bytes as the text of an iCalendar property value. Letters,
// digits and the plain punctuation of dates and codes stay as they are; every
// other byte (code page 437 letters, NUL padding, the separators iCalendar
// gives a meaning to, a blank at either end) becomes %XX, so that any field
// comes back byte for byte through any program that keeps property values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv::ical {

std::string encode_field(std::string_view bytes);

// The bytes of an encoded field; nothing when a '%' is not followed by two
// hexadecimal digits.
std::optional<std::string> decode_field(std::string_view text);

}  // namespace qv::ical
