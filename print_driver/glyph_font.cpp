/*
 * Turns a character code into a glyph number, a font code into one of the built fonts, and a font
 * and glyph into trimmed column data.
 */
#include "print_driver/glyph_font.h"

#include <algorithm>

namespace qv {

std::uint8_t glyph_number(std::uint8_t c) {
    if (c == 0) return ' ' - 1;
    return static_cast<std::uint8_t>(c <= 126 ? c - 1 : c - 95);
}

const GlyphFont& glyph_font(std::uint8_t font_code) {
    return kGlyphFonts[std::min<std::size_t>(font_code / 2, kGlyphFonts.size() - 1)];
}

GlyphShape glyph_shape(const GlyphFont& font, std::uint8_t glyph) {
    if (glyph >= font.entries.size()) return {};
    const std::uint8_t entry = font.entries[glyph];
    if (entry == 0) return {};
    // Sixteen columns do not fit a nibble, hence 0xFF; 0x53 means 3 blanks, then 5 columns.
    const int leading = entry == 0xFF ? 0 : entry & 0x0F;
    const std::size_t count = entry == 0xFF ? 16 : entry >> 4;
    return {leading, font.columns.subspan(font.offsets[glyph], count)};
}

}  // namespace qv
