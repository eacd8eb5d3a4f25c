/*
 * Checks how help text is read from bytes, split into topics and laid out for the help window. The
 * topic tests feed bytes built in memory to HelpText::from_file_bytes, then ask for line counts,
 * stored lines, shown lines and the window's bottom row. The layout tests call layout_help_line
 * directly and turn its runs back into strings with shown_text and emphasis_mask, so text and
 * emphasis compare column by column. The last test puts the built help file through the same
 * calls, to prove that none of its lines would be cut or left unshown.
 */
#include "quorvel_program/help_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"

namespace qv {
namespace {

// A help file made of lines "<marker><text>", each ended by CR LF.
std::string help_file(const std::vector<std::string>& lines) {
    std::string file;
    for (const std::string& line : lines) file += line + "\r\n";
    return file;
}

// The line as the window shows it: blanks where no run is.
std::string shown_text(const HelpLine& line) {
    std::string text;
    for (const HelpRun& run : line) {
        // Padding has to come before the replace, because std::string::replace throws when its
        // position lies past the end of the string.
        if (text.size() < run.column + run.text.size())
            text.resize(run.column + run.text.size(), ' ');
        text.replace(static_cast<std::size_t>(run.column), run.text.size(), run.text);
    }
    return text;
}

// One letter per column: '.' normal, '%', '#' or '@' for the span's emphasis.
std::string emphasis_mask(const HelpLine& line) {
    std::string mask;
    for (const HelpRun& run : line) {
        const char mark = run.emphasis == HelpEmphasis::Bright     ? '%'
                          : run.emphasis == HelpEmphasis::Blinking ? '#'
                          : run.emphasis == HelpEmphasis::Inverse  ? '@'
                                                                   : '.';
        // Runs are joined without looking at their columns, so the mask lines up with shown_text
        // only while the runs follow one another without a gap.
        mask += std::string(run.text.size(), mark);
    }
    return mask;
}

// Only neighbours are grouped: the "0" lines after the "1" lines open topic 2 instead of joining
// topic 0 again. Stored lines keep their marker, hence "0g".
TEST(HelpTopics, NeighbouringLinesWithTheSameMarkerFormOneTopic) {
    const HelpText help =
        HelpText::from_file_bytes(help_file({"0a", "0b", "0c", "1d", "1e", "0f", "0g"}));
    ASSERT_EQ(help.topic_count(), 3);
    EXPECT_EQ(help.line_count(0), 3);
    EXPECT_EQ(help.line_count(1), 2);
    EXPECT_EQ(help.line_count(2), 2);
    EXPECT_EQ(help.line(2, 1), "0g");
    // The bottom row is the number of lines plus 5: three lines give 8, two give 7.
    EXPECT_EQ(help.window_bottom(0), 8);
    EXPECT_EQ(help.window_bottom(1), 7);
    EXPECT_EQ(help.window_bottom(2), 7);
}

TEST(HelpTopics, TheFirstLineBeginsTopicZeroWhateverItsMarker) {
    // The current marker starts as '0', so a second "1" line begins topic 1.
    const HelpText help = HelpText::from_file_bytes(help_file({"1a", "1b", "1c", "2d"}));
    // "1a" falls into topic 0 without changing the current marker. "1b" then differs from '0' and
    // opens topic 1, "1c" joins it, and "2d" opens topic 2.
    ASSERT_EQ(help.topic_count(), 3);
    EXPECT_EQ(help.line_count(0), 1);
    EXPECT_EQ(help.line_count(1), 2);
    EXPECT_EQ(help.line_count(2), 1);
}

TEST(HelpTopics, TopicsTheFileLacksShowTheSmallestWindow) {
    const HelpText missing = load_help_text("/nonexistent/calhelp.ch5");
    const HelpText empty = HelpText::from_file_bytes("");
    const HelpText one = HelpText::from_file_bytes(help_file({"0only"}));
    // The topic numbers leave out 0, which the one-line file does have. They cover both sides of
    // the valid range, including 79 and 80 around the topic limit.
    for (const HelpText* help : {&missing, &empty, &one}) {
        for (const int topic : {-1, 1, 60, 79, 80, 32767}) {
            EXPECT_EQ(help->line_count(topic), 0) << topic;
            EXPECT_TRUE(help->shown_lines(topic).empty()) << topic;
            EXPECT_EQ(help->window_bottom(topic), 6) << topic;
        }
    }
    EXPECT_EQ(missing.topic_count(), 0);
    EXPECT_EQ(missing.window_bottom(0), 6);
}

TEST(HelpTopics, LinesEndAtTheirCarriageReturnOrAfterEightyBytes) {
    const std::string long_line = "0" + std::string(120, 'x');
    // Four line ends in one file: text between a carriage return and the line feed is dropped, a
    // long line is cut, a bare line feed ends a line, and so does the end of the file.
    const std::string file =
        "0cut\rhidden\r\n" + long_line + "\r\n" + "0bare line feed\n" + "0no line end";
    const HelpText help = HelpText::from_file_bytes(file);
    ASSERT_EQ(help.topic_count(), 1);
    ASSERT_EQ(help.line_count(0), 4);
    EXPECT_EQ(help.line(0, 0), "0cut");
    // The 80 bytes include the marker, so 79 of the 120 x's are kept. The window is narrower still
    // and cuts the line again when it is shown.
    EXPECT_EQ(help.line(0, 1), long_line.substr(0, 80));
    EXPECT_EQ(help.line(0, 2), "0bare line feed");
    EXPECT_EQ(help.line(0, 3), "0no line end");
    const auto shown = help.shown_lines(0);
    EXPECT_EQ(shown_text(shown[1]), " " + std::string(kHelpTextWidth - 1, 'x'));
}

TEST(HelpTopics, ATopicShowsNineteenLinesAtMost) {
    std::vector<std::string> lines(25, "0line");
    lines.push_back("1next");
    const HelpText help = HelpText::from_file_bytes(help_file(lines));
    // All 25 lines stay stored; the limit applies only to what is shown, and 19 + 5 gives the
    // bottom row 24.
    EXPECT_EQ(help.line_count(0), 25);
    EXPECT_EQ(help.shown_lines(0).size(), 19u);
    EXPECT_EQ(help.window_bottom(0), 24);  // the bottom frame stays on the screen
    EXPECT_EQ(help.line_count(1), 1);
}

TEST(HelpTopics, EightyTopicsAtMostAndTheRestOfTheFileIsNotUsed) {
    std::vector<std::string> lines;
    // Alternating markers make each line a topic of its own, so 85 lines would give 85 topics
    // without the limit.
    for (int topic = 0; topic < 85; ++topic) lines.push_back(topic % 2 ? "1odd" : "0even");
    const HelpText help = HelpText::from_file_bytes(help_file(lines));
    EXPECT_EQ(help.topic_count(), kHelpTopicLimit);
    EXPECT_EQ(help.line_count(79), 1);
    EXPECT_EQ(help.window_bottom(80), 6);
}

TEST(HelpTopics, OnlyTheFirst26000BytesCount) {
    // The marker, the 25997 letters and the CR LF make exactly 26000 bytes, so "1after" begins on
    // the first byte that is not read.
    const std::string head(kHelpFileLimit - 3, 'a');
    const HelpText help = HelpText::from_file_bytes("0" + head + "\r\n1after");
    ASSERT_EQ(help.topic_count(), 1);  // the second line starts past the limit
    // Here the second line starts at byte 13 and runs over the limit. It still counts, with the
    // part that was read, and its first 'b' serves as the marker that opens topic 1.
    const HelpText cut = HelpText::from_file_bytes("0" + head.substr(0, 10) + "\r\n" +
                                                   std::string(kHelpFileLimit, 'b'));
    ASSERT_EQ(cut.topic_count(), 2);
    EXPECT_EQ(cut.line(1, 0), std::string(80, 'b'));
}

// The mask has one character for each column of the shown text, the marker's blank included.
struct LayoutCase {
    const char* line;
    const char* shown;
    const char* mask;
};

class HelpLineLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(HelpLineLayout, MarkerBecomesABlankAndOneSpanClosesUp) {
    const HelpLine line = layout_help_line(GetParam().line);
    EXPECT_EQ(shown_text(line), GetParam().shown);
    EXPECT_EQ(emphasis_mask(line), GetParam().mask);
}

// In the first case the marker's blank and "Press " fill columns 0 to 6. The delimiters take no
// column, so F5 stands in columns 7 and 8 and the rest moves left.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpLineLayout,
    ::testing::Values(LayoutCase{"0Press %F5% to save", " Press F5 to save", ".......%%........"},
                      // '%' has priority over the '#' before it; later delimiters stay.
                      LayoutCase{"0a #b# %c% d", " a #b# c d", ".......%.."},
                      LayoutCase{"0#Warning# 1", " Warning 1", ".#######.."},
                      LayoutCase{"0@ Heading @", "  Heading ", ".@@@@@@@@@"},
                      LayoutCase{"0%a% b %c%", " a b %c%", ".%......"},
                      // A lone delimiter marks nothing; an empty span leaves no run.
                      LayoutCase{"0100% sure", " 100% sure", ".........."},
                      LayoutCase{"0x%%y", " xy", "..."}, LayoutCase{"0", " ", "."},
                      LayoutCase{"", "", ""}));

TEST(HelpLayout, NothingReachesPastTheWindow) {
    // The marker's blank and 60 letters fill columns 0 to 60, so the span starts at 61 and its 15
    // letters are clipped at the window's width.
    const std::string line = "0" + std::string(60, 'a') + "%" + std::string(15, 'b') + "%c";
    const HelpLine shown = layout_help_line(line);
    ASSERT_EQ(shown.size(), 2u);  // the text after the span starts past the width
    EXPECT_EQ(shown[1].column, 61);
    EXPECT_EQ(shown[1].text, std::string(kHelpTextWidth - 61, 'b'));
    for (const HelpRun& run : shown) {
        EXPECT_LE(run.column + static_cast<int>(run.text.size()), kHelpTextWidth);
    }
}

TEST(HelpLayout, EachEmphasisHasTheAttributeTheWindowOffers) {
    EXPECT_EQ(help_attribute(HelpEmphasis::Normal), 0x07);
    EXPECT_EQ(help_attribute(HelpEmphasis::Bright), 0x0A);
    // Blinking is the bright attribute with the top bit set (0x0A + 0x80), and inverse swaps the
    // two halves of 0x07.
    EXPECT_EQ(help_attribute(HelpEmphasis::Blinking), 0x8A);
    EXPECT_EQ(help_attribute(HelpEmphasis::Inverse), 0x70);
}

// The help file the build makes from data/help/calhelp.txt.
TEST(BuiltHelpFile, HoldsEveryTopicWithinTheWindow) {
#ifndef QV_HELP_FILE_BUILT
    GTEST_SKIP() << "the help file is built only with the whole tree";
#else
    const std::string path = QV_BINARY_DIR "/share/calhelp.ch5";
    const auto bytes = platform::read_file(path);
    ASSERT_TRUE(bytes) << path;
    const std::string file(bytes->begin(), bytes->end());
    EXPECT_LE(file.size(), kHelpFileLimit);
    ASSERT_TRUE(file.ends_with("\r\n"));
    // The reader also accepts bare line feeds, so a wrong line end would not show up in the
    // topics; the bytes themselves are checked here.
    for (std::size_t at = file.find('\n'); at != std::string::npos; at = file.find('\n', at + 1)) {
        ASSERT_EQ(file[at - 1], '\r') << "line end at byte " << at;
    }

    const HelpText help = HelpText::from_file_bytes(file);
    ASSERT_EQ(help.topic_count(), QV_HELP_TOPICS);
    for (int topic = 0; topic < help.topic_count(); ++topic) {
        EXPECT_GE(help.line_count(topic), 1) << "topic " << topic;
        // Lines beyond this count would be stored but not shown, so the reader of the help would
        // miss them.
        EXPECT_LE(help.line_count(topic), kHelpLinesShown) << "topic " << topic;
        for (int index = 0; index < help.line_count(topic); ++index) {
            const std::string_view line = help.line(topic, index);
            // At the default width the layout would clip a long line and the length check below
            // could not fail. Stored lines have at most 80 bytes, so a width of 1000 clips
            // nothing.
            const HelpLine unclipped = layout_help_line(line, 1000);
            const std::string text = shown_text(unclipped);
            EXPECT_LE(text.size(), static_cast<std::size_t>(kHelpTextWidth))
                << "topic " << topic << ": " << line;
            // Every delimiter belongs to the line's one span.
            EXPECT_EQ(text.find_first_of("%#@"), std::string::npos)
                << "topic " << topic << ": " << line;
        }
    }
#endif
}

}  // namespace
}  // namespace qv
