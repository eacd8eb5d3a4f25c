// The printed pages of a printer byte stream, as a printer would put them on
// paper: a list of pages, each its paper size and what lies on it, all in
// inches from the paper's top left corner.
//
//   TextCell  one character printed from the printer's font: where it stands
//             (left edge, baseline), its cell width (the pitch, doubled in
//             double width), its type size and style, and the line spacing
//             in force, which the line-drawing characters span so that they
//             join the lines above and below.
//   Dot       one dot of a bit image (a pin of a dot-matrix head).
//   Rule      a filled rectangle (laser rules and raster graphics).
//
// A page knows nothing of how it is drawn; printed_pages/drawing.h draws it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv::printout {

// Styles of a text cell, as bits.
namespace style {
inline constexpr std::uint8_t kBold = 0x01;
inline constexpr std::uint8_t kItalic = 0x02;
inline constexpr std::uint8_t kUnderline = 0x04;
}  // namespace style

struct TextCell {
    std::uint8_t code = ' ';  // code page 437
    std::uint8_t style = 0;
    double x = 0;  // left edge of the cell
    double baseline = 0;
    double width = 0;          // the cell's advance
    double size = 0;           // height of the type
    double stroke_centre = 0;  // where the horizontal strokes of line drawing run
    double line_pitch = 0;     // vertical strokes reach half of it above and below
};

struct Dot {
    double x = 0;  // centre
    double y = 0;
    double diameter = 0;
};

struct Rule {
    double x = 0;  // top left corner
    double y = 0;
    double width = 0;
    double height = 0;
    double grey = 0;  // 0 black, 1 white
};

struct Page {
    double width = 8.5;
    double height = 11;
    std::vector<TextCell> cells;
    std::vector<Dot> dots;
    std::vector<Rule> rules;

    bool empty() const { return cells.empty() && dots.empty() && rules.empty(); }
};

// What was read besides the pages: commands the renderer skipped.
struct ReadReport {
    int ignored_commands = 0;   // known commands that change nothing on paper here
    int unknown_commands = 0;   // commands no printer of the language has
    bool truncated = false;     // the stream ended inside a command
    int overflowing_pages = 0;  // forms whose printing ran past their bottom edge
};

struct Document {
    std::vector<Page> pages;  // at least one
    ReadReport report;
};

// Takes each page as soon as the printer has finished it.
using PageHandler = std::function<void(Page&& page)>;

// A page as lines of code page 437 text, one for each baseline from the top:
// the cells from the left, a gap as the blanks that would fill it. For tests
// and for looking at pages as text.
std::vector<std::string> text_lines(const Page& page);

}  // namespace qv::printout
