/*
 * Drives the screen for editing six colour slots with queued keys and clicks, then inspects the
 * screens captured at each wait for input. Two hex digits and Enter recolour a slot's sample at
 * once, but the parameters change only when F5 ends the run, which then returns true. Esc returns
 * false and leaves them alone.
 */
#include "screen/colour_screen.h"

#include <gtest/gtest.h>

#include "parameters/system_parameters.h"
#include "support/cells.h"

namespace qv {
namespace {

using platform::scan::kDown;
using platform::scan::kF5;
using testing::chars;

class ColourScreen : public ::testing::Test {
  protected:
    ColourScreen() : parameters(SystemParameters::defaults(false, 2026)), ui(terminal, parameters) {
        ui.input.poll(kMouseSetup);
    }
    bool run() { return window_colours_screen(ui, parameters); }
    void enter(std::string_view text) {
        terminal.push_text(text);
        terminal.push_key(13);
    }
    // Screen 0 is the one before the first key. Two digits and Enter are three keys, so wait(3) is
    // the first screen after an entry.
    const platform::CellScreen& wait(std::size_t n) { return terminal.screens_at_waits().at(n); }
    SystemParameters parameters;
    platform::OffscreenTerminal terminal;
    Ui ui;
};

TEST_F(ColourScreen, ShowsTheSixSlotsTheChartAndTheKeyLine) {
    parameters.set_colour(slot::kWarning, 0x8700);
    parameters.set_colour(slot::kError, 0xF000);
    terminal.push_key(27);
    EXPECT_FALSE(run());
    const platform::CellScreen& s = wait(0);
    // The title has 18 characters in a width of 69, and (69 - 18) / 2 rounds down to 25, so it is
    // centred.
    EXPECT_EQ(chars(s, 3, 6, 69).find("Set Window Colours"), 25u);
    EXPECT_EQ(chars(s, 4, 8, 29), "Main Screen Colour   => [18] ");
    EXPECT_EQ(chars(s, 5, 8, 28), "General Info Line    =>  71 ");
    EXPECT_EQ(chars(s, 8, 8, 28), "Warning Windows      =>  87 ");
    EXPECT_EQ(chars(s, 9, 8, 28), "Error Windows        =>  F0 ");
    EXPECT_EQ(chars(s, 4, 42, 15), "Looks like this");
    EXPECT_EQ(s.at(4, 42).attr, 0x18);
    EXPECT_EQ(s.at(8, 42).attr, 0x87);
    EXPECT_EQ(chars(s, 11, 8, 48), "Enter colours in the format 'XY' where X is the ");
    EXPECT_EQ(chars(s, 22, 7, 39), "F1 -> Help    F5 -> save    Esc -> quit");
    // The chart: backgrounds 0-7 down, foregrounds 0-15 across, each in itself.
    EXPECT_EQ(chars(s, 14, 8, 8), " 00  01 ");
    EXPECT_EQ(s.at(14, 8).attr, 0x00);  // black on black, as the attribute says
    // Each background has a row and each foreground four columns: 0x7F lies on row 14 + 7 = 21, at
    // column 8 + 15 * 4 = 68.
    EXPECT_EQ(chars(s, 21, 68, 4), " 7f ");
    EXPECT_EQ(s.at(21, 70).attr, 0x7F);
    EXPECT_EQ(ui.windows.depth(), 0u);
    EXPECT_EQ(parameters.colour(slot::kWarning), 0x8700);
}

TEST_F(ColourScreen, TypedDigitsRecolourTheSampleAndF5StoresThem) {
    enter("1f");
    terminal.push_key(0, kDown);  // to the status line, 0x71 stays
    terminal.push_key(0, kF5);
    EXPECT_TRUE(run());
    EXPECT_EQ(wait(3).at(4, 42).attr, 0x1F);  // redrawn in the new colour, same row
    EXPECT_EQ(chars(wait(3), 4, 32, 4), "[1F]");
    EXPECT_EQ(parameters.colour(slot::kBackground), 0x1F00);
    EXPECT_EQ(parameters.colour(slot::kStatusLine), 0x7100);
}

TEST_F(ColourScreen, DigitsTypedBeforeF5AreNotApplied) {
    enter("1f");
    terminal.push_text("4e");
    terminal.push_key(0, kF5);
    EXPECT_TRUE(run());
    // The entry confirmed with Enter is saved, while "4e" never got its Enter and is lost.
    EXPECT_EQ(parameters.colour(slot::kBackground), 0x1F00);
}

TEST_F(ColourScreen, NotHexadecimalRingsAndShowsTheSlotAgain) {
    enter("g1");
    terminal.push_key(27);
    EXPECT_FALSE(run());
    EXPECT_EQ(terminal.bells(), 1);
    EXPECT_EQ(chars(wait(3), 4, 32, 4), "[18]");
    EXPECT_EQ(parameters.colour(slot::kBackground), 0x1800);
}

TEST_F(ColourScreen, EscAfterChangesLeavesEveryColour) {
    const SystemParameters before = parameters;
    enter("1f");
    terminal.push_key(0, kDown);
    enter("4e");
    terminal.push_key(27);
    EXPECT_FALSE(run());
    // Compares the whole parameter block, so a change outside the two edited slots would be
    // noticed too.
    EXPECT_EQ(parameters.bytes(), before.bytes());
}

TEST_F(ColourScreen, ClicksOnTheKeyLine) {
    terminal.push_text("2");
    // Column 18 falls in the gap after the F1 label, which spans columns 7 to 16. The click
    // discards the "2", so the later "5" cannot complete it to 25.
    terminal.push_click(22, 18);  // between the labels: the same field again
    terminal.push_text("5");
    terminal.push_click(22, 25);  // F5, with the slot's digits as they were
    EXPECT_TRUE(run());
    EXPECT_EQ(parameters.colour(slot::kBackground), 0x1800);
    EXPECT_EQ(chars(wait(2), 4, 32, 4), "[18]");
}

}  // namespace
}  // namespace qv
