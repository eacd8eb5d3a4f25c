// The printer filter: any byte stream through either table, installed in
// front of a port or fed directly, and any screen printed through it.
//
// The first byte picks the table, the output variant and whether the rest
// is a stream or the cells of a screen (character, attribute pairs).
#include <cstdlib>

#include "platform/byte_sink.h"
#include "print_driver/filter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv;
    if (size == 0) return 0;
    const std::uint8_t selector = data[0];
    PrinterTable table = printer_table(selector & 1);
    if (selector & 2) table.set_output_variant(0);
    PrinterFilter filter;
    filter.set_table(table);
    platform::ByteCollector out;
    if (selector & 4) {
        platform::CellScreen screen;
        std::size_t at = 1;
        for (int row = 0; row < platform::kRows && at + 1 < size; ++row) {
            for (int col = 0; col < platform::kCols && at + 1 < size; ++col, at += 2)
                screen.at(row, col) = {data[at], data[at + 1]};
        }
        filter.set_skip_screen_check(selector & 8);
        filter.set_leading_line_end(selector & 16);
        const ScreenMode mode{static_cast<std::uint8_t>(selector >> 5),
                              static_cast<std::uint8_t>(selector & 32 ? 40 : platform::kCols)};
        filter.print_screen(screen, out, mode);
        print_screen_cells(screen, out);
    } else {
        for (std::size_t i = 1; i < size; ++i) filter.put(data[i], out);
    }
    filter.flush(out);
    filter.control_call(kFilterControlCall, selector & 8 ? -1 : 1);
    return 0;
}
