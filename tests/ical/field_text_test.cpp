// Raw field bytes as property text and back.
#include "ical/field_text.h"

#include <gtest/gtest.h>

namespace qv::ical {
namespace {

TEST(FieldText, PlainTextStaysAndEveryOtherByteIsEscaped) {
    // Each pair is checked in both directions. The percent sign is escaped too, as %25, or
    // decoding could not tell it from the start of an escape. The explicit length 6 keeps the two
    // NUL bytes in the string.
    const std::pair<std::string, std::string> cases[] = {
        {"01/15/26", "01/15/26"},
        {"d 014000Eternity05", "d 014000Eternity05"},
        {" b ", "%20b%20"},
        {std::string("Caf\x82\0\0", 6), "Caf%82%00%00"},
        {"a,b;c:d\\e\"f%g", "a%2Cb%3Bc%3Ad%5Ce%22f%25g"},
        {"\r\n\t", "%0D%0A%09"},
        {"", ""},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(encode_field(bytes), text);
        EXPECT_EQ(decode_field(text), bytes) << text;
    }
}

TEST(FieldText, EveryByteComesBack) {
    std::string bytes;
    for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
    EXPECT_EQ(decode_field(encode_field(bytes)), bytes);
}

// One bad escape refuses the whole text, even after good characters as in "ab%zz". Lower-case hex
// digits are accepted, though encoding writes upper case.
TEST(FieldText, ABrokenEscapeIsNoField) {
    for (const char* text : {"%", "%4", "%G0", "ab%zz", "%%"})
        EXPECT_FALSE(decode_field(text)) << text;
    EXPECT_EQ(decode_field("%4a"), "J");
}

}  // namespace
}  // namespace qv::ical
