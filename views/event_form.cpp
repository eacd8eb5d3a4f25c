/*
 * Runs the entry form as a loop over numbered rows. The text of the current row is edited, checked
 * and stored in an EventDraft, and only then may the user move on or save. Key line clicks are
 * turned into the same key codes as typed keys, so both take one path. F5 checks the current row,
 * asks the draft which row is still incomplete, and then replaces or appends the record. The form
 * window closes before the table is touched, and a failed file maintenance is left in the shared
 * screens object for callers to see.
 */
#include "views/event_form.h"

#include <array>
#include <optional>
#include <string>

#include "repeat/event_link.h"
#include "repeat/phrase_renderer.h"
#include "screen/covered_cells.h"
#include "screen/field_editor.h"
#include "screen/key_line.h"
#include "screen/message_window.h"
#include "views/event_draft.h"
#include "views/phrase_screens.h"

namespace qv {
namespace {

namespace scan = platform::scan;
namespace ch = platform::ch;

constexpr int kFormSlot = 5;
// Each label in kRows is 13 characters long, so a label at column 1 ends just before the value at
// column 14.
constexpr int kLabelColumn = 1, kValueColumn = 14;
constexpr int kKeyLineRow = 11, kKeyLineColumn = 2;
constexpr int kScreenRowOfRow0 = 8;  // the window's interior starts on screen row 8
// These are screen columns, both included, because they are compared with a click's position
// without conversion.
constexpr int kFirstRowColumn = 17, kLastRowColumn = 61;
constexpr int kDateHelpTopic = 11, kSpecialPrintHelpTopic = 37;

struct RowLayout {
    const char* label;
    int width;
};

// Entry 0 is a filler, so a form row number indexes the table directly. The widths limit the
// editor and also set how far draw_value() pads.
constexpr std::array<RowLayout, form_row::kLast + 1> kRows = {{
    {"", 0},
    {"Enter date : ", 8},
    {"Enter time : ", 12},
    {"Description: ", 32},
    {"Daily Cal  : ", 1},
    {"Repeat?    : ", 1},
    {"Early warn : ", 2},
    {"Special Prt: ", 3},
    {"Frequency  : ", 32},
    {"End date   : ", 8},
    {"Spec. Proc : ", 1},
}};

const char* title_of(FormMode mode) {
    switch (mode) {
        case FormMode::Modify:
            return "Modify an Event";
        case FormMode::Clone:
            return "Clone an Event!";
        case FormMode::Define:
            break;
    }
    return "Define an Event";
}

// Rows 1 to 6 give topics 16 to 21. Special print stands outside the sequence, and rows 8 to 10
// continue it with 22 to 24, which is why 14 is added there and not 15.
int help_topic(int row) {
    if (row <= form_row::kEarlyWarning) return 15 + row;
    if (row == form_row::kSpecialPrint) return kSpecialPrintHelpTopic;
    return 14 + row;
}

// Pads with spaces so that a short value wipes out a longer one drawn before it. Text longer than
// the width is cut.
std::string padded(std::string text, int width) {
    text.resize(static_cast<std::size_t>(width), ' ');
    return text;
}

// An event that stops repeating loses the occurrences moved or deleted on
// its Computing screen, which could no longer be reached to undo them.
void show_occurrences_dropped(Ui& ui, int count) {
    if (count == 1) {
        show_message(ui, "Occurrences removed",
                     {"This event no longer repeats: the 1 occurrence of it that",
                      "had been moved or deleted on its own is removed as well."});
        return;
    }
    show_message(
        ui, "Occurrences removed",
        {"This event no longer repeats: the " + std::to_string(count) + " occurrences of it that",
         "had been moved or deleted one by one are removed as well."});
}

// What a click in the form stands for.
enum class ClickMeaning { None, Cancel, Save, Help, Enter, GoToRow };

constexpr KeyBinding<ClickMeaning> kKeys[] = {
    {"Esc -> Cancel", kKeyLineColumn, ClickMeaning::Cancel},
    {"F5 -> Save", kKeyLineColumn + 15, ClickMeaning::Save},
    {"F1 -> Help", kKeyLineColumn + 27, ClickMeaning::Help},
};
constexpr KeyLine kKeyLine{kKeyLineRow, kKeys};

class Form {
  public:
    Form(EventScreens& screens, FormMode mode, std::optional<std::size_t> current, EventDraft draft)
        : s_(screens), mode_(mode), current_(current), draft_(std::move(draft)) {}

    FormResult run();

  private:
    void draw_rows();
    void draw_value(int row);
    RowCheck check(int row, const std::string& text);
    RowCheck check_phrase(const std::string& text);
    void expiry_warning();
    ClickMeaning click_meaning(platform::Click click, int& row_clicked) const;
    void close();
    FormResult save();

    EventScreens& s_;
    FormMode mode_;
    // Set for Modify and Clone and empty for Define. save() dereferences it for Modify only, after
    // event_form() has checked its range.
    std::optional<std::size_t> current_;
    EventDraft draft_;
    // What the "Too many entries" note wrote over, outside the form's window.
    CoveredCells note_cover_;
};

void Form::draw_value(int row) {
    s_.ui.windows.write(row, kValueColumn, padded(draft_.shown(row), kRows[row].width));
}

// Blanks the full width of all ten rows before drawing, so rows that no longer apply vanish when
// an event stops repeating.
void Form::draw_rows() {
    WindowStack& w = s_.ui.windows;
    for (int row = 1; row <= form_row::kLast; ++row) {
        w.write(row, 0, std::string(49, ' '));
        if (!draft_.row_shown(row)) continue;
        w.write(row, kLabelColumn, kRows[row].label);
        draw_value(row);
    }
}

void Form::expiry_warning() {
    WindowStack& w = s_.ui.windows;
    w.open(15, 40, 20, 60, "Warning!", slot::kWarning);
    w.write(0, 1, "Expiry date lower");
    w.write(1, 1, "than start date! ");
    w.write(3, 1, "Hit any key...   ");
    w.hide_cursor();
    s_.ui.input.read_key();
    w.close();
}

RowCheck Form::check_phrase(const std::string& text) {
    // Passing without a store leaves the repeat block in the draft as it was.
    if (draft_.phrase_unchanged(text)) return RowCheck::Passed;
    const std::string phrase = draft_.phrase_to_parse(text);
    const auto parsed = read_repeat_phrase(s_.ui, phrase, s_.vocabulary, draft_.previous_phrase(),
                                           s_.events, note_cover_);
    if (!parsed) {
        // "Acceptable words" has said which word was wrong. A phrase with nothing
        // to repeat by rings after the same window; a number too large only rings.
        const bool window_shown =
            parse_phrase(phrase, s_.vocabulary).outcome == ParseOutcome::UnknownWord;
        // Explained keeps run() from ringing the bell on top of a window the user has already
        // answered.
        return window_shown ? RowCheck::Explained : RowCheck::Failed;
    }
    std::optional<std::string> linked;
    // A link of 0 means the phrase refers to no other event. If the number is not found, linked
    // stays empty and store_phrase() refuses a before/after phrase.
    if (parsed->link != 0) {
        if (auto target = s_.events.find_event_by_number(parsed->link, {}))
            linked = target->description;
    }
    // The phrase that was parsed is stored, not the raw field, so an empty field keeps the phrase
    // it stood for.
    return draft_.store_phrase(*parsed, phrase, linked);
}

RowCheck Form::check(int row, const std::string& text) {
    if (row == form_row::kFrequency) return check_phrase(text);
    return draft_.store(row, text);
}

// Sets row_clicked only when it returns GoToRow. The key line is tried first; after that, screen
// row 9 is form row 1. Within the accepted columns a click on any other screen row, even one
// outside the window, counts as Enter.
ClickMeaning Form::click_meaning(platform::Click click, int& row_clicked) const {
    if (const auto meaning = kKeyLine.command_at(s_.ui.windows.top(), click)) return *meaning;
    const int row = click.row, col = click.col;
    if (col < kFirstRowColumn || col > kLastRowColumn) return ClickMeaning::None;
    const int form_row = row - kScreenRowOfRow0;
    if (draft_.row_shown(form_row)) {
        row_clicked = form_row;
        return ClickMeaning::GoToRow;
    }
    return ClickMeaning::Enter;
}

// The window gives back what it covered; the cells under the note at the
// top of the screen come back with it.
void Form::close() {
    s_.ui.windows.close();
    note_cover_.restore(s_.ui.cells);
}

FormResult Form::save() {
    // The form must go first because file maintenance and the "Occurrences removed" message open
    // windows of their own.
    close();
    const EventRecord record = draft_.finished();
    EventsTable& events = s_.events;
    if (mode_ == FormMode::Modify) {
        const EventRecord& old = events.events()[*current_];
        // The count has to be taken before replace_event(), since old refers to the table entry
        // about to be overwritten.
        const int dropped = old.is_repeating() && !record.is_repeating()
                                ? events.reschedules_in_force_of(old.event_number())
                                : 0;
        events.replace_event(*current_, record);
        events.count_change();
        if (dropped > 0) show_occurrences_dropped(s_.ui, dropped);
        return FormResult::Saved;
    }
    // Define and Clone both add a record. When there is no room, maintenance runs once and the
    // append is tried again. If that save failed or there is still no room, the bell rings and the
    // event is not added.
    if (!events.append(record)) {
        run_file_maintenance(s_);
        if (s_.failed_save || !events.append(record)) {
            s_.ui.bell();
            return FormResult::Cancelled;
        }
    }
    // Maintenance also runs as soon as the new record has used up the last free slot.
    if (events.free_slots() <= 0) run_file_maintenance(s_);
    return FormResult::Saved;
}

FormResult Form::run() {
    WindowStack& w = s_.ui.windows;
    w.open(7, 14, 20, 64, title_of(mode_), kFormSlot);
    kKeyLine.draw(w);
    draw_rows();

    int row = form_row::kDate;
    std::string text = draft_.shown(row);
    // A click moves on from the row as Enter does: what was typed is checked
    // and kept, never thrown away.
    const FieldOptions options{.click_stores = true};
    for (;;) {
        const FieldExit exit =
            edit_field(s_.ui, text, kRows[row].width, row, kValueColumn - 1, options);
        // From here a click is treated as the key it stands for. A click without meaning goes back
        // to the editor with the typed text kept.
        int key = exit.key;
        std::optional<int> clicked_row_to_visit;
        if (exit.clicked) {
            int clicked_row = 0;
            switch (click_meaning(exit.click, clicked_row)) {
                case ClickMeaning::None:
                    continue;
                case ClickMeaning::Cancel:
                    key = ch::kEsc;
                    break;
                case ClickMeaning::Save:
                    key = scan::kF5;
                    break;
                case ClickMeaning::Help:
                    key = scan::kF1;
                    break;
                case ClickMeaning::Enter:
                    key = ch::kEnter;
                    break;
                case ClickMeaning::GoToRow:
                    key = ch::kEnter;
                    clicked_row_to_visit = clicked_row;
                    break;
            }
        }
        if (key == ch::kEsc) {
            close();
            return FormResult::Cancelled;
        }
        // Help leaves the row unchecked, and the text typed so far is still there afterwards.
        if (key == scan::kF1) {
            s_.ui.show_help(help_topic(row));
            continue;
        }

        // Every way out of a row except Esc and help passes this check, F5 included. After a
        // failure text is not reloaded, so the user corrects what was typed.
        const RowCheck result = check(row, text);
        if (result != RowCheck::Passed) {
            if (result == RowCheck::DateHelp) {
                s_.ui.show_help(kDateHelpTopic);
            } else if (result != RowCheck::Explained) {
                s_.ui.bell();
                if (result == RowCheck::ExpiryBeforeStart) expiry_warning();
            }
            continue;
        }
        // The answer to Repeat? decides how many rows exist, so the whole form is redrawn. For
        // other rows the value alone is redrawn, as the draft may show it differently from how it
        // was typed.
        if (row == form_row::kRepeat) draw_rows();
        draw_value(row);

        if (key == scan::kF5) {
            if (const auto missing = draft_.row_to_complete()) {
                s_.ui.bell();
                row = *missing;
                text = draft_.shown(row);
                continue;
            }
            return save();
        }
        // Read after the store, because the row just left may have changed the kind of event.
        const int last = draft_.visitable_rows();
        // The clicked row is tested again because the store may have hidden it. If the user turns
        // Repeat? off and clicks End date, row 9 is gone, so the click acts as Enter and leads
        // from row 5 to row 6.
        if (clicked_row_to_visit && draft_.row_shown(*clicked_row_to_visit)) {
            row = *clicked_row_to_visit;
        } else if (key == scan::kUp) {
            // Movement wraps round: with seven rows, Up from row 1 goes to 7, and Enter on row 7
            // goes to 1.
            row = row <= 1 ? last : row - 1;
        } else {
            row = row >= last ? 1 : row + 1;
        }
        text = draft_.shown(row);
    }
}

}  // namespace

void run_file_maintenance(EventScreens& screens) {
    WindowStack& w = screens.ui.windows;
    w.open(5, 20, 15, 60, "File Maintenance", slot::kGeneralInfo);
    w.hide_cursor();
    // Puts the window on the screen before the work starts, since no input is read while it is
    // open.
    screens.ui.present();
    const MaintenanceOutcome outcome = screens.events.file_maintenance();
    // Only a failure is recorded, so a later success does not clear an earlier one.
    if (outcome.saved.status == SaveStatus::Failed) screens.failed_save = outcome.saved;
    w.close();
}

FormResult event_form(EventScreens& screens, FormMode mode, std::optional<std::size_t> current,
                      const TimeOfDay& at, const Date& star_date) {
    EventsTable& events = screens.events;
    // Modify and Clone need an index inside the table. Without one the form does not open and no
    // event number is taken.
    if (mode != FormMode::Define && (!current || *current >= events.events().size()))
        return FormResult::Cancelled;

    DraftSettings settings{screens.date_order(),
                           screens.parameters.century(),
                           &screens.names,
                           &screens.vocabulary,
                           star_date,
                           events.special_repeater_count()};
    if (mode == FormMode::Define)
        return Form(screens, mode, current,
                    EventDraft::new_event(settings, events.next_event_number(), at))
            .run();

    const EventRecord& record = events.events()[*current];
    // An event being modified must not count against itself: with three Special Repeaters in the
    // table, the draft sees two others. A clone leaves its original in place, so nothing is
    // subtracted.
    if (mode == FormMode::Modify && record.type() == EventType::SpecialRepeater)
        --settings.other_special_repeaters;
    RenderedPhrase phrase;
    if (record.is_repeating())
        phrase = render_phrase(record, screens.vocabulary, event_lookup(events));
    EventDraft draft =
        EventDraft::of_record(settings, record, std::move(phrase.text), phrase.dangling_link);
    if (mode == FormMode::Clone) draft.renumber(events.take_event_number());
    return Form(screens, mode, current, std::move(draft)).run();
}

}  // namespace qv
