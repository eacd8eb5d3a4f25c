#include "screen/message_window.h"

#include <gtest/gtest.h>

#include <string>

#include "parameters/system_parameters.h"
#include "support/cells.h"

namespace qv {
namespace {

// The window's text starts at screen row 9, column 4.
constexpr int kFirstRow = 9, kTextCol = 4;

class MessageWindow : public ::testing::Test {
  protected:
    std::string row_at_wait(int row) {
        return testing::chars(terminal.shown(), kFirstRow + row, kTextCol, 72);
    }
    static std::string padded(std::string text) {
        text.resize(72, ' ');
        return text;
    }

    SystemParameters parameters = SystemParameters::defaults(false, 2026);
    platform::OffscreenTerminal terminal;
    Ui ui{terminal, parameters};
};

// A long reason is broken at blanks inside the window: none of it is lost.
TEST_F(MessageWindow, LongLinesWrapAtBlanksInsideTheWindow) {
    terminal.push_key(' ');
    show_message(ui, "Events file not opened",
                 {"/home/user/quorvel/calevent.qv5 is damaged: the header announces 5 events "
                  "and 0 reschedules (501 bytes) but the file holds 71 bytes",
                  "The events file stays CALEVENT.QV5"});
    EXPECT_EQ(row_at_wait(0),
              padded("/home/user/quorvel/calevent.qv5 is damaged: the header announces 5"));
    EXPECT_EQ(row_at_wait(1),
              padded("events and 0 reschedules (501 bytes) but the file holds 71 bytes"));
    EXPECT_EQ(row_at_wait(2), padded("The events file stays CALEVENT.QV5"));
    EXPECT_EQ(row_at_wait(4), padded("Press any key to continue."));
    // The right frame is where it always is.
    EXPECT_EQ(terminal.shown().at(kFirstRow, 77).ch, 0xBA);
}

// A word longer than a row is cut; line feeds still break.
TEST_F(MessageWindow, AWordLongerThanARowIsCutAndLineFeedsBreak) {
    terminal.push_key(' ');
    const std::string path = "/" + std::string(80, 'd');
    show_message(ui, "Events file not opened", {path + "\nsecond"});
    EXPECT_EQ(row_at_wait(0), path.substr(0, 72));
    EXPECT_EQ(row_at_wait(1), padded(path.substr(72)));
    EXPECT_EQ(row_at_wait(2), padded("second"));
}

}  // namespace
}  // namespace qv
