/*
 * Runs the print dialog as a small state machine: the methods for the questions each ask one thing
 * and return the step to go to next, and run() calls them in turn until it prints or quits. The
 * destination and the range are kept in Dialog, so that going back a step loses nothing. The field
 * editor's exits, keys and clicks alike, pass through answer_of first, which lets the three
 * questions share one set of answers. The dialog window is closed before a print run starts,
 * because the runs open windows of their own.
 */
#include "calendars/print_dialog.h"

#include <cctype>

#include "screen/field_editor.h"
#include "screen/key_line.h"
#include "screen/message_window.h"

namespace qv {
namespace {

using platform::ch::kBackspace;
using platform::ch::kEsc;
using platform::scan::kF1;
using platform::scan::kUp;

struct DialogWindow {
    static constexpr int kTop = 12, kLeft = 14, kBottom = 18, kRight = 64, kColourSlot = 22;
    static constexpr int kKeysRow = 4;
};

constexpr int kDestinationHelp = 8, kRangeHelp = 11, kYearHelp = 26;
constexpr int kRangeWidth = 20;

// What ended a field, with the clicks of the key line mapped to keys.
enum class Answer { Enter, Esc, Help, Back, Clicked };

// The clicks have always been taken one column to the right of "F1 -> Help"
// and one short of the end of "Esc -> Quit".
constexpr KeyBinding<Answer> kKeys[] = {
    {"F1 -> Help", 5, Answer::Help, 5, 15},
    {"Esc -> Quit", 18, Answer::Esc, 18, 27},
};
constexpr KeyLine kKeyLine{DialogWindow::kKeysRow, kKeys};

// The month stepper's arrows after "Enter month and year:": a month back or on.
constexpr KeyBinding<int> kStepperArrows[] = {{"\x11", 46, -1}, {"\x10", 48, 1}};
constexpr KeyLine kStepper{1, kStepperArrows};

// The prompts whose letters a click puts into the field.
constexpr KeyBinding<char> kDestinationLetters[] = {
    {"Printer,Console,Disk? (", 1, std::nullopt},
    {"P", 24, 'P'},
    {"/", 25, std::nullopt},
    {"C", 26, 'C'},
    {"/", 27, std::nullopt},
    {"D", 28, 'D'},
    {"):     ", 29, std::nullopt},
};
constexpr KeyLine kDestinationPrompt{0, kDestinationLetters};
constexpr KeyBinding<char> kPageLetters[] = {
    {"Year or Month per page (", 1, std::nullopt},
    {"Y", 25, 'Y'},
    {" / ", 26, std::nullopt},
    {"M", 29, 'M'},
    {") : ", 30, std::nullopt},
};
constexpr KeyLine kPagePrompt{2, kPageLetters};

// A click on the key line is settled here; a click on another row comes back as Clicked, and the
// caller looks for its own prompt there. Click rows count from the top of the screen, hence the
// added window.top.
Answer answer_of(Ui& ui, const FieldExit& exit) {
    if (exit.clicked) {
        const Window& window = ui.windows.top();
        if (exit.click.row != window.top + kKeyLine.row()) return Answer::Clicked;
        // Elsewhere on the key line a click is Enter.
        return kKeyLine.command_at(window, exit.click).value_or(Answer::Enter);
    }
    switch (exit.key) {
        case kEsc:
            return Answer::Esc;
        case kF1:
            return Answer::Help;
        case kUp:
        // Backspace goes back a question just as the up arrow does.
        case kBackspace:
            return Answer::Back;
        default:
            return Answer::Enter;
    }
}

// The cast matters for characters above 127: std::tolower is undefined for negative values other
// than EOF.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

class Dialog {
  public:
    explicit Dialog(CalendarContext& context)
        : context_(context), ui_(context.ui), names_(date_names(context.parameters.language())) {}

    void run();

  private:
    enum class Step { Destination, Range, YearOrMonth, Months, Year, Quit };

    Step destination();
    Step range();
    Step year_or_month();
    // The letter of the prompt that a click on its row hit, if any, into the field.
    void put_clicked_letter(std::string& field, platform::Click click, const KeyLine<char>& prompt);

    CalendarContext& context_;
    Ui& ui_;
    DateNames names_;
    CalendarDestination destination_ = CalendarDestination::Disk;
    // The text last entered in range(), empty until then; it fills the field again when the user
    // returns to that question.
    std::string range_text_;
    PrintRange range_;
};

// The letter is put into the field without being accepted: the caller edits again, and Enter is
// still needed. A click beside the letters leaves the field as it was.
void Dialog::put_clicked_letter(std::string& field, platform::Click click,
                                const KeyLine<char>& prompt) {
    if (const auto letter = prompt.command_at(ui_.windows.top(), click))
        field = std::string(1, *letter);
}

// In the first switch, continue asks again and break goes on to judge the letter. Back is judged
// like Enter, as there is no earlier question to return to.
Dialog::Step Dialog::destination() {
    WindowStack& w = ui_.windows;
    kDestinationPrompt.draw(w);
    std::string field;
    for (;;) {
        const FieldExit exit = edit_field(ui_, field, 1, 0, 31);
        switch (answer_of(ui_, exit)) {
            case Answer::Esc:
                return Step::Quit;
            case Answer::Help:
                ui_.show_help(kDestinationHelp);
                continue;
            case Answer::Clicked:
                put_clicked_letter(field, exit.click, kDestinationPrompt);
                continue;
            case Answer::Back:
            case Answer::Enter:
                break;
        }
        // An empty field counts as a blank, which falls to the default: the bell rings and the
        // question stays.
        switch (lower(field.empty() ? ' ' : field[0])) {
            case 'c':
                destination_ = CalendarDestination::Console;
                return Step::Range;
            case 'd':
                destination_ = CalendarDestination::Disk;
                return Step::Range;
            case 'p':
                destination_ = CalendarDestination::Printer;
                return Step::Range;
            default:
                ui_.bell();
        }
    }
}

// The month and year for the stepper start from today on each visit, even when the field shows an
// earlier text. The arrows step from them and replace whatever was typed.
Dialog::Step Dialog::range() {
    WindowStack& w = ui_.windows;
    const Date today = context_.today();
    int month = today.month, year = today.year;
    const int century = context_.parameters.century();
    w.write(1, 1, "Enter month and year:");
    kStepper.draw(w);
    std::string field =
        range_text_.empty() ? default_range_text(month, year, century, names_) : range_text_;
    for (;;) {
        const FieldExit exit = edit_field(ui_, field, kRangeWidth, 1, 23);
        const Answer answer = answer_of(ui_, exit);
        if (answer == Answer::Clicked) {
            if (const auto step = kStepper.command_at(w.top(), exit.click)) {
                // Counting in months carries the step over a year end. Back from January 1996:
                // 1996 * 12 + 1 - 1 - 1 = 23951, so the year is 23951 / 12 = 1995 and the month
                // 23951 % 12 + 1 = 12.
                const int index = year * 12 + month - 1 + *step;
                year = index / 12;
                month = index % 12 + 1;
                field = default_range_text(month, year, century, names_);
            }
            continue;
        }
        if (answer == Answer::Esc) return Step::Quit;
        if (answer == Answer::Back) return Step::Destination;
        // A leading '?' asks for the help like F1 and must be caught before the text is parsed as
        // a range.
        if (answer == Answer::Help || (!field.empty() && field[0] == '?')) {
            ui_.show_help(kRangeHelp);
            continue;
        }
        // Kept before parsing, so even a refused text is remembered if the user goes back and
        // returns.
        range_text_ = field;
        const RangeResult result =
            parse_print_range(field, RangeContext{century, today.year, names_});
        // The bell and the validity are tested apart: a result that rings but is valid still goes
        // on.
        if (result.bell) ui_.bell();
        if (!result.valid()) continue;
        range_ = result.range;
        // A text starting with '*' leads to the question of year or month pages; other ranges go
        // straight to monthly pages.
        return !field.empty() && field[0] == '*' ? Step::YearOrMonth : Step::Months;
    }
}

// The field starts with "Y", so a bare Enter chooses the year page. An answer other than y, a
// blank included, means monthly pages.
Dialog::Step Dialog::year_or_month() {
    WindowStack& w = ui_.windows;
    kPagePrompt.draw(w);
    std::string field = "Y";
    for (;;) {
        const FieldExit exit = edit_field(ui_, field, 1, 2, 34);
        switch (answer_of(ui_, exit)) {
            case Answer::Esc:
                return Step::Quit;
            case Answer::Back:
                // The range question does not draw on row 2, so the prompt has to be wiped here.
                // Forty blanks from column 1 also cover the field at column 34.
                w.write(2, 1, std::string(40, ' '));
                return Step::Range;
            case Answer::Help:
                ui_.show_help(kYearHelp);
                continue;
            case Answer::Clicked:
                put_clicked_letter(field, exit.click, kPagePrompt);
                continue;
            case Answer::Enter:
                break;
        }
        return lower(field.empty() ? ' ' : field[0]) == 'y' ? Step::Year : Step::Months;
    }
}

void Dialog::run() {
    WindowStack& w = ui_.windows;
    if (!w.open(DialogWindow::kTop, DialogWindow::kLeft, DialogWindow::kBottom,
                DialogWindow::kRight, "Print Calendar", DialogWindow::kColourSlot)) {
        return;
    }
    kKeyLine.draw(w);
    Step step = Step::Destination;
    for (;;) {
        switch (step) {
            case Step::Destination:
                step = destination();
                continue;
            case Step::Range:
                step = range();
                continue;
            case Step::YearOrMonth:
                step = year_or_month();
                continue;
            case Step::Quit:
                w.close();
                return;
            // The printer wait for monthly pages is left to the output's open(), after the driver
            // has been checked.
            case Step::Months:
                w.close();
                generate_monthly_calendars(context_, range_, destination_);
                return;
            case Step::Year:
                w.close();
                // The year page asks for the printer before anything else, so giving up here
                // avoids reading the driver and installing its filter.
                if (destination_ == CalendarDestination::Printer &&
                    !wait_for_printer(ui_, context_.printer)) {
                    return;
                }
                print_year_page(context_, range_.start_year, destination_);
                return;
        }
    }
}

}  // namespace

// The Dialog lives for one call, so a typed range is not remembered the next time the dialog
// opens.
void print_calendar_dialog(CalendarContext& context) { Dialog(context).run(); }

}  // namespace qv
