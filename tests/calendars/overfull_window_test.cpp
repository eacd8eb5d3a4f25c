// The "Too many events scheduled!" window on the off-screen cell array.
#include <gtest/gtest.h>

#include <cstring>

#include "calendars/print_dialog.h"
#include "support/cells.h"

namespace qv {
namespace {

using platform::ch::kEnter;
using platform::ch::kEsc;
using testing::chars;

// The text must fit the description array, since memcpy copies it without a length check.
DayLine event_line(std::string_view description, int hour = 0) {
    DayLine l;
    std::memcpy(l.description.data(), description.data(), description.size());
    l.hour = hour;
    return l;
}

class OverfullWindow : public ::testing::Test {
  protected:
    OverfullWindow()
        : parameters(SystemParameters::defaults(false, 2026)), ui(terminal, parameters) {
        ui.help = [this](int topic) { help_topics.push_back(topic); };
        ui.input.set_clock(false);
    }
    // Letter and digit commands are queued with an Enter after them; cursor keys, F1 and Esc are
    // pushed alone.
    void type(char c) {
        terminal.push_key(static_cast<std::uint8_t>(c));
        terminal.push_key(kEnter);
    }

    // Members are built in the order declared, so terminal and parameters must stay above ui,
    // whose constructor takes both.
    platform::OffscreenTerminal terminal;
    SystemParameters parameters;
    Ui ui;
    std::vector<int> help_topics;
};

// The lines needed start at 5 + 1 + 1 = 7 for 2 slots. Leaving out "Gym" makes 6, and holding
// breakfast to one line makes 1 + 0 + 1 = 2, which fits.
TEST_F(OverfullWindow, ListsTheDayAndLaysItOutAgainAfterEachChange) {
    DayLines events{event_line("Breakfast with the whole family", 8), event_line("Gym"),
                    event_line("Dinner")};
    // The fit works on this very vector: limits set in the window are read back from events below.
    DayFit fit(events, 10, 2, 1);
    fit.lay_out();
    terminal.push_key(0, platform::scan::kF1);
    terminal.push_key(0, platform::scan::kDown);
    type('d');  // the cursor's event, "Gym", is left out
    terminal.push_key(0, platform::scan::kUp);
    type('1');  // the first event gets one line
    terminal.push_key(kEsc);
    OverfullDayWindow window(ui, 1);
    window.too_many_events({3, 2, 2026}, fit);

    // The first picture was kept before any key was taken, so it shows the day as first laid out.
    const auto& first = terminal.screens_at_waits().front();
    EXPECT_NE(chars(first, 1, 5, 71).find("Too many events scheduled!"), std::string::npos);
    // The date {3, 2, 2026} appears with its first two numbers swapped.
    EXPECT_EQ(chars(first, 2, 6, 49), "2/3/2026  Available Slots = 2, Total Required = 7");
    EXPECT_EQ(chars(first, 4, 11, 30), "(5) 8:00 Breakfast with the wh");
    EXPECT_EQ(chars(first, 5, 11, 7), "(1) Gym");
    EXPECT_EQ(chars(first, 7, 6, 55), "F1 - Help, D - Delete, R - Remove Time, # - Limit Lines");
    EXPECT_EQ(help_topics, std::vector<int>{56});
    // A deleted event stays in the vector with a limit of 0, so the indices of the others do not
    // move.
    EXPECT_EQ(events[1].line_limit, 0);
    EXPECT_EQ(events[0].line_limit, 1);
    EXPECT_EQ(fit.total(), 2);  // one line each for breakfast and dinner
    const auto& last = terminal.screens_at_waits().back();
    EXPECT_EQ(chars(last, 2, 6, 49), "2/3/2026  Available Slots = 2, Total Required = 2");
}

// No cursor key is pushed, so 'r' acts on the first event. Its row must then go from the line
// count straight to the text, with no hour between.
TEST_F(OverfullWindow, RemovedTimeIsNotListed) {
    DayLines events{event_line("Meeting at the office", 9), event_line("Gym")};
    DayFit fit(events, 10, 1, 1);
    fit.lay_out();
    type('r');
    terminal.push_key(kEsc);
    OverfullDayWindow window(ui, 1);
    window.too_many_events({3, 2, 2026}, fit);
    EXPECT_EQ(events[0].show_time, 'R');
    const auto& last = terminal.screens_at_waits().back();
    EXPECT_EQ(chars(last, 4, 11, 25), "(4) Meeting at the office");
}

// More events than the screen holds: the list scrolls with the cursor.
TEST_F(OverfullWindow, LongDaysScrollInsideTheScreen) {
    DayLines events;
    // Short texts take one line each, so 25 lines are needed for 13 slots and the list is longer
    // than the screen.
    for (int i = 0; i < 25; ++i) events.push_back(event_line("Event " + std::to_string(i)));
    DayFit fit(events, 10, 13, 1);
    fit.lay_out();
    // Up on the first event wraps round to the last, which forces the list to scroll in a single
    // step.
    terminal.push_key(0, platform::scan::kUp);  // from the first to the last event
    terminal.push_key(kEsc);
    OverfullDayWindow window(ui, 1);
    window.too_many_events({3, 2, 2026}, fit);
    const auto& last = terminal.screens_at_waits().back();
    EXPECT_EQ(chars(last, 24, 5, 1), "\xc8");  // the bottom frame on the last row
    EXPECT_EQ(chars(last, 22, 11, 12), "(1) Event 24");
    // Rows 4 to 22 show 19 events; with event 24 on the lowest of them, the top one is 24 - 18 =
    // 6.
    EXPECT_EQ(chars(last, 4, 11, 11), "(1) Event 6");
}

}  // namespace
}  // namespace qv
