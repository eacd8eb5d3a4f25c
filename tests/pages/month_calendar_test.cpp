// The monthly calendar page, byte by byte, with a driver whose control
// strings and box characters are readable letters.
#include "pages/month_calendar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "support/readable_driver.h"

namespace qv {
namespace {

constexpr std::string_view kLineEnd = "\r\n\r";

// Box characters by role: ┌ A, ─ -, ┐ B, │ |, ├ E, ┬ T, ┤ R, ┴ U, ┼ +, ┘ J, └ L.
PrintDriver readable_driver(TabLogic logic, int lines_per_box) {
    return testing::ReadableDriver(logic)
        .month_layout(lines_per_box)
        .compressed_width(127)
        .init_strings(2)
        .form_feed()
        .double_width()
        .italic()
        .bold()
        .underline();
}

DayLine event_line(std::string_view description, int hour, int minute,
                   std::string_view print = "   ") {
    DayLine l;
    std::memcpy(l.description.data(), description.data(), description.size());
    std::memcpy(l.special_print.data(), print.data(), 3);
    l.hour = hour;
    l.minute = minute;
    return l;
}

class FixedDays : public DaySource {
  public:
    const DayLines& lines_of(const Date& day) override {
        asked.push_back(day);
        const auto found = days.find(day.day);
        return found == days.end() || day.month != month ? none : found->second;
    }
    int month = 0;
    std::map<int, DayLines> days;
    std::vector<Date> asked;
    DayLines none;
};

class AcceptingPrompt : public OverfullDayPrompt {
  public:
    void too_many_events(const Date& day, DayFit&) override { overfull.push_back(day); }
    std::vector<Date> overfull;
};

class AbortAfter : public MonthPrintObserver {
  public:
    bool abort_requested() override { return --boxes_left < 0; }
    int boxes_left = 1 << 30;
};

struct Page {
    std::string bytes;
    std::vector<std::string> lines;  // split at the line ends
};

class MonthCalendarTest : public ::testing::Test {
  protected:
    MonthCalendarTest() { settings.names = date_names(Language::English); }

    Page print(int month, int year, TabLogic logic = TabLogic::Laser, int lines_per_box = 3) {
        const PrintDriver driver = readable_driver(logic, lines_per_box);
        days.month = month;
        MonthCalendarPrinter printer(driver, settings, days, prompt, observer);
        platform::ByteCollector out;
        printer.print_month(month, year, out);
        Page page{std::string(out.text()), {}};
        std::string_view rest = page.bytes;
        for (auto at = rest.find(kLineEnd); at != std::string_view::npos;
             at = rest.find(kLineEnd)) {
            page.lines.emplace_back(rest.substr(0, at));
            rest.remove_prefix(at + kLineEnd.size());
        }
        page.lines.emplace_back(rest);
        return page;
    }

    MonthCalendarSettings settings;
    FixedDays days;
    AcceptingPrompt prompt;
    AbortAfter observer;
};

std::string tabs(int n) { return std::string(static_cast<std::size_t>(n), '\t'); }

// April 2026 begins on a Wednesday: three empty boxes before day 1 hold both
// small calendars; the last row has two empty boxes.
TEST_F(MonthCalendarTest, LaserPageOfAMonthWithEmptyBoxesOnBothSides) {
    const Page page = print(4, 2026);
    const std::vector<std::string> head(page.lines.begin(), page.lines.begin() + 10);
    const std::vector<std::string> expected{
        "{I1}{I2}<T:034>{I}{W}April 2026{w}{i}",
        "A----------T----------T----------T----------T----------T----------T----------B",
        "|  Sunday  |  Monday  | Tuesday  |Wednesday | Thursday |  Friday  | Saturday |",
        "E----------U----------U----------+--T-------+--T-------+--T-------+--T-------R",
        "|{C}     March 2026     {c}  {C}      May 2026      {c}"
        "<T:033>| 1|<T:044>| 2| <T:055>| 3|<T:066>| 4|<T:077>|",
        "|{C} S  M  T  W  T  F  S{c}  {C} S  M  T  W  T  F  S{c}"
        "<T:033>E--J<T:044>E--J<T:055>E--J<T:066>E--J<T:077>|",
        "|{C} 1  2  3  4  5  6  7{c}  {C}                1  "
        "2{c}<T:033>|<T:044>|<T:055>|<T:066>|<T:077>|",
        "|{C} 8  9 10 11 12 13 14{c}  {C} 3  4  5  6  7  8  "
        "9{c}<T:033>|<T:044>|<T:055>|<T:066>|<T:077>|",
        "|{C}15 16 17 18 19 20 21{c}  {C}10 11 12 13 14 15 "
        "16{c}<T:033>|<T:044>|<T:055>|<T:066>|<T:077>|",
        "E--T-------T--T-------T--T-------+--T-------+--T-------+--T-------+--T-------<T:077>R",
    };
    EXPECT_EQ(head, expected);
    // A full row: the right edge is sent twice on its two heading lines.
    EXPECT_EQ(page.lines[16],
              "<T:000>|12|<T:011>|13|<T:022>|14|<T:033>|15|<T:044>|16|<T:055>|17| "
              "<T:066>|18|<T:077>|<T:077>|");
    const std::vector<std::string> tail(page.lines.end() - 8, page.lines.end() - 1);
    const std::vector<std::string> expected_tail{
        "E--T-------+--T-------+--T-------+--T-------+--T-------+----------U----------<T:077>R",
        "<T:000>|26|<T:011>|27|<T:022>|28|<T:033>|29|<T:044>|30|<T:055>|<T:077>|",
        "<T:000>E--J<T:011>E--J<T:022>E--J<T:033>E--J<T:044>E--J<T:055>|<T:077>|",
        "<T:000>|<T:011>|<T:022>|<T:033>|<T:044>|<T:055>|<T:077>|",
        "<T:000>|<T:011>|<T:022>|<T:033>|<T:044>|<T:055>|<T:077>|",
        "<T:000>|<T:011>|<T:022>|<T:033>|<T:044>|<T:055>|<T:077>|",
        "L----------U----------U----------U----------U----------U---------------------<T:077>J",
    };
    EXPECT_EQ(tail, expected_tail);
    EXPECT_EQ(page.lines.back(), "{FF}");
    EXPECT_EQ(page.lines.size(), 4u + 5 * 6 + 1);
    EXPECT_EQ(days.asked.size(), 30u);
}

// August 2026 begins on a Saturday: six rows are printed in five, days 30
// and 31 share the boxes of 23 and 24. Dot Matrix sets its tab stops first.
TEST_F(MonthCalendarTest, DotMatrixPageOfACollapsedMonth) {
    days.days[30] = {event_line("Late", 0, 0)};
    days.days[24] = {event_line("Early", 0, 0)};
    const Page page = print(8, 2026, TabLogic::DotMatrix, 5);
    EXPECT_EQ(page.lines[0], std::string("{I1}{I2}{D}\x0b\x16!,7BM") + '\0' + std::string(28, ' ') +
                                 "{W}August 2026{w}");
    EXPECT_EQ(page.lines[3],
              "E----------U----------U----------U----------U----------U----------+--T-------R");
    EXPECT_EQ(page.lines[4],
              "|{C}      July 2026     {c}  {C}   September 2026   {c}" + tabs(4) + "| 1|\t|");
    EXPECT_EQ(page.lines[6],
              "|{C}          1  2  3  4{c}  {C}       1  2  3  4  5{c}" + tabs(4) + "|\t|");
    const std::vector<std::string> shared(page.lines.end() - 10, page.lines.end() - 2);
    const std::vector<std::string> expected{
        "E--T-------+--T-------+--T-------+--T-------+--T-------+--T-------+--T-------\tR",
        "|23|\t|24|\t|25|\t|26|\t|27|\t|28| \t|29|\t|",
        "E--J\tE--J\tE--J\tE--J\tE--J\tE--J\tE--J\t|",
        "|\t|Early\t|\t|\t|\t|\t|\t|",
        "E--B\tE--B\t|\t|\t|\t|\t|\t|",
        "|30|\t|31|\t|\t|\t|\t|\t|\t|",
        "E--J\tE--J\t|\t|\t|\t|\t|\t|",
        "|Late\t|\t|\t|\t|\t|\t|\t|",
    };
    EXPECT_EQ(shared, expected);
    EXPECT_EQ(page.lines[page.lines.size() - 2],
              "L----------U----------U----------U----------U----------U----------U----------\tJ");
}

TEST_F(MonthCalendarTest, EventLinesCarryTimeAndPrintLetters) {
    days.days[1] = {event_line("Tea", 9, 30, "b u"), event_line("Meeting with the board", 14, 0),
                    event_line("Italic", 0, 0, " i ")};
    settings.time_format = 1;
    const Page page = print(1, 2026, TabLogic::Laser, 4);  // a Thursday
    EXPECT_EQ(page.lines[6],
              "|{C}    1  2  3  4  5  6{c}  {C} 1  2  3  4  5  6  7{c}"
              "<T:044>| 9:30 {B}{U}Tea{b}{u}<T:055>|<T:066>|<T:077>|");
    EXPECT_EQ(page.lines[7].substr(page.lines[7].find("<T:044>")),
              "<T:044>| 2:00 <T:055>|<T:066>|<T:077>|");  // the time alone: "Meet" does not fit
    EXPECT_EQ(page.lines[8].substr(page.lines[8].find("<T:044>")),
              "<T:044>|Meeting<T:055>|<T:066>|<T:077>|");
    EXPECT_EQ(page.lines[9].substr(page.lines[9].find("<T:044>")),
              "<T:044>| with the<T:055>|<T:066>|<T:077>|");
    EXPECT_EQ(prompt.overfull, (std::vector<Date>{{1, 1, 2026}}));  // six lines in a box of four
}

TEST_F(MonthCalendarTest, CompressedEventsAndAFullDotMatrixLine) {
    days.days[5] = {event_line("0123456789", 0, 0)};  // a Monday: box 1
    Page page = print(1, 2026, TabLogic::DotMatrix, 3);
    // The text fills the box: the head is on the next stop, which takes no TAB.
    EXPECT_EQ(page.lines[12], "|\t|0123456789|\t|\t|\t|\t|\t|");
    settings.compressed = true;
    page = print(1, 2026, TabLogic::DotMatrix, 3);
    EXPECT_EQ(page.lines[12], "|\t|{C}0123456789{c}\t|\t|\t|\t|\t|\t|");
}

// In the last row the right side of the last day box is reached by a TAB,
// unless a text filled that box: the head is on that stop already.
TEST_F(MonthCalendarTest, FullLastDayBoxTakesNoTabBeforeItsRightSide) {
    days.days[30] = {event_line("0123456789", 0, 0), event_line("Short", 0, 0)};
    const Page page = print(4, 2026, TabLogic::DotMatrix, 3);  // Thursday 30 in the last row
    EXPECT_EQ(page.lines[page.lines.size() - 5], "|\t|\t|\t|\t|0123456789|\t\t|");
    EXPECT_EQ(page.lines[page.lines.size() - 4], "|\t|\t|\t|\t|Short\t|\t\t|");
}

TEST_F(MonthCalendarTest, DayOfYearAndMoonLetters) {
    settings.julian = true;
    settings.new_moon_mark = 'N';
    settings.full_moon_mark = 'F';
    const Page january = print(1, 2026);  // full moon on the 3rd, new moon on the 18th
    EXPECT_NE(january.lines[4].find("| 3|F 003"), std::string::npos);
    EXPECT_NE(january.lines[4 + 3 * 6].find("|18|N 018"), std::string::npos);
    // 1992 is a leap year: February has 29 days and March begins on day 61.
    const Page february = print(2, 1992);
    EXPECT_NE(february.bytes.find("|29|"), std::string::npos);
    EXPECT_NE(print(3, 1992).lines[4].find("| 1| 061"), std::string::npos);
}

// The graphic marks are the control codes 1 and 2: a laser printer gets each
// as one byte of transparent print data (ESC &p1X), a dot-matrix printer (and
// its filter) the byte itself.
TEST_F(MonthCalendarTest, GraphicMoonMarksReachALaserPrinterAsTransparentData) {
    settings.new_moon_mark = 2;
    settings.full_moon_mark = 1;
    const Page laser = print(1, 2026);  // full moon on the 3rd, new moon on the 18th
    EXPECT_NE(laser.lines[4].find("| 3|\x1b&p1X\x01"), std::string::npos);
    EXPECT_NE(laser.lines[4 + 3 * 6].find("|18|\x1b&p1X\x02"), std::string::npos);
    const Page dot_matrix = print(1, 2026, TabLogic::DotMatrix);
    EXPECT_NE(dot_matrix.lines[4].find("| 3|\x01"), std::string::npos);
    EXPECT_EQ(dot_matrix.bytes.find("\x1b&p"), std::string::npos);
}

// Moon marks, day of year and small calendars follow the first day of the week.
TEST_F(MonthCalendarTest, FirstDayOfWeekTurnsTheGrid) {
    settings.first_day_of_week = 1;    // Monday
    const Page page = print(2, 2026);  // 1 February 2026 is a Sunday: the last column
    EXPECT_EQ(page.lines[2],
              "|  Monday  | Tuesday  |Wednesday | Thursday |  Friday  | Saturday |  Sunday  |");
    EXPECT_EQ(page.lines[4].substr(0, 4), "|{C}");
    EXPECT_NE(page.lines[5].find(" M  T  W  T  F  S  S"), std::string::npos);
    EXPECT_NE(page.lines[4].find("<T:066>| 1|"), std::string::npos);
}

TEST_F(MonthCalendarTest, AbortCutsThePageButEndsIt) {
    observer.boxes_left = 10;
    const Page cut = print(1, 2026);
    EXPECT_EQ(cut.bytes.substr(cut.bytes.size() - 4), "{FF}");
    // Row 1 has nine boxes of body lines; the second box of row 2 stops the page at once.
    EXPECT_EQ(cut.lines.size(), 4u + 6 + 2 + 1);
    EXPECT_EQ(cut.lines.back(), "<T:000>|{FF}");
    observer.boxes_left = 1 << 30;
    EXPECT_EQ(print(1, 2026).lines.size(), 4u + 5 * 6 + 1);
}

TEST(SmallCalendar, LaysTheWeeksOutFromTheFirstDay) {
    const SmallCalendar february = small_calendar(2, 1992, 0, date_names(Language::English));
    const SmallCalendar expected{
        "    February 1992   ", " S  M  T  W  T  F  S", "                   1",
        " 2  3  4  5  6  7  8", " 9 10 11 12 13 14 15", "16 17 18 19 20 21 22",
        "23 24 25 26 27 28 29", "                    ",
    };
    EXPECT_EQ(february, expected);
    const SmallCalendar german = small_calendar(3, 2026, 1, date_names(Language::German));
    EXPECT_EQ(german[0], "     M\x84rz 2026      ");
    EXPECT_EQ(german[1], " M  D  M  D  F  S  S");
    EXPECT_EQ(german[7], "30 31               ");
}

TEST(MonthTitle, FileTextFollowsOrLeads) {
    MonthCalendarSettings settings;
    settings.names = date_names(Language::English);
    EXPECT_EQ(month_title(4, 2026, settings), "April 2026");
    settings.file_text = " Family ";
    EXPECT_EQ(month_title(4, 2026, settings), "April 2026 Family ");
    settings.file_text = "+Family ";
    EXPECT_EQ(month_title(4, 2026, settings), "Family  April 2026");
    settings.file_text = "+Family";  // no trailing blank to drop
    EXPECT_EQ(month_title(4, 2026, settings), "Family  April 2026");
    settings.file_text = "+" + std::string(60, 'x');
    EXPECT_EQ(month_title(4, 2026, settings).size(), 59u);
}

TEST(MonthDriverProblem, RefusesGeometriesWithoutRoom) {
    PrintDriver driver = readable_driver(TabLogic::Laser, 13);
    EXPECT_EQ(month_driver_problem(driver, true), "");
    driver.set_compressed_width(14);
    EXPECT_NE(month_driver_problem(driver, true), "");
    EXPECT_EQ(month_driver_problem(driver, false), "");
    driver.set_normal_width(0);
    EXPECT_NE(month_driver_problem(driver, false), "");
}

}  // namespace
}  // namespace qv
