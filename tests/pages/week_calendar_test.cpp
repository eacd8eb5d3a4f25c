// The weekly calendar page, byte by byte, with readable control strings.
#include "pages/week_calendar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "support/readable_driver.h"

namespace qv {
namespace {

// The named control strings come out as marks such as {I1}, {B} or {FF}, so expected lines can be
// written as plain text.
PrintDriver readable_driver(TabLogic logic) {
    return testing::ReadableDriver(logic).init_strings(2).form_feed().italic().bold();
}

// Hour and minute both 0 stand for an event without a time, as for Birthday below. The copy
// neither checks the length nor adds a terminator, so the description must fit the field.
DayLine event_line(std::string_view description, int hour = 0, int minute = 0) {
    DayLine l;
    std::memcpy(l.description.data(), description.data(), description.size());
    l.hour = hour;
    l.minute = minute;
    return l;
}

// Stands in for the calendar data: days without an entry share one empty list, and every date
// asked for is recorded in order, so a test can see which week was printed.
class FixedDays : public DaySource {
  public:
    const DayLines& lines_of(const Date& day) override {
        asked.push_back(day);
        const auto found = days.find(to_day_number(day));
        return found == days.end() ? none : found->second;
    }
    std::map<JulianDay, DayLines> days;
    std::vector<Date> asked;
    DayLines none;
};

class Silent : public MonthPrintObserver {};

class WeekCalendarTest : public ::testing::Test {
  protected:
    WeekCalendarTest() { settings.names = date_names(Language::English); }

    // Prints the week and cuts the output at each line end. The search takes in the carriage
    // return that follows CR LF, hence the 3 characters removed. What follows the last line end
    // becomes the final entry, so the form feed can be checked too.
    std::vector<std::string> print(const Date& day, TabLogic logic = TabLogic::Laser) {
        const PrintDriver driver = readable_driver(logic);
        WeekCalendarPrinter printer(driver, settings, days, observer);
        platform::ByteCollector out;
        printer.print_week(day, out);
        std::vector<std::string> lines;
        std::string_view rest = out.text();
        for (auto at = rest.find("\r\n\r"); at != std::string_view::npos;
             at = rest.find("\r\n\r")) {
            lines.emplace_back(rest.substr(0, at));
            rest.remove_prefix(at + 3);
        }
        lines.emplace_back(rest);
        return lines;
    }
    void events_on(const Date& day, DayLines lines) { days.days[to_day_number(day)] = lines; }

    MonthCalendarSettings settings;
    FixedDays days;
    Silent observer;
};

// With half = 38 the borders stand in columns 0, 39 and 78, the same columns as the <T:039> and
// <T:078> tabs of the laser lines.
std::string rule(char left, char middle, char right, int half) {
    return left + std::string(half, '-') + middle + std::string(half, '-') + right;
}

TEST_F(WeekCalendarTest, LaserPageOfThreeRowsWithTheWeekendSharingABox) {
    events_on({3, 4, 2026}, {event_line("Dentist", 9, 30), event_line("Birthday")});
    events_on({3, 8, 2026}, {event_line("Brunch", 11, 0)});
    const auto lines = print({3, 5, 2026});  // a Thursday
    // Title and top rule, then three rows of 19 lines (heading, rule, 16 lines, closing rule),
    // then the form feed: 60 entries. The rows therefore start at entries 2, 21 and 40.
    ASSERT_EQ(lines.size(), 2u + 3 * 19 + 1);
    EXPECT_EQ(lines[0], "{I1}{I2}Weekly Calendar for March 2 - 8, 2026");
    EXPECT_EQ(lines[1], rule('A', 'T', 'B', 38));
    EXPECT_EQ(lines[2], "|{I}Monday March 2, 2026{i}<T:039>|{I}Tuesday March 3, 2026{i}<T:078>|");
    EXPECT_EQ(lines[3], rule('E', '+', 'R', 38));
    EXPECT_EQ(lines[4], "|<T:039>|<T:078>|");
    EXPECT_EQ(lines[20], rule('E', '+', 'R', 38));
    // Wednesday is the left box of the second row: heading at 21, rule at 22, first event at 23.
    // The untimed event below it keeps the six columns of the time blank and is set in bold.
    EXPECT_EQ(lines[23], "| 9:30 Dentist<T:039>|<T:078>|");
    EXPECT_EQ(lines[24], "|{B}      Birthday{b}<T:039>|<T:078>|");
    const std::vector<std::string> weekend(lines.begin() + 40, lines.end());
    const std::vector<std::string> expected{
        "|{I}Friday March 6, 2026{i}<T:039>|{I}Saturday March 7, 2026{i}<T:078>|",
        rule('E', '+', 'R', 38),
        "|<T:039>|<T:078>|",
        "|<T:039>|<T:078>|",
        "|<T:039>|<T:078>|",
        "|<T:039>|<T:078>|",
        "|<T:039>|<T:078>|",
        "|<T:039>|<T:078>|",
        "|<T:039>|<T:078>|",
        "|<T:039>E" + std::string(38, '-') + "R",
        "|<T:039>|{I}Sunday March 8, 2026{i}<T:078>|",
        "|<T:039>E" + std::string(38, '-') + "R",
        "|<T:039>|11:00 Brunch<T:078>|",
        "|<T:039>|<T:078>|",
        "|<T:039>|<T:078>|",
        "|<T:039>|<T:078>|",
        "|<T:039>|<T:078>|",
        "|<T:039>|<T:078>|",
        rule('L', 'U', 'J', 38),
        "{FF}",
    };
    EXPECT_EQ(weekend, expected);
    // Printing from Thursday still asks for the days from Monday on.
    EXPECT_EQ(days.asked.front(), (Date{3, 2, 2026}));
    EXPECT_EQ(days.asked.back(), (Date{3, 8, 2026}));
}

TEST_F(WeekCalendarTest, DotMatrixSetsTwoTabStops) {
    const auto lines = print({3, 8, 2026}, TabLogic::DotMatrix);  // a Sunday: the week before it
    EXPECT_EQ(lines[0], "{I1}{I2}Weekly Calendar for March 2 - 8, 2026");
    // The length is given because the string ends in a NUL that would otherwise be lost. The bytes
    // 0x26 and 0x4c are 38 and 76, the columns of the middle and right borders when each half has
    // 37 dashes.
    EXPECT_EQ(lines[1], std::string("{D}\x26\x4c\0", 6) + rule('A', 'T', 'B', 37));
    EXPECT_EQ(lines[2], "|{I}Monday March 2, 2026{i}\t|{I}Tuesday March 3, 2026{i}\t|");
    EXPECT_EQ(lines[4], "|\t|\t|");
}

TEST_F(WeekCalendarTest, TitlesAcrossMonthAndYearEndsInEveryLanguage) {
    const struct {
        Language language;
        Date day;
        const char* title;
    } cases[] = {
        {Language::English, {1, 30, 1995}, "Weekly Calendar for January 30 - February 5, 1995"},
        {Language::French,
         {2, 2, 1995},
         "Calendrier Hebdomadaire pour 30 Janvier - 5 Fevrier, 1995"},
        {Language::English,
         {12, 28, 1994},
         "Weekly Calendar for December 26, 1994 - January 1, 1995"},
        {Language::French,
         {1, 1, 1995},
         "Calendrier Hebdomadaire pour 26 Decembre 1994 - 1 Janvier 1995"},
        {Language::Spanish, {3, 5, 2026}, "Agenda de Marzo 2 - 8, 2026"},
        {Language::German, {3, 5, 2026}, "German weekly calendar for M\x84rz 2 - 8, 2026"},
        {Language::French, {3, 5, 2026}, "Calendrier Hebdomadaire pour 2 - 8 Mars, 2026"},
        {Language::English, {2, 29, 2024}, "Weekly Calendar for February 26 - March 3, 2024"},
    };
    // The title is built from the Monday, so each day is first taken back to it: Sunday 1 January
    // 1995 gives 26 December 1994, and the title then needs both years.
    for (const auto& c : cases) {
        EXPECT_EQ(week_title(monday_of(c.day), date_names(c.language)), c.title);
    }
}

TEST_F(WeekCalendarTest, HeadingsCarryEachDaysOwnMonthAndYear) {
    settings.names = date_names(Language::French);
    const auto lines = print({12, 31, 2026});  // Monday 28 December 2026 to Sunday 3 January 2027
    // The third row begins on Friday 1 January, so a heading that took its month or year from the
    // Monday would fail here.
    EXPECT_EQ(lines[40],
              "|{I}Vendredi, le 1 Janvier, 2027{i}<T:039>|{I}Samedi, le 2 Janvier, 2027{i}"
              "<T:078>|");
    EXPECT_EQ(lines[50], "|<T:039>|{I}Dimanche, le 3 Janvier, 2027{i}<T:078>|");
}

TEST_F(WeekCalendarTest, TimesAreCutToTheirFieldUnlessCompressed) {
    settings.time_format = 3;
    events_on({3, 2, 2026}, {event_line("Call", 14, 30)});
    // Without compression the time field has no room for "pm" and 14:30 is cut to 2:30; compressed
    // print shows it whole.
    EXPECT_EQ(print({3, 2, 2026})[4], "| 2:30 Call<T:039>|<T:078>|");
    settings.compressed = true;
    EXPECT_EQ(print({3, 2, 2026})[4], "|{C} 2:30pm  Call{c}<T:039>|<T:078>|");
}

// The boxes hold 16 lines (Saturday 7, Sunday 6): the last says how many more there are.
TEST_F(WeekCalendarTest, DaysWithMoreEventsThanLinesSayHowManyAreLeftOut) {
    DayLines many;
    for (int i = 0; i < 20; ++i) many.push_back(event_line("Event " + std::to_string(i), 8, i));
    events_on({3, 2, 2026}, many);
    events_on({3, 7, 2026}, many);
    const auto lines = print({3, 2, 2026});
    // The last line of a full box goes to the count: Monday shows 15 of 20 events (0 to 14) and
    // leaves out 5. Saturday, with 7 lines, shows 6 and leaves out 14.
    EXPECT_EQ(lines[18], "| 8:14 Event 14<T:039>|<T:078>|");
    EXPECT_EQ(lines[19], "|      +5 more<T:039>|<T:078>|");
    EXPECT_EQ(lines[48], "|<T:039>|      +14 more<T:078>|");
}

}  // namespace
}  // namespace qv
