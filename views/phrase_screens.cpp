/*
 * Turns an event's stored repeat rule into text for a record screen, and a typed phrase into
 * parsed codes, opening a window wherever the user must be told or asked something.
 * read_repeat_phrase parses first and then, by the outcome, lists acceptable words or has
 * select_event supply the number of the event referred to. phrase_for_screen goes the other way
 * and may change the table when a link names no event. The windows share one stack, so each screen
 * closes its own before it returns.
 */
#include "views/phrase_screens.h"

#include <algorithm>
#include <vector>

#include "repeat/event_link.h"
#include "repeat/phrase_renderer.h"
#include "repeat/phrase_windows.h"
#include "repeat/phrase_words.h"
#include "screen/field_editor.h"
#include "screen/message_window.h"

namespace qv {
namespace {

constexpr int kShowRecordsHelpTopic = 32;
constexpr int kDescriptionColumn = 3;
constexpr char kCursorMark = '\x10';  // ►

// Leaves the window open for the caller, who must close it once the key or choice has been read.
void open_layout(WindowStack& windows, const WindowLayout& layout, int slot) {
    windows.open(layout.top, layout.left, layout.bottom, layout.right, layout.title, slot);
    for (const PlacedText& text : layout.texts) windows.write(text.row, text.column, text.text);
}

// The events a link may name: those not deleted, in table order.
std::vector<std::size_t> live_events(const EventsTable& events) {
    // Holds positions in the events table, not event numbers, so the result is good only until the
    // table is changed.
    std::vector<std::size_t> live;
    const auto records = events.events();
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].is_live()) live.push_back(i);
    }
    return live;
}

// A link of 0 means "no link", so the event numbered 0 (the first event of
// files made by earlier releases) cannot be referred to.
void show_unlinkable_event(Ui& ui) {
    show_message(ui, "Event cannot be chosen",
                 {"This event has the number 0, and a link to 0 means no link at all.",
                  "Clone it (L in the list of events) to give it a number of its own,",
                  "then choose the clone and delete the original."});
}

}  // namespace

void show_acceptable_words(Ui& ui, std::string_view word, const RepeatVocabulary& vocabulary) {
    open_layout(ui.windows, acceptable_words_window(word, vocabulary), slot::kWarning);
    ui.windows.hide_cursor();
    ui.input.read_key();
    ui.windows.close();
}

std::optional<std::int32_t> select_event(Ui& ui, const EventsTable& events) {
    // The list is taken once: the table is const here and the loop below changes only the view of
    // it.
    const std::vector<std::size_t> live = live_events(events);
    const int lines = std::min<int>(static_cast<int>(live.size()), kShowRecordsLines);
    open_layout(ui.windows, show_records_window(lines), slot::kGeneralInfo);
    // With no live events the window still opens and waits for a key. Leaving here also keeps
    // count - 1 from being -1, which would give the clamp below an upper bound under its lower
    // one.
    if (lines == 0) {
        ui.input.read_key();
        ui.windows.close();
        return std::nullopt;
    }
    const int count = static_cast<int>(live.size());
    int first = 0;   // the event on the window's first line
    int cursor = 0;  // the line of the cursor
    std::optional<std::int32_t> chosen;
    for (;;) {
        for (int line = 0; line < lines; ++line) {
            // Blanks pad a short description, so that after scrolling it wipes out the longer one
            // drawn on that line before.
            std::string text(46, ' ');
            if (first + line < count) {
                const std::string description(events.events()[live[first + line]].description());
                text.replace(0, std::min(description.size(), text.size()), description);
            }
            ui.windows.write(line, kDescriptionColumn, text);
        }
        // The cursor mark is itself a one-character edit field in column 0. It is made afresh on
        // each pass, so anything typed over it is lost when the list is redrawn.
        std::string mark(1, kCursorMark);
        const FieldExit exit = edit_field(ui, mark, 1, cursor, 0);
        const int event = first + cursor;
        // A click neither chooses nor moves; the same line is edited again.
        if (exit.clicked) continue;
        if (exit.key == platform::ch::kEsc) break;
        if (exit.key == platform::ch::kEnter) {
            if (mark[0] == ' ') continue;  // a blank typed into the column: no choice yet
            // The number is what a link stores, so it is returned rather than the position in the
            // table, which deletions or sorting could shift.
            const std::int32_t number = events.events()[live[event]].event_number();
            if (number == 0) {
                show_unlinkable_event(ui);
                continue;
            }
            chosen = number;
            break;
        }
        // Keys without a case, and F1 after its help, leave target at the current event, so the
        // view stays as it was.
        int target = event;
        switch (exit.key) {
            case platform::scan::kUp:
                target = event - 1;
                break;
            case platform::scan::kDown:
                target = event + 1;
                break;
            case platform::scan::kPgUp:
                target = event - lines;
                break;
            case platform::scan::kPgDn:
                target = event + lines;
                break;
            case platform::scan::kF1:
                ui.show_help(kShowRecordsHelpTopic);
                break;
            default:
                break;
        }
        // Scrolls only as far as needed to show target. With 10 lines, first 0 and cursor 9, Down
        // gives target 10, so first becomes 1 and cursor stays 9. Page Down from event 3 gives
        // target 13, first 4 and cursor 9.
        target = std::clamp(target, 0, count - 1);
        if (target < first) first = target;
        if (target >= first + lines) first = target - lines + 1;
        cursor = target - first;
    }
    ui.windows.close();
    return chosen;
}

void show_too_many_entries(Ui& ui, std::string_view phrase, CoveredCells& covered) {
    // The cursor is placed first because the console write takes no position. No key is awaited:
    // the note stays up while the user goes on.
    ui.windows.set_cursor(kTooManyEntriesRow, kTooManyEntriesColumn);
    ui.bell();
    covered.print_over(ui.cells, [&] { ui.console.write(too_many_entries_text(phrase)); });
}

void show_dangling_link(Ui& ui, std::string_view description) {
    WindowStack& w = ui.windows;
    w.open(9, 10, 16, 70, "Problem!", slot::kWarning);
    w.write(0, 2, "We have a problem with the record described as");
    w.write(1, 2, description, kHighlighted);
    w.write(2, 2, "It is supposed to recur before or after another");
    w.write(3, 2, "event that event cannot be found. I will change");
    w.write(4, 2, "this one so it won't cause a problem.");
    w.hide_cursor();
    ui.input.read_key();
    w.close();
}

std::string phrase_for_screen(Ui& ui, EventsTable& events, std::size_t index,
                              const RepeatVocabulary& vocabulary) {
    // A reference into the table, so the repair below changes the stored event itself.
    EventRecord& record = events.events()[index];
    const EventLookup lookup = event_lookup(events);
    const RenderedPhrase rendered = render_phrase(record, vocabulary, lookup);
    if (rendered.dangling_link) {
        // The user is told before the link is altered, and the change is counted so that the table
        // knows it was modified.
        show_dangling_link(ui, record.description());
        repair_dangling_link(record, lookup);
        events.count_change();
    }
    return rendered.text;
}

std::optional<ParsedPhrase> read_repeat_phrase(Ui& ui, std::string_view text,
                                               const RepeatVocabulary& vocabulary,
                                               const PreviousPhrase& previous,
                                               const EventsTable& events, CoveredCells& covered) {
    ParsedPhrase parsed = parse_phrase(text, vocabulary, previous);
    // Too many words do not refuse the phrase by themselves; the outcome of the parse still
    // decides.
    if (parsed.too_many_words) show_too_many_entries(ui, text, covered);
    const bool readable =
        parsed.outcome == ParseOutcome::Parsed || parsed.outcome == ParseOutcome::NeedsEvent;
    if (readable && !names_repeat_unit(parsed.codes)) {
        // Nothing to repeat by: the words that can say it, before any event is chosen.
        const std::string_view phrase = phrase_text(text);
        if (!phrase.empty()) show_acceptable_words(ui, phrase, vocabulary);
        return std::nullopt;
    }
    switch (parsed.outcome) {
        case ParseOutcome::Parsed:
            return parsed;
        case ParseOutcome::NeedsEvent:
            // After Esc select_event gives nothing, and with_chosen_event settles what that means
            // for the phrase.
            return with_chosen_event(parsed, select_event(ui, events));
        case ParseOutcome::UnknownWord:
            show_acceptable_words(ui, parsed.unknown_word, vocabulary);
            return std::nullopt;
        // Refused without a window; the caller only sees that there is no phrase.
        case ParseOutcome::NumberTooLarge:
            return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace qv
