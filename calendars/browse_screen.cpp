// Option 8 and the console destination: "calprint.prt" on the screen, one
// printed page at a time, the first four lines of a month page kept in place
// while its week rows scroll beneath them.
#include "calendars/print_dialog.h"
#include "pages/browse_pages.h"
#include "pages/month_calendar.h"
#include "platform/files.h"
#include "screen/message_window.h"

namespace qv {
namespace {

using platform::ch::kCtrlE;
using platform::ch::kEsc;
using platform::scan::kDown;
using platform::scan::kF1;
using platform::scan::kLeft;
using platform::scan::kRight;
using platform::scan::kUp;

constexpr int kRows = 22, kWidth = 78;
constexpr int kKeysRow = 22, kClickRow = 23;
constexpr int kBrowseHelp = 5, kBrowseColourSlot = 8;
constexpr int kFrozenLines = 4;
constexpr int kOtherPageStep = 20, kOtherPageSteps = 2, kMonthPageSteps = 4;
constexpr int kShiftSteps = 3;
constexpr int kExtended = 100;

void no_calendar(Ui& ui) {
    WindowStack& w = ui.windows;
    if (!w.open(10, 2, 17, 20, "", slot::kError)) return;
    w.write(0, 0, "No calendar has  ");
    w.write(1, 0, "been created.    ");
    w.write(2, 0, "Please use option");
    w.write(3, 0, "7 to create one. ");
    w.write(5, 0, "Hit any key now  ", kReversed);
    for (;;) {
        const platform::Key key = ui.input.read_key();
        if (key.ch != kCtrlE || !ui.change_colours) break;
        ui.change_colours();
    }
    w.close();
}

class Browser {
public:
    Browser(CalendarContext& context, const PrintDriver& driver, BrowseDocument document)
        : context_(context),
          ui_(context.ui),
          driver_(driver),
          document_(std::move(document)),
          cleaner_(driver, std::string(context.events.file_text()),
                   date_names(context.parameters.language())) {}

    void run();

private:
    void load(std::size_t page);
    void draw();
    int command();

    CalendarContext& context_;
    Ui& ui_;
    const PrintDriver& driver_;
    BrowseDocument document_;
    BrowseLineCleaner cleaner_;
    std::size_t page_ = 0;
    std::vector<std::string> lines_;
    bool month_ = false;
    int top_ = 0, steps_ = 0, shift_ = 0, shifts_ = 0;
};

void Browser::load(std::size_t page) {
    page_ = page;
    lines_ = document_.lines(page);
    month_ = document_.month_page(page);
    top_ = steps_ = shift_ = shifts_ = 0;
}

void Browser::draw() {
    WindowStack& w = ui_.windows;
    w.clear_window();
    for (int r = 0; r < kRows && r + top_ < static_cast<int>(lines_.size()); ++r) {
        const int index = month_ && r < kFrozenLines ? r : r + top_;
        std::string text = lines_[static_cast<std::size_t>(index)];
        if (month_) text = cleaner_.clean(std::move(text), r, top_);
        // Every line is cut at the window's edge.
        text = static_cast<int>(text.size()) > shift_ ? text.substr(static_cast<std::size_t>(shift_))
                                                      : std::string();
        if (text.size() > kWidth) text.resize(kWidth);
        w.write(r, 0, text);
    }
    w.write(kKeysRow, 0,
            "F1 -> Help    Esc -> Quit   + Next   - Prev  \x11  \x18  \x19  \x10 ", kReversed);
}

// The key, or the key a click on the key line stands for; 0 for nothing.
int Browser::command() {
    if (ui_.input.wait() == kKeyArrived) return ui_.input.folded();
    if (ui_.input.last_char != kClickRow) return 0;
    const int col = ui_.input.last_ext;
    if (col < 12) return kExtended + kF1;
    if (col >= 15 && col <= 25) return kEsc;
    if (col >= 29 && col <= 34) return '+';
    if (col >= 38 && col <= 43) return '-';
    switch (col) {
        case 46: return kExtended + kLeft;
        case 49: return kExtended + kUp;
        case 52: return kExtended + kDown;
        case 55: return kExtended + kRight;
        default: return 0;
    }
}

void Browser::run() {
    const int shift_step = std::max(driver_.normal_width() / 7, 1);
    load(0);
    bool redraw = true;
    for (;;) {
        if (redraw) draw();
        redraw = true;
        const int step = month_ ? driver_.box_height() + 3 : kOtherPageStep;
        const int limit = month_ ? kMonthPageSteps : kOtherPageSteps;
        const std::size_t pages = std::max<std::size_t>(document_.pages(), 1);
        switch (command()) {
            case kEsc: return;
            case '+': load((page_ + 1) % pages); break;
            case '-': load((page_ + pages - 1) % pages); break;
            case kCtrlE:
                if (ui_.change_colours) ui_.change_colours();
                break;
            case kExtended + kF1: ui_.show_help(kBrowseHelp); break;
            case kExtended + kDown:
                if (++steps_ > limit) {
                    steps_ = top_ = 0;
                } else {
                    top_ += step;
                }
                break;
            case kExtended + kUp:
                if (steps_ > 0) {
                    --steps_;
                    top_ -= step;
                }
                break;
            case kExtended + kRight:
                if (++shifts_ > kShiftSteps) {
                    shifts_ = shift_ = 0;
                } else {
                    shift_ += shift_step;
                }
                break;
            case kExtended + kLeft:
                if (shifts_ > 0) {
                    --shifts_;
                    shift_ -= shift_step;
                }
                break;
            default: redraw = false;
        }
    }
}

}  // namespace

void BrowseCalendar(CalendarContext& context) {
    Ui& ui = context.ui;
    const std::string driver_name = context.parameters.driver_name(DriverUse::Monthly);
    CalendarOutput output(ui, context.printer, context.driver_failure);
    if (!output.load_driver(context.data_directory, driver_name)) {
        WindowStack& w = ui.windows;
        if (w.open(10, 10, 14, 70, "Error!", slot::kWarning)) {
            w.write(0, 0, "Unable to open " + driver_name + "; aborting");
            ui.input.read_key();
            w.close();
        }
        return;
    }
    // Its week rows are scrolled by its box height: a driver that cannot have
    // printed a month page cannot show one either.
    if (const std::string problem = month_driver_problem(output.driver(), false);
        !problem.empty()) {
        show_message(ui, "Browse Calendar on Disk",
                     {"The print driver " + driver_name + " cannot show a monthly calendar:",
                      problem + "."});
        return;
    }
    const auto bytes = platform::read_file(kCalendarFile);
    if (!bytes) {
        no_calendar(ui);
        return;
    }
    BrowseDocument document(std::string(bytes->begin(), bytes->end()),
                            output.driver().box_char(BoxChar::TopLeft));
    // An empty file holds no page to show.
    if (document.pages() == 0) {
        no_calendar(ui);
        return;
    }
    WindowStack& w = ui.windows;
    if (!w.open(0, 0, 24, 79, "Browse Calendar on Disk", kBrowseColourSlot)) return;
    Browser(context, output.driver(), std::move(document)).run();
    w.close();
}

}  // namespace qv
