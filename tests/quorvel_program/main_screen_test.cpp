#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "platform/files.h"
#include "quorvel_program/date_moves.h"
#include "support/app_fixture.h"
#include "support/cells.h"

namespace qv {
namespace {

using platform::scan::kDel;
using platform::scan::kDown;
using platform::scan::kHome;
using platform::scan::kIns;
using platform::scan::kLeft;
using platform::scan::kPgDn;
using platform::scan::kPgUp;
using platform::scan::kRight;
using platform::scan::kUp;

class MainScreen : public testing::AppFixture {
  protected:
    // The screen while the main loop waits for its n-th input.
    const platform::CellScreen& main_screen(std::size_t n = 0) {
        return terminal_.screens_at_waits().at(1 + n);  // the first wait is "Hit any key"
    }
    // The month title and the highlighted day of a screen.
    std::string panel_title(const platform::CellScreen& s) { return s.row_text(3).substr(0); }
};

TEST_F(MainScreen, FreshDataDirectoryGetsDefaultParametersAndTodaysScreen) {
    std::remove((dir_ + "/CALEVENT.QV5").c_str());
    terminal_.push_key('y');  // create the events file
    terminal_.push_key('x');
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(setup_runs_, 1);
    const auto parameters = platform::read_file(dir_ + "/calparm.cp5");
    ASSERT_TRUE(parameters);
    EXPECT_EQ(parameters->size(), 569u);
    EXPECT_EQ(std::string(parameters->begin() + 374 + 25, parameters->begin() + 374 + 29), "2000");

    EXPECT_EQ(platform::read_file(dir_ + "/CALEVENT.QV5")->size(), 71u);
    const platform::CellScreen& startup = terminal_.screens_at_waits().at(1);
    EXPECT_EQ(chars(startup, 7, 30, 15), "  Quorvel 5.0c ");
    EXPECT_EQ(chars(startup, 24, 50, 26), "Hit any key to continue...");

    const platform::CellScreen& screen = terminal_.screens_at_waits().at(2);
    ASSERT_TRUE(testing::same_as_stored(screen, "quorvel_program/golden/main_2026_03_15.txt"));
    EXPECT_EQ(chars(screen, 1, 2, 23), "  Sunday  March 15,2026");
    EXPECT_EQ(chars(screen, 1, 55, 6), "26.074");
    EXPECT_FALSE(screen.cursor.visible());
}

// A six-week month whose last day is selected (the strip shares the sixth
// week's row), and a leap day.
TEST_F(MainScreen, StoredScreensOfFixedDates) {
    const struct {
        platform::LocalTime clock;
        const char* name;
        const char* status;  // date, date stamp and clock of row 1
        const char* first_week;
        int day_row, day_col;  // where the selected day is highlighted
    } dates[] = {
        {{2026, 8, 31, 23, 59, 0, 243, 1},
         "main_2026_08_31.txt",
         "  Monday  August 31,2026 26.243 11:59pm",
         "                           1   ",
         10,
         8},
        {{2024, 2, 29, 0, 30, 0, 60, 4},
         "main_2024_02_29.txt",
         " Thursday February 29,2024 24.060  0:30am",
         "                   1   2   3   ",
         9,
         20},
    };
    for (const auto& d : dates) {
        platform::OffscreenTerminal terminal;
        terminal.push_key('x');
        terminal.push_key('9');
        ProgramContext context;
        context.environment = {"QUORV5=" + dir_};
        context.clock = [&] { return d.clock; };
        context.run_setup = [] { return -1; };
        context.run_shell = [] { return 0; };
        QuorvelApp(terminal, std::move(context)).run();
        const platform::CellScreen& screen = terminal.screens_at_waits().at(1);
        EXPECT_TRUE(
            testing::same_as_stored(screen, std::string("quorvel_program/golden/") + d.name));

        // Row 1: the background with the date at column 2, the name at 29,
        // the date stamp at 55 and the clock at 71.
        const std::string status = d.status;
        const std::size_t date_end = status.find(' ', status.find(',') + 1);
        std::string row(80, '\xB1');
        row.replace(2, date_end, status.substr(0, date_end));
        row.replace(29, 15, "  Quorvel 5.0c ");
        row.replace(55, 6, status.substr(date_end + 1, 6));
        row.replace(71, 7, status.substr(date_end + 8));
        EXPECT_EQ(chars(screen, 1, 0, 80), row) << d.name;
        EXPECT_EQ(chars(screen, 5, 2, 31), d.first_week) << d.name;
        EXPECT_EQ(chars(screen, 10, 15, 1), "\x11") << d.name;  // the strip's left arrow
        for (int col : {d.day_col, d.day_col + 1})
            EXPECT_EQ(screen.at(d.day_row, col).attr, 0x1F) << d.name << " column " << col;
    }
}

TEST_F(MainScreen, KeysMoveTheSelectedDate) {
    const struct {
        std::uint8_t scan;
        const char* title;  // interior row 0 of the panel
        int highlighted;    // the day drawn highlighted
    } moves[] = {
        {kPgUp, "March 2026", 14}, {kPgDn, "March 2026", 15}, {kRight, "April 2026", 15},
        {kLeft, "March 2026", 15}, {kUp, "March 2027", 15},   {kDown, "March 2026", 15},
        {kIns, "March 2126", 15},  {kDel, "March 2026", 15},  {kHome, "March 2026", 15},
    };
    terminal_.push_key('x');
    for (const auto& m : moves) terminal_.push_key(0, m.scan);
    terminal_.push_key('q');
    EXPECT_EQ(run(), 0);
    for (std::size_t i = 0; i < std::size(moves); ++i) {
        const platform::CellScreen& s = main_screen(i + 1);
        EXPECT_NE(s.row_text(3).find(moves[i].title), std::string::npos) << i;
        int found = 0;
        for (int row = 5; row <= 10; ++row) {
            for (int col = 2; col <= 32; ++col) {
                if (s.at(row, col).attr == 0x1F) found = found * 10 + (s.at(row, col).ch - '0');
            }
        }
        EXPECT_EQ(found, moves[i].highlighted) << i;
    }
}

TEST(DateMoves, EdgesOfMonthsAndYears) {
    const Date today{3, 15, 2026};
    const struct {
        Date from;
        DateMove move;
        Date to;
    } table[] = {
        {{1, 31, 2024}, DateMove::NextMonth, {2, 28, 2024}},
        {{1, 31, 2026}, DateMove::NextMonth, {2, 28, 2026}},
        {{2, 28, 2024}, DateMove::NextDay, {2, 29, 2024}},
        {{2, 29, 2024}, DateMove::NextDay, {3, 1, 2024}},
        {{3, 1, 2024}, DateMove::PreviousDay, {2, 29, 2024}},
        {{1, 1, 2026}, DateMove::PreviousDay, {12, 31, 2025}},
        {{12, 31, 2026}, DateMove::NextDay, {1, 1, 2027}},
        {{12, 15, 2026}, DateMove::NextMonth, {1, 15, 2027}},
        {{1, 15, 2026}, DateMove::PreviousMonth, {12, 15, 2025}},
        {{3, 31, 2026}, DateMove::PreviousMonth, {2, 28, 2026}},
        {{5, 5, 50}, DateMove::PreviousCentury, {5, 5, -50}},
        {{5, 5, 2026}, DateMove::Today, today},
    };
    for (const auto& row : table) {
        EXPECT_EQ(move_date(row.from, row.move, today), row.to)
            << row.from.month << "/" << row.from.day << "/" << row.from.year;
    }
}

TEST_F(MainScreen, DelFromYearOneKeepsThePanelAtYearOne) {
    terminal_.push_key('x');
    for (int i = 0; i < 21; ++i) terminal_.push_key(0, kDel);
    terminal_.push_key('q');
    run();
    EXPECT_NE(main_screen(21).row_text(3).find("March 1 "), std::string::npos);
    EXPECT_NE(main_screen(20).row_text(3).find("March 26 "), std::string::npos);
}

TEST_F(MainScreen, October1582SkipsTenDays) {
    clock_ = {1582, 10, 20, 9, 0, 0, 293, 3};
    terminal_.push_key('x');
    terminal_.push_key('q');
    run();
    const platform::CellScreen& s = main_screen();
    EXPECT_EQ(chars(s, 3, 2, 31), "          October 1582         ");
    EXPECT_EQ(chars(s, 5, 2, 31), "       1   2   3   4  15  16   ");  // Monday the 1st
    EXPECT_EQ(chars(s, 6, 2, 31), "  17  18  19  20  21  22  23   ");
    EXPECT_EQ(chars(s, 7, 2, 31), "  24  25  26  27  28  29  30   ");
    EXPECT_EQ(chars(s, 8, 2, 31), "  31" + std::string(27, ' '));
    EXPECT_EQ(chars(s, 9, 2, 31), std::string(31, ' '));  // the incomplete row is not written
    for (int col = 2; col <= 32; ++col) EXPECT_NE(s.at(5, col).attr, 0x1F);
}

TEST_F(MainScreen, ClicksSelectDaysAndRunCommands) {
    clock_ = {2024, 2, 10, 9, 0, 0, 41, 6};  // February 2024 starts on a Thursday
    terminal_.push_key('x');
    terminal_.push_click(9, 20);             // the cell of February 29
    terminal_.push_key(platform::ch::kEsc);  // leaves its agenda
    terminal_.push_click(5, 4);              // a blank cell before the 1st: nothing
    terminal_.push_click(10, 18);            // the strip's right arrow: next month
    terminal_.push_click(24, 70);            // nowhere
    terminal_.push_click(21, 50);            // option 9: quit
    EXPECT_EQ(run(), 0);
    // The pick opened "Events for today" for the 29th; afterwards the day is today's again.
    EXPECT_EQ(chars(main_screen(1), 3, 35, 27), "Thursday February  29, 2024");
    EXPECT_EQ(main_screen(2), main_screen(0));  // no redraw after the day's screen
    EXPECT_EQ(chars(main_screen(4), 3, 2, 31).find("March 2024"), 11u);
    EXPECT_EQ(chars(main_screen(4), 7, 4, 2), "10");  // today's day number again
    EXPECT_EQ(main_screen(4).at(7, 4).attr, 0x1F);
}

// Whether any row of a screen holds the text.
bool shows(const platform::CellScreen& s, std::string_view text) {
    for (int row = 0; row < platform::kRows; ++row)
        if (s.row_text(row).find(text) != std::string::npos) return true;
    return false;
}

// One click on the main screen of March 15, 2026, and what the next wait shows:
// a month title in the panel, a window's text, or nothing changed (a click
// that quitted would leave no wait after it).
TEST_F(MainScreen, ClicksOnTheStripAndTheKeyLine) {
    const struct {
        int row, col;
        const char* shown;  // nullptr: the screen stays as it was
    } clicks[] = {
        {10, 15, "February 2026"},
        {10, 18, "April 2026"},
        {10, 21, "March 2025"},
        {10, 24, "March 2027"},
        {10, 30, "Quorvel Help Information"},
        {10, 31, "Quorvel Help Information"},
        {10, 16, nullptr},
        {10, 29, nullptr},
        {23, 6, "Quorvel Help Information"},
        {23, 14, "Quorvel Help Information"},
        {23, 20, "Upcoming events for"},
        {23, 40, "Upcoming events for"},
        {23, 46, "Lunar Predictions"},
        {23, 63, "Lunar Predictions"},
        {23, 15, nullptr},
        {23, 19, nullptr},
        {23, 41, nullptr},
        {23, 45, nullptr},
        {23, 64, nullptr},
        {18, 6, "Enter Command =>"},
        {18, 43, "Enter Command =>"},
        {19, 6, "Events File Stats"},
        {19, 43, "Events File Stats"},
        {19, 44, nullptr},
        {19, 45, nullptr},
        {22, 46, nullptr},
        {21, 70, nullptr},
        {21, 4, nullptr},
    };
    for (const auto& c : clicks) {
        platform::OffscreenTerminal terminal;
        terminal.push_key('x');
        terminal.push_click(c.row, c.col);
        terminal.push_key(27);
        terminal.push_key('q');
        ProgramContext context;
        context.environment = {"QUORV5=" + dir_};
        context.clock = [&] { return clock_; };
        context.run_setup = [] { return -1; };
        context.run_shell = [] { return 0; };
        QuorvelApp(terminal, std::move(context)).run();
        const auto& waits = terminal.screens_at_waits();
        ASSERT_GE(waits.size(), 3u) << c.row << "," << c.col;
        if (c.shown) {
            EXPECT_FALSE(shows(waits[1], c.shown)) << c.row << "," << c.col;
            EXPECT_TRUE(shows(waits[2], c.shown)) << c.row << "," << c.col << " " << c.shown;
        } else {
            EXPECT_EQ(waits[2], waits[1]) << c.row << "," << c.col;
        }
    }
}

// Home on the strip goes back to today's month after a move.
TEST_F(MainScreen, StripHomeReturnsToToday) {
    terminal_.push_key('x');
    terminal_.push_key(0, kIns);
    terminal_.push_click(10, 27);
    terminal_.push_key('q');
    run();
    EXPECT_TRUE(shows(main_screen(1), "March 2126"));
    EXPECT_TRUE(shows(main_screen(2), "March 2026"));
}

// A cell after March 31 selects today's day again and does nothing else: the
// panel stays as it was until the next move.
TEST_F(MainScreen, ClickAfterTheLastDaySelectsTodaysDay) {
    terminal_.push_key('x');
    terminal_.push_key(0, kPgDn);  // March 16
    terminal_.push_key(0, kPgDn);  // March 17
    terminal_.push_click(9, 16);   // the cell after the 31st
    terminal_.push_key(0, kPgDn);  // March 16
    terminal_.push_key('q');
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(chars(main_screen(2), 9, 2, 31), "  29  30  31                   ");
    EXPECT_EQ(main_screen(3), main_screen(2));
    EXPECT_EQ(main_screen(4).at(7, 8).attr, 0x1F);  // the 16th
    EXPECT_EQ(chars(main_screen(4), 7, 8, 2), "16");
}

// The right-hand column of options: 6 runs the shell, 9 quits.
TEST_F(MainScreen, RightHandOptionsByClick) {
    terminal_.push_key('x');
    terminal_.push_click(18, 46);  // 6) Dos Shell
    terminal_.push_click(18, 69);
    terminal_.push_click(21, 69);  // 9) Quit
    terminal_.push_key('6');       // never read
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(shell_runs_, 2);
    EXPECT_TRUE(platform::file_exists(dir_ + "/calparm.cp5"));
    EXPECT_FALSE(terminal_.input_ended());
}

// The letters of the options act as their numbers, in either case.
TEST_F(MainScreen, OptionLettersEDAndF) {
    terminal_.push_key('x');
    terminal_.push_key('E');
    terminal_.push_key(27);
    terminal_.push_key('D');
    terminal_.push_key('d');
    terminal_.push_key('F');
    terminal_.push_key(27);
    terminal_.push_key('f');
    terminal_.push_key(27);
    terminal_.push_key('q');
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(shell_runs_, 2);
    EXPECT_TRUE(shows(main_screen(1), "Enter Command =>"));  // the day agenda
    EXPECT_FALSE(shows(main_screen(4), "Events File Stats"));
    EXPECT_TRUE(shows(main_screen(5), "Events File Stats"));
    EXPECT_FALSE(shows(main_screen(6), "Events File Stats"));
    EXPECT_TRUE(shows(main_screen(7), "Events File Stats"));
}

TEST_F(MainScreen, GermanPanelAndStatusLine) {
    terminal_.push_key('x');
    terminal_.push_key('q');
    SystemParameters p = SystemParameters::defaults(false, 2026);
    p.change_language(Language::German);
    p.set_field(Field::FirstDayOfWeek, "1");
    std::ofstream(dir_ + "/calparm.cp5", std::ios::binary)
        .write(reinterpret_cast<const char*>(p.bytes().data()), 569);
    run();
    const platform::CellScreen& s = main_screen();
    EXPECT_EQ(chars(s, 1, 2, 22), " Sonntag  15 M\x84rz 2026");
    EXPECT_EQ(chars(s, 4, 2, 28), "   M   D   M   D   F   S   S");
    EXPECT_EQ(chars(s, 5, 2, 31), "                           1   ");  // Sunday last
    EXPECT_EQ(setup_runs_, 0);
}

TEST_F(MainScreen, DosShellHandsTheTerminalOverAndBack) {
    terminal_.push_key('x');
    terminal_.push_key('6');
    terminal_.push_key('q');
    run();
    EXPECT_EQ(shell_runs_, 1);
    EXPECT_NE(terminal_.plain_output().find("Type 'EXIT' to return to Quorvel"), std::string::npos);
    EXPECT_EQ(main_screen(1), main_screen(0));
}

TEST_F(MainScreen, UnwritableParameterFileEndsWithTheMessage) {
    std::system(("rm -rf '" + dir_ + "'").c_str());
    terminal_.push_key('x');
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(terminal_.plain_output(), "Unable to open Parm file \n");
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// Random keys and clicks over the main screen and the screens it opens:
// the program never crashes, whatever date the moves reach.
TEST_F(MainScreen, RandomInputNeverCrashes) {
    std::mt19937 random(5);
    const std::uint8_t scans[] = {kPgUp,
                                  kPgDn,
                                  kLeft,
                                  kRight,
                                  kUp,
                                  kDown,
                                  kIns,
                                  kDel,
                                  kHome,
                                  platform::scan::kF1,
                                  platform::scan::kF2,
                                  platform::scan::kF3,
                                  platform::scan::kF5};
    const char keys[] = {'2', '6', 'x', 27, 13, 5, 14, 'a', ' '};
    terminal_.push_key('x');
    for (int i = 0; i < 600; ++i) {
        switch (random() % 4) {
            case 0:
                terminal_.push_key(keys[random() % std::size(keys)]);
                break;
            case 1:
                terminal_.push_click(random() % 25, random() % 80);
                break;
            default:
                terminal_.push_key(0, scans[random() % std::size(scans)]);
                break;
        }
    }
    terminal_.push_key(27);
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST_F(MainScreen, EndOfInputEndsAsWithOptionNine) {
    terminal_.push_key('x');  // then nothing more: every wait answers Esc
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(platform::file_exists(dir_ + "/calparm.cp5"));
    EXPECT_TRUE(terminal_.input_ended());
}

}  // namespace
}  // namespace qv
