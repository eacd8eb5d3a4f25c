// What the two printer tables make the filter do: which bytes are text,
// glyphs or controls, and how many parameter bytes each ESC command takes.
#include "print_driver/filter_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "support/filtered.h"
#include "support/hex.h"

namespace qv {
namespace {

using testing::filtered;
using testing::hex;

std::string hex(const std::string& bytes) {
    return hex({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

bool drawn_at(const std::string& output, std::size_t at) {
    // A bit-image command of the pitch in force: ESC Y, Z, L, K or *.
    static const std::set<std::string> commands = {"1B 59", "1B 5A", "1B 4C", "1B 4B", "1B 2A"};
    return commands.contains(output.substr(at, 5));
}

// Text (33-126, 0 and 255) and controls pass as they are; every other byte
// is drawn as a glyph in pica, 12 columns; a lone blank is text.
TEST(PrinterTables, EachByteIsTextAControlOrAGlyph) {
    const std::set<int> controls = {7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 24};
    for (int table : {0, 1}) {
        for (int c = 0; c < 256; ++c) {
            if (c == 27) continue;  // ESC starts a command
            const std::string input = std::string(1, static_cast<char>(c)) + "x";
            const std::string output = filtered(table, input);
            const bool text = c == 0 || c == 32 || (c >= 33 && c <= 126) || c == 255;
            if (text || controls.contains(c)) {
                EXPECT_EQ(output, hex(input)) << "byte " << c << " table " << table;
            } else {
                EXPECT_EQ(output.substr(0, 11), "1B 59 0C 00")
                    << "byte " << c << " table " << table;
                EXPECT_EQ(output.size(), (4 + 12 + 1) * 3 - 1u)
                    << "byte " << c << " table " << table;
            }
        }
    }
}

// ESC, the command byte and its parameters pass untouched (given here as │,
// which would otherwise be drawn), and the │ after them is drawn. Commands
// whose length depends on their bytes (bit images, downloads, tab lists,
// density) have their own tests; all others not listed take no parameters.
TEST(PrinterTables, ParameterBytesOfEveryEscCommand) {
    const std::set<int> variable = {'&', '*', '?', 'B', 'D', 'K', 'L', 'Y', 'Z', '^', 'b'};
    // ESC C takes a page length in lines; only a 0 would be followed by one in inches.
    const std::map<int, int> common = {
        {25, 1},  {'!', 1}, {'%', 1}, {'-', 1}, {'/', 1}, {'3', 1}, {':', 3},
        {'A', 1}, {'C', 1}, {'J', 1}, {'N', 1}, {'Q', 1}, {'R', 1}, {'S', 1},
        {'U', 1}, {'W', 1}, {'l', 1}, {'p', 1}, {'s', 1},
    };
    std::map<int, int> counts[2] = {common, common};
    for (int c : {'I', 'i', 'j'}) counts[0][c] = 1;
    for (int c : {' ', 'a', 'k', 'r', 't', 'w', 'x'}) counts[1][c] = 1;
    for (int c : {'$', '\\'}) counts[1][c] = 2;

    for (int table : {0, 1}) {
        for (int command = 0; command < 256; ++command) {
            if (variable.contains(command)) continue;
            const auto found = counts[table].find(command);
            const int parameters = found == counts[table].end() ? 0 : found->second;
            const std::string sent = "\x1b" + std::string(1, static_cast<char>(command)) +
                                     std::string(parameters, '\xb3');
            const std::string output = filtered(table, sent + "\xb3x");
            const std::string prefix = hex(sent) + " ";
            EXPECT_EQ(output.substr(0, prefix.size()), prefix)
                << "ESC " << command << " table " << table;
            EXPECT_TRUE(drawn_at(output, prefix.size())) << "ESC " << command << " table " << table;
            EXPECT_EQ(output.substr(output.size() - 3), " 78")
                << "ESC " << command << " table " << table;
        }
    }
}

}  // namespace
}  // namespace qv
