/*
 * Runs the colour changer over an open window with keys queued beforehand. Arrow keys alter an
 * attribute byte, F5 stores it and recolours the window below, and Esc drops it. A counter in the
 * callback shows whether a write was requested.
 */
#include "screen/colour_changer.h"

#include <gtest/gtest.h>

#include "parameters/system_parameters.h"

namespace qv {
namespace {

using platform::scan::kDown;
using platform::scan::kF5;
using platform::scan::kRight;
using platform::scan::kUp;

class ColourChanger : public ::testing::Test {
  protected:
    ColourChanger()
        : parameters(SystemParameters::defaults(false, 2026)), ui(terminal, parameters) {
        ui.windows.open(2, 1, 11, 33, "", 4);  // slot 4: 0x17
    }
    void run() {
        colour_changer(ui, parameters, [this] { ++writes; });
    }
    // The terminal and the parameters must stay declared before ui, which is built from them.
    SystemParameters parameters;
    platform::OffscreenTerminal terminal;
    Ui ui;
    int writes = 0;
};

TEST_F(ColourChanger, F5StoresTheNewAttributeAndRecoloursTheWindow) {
    terminal.push_key(0, kUp);
    terminal.push_key(0, kRight);
    terminal.push_key(0, kF5);
    run();
    // The changer starts from its own window's colour (slot 43, 0x20).
    EXPECT_EQ(parameters.colour(4), 0x3100);
    EXPECT_EQ(ui.cells.at(2, 1).attr, 0x31);
    EXPECT_EQ(ui.cells.at(11, 33).attr, 0x31);
    // One cell beyond the window's corner, which must keep its old attribute.
    EXPECT_EQ(ui.cells.at(12, 34).attr, 0x07);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(ui.windows.depth(), 1u);
}

TEST_F(ColourChanger, ArithmeticWrapsWithinTheByteAndShowsTheCode) {
    parameters.set_colour(slot::kGeneralInfo, 0xF000);
    terminal.push_key(0, kRight);  // 0xF0 + 16 -> 0x00
    terminal.push_key(0, kDown);   // 0x00 - 1 -> 0xFF
    terminal.push_key(0, kF5);
    run();
    EXPECT_EQ(parameters.colour(4), 0xFF00);
    const auto& screens = terminal.screens_at_waits();
    EXPECT_EQ(screens[0].at(9, 68).ch, 'f');
    EXPECT_EQ(screens[0].at(9, 69).ch, '0');
    // Zero is shown as a single digit after a blank, without padding.
    EXPECT_EQ(screens[1].at(9, 68).ch, ' ');
    EXPECT_EQ(screens[1].at(9, 69).ch, '0');
    EXPECT_EQ(screens[0].at(1, 58).attr, 0xF0);  // the changer shows the colour on itself
}

TEST_F(ColourChanger, EscChangesNothing) {
    const platform::CellScreen before = ui.cells;
    terminal.push_key(0, kUp);
    terminal.push_key(27);
    run();
    EXPECT_EQ(parameters.colour(4), 0x1700);
    EXPECT_EQ(ui.cells.cells(), before.cells());
    EXPECT_EQ(writes, 0);
}

}  // namespace
}  // namespace qv
