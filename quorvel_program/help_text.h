// The help file "calhelp.ch5" as read at start-up, cut into topics and laid
// out for the help window.
//
// The file is plain code page 437 text, lines ending in CR LF. The first byte
// of every line is its topic marker and is shown as a blank. Topics are runs
// of lines, numbered from 0 in file order: the first line begins topic 0, the
// current marker starts as '0', and a line whose marker differs from the
// current one begins the next topic and becomes the current marker.
//
// Within a line, the first of the delimiters '%', '#', '@' (in that order of
// priority) that occurs decides: its first two occurrences enclose one span,
// shown without them in that delimiter's emphasis; any other delimiter, and a
// lone one, is shown as it is.
//
// Bounds, so that nothing reaches past the window: only the first 26000 bytes
// of the file count; at most 80 topics (the rest of the file is not used); a
// line is the bytes before its CR, within its first 80; a topic shows its
// first 19 lines; text is cut at the 69 interior columns of the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

inline constexpr std::size_t kHelpFileLimit = 26000;
inline constexpr int kHelpTopicLimit = 80;
inline constexpr int kHelpLinesShown = 19;
inline constexpr std::size_t kHelpLineScan = 80;
inline constexpr int kHelpTextWidth = 69;

// The help window: screen rows kHelpWindowTop to window_bottom(topic), columns
// kHelpWindowLeft to kHelpWindowRight; no frame title. Inside it (rows and
// columns of the interior): the title at row 0, the topic's lines from row 1,
// and the instruction at row window_bottom(topic) - 3, column 0. A click on
// screen row window_bottom(topic) - 1 dismisses the window.
inline constexpr int kHelpWindowTop = 1;
inline constexpr int kHelpWindowLeft = 5;
inline constexpr int kHelpWindowRight = 75;
inline constexpr int kHelpColourSlot = 16;
inline constexpr int kHelpTitleColumn = 20;
inline constexpr const char* kHelpTitle = "Quorvel Help Information";
inline constexpr const char* kHelpInstruction =
    "Hit any key (or click on this line) to return to the program.";

enum class HelpEmphasis : std::uint8_t {
    Normal,    // text outside a span
    Bright,    // between two '%'
    Blinking,  // between two '#'
    Inverse,   // between two '@'
};

// The attribute byte of each kind of span: bright green on black, the same
// blinking, black on grey. Text outside the spans (and the title and the
// instruction) takes the window's colour; Normal gives grey on black.
std::uint8_t help_attribute(HelpEmphasis emphasis);

// A piece of a shown line: its text starts at a column of the interior.
struct HelpRun {
    int column = 0;
    std::string text;  // code page 437
    HelpEmphasis emphasis = HelpEmphasis::Normal;
    friend bool operator==(const HelpRun&, const HelpRun&) = default;
};
using HelpLine = std::vector<HelpRun>;

// One line of the file (marker first, line end removed) as the window shows
// it: the marker as a blank, the span closed up, nothing at or past `width`.
HelpLine layout_help_line(std::string_view line, int width = kHelpTextWidth);

class HelpText {
  public:
    // No file: every topic is empty and shows the smallest window.
    HelpText() = default;

    static HelpText from_file_bytes(std::string_view bytes);

    // Topics the file holds; topic numbers from there on are empty.
    int topic_count() const { return static_cast<int>(topics_.size()); }

    // Lines the file gives the topic, also those past the ones shown.
    int line_count(int topic) const;

    // A line as read: marker first, cut at its CR and at 80 bytes.
    std::string_view line(int topic, int index) const;

    // The lines the window shows, laid out: at most kHelpLinesShown.
    std::vector<HelpLine> shown_lines(int topic) const;

    // Screen row of the window's bottom frame: 5 + the lines shown, and 6 for
    // a topic without lines.
    int window_bottom(int topic) const;

  private:
    const std::vector<std::string>* topic_lines(int topic) const;

    std::vector<std::vector<std::string>> topics_;
};

// Reads the help file (its name found without regard to case); a file that
// cannot be read gives the empty help.
HelpText load_help_text(const std::string& path);

}  // namespace qv
