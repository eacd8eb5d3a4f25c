// The line-drawing and block characters of code page 437 (176-223) as
// shapes: each box character is up to four arms from the cell's centre, single
// or double, drawn as straight strokes that reach the cell's edges, so that
// the strokes of neighbouring cells meet and boxes close. The arms' lengths
// come from the cell: half its width across, half the line spacing up and
// down. Blocks and shades fill parts of the cell.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "printed_pages/page.h"

namespace qv::printout {

enum class Line : std::uint8_t { none, single, double_ };

struct Arms {
    Line up = Line::none, down = Line::none, left = Line::none, right = Line::none;
};

// The arms of a box character (179-218); nothing for any other code.
std::optional<Arms> box_arms(std::uint8_t code);

// A straight stroke, across or down.
struct Stroke {
    double x0, y0, x1, y1;
    double weight;  // line width
};

inline constexpr double kSingleWeight = 0.010;  // inches
inline constexpr double kDoubleWeight = 0.007;

// Appends the strokes of a box character's cell.
void box_strokes(const TextCell& cell, const Arms& arms, std::vector<Stroke>& out);

// The strokes with the collinear pieces that touch or overlap joined into one.
std::vector<Stroke> joined(std::vector<Stroke> strokes);

// A block or shade character: the part of the cell it fills and its grey
// (0 black).
struct Block {
    double x, y, width, height;
    double grey;
};
std::optional<Block> block_of(const TextCell& cell);

// Whether the cell is drawn as lines or a block instead of type.
inline bool drawn_as_shape(std::uint8_t code) { return code >= 176 && code <= 223; }

}  // namespace qv::printout
