/*
 * Shows the events table a page at a time and turns keys and clicks into actions on the current
 * record. The position is kept as a top index plus a line on the page, and each pass of the loop
 * clamps it and redraws, so actions may change the table or the position without drawing anything.
 * Editing goes through event_form(), and a failed save recorded in the shared screens object ends
 * the loop. expand_record() is a separate read-only window on one record, with its own input loop.
 */
#include "views/event_list.h"

#include <algorithm>

#include "dates/date_text.h"
#include "dates/stored_date.h"
#include "repeat/occurrence.h"
#include "screen/key_line.h"
#include "views/computing_screen.h"
#include "views/event_form.h"
#include "views/phrase_screens.h"

namespace qv {
namespace {

namespace scan = platform::scan;
namespace ch = platform::ch;

constexpr int kListSlot = 12, kExpandSlot = 14;
// A page step is one less than the page, so paging keeps one record in view from the page before.
constexpr int kPageRows = 16, kPageStep = 15;
constexpr int kFirstRecordRow = 1, kKeyLineRow = 17;
// Row 0 holds the heading, so the first record is on screen row 5 and the key line on screen row
// 21.
constexpr int kScreenRowOfRow0 = 4;  // the list's interior starts on screen row 4
constexpr int kKeyLineScreenRow = kScreenRowOfRow0 + kKeyLineRow;
constexpr int kListHelpTopic = 3, kExpandHelpTopic = 14, kNotRepeatingHelpTopic = 31;
constexpr char kCtrlA = 1;

constexpr std::string_view kHeading = "   Date         Time           Description";

using platform::character_key;
using platform::extended_key;
using platform::folded_extended;

constexpr KeyBinding<> kListKeys[] = {
    {"PgDn", 0, extended_key(scan::kPgDn)},
    {"PgUp", 6, extended_key(scan::kPgUp)},
    {"F", 13, character_key('F')},
    {"X", 15, character_key('X')},
    {"C", 17, character_key('C')},
    {"D", 19, character_key('D')},
    {"U", 21, character_key('U')},
    {"L", 23, character_key('L')},
    {"F8 -> Sort", 26, extended_key(scan::kF8)},
    {"F9 -> Top", 38, extended_key(scan::kF9)},
    {"F10 -> Bot", 49, extended_key(scan::kF10)},
    {"F1", 61, extended_key(scan::kF1)},
    {"Esc", 64, character_key(ch::kEsc)},
};
constexpr KeyLine kListKeyLine{kKeyLineRow, kListKeys};

// "Esc -> Quit" has always taken one column more than its label.
constexpr KeyBinding<> kExpandKeys[] = {
    {"F1 -> Help", 0, extended_key(scan::kF1)},
    {"Esc -> Quit", 14, character_key(ch::kEsc), 14, 25},
};
constexpr KeyLine kExpandKeyLine{9, kExpandKeys};

// Returns -1 as soon as a character is not a digit, and 0 for empty text. There is no overflow
// check, so it suits short fields only.
int digits_value(std::string_view text) {
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A stored time on the 12-hour clock: hours right-aligned in two places,
// ':', the minutes, and "a.m." or "p.m." after `gap`.
std::string twelve_hour_text(std::string_view hhmm, std::string_view gap) {
    const auto time = read_stored_time(hhmm);
    if (!time) return {};
    // Hours 0 and 12 both show as 12, and the suffix tells them apart. Hour 13 with minute 5 and
    // an empty gap gives " 1:05p.m.".
    const int hour = time->hour % 12 == 0 ? 12 : time->hour % 12;
    std::string text = (hour < 10 ? " " : "") + std::to_string(hour) + ":";
    text += static_cast<char>('0' + time->minute / 10);
    text += static_cast<char>('0' + time->minute % 10);
    text += gap;
    text += time->hour >= 12 ? "p.m." : "a.m.";
    return text;
}

// Lets act() test capital letters only. Values outside 'a' to 'z', such as control keys, pass
// through unchanged.
int upper_key(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

// One line of the list for a record, from the date column on.
struct ListLine {
    std::string date;         // column 6, with the four-digit year
    std::string type_mark;    // column 16: "$", "*" or empty
    std::string time;         // column 18: " 9:30 a.m." or empty
    std::string description;  // column 30
    bool deleted = false;     // the description is the deleted mark, highlighted
};

// A deleted record keeps its date, type mark and time; only the description gives way to the mark.
ListLine list_line(const EventRecord& record, DateOrder order, int century) {
    ListLine line;
    line.date = list_date_text(record.start_date_text(), order, century);
    if (record.type() == EventType::SpecialRepeater) line.type_mark = "$";
    if (record.type() == EventType::Repeating) line.type_mark = "*";
    line.time = twelve_hour_text(record.start_time_text(), " ");
    line.deleted = record.is_deleted();
    line.description =
        line.deleted ? std::string(kDeletedEventMark) : std::string(record.description());
    return line;
}

// A start date or expiry as "Expand the record" shows it: "25Dec95".
std::string expanded_date(std::string_view mmddyy, const DateNames& names) {
    // Month, day and year are taken from positions 0, 3 and 6, whatever separates them: "12/25/95"
    // gives month 12, names entry 11, and "25Dec95". Text of another length or without a valid
    // month is returned as it stands.
    if (mmddyy.size() != 8) return std::string(mmddyy);
    const int month = digits_value(mmddyy.substr(0, 2));
    if (month < 1 || month > 12) return std::string(mmddyy);
    return std::string(mmddyy.substr(3, 2)) + std::string(names.months[month - 1].substr(0, 3)) +
           std::string(mmddyy.substr(6, 2));
}

// A stored time as "Expand the record" shows it: " 9:30a.m."; "N/A" for none.
std::string expanded_time(std::string_view hhmm) {
    const std::string text = twelve_hour_text(hhmm, "");
    return text.empty() ? "N/A" : text;
}

class EventList {
  public:
    EventList(EventScreens& screens, const Date& star_date) : s_(screens), star_date_(star_date) {}
    void run();

  private:
    int count() const { return s_.events.event_count(); }
    int current_index() const { return top_ + line_; }
    // False only when the table is empty, once clamp() has run. Actions test it before they use
    // the index.
    bool on_record() const { return current_index() < count(); }
    void draw_page();
    void clamp();
    void act(int key);
    void move_down();
    void move_up();
    void delete_current();
    void undelete_current();
    void edit_current(FormMode mode);
    void compute_current();
    void help_or_bell();

    EventScreens& s_;
    Date star_date_;
    // Table index of the record on the first row of the page.
    int top_ = 0;
    int line_ = 0;  // 0-15, the current line of the page
    bool leave_ = false;
};

// top_ is settled first because the range of line_ depends on it. With 20 records and top_ at 15
// only five rows are filled, so line_ may be 0 to 4. The inner max() calls keep both at 0 for an
// empty table, where the upper bound would otherwise be negative.
void EventList::clamp() {
    top_ = std::clamp(top_, 0, std::max(0, count() - 1));
    line_ = std::clamp(line_, 0, std::max(0, std::min(kPageRows, count() - top_) - 1));
}

void EventList::draw_page() {
    WindowStack& w = s_.ui.windows;
    const auto events = s_.events.events();
    const DateOrder order = s_.date_order();
    const int century = s_.parameters.century();
    for (int row = 0; row < kPageRows; ++row) {
        const int index = top_ + row;
        // Blanking the row first removes longer text from the last drawing and leaves rows past
        // the end of the table empty.
        w.write(kFirstRecordRow + row, 0, std::string(70, ' '));
        if (index >= count()) continue;
        const ListLine line = list_line(events[static_cast<std::size_t>(index)], order, century);
        const int r = kFirstRecordRow + row;
        w.write(r, 6, line.date);
        w.write(r, 16, line.type_mark);
        w.write(r, 18, line.time);
        w.write(r, 30, line.description, line.deleted ? kHighlighted : kNormal);
    }
}

// The marker moves down until it reaches the last row of the page; after that the list scrolls by
// one record. On the last record nothing happens.
void EventList::move_down() {
    if (current_index() + 1 >= count()) return;
    if (line_ + 1 < kPageRows) {
        ++line_;
    } else {
        ++top_;
    }
}

void EventList::move_up() {
    if (line_ > 0) {
        --line_;
    } else if (top_ > 0) {
        --top_;
    }
}

void EventList::delete_current() {
    if (!on_record() || !s_.events.delete_event(static_cast<std::size_t>(current_index()))) {
        s_.ui.bell();
        return;
    }
    // Moving on lets repeated presses of D delete one record after another. Undelete stays where
    // it is.
    move_down();
}

void EventList::undelete_current() {
    if (!on_record() || !s_.events.undelete_event(static_cast<std::size_t>(current_index())))
        s_.ui.bell();
}

// Changing a deleted record would make it live again behind the counts' back.
void EventList::edit_current(FormMode mode) {
    if (!on_record() || !s_.events.events()[static_cast<std::size_t>(current_index())].is_live()) {
        s_.ui.bell();
        return;
    }
    // The time passed is a placeholder, as event_form() uses it for Define only. The result is not
    // needed: run() redraws in any case and checks failed_save itself.
    event_form(s_, mode, static_cast<std::size_t>(current_index()), TimeOfDay{}, star_date_);
}

void EventList::compute_current() {
    if (!on_record()) {
        s_.ui.bell();
        return;
    }
    const auto index = static_cast<std::size_t>(current_index());
    const EventRecord& record = s_.events.events()[index];
    // Records without a repeat rule of their own to list get a help page in place of the Computing
    // screen.
    if (!record.is_repeating() || record.is_resched_repeater()) {
        s_.ui.show_help(kNotRepeatingHelpTopic);
        return;
    }
    // A linked event's dates follow the event it names; there is nothing of its own to list.
    if (record.link() != 0) return;
    computing_screen(s_, index);
}

void EventList::act(int key) {
    switch (key) {
        case folded_extended(scan::kDown):
            move_down();
            break;
        case folded_extended(scan::kUp):
            move_up();
            break;
        case folded_extended(scan::kPgDn):
            // Paging stops where the last page is full. With 40 records the top goes from 0 to 15
            // and then to 24, not 30; PgUp from there gives 9 and then 0.
            top_ = std::min(top_ + kPageStep, std::max(0, count() - kPageRows));
            line_ = 0;
            break;
        case folded_extended(scan::kPgUp):
            top_ = std::max(0, top_ - kPageStep);
            line_ = 0;
            break;
        case folded_extended(scan::kF9):
            top_ = line_ = 0;
            break;
        case folded_extended(scan::kF10):
            top_ = std::max(0, count() - kPageRows);
            line_ = std::max(0, count() - top_ - 1);
            break;
        case folded_extended(scan::kF8):
            // Switches between the two orders; any order other than by date turns into by date.
            // The position returns to the top because the old index may now belong to another
            // record.
            s_.events.sort_events(s_.events.sort_key() == SortKey::Date ? SortKey::Description
                                                                        : SortKey::Date);
            top_ = line_ = 0;
            break;
        case 'F':
            compute_current();
            break;
        case 'X':
            if (on_record()) {
                expand_record(s_, static_cast<std::size_t>(current_index()));
            } else {
                s_.ui.bell();
            }
            break;
        case 'C':
            edit_current(FormMode::Modify);
            break;
        case 'L':
            edit_current(FormMode::Clone);
            break;
        case kCtrlA:
            // A new event needs no current record, so this works on an empty table too. It starts
            // with a default-constructed time.
            event_form(s_, FormMode::Define, std::nullopt, TimeOfDay{}, star_date_);
            break;
        case 'D':
            delete_current();
            break;
        case 'U':
            undelete_current();
            break;
        case folded_extended(scan::kF1):
            s_.ui.show_help(kListHelpTopic);
            break;
        case ch::kCtrlE:
            // The handler may be unset, so it is tested before the call.
            if (s_.ui.change_colours) s_.ui.change_colours();
            break;
        case ch::kEsc:
            leave_ = true;
            break;
        default:
            break;
    }
}

void EventList::run() {
    WindowStack& w = s_.ui.windows;
    w.open(3, 4, 22, 75, "List of Events", kListSlot);
    w.write(0, 6, kHeading);
    kListKeyLine.draw(w);
    // The failed_save test closes the list after any action whose file maintenance could not save,
    // without waiting for Esc.
    while (!leave_ && !s_.failed_save) {
        // Runs before each drawing because the last action may have changed the number of records
        // or moved the position.
        clamp();
        draw_page();
        w.write(kFirstRecordRow + line_, 2, "[ ] ");
        w.set_cursor_in_window(kFirstRecordRow + line_, 3);
        // Stays 0 for a click that hits no command, and act() ignores that value.
        int key = 0;
        const platform::Input input = s_.ui.input.next();
        if (const auto* typed = std::get_if<platform::Key>(&input)) {
            key = upper_key(typed->folded());
        } else {
            const auto click = std::get<platform::Click>(input);
            const int row = click.row, col = click.col;
            const int line = row - kScreenRowOfRow0 - kFirstRecordRow;
            if (row == kKeyLineScreenRow) {
                if (const auto clicked = kListKeyLine.command_at(w.top(), click))
                    key = clicked->folded();
            } else if (line >= 0 && line < kPageRows && col >= 7 && col <= 70) {
                // An empty row is no record: it cannot become the current line.
                if (top_ + line < count()) line_ = line;
            }
        }
        // After a click line_ already names the new row. The marker on the old row goes when
        // draw_page() blanks it on the next pass.
        w.write(kFirstRecordRow + line_, 2, "    ");
        act(key);
    }
    w.close();
}

}  // namespace

void list_of_events(EventScreens& screens, const Date& star_date) {
    EventList(screens, star_date).run();
}

// The index is not checked here, so the caller must pass one inside the table, as the list does by
// testing on_record() first.
void expand_record(EventScreens& s, std::size_t index) {
    WindowStack& w = s.ui.windows;
    const EventRecord& record = s.events.events()[index];
    std::string phrase;
    // Rendering first: a dangling link shows "Problem!" before the record.
    if (record.is_repeating()) phrase = phrase_for_screen(s.ui, s.events, index, s.vocabulary);

    w.open(5, 8, 16, 72, "Expand the record", kExpandSlot);
    w.write(0, 0, "Event            => " + std::string(record.description()));
    w.write(1, 0, "Type             => " + std::string(event_type_name(record)));
    w.write(2, 0, "Start Date       => " + expanded_date(record.start_date_text(), s.names));
    w.write(3, 0, "Time of Event    => " + expanded_time(record.start_time_text()));
    // An end time is shown only beside a start time. The label takes 20 columns and a time always
    // 9, so the dash fits at column 29.
    if (read_stored_time(record.start_time_text()) && read_stored_time(record.end_time_text())) {
        w.write(3, 29, "-");
        w.write(3, 30, expanded_time(record.end_time_text()));
    }
    const std::string_view expiry = record.expiry_text();
    // A blank or a letter E in the first position means the event never expires. The text must
    // hold at least one character, as the first is read without a length test.
    const bool never = expiry[0] == ' ' || expiry[0] == 'E' || expiry[0] == 'e';
    w.write(4, 0,
            "Expiry date      => " + (never ? std::string("N/A") : expanded_date(expiry, s.names)));
    std::string_view display;
    // An unexpected letter leaves the value blank after its label.
    switch (record.display_on()) {
        case 'd':
            display = "Daily Calendar";
            break;
        case 'm':
            display = "Monthly Calendar";
            break;
        case 'b':
            display = "Daily and Monthly Calendars";
            break;
        default:
            break;
    }
    w.write(5, 0, "Display on       => " + std::string(display));
    // Text that is not all digits gives -1, which is raised to 0 and so shown as "None".
    const int warning = std::max(0, digits_value(record.early_warning_text()));
    w.write(6, 0, "Early warning    => ");
    if (warning == 0) {
        w.write(6, 20, "None");
    } else {
        w.write(6, 20, std::to_string(warning));
        w.write(6, 23, s.vocabulary.rendering[0]);
    }
    if (record.is_repeating()) w.write(7, 0, "Repeat           => " + phrase);
    // Only a Special Repeater has this row; for other events row 8 of the window stays empty.
    if (record.type() == EventType::SpecialRepeater) {
        std::string_view process;
        switch (record.repeat_block().special_process()) {
            case 'n':
                process = "Next workday";
                break;
            case 'p':
                process = "Prev workday";
                break;
            case 'd':
                process = "Delete event";
                break;
            default:
                break;
        }
        w.write(8, 0, "Special Process  => " + std::string(process));
    }
    kExpandKeyLine.draw(w);
    w.hide_cursor();
    // Nothing is redrawn in this loop, because the record cannot change while the window is open.
    // Clicks off the key line leave key at 0 and are ignored.
    for (;;) {
        int key = 0;
        const platform::Input input = s.ui.input.next();
        if (const auto* typed = std::get_if<platform::Key>(&input)) {
            key = typed->folded();
        } else {
            const auto click = std::get<platform::Click>(input);
            const auto clicked = kExpandKeyLine.command_at(w.top(), click);
            if (clicked) key = clicked->folded();
        }
        if (key == ch::kEsc) break;
        if (key == folded_extended(scan::kF1)) s.ui.show_help(kExpandHelpTopic);
        if (key == ch::kCtrlE && s.ui.change_colours) s.ui.change_colours();
    }
    w.close();
}

}  // namespace qv
