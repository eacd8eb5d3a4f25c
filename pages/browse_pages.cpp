#include "pages/browse_pages.h"

#include <algorithm>

namespace qv {
namespace {

constexpr char kFormFeed = '\x0c', kLineFeed = '\x0a', kReturn = '\x0d', kTab = '\x09';
constexpr std::size_t kMonthMarkSpan = 200;  // where a month page shows its corner
constexpr std::size_t kSmallestPage = 100;
constexpr std::size_t kLineBreakSpan = 5;
constexpr int kTabTextAt = 3;
constexpr int kLastColumn = static_cast<int>(kMostLineCharacters) - 1;

constexpr DriverString kAttributeStrings[] = {
    DriverString::CompressedPrint, DriverString::UnCompressed, DriverString::ItalicOn,
    DriverString::ItalicOff,       DriverString::BoldOn,       DriverString::BoldOff,
    DriverString::UnderlineOn,     DriverString::UnderlineOff};

char as_char(std::uint8_t c) { return static_cast<char>(c); }

// Puts a character at a column, the line growing with blanks to reach it.
void put_at(std::string& line, std::size_t column, char c) {
    if (line.size() <= column) line.resize(column + 1, ' ');
    line[column] = c;
}

// Moves the text from `from` on to column `to`: forward over blanks, back
// over what stood before it.
void move_text(std::string& line, std::size_t from, std::size_t to) {
    const std::string rest = line.substr(std::min(from, line.size()));
    line.resize(std::min(from, to), ' ');
    line.resize(to, ' ');
    line += rest;
}

}  // namespace

BrowseDocument::BrowseDocument(std::string bytes, std::uint8_t top_left_corner)
    : bytes_(std::move(bytes)), corner_(top_left_corner) {
    // A page begins at the start and after each form feed; a last piece too
    // short to be a page is the end of the file.
    std::size_t start = 0;
    while (start < bytes_.size()) {
        if (!page_starts_.empty() && bytes_.size() - start < kSmallestPage) break;
        page_starts_.push_back(start);
        const std::size_t feed = bytes_.find(kFormFeed, start);
        if (feed == std::string::npos) break;
        start = feed + 1;
    }
}

std::string_view BrowseDocument::page_bytes(std::size_t page) const {
    const std::string_view all(bytes_);
    const std::string_view rest = all.substr(page_starts_.at(page));
    return rest.substr(0, rest.find(kFormFeed));
}

bool BrowseDocument::month_page(std::size_t page) const {
    return page_bytes(page).substr(0, kMonthMarkSpan).find(as_char(corner_)) != std::string::npos;
}

std::vector<std::string> BrowseDocument::lines(std::size_t page) const {
    const std::string_view bytes = page_bytes(page);
    // Line 0 begins at the page's start, every other at the line feed that
    // ends the one before; the byte after a line feed is passed over.
    std::vector<std::size_t> starts{0};
    for (auto at = bytes.find(kLineFeed); at != std::string_view::npos;
         at = bytes.find(kLineFeed, at + 2)) {
        starts.push_back(at);
    }
    std::vector<std::string> lines;
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
        std::string_view text =
            bytes.substr(starts[k], std::min(starts[k + 1] - starts[k], kMostLineCharacters));
        // The line-break bytes at its start (within the first five) are no text.
        std::size_t breaks = 0;
        while (breaks < std::min(kLineBreakSpan, text.size()) &&
               (text[breaks] == kLineFeed || text[breaks] == kReturn)) {
            ++breaks;
        }
        text.remove_prefix(breaks);
        // The carriage return of the line's own end is no text.
        if (!text.empty() && text.back() == kReturn) text.remove_suffix(1);
        std::string line(text);
        std::replace(line.begin(), line.end(), '\0', ' ');
        lines.push_back(std::move(line));
    }
    return lines;
}

BrowseLineCleaner::BrowseLineCleaner(const PrintDriver& driver, std::string file_text,
                                     const DateNames& names)
    : driver_(driver), file_text_(std::move(file_text)), names_(names) {}

bool BrowseLineCleaner::box_char(std::uint8_t c) const {
    for (const BoxChar which :
         {BoxChar::Vertical, BoxChar::RightTee, BoxChar::TopRight, BoxChar::TopTee,
          BoxChar::LeftTee, BoxChar::BottomTee, BoxChar::Cross}) {
        if (c == driver_.box_char(which)) return true;
    }
    return false;
}

// What stands at a stop where a box edge belongs: a box character, or a
// border running on (a bottom border crosses the stops below the empty boxes
// of the last row with horizontals).
bool BrowseLineCleaner::edge_at(const std::string& line, std::size_t i) const {
    const char horizontal = as_char(driver_.box_char(BoxChar::Horizontal));
    return box_char(static_cast<std::uint8_t>(line[i])) ||
           (i > 0 && line[i] == horizontal && line[i - 1] == horizontal);
}

std::string BrowseLineCleaner::clean(std::string line, int row, int top) {
    const bool laser = driver_.tab_logic() != TabLogic::DotMatrix;
    if (!laser && row == 4 && top == 0) {
        const auto verticals =
            std::count(line.begin(), line.end(), as_char(driver_.box_char(BoxChar::Vertical)));
        first_row_boxes_ = static_cast<int>((verticals - 2) / 2);
    }
    if (row == 0) {
        title(line);
        remove_strings(line, true);
        return line;
    }
    remove_strings(line, false);
    if (laser) {
        remove_transparent_print(line);
        carry_out_moves(line);
    } else {
        lay_out_tabs(line, row, top);
    }
    if (line.size() > kMostLineCharacters) line.resize(kMostLineCharacters);
    return line;
}

// Blanks the printer commands before the title.
void BrowseLineCleaner::title(std::string& line) const {
    const std::string italic_on = driver_.string(DriverString::ItalicOn);
    if (const auto at = italic_on.empty() ? std::string::npos : line.find(italic_on);
        at != std::string::npos) {
        std::fill_n(line.begin(), at + italic_on.size(), ' ');
        const std::string italic_off = driver_.string(DriverString::ItalicOff);
        if (const auto end = italic_off.empty() ? std::string::npos
                                                : line.find(italic_off, at + italic_on.size());
            end != std::string::npos) {
            line.resize(end);
        }
        return;
    }
    std::size_t start = std::string::npos;
    if (!file_text_.empty() && file_text_.front() == '+') {
        start = line.find(file_text_.substr(1));
    } else {
        for (const std::string_view month : names_.months) {
            start = line.find(month);
            if (start != std::string::npos) break;
        }
    }
    if (start != std::string::npos) std::fill_n(line.begin(), start, ' ');
}

// The attribute strings, each up to its first blank, leave the line; on the
// title row the double-width strings around the title.
void BrowseLineCleaner::remove_strings(std::string& line, bool title_row) const {
    const auto remove = [&line](std::string text) {
        text = text.substr(0, text.find(' '));
        if (text.empty()) return;
        for (auto at = line.find(text); at != std::string::npos; at = line.find(text, at)) {
            line.erase(at, text.size());
        }
    };
    if (title_row) {
        remove(driver_.string(DriverString::DoubleWidth));
        remove(driver_.string(DriverString::UndoDoubleWidth));
        return;
    }
    for (const DriverString which : kAttributeStrings) remove(driver_.string(which));
}

// The transparent print commands of a Laser line (ESC &p, a count, X) leave
// it; the bytes they carry (the graphic moon marks) stay as characters.
void BrowseLineCleaner::remove_transparent_print(std::string& line) {
    constexpr std::string_view kCommand = "\x1b&p";
    for (auto at = line.find(kCommand); at != std::string::npos; at = line.find(kCommand, at + 1)) {
        std::size_t end = at + kCommand.size();
        while (end < line.size() && line[end] >= '0' && line[end] <= '9') ++end;
        if (end < line.size() && line[end] == 'X') line.erase(at, end + 1 - at);
    }
}

// The TABs of a Dot Matrix line move the text to the driver's tab stops;
// text that reaches a stop where no box edge stands is cut with the mark.
void BrowseLineCleaner::lay_out_tabs(std::string& line, int row, int top) const {
    const auto stop = [this](int t) {
        return static_cast<std::size_t>(std::clamp<int>(driver_.tab_position(t), 1, kLastColumn));
    };
    const char vertical = as_char(driver_.box_char(BoxChar::Vertical));
    const char left_tee = as_char(driver_.box_char(BoxChar::LeftTee));
    int t = 1;
    std::size_t i = 0;
    // The first week row's small calendars keep the left of the line; its
    // boxes start at their own stop. Its lines are rows 4 to 11 as far as the
    // row reaches (a day-number line, a tab line and the box lines).
    const int first_row_end = std::min(11, 5 + driver_.box_height());
    if (top == 0 && row >= 4 && row <= first_row_end && first_row_boxes_ >= 0 &&
        first_row_boxes_ < 5) {
        t = 7 - first_row_boxes_;
        const std::size_t c = stop(t);
        std::size_t edge = 3;
        while (edge < line.size() && line[edge] != vertical && line[edge] != left_tee) ++edge;
        if (edge < line.size()) {
            move_text(line, edge, c);
            // The mark goes in after the move, where it cannot hit the boxes' text.
            if (edge > c) line[c - 1] = as_char(kOverflowMark);
        }
        // The gap up to the stop is blanked as far as the line reaches.
        const std::size_t gap_end = std::min(c, line.size());
        if (gap_end > 43)
            std::fill(line.begin() + 43, line.begin() + static_cast<std::ptrdiff_t>(gap_end), ' ');
        i = c;
    }
    // Every step moves on or reaches a later stop, so the walk ends.
    while (t <= 7 && i < line.size()) {
        if (i == stop(t)) {
            const auto c = static_cast<std::uint8_t>(line[i]);
            if (c == kTab) {
                // The text before it filled its box exactly (in compressed
                // print, which leaves the head short of the stop): the TAB
                // takes the head to this stop, where the next box starts.
                line.erase(i, 1);
            } else if (!edge_at(line, i)) {
                const std::size_t edge = line.find(vertical, i);
                const std::size_t end = edge == std::string::npos ? line.size() : edge;
                const auto from = line.begin() + static_cast<std::ptrdiff_t>(i);
                const auto to = line.begin() + static_cast<std::ptrdiff_t>(end);
                const auto tabs = std::count(from, to, kTab);
                if (tabs > 1 && std::all_of(to - tabs, to, [](char ch) { return ch == kTab; })) {
                    // Text ended by TABs across empty boxes to the grid's
                    // edge (the last row's small calendars, in compressed
                    // print): it spans those boxes up to the stop the TABs
                    // reach.
                    const int reached = std::min(7, t + static_cast<int>(tabs) - 1);
                    line.erase(end - static_cast<std::size_t>(tabs),
                               static_cast<std::size_t>(tabs));
                    const std::size_t last = stop(reached);
                    const std::size_t text_end = end - static_cast<std::size_t>(tabs);
                    if (text_end > last) {
                        line.erase(last, text_end - last);
                        put_at(line, last - 1, as_char(kOverflowMark));
                    } else {
                        move_text(line, text_end, last);
                    }
                    t = reached + 1;
                    i = last;
                    continue;
                }
                // Text of the box before ran into this stop.
                put_at(line, i - 1, as_char(kOverflowMark));
                line.erase(i, end - i);
            }
            ++t;
            continue;
        }
        if (line[i] == kTab) {
            line.erase(i, 1);
            if (t > 7) continue;  // no stop left: the head stays
            const std::size_t c = stop(t);
            move_text(line, i, c);
            ++t;
            i = c;
            continue;
        }
        ++i;
    }
    // TABs with no stop left to go to print as nothing.
    line.erase(std::remove(line.begin(), line.end(), kTab), line.end());
}

// The column moves of a Laser line ("Tab / Advance" with three digits)
// carried out; text longer than a box before a move is cut with the mark.
void BrowseLineCleaner::carry_out_moves(std::string& line) const {
    const std::string prefix = driver_.string(DriverString::TabAdvance).substr(0, kTabTextAt);
    if (prefix.size() < static_cast<std::size_t>(kTabTextAt)) return;
    const std::size_t box = static_cast<std::size_t>(std::max(driver_.normal_width() / 7, 1));
    std::size_t k = 0;
    for (auto at = line.find(prefix, k); at != std::string::npos; at = line.find(prefix, k)) {
        if (at + 7 > line.size()) break;
        const std::string digits = line.substr(at + kTabTextAt, 3);
        if (!std::all_of(digits.begin(), digits.end(),
                         [](char c) { return c >= '0' && c <= '9'; })) {
            k = at + 1;
            continue;
        }
        const std::size_t c = std::min<std::size_t>(std::stoul(digits), kLastColumn);
        line.erase(at, 7);
        move_text(line, at, c);
        // Only text that ran past the column it moves to was cut: a border
        // that reaches the column exactly is whole.
        if (at - std::min(at, k) > box && at > c && c > 0) {
            put_at(line, c - 1, as_char(kOverflowMark));
        }
        k = c;
    }
}

}  // namespace qv
