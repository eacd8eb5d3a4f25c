/*
 * Shows two windows about the events table: one with its counts and an editable text, one with the
 * raw numbers of its header. The first loops over the field editor and reduces each way out of the
 * field, key or click, to one ClickMeaning. The table is changed only on a save; both functions
 * close their window before they return.
 */
#include "quorvel_program/file_statistics.h"

#include "screen/field_editor.h"
#include "screen/key_line.h"

namespace qv {
namespace {

constexpr int kTextWidth = 30;
constexpr int kHelpTopic = 2;

// None stands for a click beside the keys or an exit key without a meaning here; the loop then
// goes back to the field.
enum class ClickMeaning { Help, Save, Quit, None };

// The blanks between "F1=Help" and "F5=Save", and the two before "Esc=quit",
// have always quit as well.
constexpr KeyBinding<ClickMeaning> kKeys[] = {
    {"F1=Help", 0, ClickMeaning::Help},
    {"", 7, ClickMeaning::Quit, 7, 8},
    {"F5=Save", 9, ClickMeaning::Save},
    {"Esc=quit", 18, ClickMeaning::Quit, 16, 25},
};
constexpr KeyLine kKeyLine{5, kKeys};

// Gives exactly width characters: longer text is cut, shorter text is filled with blanks.
std::string padded(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

}  // namespace

void file_statistics(Ui& ui, EventsTable& events, const std::string& file_name) {
    WindowStack& w = ui.windows;
    w.open(8, 2, 15, 43, "Events File Stats", 3);
    w.write(0, 0, "File Name => " + file_name, kHighlighted);
    w.write(1, 0, "Number of Records => ");
    w.write(2, 0, "Deleted Records   => ");
    w.write(3, 0, "Memory Slots left => ");
    w.write(1, 21, std::to_string(events.event_count()));
    w.write(2, 21, std::to_string(events.deleted_count()));
    w.write(3, 21, std::to_string(events.free_slots()));
    w.write(4, 0, "Text => ");
    w.write(4, 8, padded(events.file_text(), kTextWidth));
    kKeyLine.draw(w, kHighlighted);

    // The editor works on this local copy, so quitting drops the changes. It is made before the
    // loop so that typed text outlives a help call.
    std::string text = padded(events.file_text(), kTextWidth);
    for (;;) {
        const FieldExit exit = edit_field(ui, text, kTextWidth, 4, 7);
        ClickMeaning meaning = ClickMeaning::None;
        if (exit.clicked) {
            // The key line is matched against the window now on top, which must still be the
            // statistics window.
            meaning = kKeyLine.command_at(w.top(), exit.click).value_or(ClickMeaning::None);
        } else if (exit.key == platform::ch::kEsc) {
            meaning = ClickMeaning::Quit;
        } else if (exit.key == platform::scan::kF5) {
            meaning = ClickMeaning::Save;
        } else if (exit.key == platform::scan::kF1) {
            meaning = ClickMeaning::Help;
        }
        if (meaning == ClickMeaning::Quit) break;
        if (meaning == ClickMeaning::Save) {
            // The text goes back at its full 30 characters, with the blanks that fill it.
            events.set_file_text(text);
            break;
        }
        if (meaning == ClickMeaning::Help) ui.show_help(kHelpTopic);
    }
    w.close();
}

void header_view(Ui& ui, const EventsTable& events) {
    const EventsFileHeader h = events.header();
    WindowStack& w = ui.windows;
    w.open(5, 10, 10, 70, "", 0);
    // printf takes no position, so the cursor is placed before each line.
    w.set_cursor_in_window(0, 0);
    ui.console.printf("int 0 = %d  int 1 = %d   int 2 = %d   int 3 = %d", h.event_count(),
                      h.deleted_count(), h.special_repeater_count(), h.reschedule_count());
    w.set_cursor_in_window(1, 0);
    ui.console.printf("int 4 = %d  int 5 = %d   int 6 = %d   int 7 = %d", h.version(),
                      h.reschedule_size_hint(), h.reserved_word(0), h.reserved_word(1));
    w.set_cursor_in_window(2, 0);
    ui.console.printf("long 0 = %ld   long 1 = %ld   long 2 = %ld", long{h.next_event_number()},
                      long{h.reserved_long(0)}, long{h.reserved_long(1)});
    // "long 0" above comes from the header and "currurec" from the table's own counter, so the two
    // can be compared here.
    w.set_cursor_in_window(3, 0);
    ui.console.printf("long 3 = %ld   long 4 = %ld   currurec = %ld", long{h.reserved_long(2)},
                      long{h.reserved_long(3)}, long{events.next_event_number()});
    ui.input.read_key();
    w.close();
}

}  // namespace qv
