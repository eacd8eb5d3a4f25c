// Makes the glyph fonts of the printer filter as a C++ source file.
//
//   make_glyph_fonts <symbols.txt> <output.cpp>
//
// Each font is an 8-row canvas per glyph, one row per pin (row 0 the top pin,
// bit 7 of a column byte), as wide as the font. Lines, blocks and shades are
// drawn by rule for every width:
//   - a single horizontal line lies on row 4 (bit 3), a double one on rows 2
//     and 4 (bits 5 and 3);
//   - a single vertical line stands at column width/2, a double one at
//     width/2 - 2 and width/2; vertical lines run the full height, so that the
//     strokes of consecutive lines meet;
//   - where lines meet they join as the code page 437 shapes do: a double line
//     stops at a double line on its own side, a line runs through when its arm
//     continues on the other side, and otherwise ends at the nearest line of a
//     T or the farthest line of a corner.
// All other shapes come from symbols.txt, drawn in the 12-column font and
// resampled (nearest column) to the other widths.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 8;
constexpr int kMasterWidth = 12;
constexpr int kGlyphs = 161;
constexpr int kSpecial = 160;
constexpr int kWidths[7] = {16, 15, 14, 12, 10, 8, 7};  // by font code / 2

struct Canvas {
    int width = 0;
    std::array<std::array<bool, 16>, kRows> ink{};

    void set(int row, int col) {
        if (row >= 0 && row < kRows && col >= 0 && col < width) ink[row][col] = true;
    }
    void fill(int row0, int row1, int col0, int col1) {
        for (int r = row0; r <= row1; ++r)
            for (int c = col0; c <= col1; ++c) set(r, c);
    }
    std::uint8_t column(int col) const {
        std::uint8_t bits = 0;
        for (int r = 0; r < kRows; ++r)
            if (ink[r][col]) bits |= static_cast<std::uint8_t>(0x80 >> r);
        return bits;
    }
};

// ---- Lines -------------------------------------------------------------------

enum Weight { kNo = 0, kSingle = 1, kDouble = 2 };
enum Arm { kUp, kDown, kLeft, kRight };

struct Box {
    int code;
    Weight arms[4];  // up, down, left, right
};

constexpr Box kBoxes[] = {
    {179, {kSingle, kSingle, kNo, kNo}},          // │
    {180, {kSingle, kSingle, kSingle, kNo}},      // ┤
    {181, {kSingle, kSingle, kDouble, kNo}},      // ╡
    {182, {kDouble, kDouble, kSingle, kNo}},      // ╢
    {183, {kNo, kDouble, kSingle, kNo}},          // ╖
    {184, {kNo, kSingle, kDouble, kNo}},          // ╕
    {185, {kDouble, kDouble, kDouble, kNo}},      // ╣
    {186, {kDouble, kDouble, kNo, kNo}},          // ║
    {187, {kNo, kDouble, kDouble, kNo}},          // ╗
    {188, {kDouble, kNo, kDouble, kNo}},          // ╝
    {189, {kDouble, kNo, kSingle, kNo}},          // ╜
    {190, {kSingle, kNo, kDouble, kNo}},          // ╛
    {191, {kNo, kSingle, kSingle, kNo}},          // ┐
    {192, {kSingle, kNo, kNo, kSingle}},          // └
    {193, {kSingle, kNo, kSingle, kSingle}},      // ┴
    {194, {kNo, kSingle, kSingle, kSingle}},      // ┬
    {195, {kSingle, kSingle, kNo, kSingle}},      // ├
    {196, {kNo, kNo, kSingle, kSingle}},          // ─
    {197, {kSingle, kSingle, kSingle, kSingle}},  // ┼
    {198, {kSingle, kSingle, kNo, kDouble}},      // ╞
    {199, {kDouble, kDouble, kNo, kSingle}},      // ╟
    {200, {kDouble, kNo, kNo, kDouble}},          // ╚
    {201, {kNo, kDouble, kNo, kDouble}},          // ╔
    {202, {kDouble, kNo, kDouble, kDouble}},      // ╩
    {203, {kNo, kDouble, kDouble, kDouble}},      // ╦
    {204, {kDouble, kDouble, kNo, kDouble}},      // ╠
    {205, {kNo, kNo, kDouble, kDouble}},          // ═
    {206, {kDouble, kDouble, kDouble, kDouble}},  // ╬
    {207, {kSingle, kNo, kDouble, kDouble}},      // ╧
    {208, {kDouble, kNo, kSingle, kSingle}},      // ╨
    {209, {kNo, kSingle, kDouble, kDouble}},      // ╤
    {210, {kNo, kDouble, kSingle, kSingle}},      // ╥
    {211, {kDouble, kNo, kNo, kSingle}},          // ╙
    {212, {kSingle, kNo, kNo, kDouble}},          // ╘
    {213, {kNo, kSingle, kNo, kDouble}},          // ╒
    {214, {kNo, kDouble, kNo, kSingle}},          // ╓
    {215, {kDouble, kDouble, kSingle, kSingle}},  // ╫
    {216, {kSingle, kSingle, kDouble, kDouble}},  // ╪
    {217, {kSingle, kNo, kSingle, kNo}},          // ┘
    {218, {kNo, kSingle, kNo, kSingle}},          // ┌
};

constexpr bool is_vertical(Arm a) { return a == kUp || a == kDown; }
constexpr Arm opposite(Arm a) {
    return a == kUp ? kDown : a == kDown ? kUp : a == kLeft ? kRight : kLeft;
}

class BoxDrawer {
  public:
    BoxDrawer(const Box& box, Canvas& canvas)
        : box_(box), canvas_(canvas), centre_(canvas.width / 2) {}

    void draw() {
        for (Arm arm : {kUp, kDown, kLeft, kRight})
            if (weight(arm) != kNo) draw_arm(arm);
    }

  private:
    Weight weight(Arm a) const { return box_.arms[a]; }

    // Where the lines of an arm lie across it: columns of vertical arms, rows
    // of horizontal ones; a double line lists its left or upper line first.
    std::vector<int> lines(Arm a) const {
        const int single = is_vertical(a) ? centre_ : 4;
        if (weight(a) == kSingle) return {single};
        return {single - 2, single};
    }

    // The perpendicular arms, left/upper first.
    std::array<Arm, 2> across(Arm a) const {
        return is_vertical(a) ? std::array{kLeft, kRight} : std::array{kUp, kDown};
    }

    // Along the arm, the position of a perpendicular line nearest to (or
    // farthest from) the edge the arm starts at.
    int pick(Arm a, const std::vector<int>& positions, bool nearest) const {
        const bool from_low_edge = a == kUp || a == kLeft;
        const auto [low, high] = std::minmax_element(positions.begin(), positions.end());
        return from_low_edge == nearest ? *low : *high;
    }

    std::vector<int> lines_of(std::initializer_list<Arm> arms) const {
        std::vector<int> all;
        for (Arm a : arms)
            if (weight(a) != kNo)
                for (int p : lines(a)) all.push_back(p);
        return all;
    }

    // The position along the arm where one of its lines stops; nothing when it
    // runs through to the far edge.
    std::optional<int> stop(Arm a, std::size_t line_index) const {
        const auto [first, second] = across(a);
        if (weight(a) == kDouble) {
            const Arm side = line_index == 0 ? first : second;
            if (weight(side) == kDouble) return pick(a, lines(side), true);
        }
        if (weight(opposite(a)) != kNo) return std::nullopt;
        const std::vector<int> perpendicular = lines_of({first, second});
        if (perpendicular.empty()) return is_vertical(a) ? 4 : centre_;
        const bool tee = weight(first) != kNo && weight(second) != kNo;
        return pick(a, perpendicular, weight(a) == kSingle && tee);
    }

    void draw_arm(Arm a) {
        const std::vector<int> positions = lines(a);
        const int far_edge = is_vertical(a) ? kRows - 1 : canvas_.width - 1;
        for (std::size_t i = 0; i < positions.size(); ++i) {
            const std::optional<int> end = stop(a, i);
            int from = a == kUp || a == kLeft ? 0 : far_edge;
            int to = end ? *end : (from == 0 ? far_edge : 0);
            if (from > to) std::swap(from, to);
            if (is_vertical(a))
                canvas_.fill(from, to, positions[i], positions[i]);
            else
                canvas_.fill(positions[i], positions[i], from, to);
        }
    }

    const Box& box_;
    Canvas& canvas_;
    int centre_;
};

// ---- Blocks, shades and the integral's halves ----------------------------------

void draw_pattern(Canvas& canvas, std::initializer_list<std::uint8_t> pattern) {
    const std::vector<std::uint8_t> columns(pattern);
    for (int c = 0; c < canvas.width; ++c)
        for (int r = 0; r < kRows; ++r)
            if (columns[c % columns.size()] & (0x80 >> r)) canvas.set(r, c);
}

// Draws the glyphs made by rule; false when the code is not one of them.
bool draw_by_rule(int glyph, int code, Canvas& canvas) {
    const int w = canvas.width;
    const int c = w / 2;
    if (glyph == kSpecial) {
        canvas.fill(0, kRows - 1, c - 1, c);
        return true;
    }
    for (const Box& box : kBoxes) {
        if (box.code == code) {
            BoxDrawer(box, canvas).draw();
            return true;
        }
    }
    switch (code) {
        case 32:
            return true;  // blank
        case 176:
            draw_pattern(canvas, {0xAA, 0x00, 0x55, 0x00});
            return true;  // ░
        case 177:
            draw_pattern(canvas, {0xAA, 0x55});
            return true;  // ▒
        case 178:
            draw_pattern(canvas, {0x55, 0xFF, 0xAA, 0xFF});
            return true;  // ▓
        case 219:
            canvas.fill(0, 7, 0, w - 1);
            return true;  // █
        case 220:
            canvas.fill(4, 7, 0, w - 1);
            return true;  // ▄
        case 221:
            canvas.fill(0, 7, 0, c - 1);
            return true;  // ▌
        case 222:
            canvas.fill(0, 7, c, w - 1);
            return true;  // ▐
        case 223:
            canvas.fill(0, 3, 0, w - 1);
            return true;  // ▀
        case 244:         // ⌠, its stem as glyph 160
            canvas.fill(0, 0, c, c + 2);
            canvas.set(1, c + 2);
            canvas.fill(1, 7, c - 1, c);
            return true;
        case 245:  // ⌡
            canvas.fill(0, 6, c - 1, c);
            canvas.set(6, c - 3);
            canvas.fill(7, 7, c - 3, c - 1);
            return true;
        default:
            return false;
    }
}

// ---- Shapes from symbols.txt ----------------------------------------------------

using Master = std::array<std::string, kRows>;

bool fail(const std::string& message) {
    std::cerr << "make_glyph_fonts: " << message << "\n";
    return false;
}

bool read_symbols(const char* path, std::map<int, Master>& symbols) {
    std::ifstream in(path);
    if (!in) return fail(std::string("cannot read ") + path);
    std::string line;
    int number = 0;
    std::optional<int> code;
    int row = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string where = std::string(path) + ":" + std::to_string(number) + ": ";
        if (line.empty() || line.starts_with("//")) continue;
        if (!code) {
            int value = 0;
            if (std::sscanf(line.c_str(), "%d", &value) != 1 || value < 1 || value > 254)
                return fail(where + "expected a character code");
            if (symbols.count(value)) return fail(where + "code drawn twice");
            code = value;
            row = 0;
            continue;
        }
        if (line.size() != kMasterWidth || line.find_first_not_of("#.") != std::string::npos)
            return fail(where + "a row is 12 of '#' and '.'");
        symbols[*code][row] = line;
        if (++row == kRows) code.reset();
    }
    if (code) return fail(std::string(path) + ": last glyph is short of rows");
    return true;
}

// The master column nearest to the centre of a column of the canvas, taken
// from the mirrored side in the right half so that symmetric shapes stay so.
int source_column(int col, int width) {
    if (2 * col >= width) return kMasterWidth - 1 - source_column(width - 1 - col, width);
    return (2 * col + 1) * kMasterWidth / (2 * width);
}

void draw_symbol(const Master& master, Canvas& canvas) {
    for (int c = 0; c < canvas.width; ++c) {
        const int source = source_column(c, canvas.width);
        for (int r = 0; r < kRows; ++r)
            if (master[r][source] == '#') canvas.set(r, c);
    }
}

// ---- Output ---------------------------------------------------------------------

int code_of(int glyph) { return glyph < 32 ? glyph + 1 : glyph + 95; }

struct Font {
    int width;
    std::vector<std::uint8_t> entries, columns;
    std::vector<std::uint16_t> offsets;
};

// Trims a glyph to its data columns and appends it to the font.
bool add_glyph(Font& font, const Canvas& canvas, int glyph) {
    int first = 0, last = canvas.width - 1;
    while (first < canvas.width && canvas.column(first) == 0) ++first;
    while (last >= first && canvas.column(last) == 0) --last;
    font.offsets.push_back(static_cast<std::uint16_t>(font.columns.size()));
    if (first > last) {
        font.entries.push_back(0);
        return true;
    }
    const int count = last - first + 1;
    if (count == 16) {
        font.entries.push_back(0xFF);
    } else if (first > 15) {
        return fail("glyph " + std::to_string(glyph) + " cannot be encoded");
    } else {
        font.entries.push_back(static_cast<std::uint8_t>(count << 4 | first));
    }
    for (int c = first; c <= last; ++c) font.columns.push_back(canvas.column(c));
    return true;
}

bool make_font(int width, const std::map<int, Master>& symbols, Font& font) {
    font.width = width;
    for (int glyph = 0; glyph < kGlyphs; ++glyph) {
        Canvas canvas;
        canvas.width = width;
        const int code = code_of(glyph);
        if (!draw_by_rule(glyph, code, canvas)) {
            const auto found = symbols.find(code);
            if (found == symbols.end()) return fail("no drawing of code " + std::to_string(code));
            draw_symbol(found->second, canvas);
        }
        if (!add_glyph(font, canvas, glyph)) return false;
    }
    return true;
}

bool check_all_used(const std::map<int, Master>& symbols) {
    for (const auto& [code, master] : symbols) {
        Canvas probe;
        probe.width = kMasterWidth;
        const bool drawable = code <= 32 || code >= 127;
        if (!drawable || draw_by_rule(-1, code, probe))
            return fail("code " + std::to_string(code) + " is not drawn from symbols.txt");
    }
    return true;
}

template <class T>
void write_array(std::ostream& out, const char* type, const std::string& name,
                 const std::vector<T>& values) {
    out << "constexpr " << type << " " << name << "[" << values.size() << "] = {";
    for (std::size_t i = 0; i < values.size(); ++i) {
        out << (i % 12 == 0 ? "\n   " : "") << " 0x" << std::hex << +values[i] << std::dec << ",";
    }
    out << "\n};\n";
}

std::string write_fonts(const std::vector<Font>& fonts) {
    std::ostringstream out;
    out << "// Made by make_glyph_fonts from print_driver/fonts; do not edit.\n"
        << "#include \"print_driver/glyph_font.h\"\n\nnamespace qv {\nnamespace {\n\n";
    for (const Font& f : fonts) {
        const std::string w = std::to_string(f.width);
        write_array(out, "std::uint8_t", "kEntries" + w, f.entries);
        write_array(out, "std::uint16_t", "kOffsets" + w, f.offsets);
        write_array(out, "std::uint8_t", "kColumns" + w, f.columns);
        out << "\n";
    }
    out << "}  // namespace\n\nconst std::array<GlyphFont, 7> kGlyphFonts = {{\n";
    for (const Font& f : fonts) {
        const std::string w = std::to_string(f.width);
        out << "    {" << w << ", kEntries" << w << ", kOffsets" << w << ", kColumns" << w
            << "},\n";
    }
    out << "}};\n\n}  // namespace qv\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_glyph_fonts <symbols.txt> <output.cpp>\n";
        return 2;
    }
    std::map<int, Master> symbols;
    if (!read_symbols(argv[1], symbols) || !check_all_used(symbols)) return 1;
    std::vector<Font> fonts(7);
    for (int i = 0; i < 7; ++i)
        if (!make_font(kWidths[i], symbols, fonts[i])) return 1;
    std::ofstream out(argv[2], std::ios::binary);
    out << write_fonts(fonts);
    return out.good() ? 0 : 1;
}
