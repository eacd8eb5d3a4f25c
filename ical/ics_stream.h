// iCalendar text walked one component at a time, so that a large file is
// never held as one tree: the calendar's own property lines, and the text of
// each component inside it (a VEVENT with its VALARMs, a VTIMEZONE, ...).
//
// Lines are unfolded as RFC 5545 folds them (a line that starts with a blank
// or a tab goes on the one before). BEGIN and END lines nest components; a
// component begun directly inside a VCALENDAR (or standing alone, outside
// any) is one part. The walk mends what would confuse a parser, and says so
// as a problem of the part (or of the calendar): an unfolded line longer than
// kMaxLineLength is left out, so is an END without its BEGIN; a part the text
// does not close is closed at the end of the text and marked unterminated.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::ical {

// The longest unfolded line that is read (a picture or file attached inline
// may take a few hundred kilobytes; longer lines are left out).
inline constexpr std::size_t kMaxLineLength = 1 << 20;

struct IcsPart {
    std::string name;  // upper case: VEVENT, VTIMEZONE...
    std::string text;  // its lines from BEGIN to END, each ending in CR LF; empty when not kept
    std::vector<std::string> problems;
    bool unterminated = false;
    bool line_left_out = false;  // a line too long
};

class IcsStream {
  public:
    // Only parts named `kept` get their text; the others are walked over.
    IcsStream(std::string_view text, std::string_view kept);

    // The next part, or nothing at the end of the text.
    std::optional<IcsPart> next();

    // The property lines of the calendars walked so far (CR LF ends), and
    // the problems found outside any part.
    const std::string& calendar_lines() const { return calendar_lines_; }
    const std::vector<std::string>& calendar_problems() const { return calendar_problems_; }
    bool saw_calendar() const { return saw_calendar_; }

  private:
    struct Line {
        std::string_view raw;    // its physical lines with their line ends
        std::string_view first;  // the first physical line, without its line end
        bool folded = false;
        std::size_t length = 0;  // unfolded, without line ends
        std::size_t number = 0;  // of its first physical line
    };
    bool read_line(Line& line);
    // The component a BEGIN or END line names (upper case), or nothing.
    static std::optional<std::string> named(const Line& line, std::string_view keyword);

    std::string_view text_;
    std::string kept_;
    std::size_t at_ = 0;
    std::size_t line_number_ = 0;
    int calendars_open_ = 0;
    bool saw_calendar_ = false;
    std::string calendar_lines_;
    std::vector<std::string> calendar_problems_;
};

}  // namespace qv::ical
