/*
 * Runs the printer setup as a chain of windows, each closed by the function that opened it. The
 * first window yields 1, 2 or 0. Choice 1 puts picked driver names straight into the parameters in
 * memory; choice 2 picks a driver file and either edits it or converts, shows and saves it. The
 * result of the chosen branch goes back to the caller unchanged, and a window that does not open
 * counts as nothing changed.
 */
#include "system_menu/printer_setup.h"

#include <array>
#include <cstdio>

#include "platform/keys.h"
#include "print_driver/driver.h"
#include "screen/field_editor.h"
#include "screen/file_picker.h"
#include "screen/key_line.h"
#include "system_menu/driver_editor.h"
#include "system_menu/driver_window.h"

namespace qv {
namespace {

namespace scan = platform::scan;
namespace ch = platform::ch;

constexpr int kSetupSlot = 21;
constexpr int kDriverHelpTopic = 25, kSelectHelpTopic = 34;
// A DOS name has at most 8 + 1 + 3 = 12 characters, so 13 cells cover whatever name stood there
// before.
constexpr int kDriverNameWidth = 13;

using platform::character_key;
using platform::extended_key;
using platform::folded_extended;

// The whole row of "Esc -> quit" has always quit.
constexpr KeyBinding<> kActionKeys[] = {
    {"Esc -> quit", 1, character_key(ch::kEsc), 0, 40},
};
// Row 5 is the last one inside the window: its frame lies on screen rows 2 and 9, so window rows 0
// to 5 are screen rows 3 to 8.
constexpr KeyLine kActionKeyLine{5, kActionKeys};

constexpr KeyBinding<> kSelectKeys[] = {
    {"F1 -\x10 Help", 0, extended_key(scan::kF1)},
    {"Esc -\x10 Quit", 12, character_key(ch::kEsc)},
};
constexpr KeyLine kSelectKeyLine{5, kSelectKeys};

// current is a view, so its text must last until the picker returns. A temporary string in the
// caller's argument list does, as it lives to the end of that full expression.
FilePick pick_driver(Ui& ui, const std::string& data_directory, std::string_view current) {
    return pick_file(ui,
                     {data_directory, kDriverPattern, current, kDriverHelpTopic, "Pick a Driver"});
}

// The first window: '1', '2' or Esc (0).
int choose_setup_action(Ui& ui) {
    WindowStack& w = ui.windows;
    if (!w.open(2, 19, 9, 61, "Printer Setup", kSetupSlot)) return 0;
    w.write(1, 1, "1) Set default drivers for calendars");
    w.write(2, 1, "2) Prepare or edit your own");
    kActionKeyLine.draw(w);
    // 0 is a real answer here (quit), so "nothing chosen yet" needs a negative value.
    int chosen = -1;
    while (chosen < 0) {
        const platform::Input input = ui.input.next();
        if (const auto* typed = std::get_if<platform::Key>(&input)) {
            const int key = typed->folded();
            if (key == '1' || key == '2') chosen = key - '0';
            if (key == ch::kEsc) chosen = 0;
            if (key == ch::kCtrlE) ui.change_colours();
            // A key must not reach the std::get below, which would throw for an input that holds
            // no click.
            continue;
        }
        const auto click = std::get<platform::Click>(input);
        if (kActionKeyLine.command_at(w.top(), click)) chosen = 0;
        // The frame is on columns 19 and 61, so 20 to 60 is the inside. The continue still tests
        // the loop condition, so a quit set just above ends the loop wherever the click was.
        if (click.col < 20 || click.col > 60) continue;
        // Window row 1 is screen row 2 + 1 + 1 = 4, where the first choice was written.
        if (click.row == 4) chosen = 1;
        if (click.row == 5) chosen = 2;
    }
    w.close();
    return chosen;
}

// "Select Print Drivers": true when a driver name was changed.
bool select_drivers(Ui& ui, SystemParameters& parameters, const std::string& data_directory) {
    constexpr std::array<const char*, 3> kUses{"1) Daily Calendar uses", "2) Monthly Calendar uses",
                                               "3) Yearly Calendar uses"};
    WindowStack& w = ui.windows;
    if (!w.open(2, 15, 9, 65, "Select Print Drivers", kSetupSlot)) return false;
    w.write(0, 0, "Choose which print driver you wish to change: ");
    const auto show_name = [&](int entry) {
        std::string name = parameters.driver_name(entry);
        // Blanks up to the full width wipe the tail of a longer name drawn earlier.
        name.resize(kDriverNameWidth, ' ');
        w.write(entry + 1, 25, name);
    };
    for (int entry = 0; entry < 3; ++entry) {
        w.write(entry + 1, 0, kUses[entry]);
        show_name(entry);
    }
    kSelectKeyLine.draw(w);
    // Stays true once set: Esc after a pick does not take the pick back, because the parameters
    // already hold the new name. Picking the same name again counts as a change too.
    bool changed = false;
    for (;;) {
        int key = 0;
        const platform::Input input = ui.input.next();
        if (const auto* typed = std::get_if<platform::Key>(&input)) {
            key = typed->folded();
        } else {
            const auto click = std::get<platform::Click>(input);
            // Turns a click into the digit of its row, so that clicks and keys share the code
            // below: row 5 gives '2', which is entry 1. The column is not looked at.
            if (click.row >= 4 && click.row <= 6) key = '1' + (click.row - 4);
            if (const auto clicked = kSelectKeyLine.command_at(w.top(), click))
                key = clicked->folded();
            // A click that hits nothing is dropped here, without the bell that an unknown typed
            // key rings.
            if (key == 0) continue;
        }
        if (key == ch::kEsc) break;
        if (key >= '1' && key <= '3') {
            const int entry = key - '1';
            const FilePick pick = pick_driver(ui, data_directory, parameters.driver_name(entry));
            // A picker left without a choice changes neither the name nor the flag.
            if (pick.chosen()) {
                parameters.set_driver_name(entry, pick.name);
                show_name(entry);
                changed = true;
            }
        } else if (key == folded_extended(scan::kF1)) {
            ui.show_help(kSelectHelpTopic);
        } else if (key == ch::kCtrlE) {
            ui.change_colours();
        } else {
            ui.bell();
        }
    }
    w.close();
    return changed;
}

// The asterisks make blanks at either end of a string visible; an empty string shows as "****".
std::string shown(const std::string& text) { return "**" + text + "**"; }

// "print driver check": what a conversion made, until a key.
void show_converted(Ui& ui, const PrintDriver& d) {
    WindowStack& w = ui.windows;
    if (!w.open(1, 5, 24, 75, "print driver check", 0)) return;
    w.write(0, 0, "Description = " + shown(d.description()));
    w.write(1, 0, "Expand = " + shown(d.string(DriverString::DoubleWidth)));
    w.write(2, 0, "unexpand = " + shown(d.string(DriverString::UndoDoubleWidth)));
    w.write(3, 0, "compress = " + shown(d.string(DriverString::CompressedPrint)));
    w.write(4, 0, "uncompress = " + shown(d.string(DriverString::UnCompressed)));
    w.write(5, 0, "form feed = " + shown(d.string(DriverString::FormFeed)));
    w.write(7, 0, "Init string 1 = " + shown(d.string(DriverString::InitString1)));
    w.write(8, 0, "Init String 2 = " + shown(d.string(DriverString::InitString2)));
    // One line of the numbers would not fit the window: the flags go below.
    char line[120];
    std::snprintf(line, sizeof line, "1st = %d  boxsize = %d  norm width = %d   comp width = %d",
                  d.first_number(), d.box_height(), d.normal_width(), d.compressed_width());
    w.write(10, 0, line);
    std::snprintf(line, sizeof line, "mpmflag = %d, orient = %c",
                  static_cast<int>(d.printer_filter_mode()), d.orientation());
    w.write(11, 0, line);
    std::string tabs;
    // The line buffer is reused for each number and collected in tabs: positions 0, 11 and 22
    // would start the row as "  0  11  22".
    for (int i = 0; i < PrintDriver::kTabPositions; ++i) {
        std::snprintf(line, sizeof line, "  %d", d.tab_position(i));
        tabs += line;
    }
    w.write(12, 0, tabs);
    ui.input.wait();
    w.close();
}

// Asks for the name the converted driver is saved under; true when saved.
bool save_converted(Ui& ui, const std::string& data_directory, const PrintDriver& converted) {
    WindowStack& w = ui.windows;
    if (!w.open(0, 0, 2, 45, "", kSetupSlot)) return false;
    w.write(0, 0, "Enter print driver name: ");
    bool saved = false;
    // Only a click or a refused name asks again, with an empty field, as typed is made anew each
    // time round. Once a save has been tried or the driver refused, the loop ends whatever the
    // outcome.
    for (;;) {
        std::string typed;
        const FieldExit exit = edit_field(ui, typed, 12, 0, 25);
        if (exit.clicked) continue;
        if (exit.key == ch::kEsc) break;
        // For a text of blanks only, find_last_not_of gives npos, npos + 1 wraps to 0 and
        // everything is erased.
        typed.erase(typed.find_last_not_of(' ') + 1);
        const auto name = driver_file_name(ui, typed);
        if (!name) continue;
        DriverResult result;
        // Asked before saving, so a refused driver never reaches save_driver. The refusal is put
        // into a result of its own so that both cases are reported by the same lines below.
        if (const auto refusal = driver_save_refusal(converted)) {
            result = {kDriverFailed, refusal};
        } else {
            result = save_driver(data_directory, *name, converted);
        }
        if (result.failure) show_driver_failure(ui, *result.failure);
        saved = result.ok();
        break;
    }
    w.close();
    return saved;
}

// Choice 2: a driver picked, then edited, or (picked with F2) converted from
// the older layout, checked and saved under a new name.
bool prepare_driver(Ui& ui, const std::string& data_directory, const TestPrint& test_print) {
    const FilePick pick = pick_driver(ui, data_directory, "");
    if (!pick.chosen()) return false;
    // Filled by the conversion or by the load; both paths return before using it unless the result
    // is ok.
    PrintDriver working;
    if (pick.end == FilePick::End::ChosenWithF2) {
        const DriverResult result = convert_older_driver_file(data_directory, pick.name, working);
        if (result.failure) show_driver_failure(ui, *result.failure);
        if (!result.ok()) return false;
        show_converted(ui, working);
        // Esc at the name prompt returns false, and the converted driver is then lost with this
        // local copy.
        return save_converted(ui, data_directory, working);
    }
    const DriverResult result = load_driver(data_directory, pick.name, working);
    if (result.failure) show_driver_failure(ui, *result.failure);
    if (!result.ok()) return false;
    return edit_driver(ui, data_directory, pick.name, working, test_print);
}

}  // namespace

bool printer_setup(Ui& ui, SystemParameters& parameters, const std::string& data_directory,
                   const TestPrint& test_print) {
    // The first window is already closed when a case runs, so the next one does not open on top of
    // it.
    switch (choose_setup_action(ui)) {
        case 1:
            return select_drivers(ui, parameters, data_directory);
        case 2:
            return prepare_driver(ui, data_directory, test_print);
        default:
            return false;
    }
}

}  // namespace qv
