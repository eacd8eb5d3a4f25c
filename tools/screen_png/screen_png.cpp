// screen_png: a picture of one of quorvel's screens, as a terminal shows it.
//
//   screen_png [--date YYYY-MM-DD] [--time HH:MM] [--scale N] [--text] DATADIR OUT.png KEY...
//
// Runs quorvel off-screen on the data directory (which it may change, so
// give it a copy) with the clock fixed, types the keys, and draws the screen
// that waits for the key after the last one: each cell's background, its
// character in DejaVu Sans Mono, box characters as strokes that join cell to
// cell, in the sixteen colours of a PC text screen (the blinking cursor is
// left out). --text also prints the
// screen as text. With OUT.png "-" the program only runs, for the files it
// writes (a calendar printed to disk, say).
//
// A KEY is text typed as it stands, or one of <Enter> <Esc> <Tab> <BS>
// <F1>..<F10> <Up> <Down> <Left> <Right> <Home> <End> <PgUp> <PgDn> <Ins>
// <Del>, or <click:ROW,COL> (0-based). Example, the entry form:
//   screen_png --date 2026-03-15 demo-copy form.png 2
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dates/day_number.h"
#include "platform/cp437.h"
#include "platform/terminal.h"
#include "printed_pages/drawing.h"
#include "printed_pages/line_drawing.h"
#include "quorvel_program/quorvel_app.h"

namespace {

using qv::platform::Input;
using qv::platform::Key;
namespace scan = qv::platform::scan;
namespace ch = qv::platform::ch;

struct Options {
    qv::platform::LocalTime clock{2026, 3, 15, 10, 0, 0, 74, 0};
    double scale = 1.0;
    bool text = false;  // also print the screen as text
    std::string data_dir, output;
    std::vector<Input> keys;
};

const std::map<std::string_view, Key>& named_keys() {
    static const std::map<std::string_view, Key> keys = {
        {"<Enter>", {ch::kEnter, 0}},  {"<Esc>", {ch::kEsc, 0}},     {"<Tab>", {ch::kTab, 0}},
        {"<BS>", {ch::kBackspace, 0}}, {"<F1>", {0, scan::kF1}},     {"<F2>", {0, scan::kF2}},
        {"<F3>", {0, scan::kF3}},      {"<F4>", {0, scan::kF4}},     {"<F5>", {0, scan::kF5}},
        {"<F6>", {0, scan::kF6}},      {"<F7>", {0, scan::kF7}},     {"<F8>", {0, scan::kF8}},
        {"<F9>", {0, scan::kF9}},      {"<F10>", {0, scan::kF10}},   {"<Up>", {0, scan::kUp}},
        {"<Down>", {0, scan::kDown}},  {"<Left>", {0, scan::kLeft}}, {"<Right>", {0, scan::kRight}},
        {"<Home>", {0, scan::kHome}},  {"<End>", {0, scan::kEnd}},   {"<PgUp>", {0, scan::kPgUp}},
        {"<PgDn>", {0, scan::kPgDn}},  {"<Ins>", {0, scan::kIns}},   {"<Del>", {0, scan::kDel}},
    };
    return keys;
}

bool add_keys(std::string_view arg, std::vector<Input>& out) {
    if (const auto named = named_keys().find(arg); named != named_keys().end()) {
        out.push_back(named->second);
        return true;
    }
    int row = 0, col = 0;
    if (arg.starts_with("<click:")) {
        if (std::sscanf(std::string(arg).c_str(), "<click:%d,%d>", &row, &col) != 2) return false;
        out.push_back(qv::platform::Click{row, col});
        return true;
    }
    for (const unsigned char c : qv::platform::utf8_to_cp437(arg)) out.push_back(Key{c, 0});
    return true;
}

bool parse(int argc, char** argv, Options& options) {
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--date" && i + 1 < argc) {
            auto& c = options.clock;
            if (std::sscanf(argv[++i], "%d-%d-%d", &c.year, &c.month, &c.day) != 3) return false;
            const qv::Date date{c.month, c.day, c.year};
            c.weekday = qv::weekday_of(date);
            c.day_of_year = qv::to_day_number(date) - qv::to_day_number({1, 1, c.year}) + 1;
        } else if (arg == "--time" && i + 1 < argc) {
            auto& c = options.clock;
            if (std::sscanf(argv[++i], "%d:%d", &c.hour, &c.minute) != 2) return false;
        } else if (arg == "--text") {
            options.text = true;
        } else if (arg == "--scale" && i + 1 < argc) {
            options.scale = std::atof(argv[++i]);
            if (options.scale < 0.5 || options.scale > 4) return false;
        } else if (files.size() < 2) {
            files.emplace_back(arg);
        } else if (!add_keys(arg, options.keys)) {
            return false;
        }
    }
    if (files.size() != 2) return false;
    options.data_dir = files[0];
    options.output = files[1];
    return true;
}

// The sixteen colours of a PC text screen.
struct Rgb {
    double r, g, b;
};
constexpr Rgb kPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

void set_colour(cairo_t* cr, int index, double alpha = 1) {
    const Rgb& c = kPalette[index & 15];
    cairo_set_source_rgba(cr, c.r / 255, c.g / 255, c.b / 255, alpha);
}

// A cell's geometry in inches; drawn at 120 dots per inch times the scale.
constexpr double kCellWidth = 0.1, kCellHeight = 0.2, kDotsPerInch = 120;

qv::printout::TextCell text_cell(int row, int col, std::uint8_t code) {
    qv::printout::TextCell cell;
    cell.code = code;
    cell.x = col * kCellWidth;
    cell.width = kCellWidth;
    cell.size = kCellHeight * 0.8;
    cell.baseline = (row + 0.78) * kCellHeight;
    cell.line_pitch = kCellHeight;
    cell.stroke_centre = (row + 0.5) * kCellHeight;
    return cell;
}

void draw_cell(cairo_t* cr, int row, int col, const qv::platform::Cell& cell) {
    namespace po = qv::printout;
    // The bright background is what the terminal shows for bit 7.
    const int foreground = cell.attr & 15, background = cell.attr >> 4;
    set_colour(cr, background);
    cairo_rectangle(cr, col * kCellWidth, row * kCellHeight, kCellWidth, kCellHeight);
    cairo_fill(cr);
    const po::TextCell text = text_cell(row, col, cell.ch);
    if (const auto arms = po::box_arms(cell.ch)) {
        std::vector<po::Stroke> strokes;
        po::box_strokes(text, *arms, strokes);
        set_colour(cr, foreground);
        for (const po::Stroke& s : strokes) {
            cairo_set_line_width(cr, s.weight * 1.5);
            cairo_move_to(cr, s.x0, s.y0);
            cairo_line_to(cr, s.x1, s.y1);
            cairo_stroke(cr);
        }
        return;
    }
    if (cell.ch >= 176 && cell.ch <= 178) {  // shades as a terminal font draws them: dots
        set_colour(cr, foreground);
        const double dot = kCellWidth / 6;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 6; ++x) {
                const bool even_row = y % 2 == 0, even_col = x % 2 == 0;
                const bool lit = cell.ch == 176   ? even_row && (x + y / 2) % 2 == 0
                                 : cell.ch == 177 ? even_row == even_col
                                                  : !(even_row && (x + y / 2) % 2 == 0);
                if (lit)
                    cairo_rectangle(cr, text.x + x * dot, row * kCellHeight + y * dot, dot, dot);
            }
        cairo_fill(cr);
        return;
    }
    if (const auto block = po::block_of(text)) {
        set_colour(cr, foreground, 1 - block->grey);
        cairo_rectangle(cr, block->x, block->y, block->width, block->height);
        cairo_fill(cr);
        return;
    }
    if (cell.ch == ' ' || cell.ch == 0) return;
    std::string utf8;
    qv::platform::append_utf8(utf8, qv::platform::cp437_to_unicode(cell.ch));
    set_colour(cr, foreground);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, utf8.c_str(), &extents);
    cairo_move_to(cr, text.x + (kCellWidth - extents.x_advance) / 2, text.baseline);
    cairo_show_text(cr, utf8.c_str());
}

bool write_picture(const qv::platform::CellScreen& screen, const Options& options) {
    const double dots = kDotsPerInch * options.scale;
    const int width = static_cast<int>(qv::platform::kCols * kCellWidth * dots + 0.5);
    const int height = static_cast<int>(qv::platform::kRows * kCellHeight * dots + 0.5);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, dots, dots);
    cairo_select_font_face(cr, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL,
                           CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kCellHeight * 0.72);
    for (int row = 0; row < qv::platform::kRows; ++row)
        for (int col = 0; col < qv::platform::kCols; ++col)
            draw_cell(cr, row, col, screen.at(row, col));
    cairo_destroy(cr);
    const bool written =
        cairo_surface_write_to_png(surface, options.output.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::cerr
            << "usage: screen_png [--date YYYY-MM-DD] [--time HH:MM] [--scale N] [--text] DATADIR "
               "OUT.png KEY...\n";
        return 2;
    }
    qv::platform::OffscreenTerminal terminal;
    for (const Input& key : options.keys) terminal.push(key);
    qv::ProgramContext context;
    context.environment = {"HOME=/nowhere", "QUORV5=" + options.data_dir};
    context.clock = [&] { return options.clock; };
    context.run_setup = [] { return -1; };
    context.run_shell = [] { return 0; };
    qv::QuorvelApp app(terminal, std::move(context));
    app.run();
    if (options.output == "-") return 0;  // run for the files it writes
    const auto& waits = terminal.screens_at_waits();
    if (waits.size() <= options.keys.size()) {
        std::cerr << "screen_png: the program ended before the last key\n";
        return 1;
    }
    const qv::platform::CellScreen& screen = waits[options.keys.size()];
    if (options.text) std::cout << screen.text() << "\n";
    const bool written = write_picture(screen, options);
    qv::printout::release_drawing_caches();
    if (!written) {
        std::cerr << "screen_png: cannot write " << options.output << "\n";
        return 1;
    }
    return 0;
}
