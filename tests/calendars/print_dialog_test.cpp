// The "Print Calendar" dialog on the off-screen cell array, driven by clicks.
#include "calendars/print_dialog.h"

#include <gtest/gtest.h>

#include "support/cells.h"

namespace qv {
namespace {

using testing::chars;

class PrintDialog : public ::testing::Test {
  protected:
    PrintDialog() : parameters(SystemParameters::defaults(false, 2026)), ui(terminal, parameters) {
        ui.help = [this](int topic) { help_topics.push_back(topic); };
        ui.input.set_clock(false);
        ui.input.poll(kMouseSetup);
    }
    void run() {
        CalendarContext context{ui,      parameters, events, gather,
                                prompts, "",         {},     [] {
                                    return Date{3, 15, 2026}; }};
        print_calendar_dialog(context);
    }

    platform::OffscreenTerminal terminal;
    SystemParameters parameters;
    Ui ui;
    EventsTable events;
    GatherDay gather{events, parameters};
    GatherPrompts prompts;
    std::vector<int> help_topics;
};

TEST_F(PrintDialog, KeyLineClicksAndTheLettersOfThePrompt) {
    terminal.push_click(17, 30);  // one past "F1 -> Help", taken as F1 all the same
    terminal.push_click(17, 43);  // the end of "Esc -> Quit" has always been Enter
    terminal.push_click(13, 40);  // the "/" between P and C: nothing
    terminal.push_click(13, 41);  // "C" into the field
    terminal.push_click(17, 33);  // "Esc -> Quit"
    run();
    EXPECT_EQ(help_topics, std::vector<int>{8});
    EXPECT_EQ(terminal.bells(), 1);  // Enter on an empty field
    const auto& waits = terminal.screens_at_waits();
    ASSERT_EQ(waits.size(), 5u);
    EXPECT_EQ(chars(waits.at(0), 13, 16, 30), "Printer,Console,Disk? (P/C/D):");
    EXPECT_EQ(chars(waits.at(0), 17, 20, 24), "F1 -> Help   Esc -> Quit");
    EXPECT_EQ(chars(waits.at(4), 13, 47, 1), "C");
    EXPECT_EQ(ui.windows.depth(), 0u);
    EXPECT_EQ(terminal.pending(), 0u);
}

TEST_F(PrintDialog, AbortPrintingByKeyLineClicks) {
    terminal.push_key('x');
    terminal.push_click(16, 29);  // "F1 - Help": help, then printing goes on
    EXPECT_FALSE(check_abort_printing(ui));
    EXPECT_EQ(chars(terminal.screens_at_waits().back(), 16, 16, 35),
              "Esc - Quit   F1 - Help   Keep Going");
    terminal.push_key('x');
    terminal.push_click(16, 41);  // "Keep Going"
    EXPECT_FALSE(check_abort_printing(ui));
    terminal.push_key('x');
    terminal.push_click(16, 25);  // the end of "Esc - Quit"
    EXPECT_TRUE(check_abort_printing(ui));
    EXPECT_EQ(help_topics, std::vector<int>{27});
    EXPECT_EQ(ui.windows.depth(), 0u);
    EXPECT_EQ(terminal.pending(), 0u);
}

}  // namespace
}  // namespace qv
