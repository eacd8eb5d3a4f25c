// A small ESC/P printer: the print head position, line spacing and pitch,
// bit-image commands and enough of the other commands to skip their
// parameters.
#include "escp_page.h"

#include <algorithm>
#include <cmath>

namespace qv::escp {
namespace {

constexpr std::uint8_t kEsc = 27;

// An interpreter for the byte stream. run() hands each byte to byte(), which prints it, moves the
// head or passes a command to escape(). Handlers fetch their own parameters through next(), so at_
// must be past the whole command when they return, or the leftover bytes would be taken as text.
// Positions are in inches, with y growing down the paper.
class Printer {
public:
    Printer(std::span<const std::uint8_t> bytes, bool lq)
        : bytes_(bytes), unit_(lq ? 1.0 / 180 : 1.0 / 216), lq_(lq) {
        page_.pin_pitch = lq ? 1.0 / 60 : 1.0 / 72;
        reset();
    }

    Page run() {
        while (at_ < bytes_.size()) byte(next());
        return page_;
    }

private:
    // Past the end this yields 0, so a command cut off by the end of the stream still completes,
    // with zeros as its missing parameters.
    std::uint8_t next() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
    int word() {
        // The low byte is read in its own statement because the operands of + have no fixed order
        // of evaluation. Bytes 44, 1 give 44 + 256 = 300.
        const int low = next();
        return low + 256 * next();
    }

    // Restores spacing, pitch and widths only; the head stays where it is and what is already on
    // the page remains.
    void reset() {
        spacing_ = 1.0 / 6;
        cpi_ = 10;
        double_width_ = one_line_wide_ = condensed_ = false;
    }

    double char_width() const {
        // Condensed changes 10 and 12 characters per inch only; at 15 it has no effect. The two
        // wide flags together still halve the pitch just once, so 10 becomes 5, or 0.2 inch a
        // character.
        double cpi = condensed_ && cpi_ == 10 ? 17.14 : condensed_ && cpi_ == 12 ? 20 : cpi_;
        if (double_width_ || one_line_wide_) cpi /= 2;
        return 1.0 / cpi;
    }

    void byte(std::uint8_t b) {
        switch (b) {
            case kEsc: escape(next()); return;
            case '\r': x_ = 0; return;
            // A line feed keeps the column; only a carriage return or form feed goes back to the
            // left edge.
            case '\n': line_feed(); return;
            // Everything lands on one Page, so a form feed leaves a gap of one line plus half an
            // inch.
            case '\f': line_feed(); y_ += 0.5; x_ = 0; return;
            case '\b': x_ = std::max(0.0, x_ - char_width()); return;
            // Goes to the next multiple of eight characters at the current width. At 10 per inch
            // the stops are 0.8 inch apart: from 1.0, floor(1.25) + 1 = 2 gives 1.6. A head
            // already on a stop moves to the following one.
            case '\t': x_ = (std::floor(x_ / (8 * char_width())) + 1) * 8 * char_width(); return;
            case 14: one_line_wide_ = true; return;
            case 20: one_line_wide_ = false; return;
            case 15: condensed_ = true; return;
            case 18: condensed_ = false; return;
            default: break;
        }
        if (b < 32 || b == 127) return;
        // A space moves the head but leaves no cell.
        if (b != ' ') page_.cells.push_back({x_, y_, char_width()});
        x_ += char_width();
    }

    void line_feed() {
        y_ += spacing_;
        one_line_wide_ = false;
    }

    void escape(std::uint8_t b) {
        switch (b) {
            case '@': reset(); return;
            case '0': spacing_ = 1.0 / 8; return;
            case '1': spacing_ = 7.0 / 72; return;
            case '2': spacing_ = 1.0 / 6; return;
            // The unit depends on the printer: 24 is 24/216 inch with 9 pins and 24/180 with 24.
            case '3': spacing_ = next() * unit_; return;
            case 'A': spacing_ = next() / (lq_ ? 60.0 : 72.0); return;
            case 'M': cpi_ = 12; return;
            case 'P': cpi_ = 10; return;
            case 'g': cpi_ = 15; return;
            // Testing the low bit accepts both the number and the digit: 1 and '1' (49) switch on,
            // 0 and '0' (48) switch off.
            case 'W': double_width_ = next() & 1; return;
            case '!': print_mode(next()); return;
            case 14: one_line_wide_ = true; return;
            case 20: one_line_wide_ = false; return;
            case 15: condensed_ = true; return;
            case 18: condensed_ = false; return;
            case 'K': bit_image(60, 1); return;
            case 'L': bit_image(120, 1); return;
            case 'Y': bit_image(120, 1); return;
            case 'Z': bit_image(240, 1); return;
            case '*': mode_image(); return;
            case '^': nine_pin_image(); return;
            // One parameter, or two when the first is 0.
            case 'C': if (next() == 0) next(); return;
            case 'B': case 'D': case 'b': while (at_ < bytes_.size() && next() != 0) {} return;
            case '?': next(); next(); return;
            // These have no effect here, but their parameter must still be consumed so that it
            // does not print as a character.
            case '-': case 'x': case 'p': case 'J': case 'N': case 'Q': case 'R': case 'S':
            case 'U': case 'l': case 's': case 'a': case 'k': case 't': case 'w': case 'r':
            case '/': case '%': case 25: case ' ': next(); return;
            case '$': case '\\': next(); next(); return;
            case ':': next(); next(); next(); return;
            default: return;  // no parameters
        }
    }

    // Sets pitch, condensed and double width together, so a clear bit switches its mode off. 0x21
    // gives 12 per inch at double width, which is 6.
    void print_mode(std::uint8_t n) {
        cpi_ = n & 1 ? 12 : 10;
        condensed_ = n & 4;
        double_width_ = n & 0x20;
    }

    // Columns of one byte (8 pins) or three (24 pins) at a density in dots
    // per inch.
    void columns(int count, double density, int bytes_per_column) {
        const double pitch = bytes_per_column == 3 ? 1.0 / 180 : page_.pin_pitch;
        for (int i = 0; i < count; ++i) {
            const double x = x_ + i / density;
            for (int k = 0; k < bytes_per_column; ++k) {
                const std::uint8_t bits = next();
                for (int pin = 0; pin < 8; ++pin) {
                    // Bit 7 is the top pin and each further byte starts eight pins lower: in the
                    // second byte, 0x40 is pin 9, at 9/180 = 0.05 inch below the head.
                    if (bits & (0x80 >> pin)) page_.dots.push_back({x, y_ + (8 * k + pin) * pitch});
                }
            }
        }
        // The head ends just right of the image, so a following image or text joins on without a
        // gap.
        x_ += count / density;
    }

    void bit_image(double density, int bytes_per_column) { columns(word(), density, bytes_per_column); }

    void mode_image() {
        const int m = next();
        const int count = word();
        const double densities[] = {60, 120, 120, 240, 80, 72, 90, 144};
        if (m < 8) {
            columns(count, densities[m], 1);
        } else {
            const double wide[] = {60, 120, 0, 0, 0, 0, 90, 180, 360};
            const int slot = m - 32;
            // The table starts at mode 32, so mode 39 is slot 7, 180 dots per inch. Modes outside
            // it or with a 0 entry fall back to 180, still with three bytes a column, which keeps
            // the reading position in step with that layout.
            columns(count, slot >= 0 && slot < 9 && wide[slot] > 0 ? wide[slot] : 180, 3);
        }
    }

    // ESC ^: two bytes a column, the ninth pin in bit 7 of the second.
    void nine_pin_image() {
        const int m = next();
        const int count = word();
        const double density = m == 0 ? 60 : 120;
        for (int i = 0; i < count; ++i) {
            const double x = x_ + i / density;
            const std::uint8_t top = next(), ninth = next();
            for (int pin = 0; pin < 8; ++pin) {
                if (top & (0x80 >> pin)) page_.dots.push_back({x, y_ + pin * page_.pin_pitch});
            }
            // The ninth pin sits one pitch below the eighth.
            if (ninth & 0x80) page_.dots.push_back({x, y_ + 8 * page_.pin_pitch});
        }
        x_ += count / density;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    double unit_;
    bool lq_;
    Page page_;
    double x_ = 0, y_ = 0, spacing_ = 1.0 / 6;
    double cpi_ = 10;
    bool double_width_ = false, one_line_wide_ = false, condensed_ = false;
};

}  // namespace

Page print_page(std::span<const std::uint8_t> bytes, bool letter_quality) {
    return Printer(bytes, letter_quality).run();
}

}  // namespace qv::escp
