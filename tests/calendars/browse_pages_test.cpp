// Calendar files read back for the screen: pages, lines and the cleaning of
// month page lines.
#include "calendars/browse_pages.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

PrintDriver readable_driver(TabLogic logic) {
    PrintDriver d;
    d.set_normal_width(78);
    d.set_box_height(3);
    for (int i = 0; i < 8; ++i) d.set_tab_position(i, static_cast<std::int16_t>(11 * i));
    d.set_tab_logic(logic);
    d.set_box_chars({'A', '-', 'B', '|', 'E', 'T', 'R', 'U', '+', 'J', 'L'});
    d.set_string(DriverString::CompressedPrint, "{C}");
    d.set_string(DriverString::UnCompressed, "{c}");
    d.set_string(DriverString::DoubleWidth, "{W}");
    d.set_string(DriverString::UndoDoubleWidth, "{w}");
    d.set_string(DriverString::TabAdvance, logic == TabLogic::Laser ? "<T:000>" : "{D}");
    d.set_string(DriverString::ItalicOn, logic == TabLogic::Laser ? "{I}" : "");
    d.set_string(DriverString::ItalicOff, logic == TabLogic::Laser ? "{i}" : "");
    d.set_string(DriverString::BoldOn, "{B}");
    d.set_string(DriverString::BoldOff, "{b}");
    return d;
}

std::string page(std::initializer_list<std::string> lines) {
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\r\n\r";
    return bytes + "\x0c";
}

TEST(BrowseDocument, PagesAtFormFeedsLinesAtLineFeeds) {
    std::string bytes;
    for (int i = 0; i < 13; ++i) bytes += page({"A page " + std::to_string(i) + std::string(120, '-'), "second"});
    const BrowseDocument document(bytes, 'A');
    EXPECT_EQ(document.pages(), 13u);  // more than a year's pages are all there
    EXPECT_TRUE(document.month_page(0));
    EXPECT_EQ(document.lines(12), (std::vector<std::string>{"A page 12" + std::string(120, '-'),
                                                            "second"}));
    // A year page: lines end LF CR; no corner in its first 200 bytes.
    const BrowseDocument year("title\n\r\n\r  1  2\n\r\x0c", 'A');
    EXPECT_FALSE(year.month_page(0));
    EXPECT_EQ(year.lines(0), (std::vector<std::string>{"title", "", "  1  2"}));
}

TEST(BrowseDocument, TextAfterTheLastLineFeedAndShortTailsAreNoPages) {
    const BrowseDocument document("one\r\n\rtwo without end\x0cxx", 'A');
    EXPECT_EQ(document.pages(), 1u);
    EXPECT_EQ(document.lines(0), (std::vector<std::string>{"one"}));
    const BrowseDocument endless(std::string(20000, 'x') + "\r\n\r", 'A');  // no form feed at all
    EXPECT_EQ(endless.pages(), 1u);
    EXPECT_EQ(endless.lines(0).at(0).size(), kMostLineCharacters);
}

class Cleaning : public ::testing::Test {
protected:
    std::string clean(TabLogic logic, std::string line, int row, int top = 0) {
        BrowseLineCleaner cleaner(readable_driver(logic), file_text, date_names(Language::English));
        if (row > 4 && top == 0) cleaner.clean(first_row, 4, 0);
        return cleaner.clean(std::move(line), row, top);
    }
    std::string file_text;
    std::string first_row = "|\t| 1|\t| 2|\t|";
};

TEST_F(Cleaning, TitleRowKeepsOnlyTheTitle) {
    EXPECT_EQ(clean(TabLogic::DotMatrix, "{D}xx" + std::string(5, ' ') + "{W}April 2026{w}", 0),
              std::string(10, ' ') + "   April 2026");
    EXPECT_EQ(clean(TabLogic::Laser, "<T:034>{I}{W}April 2026{w}{i}", 0),
              std::string(10, ' ') + "April 2026");
    file_text = "+Family ";
    EXPECT_EQ(clean(TabLogic::DotMatrix, "   {W}Family   April 2026{w}", 0),
              "      Family   April 2026");
}

TEST_F(Cleaning, DotMatrixTabsGoToTheStopsAndOverflowIsCut) {
    EXPECT_EQ(clean(TabLogic::DotMatrix, "|\t|{B}Dentist{b}\t|\t|\t|\t|\t|\t|", 12, 8),
              "|" + std::string(10, ' ') + "|Dentist   |" + std::string(10, ' ') + "|" +
                  std::string(10, ' ') + "|" + std::string(10, ' ') + "|" + std::string(10, ' ') +
                  "|" + std::string(10, ' ') + "|");
    // Compressed text wider than its box on the screen.
    EXPECT_EQ(clean(TabLogic::DotMatrix, "|{C}A long compressed text{c}\t|", 12, 8),
              "|A long co\x1a|");
    // A text that fills the last box exactly: the TAB after it finds no further stop.
    EXPECT_EQ(clean(TabLogic::DotMatrix, "|\t|\t|\t|\t|\t|\t|Market day\t|", 12, 8),
              "|" + std::string(10, ' ') + "|" + std::string(10, ' ') + "|" + std::string(10, ' ') +
                  "|" + std::string(10, ' ') + "|" + std::string(10, ' ') + "|" +
                  std::string(10, ' ') + "|Market day|");
}

TEST_F(Cleaning, DotMatrixFirstRowKeepsTheSmallCalendarsAtTheLeft) {
    first_row = "|{C}" + std::string(20, 'p') + "{c}  {C}" + std::string(20, 'n') + "{c}\t\t\t\t| 1|\t| 2|\t|";
    const std::string line = clean(TabLogic::DotMatrix, first_row, 4);
    // Two boxes: the first at the stop of column 55.
    EXPECT_EQ(line.substr(0, 23), "|" + std::string(20, 'p') + "  ");
    EXPECT_EQ(line.substr(55), "| 1|       | 2|       |");
    EXPECT_EQ(line.substr(43, 12), std::string(12, ' '));  // the mark is blanked with the gap
}

// A first week row line that ends before its boxes' stop (column 55 for two
// boxes): the gap is blanked as far as the line goes, and nothing is written
// past its end (a fuzzed calendar file).
TEST_F(Cleaning, DotMatrixFirstRowLineShorterThanItsStop) {
    EXPECT_EQ(clean(TabLogic::DotMatrix, "|x", 5), "|x");
    EXPECT_EQ(clean(TabLogic::DotMatrix, "|" + std::string(49, 'y'), 5),
              "|" + std::string(42, 'y') + std::string(7, ' '));
}

TEST_F(Cleaning, LaserMovesAreCarriedOut) {
    EXPECT_EQ(clean(TabLogic::Laser, "<T:000>|12|<T:011>|13|<T:077>|", 5, 5),
              "|12|" + std::string(7, ' ') + "|13|" + std::string(62, ' ') + "|");
    // Text longer than a box before a move: cut with the mark before the next box.
    EXPECT_EQ(clean(TabLogic::Laser, "<T:000>|A text much longer than a box<T:011>|", 5, 5),
              "|A text mu\x1a|");
}

}  // namespace
}  // namespace qv
