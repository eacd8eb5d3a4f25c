// PCL 5 streams read into pages. On a portrait letter page the logical page
// starts 0.25 in from the left edge; the first line's baseline is the top
// margin (0.5 in) plus three quarters of the line spacing (1/6 in).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printed_pages/printout.h"
#include "support/streams.h"

namespace qv::printout {
namespace {

using testing::bytes_of;

// 0.5 + 0.75 / 6 = 0.625. Cases that change the line spacing still expect their first character
// here: the new spacing counts from the next line feed on.
constexpr double kLeft = 0.25, kFirstBaseline = 0.625;

struct Placed {
    char code;
    double x;
    double baseline;
};

// One stream and the cells it must leave on its single page, in the order they were printed.
struct TextCase {
    const char* name;
    std::string stream;
    std::vector<Placed> cells;
};

// Naming the language bypasses detection, which would take plain text such as "AB" for ESC/P.
// Without a paper size the stream chooses its own, and letter is the default.
Document read(const std::string& stream) {
    return read_printout(bytes_of(stream), {Language::pcl, std::nullopt});
}

// A lower-case letter ends one parameter and lets the next follow under the same prefix, an
// upper-case letter ends the command: "&a720h720V" moves both ways. Literals are split after a hex
// escape where the next character is itself a hex digit, as "\x1b" "A" would otherwise be read as
// one number.
TEST(PclReader, CommandsPlaceTheType) {
    const std::string esc = "\x1b";
    const double line = 1.0 / 6;
    // Expected places follow from the units. The horizontal motion index counts 1/120 inch, so 6
    // gives 0.05; the vertical one counts 1/48 inch, so 12 gives 0.25. 720 decipoints or 300 dots
    // are one inch, and vertical positions count from the top margin: 0.5 + 1 = 1.5. For the
    // relative column, A leaves the cursor at column 1, +2 puts B at 3, and -1 from column 4 puts
    // C at 3 again. A new left margin does not move the cursor; it takes effect at the carriage
    // return.
    const TextCase cases[] = {
        {"ten per inch", "AB", {{'A', kLeft, kFirstBaseline}, {'B', kLeft + 0.1, kFirstBaseline}}},
        {"pitch",
         esc + "(s16.66H"
               "AB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft + 1 / 16.66, kFirstBaseline}}},
        {"font with pitch among its values",
         esc + "(s0p12h12v0s0b3T"
               "AB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft + 1.0 / 12, kFirstBaseline}}},
        {"pitch mode",
         esc + "&k2S"
               "AB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft + 1 / 16.66, kFirstBaseline}}},
        {"horizontal motion index",
         esc + "&k6H"
               "AB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft + 0.05, kFirstBaseline}}},
        {"line feed keeps the column",
         "A\nB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft + 0.1, kFirstBaseline + line}}},
        {"lines per inch",
         esc + "&l8D"
               "A\nB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft + 0.1, kFirstBaseline + 0.125}}},
        {"vertical motion index",
         esc + "&l12C"
               "A\nB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft + 0.1, kFirstBaseline + 0.25}}},
        {"line termination: LF as CR LF",
         esc + "&k2G"
               "A\nB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft, kFirstBaseline + line}}},
        {"carriage return",
         "AB\rC",
         {{'A', kLeft, kFirstBaseline},
          {'B', kLeft + 0.1, kFirstBaseline},
          {'C', kLeft, kFirstBaseline}}},
        {"half line feed",
         "A" + esc + "=B",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft + 0.1, kFirstBaseline + line / 2}}},
        {"tab", "\tA", {{'A', kLeft + 0.8, kFirstBaseline}}},
        {"backspace",
         "AB\bC",
         {{'A', kLeft, kFirstBaseline},
          {'B', kLeft + 0.1, kFirstBaseline},
          {'C', kLeft + 0.1, kFirstBaseline}}},
        {"column",
         esc + "&a11C"
               "A",
         {{'A', kLeft + 1.1, kFirstBaseline}}},
        {"column written with zeros",
         esc + "&a011C"
               "A",
         {{'A', kLeft + 1.1, kFirstBaseline}}},
        {"relative column",
         "A" + esc +
             "&a+2C"
             "B" +
             esc +
             "&a-1C"
             "C",
         {{'A', kLeft, kFirstBaseline},
          {'B', kLeft + 0.3, kFirstBaseline},
          {'C', kLeft + 0.3, kFirstBaseline}}},
        {"row",
         esc + "&a5R"
               "A",
         {{'A', kLeft, kFirstBaseline + 5 * line}}},
        {"decipoints",
         esc + "&a720h720V"
               "A",
         {{'A', kLeft + 1, 1.5}}},
        {"dots",
         esc + "*p300x300Y"
               "A",
         {{'A', kLeft + 1, 1.5}}},
        {"unit of measure",
         esc + "&u600D" + esc +
             "*p600X"
             "A",
         {{'A', kLeft + 1, kFirstBaseline}}},
        {"left margin",
         esc + "&a10L"
               "A\r\nB",
         {{'A', kLeft, kFirstBaseline}, {'B', kLeft + 1, kFirstBaseline + line}}},
        {"push and pop the cursor",
         esc + "&f0S" + esc + "&a20C" + esc +
             "&f1S"
             "A",
         {{'A', kLeft, kFirstBaseline}}},
        {"transparent print data",
         esc + "&p2X"
               "\x01\x1b",
         {{'\x01', kLeft, kFirstBaseline}, {'\x1b', kLeft + 0.1, kFirstBaseline}}},
        {"downloads are data",
         esc + "(s3W"
               "abc"
               "A",
         {{'A', kLeft, kFirstBaseline}}},
        {"unknown commands print nothing",
         esc + "&z5Q" + esc +
             "q"
             "A",
         {{'A', kLeft, kFirstBaseline}}},
        {"display functions print every byte",
         esc +
             "Y"
             "\x1b"
             "A" +
             esc + "ZB",
         {{'\x1b', kLeft, kFirstBaseline},
          {'A', kLeft + 0.1, kFirstBaseline},
          {'B', kLeft + 0.2, kFirstBaseline}}},
        {"symbol set PC-8: line drawing",
         esc + "(10U"
               "\xda\xc4",
         {{'\xda', kLeft, kFirstBaseline}, {'\xc4', kLeft + 0.1, kFirstBaseline}}},
        {"job language lines are passed over",
         esc + "%-12345X@PJL ENTER LANGUAGE = PCL\r\n"
               "A",
         {{'A', kLeft, kFirstBaseline}}},
    };
    for (const TextCase& c : cases) {
        const Document document = read(c.stream);
        // Fatal checks on both sizes, because the lines below index the page and the expected
        // cells.
        ASSERT_EQ(document.pages.size(), 1u) << c.name;
        const auto& cells = document.pages[0].cells;
        ASSERT_EQ(cells.size(), c.cells.size()) << c.name;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            // The cast matters where char is signed: '\xda' would be negative there and never
            // equal the byte 218.
            EXPECT_EQ(cells[i].code, static_cast<std::uint8_t>(c.cells[i].code))
                << c.name << " " << i;
            EXPECT_NEAR(cells[i].x, c.cells[i].x, 1e-6) << c.name << " " << i;
            EXPECT_NEAR(cells[i].baseline, c.cells[i].baseline, 1e-6) << c.name << " " << i;
        }
    }
}

TEST(PclReader, StylesOfTheType) {
    const std::string esc = "\x1b";
    // Each stream prints a single A, so its style shows what the commands left switched on. Stroke
    // weight 3 is bold and 0 takes it back, "&d@" ends underlining, and "(s1s3B" sets two
    // attributes in one command.
    const std::pair<std::string, std::uint8_t> cases[] = {
        {"A", 0},
        {esc + "(s3B"
               "A",
         style::kBold},
        {esc + "(s3B" + esc +
             "(s0B"
             "A",
         0},
        {esc + "(s1S"
               "A",
         style::kItalic},
        {esc + "&d0D"
               "A",
         style::kUnderline},
        {esc + "&d0D" + esc +
             "&d@"
             "A",
         0},
        {esc + "(s1s3B"
               "A",
         style::kBold | style::kItalic},
    };
    for (const auto& [stream, expected] : cases) {
        const Document document = read(stream);
        // More than one cell would mean that part of a command was printed as text.
        ASSERT_EQ(document.pages[0].cells.size(), 1u) << stream;
        EXPECT_EQ(document.pages[0].cells[0].style, expected) << stream;
    }
}

TEST(PclReader, PageSizeAndOrientation) {
    const std::string esc = "\x1b";
    // first_x is the left edge of the logical page, which depends on the paper and is narrower in
    // landscape: 0.2 against 0.25 inch on letter.
    struct Case {
        std::string stream;
        double width, height, first_x;
    };
    // Orientation swaps width and height: "&l26a1O" selects A4 and turns it, giving 11.69 by 8.27.
    const Case cases[] = {
        {"A", 8.5, 11, 0.25},
        {esc + "&l1O"
               "A",
         11, 8.5, 0.2},
        {esc + "&l26A"
               "A",
         8.27, 11.69, 0.2367},
        {esc + "&l26a1O"
               "A",
         11.69, 8.27, 0.1967},
        {esc + "&l3A"
               "A",
         8.5, 14, 0.25},
    };
    for (const Case& c : cases) {
        const Document document = read(c.stream);
        ASSERT_EQ(document.pages.size(), 1u) << c.stream;
        EXPECT_DOUBLE_EQ(document.pages[0].width, c.width) << c.stream;
        EXPECT_DOUBLE_EQ(document.pages[0].height, c.height) << c.stream;
        EXPECT_NEAR(document.pages[0].cells[0].x, c.first_x, 1e-9) << c.stream;
    }
    // The paper in the printer wins over the stream's.
    const Document forced = read_printout(bytes_of(esc + "&l26A"
                                                         "A"),
                                          {Language::pcl, kLetter});
    // The stream asks for A4, 11.69 inches high, yet the page keeps the 11 inches of the letter
    // paper passed in.
    EXPECT_DOUBLE_EQ(forced.pages[0].height, 11);
    // Paper given from outside also sets the left offset, not just the page size.
    const Document a4 = read_printout(bytes_of("A"), {Language::pcl, kA4});
    EXPECT_DOUBLE_EQ(a4.pages[0].height, 11.69);
    EXPECT_NEAR(a4.pages[0].cells[0].x, 0.2367, 1e-9);
    // 78 columns at ten per inch end at 0.2367 + 7.8 = 8.0367 inches, within the 8.27 of A4, so
    // none may be dropped.
    EXPECT_EQ(
        read_printout(bytes_of(std::string(78, 'x')), {Language::pcl, kA4}).pages[0].cells.size(),
        78u);
}

TEST(PclReader, TextStopsAtTheRightMarginUnlessItWraps) {
    // At ten per inch 80 characters fill 8 inches, from 0.25 to 8.25. The 81st is dropped unless
    // "&s0C" turns wrapping on.
    const std::string line(81, 'x');
    EXPECT_EQ(read(line).pages[0].cells.size(), 80u);
    const Document wrapped = read(
        "\x1b"
        "&s0C" +
        line);
    ASSERT_EQ(wrapped.pages[0].cells.size(), 81u);
    // Index 80 is the 81st character, now first on the second line.
    EXPECT_NEAR(wrapped.pages[0].cells[80].x, kLeft, 1e-9);
    EXPECT_NEAR(wrapped.pages[0].cells[80].baseline, kFirstBaseline + 1.0 / 6, 1e-9);
}

TEST(PclReader, PagesEndByFormFeedResetAndTheBottom) {
    // The form feed after B closes its page without opening a third, as nothing follows it.
    EXPECT_EQ(read("A\x0c"
                   "B\x0c")
                  .pages.size(),
              2u);
    // A reset ends the page that has text on it, just as a form feed does.
    EXPECT_EQ(read("A\x1b"
                   "EB")
                  .pages.size(),
              2u);
    // A stream with nothing to print still yields one page, so callers can rely on pages[0].
    EXPECT_EQ(read("\x0c\x0c").pages.size(), 1u);  // blank pages are not printed
    std::string lines;
    for (int i = 0; i < 61; ++i) lines += "L\r\n";  // 60 lines fit between the margins
    EXPECT_EQ(read(lines).pages.size(), 2u);
    EXPECT_EQ(read("\x1b"
                   "&l0L" +
                   lines)
                  .pages.size(),
              1u);  // perforation skip off
}

TEST(PclReader, RectanglesAndRasterGraphics) {
    const std::string esc = "\x1b";
    // 300 by 150 dots at 300 per inch make 1 by 0.5 inch. Fill 0 is black; fill 2 shades by the
    // percentage given before it, and 10 percent leaves a grey of 1 - 0.1 = 0.9.
    const Document rectangle = read(esc + "*c300a150b0P" + esc + "*c10g150b2P");
    ASSERT_EQ(rectangle.pages[0].rules.size(), 2u);
    const Rule& black = rectangle.pages[0].rules[0];
    EXPECT_NEAR(black.x, kLeft, 1e-9);
    // A rectangle hangs down from the cursor, so its top is at the baseline.
    EXPECT_NEAR(black.y, kFirstBaseline, 1e-9);
    EXPECT_NEAR(black.width, 1, 1e-9);
    EXPECT_NEAR(black.height, 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(black.grey, 0);
    EXPECT_NEAR(rectangle.pages[0].rules[1].grey, 0.9, 1e-9);

    // Rows of 300 dots per inch: unencoded, then PackBits (three times 0xF0).
    const Document raster =
        read(esc + "*t300R" + esc + "*r1A" + esc + "*b2W\xff\x01" + esc + "*b2m2W\xfe\xf0" + esc +
             "*rB"
             "A");
    const auto& rules = raster.pages[0].rules;
    // Each run of set bits in a row becomes one rule. 0xFF 0x01 gives a run of 8 dots and a single
    // dot at 15. 0xFE repeats the next byte three times, and each 0xF0 is a run of 4, at dots 0, 8
    // and 16: 2 + 3 = 5 rules.
    ASSERT_EQ(rules.size(), 5u);
    EXPECT_NEAR(rules[0].x, kLeft, 1e-9);
    EXPECT_NEAR(rules[0].width, 8.0 / 300, 1e-9);
    EXPECT_NEAR(rules[1].x, kLeft + 15.0 / 300, 1e-9);
    // The second row lies one dot, 1/300 inch, below the first.
    EXPECT_NEAR(rules[2].y, kFirstBaseline + 1.0 / 300, 1e-9);
    EXPECT_NEAR(rules[4].x, kLeft + 16.0 / 300, 1e-9);
    // The cursor moved down with the rows.
    EXPECT_NEAR(raster.pages[0].cells[0].baseline, kFirstBaseline + 2.0 / 300, 1e-9);
}

TEST(PclReader, CountsWhatItSkips) {
    const Document document = read(
        "\x1b"
        "&z5Q"
        "\x1b"
        "&l1X"
        "\x1b"
        "q"
        "A");
    // "&z5Q" and ESC q are unknown. "&l1X" is recognised but has no effect on the page, so it is
    // counted apart.
    EXPECT_EQ(document.report.unknown_commands, 2);
    EXPECT_EQ(document.report.ignored_commands, 1);
    // Ten data bytes are announced and three arrive.
    EXPECT_TRUE(read("\x1b"
                     "*b10W"
                     "abc")
                    .report.truncated);
    // The stream ends inside the parameter, before the letter that would complete the command.
    EXPECT_TRUE(read("\x1b"
                     "&l8")
                    .report.truncated);
}

TEST(Language, ToldFromTheFirstCommandsOnlyOneLanguageHas) {
    // ESC E occurs in both languages and decides nothing by itself: followed by "&l" the stream is
    // PCL, followed by ESC @ it is ESC/P. A stream without any telling command falls back to 9-pin
    // ESC/P.
    const std::pair<std::string, Language> cases[] = {
        {"\x1b"
         "E"
         "\x1b"
         "&l0O",
         Language::pcl},
        {"\x1b"
         "%-12345X",
         Language::pcl},
        {"\x1b"
         "(10U",
         Language::pcl},
        {"\x1b"
         "(s3B",
         Language::pcl},
        {"\x1b"
         "@"
         "\x1b"
         "0",
         Language::escp_9pin},
        {"\x1b"
         "E"
         "\x1b"
         "@",
         Language::escp_9pin},
        {"plain text", Language::escp_9pin},
    };
    for (const auto& [stream, language] : cases) {
        EXPECT_EQ(detect_language(bytes_of(stream)), language) << stream;
    }
}

}  // namespace
}  // namespace qv::printout
