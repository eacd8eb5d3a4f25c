#include "calendars/print_dialog.h"

#include <cctype>

#include "screen/field_editor.h"
#include "screen/message_window.h"

namespace qv {
namespace {

using platform::ch::kBackspace;
using platform::ch::kEsc;
using platform::scan::kF1;
using platform::scan::kUp;

struct DialogWindow {
    static constexpr int kTop = 12, kLeft = 14, kBottom = 18, kRight = 64, kColourSlot = 22;
    static constexpr int kKeysRow = 4, kKeysCol = 5;  // under the columns its clicks take
    static constexpr int kClickRow = 17;              // the key line's screen row
};

constexpr int kDestinationHelp = 8, kRangeHelp = 11, kYearHelp = 26;
constexpr int kRangeWidth = 20;

// What ended a field, with the clicks of the key line mapped to keys.
enum class Answer { Enter, Esc, Help, Back, Clicked };

Answer answer_of(Ui& ui, const FieldExit& exit) {
    if (exit.clicked) {
        const int row = ui.input.last_char, col = ui.input.last_ext;
        if (row != DialogWindow::kClickRow) return Answer::Clicked;
        if (col >= 20 && col <= 30) return Answer::Help;
        if (col >= 33 && col <= 42) return Answer::Esc;
        return Answer::Enter;
    }
    switch (exit.key) {
        case kEsc: return Answer::Esc;
        case kF1: return Answer::Help;
        case kUp:
        case kBackspace: return Answer::Back;
        default: return Answer::Enter;
    }
}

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
    void put_clicked_letter(std::string& field, int row,
                            std::initializer_list<std::pair<int, char>> letters);

    CalendarContext& context_;
    Ui& ui_;
    DateNames names_;
    CalendarDestination destination_ = CalendarDestination::Disk;
    std::string range_text_;
    PrintRange range_;
};

void Dialog::put_clicked_letter(std::string& field, int row,
                                std::initializer_list<std::pair<int, char>> letters) {
    if (ui_.input.last_char != row) return;
    for (const auto& [column, letter] : letters) {
        if (ui_.input.last_ext == column) field = std::string(1, letter);
    }
}

Dialog::Step Dialog::destination() {
    WindowStack& w = ui_.windows;
    w.write(0, 1, "Printer,Console,Disk? (P/C/D):     ");
    std::string field;
    for (;;) {
        const FieldExit exit = calget(ui_, field, 1, 0, 31);
        switch (answer_of(ui_, exit)) {
            case Answer::Esc: return Step::Quit;
            case Answer::Help: ui_.show_help(kDestinationHelp); continue;
            case Answer::Clicked:
                put_clicked_letter(field, 13, {{39, 'P'}, {41, 'C'}, {43, 'D'}});
                continue;
            case Answer::Back:
            case Answer::Enter: break;
        }
        switch (lower(field.empty() ? ' ' : field[0])) {
            case 'c': destination_ = CalendarDestination::Console; return Step::Range;
            case 'd': destination_ = CalendarDestination::Disk; return Step::Range;
            case 'p': destination_ = CalendarDestination::Printer; return Step::Range;
            default: ui_.bell();
        }
    }
}

Dialog::Step Dialog::range() {
    WindowStack& w = ui_.windows;
    const Date today = context_.today();
    int month = today.month, year = today.year;
    const int century = context_.parameters.century();
    w.write(1, 1, "Enter month and year:");
    w.write(1, 46, "\x11 \x10");  // the stepper's arrows at screen columns 61 and 63
    std::string field =
        range_text_.empty() ? default_range_text(month, year, century, names_) : range_text_;
    for (;;) {
        const FieldExit exit = calget(ui_, field, kRangeWidth, 1, 23);
        const Answer answer = answer_of(ui_, exit);
        if (answer == Answer::Clicked) {
            if (ui_.input.last_char == 14 && (ui_.input.last_ext == 61 || ui_.input.last_ext == 63)) {
                const int step = ui_.input.last_ext == 61 ? -1 : 1;
                const int index = year * 12 + month - 1 + step;
                year = index / 12;
                month = index % 12 + 1;
                field = default_range_text(month, year, century, names_);
            }
            continue;
        }
        if (answer == Answer::Esc) return Step::Quit;
        if (answer == Answer::Back) return Step::Destination;
        if (answer == Answer::Help || (!field.empty() && field[0] == '?')) {
            ui_.show_help(kRangeHelp);
            continue;
        }
        range_text_ = field;
        const RangeResult result =
            ParsePrintRange(field, RangeContext{century, today.year, names_});
        if (result.bell) ui_.bell();
        if (!result.valid()) continue;
        range_ = result.range;
        return !field.empty() && field[0] == '*' ? Step::YearOrMonth : Step::Months;
    }
}

Dialog::Step Dialog::year_or_month() {
    WindowStack& w = ui_.windows;
    w.write(2, 1, "Year or Month per page (Y / M) : ");
    std::string field = "Y";
    for (;;) {
        const FieldExit exit = calget(ui_, field, 1, 2, 34);
        switch (answer_of(ui_, exit)) {
            case Answer::Esc: return Step::Quit;
            case Answer::Back:
                w.write(2, 1, std::string(40, ' '));
                return Step::Range;
            case Answer::Help: ui_.show_help(kYearHelp); continue;
            case Answer::Clicked:
                put_clicked_letter(field, 15, {{40, 'Y'}, {44, 'M'}});
                continue;
            case Answer::Enter: break;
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
    w.write(DialogWindow::kKeysRow, DialogWindow::kKeysCol, "F1 -> Help   Esc -> Quit");
    Step step = Step::Destination;
    for (;;) {
        switch (step) {
            case Step::Destination: step = destination(); continue;
            case Step::Range: step = range(); continue;
            case Step::YearOrMonth: step = year_or_month(); continue;
            case Step::Quit: w.close(); return;
            case Step::Months:
                w.close();
                GenerateMonthlyCalendars(context_, range_, destination_);
                return;
            case Step::Year:
                w.close();
                if (destination_ == CalendarDestination::Printer &&
                    !wait_for_printer(ui_, context_.printer)) {
                    return;
                }
                PrintYearPage(context_, range_.start_year, destination_);
                return;
        }
    }
}

}  // namespace

void PrintCalendarDialog(CalendarContext& context) { Dialog(context).run(); }

}  // namespace qv
