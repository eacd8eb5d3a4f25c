/*
 * Gathers the upcoming events of one day, then shows them in a window sized to fit and waits for a
 * key. The gathering must come first, since the lines and their day number are read back from the
 * GatherDay object.
 */
#include "views/upcoming_window.h"

#include <algorithm>

#include "days/today_report.h"
#include "views/prompt_windows.h"

namespace qv {
namespace {

constexpr int kTop = 2, kLeft = 32, kRight = 79;

}  // namespace

void show_upcoming_window(Ui& ui, GatherDay& gather, const Date& day,
                          const SystemParameters& parameters) {
    // Gathering may open windows of its own through these prompts, so it finishes before this
    // window is opened.
    PromptWindows prompts(ui);
    const int warning = parameters.number(Field::EarlyWarning);
    gather.gather(day, GatherMode::UpcomingWindow, LookAhead::within(warning), prompts,
                  kUpcomingLinesShown);
    const auto upcoming = gather.first_upcoming(kUpcomingLinesShown);
    const int shown = static_cast<int>(upcoming.size());

    WindowStack& w = ui.windows;
    // The height follows the number of events: 3 of them give bottom row 7, so rows 2 to 7 hold
    // the frame, the heading and three lines.
    if (!w.open(kTop, kLeft, shown + 4, kRight, upcoming_window_title(parameters.language()),
                kUpcomingWindowSlot))
        return;
    w.set_cursor_in_window(0, 0);
    ui.console.write(upcoming_heading(warning));
    const DateNames names = date_names(parameters.language());
    for (int i = 0; i < shown; ++i) {
        w.set_cursor_in_window(i + 1, 0);
        ui.console.write(
            upcoming_line(upcoming[static_cast<std::size_t>(i)], gather.day_number(), names));
    }
    for (;;) {
        const platform::Input input = ui.input.next();
        // Input other than a key also closes the window.
        if (!std::holds_alternative<platform::Key>(input)) break;
        const int key = std::get<platform::Key>(input).folded();
        if (key == platform::folded_extended(platform::scan::kF1)) {
            ui.show_help(kUpcomingHelpTopic);
        } else if (key == platform::ch::kCtrlE) {
            if (ui.change_colours) ui.change_colours();
        } else {
            break;
        }
    }
    w.close();
}

}  // namespace qv
