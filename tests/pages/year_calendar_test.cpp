// The year on one page.
#include "pages/year_calendar.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Lines of this page end in LF CR. The text after the last line end is kept as an entry of its
// own, so 60 line ends give 61 entries.
std::vector<std::string> lines_of(const std::string& page) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (auto at = page.find("\n\r"); at != std::string::npos; at = page.find("\n\r", start)) {
        lines.push_back(page.substr(start, at - start));
        start = at + 2;
    }
    lines.push_back(page.substr(start));
    return lines;
}

PrintDriver driver() {
    PrintDriver d;
    d.set_string(DriverString::InitString1, "<1>");
    d.set_string(DriverString::InitString2, "<2>");
    d.set_string(DriverString::FormFeed, "<FF>");
    return d;
}

TEST(YearPage, SixRowsOfTwoMonthsInSixtyLines) {
    const auto lines = lines_of(year_page(2024, 0, date_names(Language::English), driver()));
    ASSERT_EQ(lines.size(), 61u);  // 60 lines and the form feed after the last line end
    // Each line is a margin of 5, a month of 28, a gap of 12, a second month of 28 and a margin of
    // 5: 78 columns, not counting the init strings.
    EXPECT_EQ(lines[0], "<1><2>" + std::string(14, ' ') + "January 2024" + std::string(28, ' ') +
                            "February 2024" + std::string(11, ' '));
    EXPECT_EQ(lines[1], "     " + std::string("   S   M   T   W   T   F   S") + "            " +
                            "   S   M   T   W   T   F   S" + "     ");
    // 1 January 2024 is a Monday; 1 February a Thursday; 2024 is a leap year.
    EXPECT_EQ(lines[2],
              "            1   2   3   4   5   6                               1   2   3");
    EXPECT_EQ(lines[6],
              "       28  29  30  31                          25  26  27  28  29        ");
    // The sixth week is empty in both months but still printed as blanks, which keeps every row of
    // months 10 lines high; November, in the sixth row, thus starts at entry 50.
    EXPECT_EQ(lines[7], std::string(73, ' '));
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[9], "");
    EXPECT_EQ(lines[50].substr(0, 27), std::string(14, ' ') + "November 2024");
    EXPECT_EQ(lines.back(), "<FF>");
    // The first entry carries the init strings and the last is the form feed, so neither is held
    // to the page width.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_LE(lines[i].size(), 78u) << i;
}

TEST(YearPage, FirstDayOfWeekAndLanguageTurnTheHeading) {
    const auto lines = lines_of(year_page(2026, 1, date_names(Language::German), driver()));
    // The left month starts at column 5 and the right one at 5 + 28 + 12 = 45. First day 1 puts
    // Monday in front.
    EXPECT_EQ(lines[1].substr(5, 28), "   M   D   M   D   F   S   S");
    // 1 February 2026 is a Sunday: the seventh column.
    EXPECT_EQ(lines[2].substr(45, 28), "                           1");
    EXPECT_NE(lines[10].find("M\x84rz 2026"), std::string::npos);  // March begins the second row
}

TEST(YearPage, NonLeapFebruaryStartingInTheFirstColumnLeavesTwoEmptyWeeks) {
    // 1 February 2026 is a Sunday.
    const auto lines = lines_of(year_page(2026, 0, date_names(Language::English), driver()));
    // The 28 days fill exactly four weeks, entries 2 to 5, and the two week lines left over must
    // still be padded to full width.
    EXPECT_EQ(lines[5].substr(45), "  22  23  24  25  26  27  28");
    EXPECT_EQ(lines[6].substr(45), std::string(28, ' '));
    EXPECT_EQ(lines[7].substr(45), std::string(28, ' '));
}

}  // namespace
}  // namespace qv
