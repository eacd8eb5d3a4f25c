// The printer filter's byte stream: text, glyphs and ESC commands, compared
// byte for byte with golden hex.
#include "print_driver/filter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "support/filtered.h"
#include "support/hex.h"

namespace qv {
namespace {

using testing::hex;
using testing::times;

using namespace std::string_view_literals;

// Lets the golden comparisons take string views as well as byte spans. The braces hold a uint8_t
// pointer, which cannot start a string_view, so the inner call picks the span overload instead of
// calling itself. Reading through uint8_t also keeps B3 from reaching the formatter as a negative
// number.
std::string hex(std::string_view bytes) {
    return hex({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

using testing::filtered;

const std::string kBar12 = "00 00 00 00 00 00 FF 00 00 00 00 00";  // │ in 12 columns
// ESC Y, then the column count with its low byte first: 0C 00 is 12. This must stay below kBar12,
// because the constants of one file are initialised from top to bottom.
const std::string kBarDrawn = "1B 59 0C 00 " + kBar12;             // one │ in pica

TEST(PrinterFilter, TextAndCommandsPassUnchanged) {
    // Literals are split after a hex escape where the next letter is a hex digit too, since \x1bE
    // would be read as one oversized escape. The last case needs the sv suffix: without it the
    // first zero byte would end the view.
    const std::string_view cases[] = {
        "Hello, world\r\n",
        "Plain line ending in LF\n",
        "\x1b"
        "E"
        "bold"
        "\x1b"
        "F"
        " \x0e"
        "wide"
        "\x14"
        "\t|\x08"
        "\r\x0c",
        "\x1b@\x1b"
        "2"
        "\x1b!\x00text\x00"sv,
    };
    for (const std::string_view input : cases) {
        for (int table : {0, 1}) {
            EXPECT_EQ(filtered(table, input), hex(input)) << hex(input) << " table " << table;
        }
    }
}

TEST(PrinterFilter, DrawsABoxCharacterBetweenLetters) {
    // filtered never flushes, so the B has two jobs: it pushes the queued glyph out, and it must
    // itself arrive after the image.
    EXPECT_EQ(filtered(0,
                       "A\xb3"
                       "B"),
              "41 " + kBarDrawn + " 42");
    EXPECT_EQ(filtered(1,
                       "A\xb3"
                       "B"),
              "41 " + kBarDrawn + " 42");
}

TEST(PrinterFilter, BlankBetweenGlyphsJoinsTheDrawing) {
    // Bar, blank and bar go as one image of 3 x 12 = 36 columns, hence the count 24 00, with
    // twelve empty columns for the blank.
    EXPECT_EQ(filtered(0,
                       "\xb3 \xb3"
                       "x"),
              "1B 59 24 00 " + kBar12 + " " + times(12, "00") + " " + kBar12 + " 78");
    // A blank with no glyph before it stays a plain 20. The two after the bar join its image,
    // again 12 + 24 = 36 columns, although a letter follows them and not another glyph.
    EXPECT_EQ(filtered(0, " \xb3  x"), "20 1B 59 24 00 " + kBar12 + " " + times(24, "00") + " 78");
}

TEST(PrinterFilter, HundredGlyphsGoAsEightyAndTwenty) {
    const std::string input = std::string(100, '\xc4') + "x";  // ─ is 0x08 in every column
    // 80 glyphs are 960 columns, 0x03C0, sent as C0 03; the remaining 20 are 240 columns, sent as
    // F0 00.
    EXPECT_EQ(filtered(0, input),
              "1B 59 C0 03 " + times(960, "08") + " 1B 59 F0 00 " + times(240, "08") + " 78");
}

TEST(PrinterFilter, StreamEndSendsTheQueuedGlyphs) {
    PrinterFilter filter;
    filter.set_table(printer_table(0));
    platform::ByteCollector out;
    filter.put(0xB3, out);
    // A glyph is held back until something ends the run, so without the flush below the last one
    // would be lost.
    EXPECT_TRUE(out.bytes.empty());
    filter.flush(out);
    EXPECT_EQ(hex(out.bytes), kBarDrawn);
}

// The pitch chooses the glyph width and the graphics command.
TEST(PrinterFilter, PitchChoosesFontAndCommand) {
    struct Case {
        int table;
        std::string_view prefix;
        std::string header;  // graphics command and column count for one glyph
    };
    // Column count and dot density together give the width of the character cell. Pica is 12
    // columns of ESC Y at 120 per inch, 0.1 in; double width keeps the 12 columns but takes ESC K
    // at 60 per inch, 0.2 in. Double-width elite is 15 columns of ESC * 6 at 90 per inch, 1/6 in.
    // Condensed elite differs by table: table 0 draws it as plain elite, table 1 as 12 columns of
    // ESC Z at 240 per inch, 1/20 in.
    const Case cases[] = {
        {0, "", "1B 59 0C 00"},
        {0, "\x1bM", "1B 59 0A 00"},
        {0, "\x0f", "1B 4C 07 00"},
        {0, "\x1bW\x01", "1B 4B 0C 00"},
        {0, "\x0e", "1B 4B 0C 00"},
        {0, "\x1bM\x1bW\x01", "1B 2A 06 0F 00"},
        {0, "\x0f\x1bW\x01", "1B 4C 0E 00"},
        {0,
         "\x1b"
         "E",
         "1B 4C 0C 00"},
        {0, "\x1bM\x0f", "1B 59 0A 00"},
        {1, "\x1bM\x0f", "1B 5A 0C 00"},
        {1, "\x1bg", "1B 5A 10 00"},
        {1, "\x1bg\x1bW\x01", "1B 4C 10 00"},
        {1, "\x1b\x0f", "1B 4C 07 00"},
        {1,
         "\x1b"
         "E\x1bM",
         "1B 4C 0A 00"},
        {0, "\x1bg", "1B 59 0C 00"},  // no 15 cpi on table 0: ESC g has no parameters there
    };
    for (const Case& c : cases) {
        const std::string output = filtered(c.table, std::string(c.prefix) +
                                                         "\xb3"
                                                         "x");
        const std::string expected = c.prefix.empty() ? c.header : hex(c.prefix) + " " + c.header;
        // Only the commands and the image header are compared, as the glyph's columns differ from
        // pitch to pitch.
        EXPECT_EQ(output.substr(0, expected.size()), expected) << hex(c.prefix);
        EXPECT_EQ(output.substr(output.size() - 2), "78");
    }
}

// Every byte of a command passes untouched, parameters and data included
// (0xB3 is │), and a │ after the command is drawn again.
TEST(PrinterFilter, CommandParametersAreNeverDrawn) {
    struct Case {
        int table;
        std::string_view command;
    };
    // The data lengths follow from the parameters. ESC K 05 00 takes five bytes; ESC * 20 01 00
    // takes three for its single column, and so does ESC K after ESC ? has given it mode 20. The
    // download of 41 to 42 on table 0 takes 2 x 12 bytes. ESC C takes a second parameter when the
    // first is zero, and the ESC D list ends at its repeated B3 although no zero came. After ESC
    // ESC the next byte is ordinary again.
    const Case cases[] = {
        {0, "\x1bK\x05\x00\xb3\xb3\xb3\xb3\xb3"sv},
        {0, "\x1bY\x01\x00\xb3"sv},
        {0, "\x1b*\x00\x02\x00\xb3\xb3"sv},
        {0, "\x1b*\x20\x01\x00\xb3\xb3\xb3"sv},
        {0, "\x1b^\x00\x01\x00\xb3\xb3"sv},
        {1, "\x1b?K\x20\x1bK\x01\x00\xb3\xb3\xb3"sv},
        {1, "\x1bK\x01\x00\xb3\x1b?\x01\x21\x1bK\x01\x00\xb3\xb3\xb3"sv},  // 0x01: K, chosen last
        {0, "\x1b\x19\xb3"sv},
        {0, "\x1b%\xb3"sv},
        {0, "\x1bI\xb3"sv},
        {0, "\x1bi\xb3"sv},
        {1, "\x1b \xb3"sv},
        {1, "\x1b$\xb3\xb3"sv},
        {1, "\x1b\\\xb3\xb3"sv},
        {1, "\x1bk\xb3"sv},
        {0, "\x1b:\xb3\xb3\xb3"sv},
        {0,
         "\x1b"
         "3\xb3"sv},
        {0,
         "\x1b"
         "A\xb3"sv},
        {0, "\x1b-\xb3"sv},
        {0, "\x1bW\xb2"sv},
        {0, "\x1bp\xb2"sv},
        {1, "\x1bx\xb3"sv},
        {0,
         "\x1b"
         "C\xb3"sv},
        {0,
         "\x1b"
         "C\x00\xb3"sv},
        {0,
         "\x1b"
         "B\x01\xb3\x00"sv},
        {0,
         "\x1b"
         "D\xb3\xb3"sv},
        {0,
         "\x1b"
         "b\xb3\xb3\x00"sv},
        {0,
         "\x1b&\x00\x41\x42"
         "\xb3\xb3\xb3\xb3\xb3\xb3\xb3\xb3\xb3\xb3\xb3\xb3"
         "\xb3\xb3\xb3\xb3\xb3\xb3\xb3\xb3\xb3\xb3\xb3\xb3"sv},
        {1, "\x1b&\x00\x41\x41\x00\x02\xb3\xb3\xb3\xb3\xb3\xb3\xb3"sv},
        {1,
         "\x1b"
         "a\x1b"
         "a\x00"sv},
        {1,
         "\x1b"
         "a\xb3"sv},
        {0, "\x1b\x1b"sv},
        {0, "\x1b\xb3"sv},
    };
    for (const Case& c : cases) {
        // The added bar must come out in the plain pica form, so a command read one byte short or
        // long fails here, and so does one that leaves another pitch behind.
        EXPECT_EQ(filtered(c.table, std::string(c.command) + "\xb3"
                                                             "x"),
                  hex(c.command) + " " + kBarDrawn + " 78")
            << hex(c.command) << " table " << c.table;
    }
}

// A download whose last character comes before its first has no data.
TEST(PrinterFilter, DownloadOfNoCharactersEndsAtOnce) {
    // From 42 down to 41 there is nothing to load, so the bar right after the parameters is drawn.
    // Table 1 reads two more parameter bytes than table 0 before it stops.
    EXPECT_EQ(filtered(0, "\x1b&\x00\x42\x41\xb3x"sv), "1B 26 00 42 41 " + kBarDrawn + " 78");
    EXPECT_EQ(filtered(1, "\x1b&\x00\x42\x40\x00\x02\xb3x"sv),
              "1B 26 00 42 40 00 02 " + kBarDrawn + " 78");
}

TEST(PrinterFilter, CommandsAndControlsSetTheAttributeWord) {
    struct Case {
        int table;
        std::string_view input;
        std::uint16_t attributes;
    };
    // Double width has two bits: 0040 for the one-line form, which a line feed clears, and 0020
    // for ESC W, while bold, 0008, outlives the line feed. ESC ! replaces the word but cannot set
    // 0040, so FF gives 00BF; it also clears an earlier 0100 or 0040. ESC M and ESC g displace
    // each other.
    const Case cases[] = {
        {0, "\x0e", 0x0040},
        {0, "\x0e\x0b", 0x0000},
        {0, "\x0e\x14", 0x0000},
        {0, "\x0e\n", 0x0000},
        {0, "\x0f", 0x0004},
        {0, "\x0f\x12", 0x0000},
        {0, "\x1b\x0e", 0x0000},
        {1, "\x1b\x0e", 0x0040},
        {1, "\x1b\x0e\x1b\x14", 0x0000},
        {1, "\x1b\x0f", 0x0004},
        {1, "\x1b\x0f\x1b\x12", 0x0000},
        {0,
         "\x1b"
         "E",
         0x0008},
        {0,
         "\x1b"
         "E\x1b"
         "F",
         0x0000},
        {0, "\x1bG", 0x0010},
        {0, "\x1bG\x1bH", 0x0000},
        {0, "\x1bM", 0x0001},
        {0, "\x1bM\x1bP", 0x0000},
        {1, "\x1bg", 0x0100},
        {1, "\x1bM\x1bg", 0x0100},
        {1, "\x1bg\x1bM", 0x0001},
        {0, "\x1bW\x01", 0x0020},
        {0, "\x1bW\x31\x1bW\x30", 0x0000},
        {0, "\x1b-\x01", 0x0080},
        {0, "\x1bp\x01", 0x0002},
        {1, "\x1bx\x01", 0x0200},
        {0, "\x1b!\xff", 0x00BF},
        {1, "\x1bg\x0e\x1b!\x01", 0x0001},
        {0,
         "\x1b"
         "E\x1bM\x1b@",
         0x0000},
        {0,
         "\x1b"
         "E\n",
         0x0008},
    };
    for (const Case& c : cases) {
        PrinterFilter filter;
        filter.set_table(printer_table(c.table));
        // The bytes sent are of no interest here; the input is run for the state it leaves in the
        // filter.
        filtered(filter, c.input);
        EXPECT_EQ(filter.attributes(), c.attributes) << hex(c.input) << " table " << c.table;
    }
}

TEST(PrinterFilter, CommandsSetTheLineSpacing) {
    struct Case {
        int table;
        std::string_view input;
        int spacing;
    };
    // Table 0's numbers fit units of 1/216 in, where 36 is 1/6 in, and table 1's fit 1/180 in,
    // where 30 is. ESC A counts three units a step on table 0, so 0A gives 30, and the result is
    // kept to one byte: 64 is 100 steps, 300 units, less 256 leaves 44. An eighth of an inch on
    // table 1 would be 22.5 and is cut to 22.
    const Case cases[] = {
        {0, "", 36},
        {0,
         "\x1b"
         "0",
         27},
        {0,
         "\x1b"
         "1",
         21},
        {0,
         "\x1b"
         "0\x1b"
         "2",
         36},
        {0,
         "\x1b"
         "3<",
         60},
        {0,
         "\x1b"
         "A\x0a",
         30},
        {0,
         "\x1b"
         "A\x64",
         44},
        {0,
         "\x1b"
         "3<\x1b@",
         36},
        {1, "", 30},
        {1,
         "\x1b"
         "0",
         22},
        {1,
         "\x1b"
         "1",
         30},
        {1,
         "\x1b"
         "3<\x1b"
         "2",
         30},
    };
    for (const Case& c : cases) {
        PrinterFilter filter;
        filter.set_table(printer_table(c.table));
        filtered(filter, c.input);
        EXPECT_EQ(filter.table().line_spacing(), c.spacing) << hex(c.input) << " table " << c.table;
    }
}

// A table of output variant 0 never fires a pin in adjacent columns in plain
// pitch; other pitches draw the columns as they are.
TEST(PrinterFilter, AdjacentDotRuleOfOutputVariantZero) {
    PrinterTable table = printer_table(0);
    table.set_output_variant(0);
    PrinterFilter filter;
    filter.set_table(table);
    // Each second column is blanked: the line's twelve 08 become six pairs 08 00, and the solid
    // block's FF likewise. The count stays 2 x 12 = 24 columns, 18 00.
    EXPECT_EQ(filtered(filter,
                       "\xc4\xdb"
                       "x"),
              "1B 59 18 00 " + times(6, "08 00") + " FF 00 FF 00 FF 00 FF 00 FF 00 FF 00 78");
    // The same filter goes on, with nothing queued since the x. In elite all ten columns keep
    // their 08.
    EXPECT_EQ(filtered(filter,
                       "\x1bM\xc4"
                       "x"),
              "1B 4D 1B 59 0A 00 " + times(10, "08") + " 78");
}

}  // namespace
}  // namespace qv
