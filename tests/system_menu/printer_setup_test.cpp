/*
 * Drives the printer set-up with scripted keys and clicks on an off-screen terminal and checks
 * what it leaves behind: the return value, the captured screens, the bells, the chosen driver
 * names and the driver files. The fixture writes two driver files into a fresh directory. A test
 * then queues its whole input before calling run(), because the set-up reads that queue until it
 * ends. Saved files are decoded back to raw records and checked at fixed byte offsets, so a change
 * in the record layout shows up here even if the program still reads its own files.
 */
#include "system_menu/printer_setup.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/files.h"
#include "print_driver/driver.h"
#include "support/cells.h"

namespace qv {
namespace {

namespace scan = platform::scan;
using testing::chars;

// The record a driver file holds, read the way the layout says: CR LF is
// one LF, Ctrl-Z ends the data.
std::vector<std::uint8_t> record_of(const std::string& path) {
    // A missing file gives an empty record, the same as an empty file. Tests that index into a new
    // file therefore assert the record's size first.
    const auto file = platform::read_file(path);
    std::vector<std::uint8_t> record;
    if (!file) return record;
    for (std::size_t i = 0; i < file->size(); ++i) {
        const std::uint8_t b = (*file)[i];
        // The data ends at the first 26, wherever it stands, so a 26 inside a string would hide
        // all the fields after it.
        if (b == 26) break;
        // Only the CR is skipped here; the LF after it is pushed on the next pass, so 13 10 65
        // becomes 10 65. A CR with no LF behind it is kept as data.
        if (b == 13 && i + 1 < file->size() && (*file)[i + 1] == 10) continue;
        record.push_back(b);
    }
    return record;
}

// Reads a string field of at most 31 bytes, ending early at a zero byte. The strings lie 31 bytes
// apart from offset 77: Init String 1 at 77, Init String 2 at 77 + 31 = 108, Double Width at 77 +
// 4 * 31 = 201. The offset is not checked against the record's size.
std::string string_field(const std::vector<std::uint8_t>& record, std::size_t offset) {
    std::string text;
    for (std::size_t i = offset; i < offset + 31 && record[i] != 0; ++i) text += char(record[i]);
    return text;
}

// Joins two bytes, low byte first: 0D 00 gives 13. The cast to 16 bits restores the sign, so FF FF
// gives -1 and not 65535.
int number_at(const std::vector<std::uint8_t>& record, std::size_t offset) {
    return static_cast<std::int16_t>(record[offset] | record[offset + 1] << 8);
}

// Holds the terminal, the parameters and a private driver directory for one test. GoogleTest
// builds a new fixture for each test, so files saved by one are not seen by the next.
class PrinterSetup : public ::testing::Test {
  protected:
    PrinterSetup() : parameters(SystemParameters::defaults(false, 2026)), ui(terminal, parameters) {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal. The slash added below lets file names be appended directly.
        char name[] = "/tmp/qv-setup-XXXXXX";
        dir = std::string(::mkdtemp(name)) + "/";
        PrintDriver driver;
        driver.set_description("Test printer");
        driver.set_string(DriverString::InitString1, "\x1b@");
        driver.set_box_height(13);
        driver.set_normal_width(78);
        driver.set_compressed_width(127);
        driver.set_tab_logic(TabLogic::DotMatrix);
        for (int i = 0; i < 8; ++i) driver.set_tab_position(i, static_cast<std::int16_t>(11 * i));
        driver.set_box_chars(kNormalBoxChars);
        // Both files hold the same record and differ in name only. The tests depend on the picking
        // list showing EPSON.PD5 first and LASER.PD5 second.
        save_driver(dir, "EPSON.PD5", driver);
        save_driver(dir, "LASER.PD5", driver);
        // Kept as the raw bytes on disk, not as a decoded record, so that comparing against it
        // also notices a rewrite that changes only the encoding.
        original = *platform::read_file(dir + "EPSON.PD5");
        ui.input.poll(kMouseSetup);
    }
    ~PrinterSetup() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    // Runs the set-up on the queued input and returns its result: the tests expect true once
    // something was saved and false when it was left without saving. The callback takes the place
    // of the printer; it stores a copy of the driver, so later edits cannot change what a test
    // finds in `printed`.
    bool run() {
        return printer_setup(ui, parameters, dir, [this](const PrintDriver& driver) {
            printed.push_back(driver);
            return true;
        });
    }
    // Sends a key that has no character: the character is 0 and the scan code alone tells which
    // key it is.
    void key(std::uint8_t scan) { terminal.push_key(0, scan); }
    // Choice 2 with the first driver (EPSON.PD5) picked.
    void edit_epson() {
        terminal.push_key('2');
        terminal.push_key(13);
    }
    // Finds the first captured screen that contains the text, so a window that changed while open
    // is seen as it looked at first. If none matches, the test is marked as failed but goes on,
    // and the current screen is returned so that the caller still has a valid reference.
    const platform::CellScreen& screen_with(std::string_view text) {
        for (const auto& screen : terminal.screens_at_waits()) {
            if (screen.text().find(text) != std::string::npos) return screen;
        }
        ADD_FAILURE() << "no screen shows " << text;
        return terminal.shown();
    }
    std::vector<std::uint8_t> epson() { return record_of(dir + "EPSON.PD5"); }

    // `ui` is built from `terminal` and `parameters`, and members are initialised in the order
    // they are declared, so these two must stay above it.
    SystemParameters parameters;
    platform::OffscreenTerminal terminal;
    Ui ui;
    std::string dir;
    platform::Bytes original;
    std::vector<PrintDriver> printed;  // the drivers the test page was printed with
};

TEST_F(PrinterSetup, ChoosingTheMonthlyDriverChangesOnlyTheSecondName) {
    terminal.push_key('1');
    terminal.push_key('2');
    key(scan::kDown);  // LASER.PD5
    terminal.push_key(13);
    terminal.push_key('x');  // beeps
    terminal.push_key(27);
    EXPECT_TRUE(run());
    EXPECT_EQ(parameters.driver_name(DriverUse::DailyAndWeekly), "EPSON.PD5");
    EXPECT_EQ(parameters.driver_name(DriverUse::Monthly), "LASER.PD5");
    EXPECT_EQ(parameters.driver_name(DriverUse::Yearly), "EPSON.PD5");
    EXPECT_EQ(terminal.bells(), 1);
    // The last captured wait is the one that Esc answered, after the new name had been put into
    // the row.
    const auto& select = terminal.screens_at_waits().back();
    EXPECT_EQ(chars(select, 3, 16, 46), "Choose which print driver you wish to change: ");
    EXPECT_EQ(chars(select, 5, 16, 38), "2) Monthly Calendar uses LASER.PD5    ");
    EXPECT_EQ(chars(select, 8, 16, 23), "F1 -\x10 Help  Esc -\x10 Quit");
}

TEST_F(PrinterSetup, EscWithoutAChoiceSavesNothing) {
    terminal.push_key('1');
    terminal.push_key(27);
    EXPECT_FALSE(run());
    const auto& first = terminal.screens_at_waits().at(0);
    EXPECT_EQ(chars(first, 4, 21, 36), "1) Set default drivers for calendars");
    EXPECT_EQ(chars(first, 8, 21, 11), "Esc -> quit");
}

TEST_F(PrinterSetup, KeyLineClicksOfTheEditor) {
    edit_epson();
    // The label starts at column 3 and is 13 characters long, so column 15 is its last cell and 16
    // the first one outside.
    terminal.push_click(22, 16);  // one past "F9-Test print": nothing
    terminal.push_click(22, 15);  // "F9-Test print"
    terminal.push_click(23, 0);   // the frame before "Esc-Quit": nothing
    terminal.push_click(23, 1);   // the blank before "Esc-Quit", taken as Esc all the same
    terminal.push_key('x');       // the set-up has ended: never read
    EXPECT_FALSE(run());
    EXPECT_EQ(printed.size(), 1u);
    // The one input left is the 'x', which shows that the click on column 1 ended the set-up at
    // once.
    EXPECT_EQ(terminal.pending(), 1u);
    EXPECT_EQ(*platform::read_file(dir + "EPSON.PD5"), original);
}

TEST_F(PrinterSetup, TheWholeRowOfEscQuits) {
    // The text "Esc -> quit" covers columns 21 to 31 only, yet the row answers as far as column
    // 60, the last cell before the frame.
    terminal.push_click(8, 61);  // the frame: nothing
    terminal.push_click(8, 60);  // far right of "Esc -> quit"
    terminal.push_key('x');
    EXPECT_FALSE(run());
    EXPECT_EQ(terminal.pending(), 1u);
}

TEST_F(PrinterSetup, EditorShowsEveryField) {
    edit_epson();
    terminal.push_key(27);
    terminal.push_key(27);
    EXPECT_FALSE(run());
    // The values expected below are those the fixture put into the driver, such as tab stops 11 *
    // i, shown as 0, 11, 22, 33 and 44.
    const auto& s = screen_with("Set up Printer");
    EXPECT_EQ(chars(s, 2, 2, 45), "Print Driver -> EPSON           Test printer ");
    EXPECT_EQ(chars(s, 3, 2, 63),
              "MPM Status -> Disabled                  Tab Logic -> Dot Matrix");
    EXPECT_EQ(chars(s, 4, 3, 28), "Init String 1          [\x1b@  ");
    EXPECT_EQ(chars(s, 6, 3, 12), "Double Width");
    EXPECT_EQ(chars(s, 16, 3, 13), "Tab / Advance");
    EXPECT_EQ(chars(s, 20, 3, 51), "Tab Positions           0     11    22    33    44 ");
    EXPECT_EQ(chars(s, 21, 3, 62),
              "Box Height   13    Normal Width   78   Compressed Width   127 ");
    EXPECT_EQ(chars(s, 23, 3, 73),
              "Esc-Quit  F1-Help  F5-Save  F6-MPM  F7-Tabs  F8-Chng Name  F10-Chng Chars");
    EXPECT_EQ(*platform::read_file(dir + "EPSON.PD5"), original);
}

TEST_F(PrinterSetup, EscapeSequenceTypedIntoAStringIsSavedAsItsBytes) {
    edit_epson();
    key(scan::kDown);  // Init String 2
    terminal.push_key(27);
    terminal.push_text("E");
    // Enter stores the string and moves down to Double Width, whereas leaving that row with Up
    // stores nothing.
    terminal.push_key(13);
    terminal.push_text("xyz");  // Double Width: left with Up, dropped
    key(scan::kUp);
    key(scan::kF5);
    EXPECT_TRUE(run());
    const auto record = epson();
    ASSERT_EQ(record.size(), PrintDriver::kSize);
    // The literal is split because a \x escape takes in all the hex digits that follow: written as
    // one, "\x1bE" would be read as the single number 1BE.
    EXPECT_EQ(string_field(record, 108),
              "\x1b"
              "E");
    EXPECT_EQ(record[110], 0);
    EXPECT_EQ(string_field(record, 201), "");
    EXPECT_EQ(string_field(record, 77), "\x1b@");
    EXPECT_EQ(number_at(record, 38), 13);
}

// F1, F6, F7, F8 and F10 leave a string row without storing what was typed
// there; the row shows its stored string again.
TEST_F(PrinterSetup, KeysThatActElsewhereDropTheTypedString) {
    const std::vector<std::pair<std::uint8_t, std::vector<std::uint8_t>>> cases = {
        {scan::kF1, {}},
        {scan::kF6, {}},
        {scan::kF7, {}},
        {scan::kF8, {27}},    // the name field left with Esc
        {scan::kF10, {27}}};  // "Change Characters" left with Esc
    // All passes use the same file, and each one saves it. That works because the string under
    // test must come out unchanged every time, while what F6 and F7 alter is not looked at.
    for (const auto& [leaving, then] : cases) {
        edit_epson();
        terminal.push_text("xyz");
        key(leaving);
        for (const std::uint8_t k : then) terminal.push_key(k);
        key(scan::kF5);
        // The cast makes a failure print the scan code as a number; a std::uint8_t would be
        // printed as a character.
        EXPECT_TRUE(run()) << int(leaving);
        EXPECT_EQ(string_field(epson(), 77), "\x1b@") << int(leaving);
        // The opening bracket stands in column 26, so the string itself starts at 27. The blank in
        // the third cell shows that no 'z' of "xyz" remained.
        EXPECT_EQ(chars(terminal.screens_at_waits().back(), 4, 27, 3), "\x1b@ ") << int(leaving);
    }
    edit_epson();
    terminal.push_text("xyz");
    key(scan::kF9);  // the test page prints what was typed, and so it stays
    key(scan::kF5);
    EXPECT_TRUE(run());
    EXPECT_EQ(string_field(epson(), 77), "xyz");
}

TEST_F(PrinterSetup, NumbersSizesFilterModeAndTabLogic) {
    edit_epson();
    // Init String 1 is on screen row 4 and Tab Positions on row 20, so 16 steps down reach the
    // first tab.
    for (int i = 0; i < 16; ++i) key(scan::kDown);
    terminal.push_text("5");  // first tab: 5, then through the series
    terminal.push_key(13);
    terminal.push_text("300");  // out of range: bell, the field again
    terminal.push_key(13);
    terminal.push_text("12");
    key(scan::kDown);          // ends the series, to the size row
    terminal.push_text("20");  // Box Height above 16
    terminal.push_key(13);
    terminal.push_text("9 ");
    terminal.push_key(13);
    terminal.push_text("80");
    terminal.push_key(13);
    terminal.push_text("130");
    terminal.push_key(13);
    key(scan::kF6);
    key(scan::kF6);
    key(scan::kF6);
    key(scan::kF6);  // Non-LQ Mode
    key(scan::kF7);  // Laser
    key(scan::kF5);
    EXPECT_TRUE(run());
    // One bell for the tab position 300 and one for the box height 20.
    EXPECT_EQ(terminal.bells(), 2);
    const auto record = epson();
    // Tab position i is stored at 46 + 2 * i. The third, at 50, still holds its old 11 * 2 = 22,
    // because Down ended the series after the second.
    EXPECT_EQ(number_at(record, 46), 5);
    EXPECT_EQ(number_at(record, 48), 12);
    EXPECT_EQ(number_at(record, 50), 22);
    EXPECT_EQ(number_at(record, 38), 9);
    EXPECT_EQ(number_at(record, 40), 80);
    EXPECT_EQ(number_at(record, 42), 130);
    EXPECT_EQ(number_at(record, 44), 1);
    EXPECT_EQ(record[573], '0');
}

TEST_F(PrinterSetup, NewNameSavesAnotherFileAndTheOldOneStays) {
    edit_epson();
    key(scan::kF8);
    terminal.push_text("MINE.XYZ");
    terminal.push_key(13);
    terminal.push_text("My own printer");
    terminal.push_key(13);
    key(scan::kF5);
    EXPECT_TRUE(run());
    EXPECT_EQ(*platform::read_file(dir + "EPSON.PD5"), original);
    // The typed extension is not kept: MINE.XYZ is saved as MINE.pd5.
    const auto record = record_of(dir + "MINE.pd5");
    ASSERT_EQ(record.size(), PrintDriver::kSize);
    // The description is at the very start of the record and ends with a zero byte, which is where
    // this string stops.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record.data())), "My own printer");
}

TEST_F(PrinterSetup, NameWithADirectoryIsRefused) {
    edit_epson();
    key(scan::kF8);
    terminal.push_text("../x");
    terminal.push_key(13);
    terminal.push_key(' ');  // the message
    terminal.push_key(27);   // the description is left as it was
    // After the refusal the driver keeps its old name, so F5 saves to EPSON.PD5 and the set-up
    // still returns true.
    key(scan::kF5);
    EXPECT_TRUE(run());
    EXPECT_NE(screen_with("Not a driver name").text().find("cannot be one"), std::string::npos);
    // The pattern matches without regard to case, as the expected names show, so a stray file
    // would be listed whether its extension was written pd5 or PD5.
    EXPECT_EQ(platform::find_files(dir, "*.pd5"),
              (std::vector<std::string>{"EPSON.PD5", "LASER.PD5"}));
    EXPECT_EQ(platform::find_files(dir + "..", "x.pd5"), std::vector<std::string>{});
}

TEST_F(PrinterSetup, CtrlZInAStringIsRefusedWithAMessageAndTheFileStays) {
    edit_epson();
    terminal.push_text("\x1a");
    terminal.push_key(13);
    key(scan::kF5);
    // F5 has saved nothing and the editor is still open behind the message, so it takes further
    // keys to leave, and the result is false.
    terminal.push_key(' ');  // the message
    terminal.push_key(27);
    terminal.push_key(27);
    EXPECT_FALSE(run());
    const auto& refused = screen_with("Oooops");
    EXPECT_NE(refused.text().find("(Ctrl-Z) in \"Init String 1\" would cut the file short."),
              std::string::npos);
    EXPECT_EQ(*platform::read_file(dir + "EPSON.PD5"), original);
}

TEST_F(PrinterSetup, LineFeedInAStringIsRefused) {
    edit_epson();
    terminal.push_text(
        "\x1b"
        "3");
    terminal.push_key(0x0A);
    terminal.push_key(13);
    key(scan::kF5);
    terminal.push_key(' ');
    terminal.push_key(27);
    terminal.push_key(27);
    EXPECT_FALSE(run());
    EXPECT_NE(screen_with("Oooops").text().find("(line feed) in \"Init String 1\""),
              std::string::npos);
    EXPECT_EQ(*platform::read_file(dir + "EPSON.PD5"), original);
}

TEST_F(PrinterSetup, PlainBoxCharactersWithF10AndF5) {
    edit_epson();
    key(scan::kF10);
    key(scan::kF6);
    key(scan::kF5);
    EXPECT_TRUE(run());
    const auto& chars_window = screen_with("Change Characters");
    // This is the window as it first opened, before F6: the first box character is still DA, which
    // is 218 in decimal.
    EXPECT_EQ(chars(chars_window, 5, 14, 16), "Code for \xDA  [218");
    const auto record = epson();
    // The eleven box characters take one byte each, at offsets 574 to 584.
    const std::vector<std::uint8_t> box(record.begin() + 574, record.begin() + 585);
    EXPECT_EQ(box, std::vector<std::uint8_t>(kPlainBoxChars.begin(), kPlainBoxChars.end()));
}

TEST_F(PrinterSetup, BoxCodeBelow32IsRefused) {
    edit_epson();
    key(scan::kF10);
    terminal.push_text("12 ");
    key(scan::kF5);
    terminal.push_text("65 ");
    // The first F5 met the code 12, rang the bell and left the window open for another try; this
    // one saves 65 as the first box character.
    key(scan::kF5);
    EXPECT_TRUE(run());
    EXPECT_EQ(terminal.bells(), 1);
    EXPECT_EQ(epson()[574], 65);
}

TEST_F(PrinterSetup, OlderDriverPickedWithF2IsConvertedCheckedAndSaved) {
    // An older record built by hand. Its fields lie at other offsets than in the current layout,
    // and whatever is not set below stays zero, which leaves the other strings empty.
    std::array<std::uint8_t, OlderPrintDriver::kSize> older{};
    older[4] = 1;  // printer filter mode
    const std::string description = "Old one";
    std::copy(description.begin(), description.end(), older.begin() + 10);
    older[46] = 0x0E;  // Double Width
    // The older layout gives each box character two bytes; the code goes into the first and the
    // second stays zero. The last one is at 294 + 2 * 10 = 314.
    for (int i = 0; i < 11; ++i) older[294 + 2 * i] = kNormalBoxChars[i];
    // Puts the record into the form driver files have on disk, the reverse of what record_of
    // undoes.
    const std::string file =
        platform::dos_text_encode({reinterpret_cast<const char*>(older.data()), older.size()});
    platform::write_file_atomic(dir + "OLD.PD5", file.data(), file.size());
    terminal.push_key('2');
    // OLD.PD5 comes third in the list, after EPSON.PD5 and LASER.PD5, hence two steps down.
    key(scan::kDown);
    key(scan::kDown);
    key(scan::kF2);          // OLD.PD5, converted
    terminal.push_key(' ');  // the check window
    terminal.push_text("NEWONE");
    terminal.push_key(13);
    EXPECT_TRUE(run());
    const auto& check = screen_with("print driver check");
    EXPECT_EQ(chars(check, 2, 6, 25), "Description = **Old one**");
    EXPECT_EQ(chars(check, 3, 6, 14), "Expand = **\x0E**");
    const auto record = record_of(dir + "NEWONE.pd5");
    // The copy has the size of the current layout, and Double Width has moved from offset 46 to
    // 201, so the record was converted and not just copied.
    ASSERT_EQ(record.size(), PrintDriver::kSize);
    EXPECT_EQ(string_field(record, 201), "\x0E");
    EXPECT_EQ(record[76], 'p');
}

// F2 on a driver of the current layout reads it as it is: the check window
// shows its own description and sizes, and the copy holds the same record.
TEST_F(PrinterSetup, CurrentDriverPickedWithF2IsReadByItsOwnLayout) {
    terminal.push_key('2');
    key(scan::kF2);          // EPSON.PD5
    terminal.push_key(' ');  // the check window
    terminal.push_text("COPY");
    terminal.push_key(13);
    EXPECT_TRUE(run());
    const auto& check = screen_with("print driver check");
    EXPECT_EQ(chars(check, 2, 6, 30), "Description = **Test printer**");
    EXPECT_EQ(chars(check, 12, 6, 57), "1st = 0  boxsize = 13  norm width = 78   comp width = 127");
    // Compares the whole records, so a field lost or altered on the way fails the test even if the
    // check window does not show it.
    EXPECT_EQ(record_of(dir + "COPY.pd5"), epson());
}

TEST_F(PrinterSetup, F9PrintsTheTestPageWithTheDriverAsEdited) {
    edit_epson();
    terminal.push_text(
        "\x1b"
        "x");  // Init String 1, not saved
    // Enter stores the string in the driver being edited, not in the file. F9 then prints with
    // that edited driver, and leaving without F5 drops the change.
    terminal.push_key(13);
    key(scan::kF9);
    terminal.push_key(27);
    terminal.push_key(27);
    EXPECT_FALSE(run());
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].string(DriverString::InitString1),
              "\x1b"
              "x");
    // A value that was not edited also reaches the test page, so the callback gets the complete
    // driver and not only the changed string.
    EXPECT_EQ(printed[0].box_height(), 13);
    const auto& after = terminal.screens_at_waits().back();
    EXPECT_EQ(chars(after, 22, 3, 13), "F9-Test print");
    EXPECT_EQ(chars(after, 22, 22, 4), "Done");
    EXPECT_EQ(*platform::read_file(dir + "EPSON.PD5"), original);
}

}  // namespace
}  // namespace qv
