// Calendar files read back for the screen: pages, lines and the cleaning of
// month page lines.
#include "pages/browse_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "pages/month_calendar.h"
#include "support/readable_driver.h"

namespace qv {
namespace {

PrintDriver readable_driver(TabLogic logic) {
    return testing::ReadableDriver(logic).month_layout(3).double_width().italic_on_laser().bold();
}

std::string page(std::initializer_list<std::string> lines) {
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\r\n\r";
    return bytes + "\x0c";
}

TEST(BrowseDocument, PagesAtFormFeedsLinesAtLineFeeds) {
    std::string bytes;
    for (int i = 0; i < 13; ++i)
        bytes += page({"A page " + std::to_string(i) + std::string(120, '-'), "second"});
    const BrowseDocument document(bytes, 'A');
    EXPECT_EQ(document.pages(), 13u);  // more than a year's pages are all there
    EXPECT_TRUE(document.month_page(0));
    EXPECT_EQ(document.lines(12),
              (std::vector<std::string>{"A page 12" + std::string(120, '-'), "second"}));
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
    first_row = "|{C}" + std::string(20, 'p') + "{c}  {C}" + std::string(20, 'n') +
                "{c}\t\t\t\t| 1|\t| 2|\t|";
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

namespace qv {
namespace {

// Month pages as the generator prints them, shown as browse shows them.
class BrowsedMonth : public ::testing::Test {
  protected:
    struct Days final : DaySource {
        const DayLines& lines_of(const Date& day) override {
            const auto found = events.find(day.day);
            return found == events.end() || day.month != 3 ? none : found->second;
        }
        std::map<int, DayLines> events;  // by day of March
        DayLines none;
    };
    static DayLine event(std::string_view description) {
        DayLine l;
        std::copy(description.begin(), description.end(), l.description.begin());
        std::fill(l.special_print.begin(), l.special_print.end(), ' ');
        l.show_time = 'n';
        return l;
    }
    static PrintDriver month_driver(TabLogic logic) {
        PrintDriver d = readable_driver(logic);
        d.set_compressed_width(127);
        return d;
    }
    struct NoPrompt final : OverfullDayPrompt {
        void too_many_events(const Date&, DayFit&) override {}
    };
    struct Quiet final : MonthPrintObserver {};

    // The screen rows of the drawing scrolled down `steps` week rows.
    std::vector<std::string> shown(const PrintDriver& driver, int month, int year, int steps) {
        MonthCalendarPrinter printer(driver, settings, days, prompt, observer);
        platform::ByteCollector out;
        printer.print_month(month, year, out);
        const BrowseDocument document(std::string(out.text()), driver.box_char(BoxChar::TopLeft));
        const std::vector<std::string> lines = document.lines(0);
        BrowseLineCleaner cleaner(driver, "", settings.names);
        const int top = steps * (driver.box_height() + 3);
        std::vector<std::string> rows;
        for (int r = 0; r < 22 && r + top < static_cast<int>(lines.size()); ++r) {
            std::string text =
                cleaner.clean(lines[static_cast<std::size_t>(r < 4 ? r : r + top)], r, top);
            if (text.size() > 78) text.resize(78);
            rows.push_back(text);
        }
        return rows;
    }
    BrowsedMonth() { settings.names = date_names(Language::English); }
    MonthCalendarSettings settings;
    Days days;
    NoPrompt prompt;
    Quiet observer;
};

std::string box(const std::string& text) { return text + std::string(10 - text.size(), ' '); }

// A row of seven boxes: the texts between the verticals.
std::string boxes(std::initializer_list<std::string> texts) {
    std::string line = "|";
    for (const auto& t : texts) line += box(t) + "|";
    return line;
}

// Every line of every month, on a Dot Matrix and a Laser page, reaches the
// grid's right edge; no border line carries an overflow mark (only text
// wider on the screen than on paper, as compressed small calendars, does).
TEST_F(BrowsedMonth, EveryLineReachesTheRightEdgeAndBordersAreWhole) {
    for (const TabLogic logic : {TabLogic::DotMatrix, TabLogic::Laser}) {
        const PrintDriver driver = month_driver(logic);
        for (int month = 1; month <= 12; ++month) {
            for (int steps = 0; steps <= 4; ++steps) {
                const auto rows = shown(driver, month, 2026, steps);
                for (std::size_t r = 1; r < rows.size(); ++r) {
                    const std::string& row = rows[r];
                    const std::string where =
                        (logic == TabLogic::Laser ? "laser " : "dot matrix ") +
                        std::to_string(month) + " step " + std::to_string(steps) + " row " +
                        std::to_string(r) + ": " + row;
                    ASSERT_EQ(row.size(), 78u) << where;
                    EXPECT_NE(std::string("|RBJ").find(row.back()), std::string::npos) << where;
                    const bool border =
                        row.find_first_not_of("-ATBERU+JL|\x1a") == std::string::npos;
                    if (border) {
                        EXPECT_EQ(row.find('\x1a'), std::string::npos) << where;
                    }
                }
            }
        }
    }
}

// March 2026 ends with three days; the small calendars fill the four empty
// boxes after them, and the bottom border runs below them.
TEST_F(BrowsedMonth, DotMatrixLastRowWithTheSmallCalendars) {
    const auto rows = shown(month_driver(TabLogic::DotMatrix), 3, 2026, 4);
    ASSERT_EQ(rows.size(), 10u);
    const std::string last_week = "|29|       |30|       |31|       |";
    EXPECT_EQ(rows[4], last_week + "    February 2026          April 2026      |");
    EXPECT_EQ(rows[5],
              "E--J       E--J       E--J       | S  M  T  W  T  F  S   S  M  T  W  T  F  S |");
    EXPECT_EQ(rows[9], "L----------U----------U----------U" + std::string(43, '-') + "J");
}

// The first week row's small-calendar lines are the row's own: with three
// lines a box the second row begins on row 10 and is laid out as any other.
TEST_F(BrowsedMonth, FirstRowSmallCalendarsStayInTheirRow) {
    const auto rows = shown(month_driver(TabLogic::DotMatrix), 4, 2026, 0);
    EXPECT_EQ(rows[10], boxes({" 5|", " 6|", " 7|", " 8|", " 9|", "10|", "11|"}));
    std::string tab_line;
    for (int q = 0; q < 7; ++q) tab_line += "E--J       ";
    EXPECT_EQ(rows[11], tab_line + "|");
}

// The graphic moon marks of a Laser page come as transparent print data:
// the screen shows the marks, not the command.
TEST_F(BrowsedMonth, LaserMoonMarksShowWithoutTheirCommand) {
    settings.new_moon_mark = 2;
    settings.full_moon_mark = 1;
    const auto rows = shown(month_driver(TabLogic::Laser), 1, 2026, 0);  // full moon on the 3rd
    EXPECT_EQ(rows[4].substr(44), "| 1|       | 2|       | 3|\x01      |");
}

// A compressed text exactly as wide as its box: its TAB stands on the next
// stop and takes the head there; the days keep their columns.
TEST_F(BrowsedMonth, CompressedTextAsWideAsItsBoxKeepsTheColumns) {
    settings.compressed = true;
    days.events[4] = {event("Choir prac")};  // Wednesday, March 4 2026
    days.events[5] = {event("Thu")};
    days.events[6] = {event("Fri")};
    days.events[7] = {event("Sat")};
    const auto rows = shown(month_driver(TabLogic::DotMatrix), 3, 2026, 0);
    EXPECT_EQ(rows[6], boxes({"", "", "", "Choir prac", "Thu", "Fri", "Sat"}));
}

}  // namespace
}  // namespace qv
