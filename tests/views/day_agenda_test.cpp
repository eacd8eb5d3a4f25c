// The day agenda on the off-screen cell array, with scripted keys.
#include "views/day_agenda.h"

#include <gtest/gtest.h>

#include "support/cells.h"
#include "support/loaded_table.h"
#include "support/repeat_codes.h"

namespace qv {
namespace {
using testing::every_days;
using testing::no_repeat;

namespace scan = platform::scan;
namespace ch = platform::ch;
using testing::chars;
using testing::EventFields;
using testing::make_event;

EventFields at(std::int32_t number, std::string time, std::string description,
               EventType type = EventType::NonRepeating) {
    EventFields fields;
    fields.type = type;
    fields.codes = type == EventType::NonRepeating ? no_repeat() : every_days(1);
    fields.start = "03/16/26";
    fields.start_time = std::move(time);
    fields.number = number;
    fields.description = std::move(description);
    return fields;
}

// Runs the agenda from a queue of keys. A test first loads the table, then queues its keys, then
// calls run(), and afterwards reads the screens recorded at each wait for a key. Screen i is
// therefore the one seen after i keys, counting each typed character and each Enter.
class DayAgendaTest : public testing::LoadedTable {
  protected:
    DayAgendaTest() : ui(terminal, parameters) {
        ui.help = [this](int topic) { help_topics.push_back(topic); };
        ui.input.set_clock(false);
        ui.input.poll(kMouseSetup);
    }

    void key(std::uint8_t c, std::uint8_t code = 0) { terminal.push_key(c, code); }
    // Keys without a character arrive as character 0 with their scan code.
    void ext(std::uint8_t code) { terminal.push_key(0, code); }
    void command(std::string_view text) {
        terminal.push_text(text);
        key(ch::kEnter);
    }
    // The Esc goes in behind the keys the test has queued and closes the agenda, so a test must
    // not queue one of its own for that. The current date stays 16 March even when another day is
    // opened.
    void run(const Date& day = Date{3, 16, 2026}, const AgendaPrinting& printing = {}) {
        key(ch::kEsc);
        EventScreens screens(ui, table, parameters, Date{3, 16, 2026});
        day_agenda(screens, gather, day, printing);
    }
    const platform::CellScreen& at_wait(std::size_t i) { return terminal.screens_at_waits().at(i); }
    // The heading of the screen at each command wait (the first wait of each field).
    std::string heading_at(std::size_t i) { return chars(at_wait(i), 3, 35, 30); }

    platform::OffscreenTerminal terminal;
    Ui ui;
    GatherDay gather{table, parameters};
    std::vector<int> help_topics;
};

TEST_F(DayAgendaTest, ShowsSlotsHeadingAndKeyLine) {
    load({make_event(at(1, "0900", "Dentist")), make_event(at(2, "0000", "Birthday"))});
    run();
    // Page row r is drawn on screen row r + 3, and page column 0 on screen column 35. The 9:00
    // slot, page row 3, is thus on screen row 6, and the bottom page row 18 on screen row 21. The
    // marker "->" takes columns 40 and 41, just before the descriptions.
    const platform::CellScreen& s = at_wait(0);
    EXPECT_EQ(chars(s, 3, 35, 24), "Monday March  16, 2026  ");
    EXPECT_EQ(chars(s, 4, 35, 7), " 8:00->");
    EXPECT_EQ(chars(s, 6, 35, 14), " 9:00  Dentist");
    EXPECT_EQ(chars(s, 21, 42, 8), "Birthday");  // untimed: the last row
    EXPECT_EQ(chars(s, 20, 35, 5), " 4:00");
    EXPECT_EQ(chars(s, 22, 36, 18), "Enter Command => [");
    EXPECT_EQ(chars(s, 23, 35, 39), "Esc-\x10Quit PgUp PgDn F1  F3  F7  F8  F10");
    // The agenda must take down its own window when it ends.
    EXPECT_EQ(ui.windows.depth(), 0u);
}

TEST_F(DayAgendaTest, HeadingInEachLanguage) {
    // The texts are in code page 437, where \x84 is the a with two dots of the German month name.
    const struct {
        const char* language;
        const char* heading;
    } cases[] = {{"Eng", "Monday March  16, 2026"},
                 {"Fra", "Lundi 16 Mars  2026"},
                 {"Esp", "Lunes 16 Marzo  2026"},
                 {"Deu", "Montag 16 M\x84rz  2026"}};
    for (const auto& c : cases) {
        parameters.set_field(Field::CalendarLanguage, c.language);
        parameters.select_language();
        load({});
        // The recorded screens pile up over the four runs, so each case starts from the count
        // before its own run.
        const std::size_t first = terminal.screens_at_waits().size();
        run();
        EXPECT_EQ(chars(at_wait(first), 3, 35, std::string(c.heading).size()), c.heading);
    }
}

// Each command moves from the day shown at that moment, so the order of the keys matters. The
// screen numbers follow from the key counts: 1 for PgDn, then 4 for "n m" with Enter gives 5, 5
// for "l su" gives 10, 9 for the date gives 19, and one each for PgUp and Home.
TEST_F(DayAgendaTest, DaysMoveByKeysDatesAndWeekdays) {
    load({});
    ext(scan::kPgDn);     // Tuesday 17
    command("n m");       // next Monday, 23
    command("l su");      // back to Sunday, 22
    command("01/01/27");  // a typed date
    ext(scan::kPgUp);     // across the year's end
    ext(scan::kHome);     // the day it was opened with
    run();
    EXPECT_EQ(heading_at(1), "Tuesday March  17, 2026       ");
    EXPECT_EQ(heading_at(5), "Monday March  23, 2026        ");
    EXPECT_EQ(heading_at(10), "Sunday March  22, 2026        ");
    EXPECT_EQ(heading_at(19), "Friday January  1, 2027       ");
    EXPECT_EQ(heading_at(20), "Thursday December  31, 2026   ");
    EXPECT_EQ(heading_at(21), "Monday March  16, 2026        ");
}

// 4 October 1582 was followed by 15 October: a typed day between is no date.
TEST_F(DayAgendaTest, DaysTheCalendarSwitchSkippedAreNoDates) {
    parameters.set_field(Field::CurrentCentury, "1500");
    load({});
    command("10/10/82");
    command("10/04/82");
    ext(scan::kPgDn);
    run(Date{3, 16, 1582});
    EXPECT_EQ(heading_at(9), "Friday March  16, 1582        ");  // refused: the day stays
    EXPECT_EQ(heading_at(18), "Thursday October  4, 1582     ");
    EXPECT_EQ(heading_at(19), "Friday October  15, 1582      ");
}

// The lone "s" is read as Sunday. 3 March 1996 is itself a Sunday, so the command goes back a full
// week and not zero days. February has 29 days that year, which gives the 25th; with 28 days it
// would be the 24th.
TEST_F(DayAgendaTest, LastSaturdayAcrossAMonthOfALeapYear) {
    parameters.set_field(Field::CurrentCentury, "1900");
    load({});
    command("l s");
    run(Date{3, 3, 1996});
    EXPECT_EQ(heading_at(4), "Sunday February  25, 1996     ");
}

TEST_F(DayAgendaTest, F3DeletesAOneOffEventAtOnce) {
    load({make_event(at(1, "0900", "Dentist"))});
    ext(scan::kDown);
    ext(scan::kDown);
    ext(scan::kF3);
    run();
    // Deleting changes the type and leaves the record in the table.
    EXPECT_EQ(table.events()[0].type(), EventType::DeletedNonRepeating);
    // The marker stays on its slot, now without a text.
    EXPECT_EQ(chars(terminal.screens_at_waits().back(), 6, 35, 14), " 9:00->       ");
}

TEST_F(DayAgendaTest, F3OnARepeatingEventDeletesTodaysOccurrenceOnly) {
    load({make_event(at(4, "0800", "Standup", EventType::Repeating))});
    ext(scan::kF3);
    key('x');  // ignored: only 1, 2 and Esc answer
    key('1');
    ext(scan::kPgDn);
    run();
    ASSERT_EQ(table.reschedules().size(), 1u);
    EXPECT_EQ(table.reschedules()[0].occurrence_date_text(), "03/16/26");
    EXPECT_TRUE(table.reschedules()[0].deletes_occurrence());
    EXPECT_EQ(table.events()[0].type(), EventType::Repeating);
    // The keys are F3, x, 1, PgDn and Esc. Screens 1 and 2 therefore show the question, screen 3
    // the same day after the answer, and screen 4 the next day.
    const auto& waits = terminal.screens_at_waits();
    EXPECT_NE(chars(waits.at(1), 10, 9, 63).find("Repeating Event"), std::string::npos);
    EXPECT_EQ(chars(waits.at(1), 13, 10, 43), "Press '1' to delete today's occurrance only");
    EXPECT_EQ(chars(waits.at(3), 4, 35, 14), " 8:00->       ");
    EXPECT_EQ(chars(waits.at(4), 4, 35, 14), " 8:00->Standup");  // the next day
}

// Untimed events sit below the slots; the marker reaches them, and F3 takes
// the event of its own row, also on a "**" row.
TEST_F(DayAgendaTest, F3TakesTheEventOfTheMarkersRow) {
    load({make_event(at(1, "0000", "Holiday")), make_event(at(2, "0900", "Nine")),
          make_event(at(3, "0910", "Ten past"))});
    // 17 steps lead from page row 1 to row 18, where the untimed event stands.
    for (int i = 0; i < 17; ++i) ext(scan::kDown);  // the bottom row
    ext(scan::kF3);
    ext(scan::kCtrlHome);
    // The rows from the top are 8:00, 8:30, 9:00 and then 9:10 with its "**", so three steps reach
    // the third event and pass by the second.
    for (int i = 0; i < 3; ++i) ext(scan::kDown);  // the "**" row
    ext(scan::kF3);
    run();
    EXPECT_EQ(chars(at_wait(17), 21, 40, 9), "->Holiday");
    EXPECT_EQ(table.events()[0].type(), EventType::DeletedNonRepeating);
    EXPECT_EQ(table.events()[1].type(), EventType::NonRepeating);
    EXPECT_EQ(table.events()[2].type(), EventType::DeletedNonRepeating);
    EXPECT_EQ(terminal.bells(), 0);
}

// A moved occurrence shows on its new day and time only; '1' there deletes
// it where it came from, so that it does not come back on its old day.
TEST_F(DayAgendaTest, MovedOccurrenceShowsOnItsNewDay) {
    load({make_event(at(4, "0800", "Standup", EventType::Repeating))},
         {testing::make_reschedule(4, "03/16/26", "03/18/26", "1400")});
    ext(scan::kPgDn);
    ext(scan::kPgDn);  // the 18th: once at 8:00 by the rule, once at 14:00
    // Twelve half hours after 8:00 is 14:00, on screen row 4 + 12 = 16.
    for (int i = 0; i < 12; ++i) ext(scan::kDown);
    ext(scan::kF3);
    key('1');
    run();
    const auto& waits = terminal.screens_at_waits();
    EXPECT_EQ(chars(waits.at(0), 4, 35, 14), " 8:00->       ");  // moved away from the 16th
    EXPECT_EQ(chars(waits.at(2), 4, 35, 14), " 8:00->Standup");
    EXPECT_EQ(chars(waits.at(2), 16, 35, 14), " 2:00  Standup");
    EXPECT_EQ(chars(waits.back(), 16, 35, 14), " 2:00->       ");
    ASSERT_EQ(table.reschedules().size(), 2u);
    // The old entry stays in the list but is marked as removed, and a second entry deletes the
    // occurrence under its original date, the 16th. Looking for it under the 18th would miss it,
    // since the 18th has an occurrence of its own by the rule.
    EXPECT_TRUE(table.reschedules()[0].is_removed());
    EXPECT_EQ(table.reschedules()[1].occurrence_date_text(), "03/16/26");
    EXPECT_TRUE(table.reschedules()[1].deletes_occurrence());
}

// The same day may show an event twice: by its rule and as an occurrence
// moved onto it. '1' deletes the occurrence on the marker's row, here the
// rule's own, and leaves the moved one alone.
TEST_F(DayAgendaTest, OneDeletesTheOccurrenceOnTheMarkersRow) {
    load({make_event(at(4, "0900", "Daily nine", EventType::Repeating))},
         {testing::make_reschedule(4, "03/16/26", "03/17/26", "1400")});
    ext(scan::kDown);
    ext(scan::kDown);  // the 9:00 row
    ext(scan::kF3);
    key('1');
    run(Date{3, 17, 2026});
    const auto& waits = terminal.screens_at_waits();
    EXPECT_EQ(chars(waits.at(0), 6, 35, 17), " 9:00  Daily nine");
    EXPECT_EQ(chars(waits.at(0), 16, 35, 17), " 2:00  Daily nine");
    ASSERT_EQ(table.reschedules().size(), 2u);
    EXPECT_FALSE(table.reschedules()[0].is_removed());  // the move stays
    EXPECT_EQ(table.reschedules()[1].occurrence_date_text(), "03/17/26");
    EXPECT_TRUE(table.reschedules()[1].deletes_occurrence());
    EXPECT_EQ(chars(waits.back(), 6, 35, 17), " 9:00->          ");
    EXPECT_EQ(chars(waits.back(), 16, 35, 17), " 2:00  Daily nine");
    EXPECT_EQ(terminal.bells(), 0);
}

// More untimed events than the 17 rows below the first: the marker brings
// the rest into the window, and F3 reaches them.
TEST_F(DayAgendaTest, EveryUntimedEventCanBeReached) {
    std::vector<EventRecord> events;
    for (int i = 0; i < 20; ++i) {
        const std::string name = "All day " + std::string(1, static_cast<char>('A' + i));
        events.push_back(make_event(at(i + 1, "0000", name)));
    }
    load(events);
    ext(scan::kDown);                            // row 2, the top untimed row: "All day Q"
    for (int i = 0; i < 3; ++i) ext(scan::kUp);  // R, S, T come down
    ext(scan::kF3);
    for (int i = 0; i < 16; ++i) ext(scan::kDown);  // the bottom row: "All day C"
    for (int i = 0; i < 2; ++i) ext(scan::kDown);   // B and A come back up
    ext(scan::kF3);
    run();
    const auto& waits = terminal.screens_at_waits();
    EXPECT_EQ(chars(waits.at(0), 3, 65, 8), "3 \x18, 0 \x19");
    EXPECT_EQ(chars(waits.at(1), 5, 40, 11), "->All day Q");
    EXPECT_EQ(chars(waits.at(4), 5, 40, 11), "->All day T");
    EXPECT_EQ(chars(waits.at(4), 21, 42, 9), "All day D");
    EXPECT_EQ(chars(waits.at(4), 3, 65, 8), "0 \x18, 3 \x19");
    EXPECT_EQ(table.events()[19].type(), EventType::DeletedNonRepeating);  // T
    EXPECT_EQ(chars(waits.at(waits.size() - 2), 21, 40, 11), "->All day A");
    EXPECT_EQ(table.events()[0].type(), EventType::DeletedNonRepeating);  // A
    for (int i = 1; i < 19; ++i) EXPECT_EQ(table.events()[i].type(), EventType::NonRepeating);
    EXPECT_EQ(chars(waits.at(0), 4, 35, 5), " 8:00");  // the first row keeps its slot
    EXPECT_EQ(terminal.bells(), 0);
}

// The one bell comes from F3 on the empty 8:30 row, which asks no question, so the next key is
// free to move the marker back up.
TEST_F(DayAgendaTest, F3TwoDeletesTheWholeEventAndEmptyRowsRing) {
    load({make_event(at(4, "0800", "Standup", EventType::Repeating))});
    ext(scan::kDown);
    ext(scan::kF3);  // nothing at 8:30
    ext(scan::kUp);
    ext(scan::kF3);
    key('2');
    run();
    EXPECT_EQ(terminal.bells(), 1);
    EXPECT_EQ(table.events()[0].type(), EventType::DeletedRepeating);
}

TEST_F(DayAgendaTest, F10DefinesAnEventAtTheMarkersSlot) {
    load({});
    ext(scan::kDown);
    ext(scan::kDown);
    ext(scan::kDown);  // 9:30
    ext(scan::kF10);
    // The form opens on the date row. This Enter accepts the day shown in the agenda, the 20th,
    // and not the current date.
    key(ch::kEnter);
    key(ch::kEnter);  // Enter keeps 09:30
    terminal.push_text("Review");
    ext(scan::kF5);
    run(Date{3, 20, 2026});
    ASSERT_EQ(table.event_count(), 1);
    EXPECT_EQ(table.events()[0].start_date_text(), "03/20/26");
    EXPECT_EQ(table.events()[0].start_time_text(), "0930");
    EXPECT_EQ(chars(terminal.screens_at_waits().back(), 7, 35, 13), " 9:30->Review");
}

TEST_F(DayAgendaTest, KeyLineClicksAreItsKeys) {
    load({});
    terminal.push_click(23, 56);  // "F1"
    terminal.push_click(23, 57);  // between F1 and F3: nothing
    terminal.push_click(23, 74);  // one past "F10", taken as F10 all the same
    key(ch::kEnter);
    key(ch::kEnter);
    terminal.push_text("Review");
    ext(scan::kF5);
    terminal.push_click(23, 35);  // "Esc-\x10Quit"
    EventScreens screens(ui, table, parameters, Date{3, 16, 2026});
    day_agenda(screens, gather, Date{3, 20, 2026}, {});
    EXPECT_EQ(help_topics, std::vector<int>{1});
    ASSERT_EQ(table.event_count(), 1);
    EXPECT_EQ(table.events()[0].start_time_text(), "0800");
    EXPECT_EQ(ui.windows.depth(), 0u);
    EXPECT_EQ(terminal.pending(), 0u);
}

// With one slot an hour from 20:00, only rows 1 to 4 have a time. Ctrl-End can still put the
// marker on row 18, while Down stops at 23:00: the fourth Down neither moves nor rings, so the two
// bells belong to F10 and Ctrl-PgDn.
TEST_F(DayAgendaTest, RowsPastMidnightTakeNoEventAndEndTheScrolling) {
    parameters.set_field(Field::SlotsPerHour, "1");
    parameters.set_field(Field::StartOfWorkday, "8p");  // 20:00
    load({});
    ext(scan::kCtrlEnd);   // row 18, past midnight
    ext(scan::kF10);       // no time of the day: bell, no form
    ext(scan::kCtrlPgDn);  // the day has ended: bell
    ext(scan::kCtrlHome);
    ext(scan::kDown);
    ext(scan::kDown);
    ext(scan::kDown);
    ext(scan::kDown);  // 23:00 is the last row with a time
    run();
    EXPECT_EQ(terminal.bells(), 2);
    EXPECT_EQ(table.event_count(), 0);
    const platform::CellScreen& last = terminal.screens_at_waits().back();
    EXPECT_EQ(chars(last, 4, 35, 7), " 8:00  ");
    EXPECT_EQ(chars(last, 7, 35, 7), "11:00->");
}

// The 20 lines are two more than the 18 rows. Down on the last row scrolls by one line, so two of
// the three presses scroll and the third has nowhere to go.
TEST_F(DayAgendaTest, ListModeScrollsToEveryLine) {
    parameters.set_field(Field::SlotsPerHour, "0");
    std::vector<EventRecord> events;
    for (int i = 0; i < 20; ++i)
        events.push_back(
            make_event(at(i + 1, std::to_string(1000 + i * 100 + (i % 2) * 30).substr(0, 4),
                          "Event " + std::to_string(i))));
    load(events);
    ext(scan::kCtrlEnd);
    ext(scan::kDown);
    ext(scan::kDown);
    ext(scan::kDown);  // the last line can be reached
    run();
    const platform::CellScreen& first = at_wait(0);
    EXPECT_EQ(chars(first, 3, 65, 8), "0 \x18, 2 \x19");
    const platform::CellScreen& last = terminal.screens_at_waits().back();
    EXPECT_EQ(chars(last, 3, 65, 8), "2 \x18, 0 \x19");
    EXPECT_NE(chars(last, 21, 35, 40).find("Event 19"), std::string::npos);
}

// One of the three print keys finds the callback set here and passes it the day shown. The other
// two find theirs empty and ring, which makes two bells. F1 asks for topic 1.
TEST_F(DayAgendaTest, PrintKeysRingUntilTheCalendarsExist) {
    load({});
    std::vector<Date> weekly;
    AgendaPrinting printing;
    printing.weekly_on_printer = [&](const Date& day) { weekly.push_back(day); };
    ext(scan::kF7);
    ext(scan::kF8);
    ext(scan::kF9);
    ext(scan::kF1);
    run(Date{3, 16, 2026}, printing);
    EXPECT_EQ(weekly, (std::vector<Date>{Date{3, 16, 2026}}));
    EXPECT_EQ(terminal.bells(), 2);
    EXPECT_EQ(help_topics, std::vector<int>{1});
}

}  // namespace
}  // namespace qv
