// The daily calendar page.
#include "pages/day_calendar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "printed_pages/printout.h"
#include "support/readable_driver.h"

namespace qv {
namespace {

DayEntry entry(std::string_view hhmm, std::string_view description) {
    DayEntry e;
    std::memcpy(e.hhmm.data(), hhmm.data(), DayEntry::kTimeLength);
    std::memcpy(e.description_bytes.data(), description.data(), description.size());
    return e;
}

UpcomingEntry upcoming(std::string_view days, std::string_view description) {
    UpcomingEntry e;
    e.days_ahead = (days[0] - '0') * 10 + (days[1] - '0');
    std::memcpy(e.start_time.data(), "0000", 4);
    std::memcpy(e.description_bytes.data(), description.data(), description.size());
    return e;
}

PrintDriver readable_driver(TabLogic logic) {
    return testing::ReadableDriver(logic).init_strings(1).form_feed();
}

std::vector<std::string> lines_of(const std::string& page, std::string_view end) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (auto at = page.find(end); at != std::string::npos; at = page.find(end, start)) {
        lines.push_back(page.substr(start, at - start));
        start = at + end.size();
    }
    lines.push_back(page.substr(start));
    return lines;
}

std::string rule(char left, char middle, char right, char fill = '-') {
    return left + std::string(37, fill) + middle + std::string(37, fill) + right;
}

std::string cell(std::string_view hour, std::string_view text = "") {
    std::string c(hour);
    c += ' ';
    c += text;
    c.resize(37, ' ');
    return c + '|';
}

TEST(DayPage, GridOtherEventsAndUpcomingEvents) {
    DayPageSettings settings;
    settings.names = date_names(Language::English);
    const DayList events{entry("0000", "Birthday"),      entry("0900", "Dentist"),
                         entry("0910", "Call Bob"),      entry("1000", "First at ten"),
                         entry("1000", "Second at ten"), entry("1430", "Meeting")};
    const UpcomingList ahead{upcoming("02", "Concert"), upcoming("12", "Trip")};
    const auto lines = lines_of(
        day_page({3, 2, 2026}, events, ahead, settings, readable_driver(TabLogic::Laser)), "\n\r");
    ASSERT_EQ(lines.size(), 29u);
    EXPECT_EQ(lines[0], "{I1}Monday, March 2, 2026");
    EXPECT_EQ(lines[1], rule('A', 'T', 'B'));
    // Ten hours in two columns: 8 to 12 on the left, 1 to 5 on the right.
    EXPECT_EQ(lines[2], "|" + cell(" 8:00") + cell(" 1:00"));
    EXPECT_EQ(lines[3], rule('E', '+', 'R', ' '));
    EXPECT_EQ(lines[4], "|" + cell(" 8:30") + cell(" 1:30"));
    EXPECT_EQ(lines[5], rule('E', '+', 'R'));
    EXPECT_EQ(lines[6], "|" + cell(" 9:00", "Dentist") + cell(" 2:00"));
    EXPECT_EQ(lines[8], "|" + cell(" 9:30") + cell(" 2:30", "Meeting"));
    EXPECT_EQ(lines[10], "|" + cell("10:00", "Second at ten") + cell(" 3:00"));
    EXPECT_EQ(lines[20], "|" + cell("12:30") + cell(" 5:30"));
    EXPECT_EQ(lines[21], rule('E', '+', 'R'));
    EXPECT_EQ(lines[22], "|   " + std::string("           Other Events           ") + "|   " +
                             "         Upcoming Events          " + "|");
    EXPECT_EQ(lines[23], rule('E', '+', 'R'));
    // The entry a later one displaced from its cell is listed, not lost.
    EXPECT_EQ(lines[24],
              "|{C}       Birthday                        {c}<T:038>|"
              "{C}Mar 04    Concert [02]{c}<T:076>|");
    EXPECT_EQ(lines[25],
              "|{C} 9:10a Call Bob                        {c}<T:038>|"
              "{C}Mar 14    Trip [12]{c}<T:076>|");
    EXPECT_EQ(lines[26], "|{C}10:00a First at ten                    {c}<T:038>|<T:076>|");
    EXPECT_EQ(lines[27], rule('L', 'U', 'J'));
    EXPECT_EQ(lines[28], "{FF}");
}

// An upcoming line prints the description up to its first NUL, at most 30
// characters of it: blanks it holds are printed, none are added.
TEST(DayPage, UpcomingLinesEndWhereTheDescriptionEnds) {
    DayPageSettings settings;
    settings.names = date_names(Language::English);
    const UpcomingList ahead{upcoming("03", "Imported"),
                             upcoming("04", "Typed in the form              "),
                             upcoming("05", std::string_view("Cut\0after NUL", 13)),
                             upcoming("06", "A description of 32 characters!!")};
    const auto lines = lines_of(
        day_page({3, 2, 2026}, {}, ahead, settings, readable_driver(TabLogic::Laser)), "\n\r");
    const std::string left = "|{C}" + std::string(39, ' ') + "{c}<T:038>|";
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines[24], left + "{C}Mar 05    Imported [03]{c}<T:076>|");
    EXPECT_EQ(lines[25], left + "{C}Mar 06    Typed in the form              [04]{c}<T:076>|");
    EXPECT_EQ(lines[26], left + "{C}Mar 07    Cut [05]{c}<T:076>|");
    EXPECT_EQ(lines[27], left + "{C}Mar 08    A description of 32 characters [06]{c}<T:076>|");
}

TEST(DayPage, DotMatrixFileWithoutSlotsListsEveryEvent) {
    DayPageSettings settings;
    settings.names = date_names(Language::German);
    settings.slots_per_hour = 0;
    settings.text_mode = true;
    const DayList events{entry("0900", "Arzt")};
    const auto lines =
        lines_of(day_page({3, 2, 2026}, events, {}, settings, readable_driver(TabLogic::DotMatrix)),
                 "\r\n\r");
    EXPECT_EQ(lines[0], std::string("{I1}{D}&L\0", 10) + "Montag, der 2 M\x84rz , 2026");
    EXPECT_EQ(lines[2], rule('E', '+', 'R'));  // an hour without slots is its separator
    EXPECT_EQ(lines[7], "|   " + std::string("          Andere Termine          ") + "|   " +
                            "        Zuk\x81nftige Termine        " + "|");
    EXPECT_EQ(lines[9], "|{C} 9:00a Arzt                            {c}\t|\t|");
}

// A day with more than its page holds: the lists keep to the driver's page
// length (8 lines per inch on 11 inches less the line above the first, 6 on
// a laser's 10) and count on their last row what is left out.
TEST(DayPage, ListsFitThePageAndCountWhatIsLeftOut) {
    struct Case {
        TabLogic logic;
        bool eight_per_inch;
        int start_hour, end_hour, slots;
        int others, ahead;
        int page_lines;
        std::string last_other;  // the left text of the last list row
        std::string last_ahead;  // the upcoming text of the last list row
    };
    const Case cases[] = {
        // 6a to 8p in quarter hours: 56 grid lines leave 26 rows.
        {TabLogic::DotMatrix, true, 6, 20, 4, 25, 45, 87, std::string(39, ' '), "+20 more"},
        {TabLogic::Laser, false, 8, 17, 2, 40, 45, 60, "+6 more", "+11 more"},
    };
    for (const Case& c : cases) {
        PrintDriver driver = readable_driver(c.logic);
        driver.set_string(DriverString::EightLinesPerInch, "{8}");
        if (c.eight_per_inch) driver.set_string(DriverString::InitString2, "{8}");
        ASSERT_EQ(driver.page_lines(), c.page_lines);
        DayPageSettings settings;
        settings.names = date_names(Language::English);
        settings.start_hour = c.start_hour;
        settings.end_hour = c.end_hour;
        settings.slots_per_hour = c.slots;
        DayList events;
        for (int i = 0; i < c.others; ++i)
            events.push_back(entry("0000", "Untimed " + std::to_string(i)));
        UpcomingList ahead;
        for (int i = 0; i < c.ahead; ++i)
            ahead.push_back(upcoming("03", "Ahead " + std::to_string(i)));
        const auto lines =
            lines_of(day_page({3, 2, 2026}, events, ahead, settings, driver), "\n\r");
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.page_lines) + 1) << c.page_lines;
        EXPECT_EQ(lines.back(), "{FF}");
        EXPECT_EQ(lines[lines.size() - 2], rule('L', 'U', 'J'));
        const std::string& last_row = lines[lines.size() - 3];
        const std::string move = c.logic == TabLogic::Laser ? "<T:038>" : "\t";
        const std::string end = c.logic == TabLogic::Laser ? "<T:076>|" : "\t|";
        EXPECT_EQ(last_row, "|{C}" + (c.last_other + std::string(39, ' ')).substr(0, 39) + "{c}" +
                                move + "|{C}" + c.last_ahead + "{c}" + end)
            << c.page_lines;
    }
}

// A full day (6a to 8p in quarter hours, the lists longer than the page) on
// each shipped driver is one sheet as its printer prints it: the bottom
// border on the page, not alone on the next.
TEST(DayPage, AFullDayStaysOnOneSheetOfEveryShippedDriver) {
    DayPageSettings settings;
    settings.names = date_names(Language::English);
    settings.start_hour = 6;
    settings.end_hour = 20;
    settings.slots_per_hour = 4;
    DayList events;
    for (int i = 0; i < 60; ++i) events.push_back(entry("0000", "Untimed " + std::to_string(i)));
    UpcomingList ahead;
    for (int i = 0; i < 45; ++i) ahead.push_back(upcoming("03", "Ahead " + std::to_string(i)));
    for (const char* name :
         {"EPSON.PD5", "EPSON6.PD5", "EPSONLQ.PD5", "EPSONLQ6.PD5", "HPLJIIPP.PD5", "HPLJIIPL.PD5",
          "HPLJP6.PD5", "ROLAND.PD5", "ROLAND6.PD5"}) {
        PrintDriver driver;
        ASSERT_TRUE(load_driver(QV_BINARY_DIR "/share/", name, driver).ok()) << name;
        const std::string page = day_page({3, 2, 2026}, events, ahead, settings, driver);
        const printout::Document printed =
            printout::read_printout(std::vector<std::uint8_t>(page.begin(), page.end()));
        EXPECT_EQ(printed.pages.size(), 1u) << name;
        EXPECT_EQ(printed.report.overflowing_pages, 0) << name;
    }
}

TEST(DayPage, FrenchHeading) {
    DayPageSettings settings;
    settings.names = date_names(Language::French);
    const auto page = day_page({3, 2, 2026}, {}, {}, settings, readable_driver(TabLogic::Laser));
    EXPECT_EQ(page.substr(4, page.find('\n') - 4), "Lundi, le 2 Mars , 2026");
}

}  // namespace
}  // namespace qv
