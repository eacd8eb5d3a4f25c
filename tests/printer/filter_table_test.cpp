// The two printer tables of the printer filter.
#include "printer/filter_table.h"

#include <gtest/gtest.h>

#include "support/hex.h"

#include <cstdio>
#include <string>
#include <vector>

namespace qv {
namespace {

using testing::hex;

// Compared as hex text, so that a failure prints both rows of bytes in readable form.
TEST(PrinterTable, Headers) {
    EXPECT_EQ(hex(std::span(printer_table(0).bytes()).first(9)), "01 18 19 15 24 24 03 FF 00");
    EXPECT_EQ(hex(std::span(printer_table(1).bytes()).first(9)), "02 14 16 11 1E 1E 03 FF 03");
}

// Both tables must hold the same classes. The four checks cover all 256 entries without a gap: 0
// to 32, 33 to 126 (33 + 94 = 127), 127 to 254 (127 + 128 = 255), and 255 by itself.
TEST(PrinterTable, CharacterClasses) {
    for (int which : {0, 1}) {
        const auto classes = std::span(printer_table(which).bytes()).subspan(PrinterTable::kCharClasses);
        EXPECT_EQ(hex(classes.first(33)),
                  "00 01 01 01 01 01 01 02 02 02 0E 04 0E 10 06 08 01 02 0A 02 04 01 01 01 02 01 01 "
                  "0C 01 01 01 01 01");
        // The printable ASCII characters after the blank share class 0.
        EXPECT_EQ(hex(classes.subspan(33, 94)), hex(std::vector<std::uint8_t>(94, 0)));
        EXPECT_EQ(hex(classes.subspan(127, 128)), hex(std::vector<std::uint8_t>(128, 1)));
        // The last entry goes back to class 0, unlike the 128 before it, so it can't be folded
        // into their check.
        EXPECT_EQ(classes[255], 0);
    }
}

TEST(PrinterTable, EscDescriptors) {
    struct Case {
        std::uint8_t command;
        std::uint16_t table0;
        std::uint16_t table1;
    };
    // Each row gives the byte looked up and the word expected from either table. A command can
    // have a word in one table and 0 in the other: '1' gives 0x8200 in table 0 and 0 in table 1,
    // while 'g' is the reverse. The last two rows are 0 in both.
    const Case cases[] = {
        {14, 0x0000, 0x8800}, {15, 0x0000, 0x8A00}, {18, 0x0000, 0x9200}, {20, 0x0000, 0x9400},
        {25, 0x0001, 0x0001}, {' ', 0x0000, 0x0001}, {'!', 0x1400, 0x1400}, {'$', 0x0000, 0x0002},
        {'&', 0x1000, 0x1C00}, {'*', 0x0A00, 0x0A00}, {'-', 0x1A00, 0x1A00}, {'0', 0x8000, 0x8000},
        {'1', 0x8200, 0x0000}, {'2', 0x8400, 0x8400}, {'3', 0x1600, 0x1600}, {':', 0x0003, 0x0003},
        {'?', 0x2800, 0x2800}, {'@', 0x8600, 0x8600}, {'A', 0x1800, 0x1800}, {'B', 0x0E00, 0x0E00},
        {'C', 0x0C00, 0x0C00}, {'D', 0x0E00, 0x0E00}, {'E', 0x8C00, 0x8C00}, {'F', 0x9000, 0x9000},
        {'G', 0x8E00, 0x8E00}, {'H', 0x9600, 0x9600}, {'I', 0x0001, 0x0000}, {'J', 0x0001, 0x0001},
        {'K', 0x0600, 0x0600}, {'M', 0x9A00, 0x9A00}, {'P', 0x9800, 0x9800}, {'W', 0x1200, 0x1200},
        {'\\', 0x0000, 0x0002}, {'^', 0x0800, 0x0000}, {'a', 0x0000, 0x2000}, {'b', 0x2200, 0x2200},
        {'g', 0x0000, 0x9C00}, {'i', 0x0001, 0x0000}, {'k', 0x0000, 0x0001}, {'p', 0x2400, 0x2400},
        {'s', 0x0001, 0x0001}, {'x', 0x0000, 0x2600}, {'c', 0, 0},
        {127, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printer_table(0).esc_descriptor(c.command).word, c.table0) << c.command;
        EXPECT_EQ(printer_table(1).esc_descriptor(c.command).word, c.table1) << c.command;
    }
}

TEST(PrinterTable, AttributeIndexes) {
    using namespace attribute;
    struct Case {
        std::uint16_t attributes;
        int table0;
        int table1;
    };
    // The index is a sum of weights: elite 1, condensed 2, emphasized 4, double width 8, whether
    // lasting or for one line. Fifteen cpi adds 16 in table 1 and nothing in table 0, so all five
    // together give 1 + 2 + 4 + 8 = 15 there and 31 here. The attributes in the last row carry no
    // weight in either table.
    const Case cases[] = {
        {0, 0, 0},
        {kElite, 1, 1},
        {kCondensed, 2, 2},
        {kEmphasized, 4, 4},
        {kDoubleWidth, 8, 8},
        {kOneLineDoubleWidth, 8, 8},
        {kFifteenCpi, 0, 16},
        {kFifteenCpi | kElite | kCondensed | kEmphasized | kDoubleWidth, 15, 31},
        {kProportional | kDoubleStrike | kUnderline | kLetterQuality, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printer_table(0).attribute_index(c.attributes), c.table0) << c.attributes;
        EXPECT_EQ(printer_table(1).attribute_index(c.attributes), c.table1) << c.attributes;
    }
}

// Each command is ESC (1B) and the ASCII code of its character, such as 59 for Y; the star form
// adds its mode number, 6, as a third byte.
TEST(PrinterTable, GraphicsCommands) {
    EXPECT_EQ(hex(graphics_command_bytes(GraphicsCode::esc_y)), "1B 59");
    EXPECT_EQ(hex(graphics_command_bytes(GraphicsCode::esc_z)), "1B 5A");
    EXPECT_EQ(hex(graphics_command_bytes(GraphicsCode::esc_l)), "1B 4C");
    EXPECT_EQ(hex(graphics_command_bytes(GraphicsCode::esc_k)), "1B 4B");
    EXPECT_EQ(hex(graphics_command_bytes(GraphicsCode::esc_star_6)), "1B 2A 06");
}

}  // namespace
}  // namespace qv
