// Code page 437 and Unicode: every file keeps CP437 bytes; terminals and
// standard output get UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv::platform {

// The Unicode code point shown for a CP437 byte (0x01 is ☺, 0xB1 ▒, 0xC9 ╔).
char32_t cp437_to_unicode(std::uint8_t byte);

// The CP437 byte of a code point, or -1 when code page 437 has none.
int unicode_to_cp437(char32_t code_point);

// CP437 bytes to UTF-8. Control bytes 0x00-0x1F and 0x7F become their
// pictures unless keep_controls, which leaves \n, \r, \t and \f as they are.
std::string cp437_to_utf8(std::string_view cp437, bool keep_controls = false);

// UTF-8 to CP437 bytes; a character CP437 lacks becomes '?', and is counted
// in *lost when given.
std::string utf8_to_cp437(std::string_view utf8, int* lost = nullptr);

void append_utf8(std::string& out, char32_t code_point);

}  // namespace qv::platform
