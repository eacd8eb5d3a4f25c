// escp_png: draws what an ESC/P printer makes of the printer filter's output,
// as a PNG picture of the first page, to look at the glyph shapes.
//
//   escp_png [--table 0|1] [--raw] [--utf8] [--dpi N] <input> <output.png>
//
// The input is code page 437 text (UTF-8 with --utf8) that passes through
// the printer filter with table 0 for 9-pin printers, or table 1 for 24-pin
// ones; with --raw it is ESC/P bytes as they would reach the printer. The
// printer is the renderer of qv5pdf (printed_pages/).
//
// Example, a page of box characters:
//   escp_png --utf8 tools/escp_png/box_page.txt boxes.png
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_sink.h"
#include "platform/cp437.h"
#include "print_driver/filter.h"
#include "printed_pages/drawing.h"
#include "printed_pages/printout.h"

namespace {

struct Options {
    int table = 0;
    bool raw = false;
    bool utf8 = false;
    int dpi = 240;
    std::string input, output;
};

bool parse(int argc, char** argv, Options& options) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--raw") {
            options.raw = true;
        } else if (arg == "--utf8") {
            options.utf8 = true;
        } else if ((arg == "--table" || arg == "--dpi") && i + 1 < argc) {
            const int value = std::atoi(argv[++i]);
            (arg == "--table" ? options.table : options.dpi) = value;
        } else {
            files.emplace_back(arg);
        }
    }
    if (files.size() != 2 || options.table < 0 || options.table > 1 || options.dpi < 20 ||
        options.dpi > 1200) {
        return false;
    }
    options.input = files[0];
    options.output = files[1];
    return true;
}

std::vector<std::uint8_t> filtered(const std::string& text, int table) {
    qv::PrinterFilter filter;
    filter.set_table(qv::printer_table(table));
    qv::platform::ByteCollector printer;
    for (const char c : text) filter.put(static_cast<std::uint8_t>(c), printer);
    filter.flush(printer);
    return printer.bytes;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::cerr
            << "usage: escp_png [--table 0|1] [--raw] [--utf8] [--dpi N] <input> <output.png>\n";
        return 2;
    }
    std::ifstream in(options.input, std::ios::binary);
    if (!in) {
        std::cerr << "escp_png: cannot read " << options.input << "\n";
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), {});
    if (options.utf8) text = qv::platform::utf8_to_cp437(text);
    const std::vector<std::uint8_t> bytes =
        options.raw ? std::vector<std::uint8_t>(text.begin(), text.end())
                    : filtered(text, options.table);
    const auto language =
        options.table == 1 ? qv::printout::Language::escp_24pin : qv::printout::Language::escp_9pin;
    const auto document = qv::printout::read_printout(bytes, {language, std::nullopt});
    const bool written =
        qv::printout::write_png(document.pages.front(), options.output, options.dpi);
    qv::printout::release_drawing_caches();
    if (!written) {
        std::cerr << "escp_png: cannot write " << options.output << "\n";
        return 1;
    }
    return 0;
}
