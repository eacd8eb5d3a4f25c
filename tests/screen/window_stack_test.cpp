/*
 * Checks the stack of framed windows and the services drawn around it: attributes, the clock text,
 * input polling and teletype output. The window tests work on bare cells, opening windows by their
 * outer corners and writing by interior coordinates, then reading the screen back. The input tests
 * need a whole Ui on an off-screen terminal, with a fixed time where the clock is read. Clicks
 * reach the program only after the mouse setup poll.
 */
#include "screen/window_stack.h"

#include <gtest/gtest.h>

#include "parameters/system_parameters.h"
#include "screen/ui.h"
#include "support/cells.h"

namespace qv {
namespace {

using testing::chars;

// windows works on cells and parameters, so it is declared, and therefore built, after them.
class Windows : public ::testing::Test {
  protected:
    Windows() : parameters(SystemParameters::defaults(false, 2026)), windows(cells, parameters) {}
    SystemParameters parameters;
    platform::CellScreen cells;
    WindowStack windows;
};

// Highlighting flips bit 3 of the foreground: 0x1E becomes 0x16, so a bright colour turns dark.
// Reversing swaps the two halves of the byte.
TEST(Attributes, HighlightAndReverse) {
    EXPECT_EQ(highlighted_attribute(0x07), 0x0F);
    EXPECT_EQ(highlighted_attribute(0x0F), 0x07);
    EXPECT_EQ(highlighted_attribute(0x78), 0x77);  // 8 becomes 0, shown as 7
    EXPECT_EQ(highlighted_attribute(0x1E), 0x16);
    EXPECT_EQ(reversed_attribute(0x17), 0x71);
    EXPECT_EQ(reversed_attribute(0xF0), 0x0F);
}

TEST_F(Windows, FrameTitleAndInterior) {
    parameters.set_colour(4, 0x1700);
    // The title starts at (1 + 20 - 5) / 2 = 8. The interior begins one cell inside the frame, at
    // (3, 2), so the cursor set to (1, 2) below ends up at screen (4, 4).
    ASSERT_TRUE(windows.open(2, 1, 6, 20, "Title", 4));
    EXPECT_EQ(chars(cells, 2, 0, 22),
              " \xC9\xCD\xCD\xCD\xCD\xCD\xCDTitle\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB ");
    EXPECT_EQ(cells.at(6, 20).ch, 0xBC);
    EXPECT_EQ(cells.at(3, 1).ch, 0xBA);
    EXPECT_EQ(cells.at(3, 2).attr, 0x17);
    windows.write(0, 0, "Hi", kHighlighted);
    EXPECT_EQ(cells.at(3, 2).ch, 'H');
    EXPECT_EQ(cells.at(3, 2).attr, 0x1F);
    windows.set_cursor_in_window(1, 2);
    EXPECT_EQ(cells.cursor.row, 4);
    EXPECT_EQ(cells.cursor.col, 4);
}

TEST_F(Windows, ThreeByThreeHasOneInteriorCellAndTitleOverwritesFrame) {
    // The title is not clipped to the window either: E lands in column 3, one past the right
    // corner.
    ASSERT_TRUE(windows.open(0, 0, 2, 2, "ABCDE", 0));
    EXPECT_EQ(windows.top().top, 1);
    EXPECT_EQ(windows.top().left, 1);
    EXPECT_EQ(windows.top().right, 1);
    // Centred from column (2 - 5) / 2 = -1: the first letter falls off the screen.
    EXPECT_EQ(chars(cells, 0, 0, 5), "BCDE ");
}

TEST_F(Windows, ClosingRestoresTheScreenUnderneathInAnyOrder) {
    windows.fill_background();
    // A copy, since a reference would follow every later change and always compare equal.
    const platform::CellScreen before = cells;
    ASSERT_TRUE(windows.open(5, 5, 15, 60, "One", 1));
    const platform::CellScreen with_one = cells;
    ASSERT_TRUE(windows.open(8, 30, 20, 79, "Two", 3));
    windows.write(0, 0, "text");
    windows.close();
    EXPECT_EQ(cells, with_one);
    windows.close();
    EXPECT_EQ(cells, before);
    windows.close();  // closing with none open is harmless
    EXPECT_EQ(cells, before);
}

// Taken literally, zero would be black on black and invisible. Frame, cleared interior and text
// must all fall back to 0x07.
TEST_F(Windows, SlotHoldingZeroDrawsGreyOnBlack) {
    parameters.set_colour(7, 0);
    ASSERT_TRUE(windows.open(0, 0, 4, 10, "T", 7));
    windows.clear_window();
    windows.write(0, 0, "x", kNormal);
    EXPECT_EQ(cells.at(0, 0).attr, 0x07);
    EXPECT_EQ(cells.at(1, 1).attr, 0x07);
    EXPECT_EQ(cells.at(2, 2).attr, 0x07);
}

TEST_F(Windows, AFullStackRefusesInsteadOfLosingCells) {
    // Fills the stack to its limit; the open() after the loop must return false and leave the
    // depth unchanged, so callers have to check its result.
    for (std::size_t i = 0; i < WindowStack::kMaxWindows; ++i) {
        ASSERT_TRUE(windows.open(0, 0, 4, 4, "", 0));
    }
    EXPECT_FALSE(windows.open(0, 0, 4, 4, "", 0));
    EXPECT_EQ(windows.depth(), WindowStack::kMaxWindows);
}

TEST_F(Windows, RecolourSetsAttributesOnly) {
    ASSERT_TRUE(windows.open(1, 58, 10, 79, "", 43));
    // The window has 10 rows and 22 columns. Both outer corners must take the new attribute, and
    // the corner character 0xC9 must survive.
    windows.recolour_window(0x4E, 9, 2 * 22 - 2);
    EXPECT_EQ(cells.at(1, 58).attr, 0x4E);
    EXPECT_EQ(cells.at(1, 58).ch, 0xC9);
    EXPECT_EQ(cells.at(10, 79).attr, 0x4E);
}

TEST_F(Windows, TextRunsOverTheFrame) {
    ASSERT_TRUE(windows.open(0, 0, 2, 4, "", 0));
    // The interior is only columns 1 to 3, so d replaces the right frame at 4 and e and f land
    // outside the window. write() does not clip, which leaves the length to the caller.
    windows.write(0, 0, "abcdef");
    EXPECT_EQ(chars(cells, 1, 0, 7),
              "\xBA"
              "abcdef");
}

// The hour after midnight is 0 and not 12, while noon stays 12. A one-digit hour gets a leading
// blank, so the text is seven characters wide in each case.
TEST(Clock, TwelveHourText) {
    EXPECT_EQ(clock_text(12, 0), "12:00pm");
    EXPECT_EQ(clock_text(0, 30), " 0:30am");
    EXPECT_EQ(clock_text(9, 30), " 9:30am");
    EXPECT_EQ(clock_text(23, 5), "11:05pm");
}

TEST(InputPoll, KeysClicksAndTheClock) {
    const SystemParameters parameters = SystemParameters::defaults(false, 2026);
    platform::OffscreenTerminal terminal;
    Ui ui(terminal, parameters, [] { return platform::LocalTime{2026, 3, 15, 10, 7, 0, 74, 0}; });
    ui.input.poll(kMouseSetup);
    EXPECT_TRUE(ui.input.mouse_present());
    terminal.push_key(0, platform::scan::kF2);
    terminal.push_key('a');
    terminal.push_click(10, 15);
    terminal.push_key('b');
    terminal.push_click(3, 4);
    // next() hands over the inputs themselves in the order they were queued; the last two are read
    // with wait(), which returns a code instead.
    EXPECT_EQ(ui.input.next(), platform::Input(platform::extended_key(platform::scan::kF2)));
    EXPECT_EQ(ui.input.next(), platform::Input(platform::character_key('a')));
    EXPECT_EQ(ui.input.next(), platform::Input(platform::Click{10, 15}));
    EXPECT_EQ(ui.input.wait(), kKeyArrived);
    EXPECT_EQ(ui.input.wait(), 1);
    EXPECT_EQ(chars(terminal.shown(), 1, 71, 7), "10:07am");
    EXPECT_EQ(terminal.shown().at(1, 71).attr, 0x71);
}

TEST(InputPoll, ClicksPassUnseenBeforeTheMouseIsSetUp) {
    const SystemParameters parameters = SystemParameters::defaults(false, 2026);
    platform::OffscreenTerminal terminal;
    Ui ui(terminal, parameters, [] { return platform::LocalTime{2026, 3, 15, 10, 7, 0, 74, 0}; });
    // No setup poll has been made, so the click is dropped and the key behind it is the first
    // input returned.
    terminal.push_click(10, 15);
    terminal.push_key('a');
    EXPECT_EQ(ui.input.next(), platform::Input(platform::character_key('a')));
}

TEST(Teletype, WritesAtTheCursorAndScrolls) {
    platform::CellScreen cells;
    int bells = 0;
    Teletype tty(cells, [&] { ++bells; });
    cells.cursor = {24, 78};
    cells.at(24, 78).attr = 0x1E;
    // x and 7 fill columns 78 and 79 of the last row. The cursor then passes the edge, the screen
    // scrolls up, and the text is found in row 23 with the cursor at the start of row 24. The \a
    // calls the bell function and takes no cell.
    tty.printf("%s%d\a", "x", 7);
    EXPECT_EQ(chars(cells, 23, 78, 2), "x7");
    EXPECT_EQ(cells.at(23, 78).attr, 0x1E);  // the cell keeps its attribute
    EXPECT_EQ(bells, 1);
    EXPECT_EQ(cells.cursor.row, 24);
    EXPECT_EQ(cells.cursor.col, 0);
}

}  // namespace
}  // namespace qv
