/*
 * Edits a print driver's working copy in one window of eighteen rows below a two-line heading.
 * run() repeats three steps: edit_row() edits the row at row_ and yields a key, draw_row() shows
 * what is now held, and on_key() acts on the key. Mouse clicks are first turned into the same
 * keys. Strings, tab positions and heading values enter the working copy during editing, but the
 * sizes wait in sizes_ until store_sizes(). The file is written only through save(), and a
 * successful save ends the editor.
 */
#include "system_menu/driver_editor.h"

#include <array>
#include <cstdio>

#include "dates/leading_number.h"
#include "platform/keys.h"
#include "screen/field_editor.h"
#include "screen/key_line.h"
#include "system_menu/driver_window.h"

namespace qv {
namespace {

namespace scan = platform::scan;
namespace ch = platform::ch;

constexpr int kHelpTopic = 12, kCharsHelpTopic = 55;
// Editor rows 0 to 15 hold one string each, row 16 the tab positions and row 17 the three sizes.
constexpr int kRows = 18, kTabRow = 16, kSizeRow = 17;
constexpr int kFirstRow = 2;  // window row of editor row 0
constexpr int kLabelCol = 1, kValueCol = 25;
constexpr int kStringWidth = 30, kNumberWidth = 3;
constexpr int kNameCol = 15, kNameWidth = 8, kDescriptionCol = 31, kDescriptionWidth = 35;
constexpr int kFilterModeCol = 14, kTabLogicLabelCol = 40, kTabLogicCol = 53;
constexpr int kTestLineRow = 20, kKeyLineRow = 21, kDoneCol = 20;
// Each label gives the ending key of the field editor that it stands for.
constexpr KeyBinding<int> kTestKeys[] = {{"F9-Test print", 1, scan::kF9}};
constexpr KeyLine kTestLine{kTestLineRow, kTestKeys};
// "Esc-Quit" has always been taken from the frame on, two columns before it.
constexpr KeyBinding<int> kKeys[] = {
    {"Esc-Quit", 1, ch::kEsc, -1, 8},   {"F1-Help", 11, scan::kF1}, {"F5-Save", 20, scan::kF5},
    {"F6-MPM", 29, scan::kF6},          {"F7-Tabs", 37, scan::kF7}, {"F8-Chng Name", 46, scan::kF8},
    {"F10-Chng Chars", 60, scan::kF10},
};
constexpr KeyLine kKeyLine{kKeyLineRow, kKeys};
constexpr const char* kSizeLine = "Box Height         Normal Width        Compressed Width        ";
// Tied to the wording of kSizeLine, which is written from column 1: its labels end at columns 10,
// 31 and 55, and each value starts four columns further on. Changing the text means moving these
// too.
constexpr std::array<int, 3> kSizeCols{14, 35, 59};
// Indexed by the numeric value of PrinterFilterMode, so the order must follow that enum.
constexpr std::array<const char*, 3> kFilterModeNames{"Disabled", "Non-LQ Mode", "LQ Mode"};

// The string rows in screen order.
constexpr std::array<DriverString, 16> kStringRows{
    DriverString::InitString1,     DriverString::InitString2,     DriverString::DoubleWidth,
    DriverString::UndoDoubleWidth, DriverString::CompressedPrint, DriverString::UnCompressed,
    DriverString::ItalicOn,        DriverString::ItalicOff,       DriverString::BoldOn,
    DriverString::BoldOff,         DriverString::UnderlineOn,     DriverString::UnderlineOff,
    DriverString::TabAdvance,      DriverString::FormFeed,        DriverString::EightLinesPerInch,
    DriverString::SixLinesPerInch,
};

// Left-aligned and filled to three characters: 7 becomes "7" and two blanks, which wipes the
// digits of a longer number drawn there before. Longer numbers are not cut.
std::string number_text(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%-3d", value);
    return text;
}

// With nothing but blanks the search gives npos, and npos + 1 wraps to 0, so the whole text is
// erased and the result is empty.
std::string trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// A name without a dot comes back whole, since substr() takes npos as "to the end".
std::string stem_of(const std::string& name) { return name.substr(0, name.find('.')); }

// Whether the key that left a string row keeps what was typed there: the
// arrows, the help and the keys that change something else drop it; Enter,
// F5 and the other keys store it.
bool stores_typed_string(int key) {
    switch (key) {
        case ch::kEsc:
        case scan::kUp:
        case scan::kDown:
        case scan::kF1:
        case scan::kF6:
        case scan::kF7:
        case scan::kF8:
        case scan::kF10:
            return false;
        // F9 belongs here, so a test page printed straight from a string row already uses what was
        // just typed.
        default:
            return true;
    }
}

// The screen's keys: a click is turned into one of them, or into a row.
constexpr int kNoKey = -1;
constexpr int kRowClicked = -2;

class DriverEditor {
  public:
    // The directory, the working copy and the test print are held by reference and must outlive
    // the editor; only the name is its own. The sizes are copied out in the order height, normal
    // width, compressed width, which store_sizes() relies on.
    DriverEditor(Ui& ui, const std::string& data_directory, std::string name, PrintDriver& working,
                 const TestPrint& test_print)
        : ui_(ui),
          directory_(data_directory),
          name_(std::move(name)),
          working_(working),
          test_print_(test_print),
          sizes_{working.box_height(), working.normal_width(), working.compressed_width()} {}
    bool run();

  private:
    void draw();
    void draw_heading();
    void draw_row(int row);
    int edit_row();
    int edit_string_row();
    int edit_numbers(int count, const int* cols, const DriverNumberRange* ranges, int* values);
    int key_after_click(platform::Click click);
    bool on_key(int key);
    void change_name();
    bool change_characters();
    void store_sizes();
    bool save();
    void print_test_page();

    Ui& ui_;
    const std::string& directory_;
    std::string name_;
    PrintDriver& working_;
    const TestPrint& test_print_;
    std::array<int, 3> sizes_;
    int row_ = 0;
    int clicked_row_ = 0;
    bool saved_ = false;
    bool done_ = false;
};

void DriverEditor::draw_heading() {
    WindowStack& w = ui_.windows;
    // Blanks the eight name columns first, so a shorter name leaves no tail of the old one. The
    // prefix is 16 characters long, which puts the name at column 16.
    w.write(0, 0, "Print Driver -> " + std::string(kNameWidth, ' '));
    w.write(0, 16, stem_of(name_));
    // Shows at most 31 characters and fills up to 36, so the rest of an earlier, longer
    // description is wiped.
    std::string description = working_.description().substr(0, 31);
    description.resize(kDescriptionWidth + 1, ' ');
    w.write(0, kDescriptionCol + 1, description);
    // The mode may hold a number outside 0 to 2. It then shows as blank instead of indexing past
    // the table, and F6 brings it back to 0.
    const int filter_mode = static_cast<int>(working_.printer_filter_mode());
    std::string filter_mode_name =
        filter_mode >= 0 && filter_mode <= 2 ? kFilterModeNames[filter_mode] : "";
    // Eleven is the length of "Non-LQ Mode", the longest name; the padding clears it when a
    // shorter one follows.
    filter_mode_name.resize(11, ' ');
    w.write(1, 0, "MPM Status -> ");
    w.write(1, kFilterModeCol, filter_mode_name);
    w.write(1, kTabLogicLabelCol, "Tab Logic -> ");
    w.write(1, kTabLogicCol,
            working_.tab_logic() == TabLogic::DotMatrix ? "Dot Matrix" : "Laser     ");
}

void DriverEditor::draw_row(int row) {
    WindowStack& w = ui_.windows;
    const int r = kFirstRow + row;
    if (row < kTabRow) {
        const DriverString which = kStringRows[row];
        w.write(r, kLabelCol, driver_string_label(which));
        std::string value = working_.string(which);
        // One blank more than the field is wide, so the cell right after the field is overwritten
        // as well.
        value.resize(kStringWidth + 1, ' ');
        w.write(r, kValueCol, value);
    } else if (row == kTabRow) {
        w.write(r, kLabelCol, "Tab Positions");
        for (int i = 0; i < PrintDriver::kTabPositions; ++i) {
            // Each position takes six columns: they start at 25, 31, 37 and so on. edit_row()
            // works out the same columns, so the two must agree.
            w.write(r, kValueCol + 6 * i, number_text(working_.tab_position(i)) + " ");
        }
    } else {
        w.write(r, kLabelCol, kSizeLine);
        for (int i = 0; i < 3; ++i) w.write(r, kSizeCols[i], number_text(sizes_[i]) + " ");
    }
}

void DriverEditor::draw() {
    draw_heading();
    for (int row = 0; row < kRows; ++row) draw_row(row);
    kTestLine.draw(ui_.windows);
    kKeyLine.draw(ui_.windows);
}

// The ending key a click stands for, kRowClicked with clicked_row_ set, or kNoKey.
int DriverEditor::key_after_click(platform::Click click) {
    const Window& window = ui_.windows.top();
    const int row = click.row, col = click.col;
    if (row == window.top + kKeyLineRow) return kKeyLine.command_at(window, click).value_or(kNoKey);
    // Fixed screen rows that hold for the window as run() opens it: row 4 is editor row 0, and a
    // click on row 20 gives 16, the tab positions. Moving the window or kFirstRow means changing
    // these numbers.
    if (row >= 4 && row <= 21 && col >= 3 && col <= 77) {
        clicked_row_ = row - 4;
        return kRowClicked;
    }
    if (const auto key = kTestLine.command_at(window, click)) return *key;
    // Screen row 3 is the second heading line: its left part switches the MPM status, its right
    // part the tab logic.
    if (row == 3 && col >= 3 && col <= 25) return scan::kF6;
    if (row == 3 && col >= 42 && col <= 63) return scan::kF7;
    return kNoKey;
}

int DriverEditor::edit_string_row() {
    const DriverString which = kStringRows[row_];
    // A copy is edited, so a dropped entry leaves the working copy as it was.
    std::string text = working_.string(which);
    FieldOptions options;
    options.control_codes = true;  // ESC is typed into the string
    const FieldExit exit =
        edit_field(ui_, text, kStringWidth, kFirstRow + row_, kValueCol - 1, options);
    if (exit.clicked) return key_after_click(exit.click);
    // Two conditions must hold: the field reports its text as stored, and the key is one that
    // keeps it. A click has already returned above, so it drops what was typed. Trailing blanks
    // are cut from the stored string.
    if (exit.stored && stores_typed_string(exit.key)) working_.set_string(which, trimmed(text));
    return exit.key;
}

// A series of number fields, each stored when it is left; a value out of its
// range rings and is edited again. The key that ended the series.
int DriverEditor::edit_numbers(int count, const int* cols, const DriverNumberRange* ranges,
                               int* values) {
    for (int i = 0; i < count;) {
        // Read afresh from values in each round, so after a rejected number the last good one is
        // offered again.
        std::string text = number_text(values[i]);
        const FieldExit exit = edit_field(ui_, text, kNumberWidth, kFirstRow + row_, cols[i] - 1);
        if (exit.clicked) return key_after_click(exit.click);
        // Drops only the number being edited; those accepted earlier in the series are already in
        // values.
        if (exit.key == ch::kEsc) return exit.key;
        // Text without a leading number counts as 0, and the range then decides whether 0 is
        // allowed.
        const int value = leading_number(text).value_or(0);
        if (!ranges[i].holds(value)) {
            ui_.bell();
            continue;
        }
        values[i] = value;
        ui_.windows.write(kFirstRow + row_, cols[i], number_text(value));
        // Enter and Tab go on to the next number. Other keys, such as an arrow or F5, end the
        // series at once, but only after the current number has been accepted and stored.
        const bool onwards = exit.key == ch::kEnter || exit.key == ch::kTab;
        if (!onwards || ++i == count) return exit.key;
    }
    // Reached only when count is not positive; otherwise the loop returns from within.
    return ch::kEnter;
}

int DriverEditor::edit_row() {
    if (row_ < kTabRow) return edit_string_row();
    if (row_ == kTabRow) {
        std::array<int, PrintDriver::kTabPositions> cols, tabs;
        std::array<DriverNumberRange, PrintDriver::kTabPositions> ranges;
        for (int i = 0; i < PrintDriver::kTabPositions; ++i) {
            cols[i] = kValueCol + 6 * i;
            tabs[i] = working_.tab_position(i);
            ranges[i] = kTabPositionRange;
        }
        const int key =
            edit_numbers(PrintDriver::kTabPositions, cols.data(), ranges.data(), tabs.data());
        // Done whatever key ended the row, so positions accepted before an Esc or a click stay in
        // the working copy.
        for (int i = 0; i < PrintDriver::kTabPositions; ++i) {
            working_.set_tab_position(i, static_cast<std::int16_t>(tabs[i]));
        }
        return key;
    }
    const std::array<DriverNumberRange, 3> ranges{kBoxHeightRange, kPrintWidthRange,
                                                  kPrintWidthRange};
    // The sizes are edited directly in sizes_ and do not reach the working copy yet.
    return edit_numbers(3, kSizeCols.data(), ranges.data(), sizes_.data());
}

// Edits the name and then the description, both in the heading line. Esc or a click in the name
// field skips the description too. Only name_ changes, which save() uses later; no file is touched
// here.
void DriverEditor::change_name() {
    WindowStack& w = ui_.windows;
    std::string typed = stem_of(name_);
    const FieldExit exit = edit_field(ui_, typed, kNameWidth, 0, kNameCol);
    if (!exit.clicked && exit.key != ch::kEsc) {
        // When no file name comes back the old one stays, and the description is asked for all the
        // same.
        if (const auto name = driver_file_name(ui_, trimmed(typed))) name_ = *name;
        std::string description = working_.description();
        const FieldExit described =
            edit_field(ui_, description, kDescriptionWidth, 0, kDescriptionCol);
        if (!described.clicked && described.key != ch::kEsc) {
            working_.set_description(trimmed(description));
        }
    }
    w.write(0, kNameCol, " ");
    draw_heading();
}

// Changes the eleven box characters; true when they were stored with F5.
bool DriverEditor::change_characters() {
    // One label for each code at the same index, so the string must keep the order of BoxCharSet.
    constexpr const char* kLabels = "\xDA\xC4\xBF\xB3\xC3\xC2\xB4\xC1\xC5\xD9\xC0";
    WindowStack& w = ui_.windows;
    if (!w.open(4, 10, 19, 60, "Change Characters", 23)) return false;
    // Changes collect in this copy and reach the driver only after F5, so Esc drops them all, a
    // chosen preset included.
    BoxCharSet codes = working_.box_chars();
    const auto draw_codes = [&] {
        for (int i = 0; i < kBoxChars; ++i) {
            w.write(i, 3, std::string("Code for ") + kLabels[i]);
            w.write(i, 16, number_text(codes[i]));
        }
    };
    draw_codes();
    w.write(12, 3, "Esc - Quit   F1 -> Help    F5 -> Save   \x19  \x18 ", kHighlighted);
    w.write(13, 3, "F6 -> Plain  F7 -> Gemini   F8 -> Normal", kHighlighted);
    int row = 0;
    int key = 0;
    for (;;) {
        std::string text = number_text(codes[row]);
        const FieldExit exit = edit_field(ui_, text, kNumberWidth, row, 15);
        // Clicks have no meaning in this window: the same row is edited again from its held code.
        if (exit.clicked) continue;
        key = exit.key;
        if (key == ch::kEsc) break;
        const int value = leading_number(text).value_or(0);
        // Runs for all keys but Esc, so even help, a preset or an arrow is refused while the typed
        // code is out of range.
        if (!kBoxCharRange.holds(value)) {
            ui_.bell();
            continue;
        }
        codes[row] = static_cast<std::uint8_t>(value);
        w.write(row, 16, number_text(value));
        // Tested after the code was taken over, so F5 includes the row being edited.
        if (key == scan::kF5) break;
        switch (key) {
            case scan::kF1:
                ui_.show_help(kCharsHelpTopic);
                break;
            case scan::kF6:
                // Replaces the whole set, including the code just typed; single codes can still be
                // changed afterwards.
                codes = kPlainBoxChars;
                draw_codes();
                break;
            case scan::kF7:
                codes = kGeminiBoxChars;
                draw_codes();
                break;
            case scan::kF8:
                codes = kNormalBoxChars;
                draw_codes();
                break;
            case scan::kUp:
                // Wraps without going negative: with eleven characters, row 0 gives (0 + 11 - 1) %
                // 11 = 10.
                row = (row + kBoxChars - 1) % kBoxChars;
                break;
            case scan::kDown:
            case ch::kEnter:
                row = (row + 1) % kBoxChars;
                break;
            default:
                break;
        }
    }
    w.close();
    if (key != scan::kF5) return false;
    working_.set_box_chars(codes);
    return true;
}

// Saves under the current name; a refusal or a failure is shown and the
// editor stays open, the file as it was.
// The sizes typed go into the working copy.
void DriverEditor::store_sizes() {
    working_.set_box_height(static_cast<std::int16_t>(sizes_[0]));
    working_.set_normal_width(static_cast<std::int16_t>(sizes_[1]));
    working_.set_compressed_width(static_cast<std::int16_t>(sizes_[2]));
}

// The test page with the driver as edited; "Done" once it was sent.
void DriverEditor::print_test_page() {
    // Clears the "Done" of an earlier test, so after a failed one the place stays blank.
    ui_.windows.write(kTestLineRow, kDoneCol, "    ");
    store_sizes();  // the working copy reaches the file only by saving
    // Without a test print function nothing is sent and "Done" does not appear.
    if (test_print_ && test_print_(working_)) {
        ui_.windows.write(kTestLineRow, kDoneCol, "Done", kReversed);
    }
}

bool DriverEditor::save() {
    store_sizes();
    // Asked after the sizes were stored, so the refusal judges the driver exactly as it would be
    // written. A refused driver does not get as far as save_driver().
    if (const auto refusal = driver_save_refusal(working_)) {
        show_driver_failure(ui_, *refusal);
        return false;
    }
    const DriverResult result = save_driver(directory_, name_, working_);
    // A failure is shown first; whether the save counts is then decided by ok() alone.
    if (result.failure) show_driver_failure(ui_, *result.failure);
    if (!result.ok()) return false;
    saved_ = true;
    return true;
}

// Acts on the key that ended a row; true when the editor is to end.
bool DriverEditor::on_key(int key) {
    switch (key) {
        case ch::kEsc:
            return true;
        case kNoKey:
            return false;
        case kRowClicked:
            // Only moves the cursor row; the next round of run() starts editing there.
            row_ = clicked_row_;
            return false;
        case scan::kF1:
            ui_.show_help(kHelpTopic);
            return false;
        case scan::kF6: {
            const int filter_mode = static_cast<int>(working_.printer_filter_mode());
            // Steps 0, 1, 2 and back to 0; a number outside that range also goes to 0.
            working_.set_printer_filter_mode(static_cast<PrinterFilterMode>(
                filter_mode >= 0 && filter_mode < 2 ? filter_mode + 1 : 0));
            draw_heading();
            return false;
        }
        case scan::kF7:
            working_.set_tab_logic(working_.tab_logic() == TabLogic::DotMatrix
                                       ? TabLogic::Laser
                                       : TabLogic::DotMatrix);
            draw_heading();
            return false;
        case scan::kF8:
            change_name();
            return false;
        case scan::kF9:
            print_test_page();
            return false;
        case scan::kF10:
            // F5 in the box character window saves the whole driver, not just the characters, and
            // ends the editor. Leaving that window with Esc, or a save that does not succeed,
            // returns to the rows.
            return change_characters() && save();
        case scan::kUp:
            // From row 0 this gives (0 + 18 - 1) % 18 = 17, the size row.
            row_ = (row_ + kRows - 1) % kRows;
            return false;
        case scan::kDown:
            row_ = (row_ + 1) % kRows;
            return false;
        case scan::kF5:
            return save();
        // Enter, Tab and keys without a meaning of their own go to the next row, from the last one
        // back to the first.
        default:
            row_ = (row_ + 1) % kRows;
            return false;
    }
}

bool DriverEditor::run() {
    if (!ui_.windows.open(1, 1, 24, 79, "Set up Printer", 21)) return false;
    draw();
    for (;;) {
        const int key = edit_row();
        // Must come before on_key(), which may change row_: the row just left is redrawn from the
        // held values, replacing typed text that was dropped.
        draw_row(row_);
        if (on_key(key)) break;
    }
    ui_.windows.close();
    // True only after a successful save. With false, working may still carry edits, since they are
    // made in the caller's object.
    return saved_;
}

}  // namespace

bool edit_driver(Ui& ui, const std::string& data_directory, std::string name, PrintDriver& working,
                 const TestPrint& test_print) {
    return DriverEditor(ui, data_directory, std::move(name), working, test_print).run();
}

}  // namespace qv
