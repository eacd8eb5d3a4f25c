// The help file: any bytes give topics whose lines stay inside the help
// window, and showing any topic leaves the screen as it was.
#include <cstdlib>

#include "parameters/system_parameters.h"
#include "platform/terminal.h"
#include "quorvel_program/help_text.h"
#include "quorvel_program/help_viewer.h"
#include "screen/ui.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv;
    const HelpText help = HelpText::from_file_bytes({reinterpret_cast<const char*>(data), size});
    if (help.topic_count() > kHelpTopicLimit) std::abort();
    for (int topic = -1; topic <= kHelpTopicLimit; ++topic) {
        const std::vector<HelpLine> lines = help.shown_lines(topic);
        if (lines.size() > static_cast<std::size_t>(kHelpLinesShown)) std::abort();
        for (const HelpLine& line : lines) {
            for (const HelpRun& run : line) {
                if (run.column < 0 ||
                    run.column + static_cast<int>(run.text.size()) > kHelpTextWidth)
                    std::abort();
            }
        }
        const int bottom = help.window_bottom(topic);
        if (bottom < 6 || bottom > 24) std::abort();
        for (int i = 0; i < help.line_count(topic); ++i) help.line(topic, i);
    }

    // Two topics shown on the screen, each closed by a key.
    static const SystemParameters parameters = SystemParameters::defaults(false, 2026);
    platform::OffscreenTerminal terminal;
    terminal.push_key(' ');
    terminal.push_key(' ');
    Ui ui(terminal, parameters, [] { return platform::LocalTime{2026, 3, 15, 10, 0, 0, 74, 0}; });
    // The input poll keeps the clock of the status line (row 1 from column
    // 71) up to date while the window waits: that is all that may change.
    const auto without_clock = [](platform::CellScreen screen) {
        for (int col = 71; col < platform::kCols; ++col) screen.at(1, col) = {};
        return screen;
    };
    const platform::CellScreen before = without_clock(ui.cells);
    for (int topic : {0, size > 0 ? data[0] % kHelpTopicLimit : 1}) {
        show_help_topic(ui, help, topic);
        if (!(without_clock(ui.cells) == before)) std::abort();
    }
    return 0;
}
