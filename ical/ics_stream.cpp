/*
 * Cuts an iCalendar text into its outermost components, VCALENDAR aside, without building a tree.
 * Each call of next() joins physical lines into logical ones with read_line, recognises BEGIN and
 * END through named, and returns one component, with its text only if it has the kept name.
 * Position, line number and the count of open calendars carry over between calls, so the
 * calendar's own lines and problems are complete only once next() has returned nothing. Damaged
 * input is noted as a problem and reading goes on.
 */
#include "ical/ics_stream.h"

#include <cstring>

namespace qv::ical {
namespace {

// Changes ASCII letters only, whatever the locale, so the bytes of UTF-8 sequences pass through
// untouched.
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether text starts with word (upper case), without regard to case.
bool starts_with_word(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (upper(text[i]) != word[i]) return false;
    return true;
}

// Takes off one \n and then one \r, so CRLF and bare LF both work.
std::string_view without_line_end(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string line_problem(std::size_t number, const std::string& what) {
    return "line " + std::to_string(number) + ": " + what;
}

}  // namespace

// kept is compared with names that named() has put in upper case, so it must be upper case itself
// or no text is kept.
IcsStream::IcsStream(std::string_view text, std::string_view kept) : text_(text), kept_(kept) {}

// Reads one logical line: a physical line and those after it that begin with a blank or tab. raw
// spans them all, folds and line ends included, so it can be copied unchanged; length counts the
// unfolded content, and number is that of the first physical line.
bool IcsStream::read_line(Line& line) {
    if (at_ >= text_.size()) return false;
    const std::size_t begin = at_;
    line.number = ++line_number_;
    line.folded = false;
    line.length = 0;
    for (bool first = true;; first = false) {
        const void* found = std::memchr(text_.data() + at_, '\n', text_.size() - at_);
        const std::size_t end =
            found != nullptr
                ? static_cast<std::size_t>(static_cast<const char*>(found) - text_.data()) + 1
                : text_.size();
        const std::string_view piece = without_line_end(text_.substr(at_, end - at_));
        if (first) {
            line.first = piece;
            line.length = piece.size();
        } else {
            line.folded = true;
            // Cannot wrap below zero, since a further piece begins with a blank or tab that
            // without_line_end leaves. "BEG" and " IN:VEVENT" give 3 + 10 - 1 = 12, the length of
            // "BEGIN:VEVENT".
            line.length += piece.size() - 1;  // less the blank that folds it
            ++line_number_;
        }
        at_ = end;
        if (at_ >= text_.size() || (text_[at_] != ' ' && text_[at_] != '\t')) break;
    }
    line.raw = text_.substr(begin, at_ - begin);
    return true;
}

// Returns what follows keyword, in upper case and without trailing blanks, or nothing if the line
// does not start with it.
std::optional<std::string> IcsStream::named(const Line& line, std::string_view keyword) {
    // A line folded before the keyword ends is unfolded to tell.
    const bool maybe = line.folded && line.first.size() < keyword.size() &&
                       starts_with_word(keyword, std::string(line.first));
    if (!maybe && !starts_with_word(line.first, keyword)) return std::nullopt;
    std::string name;
    if (line.folded) {
        // Unfolded: every physical line after the first less its blank.
        std::string_view rest = line.raw;
        for (bool first = true; !rest.empty(); first = false) {
            const auto end = rest.find('\n');
            std::string_view piece = without_line_end(
                rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1));
            if (!first) piece.remove_prefix(1);
            name += piece;
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
        if (!starts_with_word(name, keyword)) return std::nullopt;
        name.erase(0, keyword.size());
    } else {
        name = line.first.substr(keyword.size());
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
    for (char& c : name) c = upper(c);
    return name;
}

std::optional<IcsPart> IcsStream::next() {
    Line line;
    while (read_line(line)) {
        // Tested before named(), so an overlong line is never unfolded into a string.
        if (line.length > kMaxLineLength) {
            calendar_problems_.push_back(line_problem(
                line.number, "a line of " + std::to_string(line.length) + " bytes is not read"));
            continue;
        }
        if (auto name = named(line, "BEGIN:")) {
            if (*name == "VCALENDAR") {
                ++calendars_open_;
                saw_calendar_ = true;
                continue;
            }
            IcsPart part;
            part.name = std::move(*name);
            const bool keep = part.name == kept_;
            if (keep) part.text.append(line.raw);
            // The part up to its own END, components inside it nested.
            std::vector<std::string> open{part.name};
            // Ends a part early. The ENDs still owed are added innermost first: with VEVENT and
            // VALARM open, END:VALARM and then END:VEVENT.
            const auto close = [&](std::string problem) {
                part.unterminated = true;
                part.problems.push_back(std::move(problem));
                for (auto inner = open.rbegin(); keep && inner != open.rend(); ++inner)
                    part.text += "END:" + *inner + "\r\n";
            };
            while (!open.empty()) {
                if (!read_line(line)) {
                    close("the text ends before its END:" + part.name);
                    break;
                }
                if (line.length > kMaxLineLength) {
                    part.line_left_out = true;
                    part.problems.push_back(line_problem(
                        line.number,
                        "a line of " + std::to_string(line.length) + " bytes is not read"));
                    continue;
                }
                if (auto inner = named(line, "BEGIN:")) {
                    open.push_back(std::move(*inner));
                } else if (auto ended = named(line, "END:")) {
                    // This END belongs to the calendar around the part. The line is already
                    // consumed, so the calendar must be counted as closed here.
                    if (*ended == "VCALENDAR" && calendars_open_ > 0) {
                        close(
                            line_problem(line.number, "END:VCALENDAR before its END:" + part.name));
                        --calendars_open_;
                        break;
                    }
                    // Only the innermost open component can end; any other END is reported and not
                    // copied.
                    if (*ended != open.back()) {
                        part.problems.push_back(
                            line_problem(line.number, "END:" + *ended + " without its BEGIN"));
                        continue;
                    }
                    open.pop_back();
                }
                if (keep) part.text.append(line.raw);
            }
            // The text may stop right after the part's END, without a line end.
            if (keep && !part.text.empty() && part.text.back() != '\n') part.text += "\r\n";
            return part;
        }
        if (auto ended = named(line, "END:")) {
            if (*ended == "VCALENDAR" && calendars_open_ > 0) {
                --calendars_open_;
            } else {
                calendar_problems_.push_back(
                    line_problem(line.number, "END:" + *ended + " without its BEGIN"));
            }
            continue;
        }
        // Lines outside any open calendar are dropped without a notice.
        if (calendars_open_ > 0) {
            calendar_lines_.append(line.raw);
            if (calendar_lines_.back() != '\n') calendar_lines_ += "\r\n";
        }
    }
    if (calendars_open_ > 0) {
        calendar_problems_.push_back("the text ends before its END:VCALENDAR");
        // Reset so that another call after the end does not report the same problem again.
        calendars_open_ = 0;
    }
    return std::nullopt;
}

}  // namespace qv::ical
