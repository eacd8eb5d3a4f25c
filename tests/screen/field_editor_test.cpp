/*
 * Runs the one-line text editor against an off-screen terminal and checks what it returns, stores
 * and draws. A test queues a whole script of keys and clicks, then runs the editor on it through
 * edit(), which also checks that the script was used up. Two screens can be compared afterwards:
 * terminal.shown() holds the picture at the last wait for input, with brackets and cursor in
 * place, while ui.cells holds the cells after the editor has cleaned up. Cases that differ only in
 * text, width, keys and results sit in a table; options, drawing, bells and clicks have tests of
 * their own.
 */
#include "screen/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parameters/system_parameters.h"
#include "support/cells.h"

namespace qv {
namespace {

using platform::Click;
using platform::Input;
using platform::Key;
namespace scan = platform::scan;

constexpr int kSlot = 5;
constexpr std::uint8_t kAttr = 0x1E;
// The window's interior starts at screen row 5, column 10; fields stand at
// interior row 2, column 3, so the opening bracket is at screen (7, 13).
constexpr int kRow = 2, kCol = 3;
constexpr int kScreenRow = 7, kBracketCol = 13, kTextCol = 14;

// The cast keeps codes above 0x7F positive where char is signed, so '\x82' becomes 0x82. A
// character carries a zero scan code and an extended key a zero character, which is what keeps '?'
// (63) apart from F5 (scan code 63).
Input key(char c) { return Key{static_cast<std::uint8_t>(c), 0}; }
Input ext(std::uint8_t code) { return Key{0, code}; }
const Input kEnter = key('\r'), kTab = key('\t'), kEsc = key('\x1b'), kBackspace = key('\b');
const Input kRight = ext(scan::kRight), kLeft = ext(scan::kLeft), kHome = ext(scan::kHome),
            kEnd = ext(scan::kEnd), kIns = ext(scan::kIns), kDel = ext(scan::kDel);

std::vector<Input> typed(const std::string& text) {
    std::vector<Input> keys;
    for (const char c : text) keys.push_back(key(c));
    return keys;
}

// Takes the left side by value, so only a copy grows; it lets a case write typed text followed by
// its ending key.
std::vector<Input> operator+(std::vector<Input> a, const std::vector<Input>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class FieldEditor : public ::testing::Test {
  protected:
    // The clock is fixed at 10:07, so no result depends on the time of day. The mouse setup poll
    // must come before a test's clicks, which are passed over until then, and the window must be
    // open because the field is placed relative to its interior.
    FieldEditor()
        : parameters(make_parameters()), ui(terminal, parameters, [] {
              return platform::LocalTime{2026, 3, 15, 10, 7, 0, 74, 0};
          }) {
        ui.input.poll(kMouseSetup);
        ui.windows.open(4, 9, 12, 70, "Field", kSlot);
    }

    static SystemParameters make_parameters() {
        SystemParameters p = SystemParameters::defaults(false, 2026);
        // The attribute belongs in the high byte of the slot's colour word: 0x1E is stored as
        // 0x1E00.
        p.set_colour(kSlot, kAttr << 8);
        return p;
    }

    // The script must hold a key or click that ends the edit, and it must come last: input left in
    // the queue would be read by the next edit() of the same test. The check is an EXPECT because
    // a GoogleTest ASSERT cannot stand in a function that returns a value.
    FieldExit edit(std::string& text, int width, const std::vector<Input>& keys,
                   const FieldOptions& options = {}) {
        for (const Input& input : keys) terminal.push(input);
        const FieldExit exit = edit_field(ui, text, width, kRow, kCol, options);
        EXPECT_EQ(terminal.pending(), 0u) << "the edit ended before its last key";
        return exit;
    }

    // The characters of the field as they stand on a screen.
    static std::string field(const platform::CellScreen& cells, int width) {
        return testing::chars(cells, kScreenRow, kTextCol, width);
    }

    // The terminal and the parameters are handed to ui, so they are declared before it: members
    // are built in this order and destroyed in reverse.
    SystemParameters parameters;
    platform::OffscreenTerminal terminal;
    Ui ui;
};

struct EditCase {
    const char* name;
    std::string text;
    int width;
    std::vector<Input> keys;
    std::string after;  // the text afterwards; the field shows it too when stored
    // The character code or the scan code of the key that ended the edit, without a mark of which
    // it is: 9 for Tab, 72 for Up.
    int key;
    // Zero-based index given by result(). It starts at the last non-blank character, or at 0 in a
    // field of blanks, and moves with typing and deleting. Once the field is emptied, Del leaves
    // it at 0 while Backspace takes it to -1.
    int end;
};

// GoogleTest finds this overload by argument-dependent lookup and shows the case's name in a
// failure instead of the bytes of the struct.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class Edits : public FieldEditor, public ::testing::WithParamInterface<EditCase> {};

TEST_P(Edits, TextEndingKeyAndEndIndex) {
    const EditCase& c = GetParam();
    std::string text = c.text;
    const FieldExit exit = edit(text, c.width, c.keys);
    EXPECT_EQ(text, c.after);
    EXPECT_EQ(exit.key, c.key);
    EXPECT_EQ(exit.result(), c.end);
    EXPECT_FALSE(exit.clicked);
    // After an edit that does not store, such as one ended by Esc, the cells can hold typed
    // characters that the text never received, so the two are compared only after a store.
    if (exit.stored) {
        EXPECT_EQ(field(ui.cells, c.width), c.after.substr(0, c.width));
    }
}

// In "EnterStoresPadded" X and Y replace a and b, c stays, and storing adds blanks up to the width
// of 5. In "EndStandsOnLastCharacter" the end index starts at b, 1; X replaces b, the cursor moves
// on to 2 and takes the end index along, so 2 is expected although the last letter is at 1. In
// "InsertIntoFullFieldIsRefused" the end index is already 3, the last place of 4, so nothing can
// be pushed right. The lambda turns case names into test names, which must therefore be unique and
// free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Keys, Edits,
    ::testing::Values(
        // Ending keys, and whether they store.
        EditCase{"EnterStoresPadded", "abc", 5, typed("XY") + std::vector{kEnter}, "XYc  ", 13, 2},
        EditCase{"TabStores", "abc", 3, typed("X") + std::vector{kTab}, "Xbc", 9, 2},
        EditCase{"EscKeepsText", "abc", 3, typed("XY") + std::vector{kEsc}, "abc", 27, 2},
        EditCase{"UpStores", "ab", 2, {key('X'), ext(scan::kUp)}, "Xb", 72, 1},
        EditCase{"DownStores", "ab", 2, {key('X'), ext(scan::kDown)}, "Xb", 80, 1},
        EditCase{"PgUpStores", "ab", 2, {key('X'), ext(scan::kPgUp)}, "Xb", 73, 1},
        EditCase{"PgDnStores", "ab", 2, {key('X'), ext(scan::kPgDn)}, "Xb", 81, 1},
        EditCase{"F1Stores", "ab", 2, {key('X'), ext(scan::kF1)}, "Xb", 59, 1},
        EditCase{"F5Stores", "ab", 2, {key('X'), ext(scan::kF5)}, "Xb", 63, 1},
        EditCase{"ShiftTabStores", "ab", 2, {key('X'), ext(scan::kShiftTab)}, "Xb", 15, 1},
        // The initial end index.
        EditCase{"EndIndexOfTwoLetters", "ab   ", 5, {kEsc}, "ab   ", 27, 1},
        EditCase{"EndIndexOfBlanks", "     ", 5, {kEsc}, "     ", 27, 0},
        EditCase{"EndIndexOfOneLetter", "a", 5, {kEsc}, "a", 27, 0},
        EditCase{"EndIndexSkipsInnerBlanks", "a b  c ", 7, {kEsc}, "a b  c ", 27, 5},
        // Moves.
        EditCase{
            "HomeWithoutFlagGoesToStart", "abc", 3, {kEnd, kHome, key('X'), kEnter}, "Xbc", 13, 2},
        EditCase{"EndStandsOnLastCharacter", "ab   ", 5, {kEnd, key('X'), kEnter}, "aX   ", 13, 2},
        EditCase{"LeftFromFirstWrapsToLast", "abc", 3, {kLeft, key('X'), kEnter}, "abX", 13, 2},
        EditCase{
            "RightFromLastWrapsToFirst", "abc", 3, {kLeft, kRight, key('X'), kEnter}, "Xbc", 13, 2},
        EditCase{"TypingOnLastPositionStaysThere",
                 "abc",
                 3,
                 {kLeft, key('X'), key('Y'), kEnter},
                 "abY",
                 13,
                 2},
        EditCase{
            "TypingBeyondEndCarriesEndIndex", "a", 4, {kRight, key('b'), kEnter}, "ab  ", 13, 2},
        // One-character fields leave on Right and Left.
        EditCase{"WidthOneRightStores", "a", 1, {key('b'), kRight}, "b", 77, 0},
        EditCase{"WidthOneLeftStores", "a", 1, {key('b'), kLeft}, "b", 75, 0},
        // Deleting.
        EditCase{"DelPullsTheRestLeft", "abcd", 4, {kRight, kDel, kEnter}, "acd ", 13, 2},
        EditCase{"DelOnLastCharacter", "abcd", 4, {kEnd, kDel, kEnter}, "abc ", 13, 2},
        EditCase{"DelKeepsEndIndexAtZero", "a", 3, {kDel, kEnter}, "   ", 13, 0},
        EditCase{"BackspaceTakesTheCharacterBefore",
                 "abcd",
                 4,
                 {kRight, kRight, kBackspace, kEnter},
                 "acd ",
                 13,
                 2},
        EditCase{"BackspaceAtStartDoesNothing", "abc", 3, {kBackspace, kEnter}, "abc", 13, 2},
        EditCase{"BackspaceEmptiesToMinusOne", "", 3, {kRight, kBackspace, kEnter}, "   ", 13, -1},
        EditCase{"BackspaceAfterTyping", "", 4,
                 typed("ab") + std::vector{kBackspace, key('c'), kEnter}, "ac  ", 13, 2},
        // Insert mode.
        EditCase{"InsertPushesRight", "abc", 5, {kIns, key('X'), kEnter}, "Xabc ", 13, 3},
        EditCase{"InsertInTheMiddle",
                 "abc",
                 5,
                 {kRight, kIns, key('X'), key('Y'), kEnter},
                 "aXYbc",
                 13,
                 4},
        EditCase{"InsOffAgainOverwrites", "abc", 3, {kIns, kIns, key('X'), kEnter}, "Xbc", 13, 2},
        EditCase{
            "InsertIntoFullFieldIsRefused", "abcd", 4, {kIns, key('X'), kEnter}, "abcd", 13, 3}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(FieldEditor, DrawsBracketsAndTextInTheWindowColour) {
    std::string text = "abc";
    edit(text, 5, {kEnter});
    const platform::CellScreen& shown = terminal.shown();  // while waiting for the key
    EXPECT_EQ(shown.at(kScreenRow, kBracketCol), (platform::Cell{'[', kAttr}));
    // Six columns on: one for the opening bracket and five for the field's width.
    EXPECT_EQ(shown.at(kScreenRow, kBracketCol + 6), (platform::Cell{']', kAttr}));
    EXPECT_EQ(field(shown, 5), "abc  ");
    EXPECT_EQ(shown.at(kScreenRow, kTextCol).attr, kAttr);
    EXPECT_EQ(shown.cursor.row, kScreenRow);
    EXPECT_EQ(shown.cursor.col, kTextCol);
    // Leaving blanks the brackets and keeps the text.
    EXPECT_EQ(ui.cells.at(kScreenRow, kBracketCol), (platform::Cell{' ', kAttr}));
    EXPECT_EQ(ui.cells.at(kScreenRow, kBracketCol + 6), (platform::Cell{' ', kAttr}));
    EXPECT_EQ(field(ui.cells, 5), "abc  ");
}

TEST_F(FieldEditor, EchoKeepsTheAttributeOfTheCell) {
    ui.cells.at(kScreenRow, kTextCol + 3).attr = 0x4F;  // beyond the text: not redrawn
    std::string text = "ab";
    // Three Rights carry the cursor past b to index 3, the cell recoloured above. X must change
    // the character there and leave 0x4F alone.
    edit(text, 5, {kRight, kRight, kRight, key('X'), kEnter});
    EXPECT_EQ(ui.cells.at(kScreenRow, kTextCol + 3), (platform::Cell{'X', 0x4F}));
}

TEST_F(FieldEditor, CursorFollowsTheEditAndStaysWhereItLeft) {
    std::string text = "abc";
    // The Rights go to 1, to 2 and round to 0; Left goes round again to 2, where X lands and Y
    // then replaces it.
    edit(text, 3, {kRight, kRight, kRight, kLeft, key('X'), key('Y'), kEnter});
    EXPECT_EQ(terminal.shown().cursor.col, kTextCol + 2);  // typing on the last place stays
    EXPECT_EQ(ui.cells.cursor.row, kScreenRow);
    EXPECT_EQ(ui.cells.cursor.col, kTextCol + 2);
}

TEST_F(FieldEditor, InsertModeShowsABlockCursorUntilTheEditEnds) {
    std::string text = "abc";
    edit(text, 5, {kIns, key('X'), kEnter});
    EXPECT_TRUE(terminal.shown().cursor.block);
    EXPECT_EQ(field(terminal.shown(), 5), "Xabc ");  // the moved characters are echoed
    EXPECT_FALSE(ui.cells.cursor.block);
    // Two presses of Ins end in overwrite mode only if the edit began in it, so this also shows
    // that insert mode does not carry over from the edit before.
    edit(text, 5, {kIns, kIns, kEnter});
    EXPECT_FALSE(terminal.shown().cursor.block);
}

TEST_F(FieldEditor, RefusedKeysRingTheBell) {
    std::string text = "abcd";
    edit(text, 4, {kIns, key('X'), kEnter});  // full in insert mode
    EXPECT_EQ(terminal.bells(), 1);
    text = "ab";
    // The cursor stands at 3 while the last character is at 1, so Del has nothing to remove. The
    // bell count runs on from the first edit, hence 2 in all.
    edit(text, 4, {kRight, kRight, kRight, kDel, kEnter});  // Del beyond the end
    EXPECT_EQ(terminal.bells(), 2);
    EXPECT_EQ(text, "ab  ");
}

TEST_F(FieldEditor, HomeExitFlag) {
    // A leading \x01 makes Home an ending key. The literal is split because a hex escape takes
    // every hex digit that follows: "\x01bc" would be read as one escape.
    std::string text =
        "\x01"
        "bc";
    // X has already replaced the flag on the screen when Home arrives, and Home still leaves: the
    // flag counts as it stood when the edit began. Nothing is stored, so the flag survives in the
    // text.
    FieldExit exit = edit(text, 4, {key('X'), kHome});
    EXPECT_EQ(field(terminal.shown(), 3), "Xbc");
    EXPECT_EQ(exit.key, scan::kHome);
    EXPECT_FALSE(exit.stored);
    EXPECT_EQ(text,
              "\x01"
              "bc");

    // Storing puts a blank where the flag was, so the text no longer carries it after this edit.
    exit = edit(text, 4, {kEnter});  // shown and stored as a blank
    EXPECT_EQ(field(terminal.shown(), 3), " bc");
    EXPECT_EQ(text, " bc ");
}

TEST_F(FieldEditor, ControlCodeModeTypesOneEscAndLeavesOnTwo) {
    const FieldOptions codes{.control_codes = true};
    std::string text = "ab";
    FieldExit exit = edit(text, 4, {kEsc, key('E'), kEnter}, codes);
    EXPECT_EQ(text,
              "\x1b"
              "E  ");
    EXPECT_EQ(exit.key, 13);

    // The first Esc is typed at index 1 and the second, directly after it, leaves. Since leaving
    // this way stores nothing, the text keeps the result of the edit before.
    exit = edit(text, 4, {key('x'), kEsc, kEsc}, codes);
    EXPECT_EQ(exit.key, 27);
    EXPECT_FALSE(exit.stored);
    EXPECT_EQ(text,
              "\x1b"
              "E  ");
    EXPECT_EQ(field(terminal.shown(), 4), "x\x1b  ");  // the first Esc was typed

    // Esc goes to index 0, Right steps over E, and the second Esc lands at index 2. The key
    // between them breaks the pair, so Enter is needed to leave.
    exit = edit(text, 4, {kEsc, kRight, kEsc, kEnter}, codes);  // not in a row: both typed
    EXPECT_EQ(exit.key, 13);
    EXPECT_EQ(text,
              "\x1b"
              "E\x1b ");
}

// For a click result() gives kFieldClicked instead of the end index, which can still be read from
// exit.end. No key ended the edit, so exit.key is 0, and the brackets are blanked as on any other
// exit.
TEST_F(FieldEditor, ClickLeavesWithoutStoringAndReportsItsPosition) {
    std::string text = "abc";
    const FieldExit exit = edit(text, 3, {key('X'), Click{19, 33}});
    EXPECT_TRUE(exit.clicked);
    EXPECT_FALSE(exit.stored);
    EXPECT_EQ(exit.result(), kFieldClicked);
    EXPECT_EQ(exit.end, 2);
    EXPECT_EQ(exit.key, 0);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(exit.click, (Click{19, 33}));
    EXPECT_EQ(ui.cells.at(kScreenRow, kBracketCol).ch, ' ');
}

TEST_F(FieldEditor, ClickStoresWhenAsked) {
    std::string text = "abc";
    // The store is the same as Enter's: X replaces a, and a blank fills the fourth place.
    const FieldExit exit = edit(text, 4, {key('X'), Click{19, 33}}, {.click_stores = true});
    EXPECT_TRUE(exit.clicked);
    EXPECT_TRUE(exit.stored);
    EXPECT_EQ(text, "Xbc ");
}

// '?' and F5 share the number 63, so the editor must tell them apart by the kind of key and not by
// the number alone.
TEST_F(FieldEditor, TheExitHoldsTheEndingKey) {
    std::string text = "ab";
    EXPECT_EQ(edit(text, 2, {ext(scan::kF5)}).key, scan::kF5);
    EXPECT_EQ(edit(text, 2, {kTab}).key, '\t');
    // The character with the scan code's number is typed, not an ending key.
    const FieldExit exit = edit(text, 2, {key('?'), kEnter});
    EXPECT_EQ(exit.key, 13);
    EXPECT_EQ(text, "?b");
}

TEST_F(FieldEditor, CtrlEChangesColoursAndEditingGoesOn) {
    int calls = 0;
    const FieldOptions options{.change_colours = [&] {
        ++calls;
        // The changer opens its window over the field's and closes it before returning, so the
        // field's window is on top again when editing goes on. Y then lands at index 1, right
        // after X.
        ui.windows.open(1, 58, 10, 79, "", slot::kGeneralInfo);  // a changer's own window
        ui.windows.close();
    }};
    std::string text = "ab";
    const FieldExit exit = edit(text, 3, {key('X'), key('\x05'), key('Y'), kEnter}, options);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(text, "XY ");
    EXPECT_EQ(exit.key, 13);

    // This edit passes no changer of its own, so the one in ui runs: 1 + 10 gives 11.
    ui.change_colours = [&] { calls += 10; };  // the program's changer, when none is given
    edit(text, 3, {key('\x05'), kEnter});
    EXPECT_EQ(calls, 11);

    ui.change_colours = nullptr;  // none at all: Ctrl+E does nothing
    edit(text, 3, {key('\x05'), kEnter});
    EXPECT_EQ(text, "XY ");
}

// A text field takes printable characters only: a form feed or a Ctrl-Z in
// a description would reach the printer and the text files raw.
TEST_F(FieldEditor, OtherControlCharactersRingAndAreNotTyped) {
    std::string text = "ab";
    // Each pass rings once, which makes seven bells, and Enter stores "ab" unchanged, so the next
    // pass starts from the same text. Code 5 is not in the list because Ctrl+E is a command.
    for (const char c : {'\x01', '\x02', '\x07', '\x0c', '\x0e', '\x1a', '\x7f'}) {
        edit(text, 2, {key(c), kEnter});
        EXPECT_EQ(text, "ab") << int{c};
    }
    EXPECT_EQ(terminal.bells(), 7);
    EXPECT_EQ(field(terminal.shown(), 2), "ab");
    edit(text, 2, {key('\x82'), kEnter});  // e acute in code page 437 is printable
    // Built from single characters because "\x82b" would be read as one hex escape.
    EXPECT_EQ(text, (std::string{'\x82', 'b'}));
}

TEST_F(FieldEditor, ControlStringsTakeControlCharacters) {
    const FieldOptions codes{.control_codes = true};
    std::string text = "ab";
    // Both codes would be refused in a plain text field; with control_codes set, the same form
    // feed is stored and no bell rings.
    edit(text, 2, {key('\x0f'), key('\x0c'), kEnter}, codes);
    EXPECT_EQ(text, "\x0f\x0c");
    EXPECT_EQ(terminal.bells(), 0);
}

// Only the characters before a NUL, and at most the width, are edited; the
// bytes beyond the width stay as they were.
TEST_F(FieldEditor, TextBeyondTheFieldIsNeitherShownNorLost) {
    std::string text = "abcdefgh";
    // Only the first four characters take part: X replaces a, the end index is 3, and "efgh"
    // follows the stored part untouched.
    FieldExit exit = edit(text, 4, {key('X'), kEnter});
    EXPECT_EQ(terminal.shown().at(kScreenRow, kBracketCol + 5).ch, ']');
    EXPECT_EQ(exit.end, 3);
    EXPECT_EQ(text, "Xbcdefgh");

    // The length must be given, since a string built from the bare literal would stop at the NUL.
    // Here c and d lie within the width of 5, so storing replaces them and the NUL with blanks.
    text = std::string("ab\0cd", 5);
    exit = edit(text, 5, {kEnter});
    EXPECT_EQ(exit.end, 1);
    EXPECT_EQ(text, "ab   ");
}

// The cursor may stand beyond the last character; Backspace there only moves
// it, and never reaches the text behind it.
TEST_F(FieldEditor, BackspaceBeyondTheEndOnlyMovesTheCursor) {
    std::string text = "ab";
    // Four Rights reach index 4 and Backspace steps back to 3 without touching b at 1. X is typed
    // at 3, and the end index follows the cursor to 4.
    FieldExit exit = edit(text, 6, {kRight, kRight, kRight, kRight, kBackspace, key('X'), kEnter});
    EXPECT_EQ(text, "ab X  ");
    EXPECT_EQ(exit.end, 4);

    text = "";
    // The first Backspace brings the end index to -1; the later pairs only move the cursor and
    // must not lower it further.
    exit = edit(text, 3, {kRight, kBackspace, kRight, kBackspace, kRight, kBackspace, kEnter});
    EXPECT_EQ(text, "   ");
    EXPECT_EQ(exit.end, -1);
}

TEST_F(FieldEditor, EndInAnEmptiedFieldStaysInside) {
    std::string text = "a";
    // Backspace has left the end index at -1, where End would put the cursor on the bracket. It
    // must stop at 0 instead, so X becomes the first character and the end index moves to 1.
    const FieldExit exit = edit(text, 3, {kRight, kBackspace, kRight, kEnd, key('X'), kEnter});
    EXPECT_EQ(text, "X  ");
    EXPECT_EQ(exit.end, 1);
}

// A field shows its own text and nothing else: what a longer text left in the
// cells before (an emptied path, say) is blanked, also under a shorter one.
TEST_F(FieldEditor, ShowsExactlyItsTextOverWhatWasThere) {
    std::string text = "/home/old/path";
    edit(text, 20, {kEnter});
    text = "";
    edit(text, 20, {kEnter});
    EXPECT_EQ(field(terminal.shown(), 20), std::string(20, ' '));

    // The 14 characters of the path leave ten cells beyond "/tmp" that have to be blanked, and
    // column 10 of the field must still have the window's attribute.
    text = "/home/old/path";
    edit(text, 20, {kEnter});
    text = "/tmp";
    edit(text, 20, {kEnter});
    EXPECT_EQ(field(terminal.shown(), 20), "/tmp" + std::string(16, ' '));
    EXPECT_EQ(terminal.shown().at(kScreenRow, kTextCol + 10).attr, kAttr);
}

// The setup program's copy: only Enter stores, Right and Left only move, and
// insert mode is "Insert Mode" at the bottom right, not a block cursor.
TEST_F(FieldEditor, SetupProgramCopy) {
    const FieldOptions setup{.setup_program = true};
    std::string text = " ";
    FieldExit exit = edit(text, 1, {key('3'), kTab}, setup);
    EXPECT_EQ(exit.key, 9);
    EXPECT_FALSE(exit.stored);
    EXPECT_EQ(text, " ");
    exit = edit(text, 1, {key('3'), kEsc}, setup);
    EXPECT_EQ(exit.key, 27);
    EXPECT_EQ(text, " ");
    // In a field of one character Right and Left would end the edit of the main program's copy.
    // Here the cursor comes back to the only place, so 4 replaces 3 and Enter stores it.
    exit = edit(text, 1, {key('3'), kRight, kLeft, key('4'), kEnter}, setup);
    EXPECT_EQ(exit.key, 13);
    EXPECT_EQ(text, "4");

    text = "abc";
    edit(text, 5, {kIns, key('X'), kEnter}, setup);
    EXPECT_EQ(text, "Xabc ");
    // Read before the next edit() call, because shown() follows the terminal and later waits
    // replace the picture.
    const platform::CellScreen& inserting = terminal.shown();
    EXPECT_EQ(testing::chars(inserting, 24, 66, 11), "Insert Mode");
    EXPECT_EQ(inserting.at(24, 66).attr, 0x1F);
    EXPECT_EQ(inserting.at(24, 76).attr, 0x1F);
    EXPECT_FALSE(inserting.cursor.block);
    // Leaving in insert mode, and Ins again, take the words away.
    EXPECT_EQ(testing::chars(ui.cells, 24, 66, 11), std::string(11, ' '));
    EXPECT_EQ(ui.cells.at(24, 66).attr, platform::kGreyOnBlack);
    // A marked cell makes the check meaningful: had the second Ins written nothing, or only a
    // blank without its attribute, Q or 0x4E would still be found there.
    ui.cells.put(24, 66, 'Q', 0x4E);
    edit(text, 5, {kIns, kIns, kEnter}, setup);
    EXPECT_EQ(terminal.shown().at(24, 66), (platform::Cell{' ', platform::kGreyOnBlack}));
}

}  // namespace
}  // namespace qv
