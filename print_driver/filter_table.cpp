// The two printer tables, built at compile time from the rows below.
#include "print_driver/filter_table.h"

#include <algorithm>

namespace qv {
namespace {

using TableBytes = std::array<std::uint8_t, PrinterTable::kSize>;

// Descriptor word 0, which EscDescriptor reads as a command without parameters; a command byte
// that has no row ends up with the same word.
constexpr std::uint16_t kNone = 0;
// A fixed count sits in the low byte under a high byte of 0, so bytes(2) is 0x0002.
constexpr std::uint16_t bytes(int count) { return static_cast<std::uint16_t>(count); }
// The code goes into the high byte and leaves the low byte 0: code(EscCode::bit_image) is 0x0600.
// From 0x80 on, the high byte makes the command immediate.
constexpr std::uint16_t code(EscCode c) { return static_cast<std::uint16_t>(c) << 8; }

// One row fills the same descriptor slot in either table. The command byte must stay below 128:
// the word for 128 would land at offset 521, where the font codes begin.
struct CommandRow {
    std::uint8_t command;
    std::uint16_t table0;
    std::uint16_t table1;
};

// Every ESC command with parameters or an action; all others have neither.
constexpr CommandRow kCommands[] = {
    {14, kNone, code(EscCode::set_one_line_double_width)},
    {15, kNone, code(EscCode::set_condensed)},
    {18, kNone, code(EscCode::clear_condensed)},
    {20, kNone, code(EscCode::clear_one_line_double_width)},
    {25, bytes(1), bytes(1)},
    {' ', kNone, bytes(1)},
    {'!', code(EscCode::print_mode), code(EscCode::print_mode)},
    {'$', kNone, bytes(2)},
    {'%', bytes(1), bytes(1)},
    {'&', code(EscCode::download_9pin), code(EscCode::download_24pin)},
    {'*', code(EscCode::bit_image_mode), code(EscCode::bit_image_mode)},
    {'-', code(EscCode::underline), code(EscCode::underline)},
    {'/', bytes(1), bytes(1)},
    {'0', code(EscCode::spacing_preset0), code(EscCode::spacing_preset0)},
    {'1', code(EscCode::spacing_preset1), kNone},
    {'2', code(EscCode::spacing_preset2), code(EscCode::spacing_preset2)},
    {'3', code(EscCode::spacing), code(EscCode::spacing)},
    {':', bytes(3), bytes(3)},
    {'?', code(EscCode::reassign_density), code(EscCode::reassign_density)},
    {'@', code(EscCode::reset), code(EscCode::reset)},
    {'A', code(EscCode::spacing_multiplied), code(EscCode::spacing_multiplied)},
    {'B', code(EscCode::tab_list), code(EscCode::tab_list)},
    {'C', code(EscCode::page_length), code(EscCode::page_length)},
    {'D', code(EscCode::tab_list), code(EscCode::tab_list)},
    {'E', code(EscCode::set_emphasized), code(EscCode::set_emphasized)},
    {'F', code(EscCode::clear_emphasized), code(EscCode::clear_emphasized)},
    {'G', code(EscCode::set_double_strike), code(EscCode::set_double_strike)},
    {'H', code(EscCode::clear_double_strike), code(EscCode::clear_double_strike)},
    {'I', bytes(1), kNone},
    {'J', bytes(1), bytes(1)},
    {'K', code(EscCode::bit_image), code(EscCode::bit_image)},
    {'L', code(EscCode::bit_image), code(EscCode::bit_image)},
    {'M', code(EscCode::elite), code(EscCode::elite)},
    {'N', bytes(1), bytes(1)},
    {'P', code(EscCode::pica), code(EscCode::pica)},
    {'Q', bytes(1), bytes(1)},
    {'R', bytes(1), bytes(1)},
    {'S', bytes(1), bytes(1)},
    {'U', bytes(1), bytes(1)},
    {'W', code(EscCode::double_width), code(EscCode::double_width)},
    {'Y', code(EscCode::bit_image), code(EscCode::bit_image)},
    {'Z', code(EscCode::bit_image), code(EscCode::bit_image)},
    {'\\', kNone, bytes(2)},
    {'^', code(EscCode::bit_image_9pin), kNone},
    {'a', kNone, code(EscCode::justification)},
    {'b', code(EscCode::channel_tabs), code(EscCode::channel_tabs)},
    {'g', kNone, code(EscCode::fifteen_cpi)},
    {'i', bytes(1), kNone},
    {'j', bytes(1), kNone},
    {'k', kNone, bytes(1)},
    {'l', bytes(1), bytes(1)},
    {'p', code(EscCode::proportional), code(EscCode::proportional)},
    {'r', kNone, bytes(1)},
    {'s', bytes(1), bytes(1)},
    {'t', kNone, bytes(1)},
    {'w', kNone, bytes(1)},
    {'x', kNone, code(EscCode::letter_quality)},
};

// The glyph width and graphics command of one attribute index: the width is
// one character of that pitch at the command's density (12 columns at 120
// dots per inch is one pica character).
struct PitchRow {
    // Must be one of the widths in kFontWidths, since the table stores its font code and not the
    // number itself.
    std::uint8_t width;
    GraphicsCode command;
};

using enum GraphicsCode;

// Table 0 repeats indexes 0-15 for 16-31: its mask drops the 15 cpi bit.
constexpr PitchRow kPitches0[16] = {
    {12, esc_y}, {10, esc_y},      {7, esc_l},  {10, esc_y},      {12, esc_l}, {10, esc_y},
    {12, esc_l}, {10, esc_y},      {12, esc_k}, {15, esc_star_6}, {14, esc_l}, {15, esc_star_6},
    {12, esc_k}, {15, esc_star_6}, {12, esc_k}, {15, esc_star_6},
};

// The second half holds the 15 cpi pitches, index bit 16. Row 3, condensed elite, draws 12 columns
// at 240 dots per inch, which is 20 characters per inch; row 16 draws 16 columns at the same
// density, which is 15.
constexpr PitchRow kPitches1[32] = {
    {12, esc_y}, {10, esc_y},      {7, esc_l},  {12, esc_z},      {12, esc_l}, {10, esc_l},
    {7, esc_l},  {12, esc_z},      {12, esc_k}, {15, esc_star_6}, {14, esc_l}, {12, esc_l},
    {12, esc_k}, {15, esc_star_6}, {14, esc_l}, {12, esc_l},      {16, esc_z}, {10, esc_y},
    {16, esc_z}, {12, esc_z},      {16, esc_z}, {10, esc_l},      {16, esc_z}, {12, esc_l},
    {16, esc_l}, {15, esc_star_6}, {16, esc_l}, {12, esc_l},      {16, esc_l}, {15, esc_star_6},
    {16, esc_l}, {12, esc_l},
};

// The position defines the font code, which is twice the index, so the order matters to
// font_code_of and font_width alike.
constexpr int kFontWidths[7] = {16, 15, 14, 12, 10, 8, 7};

// The inverse of font_width: 12 is found at position 3 and gives code 6. A width that is not
// listed gives 0, the code of the 16-column font.
constexpr std::uint8_t font_code_of(int width) {
    for (int i = 0; i < 7; ++i) {
        if (kFontWidths[i] == width) return static_cast<std::uint8_t>(2 * i);
    }
    return 0;
}

// The switch takes the control codes the filter acts on or passes along; whatever is left is
// sorted by range below it.
constexpr CharClass class_of(int c) {
    switch (c) {
        case 7:
        case 8:
        case 9:
        case 17:
        case 19:
        case 24:
            return CharClass::plain_control;
        case 11:
        case 20:
            return CharClass::end_double_width;
        case 14:
            return CharClass::double_width;
        case 15:
            return CharClass::condensed;
        case 18:
            return CharClass::end_condensed;
        case 27:
            return CharClass::escape;
        case 10:
        case 12:
            return CharClass::line_end;
        case 13:
            return CharClass::carriage_return;
        default:
            break;
    }
    // The blank (32) is outside this range and so counts as a glyph, as do 127, 128-254 and the
    // control codes without a case, such as 1-6.
    if (c == 0 || (c >= 33 && c <= 126) || c == 255) return CharClass::printable;
    return CharClass::glyph;
}

struct Header {
    std::uint8_t output_variant;
    std::uint8_t char_height;
    // At 1/180 inch, 1/8 inch is 22.5 units and 7/72 inch is 17.5; the second header holds them
    // cut to 22 and 17.
    std::uint8_t presets[3];
    // ESC A counts in 1/72 inch on 9-pin and 1/60 inch on 24-pin printers, and either is three
    // line-spacing units.
    std::uint8_t multiplier;
    // 0x00FF leaves out the 15 cpi and letter quality bits; 0x03FF keeps all ten attributes.
    std::uint16_t attribute_mask;
};

// The presets are what ESC 0, 1 and 2 give the printer (1/8, 7/72 and 1/6
// inch, in 1/216 inch on 9-pin and 1/180 inch on 24-pin printers), so that the
// line ends the filter feeds itself keep the printer's line spacing.
constexpr Header kHeaders[2] = {
    {1, 24, {27, 21, 36}, 3, 0x00FF},
    {2, 20, {22, 17, 30}, 3, 0x03FF},
};

// Low byte first, the order in which PrinterTable::word_at puts the word together again.
constexpr void put_word(TableBytes& t, std::size_t offset, std::uint16_t word) {
    t[offset] = static_cast<std::uint8_t>(word & 0xFF);
    t[offset + 1] = static_cast<std::uint8_t>(word >> 8);
}

// Starts from all zeros, so commands without a row in kCommands need no entry of their own. The
// sections do not overlap, so the order of the steps is free.
constexpr TableBytes make_table(int which) {
    TableBytes t{};
    const Header& h = kHeaders[which];
    t[PrinterTable::kOutputVariant] = h.output_variant;
    t[PrinterTable::kCharHeight] = h.char_height;
    for (int i = 0; i < 3; ++i) t[PrinterTable::kSpacingPresets + i] = h.presets[i];
    t[PrinterTable::kLineSpacing] = h.presets[2];  // ESC 2 spacing at start
    t[PrinterTable::kMultiplier] = h.multiplier;
    put_word(t, PrinterTable::kAttributeMask, h.attribute_mask);
    for (int c = 0; c < 256; ++c) {
        t[PrinterTable::kCharClasses + c] = static_cast<std::uint8_t>(class_of(c));
    }
    // 'K' is 75, so its word 0x0600 goes to offsets 415 and 416 as 0x00, 0x06. If a command had
    // two rows, the later one would win.
    for (const CommandRow& row : kCommands) {
        put_word(t, PrinterTable::kEscDescriptors + 2 * std::size_t{row.command},
                 which == 0 ? row.table0 : row.table1);
    }
    for (int index = 0; index < PrinterTable::kAttributeIndexes; ++index) {
        const PitchRow& pitch = which == 0 ? kPitches0[index % 16] : kPitches1[index];
        t[PrinterTable::kFontCodes + index] = font_code_of(pitch.width);
        t[PrinterTable::kGraphicsCodes + index] = static_cast<std::uint8_t>(pitch.command);
    }
    return t;
}

// Being constexpr, a write past the 585 bytes in make_table stops the build.
constexpr PrinterTable kTables[2] = {PrinterTable(make_table(0)), PrinterTable(make_table(1))};

constexpr std::uint8_t kEsc = 27;
// Rows stand in the order of GraphicsCode divided by two. The two-byte commands leave a zero in
// the third place, which the span's length keeps out.
constexpr std::uint8_t kGraphicsBytes[5][3] = {
    {kEsc, 'Y'}, {kEsc, 'Z'}, {kEsc, 'L'}, {kEsc, 'K'}, {kEsc, '*', 6},
};

}  // namespace

// esc_l is 4, so it picks row 2, ESC L. The span points into a constant array and stays valid for
// the whole run.
std::span<const std::uint8_t> graphics_command_bytes(GraphicsCode code) {
    const int slot = std::min(static_cast<int>(code) / 2, 4);
    return {kGraphicsBytes[slot], code == GraphicsCode::esc_star_6 ? 3u : 2u};
}

// Codes above 12 are held at the last font, 7 columns.
int font_width(std::uint8_t font_code) { return kFontWidths[std::min(font_code / 2, 6)]; }

// Masking first makes modes the printer kind lacks count as off. Elite, emphasized and double
// width (0x0029) give 1 + 4 + 8 = 13, which in table 0 means 15 columns with ESC * mode 6.
// Proportional, double strike, underline and letter quality do not affect the index.
int PrinterTable::attribute_index(std::uint16_t attributes) const {
    const std::uint16_t a = attributes & attribute_mask();
    int index = 0;
    if (a & attribute::kElite) index |= 1;
    if (a & attribute::kCondensed) index |= 2;
    if (a & attribute::kEmphasized) index |= 4;
    // Both kinds of double width share one index bit, so having both on widens the glyph only
    // once.
    if (a & (attribute::kDoubleWidth | attribute::kOneLineDoubleWidth)) index |= 8;
    if (a & attribute::kFifteenCpi) index |= 16;
    return index;
}

// Any number other than 1 gives table 0. The tables are constant, so a caller that changes the
// line spacing needs its own copy.
const PrinterTable& printer_table(int which) { return kTables[which == 1 ? 1 : 0]; }

}  // namespace qv
