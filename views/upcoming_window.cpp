#include "views/upcoming_window.h"

#include <algorithm>

#include "views/prompt_windows.h"
#include "views/today_report.h"

namespace qv {
namespace {

// 0x82 e acute, 0x85 a grave, 0x81 u umlaut.
constexpr std::string_view kTitles[kLanguageCount] = {
    "         Upcoming Events          ",
    "        Ev\x82nements \x85 Venir        ",
    "       Actividades Futuras        ",
    "        Zuk\x81nftige Termine        ",
};

constexpr int kTop = 2, kLeft = 32, kRight = 79;

}  // namespace

std::string_view upcoming_window_title(Language language) { return kTitles[index_of(language)]; }

void show_upcoming_window(Ui& ui, GatherDay& gather, const Date& day,
                          const SystemParameters& parameters) {
    PromptWindows prompts(ui);
    const int warning = parameters.number(Field::EarlyWarning);
    gather.gather(day, GatherMode::UpcomingWindow, kLookAheadFromDay + warning, prompts,
                  kUpcomingLinesShown);
    const auto upcoming = gather.first_upcoming(kUpcomingLinesShown);
    const int shown = static_cast<int>(upcoming.size());

    WindowStack& w = ui.windows;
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
