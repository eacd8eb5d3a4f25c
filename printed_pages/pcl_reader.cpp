// A PCL 5 printer: pages of a size and orientation, the logical page inside
// them, margins, the cursor (moved by text, control codes and the positioning
// commands in columns, rows, decipoints and dots), the fixed-pitch font's
// pitch, height, style and weight, underline, rectangles and raster graphics.
//
// Escape sequences follow PCL's syntax: ESC and one character, or ESC, a
// parameterized character, a group character and any number of values, each
// ended by a parameter character (lower case: more follow). Commands that
// carry data are passed over by their byte count. Commands without effect on
// paper here are counted as ignored, those no PCL printer knows as unknown.
//
// The cursor is kept in inches: x from the left edge of the logical page, y
// from the top of the paper; text stands with its baseline on the cursor.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "printed_pages/readers.h"

namespace qv::printout::detail {
namespace {

constexpr std::uint8_t kEsc = 27;
constexpr double kDots = 1.0 / 300;  // a PCL unit
constexpr double kDecipoint = 1.0 / 720;
constexpr double kTopMargin = 0.5;  // the default margins, top and bottom
constexpr double kTypeScale = 0.8;  // the font's em against the printer's type size
constexpr int kCursorStack = 20;
constexpr double kLargestType = 250;  // points

struct PageSize {
    int code;
    Paper paper;
    double portrait_offset, landscape_offset;  // of the logical page from the paper's edge
};

constexpr PageSize kPageSizes[] = {
    {1, {7.25, 10.5}, 0.25, 0.2},          // executive
    {2, kLetter, 0.25, 0.2},               // letter
    {3, {8.5, 14}, 0.25, 0.2},             // legal
    {6, {11, 17}, 0.25, 0.2},              // ledger
    {25, {5.83, 8.27}, 0.24, 0.2},         // A5
    {26, kA4, 0.2367, 0.1967},             // A4
    {27, {11.69, 16.54}, 0.2367, 0.1967},  // A3
};

// The page size of a paper, with the logical page of its kind (A4's, or
// Letter's margins for any other).
PageSize page_size_of(const Paper& paper) {
    for (const PageSize& size : kPageSizes) {
        if (size.paper.width == paper.width && size.paper.height == paper.height) return size;
    }
    return {0, paper, 0.25, 0.2};
}

struct Font {
    double pitch = 10;   // characters per inch
    double points = 12;  // height
    bool italic = false;
    bool bold = false;
};

// One command of a sequence: ESC, its parameterized and group characters,
// the value and the (upper case) parameter character.
struct Command {
    std::uint8_t family = 0;
    std::uint8_t group = 0;
    std::uint8_t letter = 0;
    double value = 0;
    bool has_sign = false;  // the value was given as + or -: a relative move
};

bool lower(std::uint8_t c) { return c >= 0x60 && c <= 0x7E; }
bool upper(std::uint8_t c) { return c >= 0x40 && c <= 0x5E; }

// The commands followed by as many data bytes as their value says.
bool carries_data(const Command& c) {
    const auto is = [&](std::uint8_t family, std::uint8_t group, std::uint8_t letter) {
        return c.family == family && c.group == group && c.letter == letter;
    };
    return is('*', 'b', 'W') || is('*', 'b', 'V') || is('(', 's', 'W') || is(')', 's', 'W') ||
           is('&', 'p', 'X') || is('*', 'c', 'W') || is('*', 'v', 'W') || is('*', 'g', 'W') ||
           is('(', 'f', 'W') || is('&', 'b', 'W') || is('*', 'm', 'W') || is('*', 'l', 'W');
}

class PclPrinter {
  public:
    PclPrinter(std::span<const std::uint8_t> bytes, std::optional<Paper> paper,
               const PageHandler& printed)
        : in_(bytes), forced_paper_(paper), pages_(printed) {
        if (paper) size_ = page_size_of(*paper);
        reset();
    }

    ReadReport run() {
        while (!in_.at_end()) byte(in_.next());
        pages_.finish();
        ReadReport report = report_;
        report.truncated = in_.truncated();
        return report;
    }

  private:
    // ---- Page -------------------------------------------------------------------------

    double paper_width() const { return landscape_ ? size_.paper.height : size_.paper.width; }
    double paper_height() const { return landscape_ ? size_.paper.width : size_.paper.height; }
    double logical_offset() const {
        return landscape_ ? size_.landscape_offset : size_.portrait_offset;
    }
    double logical_width() const { return paper_width() - 2 * logical_offset(); }

    // ESC E: the printer's defaults; a page with marks is printed first.
    void reset() {
        eject_marked();
        landscape_ = false;
        primary_ = secondary_ = Font{};
        shifted_ = false;
        underline_ = false;
        wrap_ = false;
        perforation_skip_ = true;
        line_termination_ = 0;
        unit_ = kDots;
        raster_resolution_ = 75;
        raster_compression_ = 0;
        end_raster();
        rect_width_ = rect_height_ = 0;
        pattern_id_ = 0;
        cursor_stack_.clear();
        new_page_setup();
    }

    // The margins and cursor of a new page size or orientation.
    void new_page_setup() {
        vmi_ = 1.0 / 6;
        hmi_ = 1 / font().pitch;
        top_margin_ = kTopMargin;
        text_length_ = paper_height() - 2 * kTopMargin;
        left_margin_ = 0;
        right_margin_ = logical_width();
        pages_.current().width = paper_width();
        pages_.current().height = paper_height();
        home();
    }

    // The cursor at the left margin of the first line.
    void home() {
        x_ = left_margin_;
        y_ = top_margin_ + 0.75 * vmi_;
    }

    void eject_marked() {
        if (!pages_.current().empty()) pages_.eject(paper_width(), paper_height(), false);
    }

    void form_feed() {
        end_raster();
        pages_.eject(paper_width(), paper_height(), false);
        home();
    }

    void line_feed() {
        y_ += vmi_;
        const double bottom = perforation_skip_ ? top_margin_ + text_length_ : paper_height();
        if (y_ > bottom + 1e-6) form_feed();
    }

    const Font& font() const { return shifted_ ? secondary_ : primary_; }
    Font& font() { return shifted_ ? secondary_ : primary_; }

    // The font's pitch sets the horizontal motion.
    void font_changed() { hmi_ = 1 / font().pitch; }

    // ---- Text -------------------------------------------------------------------------

    void print(std::uint8_t code) {
        // A character starting inside the right margin prints, as the
        // 78 columns of pica do on the A4 logical page of 7.79 inches.
        if (x_ > right_margin_ - 1e-6) {
            if (!wrap_) {
                x_ += hmi_;  // past the margin nothing prints until the line ends
                return;
            }
            x_ = left_margin_;
            line_feed();
        }
        const Font& f = font();
        // The printer falls back to its smaller fonts for the narrower pitches.
        const double points = f.pitch >= 16   ? std::min(f.points, 8.5)
                              : f.pitch >= 12 ? std::min(f.points, 10.0)
                                              : f.points;
        TextCell cell;
        cell.code = code;
        cell.style = static_cast<std::uint8_t>((f.bold ? style::kBold : 0) |
                                               (f.italic ? style::kItalic : 0) |
                                               (underline_ ? style::kUnderline : 0));
        cell.x = logical_offset() + x_;
        cell.baseline = y_;
        cell.width = hmi_;
        cell.size = kTypeScale * points / 72;
        cell.stroke_centre = y_ - 0.25 * vmi_;
        cell.line_pitch = vmi_;
        if (cell.baseline <= paper_height() && cell.baseline >= 0) {
            pages_.current().cells.push_back(cell);
        }
        x_ += hmi_;
    }

    void carriage_return() { x_ = left_margin_; }

    void byte(std::uint8_t b) {
        if (display_functions_) {  // every byte prints, until ESC Z
            if (b == kEsc && in_.peek() == 'Z') {
                in_.next();
                display_functions_ = false;
                return;
            }
            print(b);
            if (b == '\r') {
                carriage_return();
                line_feed();
            }
            return;
        }
        switch (b) {
            case kEsc:
                escape();
                return;
            case '\r':
                carriage_return();
                if (line_termination_ == 1 || line_termination_ == 3) line_feed();
                return;
            case '\n':
                if (line_termination_ >= 2) carriage_return();
                line_feed();
                return;
            case '\f':
                form_feed();
                return;
            case '\b':
                x_ = std::max(left_margin_, x_ - hmi_);
                return;
            case '\t': {
                const double tab = 8 * hmi_;
                x_ = left_margin_ + (std::floor((x_ - left_margin_) / tab + 1e-6) + 1) * tab;
                return;
            }
            case 14:  // SO: the secondary font
                shifted_ = true;
                font_changed();
                return;
            case 15:  // SI: the primary font
                shifted_ = false;
                font_changed();
                return;
            default:
                break;
        }
        if (b >= 32) print(b);
    }

    // ---- Escape sequences -------------------------------------------------------------

    void escape() {
        std::uint8_t c = 0;
        if (!in_.take(c)) return;
        if (c >= 0x21 && c <= 0x2F) {
            parameterized(c);
            return;
        }
        switch (c) {
            case 'E':
                reset();
                return;
            case '9':
                left_margin_ = 0;
                right_margin_ = logical_width();
                return;
            case '=':  // half line feed
                y_ += vmi_ / 2;
                return;
            case 'Y':
                display_functions_ = true;
                return;
            case 'z':
            case 'Z':
                ++report_.ignored_commands;
                return;
            default:
                ++report_.unknown_commands;
                return;
        }
    }

    // Reads the value and parameter character of each command in turn.
    void parameterized(std::uint8_t family) {
        Command command;
        command.family = family;
        if (lower(in_.peek())) command.group = in_.next();
        for (;;) {
            if (!read_value(command)) return;
            const std::uint8_t letter = in_.peek();
            if (!lower(letter) && !upper(letter)) {
                ++report_.unknown_commands;  // no parameter character: the sequence ends
                return;
            }
            in_.next();
            command.letter = lower(letter) ? static_cast<std::uint8_t>(letter - 0x20) : letter;
            execute(command);
            if (upper(letter)) return;
        }
    }

    bool read_value(Command& command) {
        command.value = 0;
        command.has_sign = false;
        bool negative = false;
        if (in_.peek() == '+' || in_.peek() == '-') {
            negative = in_.next() == '-';
            command.has_sign = true;
        }
        double value = 0;
        while (in_.peek() >= '0' && in_.peek() <= '9') {
            value = std::min(value * 10 + (in_.next() - '0'), 99999.0);
        }
        if (in_.peek() == '.') {
            in_.next();
            double scale = 0.1;
            while (in_.peek() >= '0' && in_.peek() <= '9') {
                value += (in_.next() - '0') * scale;
                scale /= 10;
            }
        }
        command.value = negative ? -value : value;
        std::uint8_t ignored = 0;
        if (in_.at_end()) return in_.take(ignored);  // cut off inside the sequence
        return true;
    }

    void execute(const Command& c) {
        if (carries_data(c)) {
            data_command(c);
            return;
        }
        bool known = true;
        switch (c.family) {
            case '&':
                known = ampersand(c);
                break;
            case '(':
            case ')':
                known = font_command(c);
                break;
            case '*':
                known = star(c);
                break;
            case '%':
                known = mode_switch(c);
                break;
            default:
                known = false;
                break;
        }
        if (!known) ++report_.unknown_commands;
    }

    // The value as a count of data bytes.
    static std::size_t byte_count(const Command& c) {
        return c.value > 0 ? static_cast<std::size_t>(c.value) : 0;
    }

    void data_command(const Command& c) {
        const auto data = in_.data(byte_count(c));
        if (c.family == '*' && c.group == 'b' && c.letter == 'W') {
            raster_row(data);
        } else if (c.family == '&' && c.group == 'p') {  // transparent print data
            for (const std::uint8_t b : data) print(b);
        } else {
            ++report_.ignored_commands;  // downloads: fonts, patterns, colours
        }
    }

    // A relative (signed) or absolute move.
    static double moved(double from, const Command& c, double unit) {
        return c.has_sign ? from + c.value * unit : c.value * unit;
    }

    bool ampersand(const Command& c) {
        const int n = static_cast<int>(c.value);
        switch (c.group << 8 | c.letter) {
            case 'l' << 8 | 'O':  // orientation
                if (n < 0 || n > 3) return true;
                eject_marked();
                landscape_ = n == 1 || n == 3;
                new_page_setup();
                return true;
            case 'l' << 8 | 'A':  // page size
                page_size(n);
                return true;
            case 'l' << 8 | 'D':  // lines per inch
                if (c.value > 0) vmi_ = 1 / c.value;
                return true;
            case 'l' << 8 | 'C':  // vertical motion index, in 1/48 inch
                if (c.value >= 0) vmi_ = c.value / 48;
                return true;
            case 'l' << 8 | 'E':  // top margin, in lines
                if (c.value >= 0 && c.value * vmi_ < paper_height()) {
                    top_margin_ = c.value * vmi_;
                    text_length_ = std::max(0.0, paper_height() - top_margin_ - kTopMargin);
                }
                return true;
            case 'l' << 8 | 'F':  // text length, in lines
                if (c.value > 0) text_length_ = c.value * vmi_;
                return true;
            case 'l' << 8 | 'L':  // perforation skip
                perforation_skip_ = n == 1;
                return true;
            case 'a' << 8 | 'C':
                x_ = clamp_x(moved(x_, c, hmi_));
                return true;
            case 'a' << 8 | 'H':
                x_ = clamp_x(moved(x_, c, kDecipoint));
                return true;
            case 'a' << 8 | 'R':
                y_ = clamp_y(c.has_sign ? y_ + c.value * vmi_
                                        : top_margin_ + 0.75 * vmi_ + c.value * vmi_);
                return true;
            case 'a' << 8 | 'V':
                y_ = clamp_y(c.has_sign ? y_ + c.value * kDecipoint
                                        : top_margin_ + c.value * kDecipoint);
                return true;
            case 'a' << 8 | 'L':  // left margin, in columns
                if (c.value >= 0 && c.value * hmi_ < right_margin_) left_margin_ = c.value * hmi_;
                return true;
            case 'a' << 8 | 'M':  // right margin: the right edge of that column
                if ((c.value + 1) * hmi_ > left_margin_) {
                    right_margin_ = std::min(logical_width(), (c.value + 1) * hmi_);
                }
                return true;
            case 'k' << 8 | 'H':  // horizontal motion index, in 1/120 inch
                if (c.value >= 0) hmi_ = c.value / 120;
                return true;
            case 'k' << 8 | 'S':  // pitch mode
                hmi_ = n == 2 ? 1 / 16.66 : n == 4 ? 1.0 / 12 : 0.1;
                font().pitch = 1 / hmi_;
                return true;
            case 'k' << 8 | 'G':
                if (n >= 0 && n <= 3) line_termination_ = n;
                return true;
            case 's' << 8 | 'C':
                wrap_ = n == 0;
                return true;
            case 'd' << 8 | 'D':
                underline_ = true;
                return true;
            case 'd' << 8 | '@':
                underline_ = false;
                return true;
            case 'f' << 8 | 'S':
                push_pop(n);
                return true;
            case 'u' << 8 | 'D':  // the unit of measure of PCL-unit moves
                if (c.value > 0) unit_ = 1 / c.value;
                return true;
            case 'l' << 8 | 'X':
            case 'l' << 8 | 'H':
            case 'l' << 8 | 'S':
            case 'l' << 8 | 'U':
            case 'l' << 8 | 'Z':
            case 'l' << 8 | 'G':
            case 'l' << 8 | 'M':
            case 'l' << 8 | 'P':
            case 'l' << 8 | 'T':
            case 'a' << 8 | 'P':
            case 'a' << 8 | 'G':
            case 'f' << 8 | 'Y':
            case 'f' << 8 | 'X':
            case 'r' << 8 | 'F':
            case 'p' << 8 | 'C':
            case 'c' << 8 | 'T':
            case 'n' << 8 | 'W':
            case 'b' << 8 | 'W':
                ++report_.ignored_commands;
                return true;
            default:
                return false;
        }
    }

    double clamp_x(double x) const { return std::clamp(x, 0.0, logical_width()); }
    double clamp_y(double y) const { return std::clamp(y, 0.0, paper_height()); }

    void page_size(int code) {
        if (forced_paper_) return;  // the paper in the printer stays
        for (const PageSize& size : kPageSizes) {
            if (size.code != code) continue;
            eject_marked();
            size_ = size;
            new_page_setup();
            return;
        }
    }

    void push_pop(int n) {
        if (n == 0 && cursor_stack_.size() < kCursorStack) cursor_stack_.push_back({x_, y_});
        if (n == 1 && !cursor_stack_.empty()) {
            x_ = clamp_x(cursor_stack_.back()[0]);
            y_ = clamp_y(cursor_stack_.back()[1]);
            cursor_stack_.pop_back();
        }
    }

    // ESC ( and ESC ): symbol sets and the primary and secondary fonts. Every
    // symbol set is printed as code page 437, the PC-8 set.
    bool font_command(const Command& c) {
        Font& f = c.family == '(' ? primary_ : secondary_;
        const bool active = (c.family == '(') != shifted_;
        if (c.group == 0) {  // symbol set (ESC ( 10U), font number (X) or default (@)
            if (c.letter != 'X' && c.letter != '@' && !(c.letter >= 'A' && c.letter <= 'Z')) {
                return false;
            }
            ++report_.ignored_commands;
            return true;
        }
        if (c.group != 's') return false;
        switch (c.letter) {
            case 'H':
                if (c.value > 0) {
                    f.pitch = c.value;
                    if (active) font_changed();
                }
                return true;
            case 'V':
                if (c.value > 0) f.points = std::clamp(c.value, 0.25, kLargestType);
                return true;
            case 'S':
                f.italic = (static_cast<int>(c.value) & 3) != 0;
                return true;
            case 'B':
                f.bold = c.value > 0;
                return true;
            case 'P':
            case 'T':
                ++report_.ignored_commands;
                return true;  // spacing, typeface: fixed pitch here
            default:
                return false;
        }
    }

    bool star(const Command& c) {
        switch (c.group << 8 | c.letter) {
            case 'p' << 8 | 'X':
                x_ = clamp_x(moved(x_, c, unit_));
                return true;
            case 'p' << 8 | 'Y':
                y_ = clamp_y(c.has_sign ? y_ + c.value * unit_ : top_margin_ + c.value * unit_);
                return true;
            case 'c' << 8 | 'A':
                rect_width_ = c.value * unit_;
                return true;
            case 'c' << 8 | 'B':
                rect_height_ = c.value * unit_;
                return true;
            case 'c' << 8 | 'H':
                rect_width_ = c.value * kDecipoint;
                return true;
            case 'c' << 8 | 'V':
                rect_height_ = c.value * kDecipoint;
                return true;
            case 'c' << 8 | 'G':
                pattern_id_ = static_cast<int>(c.value);
                return true;
            case 'c' << 8 | 'P':
                fill_rectangle(static_cast<int>(c.value));
                return true;
            case 't' << 8 | 'R':
                if (c.value > 0) raster_resolution_ = c.value;
                return true;
            case 'r' << 8 | 'A':
                start_raster(static_cast<int>(c.value) == 1);
                return true;
            case 'r' << 8 | 'S':
                raster_width_ = c.value > 0 ? static_cast<int>(c.value) : 0;
                return true;
            case 'r' << 8 | 'B':
            case 'r' << 8 | 'C':
                end_raster();
                return true;
            case 'b' << 8 | 'M':
                raster_compression_ = static_cast<int>(c.value);
                return true;
            case 'b' << 8 | 'Y':  // rows left blank
                if (!raster_active_) start_raster(false);
                raster_y_ += std::max(0.0, c.value) / raster_resolution_;
                std::fill(seed_.begin(), seed_.end(), 0);
                return true;
            case 'r' << 8 | 'T':
            case 'r' << 8 | 'F':
            case 'r' << 8 | 'U':
            case 'c' << 8 | 'D':
            case 'c' << 8 | 'E':
            case 'c' << 8 | 'F':
            case 'c' << 8 | 'Q':
            case 'c' << 8 | 'R':
            case 'c' << 8 | 'K':
            case 'c' << 8 | 'L':
            case 'c' << 8 | 'X':
            case 'c' << 8 | 'Y':
            case 'c' << 8 | 'T':
            case 'v' << 8 | 'A':
            case 'v' << 8 | 'B':
            case 'v' << 8 | 'C':
            case 'v' << 8 | 'I':
            case 'v' << 8 | 'N':
            case 'v' << 8 | 'O':
            case 'v' << 8 | 'S':
            case 'v' << 8 | 'T':
            case 'o' << 8 | 'Q':
            case 't' << 8 | 'J':
            case 'l' << 8 | 'O':
            case 'l' << 8 | 'R':
                ++report_.ignored_commands;
                return true;
            default:
                return false;
        }
    }

    // ESC % -12345 X ends a job (the job language lines after it are passed
    // over); ESC % n B starts HP-GL/2, which is passed over to ESC % n A.
    bool mode_switch(const Command& c) {
        if (c.letter == 'X') {
            ++report_.ignored_commands;
            while (in_.peek() == '@') {
                while (!in_.at_end() && in_.next() != '\n') {
                }
            }
            return true;
        }
        if (c.letter == 'B') {
            ++report_.ignored_commands;
            while (!in_.at_end()) {
                if (in_.next() != kEsc) continue;
                if (in_.peek() == 'E') return true;  // the reset ends it too
                if (in_.peek() != '%') continue;
                in_.next();
                Command next;
                if (!read_value(next)) return true;
                const std::uint8_t letter = in_.next();
                if (letter == 'A' || letter == 'X') return true;
            }
            return true;
        }
        return c.letter == 'A';
    }

    void fill_rectangle(int pattern) {
        if (rect_width_ <= 0 || rect_height_ <= 0) return;
        Rule rule;
        rule.x = logical_offset() + x_;
        rule.y = y_;
        rule.width = std::min(rect_width_, logical_width() - x_);
        rule.height = std::min(rect_height_, paper_height() - y_);
        switch (pattern) {
            case 0:
                rule.grey = 0;
                break;  // black
            case 1:
                rule.grey = 1;
                break;  // white
            case 2:
                rule.grey = 1 - std::clamp(pattern_id_, 0, 100) / 100.0;
                break;  // shade
            default:
                rule.grey = 0.5;
                break;  // cross-hatch
        }
        if (rule.width > 0 && rule.height > 0) pages_.current().rules.push_back(rule);
    }

    // ---- Raster graphics --------------------------------------------------------------

    void start_raster(bool at_cursor) {
        raster_active_ = true;
        raster_x_ = at_cursor ? x_ : 0;
        raster_y_ = y_;
        seed_.clear();
    }

    void end_raster() {
        if (raster_active_) y_ = clamp_y(raster_y_);
        raster_active_ = false;
        seed_.clear();
    }

    // One row of dots, decoded by the compression method in force.
    void raster_row(std::span<const std::uint8_t> data) {
        if (!raster_active_) start_raster(false);
        std::vector<std::uint8_t> row;
        switch (raster_compression_) {
            case 0:
                row.assign(data.begin(), data.end());
                break;
            case 1:  // pairs of a repeat count and a byte
                for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
                    row.insert(row.end(), data[i] + 1u, data[i + 1]);
                }
                break;
            case 2:  // TIFF PackBits
                for (std::size_t i = 0; i < data.size();) {
                    const int n = static_cast<std::int8_t>(data[i++]);
                    if (n >= 0) {
                        const std::size_t end = std::min(data.size(), i + n + 1);
                        row.insert(row.end(), data.begin() + i, data.begin() + end);
                        i = end;
                    } else if (n != -128 && i < data.size()) {
                        row.insert(row.end(), 1u - n, data[i++]);
                    }
                }
                break;
            case 3:
                row = delta_row(data);
                break;
            default:
                ++report_.unknown_commands;
                break;
        }
        if (raster_compression_ != 3) seed_ = row;
        draw_raster_row(row);
        raster_y_ += 1 / raster_resolution_;
    }

    // Delta row: bytes of the row before, replaced where commands say.
    std::vector<std::uint8_t> delta_row(std::span<const std::uint8_t> data) {
        std::vector<std::uint8_t> row = seed_;
        std::size_t at = 0;
        for (std::size_t i = 0; i < data.size();) {
            const std::uint8_t command = data[i++];
            const std::size_t count = (command >> 5) + 1u;
            std::size_t offset = command & 0x1F;
            if (offset == 31) {
                while (i < data.size()) {
                    const std::uint8_t more = data[i++];
                    offset += more;
                    if (more != 255) break;
                }
            }
            at += offset;
            for (std::size_t k = 0; k < count && i < data.size(); ++k, ++at) {
                if (at >= 65536) return row;  // beyond any page
                if (row.size() <= at) row.resize(at + 1, 0);
                row[at] = data[i++];
            }
        }
        seed_ = row;
        return row;
    }

    void draw_raster_row(const std::vector<std::uint8_t>& row) {
        const double dot = 1 / raster_resolution_;
        if (raster_y_ + dot > paper_height()) return;
        const std::size_t width =
            raster_width_ > 0 ? static_cast<std::size_t>(raster_width_) : row.size() * 8;
        std::size_t run_start = 0;
        bool in_run = false;
        const auto bit = [&](std::size_t i) {
            return i < width && i / 8 < row.size() && (row[i / 8] & (0x80 >> (i % 8)));
        };
        for (std::size_t i = 0; i <= row.size() * 8; ++i) {
            const bool set = bit(i);
            if (set && !in_run) run_start = i;
            if (!set && in_run) add_raster_run(run_start, i, dot);
            in_run = set;
        }
    }

    void add_raster_run(std::size_t from, std::size_t to, double dot) {
        const double left = raster_x_ + from * dot;
        if (left >= logical_width()) return;
        Rule rule;
        rule.x = logical_offset() + left;
        rule.y = raster_y_;
        rule.width = std::min((to - from) * dot, logical_width() - left);
        rule.height = dot;
        pages_.current().rules.push_back(rule);
    }

    ByteCursor in_;
    std::optional<Paper> forced_paper_;
    PageSize size_ = kPageSizes[1];
    PageSet pages_;
    ReadReport report_;

    bool landscape_ = false;
    Font primary_, secondary_;
    bool shifted_ = false;
    bool underline_ = false, wrap_ = false, perforation_skip_ = true;
    bool display_functions_ = false;
    int line_termination_ = 0;
    double vmi_ = 1.0 / 6, hmi_ = 0.1;
    double top_margin_ = kTopMargin, text_length_ = 10;
    double left_margin_ = 0, right_margin_ = 8;
    double x_ = 0, y_ = 0;
    double unit_ = kDots;
    std::vector<std::array<double, 2>> cursor_stack_;

    double rect_width_ = 0, rect_height_ = 0;
    int pattern_id_ = 0;

    double raster_resolution_ = 75;
    int raster_compression_ = 0;
    int raster_width_ = 0;
    bool raster_active_ = false;
    double raster_x_ = 0, raster_y_ = 0;
    std::vector<std::uint8_t> seed_;
};

}  // namespace

ReadReport read_pcl(std::span<const std::uint8_t> bytes, std::optional<Paper> paper,
                    const PageHandler& printed) {
    return PclPrinter(bytes, paper, printed).run();
}

}  // namespace qv::printout::detail
