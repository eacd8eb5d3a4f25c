// What every printed calendar shares: where it goes (printer, console, disk),
// whether the printer is ready and the wait for it, and the output run
// around a generator's pages: the driver copy, the printer filter for the
// time of the run, and the stream to the printer port or to the calendar file.
//
// A calendar file is written complete or not at all: the pages are kept
// until the last one is done and then replace the file in one step, so a run
// that fails leaves no half file under the name.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/byte_sink.h"
#include "platform/printer_port.h"
#include "print_driver/driver.h"
#include "screen/ui.h"

namespace qv {

enum class CalendarDestination : int { Console = 1, Disk = 2, Printer = 3 };

inline constexpr const char* kCalendarFile = "calprint.prt";
inline constexpr int kPrintAbandoned = 99;

// The printer the command line chose.
struct PrinterChoice {
    std::string device = "LPT1";  // its digit names the port in messages
    int port = 0;                 // 0-based; -1 when the switch named no number
    bool ignore_status = false;   // the /n switch
};

// Whether the printer is ready: always with /n, else when its port reports
// ready. A port that names no printer is never ready.
bool printer_ready(const PrinterChoice& printer);

// "Printer Problem?": rings the bell, waits for one key, returns its code
// (27 for Esc; the scan code of an extended key).
int printer_problem_prompt(Ui& ui, const PrinterChoice& printer);

// Waits until the printer is ready; false when the user gave up with Esc.
bool wait_for_printer(Ui& ui, const PrinterChoice& printer);

// Shows why a driver file could not be read or was refused; the program
// gives the window its printer setup shows.
using ShowDriverFailure = std::function<void(const DriverFailure&)>;

// One output run of a generator.
class CalendarOutput {
  public:
    CalendarOutput(Ui& ui, const PrinterChoice& printer, ShowDriverFailure driver_failure)
        : ui_(ui), printer_(printer), driver_failure_(std::move(driver_failure)) {}
    ~CalendarOutput();
    CalendarOutput(const CalendarOutput&) = delete;
    CalendarOutput& operator=(const CalendarOutput&) = delete;

    // Reads the driver file into the run's copy; false (after the failure
    // window) when it cannot be read.
    bool load_driver(const std::string& data_directory, const std::string& name);
    const PrintDriver& driver() const { return driver_; }

    // Installs the printer filter when the driver asks for it.
    void install_filter();

    // Opens the destination: the printer after the printer wait (false when
    // the user gave up or the port cannot be opened, said in a window), or
    // the calendar file `file_name`.
    bool open(CalendarDestination destination, const std::string& file_name = kCalendarFile);
    platform::ByteSink& stream();

    // Ends the output: the printer port closed, or the file written whole.
    // False (said in a window) when that failed.
    bool close();

    // Removes the filter if it was installed (the destructor does it too).
    void remove_filter();

  private:
    Ui& ui_;
    PrinterChoice printer_;
    ShowDriverFailure driver_failure_;
    PrintDriver driver_;
    bool filter_installed_ = false;
    std::optional<platform::PrinterPort> port_;
    std::optional<platform::ByteCollector> file_;
    std::string file_name_;
};

}  // namespace qv
