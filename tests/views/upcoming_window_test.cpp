// The "Upcoming Events" window (F2) and the windows a gathering may open,
// on the off-screen cell array.
#include "views/upcoming_window.h"

#include <gtest/gtest.h>

#include "support/cells.h"
#include "support/loaded_table.h"
#include "views/prompt_windows.h"

namespace qv {
namespace {

using platform::scan::kF1;
using testing::chars;
using testing::date;
using testing::EventFields;
using testing::make_event;

// Fields of a one-time event with 30 days of early warning. The counter is static, so numbers go
// on rising through all tests of the run: they are distinct, but a test can't count on a certain
// one.
EventFields soon(std::string description, std::string start) {
    static std::int32_t number = 1;
    EventFields fields;
    fields.type = EventType::NonRepeating;
    fields.codes = "  000000";
    fields.description = std::move(description);
    fields.start = std::move(start);
    fields.warning = "30";
    fields.number = number++;
    return fields;
}

// Runs the window over a table loaded for each test. The help and colour hooks only record that
// they were called, so no further window opens and takes queued keys.
class UpcomingWindow : public testing::LoadedTable {
  protected:
    UpcomingWindow() : ui(terminal, parameters) {
        ui.help = [this](int topic) { help_topics.push_back(topic); };
        ui.change_colours = [this] { ++colour_changes; };
        ui.input.set_clock(false);
    }

    // Loads the events, then opens the window and returns once a key has closed it; the closing
    // key must be queued beforehand. Each event starts on March 20, 5 days after the day passed
    // in, and numbering from 100 keeps the descriptions equally long.
    void show(int count) {
        std::vector<EventRecord> events;
        for (int i = 0; i < count; ++i)
            events.push_back(make_event(soon("Event " + std::to_string(100 + i), "03/20/26")));
        load(events);
        ui.windows.fill_background();
        // Copied after the background is drawn and before the window opens, so a test can check
        // that closing puts back every cell.
        before = ui.cells;
        show_upcoming_window(ui, gather, date("2026-03-15"), parameters);
    }

    // The screen while the window waited for its first key.
    const platform::CellScreen& shown() const { return terminal.screens_at_waits().at(0); }

    platform::OffscreenTerminal terminal;
    Ui ui;
    GatherDay gather{table, parameters};
    platform::CellScreen before;
    std::vector<int> help_topics;
    int colour_changes = 0;
};

TEST_F(UpcomingWindow, WithoutEventsIsAFrameAndItsHeading) {
    terminal.push_key('x');
    show(0);
    const auto& s = shown();
    EXPECT_EQ(chars(s, 2, 32, 48),
              "\xC9\xCD\xCD\xCD\xCD\xCD         Upcoming Events          "
              "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(chars(s, 3, 33, 36), "Upcoming events for the next 99 days");
    // The bottom corners on row 4 directly follow the heading on row 3, so an empty list leaves no
    // blank line.
    EXPECT_EQ(s.at(4, 32).ch, 0xC8);
    EXPECT_EQ(s.at(4, 79).ch, 0xBC);
    EXPECT_EQ(s.at(3, 40).attr, ui.windows.slot_attribute(kUpcomingWindowSlot));
    EXPECT_EQ(ui.cells.cells(), before.cells());
}

TEST_F(UpcomingWindow, ListsUpToNineteenEventsBelowTheHeading) {
    terminal.push_key('x');
    show(25);
    const auto& s = shown();
    EXPECT_EQ(chars(s, 4, 33, 22), "Mar 20 [05] Event 100 ");
    // Nineteen events fill rows 4 to 22, so the last one shown is 100 + 18; the other six of the
    // 25 are left out and row 23 closes the frame.
    EXPECT_EQ(chars(s, 22, 33, 22), "Mar 20 [05] Event 118 ");
    EXPECT_EQ(s.at(23, 32).ch, 0xC8);
}

TEST_F(UpcomingWindow, HelpAndColoursWaitAgainAnyOtherKeyCloses) {
    terminal.push_key(0, kF1);
    terminal.push_key(platform::ch::kCtrlE);
    terminal.push_key(platform::ch::kEnter);
    // Must stay unread: Enter has already closed the window, which leaves exactly this key
    // pending.
    terminal.push_key('y');
    show(1);
    EXPECT_EQ(help_topics, std::vector<int>{kUpcomingHelpTopic});
    EXPECT_EQ(colour_changes, 1);
    EXPECT_EQ(terminal.pending(), 1u);
    EXPECT_TRUE(ui.windows.empty());
}

class Prompts : public ::testing::Test {
  protected:
    Prompts() : parameters(SystemParameters::defaults(false, 2026)), ui(terminal, parameters) {}
    const platform::CellScreen& shown() const { return terminal.screens_at_waits().at(0); }

    // Declaration order matters here: ui is built from the parameters and the terminal, and
    // prompts from ui.
    SystemParameters parameters;
    platform::OffscreenTerminal terminal;
    Ui ui;
    PromptWindows prompts{ui};
};

TEST_F(Prompts, ProblemShowsTheRecordAndWaitsForAKey) {
    terminal.push_key('x');
    EventRecord record;
    record.set_description("Lost link");
    prompts.dangling_link(record);
    const auto& s = shown();
    EXPECT_EQ(chars(s, 9, 36, 8), "Problem!");
    EXPECT_EQ(chars(s, 11, 13, 9), "Lost link");
    EXPECT_TRUE(ui.windows.empty());
    // The queued key was used up, so the prompt did wait and no keystroke is left for whatever
    // reads next.
    EXPECT_EQ(terminal.pending(), 0u);
}

TEST_F(Prompts, OutOfControlBeepsAndWaits) {
    terminal.push_key('x');
    prompts.out_of_control();
    const auto& s = shown();
    EXPECT_EQ(terminal.bells(), 1);
    EXPECT_EQ(chars(s, 12, 22, 27), "I believe we are in a loop.");
    EXPECT_EQ(chars(s, 13, 22, 33), "breaking out now. (press any key)");
    EXPECT_TRUE(ui.windows.empty());
}

TEST_F(Prompts, ComputingStaysUpWhileTheCatchUpRuns) {
    // Returns without waiting for a key, so the test queues none and reads the live cells, as
    // there is no recorded wait to look at. The window stays up until catch_up_finished takes it
    // down, so the two calls belong together.
    prompts.catch_up_started();
    EXPECT_EQ(chars(ui.cells, 12, 9, 61),
              "A rather lengthy operation is in progress. Please be patient.");
    EXPECT_EQ(ui.windows.depth(), 1u);
    prompts.catch_up_finished();
    EXPECT_TRUE(ui.windows.empty());
}

}  // namespace
}  // namespace qv
