/*
 * Plays the setup program's screens with queued keys, first one screen at a time and then as a
 * whole run. The fixture provides a scratch data directory, an off-screen terminal and default
 * parameters; a screen function reads its keys from the terminal and stores its answers in the
 * parameters. Printing goes to a file, because QUORV5_LPT1 names a path in the scratch directory.
 * Screens are recorded at each wait for a key, so a test finds a message by counting the keys
 * typed before it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "parameters/parameter_file.h"
#include "platform/files.h"
#include "print_driver/driver.h"
#include "setup_program/driver_installation.h"
#include "setup_program/setup_program.h"
#include "support/cells.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using testing::chars;

constexpr std::uint8_t kEsc = 27;

class SetupScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        // Named by process and counter, so that neither parallel programs nor earlier tests leave
        // files here.
        dir_ = fs::temp_directory_path() /
               ("qv-setup-" + std::to_string(::getpid()) + "-" + std::to_string(++runs_));
        fs::create_directories(dir_);
        ::setenv("QUORV5_LPT1", (dir_ / "lpt1.out").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("QUORV5_LPT1");
        fs::remove_all(dir_);
    }
    std::string data() const { return dir_.string() + "/"; }
    // Copies the driver files of the build into the data directory. A test that does not call this
    // runs without any driver file, which some of them depend on.
    void ship_drivers() {
        for (const auto& entry : fs::directory_iterator(QV_BINARY_DIR "/share")) {
            if (entry.path().extension() == ".PD5") fs::copy(entry.path(), dir_);
        }
    }
    // The interior cells of the driver window: it opens at screen row 4, column 5.
    std::string driver_row(int row, int col, int length) {
        return chars(terminal_.shown(), 5 + row, 6 + col, length);
    }

    // Short paths: the path field holds 50 characters.
    static inline int runs_ = 0;
    fs::path dir_;
    // Declared before ui_, which is built from the terminal and the parameters; members are
    // initialised in this order.
    platform::OffscreenTerminal terminal_{false, false};
    SystemParameters parameters_ = setup_defaults(false, 2026);
    Ui ui_{terminal_, parameters_};
};

TEST_F(SetupScreens, DateOrderAcceptsOneToThreeAndRingsForTheRest) {
    // Both 4 and a are refused with a bell each, and the field then accepts 2. The choices are 1 =
    // dmy, 2 = mdy, 3 = ymd.
    terminal_.push_text("4\ra\r2\r");
    choose_date_order(ui_, parameters_);
    EXPECT_EQ(parameters_.field(Field::DateFormat), "mdy");
    EXPECT_EQ(terminal_.bells(), 2);
    EXPECT_TRUE(ui_.windows.empty());

    terminal_.push_text("1\r");
    choose_date_order(ui_, parameters_);
    EXPECT_EQ(parameters_.field(Field::DateFormat), "dmy");
    // Esc does not keep the dmy chosen just before; it sets mdy.
    terminal_.push_key(kEsc);
    choose_date_order(ui_, parameters_);
    EXPECT_EQ(parameters_.field(Field::DateFormat), "mdy");
}

// Only Enter gives an answer: Tab leaves the field with what it held before.
TEST_F(SetupScreens, DateOrderTakesOnlyWhatEnterStores) {
    // Had Tab stored the 3, the result would be ymd. Instead the bell rings once and the same
    // question takes the 1.
    terminal_.push_text("3\t1\r");
    choose_date_order(ui_, parameters_);
    EXPECT_EQ(parameters_.field(Field::DateFormat), "dmy");
    EXPECT_EQ(terminal_.bells(), 1);
    EXPECT_EQ(terminal_.pending(), 0u);
}

TEST_F(SetupScreens, LanguageRewritesTheYesNoFields) {
    // Esc picks English and writes its words into the fields. Their widths differ: "no " is
    // blank-filled, while CompressedPrint holds a bare n.
    terminal_.push_key(kEsc);
    choose_language(ui_, parameters_);
    EXPECT_EQ(parameters_.field(Field::CalendarLanguage), "Eng");
    EXPECT_EQ(parameters_.field(Field::AutoSortData), "yes");
    EXPECT_EQ(parameters_.field(Field::SortByTimeAlso), "no ");
    EXPECT_EQ(parameters_.field(Field::CompressedPrint), "n");

    // 5 is refused with a bell, 4 is German.
    terminal_.push_text("5\r4\r");
    choose_language(ui_, parameters_);
    EXPECT_EQ(terminal_.bells(), 1);
    EXPECT_EQ(parameters_.field(Field::CalendarLanguage), "Deu");
    EXPECT_EQ(parameters_.field(Field::AutoSortData), "ja  ");
    for (const Field f : {Field::ImmediatePurge, Field::JulianDate, Field::SortByTimeAlso,
                          Field::CompressedPrint}) {
        // CompressedPrint, a single n in English, now holds the whole word like the others.
        EXPECT_EQ(parameters_.field(f), "nein");
    }
    EXPECT_EQ(parameters_.language(), Language::German);
}

TEST_F(SetupScreens, TheSelectedMarkerMovesAndSaveStoresTheNames) {
    // Six keys give six waits, and entry n is the screen seen before key n was taken, counting
    // from 0. Entry 2 therefore shows the effect of "3" and Enter, entry 4 that of "5" and Enter.
    terminal_.push_text("3\r");
    terminal_.push_text("5\r");
    terminal_.push_text("S\r");
    EXPECT_FALSE(install_print_driver(ui_, data(), parameters_));
    // One wait for each key typed.
    const auto& at_waits = terminal_.screens_at_waits();
    ASSERT_EQ(at_waits.size(), 6u);
    EXPECT_EQ(chars(at_waits[2], 5 + 7, 6 + 48, 8), "Selected");
    // The marker must be wiped from the row of choice 3 when choice 5 takes it.
    EXPECT_EQ(chars(at_waits[4], 5 + 7, 6 + 48, 8), "        ");
    EXPECT_EQ(chars(at_waits[4], 5 + 9, 6 + 48, 8), "Selected");
    // A choice may use different drivers for the three calendars; choice 5 has its own for the
    // second.
    EXPECT_EQ(parameters_.driver_name(0), "ROLAND6.PD5");
    EXPECT_EQ(parameters_.driver_name(1), "ROLAND.PD5");
    EXPECT_EQ(parameters_.driver_name(2), "ROLAND6.PD5");
    // Saved without a test: the control strings stay empty.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(parameters_.control_string(i), "");
}

TEST_F(SetupScreens, DeskjetUsesOneDriverForEveryCalendar) {
    // The lower-case s saves just as S does.
    terminal_.push_text("6\rs\r");
    install_print_driver(ui_, data(), parameters_);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(parameters_.driver_name(i), "HPLJIIPP.PD5");
}

TEST_F(SetupScreens, EscAfterChoosingStoresNothingAndBeforeChoosingWarns) {
    // Keys and waits: T, Enter, then a blank on the reminder (entry 2), Esc, then a blank on the
    // warning (entry 4). The first Esc does not leave the window, because nothing was chosen yet;
    // the last one, after choice 2, does.
    terminal_.push_text("T\r");  // the reminder to choose first
    terminal_.push_key(' ');
    terminal_.push_key(kEsc);  // not yet selected
    terminal_.push_key(' ');
    terminal_.push_text("2\r");
    terminal_.push_key(kEsc);
    EXPECT_FALSE(install_print_driver(ui_, data(), parameters_));
    const auto& at_waits = terminal_.screens_at_waits();
    // Guards the fixed indexes below, which would otherwise read past the end if the dialog
    // stopped early.
    ASSERT_GE(at_waits.size(), 5u);
    EXPECT_NE(at_waits[2].row_text(10).find("Ooooops!"), std::string::npos);
    EXPECT_NE(at_waits[4].row_text(8).find("Print Driver not yet selected!"), std::string::npos);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(parameters_.driver_name(i), "");
}

TEST_F(SetupScreens, TestWithoutTheDriverFileEndsTheProgram) {
    terminal_.push_text("1\rT\r");
    terminal_.push_key(' ');
    // The result is empty when setup may go on to its next screen, and holds an exit status when
    // the program has to end, as it does here.
    const auto end = install_print_driver(ui_, data(), parameters_);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->status, kSetupDriverMissing);
    const auto& last = terminal_.screens_at_waits().back();
    EXPECT_NE(last.row_text(10).find("Have you read READ.ME yet?"), std::string::npos);
    EXPECT_NE(last.row_text(11).find("I cannot find the print driver EPSON.PD5. It"),
              std::string::npos);
    // The driver is looked for before anything goes to the port, so no output file appears.
    EXPECT_FALSE(fs::exists(dir_ / "lpt1.out"));
}

TEST_F(SetupScreens, TestPrintsThroughPortOneAndKeepsTheDriversStrings) {
    ship_drivers();
    // Choice 3, then the test page, then save. Testing is what fills the control strings; the save
    // without a test above leaves them empty.
    terminal_.push_text("3\rT\rS\r");
    EXPECT_FALSE(install_print_driver(ui_, data(), parameters_));
    const auto& at_waits = terminal_.screens_at_waits();
    // The last wait is the one for the Enter after S, so "Done" has to stay visible after the test
    // has finished.
    EXPECT_EQ(chars(at_waits.back(), 5 + 12, 6 + 48, 4), "Done");
    const auto page = platform::read_file((dir_ / "lpt1.out").string());
    ASSERT_TRUE(page);
    const std::string text(page->begin(), page->end());
    EXPECT_NE(text.find("This is Double\r\n\r"), std::string::npos);
    // The laser driver prints the line characters itself.
    EXPECT_NE(text.find("\xB3   This     \xB3"), std::string::npos);
    // Its strings are the parameter file's control strings, in the older order.
    PrintDriver driver;
    // Loaded from the same directory as a reference, so the test compares with the driver file
    // itself and contains no printer codes.
    ASSERT_TRUE(load_driver(data(), "HPLJIIPP.PD5", driver).ok());
    EXPECT_EQ(parameters_.control_string(0), driver.string(DriverString::DoubleWidth));
    EXPECT_EQ(parameters_.control_string(4), driver.string(DriverString::FormFeed));
    EXPECT_EQ(parameters_.control_string(5), driver.string(DriverString::InitString1));
    EXPECT_EQ(parameters_.control_string(7), "");
    EXPECT_EQ(parameters_.driver_name(1), "HPLJIIPP.PD5");
}

TEST_F(SetupScreens, PrinterNotReadyAsksAgainUntilEsc) {
    ship_drivers();
    ::setenv("QUORV5_LPT1", (dir_ / "no" / "such" / "dir").c_str(), 1);
    // The port now names a path whose directories do not exist, so it cannot be opened, although
    // the driver files are there. The blank at wait 4 brings the message back, and Esc at wait 5
    // gives up on the test but not on the window, where S still saves.
    terminal_.push_text("1\rT\r");
    terminal_.push_key(' ');
    terminal_.push_key(kEsc);
    terminal_.push_text("S\r");
    install_print_driver(ui_, data(), parameters_);
    const auto& at_waits = terminal_.screens_at_waits();
    ASSERT_GE(at_waits.size(), 6u);
    // Asked again after a key other than Esc.
    for (const int wait : {4, 5}) {
        EXPECT_NE(at_waits[wait].row_text(10).find("Ooooops!"), std::string::npos);
        EXPECT_NE(at_waits[wait].row_text(11).find("It appears that the program can't locate your"),
                  std::string::npos);
    }
    // A test that was given up must not be marked as done.
    EXPECT_EQ(chars(at_waits.back(), 5 + 12, 6 + 48, 4), "    ");
}

TEST_F(SetupScreens, EscOnTheIntroductionWritesNothing) {
    terminal_.push_key(kEsc);
    SetupProgram setup(terminal_, data(), 2026);
    EXPECT_EQ(setup.run(), kSetupNothingWritten);
    // Leaving at the introduction has its own exit status, and no parameter file may be left
    // behind.
    EXPECT_FALSE(fs::exists(dir_ / "calparm.cp5"));
}

TEST_F(SetupScreens, AWholeRunWritesTheParameterFile) {
    // A monochrome terminal in place of the fixture's, so that the choice of colours can be seen
    // in the file.
    platform::OffscreenTerminal mono(true, false);
    // The keys follow the order of the screens: introduction, older files, print driver, date
    // order, language. A new screen in between needs its keys at the same place here.
    mono.push_key(' ');        // introduction
    mono.push_key(kEsc);       // no older files
    mono.push_text("4\rS\r");  // HP Laserjet landscape
    mono.push_text("3\r");     // ymd
    mono.push_text("2\r");     // French
    SetupProgram setup(mono, data(), 2026);
    EXPECT_EQ(setup.run(), kSetupDone);
    const auto bytes = platform::read_file((dir_ / "calparm.cp5").string());
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 569u);
    // Read back from disk, so the checks below cover what was saved and not what the program held
    // in memory.
    const SystemParameters written = SystemParameters::from_bytes(bytes->data(), bytes->size());
    const SystemParameters mono_defaults = SystemParameters::defaults(true, 2026);
    for (int slot = 0; slot < kColourSlots; ++slot) {
        // All slots must match the monochrome defaults; the colour set follows the terminal, as no
        // key chose it.
        EXPECT_EQ(written.colour(slot), mono_defaults.colour(slot)) << slot;
    }
    EXPECT_EQ(written.legacy_driver_name(), "");
    EXPECT_EQ(written.field(Field::DateFormat), "ymd");
    EXPECT_EQ(written.field(Field::CalendarLanguage), "Fra");
    EXPECT_EQ(written.field(Field::AutoSortData), "oui ");
    // Comes from the year 2026 passed to SetupProgram.
    EXPECT_EQ(written.field(Field::CurrentCentury), "2000");
    EXPECT_EQ(written.driver_name(0), "HPLJP6.PD5");
    EXPECT_EQ(written.driver_name(1), "HPLJIIPL.PD5");
    EXPECT_EQ(written.driver_name(3), "");
    // The title stands on the background, followed by one NUL cell.
    const auto& first = mono.screens_at_waits().front();
    // The title has 29 characters and the NUL is the thirtieth cell. It is added as a single char
    // because a string made from a literal would end before it.
    EXPECT_EQ(chars(first, 1, 21, 30), std::string("  Quorvel 5.0 Setup Program  ") + '\0');
    EXPECT_EQ(first.at(1, 21).attr, 0x1F);
    EXPECT_EQ(first.at(0, 0).ch, 0xB1);
}

}  // namespace
}  // namespace qv
