/*
 * Wraps a day's event descriptions into box lines and builds the text of their times.
 * fit_day_events runs the layout, hands an overfull day to the prompt and returns the total of
 * whichever layout ran last. Each layout starts from empty results and records an event index and
 * a character range for each line. An event whose hour and minute are both 0 is laid out as having
 * no time.
 */
#include "pages/day_boxes.h"

#include <algorithm>

namespace qv {

int time_width(int format) {
    switch (format) {
        case 1:
        case 2:
            return 6;
        case 3:
            return 8;
        case 4:
            return 6;  // " 230p " needs six, like the others
        default:
            return 0;
    }
}

std::string format_event_time(int hour, int minute, int format, bool box) {
    int h = hour;
    if (format != 2 && h > 12) h -= 12;
    std::string text;
    if (box && h < 10) text += ' ';
    text += std::to_string(h);
    const char minutes[] = {static_cast<char>('0' + minute / 10 % 10),
                            static_cast<char>('0' + minute % 10), '\0'};
    // Format 4 leaves out the colon and a zero minute: 14:30 gives "230p ", 14:00 gives "2p ".
    if (format != 4) {
        text += ':';
        text += minutes;
    } else if (minute > 0) {
        text += minutes;
    }
    if (format == 3) {
        text += hour > 11 ? "pm " : "am ";
    } else if (format == 4) {
        text += hour > 11 ? "p " : "a ";
    } else {
        text += ' ';
    }
    return text;
}

std::string format_event_time(const DayLine& line, int format, bool box) {
    if (line.hour + line.minute == 0) return {};
    return format_event_time(line.hour, line.minute, format, box);
}

int box_allowance(int lines_per_box, BoxPart part) {
    const int l = lines_per_box;
    switch (part) {
        case BoxPart::Whole:
            return std::max(l, 0);
        case BoxPart::UpperHalf:
            // From three lines up the two halves share l - 3 lines, and the upper half takes the
            // odd one: 10 lines give 4 and 3, 9 give 3 and 3.
            return std::max((l - 3) / 2 - l % 2 + 1, 0);
        case BoxPart::LowerHalf:
            return std::max((l - 3) / 2, 0);
    }
    return 0;
}

namespace {

// Cuts the description after its last non-blank, when a character after the
// first is not a blank.
void trim_description(DayLine& event) {
    auto& d = event.description;
    const std::size_t length = event.description_text().size();
    std::size_t end = length;
    while (end > 1 && d[end - 1] == ' ') --end;
    if (end <= 1) return;
    std::fill(d.begin() + static_cast<std::ptrdiff_t>(end), d.end(), '\0');
}

}  // namespace

void DayFit::add(int index, int start, int length) { lines_.push_back({index, start, length}); }

int DayFit::lay_out() {
    lines_.clear();
    lines_of_.assign(events_.size(), 0);
    total_ = 0;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        lay_out_event(static_cast<int>(i), events_[i]);
    }
    return total_;
}

void DayFit::lay_out_event(int index, DayLine& event) {
    if (event.line_limit == 0) return;
    const int w = width_;
    // A time wider than the whole line is not kept room for (nor printed).
    int tw = event.hour + event.minute > 0 && time_width_ <= w ? time_width_ : 0;
    trim_description(event);
    const std::string_view text = event.description_text();
    const int len = static_cast<int>(text.size());
    if (len <= w - tw) {
        add(index, 0, len);
        lines_of_[index] = 1;
        ++total_;
        return;
    }
    int pos = 0, j = 0;
    for (;;) {
        if (j > 0) tw = 0;
        if (tw - pos + len <= w) {
            if (event.line_limit >= j + 1) {
                add(index, pos, len - pos);
                ++j;
            }
            break;
        }
        int brk = -1;
        // The scan runs backwards from the character just past the line, so a blank there lets a
        // full line stand. It stops before offset 0, where the blank of the previous break sits,
        // because a break there would not advance.
        for (int k = 0; k < w - tw; ++k) {
            const char c = text[static_cast<std::size_t>(pos + w - tw - k)];
            if (c == ' ') {
                brk = w - tw - k;
                break;
            }
            // A '/' or '-' stays at the end of its line, which must not grow past the width.
            if ((c == '/' || c == '-') && k > 0) {
                brk = w - tw - k + 1;
                break;
            }
        }
        // Without a break point, a line with a time becomes a time-only line and the description
        // starts on the next at full width; a line without one is cut at w. With w 10 and tw 6,
        // "Dentist visit" gives a time-only line, then 7 and 6 characters.
        if (brk < 0) brk = tw == 0 ? w : 0;
        if (event.line_limit < j + 1) break;
        add(index, pos, brk == 0 && tw > 0 ? kTimeOnlyLine : brk);
        ++j;
        pos += brk;
    }
    total_ += j;
    lines_of_[index] = j;
}

int fit_day_events(const Date& day, DayFit& fit, OverfullDayPrompt& prompt) {
    fit.lay_out();
    if (fit.overfull()) prompt.too_many_events(day, fit);
    return fit.total();
}

}  // namespace qv
