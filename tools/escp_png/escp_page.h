// What an ESC/P printer puts on paper for a byte stream, as far as the
// printer filter's output needs: the dots of bit images, and a cell for each
// printed text character (the printer's own font is not drawn).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qv::escp {

struct Dot {
    double x;  // inches from the left edge
    double y;  // inches from the top of the first line
};

struct TextCell {
    double x;
    double y;
    double width;
};

struct Page {
    std::vector<Dot> dots;
    std::vector<TextCell> cells;
    double pin_pitch = 1.0 / 72;  // distance between two pins of one column
};

// Follows the stream on a 9-pin printer (line spacing in 1/216 inch) or, for
// letter quality, a 24-pin one (1/180 inch).
Page print_page(std::span<const std::uint8_t> bytes, bool letter_quality);

}  // namespace qv::escp
