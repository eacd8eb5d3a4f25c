/*
 * Runs the whole program on an offscreen terminal and checks the help window it draws. Each test
 * queues its keys and clicks first, calls run(), and then compares the screens recorded at each
 * wait for input. Wait 0 is the startup screen, wait 1 the main screen and wait 2 the help window,
 * so the queued input must keep that order.
 */
#include "quorvel_program/help_viewer.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/app_fixture.h"

namespace qv {
namespace {

class HelpViewer : public testing::AppFixture {
  protected:
    void write_help(const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // run() reads it. Binary mode keeps each CR LF as written.
        std::ofstream(dir_ + "/calhelp.ch5", std::ios::binary) << bytes;
    }
    const platform::CellScreen& wait_screen(std::size_t n) {
        return terminal_.screens_at_waits().at(n);
    }
};

TEST_F(HelpViewer, F1ShowsTopicZeroInAWindowOfItsHeight) {
    // The last two "0" lines come after another marker and form topic 2, so they must not make
    // topic 0's window taller.
    write_help("0First line\r\n0Press %F5% to save\r\n0third\r\n1one\r\n1two\r\n0x\r\n0y\r\n");
    terminal_.push_key('x');
    terminal_.push_key(0, platform::scan::kF1);
    terminal_.push_key(' ');
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    const platform::CellScreen& main = wait_screen(1);
    const platform::CellScreen& help = wait_screen(2);
    EXPECT_EQ(help.at(1, 5).ch, 0xC9);
    EXPECT_EQ(help.at(8, 75).ch, 0xBC);  // three lines: rows 1 to 8
    EXPECT_EQ(chars(help, 2, 26, 24), "Quorvel Help Information");
    EXPECT_EQ(chars(help, 3, 6, 11), " First line");
    EXPECT_EQ(chars(help, 4, 6, 17), " Press F5 to save");
    // Everything inside is in the window's colour (slot 16, brown), but the span in bright green.
    for (int row = 2; row <= 7; ++row) {
        for (int col = 6; col <= 74; ++col) {
            const bool span = row == 4 && (col == 13 || col == 14);
            EXPECT_EQ(help.at(row, col).attr, span ? 0x0A : 0x67) << row << "," << col;
        }
    }
    EXPECT_EQ(chars(help, 7, 6, 61),
              "Hit any key (or click on this line) to return to the program.");
    // Closing the window must bring back the main screen cell for cell.
    EXPECT_EQ(wait_screen(3), main);
}

TEST_F(HelpViewer, MissingFileShowsTheSmallestWindowAndClicksElsewhereDoNothing) {
    terminal_.push_key('x');
    terminal_.push_click(10, 31);  // the mouse strip's F1
    terminal_.push_click(3, 40);   // not the instruction line: ignored
    terminal_.push_click(5, 40);   // the instruction line
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    const platform::CellScreen& help = wait_screen(2);
    // The bottom left corner in row 6 shows the smallest window, which puts the instruction line
    // in row 5, where the second click lands.
    EXPECT_EQ(help.at(6, 5).ch, 0xC8);
    EXPECT_EQ(chars(help, 5, 6, 8), "Hit any ");
    EXPECT_EQ(wait_screen(3), help);
    EXPECT_EQ(wait_screen(4), wait_screen(1));
}

}  // namespace
}  // namespace qv
