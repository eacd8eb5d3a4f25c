// The entry form, the list of events, "Expand the record" and the Computing
// screen, driven by scripted keys and clicks on the off-screen cell array.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/cells.h"
#include "support/loaded_table.h"
#include "support/repeat_codes.h"
#include "views/computing_screen.h"
#include "views/event_form.h"
#include "views/event_list.h"

namespace qv {
namespace {
using testing::every_weeks;
using testing::no_repeat;

namespace scan = platform::scan;
namespace ch = platform::ch;
using testing::chars;
using testing::EventFields;
using testing::make_event;

EventFields event(std::int32_t number, std::string description,
                  EventType type = EventType::NonRepeating) {
    EventFields fields;
    fields.type = type;
    fields.codes = type == EventType::NonRepeating ? no_repeat() : every_weeks(1);
    fields.start = "03/02/26";
    fields.number = number;
    fields.description = std::move(description);
    return fields;
}

// Runs the screens from a queue of keys and clicks. Unlike the agenda's fixture it adds no closing
// key, so each test has to queue everything up to the final Esc or save before it opens the
// screen. Screen i is the one seen after i keys or clicks, and the last one is the screen on which
// the final key was read.
class EventScreensTest : public testing::LoadedTable {
  protected:
    EventScreensTest() : ui(terminal, parameters) {
        ui.help = [this](int topic) { help_topics.push_back(topic); };
        ui.input.set_clock(false);
        ui.input.poll(kMouseSetup);
    }

    void keys(std::string_view text) { terminal.push_text(text); }
    void key(std::uint8_t c, std::uint8_t code = 0) { terminal.push_key(c, code); }
    void f5() { key(0, scan::kF5); }

    // A new event without a slot from the agenda: there is no index, and the time is the default
    // one, which the form shows as 0000.
    FormResult define() {
        EventScreens screens(ui, table, parameters, today);
        return event_form(screens, FormMode::Define, std::nullopt, TimeOfDay{}, today);
    }
    // The index is the place in the table, not the event number.
    FormResult edit(FormMode mode, std::size_t index) {
        EventScreens screens(ui, table, parameters, today);
        return event_form(screens, mode, index, TimeOfDay{}, today);
    }
    void list() {
        EventScreens screens(ui, table, parameters, today);
        list_of_events(screens, today);
    }
    const platform::CellScreen& at_wait(std::size_t i) { return terminal.screens_at_waits().at(i); }
    std::vector<std::string> descriptions() const {
        std::vector<std::string> out;
        // Descriptions are padded with blanks, so the expected texts need padding to 14 characters
        // too.
        for (const EventRecord& e : table.events()) out.emplace_back(e.description().substr(0, 14));
        return out;
    }

    // A Sunday, one day before an occurrence of the weekly events made by event().
    const Date today{3, 15, 2026};
    platform::OffscreenTerminal terminal;
    Ui ui;
    std::vector<int> help_topics;
};

TEST_F(EventScreensTest, FormShowsItsRowsAndKeyLine) {
    load({});
    key(ch::kEsc);
    EXPECT_EQ(define(), FormResult::Cancelled);
    // Form row n is on screen row n + 8: the date on 9, the description on 11, the repeat answer
    // on 13 and the frequency on 16. The brackets mark the row being edited.
    const platform::CellScreen& s = at_wait(0);
    EXPECT_NE(chars(s, 7, 14, 51).find("Define an Event"), std::string::npos);
    EXPECT_EQ(chars(s, 9, 16, 22), "Enter date :[03/15/26]");
    EXPECT_EQ(chars(s, 10, 16, 17), "Enter time : 0000");
    EXPECT_EQ(chars(s, 13, 16, 14), "Repeat?    : n");
    EXPECT_EQ(chars(s, 15, 16, 13), "Special Prt: ");
    EXPECT_EQ(chars(s, 16, 16, 13), std::string(13, ' '));  // no Frequency for one event
    EXPECT_EQ(chars(s, 19, 17, 37), "Esc -> Cancel  F5 -> Save  F1 -> Help");
    EXPECT_EQ(ui.windows.depth(), 0u);
}

TEST_F(EventScreensTest, EscapeLeavesTheTableAsItWas) {
    load({make_event(event(5, "Kept"))});
    const EventsFileHeader header = table.header();
    const int changes = table.change_count();
    keys("\r\r");
    keys("Typed and dropped");
    key(ch::kEnter);
    keys("y\ry\r");
    key(ch::kEsc);
    EXPECT_EQ(define(), FormResult::Cancelled);
    EXPECT_EQ(table.event_count(), 1);
    EXPECT_EQ(table.header(), header);
    EXPECT_EQ(table.change_count(), changes);
    // A clone has taken its number when it opened; nothing else changes.
    key(ch::kEsc);
    EXPECT_EQ(edit(FormMode::Clone, 0), FormResult::Cancelled);
    EXPECT_EQ(table.event_count(), 1);
    EXPECT_EQ(table.next_event_number(), header.next_event_number() + 1);
}

TEST_F(EventScreensTest, SaveNeedsADescriptionAndAppendsTheEvent) {
    load({});
    const int changes = table.change_count();
    f5();  // the defaults have no description: the form goes to its row
    keys("Dentist");
    f5();
    EXPECT_EQ(define(), FormResult::Saved);
    EXPECT_EQ(terminal.bells(), 1);
    EXPECT_EQ(terminal.screens_at_waits().back().cursor.row, 11);
    ASSERT_EQ(table.event_count(), 1);
    const EventRecord& saved = table.events()[0];
    EXPECT_EQ(saved.description(), "Dentist                         ");
    EXPECT_EQ(saved.start_date_text(), "03/15/26");
    EXPECT_EQ(saved.type(), EventType::NonRepeating);
    EXPECT_EQ(table.change_count(), changes + 1);
    EXPECT_EQ(table.autosave_count(), 1);
    EXPECT_EQ(saved.event_number(), 1);  // a new file numbers from 1
    EXPECT_EQ(table.next_event_number(), 2);
}

TEST_F(EventScreensTest, EarlierEndDateOpensTheWarning) {
    load({});
    // Enter twice keeps the date and the time, then come the description, the daily calendar, the
    // y for repeating, the early warning and the special print. This leaves the form on the
    // Frequency row, and other tests here use the same sequence.
    keys("\r\rWeekly\r\ry\r\r\r");
    keys("weekly\r");
    keys("03/14/26\r");  // one day before the start
    key(' ');            // closes "Warning!"
    key(ch::kEsc);
    EXPECT_EQ(define(), FormResult::Cancelled);
    // The last screen is the one that read Esc, so the warning, closed by the blank, is the one
    // before it.
    const platform::CellScreen& warning = at_wait(terminal.screens_at_waits().size() - 2);
    EXPECT_NE(chars(warning, 15, 40, 21).find("Warning!"), std::string::npos);
    EXPECT_EQ(chars(warning, 16, 42, 17), "Expiry date lower");
    EXPECT_EQ(chars(warning, 19, 42, 17), "Hit any key...   ");
    EXPECT_EQ(terminal.bells(), 1);
}

// A phrase with nothing to repeat by is refused as its row is left, with the
// window that lists the words a phrase can use; the row is edited again.
TEST_F(EventScreensTest, PhraseWithoutAUnitIsRefusedWhenTheRowIsLeft) {
    load({});
    keys("\r\rBins\r\ry\r\r\r");
    keys("every 2\r");
    key(' ');  // closes "Acceptable words"
    keys("every 2 days\r");
    f5();
    EXPECT_EQ(define(), FormResult::Saved);
    const auto& waits = terminal.screens_at_waits();
    const auto refused =
        std::find_if(waits.begin(), waits.end(), [](const platform::CellScreen& s) {
            return chars(s, 9, 11, 28) == "I do not understand: every 2";
        });
    ASSERT_NE(refused, waits.end());
    EXPECT_NE(chars(*refused, 8, 10, 61).find("Acceptable words"), std::string::npos);
    EXPECT_EQ((refused + 1)->cursor.row, 16);  // back on the Frequency row
    EXPECT_EQ(terminal.bells(), 1);
    ASSERT_EQ(table.event_count(), 1);
    EXPECT_EQ(table.events()[0].repeat_block().count_text(), "002");
    EXPECT_EQ(table.events()[0].unit_code(), 'd');
}

// Seven words: the note at the top of the screen, then the same refusal for
// the six words kept ("days" was the seventh). When the form closes the
// screen is whole again, the cells under the note included.
TEST_F(EventScreensTest, TooManyWordsNoteLeavesWithTheForm) {
    load({});
    // Gives the two rows under the note a pattern with its own colours. On a blank screen, cells
    // that were not put back would look the same as cells that were.
    for (int col = 0; col < platform::kCols; ++col) {
        ui.cells.put(1, col, static_cast<std::uint8_t>('A' + col % 26), 0x1E);
        ui.cells.put(2, col, 0xCD, 0x4F);
    }
    // A copy of all cells, characters and colours, for the comparison after the form has closed.
    const platform::CellScreen before = ui.cells;
    keys("\r\rBins\r\ry\r\r\r");
    keys("every 1 2 3 4 5 6 days\r");
    key(' ');  // closes "Acceptable words"
    key(ch::kEsc);
    EXPECT_EQ(define(), FormResult::Cancelled);
    const auto& waits = terminal.screens_at_waits();
    const platform::CellScreen& note = waits.at(waits.size() - 2);
    EXPECT_EQ(chars(note, 9, 11, 43), "I do not understand: every 1 2 3 4 5 6 days");
    EXPECT_EQ(chars(note, 1, 2, 16), "Too many entries");
    EXPECT_EQ(chars(note, 2, 0, 28), " **every 1 2 3 4 5 6 days** ");
    EXPECT_EQ(chars(waits.back(), 1, 2, 16), "Too many entries");  // while the form is open
    // The refusal alone rings once, as the test before shows; the note adds the second bell.
    EXPECT_EQ(terminal.bells(), 2);
    EXPECT_EQ(ui.cells.cells(), before.cells());
    EXPECT_EQ(table.event_count(), 0);
}

// An event that did not repeat, made repeating, has no phrase to keep: an
// empty Frequency row is refused at once (bell only), like a missing description.
TEST_F(EventScreensTest, EmptyPhraseOfAnEventMadeRepeatingIsRefused) {
    load({make_event(event(3, "Once"))});
    // Keeps the date, time, description and daily calendar, answers y to the repeat question, and
    // passes the next two rows to reach Frequency.
    keys("\r\r\r\ry\r\r\r");
    key(ch::kEnter);  // the empty Frequency row
    keys("monthly\r");
    f5();
    EXPECT_EQ(edit(FormMode::Modify, 0), FormResult::Saved);
    EXPECT_EQ(terminal.bells(), 1);
    // Looks through every recorded screen, since the window must not appear even for one key.
    for (const platform::CellScreen& s : terminal.screens_at_waits())
        EXPECT_EQ(chars(s, 8, 10, 61).find("Acceptable words"), std::string::npos);
    EXPECT_EQ(table.events()[0].type(), EventType::Repeating);
    // The unit code h is what "monthly" is stored as.
    EXPECT_EQ(table.events()[0].unit_code(), 'h');
}

TEST_F(EventScreensTest, HelpTopicsByRowAndKeyLineClicks) {
    load({});
    key(0, scan::kF1);            // row 1: topic 16
    key(0, scan::kUp);            // Up from row 1 goes to the last row, 7
    key(0, scan::kF1);            // topic 37
    terminal.push_click(19, 48);  // "F1 -> Help": the same row's topic
    terminal.push_click(11, 30);  // on row 3: row 7 is checked, then row 3 edited
    key(0, scan::kF1);            // topic 18
    terminal.push_click(19, 20);  // "Esc -> Cancel"
    EXPECT_EQ(define(), FormResult::Cancelled);
    EXPECT_EQ(help_topics, (std::vector<int>{16, 37, 37, 18}));
}

TEST_F(EventScreensTest, PhraseAfterAnEventLinksTheEventChosen) {
    load({make_event(event(5, "Exam")), make_event(event(6, "Mother's birthday"))});
    keys("\r\rFlowers\r\ry\r\r\r");
    keys("3 days after\r");
    // Leaving the row with "after" in the phrase opens a list of events to count from. Its line
    // starts on the first event, so one Down reaches number 6.
    key(0, scan::kDown);  // "Show records": the second event
    key(ch::kEnter);
    f5();
    EXPECT_EQ(define(), FormResult::Saved);
    ASSERT_EQ(table.event_count(), 3);
    const EventRecord& saved = table.events()[2];
    // The link holds the event number, not the place in the table, and is positive for "after".
    EXPECT_EQ(saved.link(), 6);
    EXPECT_EQ(saved.type(), EventType::Repeating);
    EXPECT_EQ(saved.repeat_block().count_text(), "003");
    const platform::CellScreen& shown = terminal.screens_at_waits().back();
    // The row now names the event chosen, although only "3 days after" was typed.
    EXPECT_EQ(chars(shown, 16, 29, 30), "3 days after Mother's birthday");
}

TEST_F(EventScreensTest, ModifyWritesOverTheEventAndKeepsTheCounts) {
    load({make_event(event(3, "Old text", EventType::Repeating))});
    keys("\r\r");
    // The blanks after the text clear anything of the old description that might stand there.
    keys("New text        ");
    f5();
    EXPECT_EQ(edit(FormMode::Modify, 0), FormResult::Saved);
    const EventRecord& record = table.events()[0];
    EXPECT_EQ(record.description().substr(0, 10), "New text  ");
    EXPECT_EQ(record.event_number(), 3);
    EXPECT_EQ(record.type(), EventType::Repeating);
    // The count comes from the stored codes and was never typed, so saving a changed description
    // must carry over the repeat block untouched.
    EXPECT_EQ(record.repeat_block().count_text(), "007");
    EXPECT_EQ(table.event_count(), 1);
}

// A repeating event made non-repeating keeps no moved or deleted
// occurrences: they would still show, with no screen left to undo them.
TEST_F(EventScreensTest, NoLongerRepeatingRemovesTheReschedulesAndSaysSo) {
    load({make_event(event(3, "Daily nine", EventType::Repeating)),
          make_event(event(4, "Other", EventType::Repeating))},
         {testing::make_reschedule(3, "03/09/26", "03/10/26", "1400"),
          testing::make_reschedule(3, "03/16/26", "00/00/00"),
          testing::make_reschedule(4, "03/09/26", "00/00/00")});
    keys("\r\r\r\r");
    keys("n\r");
    f5();
    key(' ');  // closes the message
    EXPECT_EQ(edit(FormMode::Modify, 0), FormResult::Saved);
    EXPECT_EQ(table.events()[0].type(), EventType::NonRepeating);
    EXPECT_TRUE(table.reschedules()[0].is_removed());
    EXPECT_TRUE(table.reschedules()[1].is_removed());
    EXPECT_FALSE(table.reschedules()[2].is_removed());  // another event's
    EXPECT_EQ(table.removed_reschedule_count(), 2);
    const auto& waits = terminal.screens_at_waits();
    const auto said = std::find_if(waits.begin(), waits.end(), [](const platform::CellScreen& s) {
        return chars(s, 9, 3, 70).find("This event no longer repeats: the 2 occurrences") !=
               std::string::npos;
    });
    ASSERT_NE(said, waits.end());
    EXPECT_NE(chars(*said, 8, 2, 76).find("Occurrences removed"), std::string::npos);
    EXPECT_EQ(ui.windows.depth(), 0u);

    // Still repeating, or without entries: nothing is removed and nothing said.
    keys("\r\r\r\r");
    keys("y\r");
    f5();
    EXPECT_EQ(edit(FormMode::Modify, 1), FormResult::Saved);
    EXPECT_FALSE(table.reschedules()[2].is_removed());
    EXPECT_EQ(terminal.pending(), 0u);
}

// One moved occurrence is said in the singular.
TEST_F(EventScreensTest, NoLongerRepeatingSaysASingleRemovedOccurrenceAsOne) {
    load({make_event(event(3, "Daily nine", EventType::Repeating))},
         {testing::make_reschedule(3, "03/09/26", "03/10/26", "1400")});
    keys("\r\r\r\r");
    keys("n\r");
    f5();
    key(' ');  // closes the message
    EXPECT_EQ(edit(FormMode::Modify, 0), FormResult::Saved);
    const auto& waits = terminal.screens_at_waits();
    const auto said = std::find_if(waits.begin(), waits.end(), [](const platform::CellScreen& s) {
        return chars(s, 9, 3, 70).find("This event no longer repeats: the 1 occurrence of") !=
               std::string::npos;
    });
    ASSERT_NE(said, waits.end());
    EXPECT_EQ(chars(*said, 10, 4, 56), "had been moved or deleted on its own is removed as well.");
}

// A click that leaves a row keeps what was typed there, as Enter does: on
// "F5 -> Save", on another row, or on a row that cannot be visited.
TEST_F(EventScreensTest, ClickLeavingARowStoresItsText) {
    load({});
    keys("\r\r");
    keys("Mouse desc");
    terminal.push_click(19, 35);  // "F5 -> Save"
    EXPECT_EQ(define(), FormResult::Saved);
    ASSERT_EQ(table.event_count(), 1);
    EXPECT_EQ(table.events()[0].description().substr(0, 11), "Mouse desc ");

    keys("\r\r");
    keys("Row desc");
    terminal.push_click(13, 30);  // the Repeat? row
    keys("y");
    terminal.push_click(17, 30);  // row 9, not shown yet: taken as Enter, on to row 6
    terminal.push_click(16, 30);  // Frequency, shown now
    keys("weekly");
    f5();
    EXPECT_EQ(define(), FormResult::Saved);
    ASSERT_EQ(table.event_count(), 2);
    EXPECT_EQ(table.events()[1].description().substr(0, 9), "Row desc ");
    EXPECT_EQ(table.events()[1].type(), EventType::Repeating);
    EXPECT_EQ(terminal.bells(), 0);
}

// A mistyped Repeat? answer is refused however the row is left, and the
// event keeps its kind.
TEST_F(EventScreensTest, RefusedRepeatAnswerKeepsARepeatingEvent) {
    load({make_event(event(3, "Weekly", EventType::Repeating))});
    keys("\r\r\r\r");
    keys("q\r");                 // refused
    terminal.push_click(9, 30);  // the date row: still refused
    keys("y");
    f5();
    EXPECT_EQ(edit(FormMode::Modify, 0), FormResult::Saved);
    EXPECT_EQ(terminal.bells(), 2);
    EXPECT_EQ(table.events()[0].type(), EventType::Repeating);
    EXPECT_EQ(chars(terminal.screens_at_waits().at(6), 16, 16, 13), "Frequency  : ");
}

// The last free slot taken: the table is saved and loaded again with room.
TEST_F(EventScreensTest, LastFreeSlotRunsFileMaintenance) {
    std::vector<EventRecord> events;
    // Leaves one slot of 250 free. The save fills it, and the table comes back with 25 more, 275
    // in all.
    for (int i = 0; i < 249; ++i) events.push_back(make_event(event(i, "Event")));
    load(events);
    ASSERT_EQ(table.free_slots(), 1);
    keys("\r\rOne more\r");
    f5();
    EXPECT_EQ(define(), FormResult::Saved);
    EXPECT_EQ(table.event_count(), 250);
    EXPECT_EQ(table.event_capacity(), 275);
    EXPECT_EQ(table.change_count(), 1);  // just loaded again
    // The new event is at index 249, behind the 249 loaded ones, so it has survived the saving and
    // loading.
    EXPECT_EQ(table.events()[249].description().substr(0, 8), "One more");
}

TEST_F(EventScreensTest, ListShowsTheTableWithFourDigitYears) {
    EventFields timed = event(1, "Lunch", EventType::Repeating);
    timed.start_time = "1230";
    EventFields special = event(2, "Rent", EventType::SpecialRepeater);
    EventFields gone = event(3, "Gone", EventType::DeletedNonRepeating);
    load({make_event(timed), make_event(special), make_event(gone)});
    // Event i is listed on screen row 5 + i. Two presses reach the third event on row 7, and the
    // third press must leave the line there.
    key(0, scan::kDown);
    key(0, scan::kDown);
    key(0, scan::kDown);  // stays on the last of three
    key(ch::kEsc);
    list();
    const platform::CellScreen& s = at_wait(0);
    EXPECT_NE(chars(s, 3, 4, 72).find("List of Events"), std::string::npos);
    EXPECT_EQ(chars(s, 4, 11, 42), "   Date         Time           Description");
    // The mark behind the date tells the kind: * for a repeating event, $ for a special repeater.
    EXPECT_EQ(chars(s, 5, 7, 44), "[ ] 03/02/2026* 12:30 p.m.  Lunch           ");
    EXPECT_EQ(chars(s, 6, 11, 28), "03/02/2026$             Rent");
    EXPECT_EQ(chars(s, 7, 35, 19), "***Event Deleted***");
    // The deleted event's row differs from the live one in colour as well as in text.
    EXPECT_NE(s.at(7, 35).attr, s.at(6, 35).attr);  // highlighted
    EXPECT_EQ(chars(s, 21, 5, 10), "PgDn  PgUp");
    EXPECT_EQ(chars(at_wait(3), 7, 7, 3), "[ ]");
}

TEST_F(EventScreensTest, ListDeletesUndeletesAndRefuses) {
    load({make_event(event(1, "First")),
          make_event(event(2, "Second", EventType::DeletedRepeating))});
    // Deleting moves the line down by itself, which is why no Down is queued before the next
    // letter. The refused D leaves the line where it is, so u works on the same record.
    keys("d");                    // deletes the first, the line moves down
    keys("D");                    // the second is already deleted: bell
    keys("u");                    // undeletes it as a repeating event
    terminal.push_click(12, 40);  // an empty row: no current line there
    keys("x");                    // still on the second record
    key(ch::kEsc);
    // The first Esc closes the expanded record and the second the list.
    key(ch::kEsc);
    list();
    EXPECT_EQ(table.events()[0].type(), EventType::DeletedNonRepeating);
    // Undeleting gives back the kind the event had before, here repeating.
    EXPECT_EQ(table.events()[1].type(), EventType::Repeating);
    EXPECT_EQ(terminal.bells(), 1);
    const auto& waits = terminal.screens_at_waits();
    // Screen 5 follows d, D, u, the click and x, and shows the expanded record.
    EXPECT_EQ(chars(waits.at(5), 6, 9, 26), "Event            => Second");
}

// F8 switches between two orders. The first press sorts by description, which puts Alpha on top;
// the second sorts by date, which puts the event of 1 May last. The table itself is rearranged, so
// indexes taken before a sort do not hold after it.
TEST_F(EventScreensTest, SortByDescriptionAndBack) {
    EventFields late = event(1, "Alpha");
    late.start = "05/01/26";
    load({make_event(late), make_event(event(2, "Beta")), make_event(event(3, "Gamma"))});
    key(0, scan::kF8);
    key(0, scan::kF8);
    key(ch::kEsc);
    list();
    EXPECT_EQ(descriptions(),
              (std::vector<std::string>{"Beta          ", "Gamma         ", "Alpha         "}));
    EXPECT_EQ(chars(at_wait(1), 5, 35, 5), "Alpha");
}

TEST_F(EventScreensTest, ExpandShowsEveryRowAndRepairsADanglingLinkOnce) {
    EventFields linked = event(4, "After the party", EventType::SpecialRepeater);
    // The three count characters are n03: the process letter n, shown as "Next workday", and the
    // number 3, shown as "every 3 days".
    linked.codes = "d n03000";
    linked.start_time = "0930";
    linked.end_time = "1100";
    linked.expiry = "12/31/26";
    linked.warning = "05";
    linked.link = 99;  // no event 99
    load({make_event(linked)});
    // The blank closes the message about the link and Esc closes the record. The second call gets
    // only an Esc.
    key(' ');  // "Problem!"
    key(ch::kEsc);
    EventScreens screens(ui, table, parameters, today);
    expand_record(screens, 0);
    key(ch::kEsc);
    expand_record(screens, 0);
    // Two screens for the first call and one for the second. Opening the record has set the link
    // to 0, so the message does not come again.
    ASSERT_EQ(terminal.screens_at_waits().size(), 3u);
    EXPECT_NE(chars(at_wait(0), 9, 10, 61).find("Problem!"), std::string::npos);
    const platform::CellScreen& s = at_wait(1);
    EXPECT_EQ(chars(s, 6, 9, 35), "Event            => After the party");
    EXPECT_EQ(chars(s, 7, 9, 36), "Type             => Special Repeater");
    EXPECT_EQ(chars(s, 8, 9, 27), "Start Date       => 02Mar26");
    EXPECT_EQ(chars(s, 9, 9, 39), "Time of Event    =>  9:30a.m.-11:00a.m.");
    EXPECT_EQ(chars(s, 10, 9, 27), "Expiry date      => 31Dec26");
    EXPECT_EQ(chars(s, 12, 9, 27), "Early warning    => 5  days");
    EXPECT_EQ(chars(s, 13, 9, 32), "Repeat           => every 3 days");
    EXPECT_EQ(chars(s, 14, 9, 32), "Special Process  => Next workday");
    EXPECT_EQ(chars(s, 15, 9, 25), "F1 -> Help    Esc -> Quit");
    EXPECT_EQ(table.events()[0].link(), 0);
}

TEST_F(EventScreensTest, ExpandKeyLineClicks) {
    load({make_event(event(1, "Dentist"))});
    terminal.push_click(15, 18);  // the end of "F1 -> Help"
    terminal.push_click(15, 19);  // between the labels: nothing
    terminal.push_click(15, 34);  // one past "Esc -> Quit", taken as Esc all the same
    EventScreens screens(ui, table, parameters, today);
    expand_record(screens, 0);
    EXPECT_EQ(help_topics, std::vector<int>{14});
    EXPECT_EQ(ui.windows.depth(), 0u);
    EXPECT_EQ(terminal.pending(), 0u);
}

TEST_F(EventScreensTest, ComputingKeyLineClicks) {
    EventFields weekly = event(6, "Swim", EventType::Repeating);
    weekly.start_time = "0800";
    load({make_event(weekly)});
    terminal.push_click(16, 16);  // the "E" of "Esc -\x10 Quit" has never quit
    terminal.push_click(16, 29);  // "F1 -\x10 Help"
    terminal.push_click(16, 58);  // "D": deletes the first date
    terminal.push_click(16, 17);  // "Esc -\x10 Quit" from its "s"
    EventScreens screens(ui, table, parameters, today);
    computing_screen(screens, 0);
    EXPECT_EQ(help_topics, std::vector<int>{30});
    EXPECT_EQ(chars(terminal.screens_at_waits().back(), 5, 48, 10), "Deleted!  ");
    EXPECT_EQ(ui.windows.depth(), 0u);
    EXPECT_EQ(terminal.pending(), 0u);
}

TEST_F(EventScreensTest, ComputingMarksDeletedAndRescheduledOccurrences) {
    EventFields weekly = event(6, "Swim", EventType::Repeating);
    weekly.start_time = "0800";
    load({make_event(weekly)});
    // Here the line stays on its row after a deletion, unlike in the list of events, so a Down is
    // needed to reach the 23rd.
    keys("d");  // deletes Monday 16 March
    key(0, scan::kDown);
    keys("r");  // moves 23 March ...
    keys("03/25/26");
    key(ch::kTab);
    keys("14:00-15:00 ");
    f5();
    // A moved occurrence cannot be deleted from this row, so the key only rings and the move
    // stays.
    keys("D");  // already moved: bell
    key(0, scan::kUp);
    keys("u");  // 16 March again
    key(ch::kEsc);
    EventScreens screens(ui, table, parameters, today);
    computing_screen(screens, 0);
    const auto& waits = terminal.screens_at_waits();
    const platform::CellScreen& first = waits.at(0);
    EXPECT_NE(chars(first, 2, 13, 56).find("Swim"), std::string::npos);
    EXPECT_EQ(chars(first, 3, 17, 31), "Repeating Cycle -\x10 every 7 days");
    // The rows begin with the first occurrence after the current date and go on by 7 days. Row 14
    // is nine weeks after row 5: 16 March plus 63 days is 18 May.
    EXPECT_EQ(chars(first, 5, 15, 34), "[ ] Monday    March  16, 2026     ");
    EXPECT_EQ(chars(first, 14, 19, 31), "Monday    May  18, 2026        ");
    EXPECT_EQ(chars(first, 16, 16, 46), "Esc -\x10 Quit  F1 -\x10 Help  PgDn   PgUp   R  D  U");
    EXPECT_EQ(chars(waits.at(1), 5, 48, 10), "Deleted!  ");
    const auto moved = std::find_if(waits.begin(), waits.end(), [](const platform::CellScreen& s) {
        return chars(s, 6, 48, 11) == "Rescheduled";
    });
    ASSERT_NE(moved, waits.end());
    // The row keeps its place but shows the new date, the 25th, instead of the 23rd.
    EXPECT_EQ(chars(*moved, 6, 19, 48), "Wednesday March  25, 2026    Rescheduled (14:00)");
    EXPECT_EQ(terminal.bells(), 1);
    EXPECT_EQ(chars(waits.back(), 5, 48, 10), "          ");
    ASSERT_EQ(table.reschedules().size(), 2u);
    // The deletion that was undone stays in the list as a removed entry, so the move of the 23rd
    // is at index 1.
    EXPECT_TRUE(table.reschedules()[0].is_removed());
    EXPECT_EQ(table.reschedules()[1].new_end_time_text(), "1500");
}

}  // namespace
}  // namespace qv
