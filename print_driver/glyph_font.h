// The glyph fonts of the printer filter: the code page 437 graphic characters
// drawn as 8-pin bit-image columns (bit 7 the top pin), one font for each glyph
// width: 16, 15, 14, 12, 10, 8 and 7 columns, named by the font codes 0, 2, ...
// 12. Every font holds 161 glyphs. A glyph is kept trimmed: its entry byte is 0
// for an all-blank glyph, 0xFF for sixteen data columns, and otherwise gives
// the blank columns before the data in its low nibble and the number of data
// columns in its high nibble; the rest of the width is blank.
//
// The fonts are made by the build from print_driver/fonts/ (make_glyph_fonts.cpp
// draws lines, blocks and shades by rule and reads the other shapes from
// symbols.txt).
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace qv {

inline constexpr int kGlyphCount = 161;
// Two full-height columns at the centre: the stroke that continues ⌠ below its
// line during the line-end passes.
inline constexpr std::uint8_t kSpecialGlyph = 160;

struct GlyphFont {
    int width = 0;
    std::span<const std::uint8_t> entries;   // one per glyph
    std::span<const std::uint16_t> offsets;  // where each glyph's data columns start
    std::span<const std::uint8_t> columns;
};

struct GlyphShape {
    int leading = 0;                     // blank columns before the data
    std::span<const std::uint8_t> data;  // the data columns; blanks fill the rest
};

// The glyph of a character code: c - 1 for 1-126, c - 95 for 127-255 (127 is
// glyph 32, 255 glyph 160). Code 0 has no drawing and gets the blank's.
std::uint8_t glyph_number(std::uint8_t c);

// The font of a font code (0, 2, ... 12).
const GlyphFont& glyph_font(std::uint8_t font_code);

// The leading blanks and data columns of one glyph.
GlyphShape glyph_shape(const GlyphFont& font, std::uint8_t glyph);

// The seven fonts in font code order, made by the build.
extern const std::array<GlyphFont, 7> kGlyphFonts;

}  // namespace qv
