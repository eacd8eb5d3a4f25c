/*
 * Builds a driver's test page as three byte strings and sends them to the printer through one DOS
 * text stream. The driver supplies the control strings, while the sample texts and boxes are fixed
 * here. Printing brackets the start and body with the resident filter when the driver names a
 * filter table, and the port is opened first and closed last.
 */
#include "print_driver/test_page.h"

#include <array>
#include <string_view>

#include "print_driver/filter.h"

namespace qv {
namespace {

// Lines end with LF CR, which the text stream sends as CR LF CR.
constexpr std::string_view kLineEnd = "\n\r";

// Three by three boxes of the single-line characters, 40 columns wide.
constexpr std::array<std::string_view, 7> kBoxLines = {
    "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF",
    "\xB3   This     \xB3  should    \xB3    be      \xB3",
    "\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB4",
    "\xB3   nine     \xB3  little    \xB3   boxes    \xB3",
    "\xC3\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xB4",
    "\xB3    of      \xB3 straight   \xB3   lines    \xB3",
    "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
    "\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9",
};

struct ModeLine {
    DriverString mode;
    std::string_view text;
};
// The order matters: each mode is undone by the line after it, so the boxes that follow the last
// line print in normal width.
constexpr std::array<ModeLine, 4> kModeLines = {{
    {DriverString::DoubleWidth, "This is Double"},
    {DriverString::UndoDoubleWidth, "This is normal"},
    {DriverString::CompressedPrint, "This is comprs"},
    {DriverString::UnCompressed, "This is normal"},
}};

void send(platform::ByteSink& sink, std::string_view bytes) { sink.put_all(bytes); }

}  // namespace

TestPage driver_test_page(const PrintDriver& driver) {
    TestPage page;
    page.start =
        driver.string(DriverString::InitString1) + driver.string(DriverString::InitString2);
    for (const ModeLine& line : kModeLines) {
        page.body += driver.string(line.mode);
        page.body += line.text;
        page.body += kLineEnd;
    }
    // The last mode line has already ended, so these three line ends leave three empty lines above
    // the boxes.
    for (int i = 0; i < 3; ++i) page.body += kLineEnd;
    for (const std::string_view box : kBoxLines) {
        page.body += box;
        page.body += kLineEnd;
    }
    page.body += kLineEnd;
    page.end = driver.string(DriverString::FormFeed);
    return page;
}

bool print_test_page(const PrintDriver& driver, platform::PrinterPort& port) {
    // When the port does not open, nothing is sent and the filter is left alone.
    if (!port.open()) return false;
    const TestPage page = driver_test_page(driver);
    platform::DosTextSink text(port);
    // The filter reads the init strings too (they pass unchanged), so that it
    // feeds its line ends by the line spacing they set.
    PrinterFilter& filter = resident_printer_filter();
    const std::optional<int> table = driver.filter_table();
    if (table) filter.install(*table);
    send(text, page.start);
    send(text, page.body);
    // Removed before the Form Feed, and under the same condition as the install, so a driver
    // without a table never touches the filter.
    if (table) filter.remove();
    send(text, page.end);
    return port.close();
}

}  // namespace qv
