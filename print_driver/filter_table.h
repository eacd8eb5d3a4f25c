// The printer table of the printer filter: 585 bytes that tell, for one kind
// of ESC/P printer, what each character and each ESC command does and how a
// graphic character is drawn in each pitch. The filter works on a copy of
// table 0 (9-pin printers) or table 1 (24-pin printers); only the current
// line spacing of the copy changes while printing.
//
//   +0    output variant: 0 makes plain-pitch glyphs obey the adjacent-dot rule
//   +1    H, the height of one drawn character row, in line-spacing units
//   +2    the line spacings of ESC 0, ESC 1 and ESC 2
//   +5    S, the current line spacing
//   +6    the ESC A multiplier
//   +7    the attribute mask (16 bits)
//   +9    the character class of every code (256 bytes)
//   +265  the ESC command descriptor of every command byte 0-127 (16 bits each)
//   +521  the font code of every attribute index (32 bytes)
//   +553  the graphics command code of every attribute index (32 bytes)
//
// 16-bit values are little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace qv {

// Bits of the attribute word: the print modes the printer is in.
namespace attribute {
inline constexpr std::uint16_t kElite = 0x0001;
inline constexpr std::uint16_t kProportional = 0x0002;
inline constexpr std::uint16_t kCondensed = 0x0004;
inline constexpr std::uint16_t kEmphasized = 0x0008;
inline constexpr std::uint16_t kDoubleStrike = 0x0010;
inline constexpr std::uint16_t kDoubleWidth = 0x0020;
inline constexpr std::uint16_t kOneLineDoubleWidth = 0x0040;  // SO, ends with the line
inline constexpr std::uint16_t kUnderline = 0x0080;
inline constexpr std::uint16_t kFifteenCpi = 0x0100;
inline constexpr std::uint16_t kLetterQuality = 0x0200;
}  // namespace attribute

// What the filter does with a character in ordinary text.
enum class CharClass : std::uint8_t {
    printable = 0,
    glyph = 1,
    plain_control = 2,
    end_double_width = 4,
    double_width = 6,
    condensed = 8,
    end_condensed = 10,
    escape = 12,
    line_end = 14,
    carriage_return = 16,
};

// The high byte of an ESC command descriptor: a parameter state below 0x80,
// an immediate action from 0x80 on. 0x02 and 0x04 are the parser's own states.
enum class EscCode : std::uint8_t {
    none = 0x00,
    pass_through = 0x02,
    command_byte = 0x04,
    bit_image = 0x06,
    bit_image_9pin = 0x08,
    bit_image_mode = 0x0A,
    page_length = 0x0C,
    tab_list = 0x0E,
    download_9pin = 0x10,
    double_width = 0x12,
    print_mode = 0x14,
    spacing = 0x16,
    spacing_multiplied = 0x18,
    underline = 0x1A,
    download_24pin = 0x1C,
    justification = 0x20,
    channel_tabs = 0x22,
    proportional = 0x24,
    letter_quality = 0x26,
    reassign_density = 0x28,
    spacing_preset0 = 0x80,
    spacing_preset1 = 0x82,
    spacing_preset2 = 0x84,
    reset = 0x86,
    set_one_line_double_width = 0x88,
    set_condensed = 0x8A,
    set_emphasized = 0x8C,
    set_double_strike = 0x8E,
    clear_emphasized = 0x90,
    clear_condensed = 0x92,
    clear_one_line_double_width = 0x94,
    clear_double_strike = 0x96,
    pica = 0x98,
    elite = 0x9A,
    fifteen_cpi = 0x9C,
};

// One ESC command descriptor: high byte 0 gives the number of parameter
// bytes (0: none); otherwise the high byte is an EscCode.
struct EscDescriptor {
    std::uint16_t word = 0;

    bool has_no_parameters() const { return word == 0; }
    bool is_fixed_count() const { return word != 0 && (word >> 8) == 0; }
    std::uint8_t fixed_count() const { return static_cast<std::uint8_t>(word & 0xFF); }
    EscCode code() const { return static_cast<EscCode>(word >> 8); }
    bool is_immediate() const { return (word >> 8) >= 0x80; }
};

// The graphics commands glyphs are drawn with, by their code in the table.
enum class GraphicsCode : std::uint8_t {
    esc_y = 0,       // double-speed double density
    esc_z = 2,       // quadruple density
    esc_l = 4,       // double density
    esc_k = 6,       // single density
    esc_star_6 = 8,  // ESC * with mode 6
};

// The bytes that start a graphics command (before its 16-bit column count).
std::span<const std::uint8_t> graphics_command_bytes(GraphicsCode code);

// Font codes 0, 2, ... 12 name the fonts of 16, 15, 14, 12, 10, 8 and 7 columns.
int font_width(std::uint8_t font_code);

class PrinterTable {
  public:
    static constexpr std::size_t kSize = 585;
    static constexpr std::size_t kOutputVariant = 0, kCharHeight = 1, kSpacingPresets = 2,
                                 kLineSpacing = 5, kMultiplier = 6, kAttributeMask = 7,
                                 kCharClasses = 9, kEscDescriptors = 265, kFontCodes = 521,
                                 kGraphicsCodes = 553;
    static constexpr int kAttributeIndexes = 32;

    // All zero, as the filter's copy is before the first installation.
    constexpr PrinterTable() = default;
    constexpr explicit PrinterTable(const std::array<std::uint8_t, kSize>& bytes) : bytes_(bytes) {}

    std::uint8_t output_variant() const { return bytes_[kOutputVariant]; }
    void set_output_variant(std::uint8_t variant) { bytes_[kOutputVariant] = variant; }
    std::uint8_t char_height() const { return bytes_[kCharHeight]; }
    // The spacing of ESC 0, ESC 1 or ESC 2 (preset 0-2).
    std::uint8_t spacing_preset(int preset) const { return bytes_[kSpacingPresets + preset]; }
    std::uint8_t line_spacing() const { return bytes_[kLineSpacing]; }
    void set_line_spacing(std::uint8_t spacing) { bytes_[kLineSpacing] = spacing; }
    std::uint8_t multiplier() const { return bytes_[kMultiplier]; }
    std::uint16_t attribute_mask() const { return word_at(kAttributeMask); }

    CharClass char_class(std::uint8_t c) const {
        return static_cast<CharClass>(bytes_[kCharClasses + c]);
    }
    // The descriptor of an ESC command byte 0-127.
    EscDescriptor esc_descriptor(std::uint8_t command) const {
        return {word_at(kEscDescriptors + 2 * std::size_t{command})};
    }

    // The index (0-31) of the font and graphics command for an attribute word.
    int attribute_index(std::uint16_t attributes) const;
    std::uint8_t font_code(int index) const { return bytes_[kFontCodes + index]; }
    GraphicsCode graphics_code(int index) const {
        return static_cast<GraphicsCode>(bytes_[kGraphicsCodes + index]);
    }

    const std::array<std::uint8_t, kSize>& bytes() const { return bytes_; }

  private:
    std::uint16_t word_at(std::size_t offset) const {
        return static_cast<std::uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
    }

    std::array<std::uint8_t, kSize> bytes_{};
};

// Table 0 ("Non-LQ Mode") or table 1 ("LQ Mode").
const PrinterTable& printer_table(int which);

}  // namespace qv
