// The glyph fonts of the printer filter: the drawings every printer gets.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "print_driver/glyph_font.h"
#include "support/hex.h"

namespace qv {
namespace {

// Checks the glyph fonts from three sides: literal drawings at 12 columns, the size rules of the
// stored shapes, and where line strokes must lie in the seven widths. glyph_number turns a
// character code into a glyph number, glyph_shape finds the stored columns, and columns() pads
// them to full width so that tests can compare by position. A column is one byte with bit 7 at the
// top. The codes here select fonts from the widest, 16 columns, down to 7.
constexpr std::uint8_t kFontCodes[] = {0, 2, 4, 6, 8, 10, 12};

// All columns of a glyph, blanks included.
std::vector<std::uint8_t> columns(const GlyphFont& font, std::uint8_t glyph) {
    // Starting from zeros leaves both the leading columns and those after the stored data blank.
    std::vector<std::uint8_t> all(font.width, 0);
    const GlyphShape shape = glyph_shape(font, glyph);
    // The index stays in range only while leading plus the data size is at most the width.
    // EveryFontHoldsEveryGlyphWithinItsWidth checks that on the shapes themselves.
    for (std::size_t i = 0; i < shape.data.size(); ++i) all[shape.leading + i] = shape.data[i];
    return all;
}

using testing::hex;

TEST(GlyphFont, TwelveColumnDrawings) {
    struct Case {
        std::uint8_t c;
        const char* columns;
    };
    // In ╔ the outer vertical, column 4, starts at the upper rule on bit 5 (3F), while the inner
    // one, column 6, starts at bit 3 and is crossed by the upper rule (20 + 0F = 2F).
    const Case cases[] = {
        {179, "00 00 00 00 00 00 FF 00 00 00 00 00"},  // │
        {196, "08 08 08 08 08 08 08 08 08 08 08 08"},  // ─
        {197, "08 08 08 08 08 08 FF 08 08 08 08 08"},  // ┼
        {218, "00 00 00 00 00 00 0F 08 08 08 08 08"},  // ┌
        {205, "28 28 28 28 28 28 28 28 28 28 28 28"},  // ═
        {219, "FF FF FF FF FF FF FF FF FF FF FF FF"},  // █
        {176, "AA 00 55 00 AA 00 55 00 AA 00 55 00"},  // ░
        {1, "00 3C 42 A9 A9 85 85 A9 A9 42 3C 00"},    // ☺
        {201, "00 00 00 00 3F 20 2F 28 28 28 28 28"},  // ╔
        {188, "28 28 28 28 E8 08 F8 00 00 00 00 00"},  // ╝
        {209, "28 28 28 28 28 28 2F 28 28 28 28 28"},  // ╤
        {215, "08 08 08 08 FF 08 FF 08 08 08 08 08"},  // ╫
        {32, "00 00 00 00 00 00 00 00 00 00 00 00"},   // blank
    };
    const GlyphFont& font = glyph_font(6);
    // The strings above hold 12 columns, so with another width no comparison would mean anything.
    ASSERT_EQ(font.width, 12);
    for (const Case& c : cases) {
        EXPECT_EQ(hex(columns(font, glyph_number(c.c))), c.columns) << int(c.c);
    }
}

TEST(GlyphFont, EveryFontHoldsEveryGlyphWithinItsWidth) {
    // Runs parallel to kFontCodes: code 0 gives 16 columns, code 6 gives 12, code 12 gives 7.
    const int widths[] = {16, 15, 14, 12, 10, 8, 7};
    for (int i = 0; i < 7; ++i) {
        const GlyphFont& font = glyph_font(kFontCodes[i]);
        EXPECT_EQ(font.width, widths[i]);
        // Stops here on a wrong count, because the checks below index entries and shapes by glyph
        // number.
        ASSERT_EQ(font.entries.size(), std::size_t(kGlyphCount));
        for (int g = 0; g < kGlyphCount; ++g) {
            const GlyphShape shape = glyph_shape(font, static_cast<std::uint8_t>(g));
            EXPECT_LE(shape.leading + shape.data.size(), std::size_t(font.width)) << g;
            // Glyph 31 is the blank, the number that code 32 maps to, so it alone may have no
            // data. Its entry must be 0.
            if (g != ' ' - 1) {
                EXPECT_FALSE(shape.data.empty()) << "glyph " << g << " is blank";
            }
        }
        EXPECT_EQ(font.entries[' ' - 1], 0);
    }
}

// Lines lie where the strokes of neighbouring characters meet them, in every
// width: single vertical at width/2, double at width/2 - 2 and width/2, single
// horizontal on bit 3, double on bits 5 and 3; the special glyph is two full
// columns at the centre.
TEST(GlyphFont, StrokePositionsInEveryWidth) {
    for (const std::uint8_t code : kFontCodes) {
        const GlyphFont& font = glyph_font(code);
        // The division rounds down, so in odd widths the centre is the true middle: 7 columns give
        // c = 3 and the double line lies in columns 1 and 3.
        const int w = font.width, c = w / 2;
        std::vector<std::uint8_t> bar(w, 0), twin(w, 0), cross(w, 0x08), special(w, 0);
        // The cross already carries its horizontal on bit 3; its centre column is overwritten with
        // the full vertical.
        bar[c] = twin[c - 2] = twin[c] = cross[c] = special[c - 1] = special[c] = 0xFF;
        EXPECT_EQ(columns(font, glyph_number(179)), bar) << w;
        EXPECT_EQ(columns(font, glyph_number(186)), twin) << w;
        EXPECT_EQ(columns(font, glyph_number(197)), cross) << w;
        EXPECT_EQ(columns(font, glyph_number(196)), std::vector<std::uint8_t>(w, 0x08)) << w;
        EXPECT_EQ(columns(font, glyph_number(205)), std::vector<std::uint8_t>(w, 0x28)) << w;
        // kSpecialGlyph is itself a glyph number, so it does not go through glyph_number.
        EXPECT_EQ(columns(font, kSpecialGlyph), special) << w;
    }
}

// A line leaving a character at its top or bottom reaches the edge pin, so
// that it meets the line above or below.
TEST(GlyphFont, VerticalStrokesReachTheEdges) {
    struct Case {
        std::uint8_t pin;  // bit 7 the top edge, bit 0 the bottom edge
        bool twin;
        std::vector<std::uint8_t> codes;
    };
    // A character whose vertical runs through, such as │ or ╬, is listed for both edges; a corner
    // is listed for one, ┌ at the bottom and ╝ at the top.
    const Case cases[] = {
        {0x80, false, {179, 180, 181, 190, 192, 193, 195, 197, 198, 207, 212, 216, 217}},
        {0x80, true, {182, 185, 186, 188, 189, 199, 200, 202, 204, 206, 208, 211, 215}},
        {0x01, false, {179, 180, 181, 184, 191, 194, 195, 197, 198, 209, 213, 216, 218}},
        {0x01, true, {182, 183, 185, 186, 187, 199, 201, 203, 204, 206, 210, 214, 215}},
    };
    for (const std::uint8_t font_code : kFontCodes) {
        const GlyphFont& font = glyph_font(font_code);
        const int c = font.width / 2;
        for (const Case& k : cases) {
            for (const std::uint8_t code : k.codes) {
                const std::vector<std::uint8_t> cols = columns(font, glyph_number(code));
                EXPECT_TRUE(cols[c] & k.pin) << int(code) << " width " << font.width;
                if (k.twin) {
                    EXPECT_TRUE(cols[c - 2] & k.pin) << int(code) << " width " << font.width;
                }
                // No other column may touch the edge, or a stray dot would join the line above or
                // below. ╔ in 12 columns has bit 0 set in 3F and 2F, columns 4 and 6, but not in
                // 20 or 28.
                for (int col = 0; col < font.width; ++col) {
                    if (col != c && !(k.twin && col == c - 2)) {
                        EXPECT_FALSE(cols[col] & k.pin) << int(code) << " col " << col;
                    }
                }
            }
        }
    }
}

TEST(GlyphFont, GlyphNumbers) {
    struct Case {
        std::uint8_t c;
        int glyph;
    };
    // Codes 1 to 126 in this list map to one less, and those from 127 up to 95 less: 179 - 95 =
    // 84. Code 0 shares glyph 31 with the blank.
    const Case cases[] = {{1, 0},    {31, 30},   {32, 31},   {126, 125}, {127, 32},
                          {179, 84}, {244, 149}, {254, 159}, {255, 160}, {0, 31}};
    for (const Case& c : cases) EXPECT_EQ(glyph_number(c.c), c.glyph) << int(c.c);
}

}  // namespace
}  // namespace qv
