/*
 * Lists the default fields one to a row and edits them in a loop until the user saves or quits.
 * run() edits the field at k_ and turns a mouse click into either another field or a key; on_key()
 * then moves, shows help, ends the loop, or checks the text and stores it. Accepted values go
 * straight into the caller's parameters, so quitting undoes nothing here and the outcome has to
 * tell the caller what happened.
 */
#include "system_menu/defaults_screen.h"

#include "parameters/field_checks.h"
#include "platform/keys.h"
#include "screen/field_editor.h"
#include "screen/key_line.h"

namespace qv {
namespace {

namespace scan = platform::scan;
namespace ch = platform::ch;

constexpr int kFieldWidth = 4;
constexpr int kLabelWidth = 17, kGapWidth = 11, kDescriptionWidth = 37;
constexpr int kPromptCol = 1, kBracketCol = 20, kValueCol = 21;
constexpr int kKeyLineRow = 17;
// Each label gives the ending key of the field editor that it stands for.
constexpr KeyBinding<int> kKeys[] = {
    {"F1 -> Help", 1, scan::kF1},
    {"Esc -> End/Nosave", 14, ch::kEsc},
    {"F5 -> End/Save", 33, scan::kF5},
};
constexpr KeyLine kKeyLine{kKeyLineRow, kKeys};

// Screen places: the first field's row and the key line's row.
constexpr int kFirstFieldScreenRow = 4, kKeyLineScreenRow = 21;

// Also cuts: text longer than width loses its end, which keeps each column of the screen at its
// place.
std::string padded(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

// Written from column 1, the label fills columns 1 to 17, the colon stands at 18 and the gap
// covers 19 to 29. The four value columns, 21 to 24, lie inside that gap, so the value must be
// drawn after this line.
std::string prompt_line(int k) {
    const FieldInfo& info = field_info(static_cast<Field>(k));
    return padded(info.name, kLabelWidth) + ":" + std::string(kGapWidth, ' ') +
           padded(info.description, kDescriptionWidth);
}

// The bell rings before and after the window, and still does when the window cannot be opened. The
// verdict must be one of the two conflicts; anything but PurgeNeedsSort gets the century text.
void show_incompatible(Ui& ui, FieldVerdict verdict) {
    WindowStack& windows = ui.windows;
    ui.bell();
    if (windows.open(9, 10, 17, 60, "", slot::kError)) {
        windows.write(1, 3, "***** Incompatible Options Chosen! *****");
        if (verdict == FieldVerdict::PurgeNeedsSort) {
            windows.write(3, 3, "If you choose the Immediate Purge option,");
            windows.write(4, 3, "you must specify 'yes' to auto sort.");
        } else {
            windows.write(3, 3, "A new century re-dates every event: with");
            windows.write(4, 3, "Immediate Purge the next save drops those");
            windows.write(5, 3, "now past. Set Immediate Purge to no first.");
        }
        windows.write(6, 3, "Press any key to continue.");
        ui.input.wait();
        windows.close();
    }
    ui.bell();
}

class DefaultsScreen {
  public:
    DefaultsScreen(Ui& ui, SystemParameters& parameters)
        : ui_(ui), parameters_(parameters), words_(parameters.language()) {}

    DefaultsOutcome run();

  private:
    enum class Next { Edit, Save, Quit };

    void show_value(int k, const std::string& text) {
        ui_.windows.write(k, kValueCol, padded(text, kFieldWidth));
    }
    std::string stored(int k) const { return padded(parameters_.field_text(k), kFieldWidth); }
    Next on_key(int key, const std::string& edit);

    Ui& ui_;
    SystemParameters& parameters_;
    const Language words_;  // yes and no stay those of the language the screen opened with
    DefaultsOutcome outcome_;
    int k_ = 0;
};

DefaultsOutcome DefaultsScreen::run() {
    WindowStack& windows = ui_.windows;
    // Without a window nothing is edited, and the untouched outcome reads as not saved.
    if (!windows.open(3, 5, 22, 75, "Set System Defaults", 18)) return outcome_;
    for (int k = 0; k < kScreenFieldCount; ++k) {
        windows.write(k, kPromptCol, prompt_line(k));
        show_value(k, parameters_.field_text(k));
    }
    kKeyLine.draw(windows);

    Next next = Next::Edit;
    // No field has been left yet, so the first round has nothing to redraw.
    int left = -1;
    while (next == Next::Edit) {
        // Puts the stored value back over whatever the last round left on the screen. As the edit
        // text is also read afresh, a rejected entry is dropped and not offered for correction.
        if (left >= 0) show_value(left, parameters_.field_text(left));
        left = k_;
        std::string edit = stored(k_);
        const FieldExit exit = edit_field(ui_, edit, kFieldWidth, k_, kBracketCol);
        int key = exit.key;
        if (exit.clicked) {
            const int row = exit.click.row;
            // Screen row 4 is field 0, so a click on row 6 goes to field 2. The field that was
            // being edited keeps its stored value.
            if (row >= kFirstFieldScreenRow && row < kFirstFieldScreenRow + kScreenFieldCount) {
                k_ = row - kFirstFieldScreenRow;
                continue;
            }
            if (row != kKeyLineScreenRow) continue;
            // A click elsewhere on the key line is Enter.
            key = kKeyLine.command_at(windows.top(), exit.click).value_or(ch::kEnter);
            edit = stored(k_);  // a click never stores what was typed
        }
        next = on_key(key, edit);
    }
    windows.close();
    outcome_.saved = next == Next::Save;
    return outcome_;
}

// The keys handled in the first switch leave without a check, so typed text is dropped. The
// others, Enter and F5 among them, must get past the check before they move on or save.
DefaultsScreen::Next DefaultsScreen::on_key(int key, const std::string& edit) {
    switch (key) {
        case ch::kEsc:
        case scan::kF3:
            return Next::Quit;
        case scan::kF1:
            ui_.show_help(field_info(static_cast<Field>(k_)).help_topic);
            return Next::Edit;
        case scan::kUp:
        case scan::kShiftTab:
            // Adding the count before subtracting 1 keeps the value from going negative, so field
            // 0 wraps to the last field.
            k_ = (k_ + kScreenFieldCount - 1) % kScreenFieldCount;
            return Next::Edit;
        default:
            break;
    }
    const FieldCheck check = check_default_field(k_, edit, words_, parameters_);
    // Shown before the verdict is acted on, so the user sees the text in question while the bell
    // rings or the conflict window is open.
    show_value(k_, check.text);
    switch (check.verdict) {
        case FieldVerdict::Rejected:
            ui_.bell();
            return Next::Edit;
        case FieldVerdict::PurgeNeedsSort:
        case FieldVerdict::CenturyWithPurge:
            show_incompatible(ui_, check.verdict);
            return Next::Edit;
        case FieldVerdict::Accepted:
            break;
    }
    // The text that comes back from the check is stored, not the raw input.
    parameters_.set_field_text(k_, check.text);
    const auto field = static_cast<Field>(k_);
    if (field == Field::CalendarLanguage) outcome_.new_language = language_named(check.text);
    // Set on acceptance, without comparing old and new value: pressing Enter on an unchanged
    // language also asks for a redraw.
    if (field == Field::CalendarLanguage || field == Field::FirstDayOfWeek) outcome_.redraw = true;
    // Reached only with an accepted field, so F5 on a bad value keeps the screen open.
    if (key == scan::kF5) return Next::Save;
    k_ = (k_ + 1) % kScreenFieldCount;
    return Next::Edit;
}

}  // namespace

DefaultsOutcome defaults_screen(Ui& ui, SystemParameters& parameters) {
    return DefaultsScreen(ui, parameters).run();
}

}  // namespace qv
