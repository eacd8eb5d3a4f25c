// Bytes through the printer filter, as golden hex.
#pragma once

#include <string>
#include <string_view>

#include "platform/byte_sink.h"
#include "print_driver/filter.h"
#include "support/hex.h"

namespace qv::testing {

// What the filter sends on for an input.
inline std::string filtered(PrinterFilter& filter, std::string_view input) {
    platform::ByteCollector out;
    for (const char c : input) filter.put(static_cast<std::uint8_t>(c), out);
    return hex(out.bytes);
}

// The same through a fresh filter on printer table 0 or 1.
inline std::string filtered(int table, std::string_view input) {
    PrinterFilter filter;
    filter.set_table(printer_table(table));
    return filtered(filter, input);
}

}  // namespace qv::testing
