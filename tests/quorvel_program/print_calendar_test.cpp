// Option 7 of the main menu: the print dialog's steps and keys, and the
// calendar it writes to disk, to the console's file or to the printer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/files.h"
#include "print_driver/driver.h"
#include "support/app_fixture.h"

namespace qv {
namespace {

using platform::ch::kEnter;
using platform::ch::kEsc;

class PrintCalendar : public testing::AppFixture {
  protected:
    void SetUp() override {
        AppFixture::SetUp();
        PrintDriver driver;
        driver.set_box_height(4);
        driver.set_normal_width(78);
        driver.set_compressed_width(127);
        for (int i = 0; i < 8; ++i) driver.set_tab_position(i, static_cast<std::int16_t>(11 * i));
        driver.set_tab_logic(TabLogic::DotMatrix);
        driver.set_box_chars(kNormalBoxChars);
        driver.set_string(DriverString::InitString1, "\x1b@");
        driver.set_string(DriverString::FormFeed, "\x0c");
        driver.set_string(DriverString::TabAdvance,
                          "\x1b"
                          "D");
        ASSERT_TRUE(save_driver(dir_ + "/", "EPSON.PD5", driver).ok());
        previous_dir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);  // the calendar file lies in the current directory
        ::unsetenv("QUORV5_LPT1");
    }
    void TearDown() override {
        std::filesystem::current_path(previous_dir_);
        ::unsetenv("QUORV5_LPT1");
        AppFixture::TearDown();
    }

    // Starts, opens the dialog and types the answers; the field editor ends each with Enter.
    void answer(std::initializer_list<std::string> answers) {
        terminal_.push_key('x');  // "Hit any key"
        terminal_.push_key('7');
        for (const std::string& text : answers) {
            terminal_.push_text(text);
            terminal_.push_key(kEnter);
        }
    }
    std::string calendar() const {
        const auto bytes = platform::read_file(dir_ + "/calprint.prt");
        return bytes ? std::string(bytes->begin(), bytes->end()) : "";
    }
    static int pages(const std::string& bytes) {
        return static_cast<int>(std::count(bytes.begin(), bytes.end(), '\x0c'));
    }
    // The first screen a program wait showed the text (code page 437) on.
    const platform::CellScreen* screen_with(std::string_view text) const {
        for (const auto& screen : terminal_.screens_at_waits()) {
            for (int row = 0; row < platform::kRows; ++row) {
                if (chars(screen, row, 0, platform::kCols).find(text) != std::string::npos) {
                    return &screen;
                }
            }
        }
        return nullptr;
    }
    bool shown(std::string_view text) const { return screen_with(text) != nullptr; }

    std::filesystem::path previous_dir_;
};

TEST_F(PrintCalendar, DiskWritesTheMonthOfTheDefaultText) {
    answer({"d", ""});  // Mar26, the month of today
    EXPECT_EQ(run(), 0);
    const std::string bytes = calendar();
    EXPECT_EQ(pages(bytes), 1);
    EXPECT_EQ(bytes.substr(0, 12), std::string("\x1b@\x1b"
                                               "D\x0b\x16!,7BM\0",
                                               12));
    EXPECT_NE(bytes.find("March 2026\r\n\r"), std::string::npos);
    EXPECT_EQ(bytes.back(), '\x0c');
    const platform::CellScreen* dialog = screen_with("Print Calendar");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(chars(*dialog, 12, 14, 51), "\xc9" + std::string(17, '\xcd') + "Print Calendar" +
                                              std::string(18, '\xcd') + "\xbb");
    EXPECT_EQ(chars(*dialog, 13, 15, 33), " Printer,Console,Disk? (P/C/D):[ ");
    EXPECT_EQ(chars(*dialog, 17, 20, 24), "F1 -> Help   Esc -> Quit");
    const platform::CellScreen* range = screen_with("Enter month and year:");
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(chars(*range, 14, 15, 49), " Enter month and year: [Mar26               ] \x11 \x10");
}

TEST_F(PrintCalendar, WholeYearOneMonthPerPageAndRangesAcrossTheYearEnd) {
    answer({"D", "*", "m"});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(pages(calendar()), 12);
    EXPECT_NE(calendar().find("December 2026"), std::string::npos);
}

// The year page is written unconverted: its lines end LF CR.
TEST_F(PrintCalendar, WholeYearOnOnePage) {
    answer({"d", "*2027", "y"});  // over the five letters of "Mar26"
    EXPECT_EQ(run(), 0);
    const std::string bytes = calendar();
    EXPECT_EQ(pages(bytes), 1);
    EXPECT_NE(bytes.find("January 2027"), std::string::npos);
    const std::size_t first_end = bytes.find('\n');
    EXPECT_EQ(bytes.substr(first_end - 1, 3), " \n\r");
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 60);
}

TEST_F(PrintCalendar, RangeAcrossTheYearEnd) {
    answer({"d", "nov26-feb27"});
    EXPECT_EQ(run(), 0);
    const std::string bytes = calendar();
    EXPECT_EQ(pages(bytes), 4);
    EXPECT_LT(bytes.find("November 2026"), bytes.find("February 2027"));
}

TEST_F(PrintCalendar, BadLettersAndRangesRingAndAskAgain) {
    answer({"x", "d"});
    for (int i = 0; i < 5; ++i) terminal_.push_key(0, platform::scan::kDel);  // "Mar26" goes
    terminal_.push_text("07");  // one-digit months are typed as one character
    terminal_.push_key(kEnter);
    terminal_.push_key(kEsc);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(terminal_.bells(), 2);
    EXPECT_FALSE(platform::file_exists(dir_ + "/calprint.prt"));
}

// "*28" typed over the default "Jan28" leaves "*2828": a year outside the
// Current Century is refused as other bad ranges are, and asked again.
TEST_F(PrintCalendar, AYearOutsideTheCenturyIsAskedAgain) {
    clock_ = {2028, 1, 10, 10, 0, 0, 10, 1};
    answer({"d", "*28"});
    terminal_.push_key(kEsc);
    EXPECT_EQ(run(), 0);
    const platform::CellScreen* again = screen_with("[*2828");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(chars(*again, 14, 15, 49), " Enter month and year: [*2828               ] \x11 \x10");
    EXPECT_FALSE(shown("Year or Month per page"));
    EXPECT_FALSE(platform::file_exists(dir_ + "/calprint.prt"));
}

TEST_F(PrintCalendar, UpGoesBackToTheDestination) {
    answer({"p"});
    terminal_.push_key(0, platform::scan::kUp);
    terminal_.push_text("d");
    terminal_.push_key(kEnter);
    terminal_.push_text("5");
    terminal_.push_key(kEnter);
    EXPECT_EQ(run(), 0);
    EXPECT_NE(calendar().find("May 2026"), std::string::npos);
}

TEST_F(PrintCalendar, ConsoleWritesTheFileAndBrowsesIt) {
    answer({"c", "Apr26"});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(pages(calendar()), 1);
    const platform::CellScreen* browse = screen_with("Browse Calendar on Disk");
    ASSERT_NE(browse, nullptr);
    EXPECT_NE(chars(*browse, 1, 0, 80).find("April 2026"), std::string::npos);
    EXPECT_EQ(chars(*browse, 23, 1, 56),
              "F1 -> Help    Esc -> Quit   + Next   - Prev  \x11  \x18  \x19  \x10 ");
}

TEST_F(PrintCalendar, BrowseWithoutACalendarSaysHowToMakeOne) {
    terminal_.push_key('x');
    terminal_.push_key('8');
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(shown("No calendar has  "));
    EXPECT_TRUE(shown("7 to create one. "));
}

// An empty calendar file holds no page: the browse says how to make one and
// the session goes on to its end, its events saved.
TEST_F(PrintCalendar, BrowseAnEmptyCalendarFileSaysHowToMakeOne) {
    ASSERT_TRUE(platform::write_file_atomic(dir_ + "/calprint.prt", "", 0));
    terminal_.push_key('x');
    terminal_.push_key('8');
    terminal_.push_key('x');  // "Hit any key now"
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(shown("No calendar has  "));
    EXPECT_FALSE(shown("+ Next   - Prev"));
}

// Week rows scroll by the box height: a driver whose Lines per Box is below 1
// is refused, as the monthly calendar refuses it, and nothing is browsed.
TEST_F(PrintCalendar, BrowseRefusesADriverTheMonthlyCalendarRefuses) {
    answer({"d", "Apr26"});
    terminal_.push_key('9');
    ASSERT_EQ(run(), 0);
    const auto printed = platform::read_file(dir_ + "/calprint.prt");
    ASSERT_TRUE(printed);
    for (const int height : {0, -1, -5, -200}) {
        PrintDriver driver;
        ASSERT_TRUE(load_driver(dir_ + "/", "EPSON.PD5", driver).ok());
        driver.set_box_height(static_cast<std::int16_t>(height));
        ASSERT_TRUE(save_driver(dir_ + "/", "EPSON.PD5", driver).ok());
        terminal_ = platform::OffscreenTerminal();
        terminal_.push_key('x');
        terminal_.push_key('8');
        for (int i = 0; i < 3; ++i) terminal_.push_key(0, platform::scan::kDown);
        EXPECT_EQ(run(), 0) << height;
        EXPECT_TRUE(shown("The print driver EPSON.PD5 cannot show a monthly calendar:")) << height;
        EXPECT_TRUE(shown("its Lines per Box is below 1.")) << height;
        EXPECT_FALSE(shown("+ Next   - Prev")) << height;
        EXPECT_EQ(platform::read_file(dir_ + "/calprint.prt"), printed) << height;
    }
}

// More than twelve pages: '+' goes through all of them and back to the first.
TEST_F(PrintCalendar, BrowsePagesOnThroughThirteenMonths) {
    std::string bytes;
    for (int i = 0; i < 13; ++i) {
        bytes += "Page " + std::to_string(i) + "\n\r" + std::string(100, '.') + "\n\r\x0c";
    }
    ASSERT_TRUE(platform::write_file_atomic(dir_ + "/calprint.prt", bytes.data(), bytes.size()));
    terminal_.push_key('x');
    terminal_.push_key('8');
    for (int i = 0; i < 13; ++i) terminal_.push_key('+');
    terminal_.push_key('-');
    EXPECT_EQ(run(), 0);  // the keys end with Esc
    const auto& screens = terminal_.screens_at_waits();
    const auto first_row = [&](std::size_t back) {
        return chars(screens.at(screens.size() - back), 1, 1, 7);
    };
    EXPECT_EQ(first_row(3), "Page 12");  // the thirteenth page, then round to the first and back
    EXPECT_EQ(first_row(2), "Page 0 ");
    EXPECT_EQ(first_row(1), "Page 12");
}

// Calendar files are written by the program's one atomic save, which keeps
// a symbolic link and replaces its target: a calprint.prt that is a link
// stays one, and the calendar lands where it points.
TEST_F(PrintCalendar, ACalendarFileThatIsALinkKeepsItsTarget) {
    std::filesystem::create_directory(dir_ + "/kept");
    std::filesystem::create_symlink("kept/calprint.prt", dir_ + "/calprint.prt");
    answer({"d", "Apr26"});
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir_ + "/calprint.prt"));
    const auto bytes = platform::read_file(dir_ + "/kept/calprint.prt");
    ASSERT_TRUE(bytes);
    const std::string calendar(bytes->begin(), bytes->end());
    EXPECT_EQ(pages(calendar), 1);
    EXPECT_NE(calendar.find("April 2026"), std::string::npos);
}

TEST_F(PrintCalendar, AgendaF9WritesTheDayItShows) {
    terminal_.push_key('x');
    terminal_.push_key('1');
    terminal_.push_key(0, platform::scan::kPgDn);  // the next day
    terminal_.push_key(0, platform::scan::kF9);
    EXPECT_EQ(run(), 0);
    const auto day = platform::read_file(dir_ + "/calpday.prt");
    ASSERT_TRUE(day);
    EXPECT_NE(std::string(day->begin(), day->end()).find("Monday, March 16, 2026\r\n\r"),
              std::string::npos);
}

TEST_F(PrintCalendar, F6WritesTheWeekAndF8PrintsTheDay) {
    ::setenv("QUORV5_LPT1", (dir_ + "/lpt1").c_str(), 1);
    terminal_.push_key('x');
    terminal_.push_key(0, platform::scan::kF6);
    terminal_.push_key(0, platform::scan::kF8);
    EXPECT_EQ(run(), 0);
    const auto week = platform::read_file(dir_ + "/testweek.prt");
    ASSERT_TRUE(week);
    const std::string week_text(week->begin(), week->end());
    EXPECT_NE(week_text.find("Weekly Calendar for March 9 - 15, 2026\r\n\r"), std::string::npos);
    const auto day = platform::read_file(dir_ + "/lpt1");
    ASSERT_TRUE(day);
    const std::string day_text(day->begin(), day->end());
    EXPECT_NE(day_text.find("Sunday, March 15, 2026\n\r"), std::string::npos);
    EXPECT_EQ(day_text.find("\r\n"), std::string::npos);  // the printer gets LF CR
}

TEST_F(PrintCalendar, PrinterGetsThePagesThroughItsPort) {
    ::setenv("QUORV5_LPT1", (dir_ + "/lpt1").c_str(), 1);
    answer({"p", "Apr26"});
    EXPECT_EQ(run(), 0);
    const auto printed = platform::read_file(dir_ + "/lpt1");
    ASSERT_TRUE(printed);
    EXPECT_EQ(pages(std::string(printed->begin(), printed->end())), 1);
    EXPECT_FALSE(platform::file_exists(dir_ + "/calprint.prt"));
}

TEST_F(PrintCalendar, EscInThePrinterProblemWritesNothing) {
    ::setenv("QUORV5_LPT1", (dir_ + "/no/such/dir/lpt1").c_str(), 1);
    answer({"p", "Apr26"});
    terminal_.push_key(kEsc);  // in "Printer Problem?"
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(shown("There appears to be a problem with the Printer"));
    EXPECT_TRUE(shown("on LPT1. Please ready the printer and hit any "));
    EXPECT_FALSE(platform::file_exists(dir_ + "/calprint.prt"));
}

// A driver cut short prints nothing: the window says why, as for a missing one.
TEST_F(PrintCalendar, DamagedDriverIsRefusedWithTheReason) {
    const auto whole = platform::read_file(dir_ + "/EPSON.PD5");
    ASSERT_TRUE(whole);
    ASSERT_TRUE(platform::write_file_atomic(dir_ + "/EPSON.PD5", whole->data(), 100));
    ::setenv("QUORV5_LPT1", (dir_ + "/lpt1").c_str(), 1);
    answer({"p", "Apr26"});
    EXPECT_EQ(run({"/n"}), 0);
    EXPECT_TRUE(shown("The print driver EPSON.PD5 is damaged!"));
    EXPECT_TRUE(shown("The file ends after 100 of its 586 bytes;"));
    EXPECT_FALSE(shown("...done!"));
    const auto printed = platform::read_file(dir_ + "/lpt1");
    EXPECT_TRUE(!printed || printed->empty());
}

TEST_F(PrintCalendar, IgnoredPrinterStatusNeverAsks) {
    ::setenv("QUORV5_LPT1", (dir_ + "/lpt1").c_str(), 1);
    answer({"p", "Apr26"});
    EXPECT_EQ(run({"/n"}), 0);
    EXPECT_FALSE(shown("Printer Problem?"));
    EXPECT_TRUE(platform::file_exists(dir_ + "/lpt1"));
}

// A calendar that cannot be written leaves no file behind and says so.
// A directory in the file's place refuses the new file, for root too: the
// pages written so far must not stay behind under another name either.
TEST_F(PrintCalendar, FailedWriteLeavesNoHalfFile) {
    const std::string out = dir_ + "/out";
    std::filesystem::create_directories(out + "/calprint.prt");
    std::filesystem::current_path(out);
    answer({"d", "Apr26"});
    EXPECT_EQ(run(), 0);
    std::filesystem::current_path(dir_);
    EXPECT_TRUE(shown("The calendar could not be written to calprint.prt:"));
    EXPECT_TRUE(std::filesystem::is_directory(out + "/calprint.prt"));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(out))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"calprint.prt"});
}

TEST_F(PrintCalendar, KeyWhilePrintingOffersToAbort) {
    answer({"d", "4/26-5/26"});
    terminal_.push_key('x');   // hit while printing
    terminal_.push_key(kEsc);  // "Abort Printing?": stop this calendar
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(shown("A key has been hit. If you want to stop printing"));
    const std::string bytes = calendar();
    EXPECT_EQ(pages(bytes), 2);  // April is cut off and ended, May printed whole
    EXPECT_LT(bytes.find('\x0c'),
              bytes.find("May 2026\r\n\r"));  // the title, not the small calendar
}

}  // namespace
}  // namespace qv
