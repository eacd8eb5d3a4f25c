// The test page of a print driver: its print modes side by side, then a grid
// of nine boxes of the code page 437 line characters, which the printer
// filter draws on printers that cannot print them. Both programs print it to
// try a driver on the printer.
#pragma once

#include <string>

#include "platform/printer_port.h"
#include "print_driver/driver.h"

namespace qv {

// The page's bytes before text-mode translation, in three parts: the
// printer filter is installed for the body only.
struct TestPage {
    std::string start;  // Init String 1 and 2
    std::string body;   // four lines in the print modes, three line ends, the boxes, a line end
    std::string end;    // Form Feed
};

TestPage driver_test_page(const PrintDriver& driver);

// Opens the port, sends the page as a DOS text stream (each LF as CR LF),
// with the printer filter around the body when the driver's printer filter mode names
// a table, and closes the port. True when every byte reached the printer.
bool print_test_page(const PrintDriver& driver, platform::PrinterPort& port);

}  // namespace qv
