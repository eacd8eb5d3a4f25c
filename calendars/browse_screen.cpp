// Option 8 and the console destination: "calprint.prt" on the screen, one
// printed page at a time, the first four lines of a month page kept in place
// while its week rows scroll beneath them.
#include "calendars/print_dialog.h"
#include "pages/browse_pages.h"
#include "pages/month_calendar.h"
#include "platform/files.h"
#include "screen/key_line.h"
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

// The window runs from 0,0 to 24,79; its frame leaves 23 rows of 78 columns. Rows 0 to 21 show the
// page and row 22 the key line.
constexpr int kRows = 22, kWidth = 78;
constexpr int kKeysRow = 22;
constexpr int kBrowseHelp = 5, kBrowseColourSlot = 8;
constexpr int kFrozenLines = 4;
constexpr int kOtherPageStep = 20, kOtherPageSteps = 2, kMonthPageSteps = 4;
constexpr int kShiftSteps = 3;

using platform::character_key;
using platform::extended_key;
using platform::folded_extended;

// "F1 -> Help" has always been taken from the frame on and one column past it.
constexpr KeyBinding<> kKeys[] = {
    {"F1 -> Help", 0, extended_key(kF1), -1, 10},
    {"Esc -> Quit", 14, character_key(kEsc)},
    {"+ Next", 28, character_key('+')},
    {"- Prev", 37, character_key('-')},
    {"\x11", 45, extended_key(kLeft)},
    {"\x18", 48, extended_key(kUp)},
    {"\x19", 51, extended_key(kDown)},
    {"\x10", 54, extended_key(kRight)},
    {" ", 55, std::nullopt},
};
constexpr KeyLine kKeyLine{kKeysRow, kKeys};

void no_calendar(Ui& ui) {
    WindowStack& w = ui.windows;
    if (!w.open(10, 2, 17, 20, "", slot::kError)) return;
    w.write(0, 0, "No calendar has  ");
    w.write(1, 0, "been created.    ");
    w.write(2, 0, "Please use option");
    w.write(3, 0, "7 to create one. ");
    w.write(5, 0, "Hit any key now  ", kReversed);
    // Ctrl-E changes the colours and keeps waiting, while another key ends the wait. With no
    // colour hook set, Ctrl-E ends it as well.
    for (;;) {
        const platform::Key key = ui.input.read_key();
        if (key.ch != kCtrlE || !ui.change_colours) break;
        ui.change_colours();
    }
    w.close();
}

// Shows one page of the document at a time. run() turns keys into changes of the page and scroll
// state, and draw() rebuilds the whole window from that state. The driver is held by reference and
// must outlive the browser.
class Browser {
  public:
    Browser(CalendarContext& context, const PrintDriver& driver, BrowseDocument document)
        : ui_(context.ui),
          driver_(driver),
          document_(std::move(document)),
          cleaner_(driver, std::string(context.events.file_text()),
                   date_names(context.parameters.language())) {}

    void run();

  private:
    void load(std::size_t page);
    void draw();
    int command();

    Ui& ui_;
    const PrintDriver& driver_;
    BrowseDocument document_;
    BrowseLineCleaner cleaner_;
    std::size_t page_ = 0;
    std::vector<std::string> lines_;
    bool month_ = false;
    // top_ and shift_ are the lines and columns scrolled away, steps_ and shifts_ the number of
    // moves that led there. Each pair must change together, because the moves back subtract one
    // step per count.
    int top_ = 0, steps_ = 0, shift_ = 0, shifts_ = 0;
};

// Scrolling starts afresh on each page: step size and limit differ between month pages and others,
// so an old position could not be stepped back correctly.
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
        // Cleaned before the sideways shift is cut off, so the cleaner gets the line with its
        // printed columns intact.
        if (month_) text = cleaner_.clean(std::move(text), r, top_);
        // Every line is cut at the window's edge.
        text = static_cast<int>(text.size()) > shift_
                   ? text.substr(static_cast<std::size_t>(shift_))
                   : std::string();
        if (text.size() > kWidth) text.resize(kWidth);
        w.write(r, 0, text);
    }
    // Drawn on each pass, because clear_window has wiped it too.
    kKeyLine.draw(w, kReversed);
}

// The key, or the key a click on the key line stands for; 0 for nothing.
int Browser::command() {
    const platform::Input input = ui_.input.next();
    if (const auto* key = std::get_if<platform::Key>(&input)) return key->folded();
    // A click that stands for no key gives 0, which matches no case in run() and so leaves the
    // screen as it is.
    const auto key = kKeyLine.command_at(ui_.windows.top(), std::get<platform::Click>(input));
    return key ? key->folded() : 0;
}

void Browser::run() {
    // A normal width of 78 gives 11 columns. The minimum of 1 keeps a width below 7 from making
    // the left and right keys do nothing.
    const int shift_step = std::max(driver_.normal_width() / 7, 1);
    load(0);
    bool redraw = true;
    for (;;) {
        if (redraw) draw();
        // Drawing again is the rule; only a key without a case turns it off for the next round.
        redraw = true;
        // Worked out on each round, since the last key may have moved from a month page to another
        // kind. A box height of 13 gives steps of 16 lines.
        const int step = month_ ? driver_.box_height() + 3 : kOtherPageStep;
        const int limit = month_ ? kMonthPageSteps : kOtherPageSteps;
        // At least 1, so the remainders below never divide by zero.
        const std::size_t pages = std::max<std::size_t>(document_.pages(), 1);
        switch (command()) {
            case kEsc:
                return;
            case '+':
                load((page_ + 1) % pages);
                break;
            case '-':
                // page_ is unsigned, so pages is added before 1 is taken off: page 0 of 12 becomes
                // 11, the last one, instead of wrapping below zero.
                load((page_ + pages - 1) % pages);
                break;
            case kCtrlE:
                if (ui_.change_colours) ui_.change_colours();
                break;
            case folded_extended(kF1):
                ui_.show_help(kBrowseHelp);
                break;
            case folded_extended(kDown):
                // One press beyond the limit returns to the top. With a box height of 13 a month
                // page goes through 0, 16, 32, 48 and 64, then back to 0.
                if (++steps_ > limit) {
                    steps_ = top_ = 0;
                } else {
                    top_ += step;
                }
                break;
            case folded_extended(kUp):
                // Unlike the way down, the way up does not wrap: at the top nothing moves.
                if (steps_ > 0) {
                    --steps_;
                    top_ -= step;
                }
                break;
            case folded_extended(kRight):
                // Same wrap sideways: with steps of 11 the shift goes 0, 11, 22, 33 and back to 0.
                if (++shifts_ > kShiftSteps) {
                    shifts_ = shift_ = 0;
                } else {
                    shift_ += shift_step;
                }
                break;
            case folded_extended(kLeft):
                if (shifts_ > 0) {
                    --shifts_;
                    shift_ -= shift_step;
                }
                break;
            default:
                redraw = false;
        }
    }
}

}  // namespace

// The driver comes first, because splitting the file into pages needs its box character and
// scrolling needs its box height. The browser window opens only after all checks have passed, so a
// refusal shows nothing but its own message.
void browse_calendar(CalendarContext& context) {
    Ui& ui = context.ui;
    const std::string driver_name = context.parameters.driver_name(DriverUse::Monthly);
    // Used here only to load and own the driver; no destination is opened. It has to stay alive
    // until run() returns, because the browser refers to its driver.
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
    // Returns only on Esc.
    Browser(context, output.driver(), std::move(document)).run();
    w.close();
}

}  // namespace qv
