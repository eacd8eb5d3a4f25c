/*
 * Shows one day as a column of rows with a marker and a command field, and loops until the user
 * leaves or a save has failed. Each turn gathers the day afresh, lays it out as a page, draws it
 * and waits in the field; the outcome is a click, a typed date or weekday command, or a key passed
 * on to act. Commands change only the day, the view, the marker or the events table, and the next
 * turn makes the result visible. Marker movements read the layout of the last draw, so drawing
 * must come before any command. The view works in two modes, time slots or a plain list, chosen by
 * the slots per hour.
 */
#include "views/day_agenda.h"

#include <algorithm>

#include "dates/date_text.h"
#include "days/agenda_page.h"
#include "events/reschedules.h"
#include "screen/field_editor.h"
#include "screen/key_line.h"
#include "views/event_form.h"
#include "views/prompt_windows.h"

namespace qv {
namespace {

namespace scan = platform::scan;
namespace ch = platform::ch;
using platform::folded_extended;

constexpr int kAgendaSlot = 9;
constexpr int kCommandRow = 19, kKeyLineRow = 20;
constexpr int kScreenRowOfRow0 = 3;
// Clicks arrive in screen rows, so the key line on window row 20 is matched as 3 + 20 = 23.
constexpr int kKeyLineScreenRow = kScreenRowOfRow0 + kKeyLineRow;
constexpr int kCountsColumn = 30, kMarkerColumn = 5;
constexpr int kHelpTopic = 1;
constexpr int kCommandWidth = 10;

// "F10" has always taken one column more than its label.
constexpr KeyBinding<> kKeyBindings[] = {
    {"Esc-\x10Quit", 0, platform::character_key(ch::kEsc)},
    {"PgUp", 10, platform::extended_key(scan::kPgUp)},
    {"PgDn", 15, platform::extended_key(scan::kPgDn)},
    {"F1", 20, platform::extended_key(scan::kF1)},
    {"F3", 24, platform::extended_key(scan::kF3)},
    {"F7", 28, platform::extended_key(scan::kF7)},
    {"F8", 32, platform::extended_key(scan::kF8)},
    {"F10", 36, platform::extended_key(scan::kF10), 36, 39},
};
constexpr KeyLine kKeyLine{kKeyLineRow, kKeyBindings};

// English gives "Monday March 4, 2024", other languages the order "Monday 4 March 2024" in their
// own words. The month must be 1 to 12, as it indexes the names directly.
std::string heading(const Date& day, const DateNames& names) {
    const std::string weekday(names.weekday_word(weekday_of(day)));
    const std::string month(names.months[day.month - 1]);
    const std::string number = std::to_string(day.day), year = std::to_string(day.year);
    if (names.language == Language::English)
        return weekday + " " + month + " " + number + ", " + year;
    return weekday + " " + number + " " + month + " " + year;
}

std::string_view trimmed(std::string_view text) {
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// Holds references to the screens, the gatherer and the printing functions, so all three must
// outlive it.
class Agenda {
  public:
    Agenda(EventScreens& screens, GatherDay& gather, const Date& day,
           const AgendaPrinting& printing)
        : s_(screens), gather_(gather), printing_(printing), opened_(day), day_(day) {
        const SystemParameters& p = screens.parameters;
        const int slots = p.number(Field::SlotsPerHour);
        // Four slots an hour give rows of 60 / 4 = 15 minutes. A length of 0 selects the plain
        // list; the guard also keeps a zero setting from dividing.
        view_.slot_length = slots > 0 ? 60 / slots : 0;
        view_.clock_24 = p.field(Field::PrintTimeFormat).starts_with('2');
        // The first row shown is the start of the workday in minutes after midnight: hour 8 gives
        // 480. The clamp keeps an odd setting within the day.
        start_minutes_ = std::clamp(workday_hour(p.field(Field::StartOfWorkday)), 0, 23) * 60;
        view_.top_minutes = start_minutes_;
    }
    void run();

  private:
    bool slot_mode() const { return view_.slot_length > 0; }
    // The last row the marker can reach: below the slots come the untimed events.
    int bottom_row() const { return slot_mode() ? kAgendaRows : page_.last_row; }
    void gather();
    void draw();
    bool try_command(std::string_view text);
    void act(int key);
    void move_day(int days);
    void marker_up();
    void marker_down();
    void page_up();
    void page_down();
    void delete_at_marker();
    void define_at_marker();
    void print(const std::function<void(const Date&)>& calendar);
    // Rows are indexed by window row, counted from 1. The marker is only known to fit the page
    // once draw has clamped it.
    const AgendaRow& marker_row() const { return page_.rows[static_cast<std::size_t>(marker_)]; }

    EventScreens& s_;
    GatherDay& gather_;
    const AgendaPrinting& printing_;
    // The day the agenda was opened on, to which Home returns; day_ is the one on show.
    Date opened_;
    Date day_;
    AgendaView view_;
    int start_minutes_ = 480;
    // The layout of the last draw, which the marker and paging commands consult to learn what lies
    // above and below.
    AgendaPage page_;
    int marker_ = 1;
    bool leave_ = false;
};

void Agenda::gather() {
    PromptWindows prompts(s_.ui);
    gather_.gather(day_, GatherMode::DayAgenda, LookAhead::none(), prompts);
}

void Agenda::draw() {
    WindowStack& w = s_.ui.windows;
    w.clear_window();
    kKeyLine.draw(w, kHighlighted);
    w.write(kCommandRow, 1, "Enter Command => ");
    w.write(0, 0, heading(day_, s_.names));
    page_ = agenda_page(gather_.day_lines(), view_);
    // The value counts the untimed lines passed over below the visible ones. Taking it back from
    // the page corrects a view that was scrolled further than this day's lines allow.
    view_.first_untimed = page_.untimed_below;  // as far as the lines of the day go
    for (int r = 1; r <= kAgendaRows; ++r)
        for (const AgendaText& text : page_.rows[static_cast<std::size_t>(r)].texts)
            w.write(r, text.column, text.text, text.highlighted ? kHighlighted : kNormal);
    if (page_.above > 0 || page_.below > 0)
        w.write(0, kCountsColumn, agenda_counts_text(page_.above, page_.below));
    // Clamped only after the layout is made, because in list mode the bottom row comes from the
    // new page. A day with fewer lines thus pulls the marker up.
    marker_ = std::clamp(marker_, 1, bottom_row());
    w.write(marker_, kMarkerColumn, "->");
}

// A date, or a next/last weekday command; true when the day moved.
bool Agenda::try_command(std::string_view text) {
    text = trimmed(text);
    // A blank field or a single character is never taken as a command.
    if (text.size() <= 1) return false;
    // A date is tried before a weekday command, and both are read relative to the day on show.
    // Unlike PgUp and PgDn, a jump made here keeps the scroll position.
    if (const auto date =
            read_typed_date(text, s_.date_order(), s_.parameters.century(), s_.names, day_)) {
        day_ = *date;
        return true;
    }
    if (const auto move = read_weekday_move(text, weekday_of(day_))) {
        move_day(move->days);
        return true;
    }
    return false;
}

// Going through day numbers carries the move across month and year ends: January 31 plus 1 is
// February 1.
void Agenda::move_day(int days) { day_ = from_day_number(to_day_number(day_) + days); }

// In list mode the marker climbs to row 1 and then the lines scroll. With slots, it scrolls
// towards midnight one slot at a time.
void Agenda::marker_up() {
    if (!slot_mode()) {
        if (marker_ > 1) {
            --marker_;
        } else if (view_.first_line > 0) {
            --view_.first_line;
        }
        return;
    }
    // On the top untimed row, the untimed lines waiting above come down first.
    if (marker_ == page_.last_row + 1 && page_.untimed_above > 0) {
        ++view_.first_untimed;
    } else if (marker_ > 1) {
        --marker_;
    } else if (view_.top_minutes > 0) {
        // The floor matters when the top is not a multiple of the slot: from minute 10 with slots
        // of 15 it stops at 0 instead of -5.
        view_.top_minutes = std::max(0, view_.top_minutes - view_.slot_length);
    }
}

void Agenda::marker_down() {
    if (!slot_mode()) {
        if (marker_ < page_.last_row) {
            ++marker_;
        } else if (page_.below > 0) {
            ++view_.first_line;
        }
        return;
    }
    // The rows below the slots hold the untimed events, which the marker
    // reaches too. On the bottom row the untimed lines passed over come back
    // first; then the slots scroll on.
    if (marker_ < kAgendaRows) {
        const int next = marker_ + 1;
        // A step is allowed onto a row below the slots, or onto a slot that still begins within
        // the day. Before a slot row past midnight the marker stays where it is.
        if (next > page_.last_row ||
            page_.rows[static_cast<std::size_t>(next)].minutes < kMinutesPerDay)
            ++marker_;
        return;
    }
    if (page_.untimed_below > 0) {
        --view_.first_untimed;
        return;
    }
    const int last_slot = page_.rows[static_cast<std::size_t>(page_.last_row)].minutes;
    // Scrolling ends with the day's last slot: with slots of 15 minutes, 1425 + 15 = 1440 is no
    // longer inside the day, so 23:45 stays the last row.
    if (last_slot + view_.slot_length < kMinutesPerDay) view_.top_minutes += view_.slot_length;
}

// Moves up by the span of hours on show. With 12 at the top and 16 at the bottom the new top is 2
// * 12 - 16 = 8, or minute 480; a result below 0 becomes midnight.
void Agenda::page_up() {
    if (!slot_mode()) return;
    const int first = page_.rows[1].minutes / 60;
    int last = page_.rows[static_cast<std::size_t>(page_.last_row)].minutes / 60;
    // A bottom hour smaller than the top one has passed midnight: 20 to 2 counts as 20 to 26,
    // which gives 14 as the new top.
    if (last < first) last += 24;
    view_.top_minutes = std::max(0, 2 * first - last) * 60;
    marker_ = 1;
}

void Agenda::page_down() {
    const int next = page_.rows[static_cast<std::size_t>(page_.last_row)].minutes +
                     std::max(view_.slot_length, 1);
    // The next page starts one slot after the last row: 16:45 with slots of 15 gives 1005 + 15 =
    // 1020, which is 17:00. Once that reaches midnight, and always in list mode, the bell rings
    // instead.
    if (!slot_mode() || next >= kMinutesPerDay) {
        s_.ui.bell();
        return;
    }
    view_.top_minutes = next;
    marker_ = 1;
}

// The marker's row leads to a day line, that to a day entry, and that to an index in the events
// table. A plain event is deleted at once, while a repeating one asks whether to remove this
// occurrence or the whole event.
void Agenda::delete_at_marker() {
    const AgendaRow& row = marker_row();
    if (!row.line) {
        s_.ui.bell();
        return;
    }
    const DayLine& line = gather_.day_lines()[*row.line];
    const DayEntry& entry = gather_.day_list()[static_cast<std::size_t>(line.index)];
    const std::size_t index = entry.event_index;
    EventsTable& events = s_.events;
    // The day list is a snapshot with positions in the table. The event number is compared too, so
    // that a stale position cannot delete a different event.
    if (index >= events.events().size() ||
        events.events()[index].event_number() != line.event_number) {
        s_.ui.bell();
        return;
    }
    const EventRecord& event = events.events()[index];
    if (event.is_resched_repeater()) return;
    if (!event.is_repeating()) {
        if (!events.delete_event(index)) s_.ui.bell();
        return;
    }
    WindowStack& w = s_.ui.windows;
    w.open(10, 9, 15, 71, "Repeating Event", slot::kGeneralInfo);
    w.write(0, 0, "You have indicated that you want to delete a repeating event");
    w.write(2, 0, "Press '1' to delete today's occurrance only");
    w.write(3, 0, "Press '2' to delete the entire event");
    w.hide_cursor();
    platform::Key key;
    do {
        key = s_.ui.input.read_key();
    } while (key.ch != '1' && key.ch != '2' && key.ch != ch::kEsc);
    w.close();
    if (key.ch == '2') {
        events.delete_event(index);
        return;
    }
    if (key.ch != '1') return;
    const auto today = stored_date_text(day_, s_.parameters.century());
    if (!today) {
        s_.ui.bell();
        return;
    }
    // Copied out because event refers into the table that the calls below change.
    const std::int32_t number = event.event_number();
    // The occurrence on the marker's row: one moved onto this day is deleted
    // where it came from, so that it does not come back there.
    if (entry.moved_by) {
        // The original date is copied before the entry is removed, as the text belongs to that
        // entry. For an occurrence moved from 03/04/24 to 03/06/24, it is 03/04/24 that gets
        // marked deleted.
        const std::string from(events.reschedules()[*entry.moved_by].occurrence_date_text());
        events.remove_reschedule(*entry.moved_by);
        delete_occurrence(events, number, from);
        return;
    }
    if (!delete_occurrence(events, number, *today)) s_.ui.bell();
}

void Agenda::define_at_marker() {
    const int minutes = marker_row().minutes;
    // A row past the day's end has no time an event could take.
    if (minutes >= kMinutesPerDay) {
        s_.ui.bell();
        return;
    }
    // The row's minutes become the proposed time: 570 gives 570 / 60 = 9 and 570 % 60 = 30, so
    // 9:30.
    event_form(s_, FormMode::Define, std::nullopt, TimeOfDay{minutes / 60, minutes % 60}, day_);
}

void Agenda::print(const std::function<void(const Date&)>& calendar) {
    if (!calendar) {
        s_.ui.bell();
        return;
    }
    calendar(day_);
}

void Agenda::act(int key) {
    switch (key) {
        case ch::kEsc:
            leave_ = true;
            break;
        case folded_extended(scan::kF1):
            s_.ui.show_help(kHelpTopic);
            break;
        case folded_extended(scan::kPgUp):
        case folded_extended(scan::kPgDn):
            // A new day starts again at the beginning of the workday and of its lists, but the
            // marker keeps its row.
            move_day(key == folded_extended(scan::kPgUp) ? -1 : 1);
            view_.top_minutes = start_minutes_;
            view_.first_line = 0;
            view_.first_untimed = 0;
            break;
        case folded_extended(scan::kHome):
            day_ = opened_;
            // Home does all that Ctrl-Home does after going back to the opening day.
            [[fallthrough]];
        case folded_extended(scan::kCtrlHome):
            view_.top_minutes = start_minutes_;
            view_.first_line = 0;
            view_.first_untimed = 0;
            marker_ = 1;
            break;
        case folded_extended(scan::kCtrlEnd):
            // Goes to the last slot row; untimed events below it are still reached with Down.
            marker_ = page_.last_row;
            break;
        case folded_extended(scan::kUp):
            marker_up();
            break;
        case folded_extended(scan::kDown):
            marker_down();
            break;
        case folded_extended(scan::kCtrlPgUp):
            page_up();
            break;
        case folded_extended(scan::kCtrlPgDn):
            page_down();
            break;
        case folded_extended(scan::kF3):
            delete_at_marker();
            break;
        case folded_extended(scan::kF7):
            print(printing_.weekly_on_printer);
            break;
        case folded_extended(scan::kF8):
            print(printing_.daily_on_printer);
            break;
        // F9 has no label on the key line, so only the keyboard reaches it.
        case folded_extended(scan::kF9):
            print(printing_.daily_to_file);
            break;
        case folded_extended(scan::kF10):
        case folded_extended(scan::kCtrlIns):
            define_at_marker();
            break;
        default:
            break;
    }
}

void Agenda::run() {
    WindowStack& w = s_.ui.windows;
    w.open(2, 34, 24, 78, "", kAgendaSlot);
    // A failed save ends the loop as Esc does, and the flag is checked before the day is gathered
    // again.
    while (!leave_ && !s_.failed_save) {
        // Every command may have changed the table or the day: gather afresh.
        gather();
        draw();
        // Home leaves the field, as the first character 0x01 asks.
        std::string command = "\x01" + std::string(kCommandWidth - 1, ' ');
        const FieldExit exit = edit_field(s_.ui, command, kCommandWidth, kCommandRow, 18);
        w.write(marker_, kMarkerColumn, "  ");
        if (exit.clicked) {
            const int row = exit.click.row;
            if (row == kKeyLineScreenRow) {
                if (const auto key = kKeyLine.command_at(w.top(), exit.click)) act(key->folded());
            } else if (row - kScreenRowOfRow0 >= 1 && row - kScreenRowOfRow0 <= bottom_row()) {
                marker_ = row - kScreenRowOfRow0;
            }
            continue;
        }
        // Typed text is tried first; only if it moves the day is the key that ended the field
        // dropped. Otherwise that key still acts.
        if (exit.stored && try_command(command)) continue;
        // Apart from Esc, Enter and Tab, the keys that end the field are taken as scan codes and
        // folded into the values act compares with. Enter and Tab match no case there and merely
        // lead to a fresh draw.
        const bool extended =
            exit.key != ch::kEsc && exit.key != ch::kEnter && exit.key != ch::kTab;
        act(extended ? folded_extended(static_cast<std::uint8_t>(exit.key)) : exit.key);
    }
    w.close();
}

}  // namespace

void day_agenda(EventScreens& screens, GatherDay& gather, const Date& day,
                const AgendaPrinting& printing) {
    Agenda(screens, gather, day, printing).run();
}

}  // namespace qv
