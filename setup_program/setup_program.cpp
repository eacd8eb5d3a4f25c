/*
 * Fills one parameter set step by step and writes it to disk at the very end. run() fixes the
 * order: the conversion and driver steps may each hand back a SetupEnd that stops the program,
 * while the date and language steps fall back to a default on Esc and so cannot stop it. Both of
 * these ask through numbered_answer(), which loops until it has a valid digit or Esc. Once the
 * constructor is done, the exits of run() all go through end_with(), which gives up the screen
 * before a message is printed.
 */
#include "setup_program/setup_program.h"

#include <array>
#include <string_view>

#include "parameters/parameter_file.h"
#include "platform/shipped_files.h"
#include "screen/field_editor.h"
#include "setup_program/driver_installation.h"
#include "setup_program/events_conversion.h"
#include "setup_program/old_events_file.h"

namespace qv {
namespace {

constexpr int kStepSlot = 5;
constexpr std::uint8_t kTitleAttribute = 0x1F;
constexpr std::string_view kTitle = "  Quorvel 5.0 Setup Program  ";
constexpr std::string_view kParameterFileFailure = "INST001E Unable to open Version 5.0 parm file ";

constexpr std::array<std::string_view, 8> kIntroduction = {
    "This is the Quorvel 5.0 setup program. It will: ",
    "",
    "1) Convert your events file from a previous format     ",
    "2) Select and / or test a compatible print driver      ",
    "3) Allow you to specify your preferred language and    ",
    "     date format.                                      ",
    "",
    "Please press ESC to quit or any other key to continue. ",
};

// In menu order: answer n picks entry n - 1, so a change here needs the same change in the text of
// choose_date_order().
constexpr std::array<std::string_view, 3> kDateOrders = {"dmy", "mdy", "ymd"};
constexpr std::array<Language, 4> kLanguages = {Language::English, Language::French,
                                                Language::Spanish, Language::German};

// Edits the one-character answer until it is Esc or one of first..last;
// the answer's number, or nothing for Esc.
std::optional<int> numbered_answer(Ui& ui, int row, char first, char last) {
    // The blank lies outside first..last, so Enter on an untouched field rings the bell and asks
    // again.
    std::string answer = " ";
    for (;;) {
        const FieldExit exit = setup_field(ui, answer, 1, row, 20);
        if (exit.key == platform::ch::kEsc) return std::nullopt;
        // Digits are contiguous, so '2' - '0' gives 2; first and last must be digits themselves.
        if (answer[0] >= first && answer[0] <= last) return answer[0] - '0';
        ui.bell();
    }
}

}  // namespace

FieldExit setup_field(Ui& ui, std::string& text, int width, int row, int col) {
    return edit_field(ui, text, width, row, col, FieldOptions{.setup_program = true});
}

SystemParameters setup_defaults(bool monochrome, int today_year) {
    SystemParameters p = SystemParameters::defaults(monochrome, today_year);
    // The legacy name is a setting of its own beside the indexed driver names, so the loop over
    // those does not reach it.
    p.set_legacy_driver_name("");
    for (int i = 0; i < static_cast<int>(SystemParameters::kControlStrings); ++i) {
        p.set_control_string(i, "");
    }
    for (int i = 0; i < static_cast<int>(SystemParameters::kDriverNames); ++i) {
        p.set_driver_name(i, "");
    }
    return p;
}

void choose_date_order(Ui& ui, SystemParameters& parameters) {
    WindowStack& w = ui.windows;
    // Screen rows 5 to 16 less the frame leave ten text rows, 0 to 9; the Esc line takes the last
    // one.
    w.open(5, 8, 16, 71, "", kStepSlot);
    w.write(0, 1, "Quorvel will allow you to specify your dates in one of");
    w.write(1, 1, "3 formats - please specify the number beside your preference");
    w.write(3, 1, "1) DMY - where 05/12/90 is December 5, 1990                 ");
    w.write(4, 1, "2) MDY - where 05/12/90 is May 12, 1990                     ");
    w.write(5, 1, "3) YMD - where 90/12/05 is December 5, 1990                 ");
    w.write(7, 1, "Enter Response ==\x10 ");
    w.write(7, 26, "(1, 2 or 3)");
    w.write(9, 0, "Esc => exit with default (MDY)");
    // Esc counts as answer 2, which is index 1, "mdy", the default that the bottom line promises.
    const int choice = numbered_answer(ui, 7, '1', '3').value_or(2);
    w.close();
    parameters.set_field(Field::DateFormat, kDateOrders[choice - 1]);
}

void choose_language(Ui& ui, SystemParameters& parameters) {
    WindowStack& w = ui.windows;
    w.open(5, 8, 16, 71, "Pick a language!", kStepSlot);
    w.write(0, 1, "Although all the Quorvel messages and prompts are in  ");
    w.write(1, 1, "English, it can print calendars in English, French, Spanish ");
    w.write(2, 1, "and German. Please enter the number of the language you     ");
    w.write(3, 1, "prefer:                                                     ");
    // The literal is split because a hex escape runs on through every hex digit after it: \x87
    // directly followed by the "a" would be read as the single escape \x87a.
    w.write(5, 1,
            "1) English                    2) Fran\x87"
            "ais                   ");
    w.write(6, 1,
            "3) Espa\xA4"
            "ol                    4) Deutsch                    ");
    w.write(8, 1, "Enter Response ==\x10 ");
    w.write(8, 26, "(1, 2, 3 or 4)");
    w.write(9, 0, "Esc => exit with default (English)");
    const int choice = numbered_answer(ui, 8, '1', '4').value_or(1);
    // Answers 1 to 4 become indexes 0 to 3, so 3 gives Spanish; the table must keep the order of
    // the menu.
    const Language language = kLanguages[choice - 1];
    // English keeps the default fields' own words.
    if (language == Language::English) {
        parameters.set_field(Field::CalendarLanguage, "Eng");
        parameters.select_language();
    } else {
        parameters.change_language(language);
    }
    w.close();
}

// ui_ is built from parameters_, and members are initialised in the order of their declaration, so
// parameters_ has to stay declared before ui_ in the class.
SetupProgram::SetupProgram(platform::Terminal& terminal, std::string data_directory, int today_year)
    : terminal_(terminal),
      data_directory_(std::move(data_directory)),
      today_year_(today_year),
      parameters_(setup_defaults(terminal.monochrome(), today_year)),
      ui_(terminal, parameters_) {
    // Keyboard only, and no status line to keep a clock on.
    ui_.input.set_clock(false);
}

// The first screen; false when the user leaves with Esc.
bool SetupProgram::introduction() {
    WindowStack& w = ui_.windows;
    w.open(5, 11, 14, 69, "", kStepSlot);
    for (std::size_t row = 0; row < kIntroduction.size(); ++row) {
        w.write(static_cast<int>(row), 1, kIntroduction[row]);
    }
    const platform::Key key = ui_.input.read_key();
    w.close();
    return key.ch != platform::ch::kEsc;
}

// The cleared screen is presented while the terminal is still in screen mode; only after suspend()
// does the message go out as plain text. The status is handed back so that run() can return it
// directly.
int SetupProgram::end_with(const SetupEnd& end) {
    ui_.clear_screen();
    ui_.present();
    terminal_.suspend();
    if (!end.message.empty()) terminal_.write_plain(end.message + "\n");
    return end.status;
}

int SetupProgram::run() {
    ui_.clear_screen();
    ui_.windows.fill_background();
    std::string title(kTitle);
    // The NUL is part of the string and counted by size(), so 29 characters of title become 30
    // passed to write_at().
    title += '\0';
    ui_.windows.write_at(title, static_cast<int>(title.size()), 1, 21, kTitleAttribute);

    // Leaving here comes before the first copy or conversion, so the data directory has not been
    // touched by this run.
    if (!introduction()) return end_with({kSetupNothingWritten, ""});
    // A new data directory gets the help file and drivers; the user's own stay.
    platform::copy_missing_shipped_files(data_directory_);

    ConversionSummary converted;
    // The converted files are in today's century, as the defaults' "Current Century" is.
    if (auto end = convert_events_files(ui_, data_directory_, today_year_, converted)) {
        return end_with(*end);
    }
    // An ending from this step comes before the parameter file is written, so changes already made
    // to parameters_ are dropped with the program. Files converted in the step before are not
    // undone here.
    if (auto end = install_print_driver(ui_, data_directory_, parameters_)) return end_with(*end);
    choose_date_order(ui_, parameters_);
    choose_language(ui_, parameters_);

    // Directory and file name are joined as they stand, so the separator must already be part of
    // one of them. A failed write ends with the same status as leaving early, but with a message.
    if (!write_parameter_file(data_directory_ + kParameterFileName, parameters_)) {
        return end_with({kSetupNothingWritten, std::string(kParameterFileFailure)});
    }
    return end_with({kSetupDone, ""});
}

}  // namespace qv
