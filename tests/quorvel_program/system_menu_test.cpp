/*
 * Drives option 5 of the main menu, the system menu, through whole runs of the program: printer
 * parameters, system defaults, window colours and the choice of an events file. A test queues its
 * keys and clicks first, run() plays them to the end, and the checks then read the screens
 * recorded at the key waits, the bell count and the files left in dir_. Where something must
 * happen in mid-run, the test sets shell_action_ and queues '6', the DOS shell. Screens are found
 * by wait number or by text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "events/events_file.h"
#include "events/events_table.h"
#include "parameters/parameter_file.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "support/app_fixture.h"

namespace qv {
namespace {

using platform::scan::kDown;
using platform::scan::kF5;
using platform::scan::kUp;

class SystemMenu : public testing::AppFixture {
  protected:
    // Built on each call, because dir_ is only known once SetUp() has run.
    std::string parameter_path() { return dir_ + "/calparm.cp5"; }
    // Reads the file afresh each time, so it gives what the last writer left on disk and not what
    // a session held in memory.
    SystemParameters parameters_on_disk() { return *read_parameter_file(parameter_path()); }
    // Past the start-up window, then option 5 and a choice of the system menu.
    void open_option(char option) {
        terminal_.push_key('x');
        terminal_.push_key('5');
        terminal_.push_key(option);
    }
    // 13 is Enter. In the defaults screen an accepted value leads to the next field, from 15 round
    // to 0. A refused one keeps the same field in edit, so the keys queued after it must allow for
    // that.
    void enter(std::string_view text) {
        terminal_.push_text(text);
        terminal_.push_key(13);
    }
    // Character 0 marks a key without a character, which is told by its scan code.
    void key(std::uint8_t scan) { terminal_.push_key(0, scan); }
    // The first screen a wait showed that holds the text.
    const platform::CellScreen& screen_with(std::string_view text) {
        for (const auto& screen : terminal_.screens_at_waits()) {
            if (screen.text().find(text) != std::string::npos) return screen;
        }
        // With no match the failure is recorded and the current screen returned, so that the
        // caller's other checks still run.
        ADD_FAILURE() << "no screen shows " << text;
        return terminal_.shown();
    }
};

TEST_F(SystemMenu, MenuAndDefaultsScreenAsDrawn) {
    terminal_.push_key('x');
    terminal_.push_key('5');
    terminal_.push_key('2');
    terminal_.push_key(27);
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    // Wait 0 is the start-up window and wait 1 the main screen. The '5' pressed there gives the
    // menu at wait 2, and '2' gives the defaults at wait 3.
    const auto& menu = terminal_.screens_at_waits().at(2);
    EXPECT_EQ(chars(menu, 8, 24, 31), "\xC9" + std::string(29, '\xCD') + "\xBB");
    EXPECT_EQ(chars(menu, 9, 26, 21), "1) Set Printer Parms ");
    EXPECT_EQ(chars(menu, 12, 26, 21), "4) Select Events File");
    EXPECT_EQ(chars(menu, 13, 26, 23), "F1 -> Help  Esc -> Quit");
    EXPECT_EQ(menu.at(9, 26).attr, 0x07);  // slot 17 holds 0: grey on black
    const auto& defaults = terminal_.screens_at_waits().at(3);
    EXPECT_EQ(chars(defaults, 3, 5, 71).find("Set System Defaults"), 25u);
    // The first field is being edited: its brackets stand at column 20.
    EXPECT_EQ(chars(defaults, 4, 7, 66),
              "Date Format      : [mdy ]    Date format on displays              ");
    EXPECT_EQ(chars(defaults, 8, 7, 18), "Sort by time also:");
    // The literal is split because a hex escape takes in every hex digit after it: "\x87a" would
    // swallow the first letter of "ais".
    EXPECT_EQ(chars(defaults, 13, 36, 37),
              "English, Fran\x87"
              "ais, Deutsch, Espa\xA4"
              "ol  ");
    // Field n stands in row 4 + n: field 0 in row 4, field 4 in row 8, field 9 in row 13 and field
    // 15 here in row 19.
    EXPECT_EQ(chars(defaults, 19, 7, 66),
              "1st Day of Week  :  0        0=Sunday, 1=Monday . . . 6=Saturday  ");
    EXPECT_EQ(defaults.at(4, 7).attr, 0x07);
    EXPECT_EQ(chars(defaults, 21, 7, 46), "F1 -> Help   Esc -> End/Nosave  F5 -> End/Save");
}

TEST_F(SystemMenu, DefaultsSavedWithF5AreInTheFileAndInUse) {
    open_option('2');
    enter("dmy");              // 0
    enter("n");                // 1 Auto Sort Data: no
    key(kDown);                // 2
    key(kDown);                // 3
    key(kDown);                // 4
    enter("2000");             // 5
    enter("0014");             // 6: 2p
    key(kDown);                // 7
    enter("4");                // 8
    key(kDown);                // 9
    key(kDown);                // 10
    enter("0");                // 11: N/A
    // No Enter follows: F5 itself takes in the text being typed, so "l" is checked, completed to
    // "Ltr " and saved.
    terminal_.push_text("l");  // 12: Ltr
    key(kF5);
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    const SystemParameters p = parameters_on_disk();
    // Once stored by the editor, the date format and the yes/no fields are filled up with blanks
    // to four characters. Left alone they keep their shorter text, "mdy" or "yes", so the blanks
    // show which fields were stored.
    EXPECT_EQ(p.field(Field::DateFormat), "dmy ");
    EXPECT_EQ(p.field(Field::AutoSortData), "no  ");
    EXPECT_EQ(p.field(Field::ImmediatePurge), "no  ");  // Down checks and stores it too
    EXPECT_EQ(p.field(Field::CurrentCentury), "2000");
    EXPECT_EQ(p.field(Field::StartOfWorkday), "2p");
    EXPECT_EQ(p.field(Field::SlotsPerHour), "4");
    EXPECT_EQ(p.field(Field::AutoSaveNumber), "N/A");
    EXPECT_EQ(p.field(Field::LunarCycle), "Ltr ");
    EXPECT_EQ(terminal_.bells(), 0);
}

// Another session on another events file of the data directory saves a
// setting while this one runs (here from the DOS shell): this session's
// saves and its quit write only what it changed, and the other's stays.
TEST_F(SystemMenu, SettingsAnotherSessionSavedMeanwhileStay) {
    int shells = 0;
    // Runs twice: before this session's F5 save, and again between that save and the quit. Each
    // call reads the file as it is now and changes only its own settings, as a second session
    // would.
    shell_action_ = [&] {
        SystemParameters other = parameters_on_disk();
        if (++shells == 1) {
            other.set_field(Field::EarlyWarning, "33");
            other.set_colour(slot::kOptions, 0x1E00);
        } else {
            other.set_field(Field::FirstDayOfWeek, "1");
        }
        ASSERT_TRUE(write_parameter_file(parameter_path(), other));
    };
    terminal_.push_key('x');
    terminal_.push_key('6');
    terminal_.push_key('5');
    terminal_.push_key('2');
    for (int field = 0; field < 8; ++field) key(kDown);
    enter("4");  // 8 Slots per hour
    key(kF5);
    terminal_.push_key('6');  // and once more, with nothing changed here
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    const SystemParameters p = parameters_on_disk();
    // This session read its settings before the 33 was written. Had F5 written its whole set, the
    // older value would be back; in the same way the quit must not undo the "1" of the second
    // shell call.
    EXPECT_EQ(p.field(Field::EarlyWarning), "33");
    EXPECT_EQ(p.colour(slot::kOptions), 0x1E00);
    EXPECT_EQ(p.field(Field::SlotsPerHour), "4");
    EXPECT_EQ(p.field(Field::FirstDayOfWeek), "1");
}

TEST_F(SystemMenu, BadValueBellsAndTheFieldIsEditedAgain) {
    open_option('2');
    enter("2dy");
    // Only lower case is accepted, so this is refused like "2dy" before it, which makes the two
    // bells.
    enter("DMY");
    enter("ymd");
    key(kF5);
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(terminal_.bells(), 2);
    // Waits 0 to 2 take 'x', '5' and '2', and waits 3 to 6 take "2dy" and Enter. Wait 7 is thus
    // the first screen after the refusal.
    const auto& after_bad = terminal_.screens_at_waits().at(7);
    EXPECT_EQ(chars(after_bad, 4, 26, 6), "[mdy ]");  // the stored text again
    EXPECT_EQ(parameters_on_disk().field(Field::DateFormat), "ymd ");
}

TEST_F(SystemMenu, EscDiscardsEveryAcceptedField) {
    // A first run that changes nothing writes the parameter file, whose bytes are the measure for
    // the second. The terminal is not replaced between them, so the keys queued below go to the
    // second run.
    const platform::Bytes before = [&] {
        terminal_.push_key('x');
        terminal_.push_key('9');
        run();
        return *platform::read_file(parameter_path());
    }();
    open_option('2');
    enter("dmy");
    enter("n");
    key(kUp);
    key(kUp);  // 15
    enter("1");
    terminal_.push_key(27);
    // 180 - 100 is 80, the scan code of the Down arrow.
    terminal_.push_key(0, 180 - 100);  // Down on the main screen: the year before
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(*platform::read_file(parameter_path()), before);
    // The month panel still starts its weeks on Sunday.
    EXPECT_EQ(chars(terminal_.screens_at_waits().back(), 4, 2, 4), "   S");
}

TEST_F(SystemMenu, LanguageChangeRewritesYesNoAndRedrawsTheMainScreen) {
    open_option('2');
    // Nine Downs lead from field 0 to field 9, the language. "deu" then moves on to 10, "1" to 11,
    // and four more Downs reach 15.
    for (int k = 0; k < 9; ++k) key(kDown);
    enter("deu");
    enter("1");  // 10
    for (int k = 11; k < 15; ++k) key(kDown);
    enter("1");  // 15: Monday first
    key(kF5);
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    const SystemParameters p = parameters_on_disk();
    EXPECT_EQ(p.field(Field::CalendarLanguage), "Deu ");
    // The yes/no fields change to the new language although no key typed them: "ja" is filled up
    // to four characters, "nein" needs no blanks.
    EXPECT_EQ(p.field(Field::AutoSortData), "ja  ");
    EXPECT_EQ(p.field(Field::SortByTimeAlso), "nein");
    EXPECT_EQ(p.field(Field::FirstDayOfWeek), "1   ");
    EXPECT_EQ(p.language(), Language::German);
    const auto& main = terminal_.screens_at_waits().back();
    // The fixed clock's March 15, 2026 is a Sunday, and \x84 is the a-umlaut of code page 437.
    EXPECT_EQ(chars(main, 1, 2, 27), " Sonntag  15 M\x84rz 2026\xB1\xB1\xB1\xB1\xB1");
    EXPECT_EQ(chars(main, 4, 2, 28), "   M   D   M   D   F   S   S");
}

TEST_F(SystemMenu, ImmediatePurgeWithoutAutoSortIsRefused) {
    open_option('2');
    key(kDown);
    // This must be accepted before the next line can conflict with it. The purge is checked
    // against the value just entered here, not against the one on disk, which F5 has yet to
    // replace.
    enter("n");  // Auto Sort Data: no
    enter("y");  // Immediate Purge: yes is refused
    terminal_.push_key(' ');
    key(kF5);  // the stored "no" is checked again and saved
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(terminal_.bells(), 2);
    const auto& window = screen_with("Incompatible");
    EXPECT_EQ(chars(window, 11, 14, 40), "***** Incompatible Options Chosen! *****");
    EXPECT_EQ(chars(window, 13, 14, 41), "If you choose the Immediate Purge option,");
    // Attribute 0x47 has the background in its high digit: 4 is red, with 7, grey, for the text.
    EXPECT_EQ(window.at(11, 14).attr, 0x47);
    EXPECT_EQ(parameters_on_disk().field(Field::ImmediatePurge), "no  ");
    EXPECT_EQ(parameters_on_disk().field(Field::AutoSortData), "no  ");
}

TEST_F(SystemMenu, UpOnTheFirstOptionThenEnterRunsTheLast) {
    terminal_.push_key('x');
    terminal_.push_key('5');
    key(kUp);
    terminal_.push_key(13);
    terminal_.push_key(27);
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    // Up goes round from option 1 to option 4, the events file picker. The title is found 4
    // characters into the part read from column 30, so it starts at column 34.
    EXPECT_EQ(chars(screen_with("Pick a file"), 2, 30, 21).find("Pick a file"), 4u);
}

TEST_F(SystemMenu, AnotherEventsFileIsOpenedAfterTheCurrentOneIsSaved) {
    create_empty_events_file(dir_ + "/work.qv5");
    create_empty_events_file(dir_ + "/a-name-too-long.qv5");  // not a DOS name: not offered
    terminal_.push_key('x');
    terminal_.push_key('2');  // statistics: a new text, one unsaved change
    terminal_.push_text("Before the switch");
    key(kF5);
    open_option('4');
    key(kDown);
    terminal_.push_key(13);
    terminal_.push_key('2');
    terminal_.push_key(27);
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    const auto& picker = screen_with("Pick a file");
    EXPECT_EQ(chars(picker, 4, 32, 17), "[ ]  CALEVENT.QV5");
    EXPECT_EQ(picker.at(4, 37).attr, 0xE6);
    EXPECT_EQ(chars(picker, 5, 32, 13), "     work.qv5");
    // Two files fill rows 4 and 5, and the key lines follow at once in row 6. A third name in the
    // list would push them down by one.
    EXPECT_EQ(chars(picker, 6, 31, 17), "F1 Help  Esc Quit");
    EXPECT_EQ(chars(picker, 7, 31, 12), "Ins New file");
    EXPECT_EQ(chars(picker, 8, 30, 1), "\xC8");
    const auto& screens = terminal_.screens_at_waits();
    // Searched from the end, because the statistics window was already open once before the
    // switch, when it belonged to CALEVENT.QV5.
    const auto last_stats = std::find_if(screens.rbegin(), screens.rend(), [](const auto& s) {
        return s.text().find("Events File Stats") != std::string::npos;
    });
    ASSERT_NE(last_stats, screens.rend());
    EXPECT_EQ(chars(*last_stats, 9, 3, 21), "File Name => work.qv5");
    // At the quit the session works on work.qv5, so the text can only have reached the former file
    // when the files were switched.
    const auto saved = decode_events_file(*platform::read_file(dir_ + "/CALEVENT.QV5"));
    EXPECT_EQ(saved.header.file_text().substr(0, 17), "Before the switch");
}

TEST_F(SystemMenu, AFileOfAnEarlierReleaseIsRefusedAndTheCurrentOneStays) {
    create_empty_events_file(dir_ + "/old.qv5");
    platform::Bytes bytes = *platform::read_file(dir_ + "/old.qv5");
    // The version is stored low byte first: 0x90, 0x01 is 0x0190 = 400, while a new file carries
    // 500.
    bytes[8] = 0x90;  // version 400
    bytes[9] = 0x01;
    platform::write_file_atomic(dir_ + "/old.qv5", bytes);
    open_option('4');
    key(kDown);
    terminal_.push_key(13);
    // Closes the refusal window, so that the '2' after it reaches the main screen and opens the
    // statistics.
    terminal_.push_key(' ');
    terminal_.push_key('2');
    terminal_.push_key(27);
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    EXPECT_NE(screen_with("Events file not opened").text().find("needs converting"),
              std::string::npos);
    EXPECT_EQ(chars(screen_with("Events File Stats"), 9, 3, 25), "File Name => CALEVENT.QV5");
    EXPECT_EQ(*platform::read_file(dir_ + "/old.qv5"), bytes);
}

// Switching files hands the lock over: the new file is held before the old
// one is let go, and a file another session holds is not opened.
TEST_F(SystemMenu, AnotherEventsFileIsHeldAndTheFormerOneLetGo) {
    create_empty_events_file(dir_ + "/work.qv5");
    std::vector<platform::LockStatus> former, chosen;
    shell_action_ = [&] {
        // Each probe is a temporary that ends with its statement. If it kept work.qv5 locked, the
        // switch later in this run would be refused.
        former.push_back(platform::FileLock::try_lock(dir_ + "/CALEVENT.QV5").status());
        chosen.push_back(platform::FileLock::try_lock(dir_ + "/work.qv5").status());
    };
    open_option('4');
    // The session holds this file itself: its own lock must not make the reading fail, and the
    // lock must still be there afterwards.
    terminal_.push_key(13);  // the file in use, read again
    terminal_.push_key('6');
    terminal_.push_key('5');
    terminal_.push_key('4');
    key(kDown);
    terminal_.push_key(13);
    terminal_.push_key('6');
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    // Held means that the probe got the lock, so the file was free; InUse means that the session
    // had it. The first entry is from before the switch, the second from after it.
    EXPECT_EQ(former, (std::vector{platform::LockStatus::InUse, platform::LockStatus::Held}));
    EXPECT_EQ(chosen, (std::vector{platform::LockStatus::Held, platform::LockStatus::InUse}));
    for (const auto& screen : terminal_.screens_at_waits())
        EXPECT_EQ(screen.text().find("Events file not opened"), std::string::npos);
    // The exact list also shows that neither locking nor saving leaves another file in the data
    // directory.
    EXPECT_EQ(platform::find_files(dir_, "*"),
              (std::vector<std::string>{"CALEVENT.QV5", "calparm.cp5", "work.qv5"}));
}

TEST_F(SystemMenu, AFileHeldByAnotherSessionIsNotOpenedAndTheCurrentOneStays) {
    create_empty_events_file(dir_ + "/work.qv5");
    const platform::Bytes work = *platform::read_file(dir_ + "/work.qv5");
    // A named object, so that the lock lasts through run(). Test and program share one process, so
    // the lock has to shut out a second holder within the same process too.
    const platform::FileLock other_session = platform::FileLock::try_lock(dir_ + "/work.qv5");
    ASSERT_TRUE(other_session.held());
    open_option('4');
    key(kDown);
    terminal_.push_key(13);
    terminal_.push_key(' ');
    terminal_.push_key('2');
    terminal_.push_key(27);
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    EXPECT_NE(screen_with("Events file not opened")
                  .text()
                  .find("work.qv5 is in use by another Quorvel session"),
              std::string::npos);
    EXPECT_EQ(chars(screen_with("Events File Stats"), 9, 3, 25), "File Name => CALEVENT.QV5");
    EXPECT_EQ(*platform::read_file(dir_ + "/work.qv5"), work);
}

TEST_F(SystemMenu, EscInThePickerKeepsTheFile) {
    open_option('4');
    terminal_.push_key(27);
    // One Esc leaves both the picker and the system menu: this '2' opens the statistics from the
    // main screen, whereas in the system menu it would open the defaults.
    terminal_.push_key('2');
    terminal_.push_key(27);
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(chars(screen_with("Events File Stats"), 9, 3, 25), "File Name => CALEVENT.QV5");
}

TEST_F(SystemMenu, NewWindowColoursRedrawTheMainScreenAndReachTheFile) {
    open_option('3');
    // The colour is typed as a hexadecimal attribute: 1f is bright white on blue.
    enter("1f");
    key(kF5);
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    const auto& main = terminal_.screens_at_waits().back();
    EXPECT_EQ(main.at(0, 0).ch, 0xB1);
    EXPECT_EQ(main.at(0, 0).attr, 0x1F);
    // Row 24, column 79 is the last cell of the 25 by 80 screen, so the new colour reaches from
    // corner to corner.
    EXPECT_EQ(main.at(24, 79).attr, 0x1F);
    EXPECT_EQ(main.at(1, 0).attr, 0x1F);  // the status line keeps its own colour from column 2
    EXPECT_EQ(main.at(1, 2).attr, 0x71);
    EXPECT_EQ(chars(main, 1, 71, 7), "10:00am");  // the clock is drawn again
    // The parameter file keeps the attribute in the high byte: 0x1F becomes 0x1F00.
    EXPECT_EQ(parameters_on_disk().colour(slot::kBackground), 0x1F00);
}

TEST_F(SystemMenu, ColourChangerInsideTheDefaultsScreenSavesOnlyTheColours) {
    open_option('2');
    for (int k = 0; k < 9; ++k) key(kDown);
    enter("deu");           // accepted in memory only
    terminal_.push_key(5);  // Ctrl+E on the defaults window (slot 18)
    // Raises the attribute by one, from 0x20 to 0x21, which is saved as 0x2100.
    key(kUp);
    key(kF5);
    terminal_.push_key(27);  // the defaults screen ends without saving
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    const SystemParameters p = parameters_on_disk();
    EXPECT_EQ(p.colour(18), 0x2100);  // the changer started from its own 0x20
    // The changer's F5 must not carry along the fields accepted so far. "Eng" and the unpadded
    // "yes" are the texts from before the defaults screen was opened.
    EXPECT_EQ(p.field(Field::CalendarLanguage), "Eng");
    EXPECT_EQ(p.field(Field::AutoSortData), "yes");
    EXPECT_EQ(p.language(), Language::English);
}

TEST_F(SystemMenu, DefaultsFieldsWrapAndClicksActAsKeys) {
    terminal_.push_key('x');
    terminal_.push_key('5');
    // Option 1 stands in row 9 of the menu, so row 10 is option 2.
    terminal_.push_click(10, 40);  // option 2 by the mouse
    key(kUp);                      // from field 0 to 15
    enter("6");                    // 15, then on to field 0
    terminal_.push_click(9, 30);   // field 5
    terminal_.push_text("1950");
    // The words "F5 -> End/Save" cover columns 39 to 52 of the key line. Unlike the F5 key, which
    // takes in typed text, the click drops the 1950, and the century stays 2000.
    terminal_.push_click(21, 45);  // F5 on the stored text, not the typed one
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    const SystemParameters p = parameters_on_disk();
    EXPECT_EQ(p.field(Field::FirstDayOfWeek), "6   ");
    EXPECT_EQ(p.field(Field::CurrentCentury), "2000");
    // Up and the click on another row both leave field 0 without storing it, so its text has no
    // blank at the end.
    EXPECT_EQ(p.field(Field::DateFormat), "mdy");  // only visited
    EXPECT_EQ(terminal_.bells(), 0);
}

TEST_F(SystemMenu, ClickOnTheMenuKeyLineQuits) {
    terminal_.push_key('x');
    terminal_.push_key('5');
    // The key line starts at column 26 and "Esc -> Quit" covers columns 38 to 48.
    terminal_.push_click(13, 40);  // "Esc -> Quit"
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(terminal_.screens_at_waits().back().text().find("Set Printer"), std::string::npos);
}

TEST_F(SystemMenu, ANewEventsFileIsNamedCreatedAndOpened) {
    open_option('4');
    key(platform::scan::kIns);
    terminal_.push_text("../x");
    terminal_.push_key(13);  // refused: no directory part
    // Closes the refusal window; the name is then asked for again.
    terminal_.push_key(' ');
    terminal_.push_text("diary");
    terminal_.push_key(13);
    terminal_.push_key('y');  // create it
    terminal_.push_key('2');
    terminal_.push_key(27);
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    // With one file in the list the key lines stand a row higher than with two: "Ins New file" is
    // in row 6, not 7.
    EXPECT_EQ(chars(screen_with("Pick a file"), 6, 31, 12), "Ins New file");
    EXPECT_NE(screen_with("Not an events file name").text().find("\".QV5\" is added"),
              std::string::npos);
    EXPECT_NE(screen_with("cannot locate").text().find("DIARY.QV5"), std::string::npos);
    const auto& screens = terminal_.screens_at_waits();
    const auto last_stats = std::find_if(screens.rbegin(), screens.rend(), [](const auto& s) {
        return s.text().find("Events File Stats") != std::string::npos;
    });
    ASSERT_NE(last_stats, screens.rend());
    // The typed "diary" has become DIARY.QV5, in capitals and with the extension added.
    EXPECT_EQ(chars(*last_stats, 9, 3, 22), "File Name => DIARY.QV5");
    const auto created = decode_events_file(*platform::read_file(dir_ + "/DIARY.QV5"));
    EXPECT_EQ(created.header.version(), 500);
    // Looks in the parent of the data directory, where "../x" would have put the file.
    EXPECT_FALSE(platform::file_exists(dir_ + "/../x.QV5"));
}

// The new file is read inside the "Get another file" window, so that its
// progress line goes with it and the main screen is as it was.
TEST_F(SystemMenu, ANewEventsFileIsReadInsideItsWindow) {
    open_option('4');
    key(platform::scan::kIns);
    enter("diary");
    terminal_.push_key('y');
    terminal_.push_key('9');
    EXPECT_EQ(run(), 0);
    const auto& screens = terminal_.screens_at_waits();
    // Stops here if there are too few screens, since screens[1] below is not range-checked.
    ASSERT_GE(screens.size(), 3u);
    // Wait 1 is the main screen that took the '5', and the last wait is the one that took the '9'.
    // Equal text means that no window or progress line was left behind.
    EXPECT_EQ(screens.back().text(), screens[1].text());  // as when '5' was pressed
}

TEST_F(SystemMenu, DriverTestPageGoesToThePrinterOfTheCommandLine) {
    const auto shipped = platform::read_file(QV_BINARY_DIR "/share/EPSON.PD5");
    ASSERT_TRUE(shipped);
    platform::write_file_atomic(dir_ + "/EPSON.PD5", *shipped);
    ::setenv("QUORV5_LPT2", (dir_ + "/lpt2").c_str(), 1);
    open_option('1');
    terminal_.push_key('2');
    terminal_.push_key(13);
    key(platform::scan::kF9);
    terminal_.push_key(27);
    terminal_.push_key(27);
    terminal_.push_key('9');
    // /2 selects LPT2, and the variable set above names the file that stands for that port.
    EXPECT_EQ(run({"/2"}), 0);
    ::unsetenv("QUORV5_LPT2");
    const auto printed = platform::read_file(dir_ + "/lpt2");
    ASSERT_TRUE(printed);
    // Init String 1 and 2 of the driver first ("ESC @", "ESC 0"), a form feed last.
    EXPECT_EQ(std::string(printed->begin(), printed->begin() + 4),
              "\x1b@\x1b"
              "0");
    EXPECT_EQ(printed->back(), 0x0C);
    // Printing the test page and leaving with Esc must not rewrite the driver.
    EXPECT_EQ(*platform::read_file(dir_ + "/EPSON.PD5"), *shipped);
}

TEST_F(SystemMenu, AParameterFileThatCannotBeWrittenEndsTheProgramAfterTheEventsAreSaved) {
    // A directory in the file's place stops the write for root as well, which taking away write
    // permission would not do. It is done from the shell because the program has to read its
    // parameters normally at the start.
    shell_action_ = [this] {
        std::remove(parameter_path().c_str());
        ::mkdir(parameter_path().c_str(), 0755);  // no file can replace it now
    };
    terminal_.push_key('x');
    terminal_.push_key('2');
    terminal_.push_text("Kept");
    key(kF5);                 // one unsaved change of the events
    terminal_.push_key('6');  // the DOS shell swaps the parameter file for a directory
    terminal_.push_key('5');
    terminal_.push_key('2');
    // This save meets the directory and ends the program with status 1, so no '9' is queued after
    // it.
    key(kF5);
    EXPECT_EQ(run(), 1);
    EXPECT_NE(terminal_.plain_output().find("Unable to open Parm file "), std::string::npos);
    // The events were changed only in memory until then, so finding the text on disk shows that
    // they were saved on the way out.
    const auto saved = decode_events_file(*platform::read_file(dir_ + "/CALEVENT.QV5"));
    EXPECT_EQ(saved.header.file_text().substr(0, 4), "Kept");
    ::rmdir(parameter_path().c_str());
}

}  // namespace
}  // namespace qv
