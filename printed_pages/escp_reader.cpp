// An ESC/P printer: the print head's position on continuous forms, the
// pitch, the print modes, tabs and margins, and the bit-image commands. Every
// command of the Epson 9-pin and 24-pin command sets is read with its
// parameters, so that neither parameters nor image data are printed as text;
// commands that change nothing on paper here are counted as ignored, ESC
// followed by a byte no printer knows as unknown.
//
// The head's vertical position is the top pin, in inches from the top of the
// current form; the horizontal one in inches from the paper's left edge.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "printed_pages/readers.h"

namespace qv::printout::detail {
namespace {

constexpr std::uint8_t kEsc = 27;

constexpr double kLeftEdge = 0.25;      // column 0, from the paper's left edge
constexpr double kLineWidth = 8.0;      // 80 columns of pica
constexpr double kTopOfForm = 0.125;    // the first line's top pin below the form's edge
constexpr double kTypeSize = 0.13;      // the height of the printer's type
constexpr double kBaseline = 0.09;      // below the top pin
constexpr double kStrokeCentre = 0.05;  // below the top pin
constexpr double kLineBand = 0.125;     // what one line of type takes of the form
constexpr int kMaxTabs = 32;

// Density (dots per inch) and bytes per column of each ESC * mode.
struct ImageMode {
    double density;
    int bytes_per_column;
};

std::optional<ImageMode> image_mode(int m) {
    switch (m) {
        case 0:
            return ImageMode{60, 1};
        case 1:
            return ImageMode{120, 1};
        case 2:
            return ImageMode{120, 1};
        case 3:
            return ImageMode{240, 1};
        case 4:
            return ImageMode{80, 1};
        case 5:
            return ImageMode{72, 1};
        case 6:
            return ImageMode{90, 1};
        case 7:
            return ImageMode{144, 1};
        case 32:
            return ImageMode{60, 3};
        case 33:
            return ImageMode{120, 3};
        case 38:
            return ImageMode{90, 3};
        case 39:
            return ImageMode{180, 3};
        case 40:
            return ImageMode{360, 3};
        case 64:
            return ImageMode{60, 6};
        case 65:
            return ImageMode{120, 6};
        case 70:
            return ImageMode{90, 6};
        case 71:
            return ImageMode{180, 6};
        case 72:
            return ImageMode{360, 6};
        case 73:
            return ImageMode{360, 6};
        default:
            return std::nullopt;
    }
}

// The modes of ESC K, L, Y and Z until ESC ? reassigns them.
constexpr std::array<std::uint8_t, 4> kDefaultImageModes{0, 1, 2, 3};

int image_command_index(std::uint8_t command) {
    switch (command) {
        case 'K':
            return 0;
        case 'L':
            return 1;
        case 'Y':
            return 2;
        case 'Z':
            return 3;
        default:
            return -1;
    }
}

bool on(std::uint8_t n) { return (n & 1) != 0; }  // 1 and '1' switch a mode on

class EscpPrinter {
  public:
    EscpPrinter(std::span<const std::uint8_t> bytes, bool pins24, Paper paper,
                const PageHandler& printed)
        : in_(bytes), pins24_(pins24), paper_(paper), form_length_(paper.height), pages_(printed) {
        pages_.current().width = paper_.width;
        pages_.current().height = form_length_;
        reset();
        y_ = kTopOfForm;
    }

    EscpResult run() {
        while (!in_.at_end()) byte(in_.next());
        pages_.finish();
        EscpResult result;
        result.report = report_;
        result.report.truncated = in_.truncated();
        result.uses_24pin_commands = uses_24pin_;
        return result;
    }

  private:
    // ---- State ------------------------------------------------------------------------

    // ESC @: the printer's defaults, except where the head stands.
    void reset() {
        cpi_ = 10;
        condensed_ = double_width_ = one_line_wide_ = false;
        bold_ = italic_ = underline_ = false;
        extra_space_ = 0;
        fixed_advance_ = 0;
        spacing_ = 1.0 / 6;
        left_margin_ = kLeftEdge;
        right_margin_ = kLeftEdge + kLineWidth;
        image_modes_ = kDefaultImageModes;
        tabs_.clear();
        for (int i = 1; i <= kMaxTabs; ++i) tabs_.push_back(i * 0.8);
    }

    double pitch_width() const {
        if (fixed_advance_ > 0) return fixed_advance_;
        double cpi = cpi_;
        if (condensed_ && cpi_ == 10) cpi = 17.14;
        if (condensed_ && cpi_ == 12) cpi = 20;
        return 1.0 / cpi;
    }
    bool wide() const { return double_width_ || one_line_wide_; }
    double char_width() const { return (pitch_width() + extra_space_) * (wide() ? 2 : 1); }

    // Units of the vertical commands: ESC 3 and ESC J, ESC A.
    double fine_unit() const { return pins24_ ? 1.0 / 180 : 1.0 / 216; }
    double coarse_unit() const { return pins24_ ? 1.0 / 60 : 1.0 / 72; }
    // The distance of two dots of an 8-dot image column.
    double pin_pitch() const { return pins24_ ? 1.0 / 60 : 1.0 / 72; }

    // ---- Paper ------------------------------------------------------------------------

    void feed(double inches) { y_ = std::max(0.0, y_ + inches); }

    void line_feed() {
        x_ = left_margin_;
        one_line_wide_ = false;
        feed(spacing_);
    }

    void form_feed() {
        pages_.eject(paper_.width, form_length_, true);
        overflowed_ = false;
        y_ = kTopOfForm;
        x_ = left_margin_;
        one_line_wide_ = false;
    }

    // Marks that would reach below the form print on the next one, as the
    // lines that follow them: the bottom edge is not printed across. A form
    // whose printing ran past its bottom is counted.
    void keep_on_form(double height) {
        while (y_ + height > form_length_ + 1e-9 && y_ > 0) {
            note_overflow();
            pages_.eject(paper_.width, form_length_, true);
            overflowed_ = false;
            y_ = std::max(0.0, y_ - form_length_);
        }
        if (y_ + height > form_length_ + 1e-9) note_overflow();  // taller than a form
    }

    void note_overflow() {
        if (!overflowed_) ++report_.overflowing_pages;
        overflowed_ = true;
    }

    // ---- Text -------------------------------------------------------------------------

    void print(std::uint8_t code) {
        const double w = char_width();
        if (x_ + w > right_margin_ + 1e-6) line_feed();
        keep_on_form(kLineBand);
        TextCell cell;
        cell.code = code;
        cell.style =
            static_cast<std::uint8_t>((bold_ ? style::kBold : 0) | (italic_ ? style::kItalic : 0) |
                                      (underline_ ? style::kUnderline : 0));
        cell.x = x_;
        cell.baseline = y_ + kBaseline;
        cell.width = w;
        cell.size = kTypeSize;
        cell.stroke_centre = y_ + kStrokeCentre;
        cell.line_pitch = spacing_;
        pages_.current().cells.push_back(cell);
        x_ += w;
    }

    void tab() {
        for (const double stop : tabs_) {
            if (left_margin_ + stop > x_ + 1e-6) {
                if (left_margin_ + stop <= right_margin_ + 1e-6) x_ = left_margin_ + stop;
                return;
            }
        }
    }

    void byte(std::uint8_t b) {
        switch (b) {
            case kEsc:
                escape();
                return;
            case '\r':
                x_ = left_margin_;
                return;
            case '\n':
            case 11:  // VT, without vertical tabs
                line_feed();
                return;
            case '\f':
                form_feed();
                return;
            case '\b':
                x_ = std::max(left_margin_, x_ - char_width());
                return;
            case '\t':
                tab();
                return;
            case 14:  // SO
                one_line_wide_ = true;
                return;
            case 15:  // SI
                condensed_ = true;
                return;
            case 18:  // DC2
                condensed_ = false;
                return;
            case 20:  // DC4
                one_line_wide_ = false;
                return;
            default:
                break;
        }
        if (b >= 32 && b != 127) print(b);  // other control codes print nothing
    }

    // ---- Commands ---------------------------------------------------------------------

    void ignore(int parameters) {
        ++report_.ignored_commands;
        in_.skip(static_cast<std::size_t>(parameters));
    }

    // ESC and the command's byte; each family of commands takes those it knows.
    void escape() {
        std::uint8_t c = 0;
        if (!in_.take(c)) return;
        if (print_mode_command(c) || vertical_command(c) || horizontal_command(c) ||
            image_command(c) || ignored_command(c))
            return;
        ++report_.unknown_commands;
    }

    // The pitch and the print modes.
    bool print_mode_command(std::uint8_t c) {
        std::uint8_t n = 0;
        switch (c) {
            case '@':
                reset();
                return true;
            case 14:
                one_line_wide_ = true;
                return true;
            case 15:
                condensed_ = true;
                return true;
            case 18:
                condensed_ = false;
                return true;
            case 20:
                one_line_wide_ = false;
                return true;
            case 'P':
                cpi_ = 10;
                return true;
            case 'M':
                cpi_ = 12;
                return true;
            case 'g':
                cpi_ = 15;
                return true;
            case 'E':
            case 'G':
                bold_ = true;
                return true;
            case 'F':
            case 'H':
                bold_ = false;
                return true;
            case '4':
                italic_ = true;
                return true;
            case '5':
                italic_ = false;
                return true;
            case '!':
                if (in_.take(n)) master_select(n);
                return true;
            case 'W':
                if (in_.take(n)) double_width_ = on(n);
                return true;
            case '-':
                if (in_.take(n)) underline_ = on(n) || n == 2 || n == '2';
                return true;
            case ' ':
                if (in_.take(n)) extra_space_ = n / (pins24_ ? 180.0 : 120.0);
                return true;
            case 'x':  // letter quality: same type here
                uses_24pin_ = true;
                ignore(1);
                return true;
            default:
                return false;
        }
    }

    // Line spacing, feeds, the form's length and vertical tabs.
    bool vertical_command(std::uint8_t c) {
        std::uint8_t n = 0;
        switch (c) {
            case '0':
                spacing_ = 1.0 / 8;
                return true;
            case '1':
                spacing_ = 7.0 / 72;
                return true;
            case '2':
                spacing_ = 1.0 / 6;
                return true;
            case '3':
                if (in_.take(n)) spacing_ = n * fine_unit();
                return true;
            case 'A':
                if (in_.take(n)) spacing_ = n * coarse_unit();
                return true;
            case '+':
                if (in_.take(n)) spacing_ = n / 360.0;
                uses_24pin_ = true;
                return true;
            case 'J':
                if (in_.take(n)) feed(n * fine_unit());
                return true;
            case 'j':
                if (in_.take(n)) feed(-n / 216.0);
                return true;
            case 'C':
                page_length();
                return true;
            case 'B':  // vertical tabs
                ignore(0);
                ascending_list();
                return true;
            case 'b':  // vertical tabs of a channel
                ignore(1);
                ascending_list();
                return true;
            default:
                return false;
        }
    }

    // Margins, tabs and moves along the line.
    bool horizontal_command(std::uint8_t c) {
        std::uint8_t n = 0;
        switch (c) {
            case 'l':
                if (in_.take(n)) set_left_margin(n);
                return true;
            case 'Q':
                if (in_.take(n)) set_right_margin(n);
                return true;
            case 'D':
                tab_stops();
                return true;
            case '$':
                absolute_move();
                return true;
            case '\\':
                relative_move();
                return true;
            case 'f':
                skip_command();
                return true;
            case 'c':
                advance_command();
                return true;
            default:
                return false;
        }
    }

    // Bit images, downloaded characters and the extended commands.
    bool image_command(std::uint8_t c) {
        switch (c) {
            case 'K':
            case 'L':
            case 'Y':
            case 'Z':
                reassigned_image(c);
                return true;
            case '*':
                mode_image();
                return true;
            case '^':
                nine_pin_image();
                return true;
            case '?':
                reassign_image_mode();
                return true;
            case '&':
                download();
                return true;
            case '(':
                extended();
                return true;
            case '.':
                raster();
                return true;
            default:
                return false;
        }
    }

    // Commands that change nothing drawn here, by their parameter count.
    bool ignored_command(std::uint8_t c) {
        switch (c) {
            case '#':
            case '6':
            case '7':
            case '8':
            case '9':
            case '<':
            case '=':
            case '>':
            case 'O':
            case 'T':
                ignore(0);
                return true;
            case 25:
            case '%':
            case '/':
            case 'I':
            case 'N':
            case 'R':
            case 'S':
            case 'U':
            case 'a':
            case 'h':
            case 'i':
            case 'k':
            case 'm':
            case 'p':
            case 'q':
            case 'r':
            case 's':
            case 't':
            case 'w':
            case 'y':
                ignore(1);
                return true;
            case 'e':
                ignore(2);
                return true;
            case ':':
            case 'X':
                ignore(3);
                return true;
            default:
                return false;
        }
    }

    void master_select(std::uint8_t n) {
        cpi_ = n & 0x01 ? 12 : 10;
        condensed_ = n & 0x04;
        bold_ = n & 0x18;
        double_width_ = n & 0x20;
        italic_ = n & 0x40;
        underline_ = n & 0x80;
    }

    // ESC l n, ESC Q n: margins in columns of the current pitch.
    void set_left_margin(int column) {
        left_margin_ = std::min(kLeftEdge + column * pitch_width(), right_margin_);
        x_ = std::max(x_, left_margin_);
    }
    // The carriage reaches no further than the default right margin.
    void set_right_margin(int column) {
        const double margin = kLeftEdge + column * pitch_width();
        if (margin <= kLeftEdge + kLineWidth + 1e-6) right_margin_ = std::max(margin, left_margin_);
    }

    // ESC C n: n lines; ESC C 0 n: n inches.
    void page_length() {
        std::uint8_t n = 0;
        if (!in_.take(n)) return;
        double length = n * spacing_;
        if (n == 0) {
            if (!in_.take(n)) return;
            length = n;
        }
        if (length <= 0) return;
        form_length_ = length;
        if (pages_.current().empty()) pages_.current().height = form_length_;
    }

    // ESC D: columns in the current pitch, each above the one before, ended
    // by NUL (or by a column that is not above the one before).
    void tab_stops() {
        std::vector<double> stops;
        std::uint8_t previous = 0, n = 0;
        while (in_.take(n) && n > previous) {
            if (stops.size() < kMaxTabs) stops.push_back(n * pitch_width());
            previous = n;
        }
        tabs_ = std::move(stops);
    }

    void ascending_list() {
        std::uint8_t previous = 0, n = 0;
        while (in_.take(n) && n > previous) previous = n;
    }

    void absolute_move() {
        int n = 0;
        if (!in_.take_word(n)) return;
        const double x = left_margin_ + n / 60.0;
        if (x <= right_margin_) x_ = x;
    }

    void relative_move() {
        int n = 0;
        if (!in_.take_word(n)) return;
        const int signed_n = n >= 0x8000 ? n - 0x10000 : n;
        const double x = x_ + signed_n / (pins24_ ? 180.0 : 120.0);
        if (x >= left_margin_ - 1e-6 && x <= right_margin_ + 1e-6) x_ = std::max(x, left_margin_);
    }

    // ESC f 0 n: n blanks; ESC f 1 n: n lines.
    void skip_command() {
        std::uint8_t m = 0, n = 0;
        if (!in_.take(m) || !in_.take(n)) return;
        if (m == 0 || m == '0') {
            x_ = std::min(right_margin_, x_ + n * char_width());
        } else {
            for (int i = 0; i < n; ++i) line_feed();
        }
    }

    // ESC c: the advance of every character, in 1/360 inch.
    void advance_command() {
        int n = 0;
        if (in_.take_word(n)) fixed_advance_ = n / 360.0;
        uses_24pin_ = true;
    }

    // ---- Bit images -------------------------------------------------------------------

    // Columns of 8, 9 (two bytes), 24 or 48 dots.
    void columns(int count, double density, int bytes_per_column, double dot_pitch) {
        const auto data = in_.data(static_cast<std::size_t>(count) * bytes_per_column);
        const int pins = bytes_per_column == 2 ? 9 : 8 * bytes_per_column;
        keep_on_form(pins * dot_pitch);
        const double diameter = bytes_per_column >= 3 ? 1.4 * dot_pitch : dot_pitch;
        auto& dots = pages_.current().dots;
        const std::size_t whole = data.size() / bytes_per_column;
        for (std::size_t i = 0; i < whole; ++i) {
            const double x = x_ + i / density;
            if (x > right_margin_ + 1e-6) break;  // beyond the margin nothing prints
            const std::uint8_t* column = data.data() + i * bytes_per_column;
            if (bytes_per_column == 2) {  // ESC ^: the ninth pin in bit 7 of the second byte
                for (int pin = 0; pin < 8; ++pin) {
                    if (column[0] & (0x80 >> pin))
                        dots.push_back({x, y_ + pin * dot_pitch, diameter});
                }
                if (column[1] & 0x80) dots.push_back({x, y_ + 8 * dot_pitch, diameter});
                continue;
            }
            for (int k = 0; k < bytes_per_column; ++k) {
                for (int pin = 0; pin < 8; ++pin) {
                    if (column[k] & (0x80 >> pin)) {
                        dots.push_back({x, y_ + (8 * k + pin) * dot_pitch, diameter});
                    }
                }
            }
        }
        x_ = std::min(right_margin_, x_ + count / density);
    }

    void image(int mode, int count) {
        const auto found = image_mode(mode);
        if (!found) {
            // No density is known for the mode: its data is passed over as
            // the printers read it, one byte a column below 32, three below 64.
            ++report_.unknown_commands;
            in_.skip(static_cast<std::size_t>(count) * (mode < 32 ? 1 : mode < 64 ? 3 : 6));
            return;
        }
        if (found->bytes_per_column > 1) uses_24pin_ = true;
        const double dot_pitch = found->bytes_per_column == 1   ? pin_pitch()
                                 : found->bytes_per_column == 3 ? 1.0 / 180
                                                                : 1.0 / 360;
        columns(count, found->density, found->bytes_per_column, dot_pitch);
    }

    void reassigned_image(std::uint8_t command) {
        int count = 0;
        if (!in_.take_word(count)) return;
        image(image_modes_[static_cast<std::size_t>(image_command_index(command))], count);
    }

    void mode_image() {
        std::uint8_t m = 0;
        int count = 0;
        if (!in_.take(m) || !in_.take_word(count)) return;
        image(m, count);
    }

    void nine_pin_image() {
        std::uint8_t m = 0;
        int count = 0;
        if (!in_.take(m) || !in_.take_word(count)) return;
        columns(count, m == 0 ? 60 : 120, 2, 1.0 / 72);
    }

    // ESC ? c m: ESC K, L, Y or Z (c) now prints in mode m.
    void reassign_image_mode() {
        std::uint8_t c = 0, m = 0;
        if (!in_.take(c) || !in_.take(m)) return;
        const int index = image_command_index(c);
        if (index >= 0 && image_mode(m)) image_modes_[static_cast<std::size_t>(index)] = m;
    }

    // ESC & 0 n m: characters n to m for the download character set. 9-pin:
    // an attribute byte and 11 columns each; 24-pin: left space, width and
    // right space, then three bytes a column.
    void download() {
        ++report_.ignored_commands;
        std::uint8_t zero = 0, first = 0, last = 0;
        if (!in_.take(zero) || !in_.take(first) || !in_.take(last)) return;
        for (int code = first; code <= last && !in_.at_end(); ++code) {
            if (!pins24_) {
                in_.skip(12);
                continue;
            }
            std::uint8_t left = 0, width = 0, right = 0;
            if (!in_.take(left) || !in_.take(width) || !in_.take(right)) return;
            in_.skip(3u * width);
        }
    }

    // ESC ( c nL nH data: the extended commands of 24-pin printers.
    void extended() {
        uses_24pin_ = true;
        std::uint8_t c = 0;
        int length = 0;
        if (!in_.take(c) || !in_.take_word(length)) return;
        const auto data = in_.data(static_cast<std::size_t>(length));
        const auto word_at = [&](std::size_t at) {
            return at + 1 < data.size() ? data[at] + 256 * data[at + 1] : 0;
        };
        switch (c) {
            case 'U':  // the unit of the vertical moves, in 1/3600 inch
                if (!data.empty() && data[0] > 0) unit_ = data[0] / 3600.0;
                return;
            case 'V':  // absolute vertical position from the top of the form
                if (data.size() >= 2) y_ = kTopOfForm + word_at(0) * unit_;
                return;
            case 'v': {  // relative vertical move
                if (data.size() < 2) return;
                const int n = word_at(0);
                feed((n >= 0x8000 ? n - 0x10000 : n) * unit_);
                return;
            }
            case 'C':  // page length
                if (data.size() >= 2 && word_at(0) > 0) {
                    form_length_ = word_at(0) * unit_;
                    if (pages_.current().empty()) pages_.current().height = form_length_;
                }
                return;
            case '^':  // the data printed as characters, control codes included
                for (const std::uint8_t b : data) print(b);
                return;
            case '-':  // underline or score lines
                if (data.size() >= 3) underline_ = data[2] != 0;
                return;
            default:
                ++report_.ignored_commands;
                return;
        }
    }

    // ESC . c v h m nL nH: a band of raster graphics, m rows of n dots, at v
    // and h 3600ths of an inch apart; uncompressed (c 0) or run-length coded (c 1).
    void raster() {
        uses_24pin_ = true;
        std::uint8_t c = 0, v = 0, h = 0, m = 0;
        int n = 0;
        if (!in_.take(c) || !in_.take(v) || !in_.take(h) || !in_.take(m) || !in_.take_word(n)) {
            return;
        }
        const std::size_t row_bytes = (static_cast<std::size_t>(n) + 7) / 8;
        const std::size_t total = row_bytes * m;
        std::vector<std::uint8_t> bits;
        if (c == 0) {
            const auto data = in_.data(total);
            bits.assign(data.begin(), data.end());
        } else if (c == 1) {
            while (bits.size() < total && !in_.at_end()) {
                std::uint8_t count = 0, value = 0;
                if (!in_.take(count)) break;
                if (count < 128) {
                    const auto data = in_.data(count + 1u);
                    bits.insert(bits.end(), data.begin(), data.end());
                } else if (in_.take(value)) {
                    bits.insert(bits.end(), 257u - count, value);
                }
            }
        } else {
            ++report_.unknown_commands;  // the length of other codings is not known here
            return;
        }
        const double dy = (v ? v : 1) / 3600.0, dx = (h ? h : 1) / 3600.0;
        keep_on_form(m * dy);
        auto& dots = pages_.current().dots;
        for (std::size_t i = 0; i < bits.size() && i < total; ++i) {
            const std::size_t row = i / row_bytes, col = (i % row_bytes) * 8;
            for (int bit = 0; bit < 8; ++bit) {
                if ((bits[i] & (0x80 >> bit)) && col + bit < static_cast<std::size_t>(n)) {
                    const double x = x_ + (col + bit) * dx;
                    if (x <= right_margin_) dots.push_back({x, y_ + row * dy, 1.4 * dy});
                }
            }
        }
        x_ = std::min(right_margin_, x_ + n * dx);
    }

    ByteCursor in_;
    bool pins24_;
    Paper paper_;
    double form_length_;
    PageSet pages_;
    ReadReport report_;
    bool uses_24pin_ = false;
    bool overflowed_ = false;  // the current form is counted as overflowing

    double x_ = kLeftEdge, y_ = kTopOfForm;
    double cpi_ = 10;
    bool condensed_ = false, double_width_ = false, one_line_wide_ = false;
    bool bold_ = false, italic_ = false, underline_ = false;
    double extra_space_ = 0, fixed_advance_ = 0;
    double spacing_ = 1.0 / 6;
    double left_margin_ = kLeftEdge, right_margin_ = kLeftEdge + kLineWidth;
    double unit_ = 1.0 / 360;
    std::vector<double> tabs_;  // from the left margin
    std::array<std::uint8_t, 4> image_modes_ = kDefaultImageModes;
};

}  // namespace

EscpResult read_escp(std::span<const std::uint8_t> bytes, bool pins24, Paper paper,
                     const PageHandler& printed) {
    return EscpPrinter(bytes, pins24, paper, printed).run();
}

}  // namespace qv::printout::detail
