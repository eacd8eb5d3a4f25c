/*
 * Lets the user pick, try and keep a printer type. The loop in run() reads one character at a
 * time: a digit marks a row of the type table as chosen, T prints a test page with that row's
 * monthly driver, and S hands the row's driver names to the parameters and ends the step. The
 * number of the chosen row is the state these actions share, and testing or saving needs it set
 * first. A driver file that cannot be read ends the step with a SetupEnd.
 */
#include "setup_program/driver_installation.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/files.h"
#include "platform/printer_port.h"
#include "platform/shipped_files.h"
#include "print_driver/driver.h"
#include "print_driver/test_page.h"
#include "screen/field_editor.h"

namespace qv {
namespace {

constexpr int kStepSlot = 5;
// The list rows carry "Selected" here and the test row carries "Done"; the column lies just past
// the longest visible text of those rows.
constexpr int kMarkerCol = 48;
constexpr int kDoneRow = 12;
constexpr int kAnswerRow = 14;
constexpr int kTestPort = 1;  // LPT1, the printer of the test page

struct PrinterType {
    const char* line;            // as the list shows it
    const char* monthly_driver;  // also the driver of the test page
    const char* other_driver;    // daily, weekly and yearly calendars
};
// An answer is one character, compared with '0' plus this count, so the list cannot go past nine
// entries without another way of answering.
constexpr int kPrinterTypes = 6;

// The digit in a line is the key the user presses, so it must match the row's place: pressing 3
// leads to kTypes[2].
constexpr std::array<PrinterType, kPrinterTypes> kTypes = {{
    {"1) Epson RX,FX,LX or compatible printer            ", "EPSON.PD5", "EPSON6.PD5"},
    {"2) Epson LQ or IBM Proprinter compatible           ", "EPSONLQ.PD5", "EPSONLQ6.PD5"},
    {"3) HP Laserjet or compatible (portrait mode)       ", "HPLJIIPP.PD5", "HPLJP6.PD5"},
    {"4) HP Laserjet or compatible (landscape mode)      ", "HPLJIIPL.PD5", "HPLJP6.PD5"},
    {"5) Roland 1012 or compatible                       ", "ROLAND.PD5", "ROLAND6.PD5"},
    {"6) HP Deskjet (portrait mode)                      ", "HPLJIIPP.PD5", "HPLJIIPP.PD5"},
}};

// A framed message in the error colour; the key that closed it.
platform::Key message_window(Ui& ui, int top, int left, int bottom, int right,
                             std::string_view title, int first_row, int col,
                             std::initializer_list<std::string_view> lines) {
    ui.windows.open(top, left, bottom, right, title, slot::kError);
    int row = first_row;
    for (const std::string_view line : lines) ui.windows.write(row++, col, line);
    // The key is read while the window still stands, and is handed back so that a caller can tell
    // Esc from other keys.
    const platform::Key key = ui.input.read_key();
    ui.windows.close();
    return key;
}

void choose_first_reminder(Ui& ui) {
    message_window(ui, 10, 10, 16, 65, "Ooooops!", 0, 1,
                   {"You must select a print driver before you can",
                    "test it or save it! Please select one now.   ", "",
                    "Hit any key to continue...                   "});
}

void not_yet_selected(Ui& ui) {
    message_window(ui, 8, 10, 18, 70, "Print Driver not yet selected!", 1, 0,
                   {"It is very important that you select a print driver that",
                    "is compatible with your printer. If none is selected,   ",
                    "the printed calendars will be unreadable and you will   ",
                    "not be able to see how great Quorvel really is!   ", "",
                    "Please select a print driver from the list. . .         ", "",
                    "Press any key to continue"});
}

// Keeps references only, so the screen, the directory text and the parameters must outlive it.
// install_print_driver() makes one for a single run().
class DriverStep {
  public:
    DriverStep(Ui& ui, const std::string& data_directory, SystemParameters& parameters)
        : ui_(ui), data_directory_(data_directory), parameters_(parameters) {}

    std::optional<SetupEnd> run();

  private:
    void choose(int type);
    bool wait_for_printer();
    std::optional<SetupEnd> test();
    void save();

    Ui& ui_;
    const std::string& data_directory_;
    SystemParameters& parameters_;
    // 0 until a type is picked, then 1 to 6. test() and save() index kTypes with one less and do
    // not check for 0 themselves.
    int chosen_ = 0;
};

void DriverStep::choose(int type) {
    WindowStack& w = ui_.windows;
    // The list starts at window row 5, so type 3 sits on row 3 + 4 = 7. On the first choice
    // chosen_ is still 0 and the blanks fall on the empty row 4.
    w.write(chosen_ + 4, kMarkerCol, "        ");
    chosen_ = type;
    w.write(chosen_ + 4, kMarkerCol, "Selected", kReversed);
    // "Done" spoke of the type tested before, so a new choice takes it away.
    w.write(kDoneRow, kMarkerCol, "    ");
}

// Asks until the printer is ready; false when the user gives up with Esc.
bool DriverStep::wait_for_printer() {
    for (;;) {
        // The status is asked for anew on each pass, so a printer switched on meanwhile is noticed
        // after the next key.
        if (platform::printer_ready(platform::PrinterPort::lpt(kTestPort).status())) return true;
        const platform::Key key = message_window(ui_, 10, 10, 14, 65, "Ooooops!", 0, 1,
                                                 {"It appears that the program can't locate your",
                                                  "printer! Please turn it on and press any key ",
                                                  "or hit the ESC key to abort the test         "});
        if (key.ch == platform::ch::kEsc) return false;
    }
}

std::optional<SetupEnd> DriverStep::test() {
    // Giving up on the printer is no failure: the empty result takes the user back to the list.
    if (!wait_for_printer()) return std::nullopt;
    const std::string name = kTypes[chosen_ - 1].monthly_driver;
    const auto driver =
        read_driver_of_either_layout(platform::data_or_shipped_file(data_directory_, name));
    if (!driver) {
        // The line joined with the driver's name is a temporary that lives until this call has
        // returned, which is long enough for the views in the list.
        message_window(ui_, 10, 15, 16, 65, "Have you read READ.ME yet?", 0, 1,
                       {"I cannot find the print driver " + name + ". It",
                        "has to be in the same directory as this setup  ",
                        "program. Instructions for running SETUP are in ",
                        "the file READ.ME on the distribution diskette. ",
                        "Please read that file and restart SETUP.       "});
        return SetupEnd{kSetupDriverMissing, "I cannot find the print driver " + name + "."};
    }
    const auto block = older_string_block(*driver);
    // The block holds entries of a fixed size, the i-th at i * kStringSize. A string ends at its
    // first NUL, or fills its entry when there is none. The strings enter the parameters here,
    // before the page is printed, while the driver names wait for save().
    for (int i = 0; i < static_cast<int>(SystemParameters::kControlStrings); ++i) {
        const auto* entry = block.data() + i * PrintDriver::kStringSize;
        const auto* end = std::find(entry, entry + PrintDriver::kStringSize, 0);
        parameters_.set_control_string(i, std::string(entry, end));
    }
    platform::PrinterPort port = platform::PrinterPort::lpt(kTestPort);
    // When the test page reports no success the row is left as it is, and the user may try again
    // or choose another type.
    if (print_test_page(*driver, port)) ui_.windows.write(kDoneRow, kMarkerCol, "Done", kReversed);
    return std::nullopt;
}

void DriverStep::save() {
    const PrinterType& type = kTypes[chosen_ - 1];
    parameters_.set_driver_name(static_cast<int>(DriverUse::DailyAndWeekly), type.other_driver);
    parameters_.set_driver_name(static_cast<int>(DriverUse::Monthly), type.monthly_driver);
    parameters_.set_driver_name(static_cast<int>(DriverUse::Yearly), type.other_driver);
}

std::optional<SetupEnd> DriverStep::run() {
    WindowStack& w = ui_.windows;
    w.open(4, 5, 20, 74, "", kStepSlot);
    w.write(0, 1, "This section will install a print driver compatible with your");
    w.write(1, 1, "printer. Please press the number beside the driver that best ");
    w.write(2, 1, "describes your printer. You may then either press T to test  ");
    w.write(3, 1, "the driver or S to save the driver for permanent use.        ");
    for (int i = 0; i < kPrinterTypes; ++i) w.write(5 + i, 1, kTypes[i].line);
    w.write(12, 1, "T) Test printer with codes                         ");
    w.write(13, 1, "S) Save selected driver for later use              ");
    w.write(kAnswerRow, 1, "Enter Response ==\x10 ");

    std::string answer = " ";
    for (;;) {
        const FieldExit exit = setup_field(ui_, answer, 1, kAnswerRow, 20);
        // Esc counts whatever the field holds. An empty answer reads as NUL, matches no branch and
        // is asked for again.
        const char c = exit.key == platform::ch::kEsc ? '\x1B' : answer[0];
        if (c >= '1' && c <= '0' + kPrinterTypes) {
            choose(c - '0');
        } else if ((c == 'T' || c == 't' || c == 'S' || c == 's') && chosen_ == 0) {
            // This case is tested before the plain T and S cases, which is what keeps them from
            // running without a chosen type.
            choose_first_reminder(ui_);
        } else if (c == 'T' || c == 't') {
            if (auto end = test()) {
                w.close();
                return end;
            }
        } else if (c == 'S' || c == 's') {
            save();
            break;
        } else if (c == '\x1B') {
            // Once the input has ended nobody is left to choose.
            if (chosen_ != 0 || ui_.terminal.input_ended()) break;
            // Esc with nothing chosen brings this warning and then the list again. Esc after a
            // choice leaves without save(), so the driver names in the parameters stay as they
            // were.
            not_yet_selected(ui_);
        }
    }
    w.close();
    return std::nullopt;
}

}  // namespace

std::optional<SetupEnd> install_print_driver(Ui& ui, const std::string& data_directory,
                                             SystemParameters& parameters) {
    return DriverStep(ui, data_directory, parameters).run();
}

}  // namespace qv
