/*
 * Carries a calendar's bytes to a printer port or a file. A caller loads the driver, opens a
 * destination, writes to the stream and closes it; port_ or file_ records which destination is
 * open. Printer output goes to the port, after a wait until the printer is ready, while file
 * output is collected in memory and reaches the disk only in close(). Failures are shown to the
 * user here and returned as false. The resident printer filter is installed and removed
 * separately, and the destructor removes one left in place.
 */
#include "calendars/calendar_output.h"

#include "platform/files.h"
#include "print_driver/filter.h"
#include "screen/message_window.h"

namespace qv {
namespace {

// The port number of LPTn for a 0-based printer number; 0 for none.
int lpt_number(const PrinterChoice& printer) {
    // Port 0 is LPT1, so n is 1. A number outside the platform's range becomes 0, which the
    // callers take as no such printer.
    const int n = printer.port + 1;
    return n >= platform::kFirstPort && n <= platform::kLastPort ? n : 0;
}

// For messages only; the port itself is chosen by number.
std::string device_name(const PrinterChoice& printer) {
    return printer.device.empty() ? "LPT1" : printer.device;
}

// Keys without a character, such as the arrows, are told apart by their scan code.
int key_code(const platform::Key& key) { return key.ch != 0 ? key.ch : key.scan; }

}  // namespace

bool printer_ready(const PrinterChoice& printer) {
    // This comes before the port check, so with the status ignored even a printer without a valid
    // port counts as ready; open() tests the port again for that reason.
    if (printer.ignore_status) return true;
    const int port = lpt_number(printer);
    if (port == 0) return false;
    return platform::printer_ready(platform::PrinterPort::lpt(port).status());
}

int printer_problem_prompt(Ui& ui, const PrinterChoice& printer) {
    ui.bell();
    WindowStack& w = ui.windows;
    const bool opened = w.open(5, 10, 10, 70, "Printer Problem?", slot::kError);
    if (opened) {
        w.write(0, 0, "There appears to be a problem with the Printer");
        w.write(1, 0, "on " + device_name(printer) + ". Please ready the printer and hit any ");
        w.write(2, 0, "key or hit the ESC key to abort.              ");
    }
    // The key is read even if the window could not be opened, so the caller's loop still pauses
    // for an answer. The window is closed only if it was opened, or another one would go in its
    // place.
    const int key = key_code(ui.input.read_key());
    if (opened) w.close();
    return key;
}

bool wait_for_printer(Ui& ui, const PrinterChoice& printer) {
    // The status is asked again after each key. Esc gives up, and so does the end of input, since
    // the loop would otherwise go round without anyone to answer.
    while (!printer_ready(printer)) {
        if (printer_problem_prompt(ui, printer) == platform::ch::kEsc) return false;
        if (ui.terminal.input_ended()) return false;  // no one left to ready it
    }
    return true;
}

// A port still open is closed without a message. Bytes collected for a file but not yet written by
// close() are dropped, and the file on disk is not touched.
CalendarOutput::~CalendarOutput() {
    if (port_) port_->close();
    remove_filter();
}

bool CalendarOutput::load_driver(const std::string& data_directory, const std::string& name) {
    const DriverResult result = load_complete_driver(data_directory, name, driver_);
    if (result.ok()) return true;
    if (result.failure && driver_failure_) driver_failure_(*result.failure);
    return false;
}

void CalendarOutput::install_filter() {
    const std::optional<int> table = driver_.filter_table();
    if (!table || filter_installed_) return;
    // Set only if this call did the installing, so that remove_filter() does not take away a
    // filter this object did not put in.
    filter_installed_ = resident_printer_filter().install(*table) == InstallResult::installed;
}

void CalendarOutput::remove_filter() {
    if (!filter_installed_) return;
    resident_printer_filter().remove();
    filter_installed_ = false;
}

bool CalendarOutput::open(CalendarDestination destination, const std::string& file_name) {
    if (destination != CalendarDestination::Printer) {
        // Nothing is written yet; an unwritable file name shows up only in close().
        file_.emplace();
        file_name_ = file_name;
        return true;
    }
    if (!wait_for_printer(ui_, printer_)) return false;
    const int port = lpt_number(printer_);
    const std::string device = device_name(printer_);
    if (port == 0) {
        show_message(ui_, "Printer Problem?", {"There is no printer " + device + "."});
        return false;
    }
    port_.emplace(platform::printer_target(port));
    if (port_->open()) return true;
    show_message(ui_, "Printer Problem?",
                 {"The printer " + device + " cannot be opened:", port_->error()});
    // Cleared so that stream() and close() do not take the failed port for an open destination.
    port_.reset();
    return false;
}

// Needs a successful open() before it: with neither destination set there is nothing to refer to.
platform::ByteSink& CalendarOutput::stream() {
    if (port_) return *port_;
    return *file_;
}

bool CalendarOutput::close() {
    if (port_) {
        // Result and error text are both taken before reset() destroys the port they come from.
        const bool closed = port_->close();
        const std::string why = port_->error();
        port_.reset();
        if (closed) return true;
        show_message(ui_, "Printer Problem?",
                     {"Not everything reached the printer " + device_name(printer_) + ":", why});
        return false;
    }
    // Without an open destination the answer is false, and no message is shown.
    if (!file_) return false;
    std::string why;
    const bool written = platform::write_file_atomic(file_name_, file_->bytes, &why);
    // The bytes are released whether or not the write succeeded, so a retry needs a new open() and
    // the calendar printed again.
    file_.reset();
    if (written) return true;
    show_message(ui_, "Calendar Not Written",
                 {"The calendar could not be written to " + file_name_ + ":", why,
                  "The file is left as it was."});
    return false;
}

}  // namespace qv
