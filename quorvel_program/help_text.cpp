/*
 * Cuts the bytes of a help file into topics and turns their lines into positioned runs for a
 * window. from_file_bytes stores the raw lines with their markers; shown_lines lays them out on
 * request through layout_help_line, which leaves the stored text as it is. The lookups go through
 * topic_lines, so a topic number out of range acts like a topic without lines.
 */
#include "quorvel_program/help_text.h"

#include <algorithm>

#include "platform/files.h"

namespace qv {
namespace {

constexpr char kFirstMarker = '0';

struct Delimiter {
    char ch;
    HelpEmphasis emphasis;
};
// In order of priority: the first that occurs in a line decides its span.
constexpr Delimiter kDelimiters[] = {
    {'%', HelpEmphasis::Bright},
    {'#', HelpEmphasis::Blinking},
    {'@', HelpEmphasis::Inverse},
};

// Appends the text as a run from the column, cut at the width.
void add_run(HelpLine& line, int column, std::string_view text, HelpEmphasis emphasis, int width) {
    // This check also keeps width - column above zero for the cut below.
    if (column >= width || text.empty()) return;
    text = text.substr(0, static_cast<std::size_t>(width - column));
    line.push_back({column, std::string(text), emphasis});
}

// The bytes the window shows of a line that starts at `start`.
std::string shown_bytes(std::string_view file, std::size_t start) {
    // The scan limit comes first, so a line end past it is not looked for and the line is simply
    // cut there.
    const std::string_view rest = file.substr(start, kHelpLineScan);
    return std::string(rest.substr(0, rest.find_first_of("\r\n")));
}

}  // namespace

std::uint8_t help_attribute(HelpEmphasis emphasis) {
    switch (emphasis) {
        case HelpEmphasis::Bright:
            return 0x0A;
        case HelpEmphasis::Blinking:
            return 0x8A;
        case HelpEmphasis::Inverse:
            return 0x70;
        case HelpEmphasis::Normal:
            break;
    }
    return 0x07;
}

HelpLine layout_help_line(std::string_view line, int width) {
    std::string text(line);
    // Blanked before the search, so a marker that is itself '%', '#' or '@' cannot open a span.
    if (!text.empty()) text[0] = ' ';  // the marker is not shown
    HelpLine shown;
    for (const Delimiter& delimiter : kDelimiters) {
        const std::size_t start = text.find(delimiter.ch);
        if (start == std::string::npos) continue;
        const std::size_t end = text.find(delimiter.ch, start + 1);
        // A lone delimiter marks no span; the line is shown as written.
        if (end == std::string::npos) break;
        const std::string_view view(text);
        add_run(shown, 0, view.substr(0, start), HelpEmphasis::Normal, width);
        add_run(shown, static_cast<int>(start), view.substr(start + 1, end - start - 1),
                delimiter.emphasis, width);
        // Both delimiters are gone by now, hence end - 1. In "0a%bc%d" they stand at 2 and 5, so
        // "bc" starts at column 2 and "d" at column 4.
        add_run(shown, static_cast<int>(end) - 1, view.substr(end + 1), HelpEmphasis::Normal,
                width);
        return shown;
    }
    add_run(shown, 0, text, HelpEmphasis::Normal, width);
    return shown;
}

HelpText HelpText::from_file_bytes(std::string_view bytes) {
    const std::string_view file = bytes.substr(0, kHelpFileLimit);
    HelpText help;
    char marker = kFirstMarker;
    for (std::size_t start = 0; start < file.size();) {
        // Markers need not rise or be unique: lines marked 0, 0, 1, 0 give three topics of two,
        // one and one lines. The test on start makes the first line open a topic whatever its
        // marker, so back() below has an element.
        const bool begins_topic = start == 0 || file[start] != marker;
        if (begins_topic) {
            if (help.topic_count() == kHelpTopicLimit) break;
            if (start > 0) marker = file[start];
            help.topics_.emplace_back();
        }
        help.topics_.back().push_back(shown_bytes(file, start));
        // Searched in the whole file and not in the cut line, so the tail of an overlong line is
        // skipped and does not become a line of its own.
        const std::size_t line_feed = file.find('\n', start);
        if (line_feed == std::string_view::npos) break;
        start = line_feed + 1;
    }
    return help;
}

const std::vector<std::string>* HelpText::topic_lines(int topic) const {
    if (topic < 0 || topic >= topic_count()) return nullptr;
    return &topics_[static_cast<std::size_t>(topic)];
}

int HelpText::line_count(int topic) const {
    const auto* lines = topic_lines(topic);
    return lines ? static_cast<int>(lines->size()) : 0;
}

// The view points into the stored line and is valid only while this HelpText is alive and
// unchanged.
std::string_view HelpText::line(int topic, int index) const {
    const auto* lines = topic_lines(topic);
    if (!lines || index < 0 || index >= static_cast<int>(lines->size())) return {};
    return (*lines)[static_cast<std::size_t>(index)];
}

std::vector<HelpLine> HelpText::shown_lines(int topic) const {
    std::vector<HelpLine> shown;
    const int count = std::min(line_count(topic), kHelpLinesShown);
    for (int index = 0; index < count; ++index)
        shown.push_back(layout_help_line(line(topic, index)));
    return shown;
}

int HelpText::window_bottom(int topic) const {
    return 5 + std::clamp(line_count(topic), 1, kHelpLinesShown);
}

HelpText load_help_text(const std::string& path) {
    const auto bytes = platform::read_file(path);
    if (!bytes) return HelpText();
    // The view borrows the bytes just for this call; the topics hold copies, so the buffer may go
    // afterwards.
    return HelpText::from_file_bytes(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace qv
