/*
 * Runs a modal window over the occurrences of one repeating event and lets the user delete,
 * restore or move a single one. A command key is only noted in the loop; the next turn applies it
 * to the selected row and then redraws, so the list shows the tables as they stand after the
 * change. Occurrences are computed as plain dates, and whether one is deleted or moved is looked
 * up by event number and stored date text whenever its row is drawn. Moving one opens a second
 * window whose answer comes back as stored text, or as nothing after Esc.
 */
#include "views/computing_screen.h"

#include <vector>

#include "dates/date_text.h"
#include "dates/stored_date.h"
#include "dates/time_text.h"
#include "events/reschedules.h"
#include "repeat/occurrence_generator.h"
#include "screen/field_editor.h"
#include "screen/key_line.h"
#include "views/phrase_screens.h"
#include "views/prompt_windows.h"

namespace qv {
namespace {

namespace scan = platform::scan;
namespace ch = platform::ch;

constexpr int kComputingSlot = 43, kDialogSlot = 5;
// A list row and its occurrence are tied by row - kFirstRow: row 5 shows dates_[3].
constexpr int kFirstRow = 2, kLastRow = 11, kKeyLineRow = 13;
constexpr int kScreenRowOfRow0 = 3;  // the window's interior starts on screen row 3
// Clicks carry screen rows while drawing uses window rows, so the key line on window row 13 is
// matched as 3 + 13 = 16.
constexpr int kKeyLineScreenRow = kScreenRowOfRow0 + kKeyLineRow;
constexpr int kHelpTopic = 30, kDialogHelpTopic = 57;
constexpr std::size_t kPhraseShown = 25;

enum class Command { None, Delete, Undo, Reschedule };

using platform::character_key;
using platform::extended_key;
using platform::folded_extended;

// A click on "Esc -\x10 Quit" has never been taken on its "E".
constexpr KeyBinding<> kKeys[] = {
    {"Esc -\x10 Quit", 2, character_key(ch::kEsc), 3, 12},
    {"F1 -\x10 Help", 15, extended_key(scan::kF1)},
    {"PgDn", 27, extended_key(scan::kPgDn)},
    {"PgUp", 34, extended_key(scan::kPgUp)},
    {"R", 41, character_key('R')},
    {"D", 44, character_key('D')},
    {"U", 47, character_key('U')},
};
constexpr KeyLine kKeyLine{kKeyLineRow, kKeys};

// The end is left out when it is kNoTime, so "0900" and "1030" give "0900-1030" while "0900" alone
// gives "0900". The text is empty only if both are kNoTime.
std::string stored_times_text(std::string_view start, std::string_view end) {
    if (start == kNoTime && end == kNoTime) return {};
    std::string text(start);
    if (end != kNoTime) text += "-" + std::string(end);
    return text;
}

// A new date and times for an occurrence, as the dialog stores them.
struct NewOccurrence {
    std::string date;  // mm/dd/yy
    std::string start_time, end_time;
};

// "Reschedule an event" for the occurrence on `date`, shown for the list row
// `position` (0-9). Nothing after Esc.
std::optional<NewOccurrence> reschedule_dialog(EventScreens& s, const EventRecord& record,
                                               const Date& date, int position) {
    WindowStack& w = s.ui.windows;
    // The occurrence at position 0 stands on screen row 3 + 2 = 5, so the dialog opens at row 6,
    // just below it, and the line being changed stays visible.
    w.open(position + 6, 10, position + 11, 70, "Reschedule an event", kDialogSlot);
    w.write(0, 0, "Event   : " + std::string(record.description()));
    const int century = s.parameters.century();
    std::string date_text =
        date_display_text(stored_date_text(date, century).value_or(""), s.date_order());
    std::string time_text = stored_times_text(record.start_time_text(), record.end_time_text());
    // Padded to the widths the field editor is given below, 8 and 12; the blanks are cut off again
    // before the texts are read.
    date_text.resize(8, ' ');
    time_text.resize(12, ' ');
    w.write(1, 0, "New Date: " + date_text);
    w.write(2, 0, "New Time: " + time_text);
    w.write(3, 0, "F1=Help    F5=Save    Esc=Quit");

    int field = 0;
    std::optional<NewOccurrence> result;
    for (;;) {
        std::string& text = field == 0 ? date_text : time_text;
        const FieldExit exit = edit_field(s.ui, text, field == 0 ? 8 : 12, 1 + field, 9);
        if (exit.clicked) continue;
        if (exit.key == ch::kEsc) break;
        if (exit.key == scan::kF1) {
            s.ui.show_help(kDialogHelpTopic);
            continue;
        }
        // Both fields are read on every exit, whichever one was edited, because F5 needs both. For
        // an all-blank field find_last_not_of gives npos, and npos + 1 wraps to 0, so an empty
        // text is read.
        const auto new_date =
            read_typed_date(date_text.substr(0, date_text.find_last_not_of(' ') + 1),
                            s.date_order(), century, s.names, date);
        const std::string_view typed_time =
            std::string_view(time_text).substr(0, time_text.find_last_not_of(' ') + 1);
        // An emptied time field is a valid answer and becomes "0000" for both start and end
        // instead of being refused.
        const auto new_times = typed_time.empty()
                                   ? std::optional<TimeRange>(TimeRange{"0000", "0000"})
                                   : read_typed_time(typed_time);
        // Only the field being left has to be good for the cursor to move on; the other one is
        // judged at F5.
        const bool field_good = field == 0 ? new_date.has_value() : new_times.has_value();
        if (!field_good) {
            s.ui.bell();
            continue;
        }
        if (exit.key == scan::kF5) {
            // Both fields must hold good values before anything is saved.
            if (!new_date || !new_times) {
                s.ui.bell();
                // The field being left has already passed, so the bad one is the other, and the
                // cursor is sent there.
                field = new_date ? 1 : 0;
                continue;
            }
            result = NewOccurrence{*stored_date_text(*new_date, century), new_times->start,
                                   new_times->end};
            break;
        }
        // Any other key that ends the editor switches between the two fields, since 1 - field
        // turns 0 into 1 and back.
        field = 1 - field;
    }
    w.close();
    return result;
}

// The state of one visit to the screen. It keeps a reference to the screens and an index into the
// events table, so that index must go on naming the same event until run returns.
class Computing {
  public:
    Computing(EventScreens& screens, std::size_t index) : s_(screens), index_(index) {}
    void run();

  private:
    const EventRecord& record() const { return s_.events.events()[index_]; }
    void draw_page();
    void apply(Command command, const Date& date, int row);
    void draw_row(int row, const Date& date);

    EventScreens& s_;
    std::size_t index_;
    int page_ = 0;
    int selected_ = kFirstRow;
    // The page as last drawn. A command finds its occurrence here, so it acts on the date the user
    // saw.
    std::vector<Date> dates_;
};

// Entries are found by event number and by the date the occurrence originally falls on, also for
// one that is shown under its new date. A refused command ends in the bell.
void Computing::apply(Command command, const Date& date, int row) {
    const auto stored = stored_date_text(date, s_.parameters.century());
    // A date beyond the century cannot be written into an entry.
    if (!stored) {
        s_.ui.bell();
        return;
    }
    const std::int32_t number = record().event_number();
    bool done = true;
    switch (command) {
        case Command::Delete:
            done = delete_occurrence(s_.events, number, *stored);
            break;
        case Command::Undo:
            // Undo looks at no result, so it does not ring the bell at the end.
            restore_occurrence(s_.events, number, *stored);
            break;
        case Command::Reschedule:
            // An occurrence that is already deleted or moved is refused; it has to be restored
            // with U before it can be given a new date.
            if (find_occurrence_entry(s_.events, number, *stored).kind !=
                OccurrenceEntry::Kind::None) {
                done = false;
                break;
            }
            // Esc in the dialog gives no value, which leaves done true: cancelling is silent and
            // changes nothing.
            if (const auto moved = reschedule_dialog(s_, record(), date, row - kFirstRow))
                done = reschedule_occurrence(s_.events, number, *stored, moved->date,
                                             moved->start_time, moved->end_time);
            break;
        case Command::None:
            break;
    }
    if (!done) s_.ui.bell();
}

void Computing::draw_row(int row, const Date& occurrence) {
    WindowStack& w = s_.ui.windows;
    // Blanks the full 54 columns between the borders at 13 and 68 first, since a shorter text
    // would leave the end of an older one standing.
    w.write(row, 0, std::string(54, ' '));
    Date shown = occurrence;
    const int century = s_.parameters.century();
    // An occurrence whose date cannot be stored can have no entry, so it is drawn as a plain date.
    if (const auto stored = stored_date_text(occurrence, century)) {
        const OccurrenceEntry entry =
            find_occurrence_entry(s_.events, record().event_number(), *stored);
        if (entry.kind == OccurrenceEntry::Kind::Deleted) w.write(row, 34, "Deleted!  ");
        if (entry.kind == OccurrenceEntry::Kind::Moved) {
            w.write(row, 34, "Rescheduled");
            // The row shows the day the occurrence moved to, while dates_ keeps the original one
            // for the commands. If the new date cannot be read, the original stays on show.
            if (const auto moved = read_stored_date(entry.new_date, century)) shown = *moved;
            // The new time is added only when it differs from the event's own start, as "0930"
            // written "(09:30)".
            if (entry.new_start_time != record().start_time_text())
                w.write(row, 46,
                        "(" + entry.new_start_time.substr(0, 2) + ":" +
                            entry.new_start_time.substr(2, 2) + ")");
        }
    }
    w.write(row, 5, s_.names.bare_weekday(weekday_of(shown)));
    w.write(row, 15, long_date_text(shown, s_.names));
}

void Computing::draw_page() {
    PromptWindows prompts(s_.ui);
    dates_ = occurrence_page(record(), page_, s_.today, s_.parameters.century(), prompts);
    for (int row = kFirstRow; row <= kLastRow; ++row) {
        const std::size_t i = static_cast<std::size_t>(row - kFirstRow);
        if (i < dates_.size()) {
            draw_row(row, dates_[i]);
        } else {
            // A page may hold fewer dates than rows; the rest are blanked so that nothing of the
            // page before remains.
            s_.ui.windows.write(row, 0, std::string(54, ' '));
        }
    }
}

void Computing::run() {
    std::string phrase = phrase_for_screen(s_.ui, s_.events, index_, s_.vocabulary);
    // The heading starts at column 3 and takes 19 characters before the phrase, so 25 more end at
    // column 46, inside the 54 columns.
    if (phrase.size() > kPhraseShown) phrase.resize(kPhraseShown);
    WindowStack& w = s_.ui.windows;
    std::string_view title = record().description();
    title = title.substr(0, title.find_last_not_of(' ') + 1);
    w.open(2, 13, 17, 68, title, kComputingSlot);
    w.write(0, 3, "Repeating Cycle -\x10 " + phrase);
    kKeyLine.draw(w);
    Command command = Command::None;
    for (;;) {
        if (command != Command::None) {
            const std::size_t i = static_cast<std::size_t>(selected_ - kFirstRow);
            // On a short page the marker can stand on an empty row; a command given there is
            // dropped without a bell.
            if (i < dates_.size()) apply(command, dates_[i], selected_);
            // Without this reset the same command would run again on every turn.
            command = Command::None;
        }
        draw_page();
        w.write(selected_, 1, "[ ]");
        w.set_cursor_in_window(selected_, 2);
        int key = 0;
        const platform::Input input = s_.ui.input.next();
        if (const auto* typed = std::get_if<platform::Key>(&input)) {
            key = typed->folded();
        } else {
            const auto click = std::get<platform::Click>(input);
            const int row = click.row - kScreenRowOfRow0;
            if (click.row == kKeyLineScreenRow) {
                if (const auto clicked = kKeyLine.command_at(w.top(), click))
                    key = clicked->folded();
            } else if (row >= kFirstRow && row <= kLastRow) {
                // The old marker is erased before selected_ changes, because the erasing after the
                // click handling works on the new row.
                w.write(selected_, 1, "   ");
                selected_ = row;
            }
        }
        w.write(selected_, 1, "   ");
        switch (key) {
            case folded_extended(scan::kUp):
            case ch::kTab:
                selected_ = selected_ == kFirstRow ? kLastRow : selected_ - 1;
                break;
            case folded_extended(scan::kDown):
            case folded_extended(scan::kShiftTab):
                selected_ = selected_ == kLastRow ? kFirstRow : selected_ + 1;
                break;
            case folded_extended(scan::kPgDn):
                // There is no upper limit here; rows without a date are simply drawn blank.
                ++page_;
                break;
            case folded_extended(scan::kPgUp):
                if (page_ > 0) --page_;
                break;
            case 'D':
            case 'd':
                command = Command::Delete;
                break;
            case 'U':
            case 'u':
                command = Command::Undo;
                break;
            case 'R':
            case 'r':
                command = Command::Reschedule;
                break;
            case folded_extended(scan::kF1):
                s_.ui.show_help(kHelpTopic);
                break;
            case ch::kCtrlE:
                if (s_.ui.change_colours) s_.ui.change_colours();
                break;
            case ch::kEsc:
                w.close();
                return;
            default:
                break;
        }
    }
}

}  // namespace

void computing_screen(EventScreens& screens, std::size_t index) { Computing(screens, index).run(); }

}  // namespace qv
