// escp_png: draws what an ESC/P printer makes of the printer filter's output,
// as a PNG picture of the printed dots, to look at the glyph shapes.
//
//   escp_png [--table 0|1] [--raw] [--utf8] [--dpi N] <input> <output.png>
//
// The input is code page 437 text (UTF-8 with --utf8) that passes through
// the printer filter with table 0, or table 1 for 24-pin printers; with --raw
// it is ESC/P bytes as they would reach the printer. Dots are drawn black;
// each character the printer would print with its own font is a grey cell.
//
// Example, a page of box characters:
//   escp_png --utf8 tools/escp_png/box_page.txt boxes.png
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "escp_page.h"
#include "platform/byte_sink.h"
#include "platform/cp437.h"
#include "png_file.h"
#include "printer/filter.h"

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

qv::escp::GreyImage draw(const qv::escp::Page& page, int dpi) {
    constexpr double kMargin = 0.1;
    double right = 0, bottom = 0;
    for (const auto& d : page.dots) {
        right = std::max(right, d.x);
        bottom = std::max(bottom, d.y);
    }
    for (const auto& c : page.cells) {
        right = std::max(right, c.x + c.width);
        bottom = std::max(bottom, c.y + 7 * page.pin_pitch);
    }
    const auto px = [&](double inches) { return static_cast<int>(std::lround((inches + kMargin) * dpi)); };
    qv::escp::GreyImage image(px(right + kMargin), px(bottom + kMargin));
    for (const auto& c : page.cells) {
        for (int y = px(c.y); y < px(c.y + 7 * page.pin_pitch); ++y)
            for (int x = px(c.x + c.width * 0.15); x < px(c.x + c.width * 0.85); ++x)
                image.darken(x, y, 200);
    }
    const double radius = 0.42 * page.pin_pitch * dpi;
    const int reach = static_cast<int>(std::ceil(radius));
    for (const auto& d : page.dots) {
        const double cx = (d.x + kMargin) * dpi, cy = (d.y + kMargin) * dpi;
        for (int y = int(cy) - reach; y <= int(cy) + reach; ++y)
            for (int x = int(cx) - reach; x <= int(cx) + reach; ++x)
                if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= radius) image.darken(x, y, 0);
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::cerr << "usage: escp_png [--table 0|1] [--raw] [--utf8] [--dpi N] <input> <output.png>\n";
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
        options.raw ? std::vector<std::uint8_t>(text.begin(), text.end()) : filtered(text, options.table);
    const qv::escp::Page page = qv::escp::print_page(bytes, options.table == 1);
    if (!qv::escp::write_png(options.output, draw(page, options.dpi))) {
        std::cerr << "escp_png: cannot write " << options.output << "\n";
        return 1;
    }
    return 0;
}
