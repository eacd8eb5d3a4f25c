// Printer streams for the renderer's tests: the shipped drivers and the
// setup program's driver test page as a printer receives it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "print_driver/driver.h"
#include "printed_pages/page.h"

namespace qv::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A shipped driver, as the build wrote it ("EPSON.PD5").
PrintDriver shipped_driver(const std::string& name);

// The nine shipped drivers' names.
const std::vector<std::string>& shipped_driver_names();

// The driver test page: the driver's init strings, four lines in double
// width, normal and compressed print, nine boxes of line-drawing characters
// and a form feed, every LF sent as CR LF, through the printer filter when
// the driver asks for it.
Bytes driver_test_page(const PrintDriver& driver);

// A page's lines of text in UTF-8, without the blanks at their ends.
std::vector<std::string> utf8_lines(const printout::Page& page);

}  // namespace qv::testing
