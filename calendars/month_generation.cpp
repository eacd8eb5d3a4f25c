// The run of monthly calendars the print dialog starts, and the windows shown
// while its pages print.
#include <algorithm>
#include <cstdio>

#include "calendars/print_dialog.h"
#include "pages/month_calendar.h"
#include "screen/field_editor.h"
#include "screen/key_line.h"
#include "screen/message_window.h"

namespace qv {
namespace {

using platform::ch::kEsc;
using platform::scan::kDown;
using platform::scan::kF1;
using platform::scan::kUp;

// The width is what lies between the two border columns: 70 - 40 - 1 = 29 characters.
struct GenerationWindow {
    static constexpr int kTop = 2, kLeft = 40, kBottom = 6, kRight = 70, kColourSlot = 24;
    static constexpr int kWidth = kRight - kLeft - 1;
};

constexpr int kAbortHelp = 27, kOverfullHelp = 56;
constexpr int kOverfullColourSlot = 33;
// The events listed at once, so that the window stays on the screen.
constexpr int kMostListedEvents = 19;

// Any other click goes on printing, as any other key does.
constexpr KeyBinding<> kAbortKeys[] = {
    {"Esc - Quit", 1, platform::character_key(kEsc)},
    {"F1 - Help", 14, platform::extended_key(kF1)},
    {"Keep Going", 26, std::nullopt},
};
constexpr KeyLine kAbortKeyLine{5, kAbortKeys};

// Progress in the "Calendar Generation" window and the abort check.
class GenerationProgress final : public MonthPrintObserver {
  public:
    explicit GenerationProgress(Ui& ui) : ui_(ui) {}

    // The text is cut to the window first and then padded, so a long status cannot run over the
    // border. It is presented at once because the printing goes on without reading keys that would
    // refresh the screen.
    void status(int row, std::string_view text) override {
        std::string line(text.substr(0, GenerationWindow::kWidth));
        line.resize(GenerationWindow::kWidth, ' ');  // nothing of a longer text stays
        ui_.windows.write(row, 0, line);
        ui_.present();
    }
    bool abort_requested() override { return check_abort_printing(ui_); }

  private:
    Ui& ui_;
};

}  // namespace

// Returns at once when no key is waiting, so it can be called often during a run without holding
// it up. The key that was hit only brings up the question; the answer is read from the next input.
// If the window cannot be opened, printing goes on.
bool check_abort_printing(Ui& ui) {
    if (!ui.input.key_waiting()) return false;
    WindowStack& w = ui.windows;
    if (!w.open(10, 14, 17, 66, "Abort Printing?", slot::kWarning)) return false;
    w.write(0, 1, "A key has been hit. If you want to stop printing");
    w.write(1, 1, "this calendar, press the <ESC> key. Any other   ");
    w.write(2, 1, "key will resume printing.                       ");
    kAbortKeyLine.draw(w);
    bool aborted = false;
    const platform::Input input = ui.input.next();
    const auto* typed = std::get_if<platform::Key>(&input);
    // A click is turned into the key its label stands for, so the tests below serve both. A click
    // on "Keep Going" or outside the labels gives no key, and printing resumes.
    const std::optional<platform::Key> key =
        typed ? *typed : kAbortKeyLine.command_at(w.top(), std::get<platform::Click>(input));
    // The test for ch == 0 keeps a plain character from being taken for F1 because of its scan
    // code. F1 shows the help and then resumes printing, since aborted stays false.
    if (key && key->ch == kEsc) {
        aborted = true;
    } else if (key && key->ch == 0 && key->scan == kF1) {
        ui.show_help(kAbortHelp);
    }
    w.close();
    ui.present();
    return aborted;
}

// The outer loop opens the window with the current totals; the inner loop redraws the list and
// reads one command at the cursor. An accepted change closes the window, lays the day out again
// and reopens it, and this repeats until Esc, even once the events fit. The day must hold at least
// one event, and their number must not change meanwhile, because count is taken once.
void OverfullDayWindow::too_many_events(const Date& day, DayFit& fit) {
    WindowStack& w = ui_.windows;
    const int count = static_cast<int>(fit.events().size());
    const int listed = std::min(count, kMostListedEvents);
    int cursor = 0, first = 0;
    for (;;) {
        if (!w.open(1, 5, listed + 5, 75, "Too many events scheduled!", kOverfullColourSlot))
            return;
        w.write(listed + 2, 0, "F1 - Help, D - Delete, R - Remove Time, # - Limit Lines");
        char heading[96];
        std::snprintf(heading, sizeof heading,
                      "%d/%d/%d  Available Slots = %d, Total Required = %d", day.day, day.month,
                      day.year, fit.allowance(), fit.total());
        w.write(0, 0, heading);
        bool changed = false;
        while (!changed) {
            // Scrolls just far enough to keep the cursor in view. With 19 rows and the cursor on
            // event 20, the lower bound is 20 - 19 + 1 = 2, so events 2 to 20 are listed. Since
            // first stays at or below count - listed, the index first + k below cannot pass the
            // last event.
            first = std::clamp(first, std::max(cursor - listed + 1, 0), cursor);
            for (int k = 0; k < listed; ++k) {
                const DayLine& event = fit.events()[static_cast<std::size_t>(first + k)];
                // The 'R' stored by the Remove Time command is neither 'y' nor 'Y', so such an
                // event is listed without its time from then on.
                const bool timed = event.show_time == 'y' || event.show_time == 'Y';
                const std::string time = timed ? format_event_time(event, time_format_, false) : "";
                char text[96];
                std::snprintf(text, sizeof text, "(%d) %s%-32.32s",
                              fit.lines_of(static_cast<std::size_t>(first + k)), time.c_str(),
                              std::string(event.description_text()).c_str());
                std::string row(text);
                // Padding wipes what a longer row left behind, and cutting keeps the row inside
                // the window: 75 - 5 - 1 = 69 columns, less the 5 before the text, leaves 64.
                row.resize(64, ' ');
                w.write(k + 2, 5, row);
            }
            std::string field = " ";
            // The one-character field sits in column 0 beside the event under the cursor, two rows
            // down as in the list above.
            const FieldExit exit = edit_field(ui_, field, 1, cursor - first + 2, 0);
            DayLine& event = fit.events()[static_cast<std::size_t>(cursor)];
            if (exit.clicked) continue;
            if (exit.key == kEsc) {
                w.close();
                return;
            }
            if (exit.key == kF1) {
                ui_.show_help(kOverfullHelp);
                continue;
            }
            if (exit.key == kUp) {
                // The cursor wraps round at both ends; the clamp at the top of the loop then
                // brings the list along.
                cursor = cursor == 0 ? count - 1 : cursor - 1;
                continue;
            }
            if (exit.key == kDown) {
                cursor = cursor == count - 1 ? 0 : cursor + 1;
                continue;
            }
            const char c = field.empty() ? ' ' : field[0];
            if (c == 'R' || c == 'r') {
                event.show_time = 'R';
            } else if (c >= '0' && c <= '4') {
                // The digit becomes the limit itself, so '3' allows 3 lines. '0' has the same
                // effect as D, which stores 0 below.
                event.line_limit = c - '0';
            } else if (c == 'D' || c == 'd') {
                event.line_limit = 0;
            } else {
                // Other characters, and a field left blank, change nothing and skip the new
                // layout.
                continue;
            }
            changed = true;
        }
        w.close();
        // Laying out again updates the totals and line counts that the reopened window shows.
        fit.lay_out();
    }
}

// The steps go from the cheapest refusal to the costliest: driver read, driver checked, filter
// installed, destination opened, pages printed. A driver that fails has shown its message and
// counts as 0; kPrintAbandoned comes from a destination that did not open.
int generate_monthly_calendars(CalendarContext& context, const PrintRange& range,
                               CalendarDestination destination) {
    Ui& ui = context.ui;
    WindowStack& w = ui.windows;
    const std::string driver_name = context.parameters.driver_name(DriverUse::Monthly);
    if (!w.open(GenerationWindow::kTop, GenerationWindow::kLeft, GenerationWindow::kBottom,
                GenerationWindow::kRight, "Calendar Generation", GenerationWindow::kColourSlot)) {
        return 0;
    }
    // The window goes before the calendar is shown, whatever happened.
    struct CloseWindow {
        // The flag lets close() be called early and again by the destructor without closing a
        // second window. Being declared before output, this guard is destroyed after it, so on an
        // early return the output is cleaned up while the window still stands.
        WindowStack& w;
        bool open = true;
        void close() {
            if (open) w.close();
            open = false;
        }
        ~CloseWindow() { close(); }
    } window{w};
    w.write(1, 0, "Opening " + driver_name);
    ui.present();

    CalendarOutput output(ui, context.printer, context.driver_failure);
    // Without the driver there is nothing to print with.
    if (!output.load_driver(context.data_directory, driver_name)) return 0;
    w.write(1, 20, "...done!");
    const MonthCalendarSettings settings =
        month_calendar_settings(context.parameters, context.events.file_text());
    // An empty text means the driver will do. This is settled before the filter and the
    // destination, so a refused driver leaves the printer alone and writes no calendar file.
    if (const std::string problem = month_driver_problem(output.driver(), settings.compressed);
        !problem.empty()) {
        show_message(ui, "Calendar Generation",
                     {"The print driver " + driver_name + " cannot print a monthly calendar:",
                      problem + "."});
        return 0;
    }
    output.install_filter();
    if (!output.open(destination)) return kPrintAbandoned;

    GatheredDays days(context.gather, context.prompts);
    OverfullDayWindow overfull(ui, settings.time_format);
    GenerationProgress progress(ui);
    MonthCalendarPrinter printer(output.driver(), settings, days, overfull, progress);
    for (int i = 0; i < range.months(); ++i) {
        // Months are counted from year 0 so that a range can cross a year end. From November 1995
        // with i = 2: 1995 * 12 + 11 - 1 + 2 = 23952, which gives month 23952 % 12 + 1 = 1 and
        // year 23952 / 12 = 1996.
        const int index = range.start_year * 12 + range.start_month - 1 + i;
        printer.print_month(index % 12 + 1, index / 12, output.stream());
    }
    // The file gets its name only here, so the browser below has to wait for a close that
    // succeeded.
    const bool written = output.close();
    window.close();
    output.remove_filter();
    if (written && destination == CalendarDestination::Console) browse_calendar(context);
    return 0;
}

}  // namespace qv
