/*
 * Checks how a table of labels becomes a line of text, a drawn row and a map from clicks to
 * commands. Label columns count from the window's interior, while clicks come in screen
 * coordinates, so each expected position is the interior's corner plus the table's column. The
 * last test covers the folding of keys into single numbers.
 */
#include "screen/key_line.h"

#include <gtest/gtest.h>

#include "parameters/system_parameters.h"
#include "support/cells.h"

namespace qv {
namespace {

using platform::character_key;
using platform::Click;
using platform::extended_key;
namespace scan = platform::scan;

// Label, column, command and, where given, the first and last column that take a click. Without
// these two the label's own width counts. "keys:" has no command and is text only, while F10 takes
// clicks up to column 24, one past its last letter.
constexpr KeyBinding<> kBindings[] = {
    {"Esc-Quit", 0, character_key(27)},
    {"PgUp", 9, extended_key(scan::kPgUp)},
    {"keys:", 15, std::nullopt},
    {"F10", 21, extended_key(scan::kF10), 21, 24},
};
// Row 3 of the interior, which the fixture's window puts at screen row 6.
constexpr KeyLine kLine{3, kBindings};

class KeyLines : public ::testing::Test {
  protected:
    KeyLines() : parameters(SystemParameters::defaults(false, 2026)), windows(cells, parameters) {
        // The colour is set before the window opens; the tests expect 0x17 from it, and 0x1F when
        // highlighted.
        parameters.set_colour(4, 0x1700);
        windows.open(2, 9, 8, 60, "", 4);  // interior from row 3, column 10
    }
    SystemParameters parameters;
    platform::CellScreen cells;
    WindowStack windows;
};

TEST_F(KeyLines, TextPutsEachLabelAtItsColumn) {
    EXPECT_EQ(kLine.text(), "Esc-Quit PgUp  keys: F10");
}

TEST_F(KeyLines, DrawsTheLineInTheTopWindowInOneMode) {
    kLine.draw(windows, kHighlighted);
    // The line is 24 characters long, from column 10 to 33; the 25th read here lies beyond it.
    EXPECT_EQ(testing::chars(cells, 6, 10, 25), "Esc-Quit PgUp  keys: F10 ");
    EXPECT_EQ(cells.at(6, 18).attr, 0x1F);  // the blank between labels too
    EXPECT_EQ(cells.at(6, 34).attr, 0x17);  // after the line, the window's own
}

TEST_F(KeyLines, AClickOnALabelIsItsKey) {
    const Window& w = windows.top();
    EXPECT_EQ(kLine.command_at(w, Click{6, 10}), character_key(27));
    // Column 17 is the last letter of "Esc-Quit" (10 + 7), and 22 below is the last of "PgUp" (10
    // + 9 + 3): both ends of a label count.
    EXPECT_EQ(kLine.command_at(w, Click{6, 17}), character_key(27));
    EXPECT_EQ(kLine.command_at(w, Click{6, 19}), extended_key(scan::kPgUp));
    EXPECT_EQ(kLine.command_at(w, Click{6, 22}), extended_key(scan::kPgUp));
}

TEST_F(KeyLines, BlanksTextOnlyLabelsAndOtherRowsAreNoKey) {
    const Window& w = windows.top();
    EXPECT_EQ(kLine.command_at(w, Click{6, 18}), std::nullopt);
    // Column 26 lies within "keys:", which starts at 10 + 15 = 25.
    EXPECT_EQ(kLine.command_at(w, Click{6, 26}), std::nullopt);
    EXPECT_EQ(kLine.command_at(w, Click{5, 10}), std::nullopt);
    EXPECT_EQ(kLine.command_at(w, Click{7, 10}), std::nullopt);
}

TEST_F(KeyLines, ClickColumnsOtherThanTheLabelsOwn) {
    const Window& w = windows.top();
    // 10 + 24 is 34, the last click column in the table, which is itself included.
    EXPECT_EQ(kLine.command_at(w, Click{6, 34}), extended_key(scan::kF10));  // one past "F10"
    EXPECT_EQ(kLine.command_at(w, Click{6, 35}), std::nullopt);
}

enum class Choice { Keep, Drop };

TEST_F(KeyLines, ACommandOfTheScreensOwn) {
    static constexpr KeyBinding<Choice> bindings[] = {
        {"Keep", 1, Choice::Keep},
        {"Drop", 7, Choice::Drop},
    };
    constexpr KeyLine line{0, bindings};
    // The text starts at the first label and not at column 0: "Drop" stands at 7 - 1 = 6. On the
    // screen it covers columns 17 to 20.
    EXPECT_EQ(line.text(), "Keep  Drop");
    EXPECT_EQ(line.command_at(windows.top(), Click{3, 11}), Choice::Keep);
    EXPECT_EQ(line.command_at(windows.top(), Click{3, 20}), Choice::Drop);
    EXPECT_EQ(line.command_at(windows.top(), Click{3, 15}), std::nullopt);
}

TEST(KeyFolding, CharactersAsThemselvesExtendedKeysAboveThem) {
    EXPECT_EQ(character_key('a').folded(), 'a');
    // F2's scan code is 60, so its folded number is 100 higher, clear of 'a' at 97.
    EXPECT_EQ(extended_key(scan::kF2).folded(), 160);
    EXPECT_EQ(platform::folded_extended(scan::kF2), 160);
}

}  // namespace
}  // namespace qv
