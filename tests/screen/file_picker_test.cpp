/*
 * Runs the file picker on real files in a temporary directory and checks the list it draws and the
 * way each kind of input ends it. Each test creates its files, queues its input and then calls the
 * picker, which returns how it ended and the chosen name. The list starts at screen row 4 and the
 * key line follows the last name, so the rows clicked depend on the number of files.
 */
#include "screen/file_picker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "parameters/system_parameters.h"
#include "support/cells.h"

namespace qv {
namespace {

using platform::scan::kDown;
using platform::scan::kF2;
using platform::scan::kUp;
using testing::chars;

class FilePicker : public ::testing::Test {
  protected:
    FilePicker() : parameters(SystemParameters::defaults(false, 2026)), ui(terminal, parameters) {
        // A writable array and not a pointer to a literal, because mkdtemp() replaces the X
        // characters in place.
        char name[] = "/tmp/qv-picker-XXXXXX";
        dir = ::mkdtemp(name);
        ui.input.poll(kMouseSetup);
        // Stands in for the help screen and keeps only the topic, so a test can see that help was
        // asked for and with which number.
        ui.help = [this](int topic) { helped = topic; };
    }
    ~FilePicker() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    void touch(const std::string& name) { std::ofstream(dir + "/" + name) << "x"; }
    FilePick pick(std::string_view current = "") {
        // 25 is the help topic of the request, the number that helped receives when F1 is clicked.
        return pick_file(ui, {dir, "*.pd5", current, 25, "Pick a Driver"});
    }
    SystemParameters parameters;
    platform::OffscreenTerminal terminal;
    Ui ui;
    std::string dir;
    int helped = 0;
};

// c.txt fails the pattern and the long name does not fit eight characters before the dot, which
// leaves two rows. The current name is given as "b.pd5" and still marks B.PD5.
TEST_F(FilePicker, ListsDosNamesOfThePatternWithoutRegardToCase) {
    touch("B.PD5");
    touch("a.pd5");
    touch("c.txt");
    touch("longer-than-eight.pd5");
    terminal.push_key(27);
    EXPECT_FALSE(pick("b.pd5").chosen());
    const platform::CellScreen& s = terminal.screens_at_waits().at(0);
    EXPECT_EQ(chars(s, 2, 30, 21), "\xC9\xCD\xCDPick a Driver\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(chars(s, 4, 32, 10), "[ ]  B.PD5");
    // Highlighting flips bit 3 of 0x6E, giving 0x66 with equal colours, so the nibbles are swapped
    // to 0xE6.
    EXPECT_EQ(s.at(4, 37).attr, 0xE6);  // highlighted would be brown on brown: reversed
    EXPECT_EQ(chars(s, 5, 32, 10), "     a.pd5");
    EXPECT_EQ(s.at(5, 37).attr, 0x6E);
    EXPECT_EQ(chars(s, 6, 31, 17), "F1 Help  Esc Quit");
    EXPECT_EQ(s.at(7, 30).ch, 0xC8);  // the window ends at row n + 5
    EXPECT_EQ(ui.windows.depth(), 0u);
}

TEST_F(FilePicker, TheCurrentNameIsHighlightedWhereThatStaysReadable) {
    // Slot 21 colours the picker. From 0x17 the highlight gives 0x1F, whose two colours differ, so
    // no reversal is needed.
    parameters.set_colour(21, 0x1700);
    touch("A.PD5");
    terminal.push_key(27);
    pick("a.pd5");
    EXPECT_EQ(terminal.screens_at_waits().at(0).at(4, 37).attr, 0x1F);
}

TEST_F(FilePicker, ArrowsWrapAndAPrintableKeyOrF2Chooses) {
    touch("A.PD5");
    touch("B.PD5");
    touch("C.PD5");
    terminal.push_key(0, kUp);  // to the last
    terminal.push_key('y');
    FilePick chosen = pick();
    EXPECT_EQ(chosen.end, FilePick::End::Chosen);
    EXPECT_EQ(chosen.name, "C.PD5");
    // The second call starts at the first name again, so one Down reaches B.PD5.
    terminal.push_key(0, kDown);
    terminal.push_key(0, kF2);
    chosen = pick();
    EXPECT_EQ(chosen.end, FilePick::End::ChosenWithF2);
    EXPECT_EQ(chosen.name, "B.PD5");
}

TEST_F(FilePicker, Clicks) {
    touch("A.PD5");
    touch("B.PD5");
    terminal.push_click(5, 40);  // the second name
    EXPECT_EQ(pick().name, "B.PD5");
    // The key line starts at column 31, so "F1 Help" covers 31 to 37 and "Esc Quit" starts at 40.
    // Help does not end the picker, which is why the second click is still read.
    terminal.push_click(6, 33);  // F1 on the key line
    terminal.push_click(6, 42);  // Esc
    EXPECT_FALSE(pick().chosen());
    EXPECT_EQ(helped, 25);
}

TEST_F(FilePicker, TheWholeRowOfANewFileIsClicked) {
    touch("A.PD5");
    PickerRequest request{dir, "*.pd5", "", 25, "Pick a Driver"};
    request.offer_new_file = true;
    terminal.push_click(6, 30);  // the frame: nothing
    // Column 49 is the last one inside the frame, well past the end of the label at 42.
    terminal.push_click(6, 49);  // far right of "Ins New file"
    EXPECT_EQ(pick_file(ui, request).end, FilePick::End::NewFile);
    EXPECT_EQ(chars(terminal.screens_at_waits().at(0), 6, 31, 12), "Ins New file");
    EXPECT_EQ(terminal.pending(), 0u);
}

// Enter and a printable key would choose a name from a filled list; here both are consumed without
// effect, and only Esc ends the picker.
TEST_F(FilePicker, NoMatchingFileOffersNothingToChoose) {
    terminal.push_key(13);
    terminal.push_key('a');
    terminal.push_key(27);
    EXPECT_FALSE(pick().chosen());
    EXPECT_EQ(terminal.pending(), 0u);
    const platform::CellScreen& s = terminal.screens_at_waits().at(0);
    EXPECT_EQ(chars(s, 4, 33, 13), "No file found");
    EXPECT_EQ(chars(s, 5, 31, 17), "F1 Help  Esc Quit");
}

}  // namespace
}  // namespace qv
