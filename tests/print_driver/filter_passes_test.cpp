// The printer filter's line ends: extra passes of the downward strokes when
// the line spacing is taller than a drawn character, in golden hex.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "print_driver/filter.h"
#include "support/filtered.h"
#include "support/hex.h"

namespace qv {
namespace {

using testing::hex;
using testing::times;

using namespace std::string_view_literals;

using testing::filtered;

const std::string kBar = "00 00 00 00 00 00 FF 00 00 00 00 00";  // │ in 12 columns
const std::string kBarDrawn = "1B 59 0C 00 " + kBar;             // one │ in pica
const std::string kSpacing48 = "1B 33 30";                       // ESC 3 48: q 1, r 0
// The line end at spacing 48 on table 0 around one full pass: the pass on
// paper fed on by 24 units, the line end feeding the other 24.
std::string at48(const std::string& pass) {
    return "0D 1B 33 18 0A " + pass + " 0D 1B 33 18 0A 0D 1B 33 30";
}

TEST(FilterLineEnd, SixtyUnitsGiveARemainderAndAFullPass) {
    EXPECT_EQ(filtered(0,
                       "\x1b"
                       "3<\xb3\n"),
              "1B 33 3C " + kBarDrawn +
                  " 0D 1B 33 0C 0A 00 1B 59 0C 00 00 00 00 00 00 00 0F 00 00 00 00 00"
                  " 0D 1B 33 18 0A 00 " +
                  kBarDrawn + " 0D 1B 33 18 0A 0D 1B 33 3C");
}

TEST(FilterLineEnd, SpacingDecidesThePasses) {
    struct Case {
        int table;
        std::string_view input;
        std::string output;
    };
    const Case cases[] = {
        {0,
         "\x1b"
         "3\x18\xb3\n",
         "1B 33 18 " + kBarDrawn + " 0A"},
        {0,
         "\x1b"
         "3\x30\xb3\n",
         kSpacing48 + " " + kBarDrawn + " " + at48("00 " + kBarDrawn)},
        {0,
         "\x1b"
         "3\x30\xb3\x0c",
         kSpacing48 + " " + kBarDrawn + " 0D 1B 33 18 0A 00 " + kBarDrawn +
             " 0D 1B 33 18 0C 0D 1B 33 30"},
        {0, "\xb3\n",
         kBarDrawn + " 0D 1B 33 0C 0A 00 1B 59 0C 00 " + times(6, "00") + " 0F " + times(5, "00") +
             " 0D 1B 33 18 0A 0D 1B 33 24"},
        {1, "\xb3\n",
         kBarDrawn + " 0D 1B 33 0A 0A 00 1B 59 0C 00 " + times(6, "00") + " 0F " + times(5, "00") +
             " 0D 1B 33 14 0A 0D 1B 33 1E"},
        {0, "x\n", "78 0A"},
        {0, "\xcd\n", "1B 59 0C 00 " + times(12, "28") + " 0A"},  // ═ has nothing below
    };
    for (const Case& c : cases) {
        EXPECT_EQ(filtered(c.table, c.input), c.output) << "table " << c.table;
    }
}

// A pass r units short of a full one keeps the lowest ceil(r / 3) pins.
TEST(FilterLineEnd, RemainderMasks) {
    struct Case {
        int r;
        std::string mask;
    };
    const Case cases[] = {{1, "01"},  {3, "01"},  {4, "03"},  {6, "03"}, {7, "07"},
                          {12, "0F"}, {21, "7F"}, {22, "FF"}, {23, "FF"}};
    for (const Case& c : cases) {
        char s[3], r[3];
        std::snprintf(s, sizeof s, "%02X", 24 + c.r);
        std::snprintf(r, sizeof r, "%02X", c.r);
        const std::string input = std::string(
                                      "\x1b"
                                      "3") +
                                  char(24 + c.r) + "\xdb\n";
        EXPECT_EQ(filtered(0, input),
                  std::string("1B 33 ") + s + " 1B 59 0C 00 " + times(12, "FF") + " 0D 1B 33 " + r +
                      " 0A 00 1B 59 0C 00 " + times(12, c.mask) + " 0D 1B 33 18 0A 0D 1B 33 " + s)
            << "r " << c.r;
    }
}

// Blanks, CRs and LFs at the end of a line of more than three entries are
// not replayed.
TEST(FilterLineEnd, TrailingBlanksAreDropped) {
    EXPECT_EQ(filtered(0,
                       "\x1b"
                       "3\x30\xb3   \r\n"),
              kSpacing48 + " 1B 59 30 00 " + kBar + " " + times(36, "00") + " 0D " +
                  at48("00 " + kBarDrawn));
    EXPECT_EQ(filtered(0,
                       "\x1b"
                       "3\x30\xb3\r\n"),
              kSpacing48 + " " + kBarDrawn + " 0D " + at48("00 " + kBarDrawn + " 0D"));
}

TEST(FilterLineEnd, PassDrawsTextAsBlanksAndBlanksInTheDrawing) {
    EXPECT_EQ(filtered(0,
                       "\x1b"
                       "3\x30"
                       "A\xb3 B\xb3\r\n"),
              kSpacing48 + " 41 1B 59 18 00 " + kBar + " " + times(12, "00") + " 42 " + kBarDrawn +
                  " 0D " + at48("00 20 1B 59 30 00 " + kBar + " " + times(24, "00") + " " + kBar));
}

TEST(FilterLineEnd, BitImagesAreReplayedBlank) {
    struct Case {
        std::string_view command;
        std::string replayed;
    };
    const Case cases[] = {
        {"\x1bK\x02\x00\xaa\xbb"sv, "1B 4B 02 00 00 00"},
        {"\x1b*\x01\x02\x00\xaa\xbb"sv, "1B 2A 01 02 00 00 00"},
        {"\x1b^\x00\x01\x00\xaa\xbb"sv, "1B 5E 00 01 00 00 00"},
    };
    for (const Case& c : cases) {
        PrinterFilter filter;
        filter.set_table(printer_table(0));
        platform::ByteCollector command;
        command.put_all(c.command);
        EXPECT_EQ(filtered(filter,
                           "\x1b"
                           "3\x30" +
                               std::string(c.command) + "\xb3\n"),
                  kSpacing48 + " " + hex(command.bytes) + " " + kBarDrawn + " " +
                      at48("00 " + c.replayed + " " + kBarDrawn));
    }
}

TEST(FilterLineEnd, GraphicsLogKeepsSixtyFourCommands) {
    std::string input =
        "\x1b"
        "3\x30";
    for (int i = 0; i < 65; ++i) input += "\x1bK\x01\x00\x55"sv;
    const std::string output = filtered(0, input + "\xb3\n");
    const std::string replayed = "1B 4B 01 00 00";
    int count = 0;
    for (std::size_t at = output.find(replayed); at != std::string::npos;
         at = output.find(replayed, at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 64);
}

// Each text character is one log entry. A stroke that is entry 511 leaves
// room for the line end and is replayed; as entry 512 it fills the log, the
// line end is not logged, and the pass, which leaves out the last entry and
// the blanks before it, draws nothing; as entry 513 it is not logged at all
// and no pass is made.
TEST(FilterLineEnd, LineLogKeepsFiveHundredTwelveEntries) {
    const auto line = [](int text) {
        return filtered(0,
                        "\x1b"
                        "3\x30" +
                            std::string(text, 'x') + "\xb3\n");
    };
    const auto sent = [](int text) {
        return kSpacing48 + " " + times(text, "78") + " " + kBarDrawn;
    };
    EXPECT_EQ(line(510), sent(510) + " " + at48("00 " + times(510, "20") + " " + kBarDrawn));
    EXPECT_EQ(line(511), sent(511) + " " + at48("00"));
    EXPECT_EQ(line(512), sent(512) + " 0A");
}

// An ESC that found the log full was never logged, so its command takes no
// other entry off.
TEST(FilterLineEnd, CommandAfterAFullLogLeavesItsEntries) {
    EXPECT_EQ(filtered(0, std::string(510, 'x') + "\xb3\xb3\x1b"
                                                  "3\x30\n"),
              times(510, "78") + " 1B 59 18 00 " + kBar + " " + kBar + " " + kSpacing48 + " " +
                  at48("00 " + times(510, "20") + " " + kBarDrawn));
}

TEST(FilterLineEnd, ProportionalTextStopsThePass) {
    EXPECT_EQ(filtered(0,
                       "\x1b"
                       "3\x30\x1bp\x01\xb3\n"),
              kSpacing48 + " 1B 70 01 " + kBarDrawn + " 0D 1B 33 18 0A 0D 1B 33 18 0A 0D 1B 33 30");
    EXPECT_EQ(filtered(0,
                       "\x1b"
                       "3\x30\x1bp\x01\xb3\x1bp\x00\xb3\n"sv),
              kSpacing48 + " 1B 70 01 " + kBarDrawn + " 1B 70 00 " + kBarDrawn + " " + at48("00"));
}

// ⌠ continues below as two centre columns.
TEST(FilterLineEnd, IntegralTopContinuesAsTheSpecialGlyph) {
    EXPECT_EQ(filtered(0,
                       "\x1b"
                       "3\x30\xf4\n"),
              kSpacing48 + " 1B 59 0C 00 00 00 00 00 00 7F FF 80 C0 00 00 00 " +
                  at48("00 1B 59 0C 00 00 00 00 00 00 FF FF 00 00 00 00 00"));
}

// Parameters of ESC ! are replayed as they came, whatever their value: above
// 127 they are not strokes, and a blank one is no trailing blank.
TEST(FilterLineEnd, PrintModeParameterIsReplayedAsItIs) {
    EXPECT_EQ(filtered(0,
                       "\x1b"
                       "3\x30\xb3\x1b!\x80\xb3\n"),
              kSpacing48 + " " + kBarDrawn + " 1B 21 80 " + kBarDrawn + " " +
                  at48("00 " + kBarDrawn + " 1B 21 80 " + kBarDrawn));
    EXPECT_EQ(
        filtered(0,
                 "\x1b"
                 "3\x30\xb3\x1b! \r\n"),
        kSpacing48 + " " + kBarDrawn + " 1B 21 20 0D " + at48("00 " + kBarDrawn + " 1B 21 20"));
}

TEST(FilterLineEnd, PassFollowsTheAttributesOfTheLine) {
    PrinterFilter filter;
    filter.set_table(printer_table(0));
    EXPECT_EQ(filtered(filter,
                       "\x1b"
                       "3\x30\xb3\x1b"
                       "E\xb3\n"),
              kSpacing48 + " " + kBarDrawn + " 1B 45 1B 4C 0C 00 " + kBar + " " +
                  at48("00 " + kBarDrawn + " 1B 45 1B 4C 0C 00 " + kBar));
    EXPECT_EQ(filter.attributes(), attribute::kEmphasized);
    filtered(filter, "\x0e\xb3\n");
    EXPECT_EQ(filter.attributes(), attribute::kEmphasized);  // one-line double width ended
}

TEST(FilterLineEnd, ResetForgetsTheLine) {
    EXPECT_EQ(filtered(0,
                       "\x1b"
                       "3\x30\xb3\x1b@\n"),
              kSpacing48 + " " + kBarDrawn + " 1B 40 0A");
}

}  // namespace
}  // namespace qv
