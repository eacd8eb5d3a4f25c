/*
 * Turns a typed time or range into stored "hhmm" texts. The text is cut at its first '-', each
 * part is worked out as one integer hours * 100 + minutes, and the result is padded to four
 * digits. A part that fails refuses the whole entry, so "9-" gives nothing.
 */
#include "dates/time_text.h"

#include "dates/leading_number.h"

namespace qv {
namespace {

constexpr std::size_t kWholeTextLength = 7;
constexpr std::size_t kPartLength = 9;

// The hhmm value of one part of a typed time, or nothing.
std::optional<int> read_time_part(std::string_view part) {
    part = part.substr(0, kPartLength);
    std::size_t end = part.size();
    std::size_t minutes_at = std::string_view::npos;
    bool am = false, pm = false;
    for (std::size_t i = 0; i < part.size() && end == part.size(); ++i) {
        switch (part[i]) {
            case ':':
            case '.':
                // Only the first separator counts; in "9:30.15" the minutes are read from "30.15"
                // and stop at 30.
                if (minutes_at == std::string_view::npos) minutes_at = i + 1;
                break;
            case 'a':
            case 'A':
                am = true;
                end = i;
                break;
            case 'p':
            case 'P':
                pm = true;
                end = i;
                break;
            case '\r':
                end = i;
                break;
            default:
                break;
        }
    }
    const int number = leading_number(part.substr(0, end)).value_or(0);
    if (number < 0) return std::nullopt;
    // "9" becomes 900 and "930" stays 930. "24" stays 24, which the next test refuses because the
    // part does not begin with '0'; a part without a number ends there too, as 0.
    int value = number <= 23 ? number * 100 : number;
    if (value < 100 && (part.empty() || part.front() != '0')) return std::nullopt;
    if (minutes_at != std::string_view::npos) {
        const int minutes = leading_number(part.substr(minutes_at, end - minutes_at)).value_or(0);
        if (minutes < 0 || minutes > 59) return std::nullopt;
        value += minutes;
    }
    // Tested after the minutes are added, so "930:40", which makes 970, is refused here.
    if (value % 100 > 59) return std::nullopt;  // "0975" is no time either
    const int hour = value / 100;
    // "9:30p" goes from 930 to 2130, while "12p" stays 1200. For a.m., "12:30a" goes from 1230 to
    // 30.
    if (pm && hour < 12) value += 1200;
    if (am && hour > 12) return std::nullopt;
    if (am && hour == 12) value -= 1200;
    if (value / 100 > 23) return std::nullopt;
    return value;
}

// Needs 0 to 2359, which read_time_part ensures; a fifth digit would make the unsigned pad count
// wrap. 30 becomes "0030".
std::string four_digits(int hhmm) {
    std::string text = std::to_string(hhmm);
    text.insert(0, 4 - text.size(), '0');
    return text;
}

}  // namespace

std::optional<TimeRange> read_typed_time(std::string_view text) {
    const auto dash = text.find('-');
    const std::string_view start_text =
        dash == std::string_view::npos ? text.substr(0, kWholeTextLength) : text.substr(0, dash);
    const auto start = read_time_part(start_text);
    if (!start) return std::nullopt;
    if (dash == std::string_view::npos) return TimeRange{four_digits(*start), "0000"};
    // The two times are not compared, so "22-2" gives "2200" and "0200".
    const auto end = read_time_part(text.substr(dash + 1));
    if (!end) return std::nullopt;
    return TimeRange{four_digits(*start), four_digits(*end)};
}

}  // namespace qv
