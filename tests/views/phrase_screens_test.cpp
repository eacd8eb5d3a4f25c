/*
 * Checks what happens on screen when a repeat phrase is read or shown: the windows it opens, the
 * event it asks for, and the link or refusal that comes back. Keys are queued before the call that
 * will read them, and the terminal keeps one screen for each wait, so a test can look at a window
 * that has since closed. The fixture builds a fresh table of three events, numbered 1 to 3, for
 * every test. A link holds the number of the event it names, negative for "before" and positive
 * for "after"; 0 means no link.
 */
#include "views/phrase_screens.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "parameters/system_parameters.h"
#include "repeat/vocabulary.h"
#include "support/cells.h"

namespace qv {
namespace {

using testing::chars;

class PhraseScreens : public ::testing::Test {
  protected:
    PhraseScreens()
        : parameters(SystemParameters::defaults(false, 2026)), ui(terminal, parameters) {}

    void SetUp() override {
        // Must be a writable array, because mkdtemp puts the folder's real name over the X's in
        // place.
        char name[] = "/tmp/qv-phrase-XXXXXX";
        dir_ = ::mkdtemp(name);
        const std::string path = dir_ + "/CALEVENT.QV5";
        create_empty_events_file(path);
        events.load(path, EventsTableOptions{2000, true, false, false, {12, 18, 2026}});
        for (const char* description : {"Zero", "Mother's birthday", "Team dinner"})
            add(description);
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    // Appends an event that repeats every 2 days. Its number is taken from the table just before
    // the append, so numbers follow the order of the calls: the three events of SetUp get 1, 2 and
    // 3, and the next one 4.
    void add(const std::string& description, std::int32_t link = 0) {
        EventRecord record;
        record.set_type(EventType::Repeating);
        record.set_start_date_text("12/01/26");
        record.set_event_number(events.take_event_number());
        record.set_link(link);
        RepeatBlock block = RepeatBlock::neutral();
        block.set_unit_code('d');
        block.set_count_text("002");
        record.set_repeat_block(block);
        record.set_description(description);
        events.append(record);
    }

    std::string dir_;
    // The parameters and the terminal must stay declared before ui: members are constructed in
    // declaration order, and ui is built from both.
    SystemParameters parameters;
    platform::OffscreenTerminal terminal;
    Ui ui;
    EventsTable events;
    CoveredCells covered;
    const RepeatVocabulary vocabulary = repeat_vocabulary(Language::English);
};

TEST_F(PhraseScreens, UnknownWordShowsTheAcceptableWords) {
    terminal.push_key(' ');
    EXPECT_FALSE(read_repeat_phrase(ui, "every 2 zorks", vocabulary, {}, events, covered));
    const platform::CellScreen& s = terminal.screens_at_waits().at(0);
    // The search starts at column 10, so offset 22 is screen column 32. That centres the 16
    // letters in 61 columns, with 22 before and 23 after.
    EXPECT_EQ(chars(s, 8, 10, 61).find("Acceptable words"), 22u);
    EXPECT_EQ(chars(s, 9, 11, 28), "I do not understand: zorks  ");
    EXPECT_EQ(chars(s, 10, 11, 54), "These words may be used to define a repeating interval");
    EXPECT_EQ(chars(s, 11, 11, 8), "days    ");
    EXPECT_EQ(chars(s, 11, 26, 8), "workday ");  // cut to seven characters
    // The words stand in columns 15 apart, at 11, 26, 41 and 56; this one is in the fourth.
    EXPECT_EQ(chars(s, 11, 56, 5), "weekl");
    EXPECT_NE(chars(s, 20, 11, 40).find("Press any key to continue"), std::string::npos);
    EXPECT_EQ(ui.windows.depth(), 0u);
}

TEST_F(PhraseScreens, BeforeOrAfterPicksTheReferencedEvent) {
    terminal.push_key(0, platform::scan::kDown);
    terminal.push_key(platform::ch::kEnter);
    const auto parsed = read_repeat_phrase(ui, "2 days before", vocabulary, {}, events, covered);
    ASSERT_TRUE(parsed);
    // The list opens on its first event, so one Down reaches index 1, whose number is 2, and the
    // link is -2.
    EXPECT_EQ(parsed->link, -events.events()[1].event_number());  // before the second event
    const platform::CellScreen& list = terminal.screens_at_waits().at(0);
    EXPECT_EQ(chars(list, 5, 15, 51).find("Show records"), 19u);
    EXPECT_EQ(chars(list, 6, 19, 4), "Zero");
    EXPECT_EQ(chars(list, 9, 16, 15), "Select an event");
    // The first event is on row 6, and the second wait comes after the Down key, hence row 7.
    EXPECT_EQ(terminal.screens_at_waits().at(1).cursor.row, 7);  // moved down a line
}

// Files made before numbering began at 1 may hold an event numbered 0, which
// no link can name: choosing it says why, and another can be chosen.
TEST_F(PhraseScreens, EventNumberedZeroCannotBeChosenAndSaysWhy) {
    EXPECT_EQ(events.events()[0].event_number(), 1);  // a new file numbers from 1
    // Changed as a copy and appended, so the table's own first event keeps number 1 and the event
    // numbered 0 is at index 3, three Downs from the top.
    EventRecord first = events.events()[0];
    first.set_event_number(0);
    first.set_description("New Year's Day");
    events.append(first);
    for (int i = 0; i < 3; ++i) terminal.push_key(0, platform::scan::kDown);
    terminal.push_key(platform::ch::kEnter);  // event 0
    terminal.push_key(' ');                   // closes the message
    // The list is still open at index 3 after the refusal, so Up leads to index 2, whose number is
    // 3.
    terminal.push_key(0, platform::scan::kUp);
    terminal.push_key(platform::ch::kEnter);
    const auto parsed = read_repeat_phrase(ui, "2 days before", vocabulary, {}, events, covered);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->link, -events.events()[2].event_number());
    // Waits 0 to 3 are the list before the three Downs and the Enter; wait 4 is the message,
    // before the blank that closes it.
    const platform::CellScreen& message = terminal.screens_at_waits().at(4);
    EXPECT_NE(chars(message, 8, 2, 76).find("Event cannot be chosen"), std::string::npos);
    EXPECT_NE(chars(message, 9, 2, 76)
                  .find("This event has the number 0, and a link to 0 means no link at all."),
              std::string::npos);
    EXPECT_EQ(ui.windows.depth(), 0u);
}

TEST_F(PhraseScreens, EscKeepsThePreviousLinkAndABlankColumnChoosesNothing) {
    terminal.push_key(' ');
    terminal.push_key(platform::ch::kEnter);  // a blank typed: Enter does nothing
    terminal.push_key(27);
    // The last argument but two carries the previous phrase and its link. Esc chooses no event, so
    // that link, 2, must come back; taking the first event would give 1.
    const auto parsed = read_repeat_phrase(ui, "3 days after", vocabulary, {"2 days after Zero", 2},
                                           events, covered);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->link, 2);
}

TEST_F(PhraseScreens, TooManyWordsIsNotedAtTheTopOfTheScreen) {
    terminal.push_key(27);  // closes "Acceptable words" for "a"
    // One Esc for each of the two calls below, as both stop at the unknown word "a".
    terminal.push_key(27);
    // The first note is 26 cells wide and covers columns 0 to 25; the second is 40 wide and ends
    // at column 39. This cell is therefore saved only if the second call adds to what is already
    // covered.
    ui.cells.put(2, 39, 0xBA, 0x1F);  // under the second note only
    const platform::CellScreen before = ui.cells;
    read_repeat_phrase(ui, "every 2 days a b c d", vocabulary, {}, events, covered);
    EXPECT_EQ(terminal.bells(), 1);
    EXPECT_EQ(chars(ui.cells, 1, 2, 16), "Too many entries");
    EXPECT_EQ(chars(ui.cells, 2, 0, 26), " **every 2 days a b c d** ");
    // A second note over the first: putting the cells back undoes both.
    read_repeat_phrase(ui, "every 2 days a b c d e f g h i j k", vocabulary, {}, events, covered);
    EXPECT_EQ(chars(ui.cells, 2, 0, 40), " **every 2 days a b c d e f g h i j k** ");
    // The note outlasts the call that wrote it, so the caller has to put the cells back. Columns 0
    // to 25 must return as they were before the first note, not as the second call found them.
    covered.restore(ui.cells);
    EXPECT_EQ(ui.cells.cells(), before.cells());
    EXPECT_TRUE(covered.empty());
}

// Numbers and connectors alone repeat by nothing: refused with the window of
// acceptable words naming the phrase; an empty phrase is refused without it.
TEST_F(PhraseScreens, PhraseWithNothingToRepeatByIsRefused) {
    terminal.push_key(' ');
    EXPECT_FALSE(read_repeat_phrase(ui, "every 2   ", vocabulary, {}, events, covered));
    ASSERT_EQ(terminal.screens_at_waits().size(), 1u);
    const platform::CellScreen& s = terminal.screens_at_waits().at(0);
    EXPECT_EQ(chars(s, 8, 10, 61).find("Acceptable words"), 22u);
    EXPECT_EQ(chars(s, 9, 11, 30), "I do not understand: every 2  ");
    // No key is queued for this call, and the count of waits stays at 1 because no window opens.
    EXPECT_FALSE(read_repeat_phrase(ui, "", vocabulary, {}, events, covered));
    EXPECT_EQ(terminal.screens_at_waits().size(), 1u);
    // A before/after phrase without a unit is refused before any event is chosen.
    terminal.push_key(' ');
    EXPECT_FALSE(read_repeat_phrase(ui, "2 before", vocabulary, {}, events, covered));
    // The empty phrase caused no wait, so this is wait 1. Had the list of events opened first, it
    // would be here instead.
    EXPECT_EQ(chars(terminal.screens_at_waits().at(1), 9, 11, 29), "I do not understand: 2 before");
    EXPECT_EQ(ui.windows.depth(), 0u);
}

TEST_F(PhraseScreens, DanglingLinkIsShownAndRepaired) {
    // The table holds numbers 1 to 4 once this is added, so a link to 40 names no event.
    add("Orphan", 40);
    terminal.push_key(' ');
    const std::string phrase = phrase_for_screen(ui, events, 3, vocabulary);
    const platform::CellScreen& problem = terminal.screens_at_waits().at(0);
    EXPECT_NE(chars(problem, 9, 10, 61).find("Problem!"), std::string::npos);
    EXPECT_EQ(chars(problem, 10, 13, 46), "We have a problem with the record described as");
    EXPECT_EQ(chars(problem, 11, 13, 6), "Orphan");
    EXPECT_EQ(problem.at(11, 13).attr,
              highlighted_attribute(ui.windows.slot_attribute(slot::kWarning)));
    // Showing the phrase also changes the table: the link is cleared to 0. That is why the second
    // call below needs no key and opens no window.
    EXPECT_EQ(events.events()[3].link(), 0);
    EXPECT_EQ(phrase_for_screen(ui, events, 3, vocabulary), phrase);  // no second "Problem!"
    EXPECT_EQ(terminal.screens_at_waits().size(), 1u);
}

}  // namespace
}  // namespace qv
