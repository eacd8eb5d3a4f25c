/*
 * Exercises the draft behind the event entry form without any screen. A draft starts from
 * new_event or from a stored record through of_record, takes typed text through store and phrases
 * through store_phrase, and is read back through shown, row_to_complete and finished. The tests
 * look at both sides of each step: the check result returned, and what the draft still holds after
 * a refusal. The fixture owns the language tables that the settings point to, so a draft is used
 * within the test that built it.
 */
#include "views/event_draft.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace qv {
namespace {

namespace row = form_row;

// Copies by iterator range, so zero bytes inside the record are kept and take part in the
// comparison.
std::string bytes_of(const EventRecord& record) {
    return std::string(record.bytes().begin(), record.bytes().end());
}

class EventDraftTest : public ::testing::Test {
  protected:
    // Refills the two members and returns pointers to them, so a later call in another language
    // also changes what earlier settings point to. The names come first because the vocabulary is
    // built from them.
    DraftSettings settings(Language language = Language::English, int century = 1900) {
        names_ = date_names(language);
        vocabulary_ = repeat_vocabulary(names_);
        return {DateOrder::MonthDayYear, century, &names_, &vocabulary_, Date{12, 25, 1995}, 0};
    }
    EventDraft fresh() { return EventDraft::new_event(settings(), 41, TimeOfDay{9, 30}); }

    DateNames names_;
    RepeatVocabulary vocabulary_;
};

TEST_F(EventDraftTest, NewEventHoldsTheDefaults) {
    const EventDraft draft = fresh();
    // The record is 86 bytes and starts out as zeros here. Each replace below writes exactly as
    // many characters as it removes; a text of another length would shift the bytes after it and
    // change the total.
    std::string expected(86, '\0');
    expected[0] = 1;
    expected.replace(1, 12, "12/25/950930");
    expected.replace(13, 4, "0000");
    // The number 41 given to new_event lands in this byte; its neighbour at offset 17 stays zero.
    expected[18] = 41;
    expected.replace(26, 27, "   nnnnn**000000Eternity01b");
    EXPECT_EQ(bytes_of(draft.finished()), expected);
    EXPECT_EQ(draft.shown(row::kDate), "12/25/95");
    EXPECT_EQ(draft.shown(row::kTime), "0930");  // the slot's time, kept by Enter
    EXPECT_EQ(draft.shown(row::kRepeat), "n");
    EXPECT_EQ(draft.visitable_rows(), 7);
    // Only a description is missing before it can be saved.
    EXPECT_EQ(draft.row_to_complete(), row::kDescription);
}

TEST_F(EventDraftTest, RowsStoreWhatTheirChecksAccept) {
    EventDraft draft = fresh();
    // The cases run in order on one draft, so a refused entry is expected to show what an earlier
    // case stored: "q" still shows "x" because "X" was accepted just before it. Reordering them
    // changes the expected texts.
    const struct {
        int row;
        std::string_view typed;
        RowCheck check;
        std::string_view shown;
    } cases[] = {
        {row::kDailyCal, "y", RowCheck::Passed, "b"},
        {row::kDailyCal, "N", RowCheck::Passed, "m"},
        {row::kDailyCal, "X", RowCheck::Passed, "x"},
        {row::kDailyCal, "q", RowCheck::Failed, "x"},
        {row::kEarlyWarning, "7 ", RowCheck::Passed, "07"},
        {row::kEarlyWarning, "  ", RowCheck::Passed, "00"},
        {row::kEarlyWarning, "-5", RowCheck::Failed, "00"},  // never spills past two digits
        {row::kSpecialPrint, "ub ", RowCheck::Passed, "b u"},
        {row::kSpecialPrint, "Iz", RowCheck::Passed, " i "},
        {row::kTime, "9-10:30", RowCheck::Passed, "9-10:30"},
        {row::kTime, "25", RowCheck::Failed, "9-10:30"},
        {row::kDate, "?", RowCheck::DateHelp, "12/25/95"},
        {row::kDate, "2/30/96", RowCheck::Failed, "12/25/95"},
        {row::kDate, "1/5/2000", RowCheck::Failed, "12/25/95"},  // outside the century
        {row::kDescription, "      ", RowCheck::Failed, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(draft.store(c.row, c.typed), c.check);
        // Compares only the leading characters, so padding after the value does not matter.
        EXPECT_EQ(draft.shown(c.row).substr(0, c.shown.size()), c.shown);
    }
    const EventRecord record = draft.finished();
    // The row shows "9-10:30" as typed, while the record holds two four-digit times. The refused
    // "25" left both alone.
    EXPECT_EQ(record.start_time_text(), "0900");
    EXPECT_EQ(record.end_time_text(), "1030");
    EXPECT_EQ(record.display_on(), 'x');
    EXPECT_EQ(record.special_print_text(), " i ");
    EXPECT_EQ(record.early_warning_text(), "00");
}

TEST_F(EventDraftTest, ClearedTimeHasNoStartAndNoEnd) {
    EventDraft draft = fresh();
    // A range is stored first so that clearing has both a start and an end to remove.
    ASSERT_EQ(draft.store(row::kTime, "09:00-10:00"), RowCheck::Passed);
    ASSERT_EQ(draft.store(row::kTime, "            "), RowCheck::Passed);
    EXPECT_EQ(draft.shown(row::kTime), "");
    EXPECT_EQ(draft.finished().start_time_text(), "0000");
    EXPECT_EQ(draft.finished().end_time_text(), "0000");
}

TEST_F(EventDraftTest, EndDateCountsFromTheStartAndMayNotPrecedeIt) {
    EventDraft draft = fresh();
    ASSERT_EQ(draft.store(row::kRepeat, "y"), RowCheck::Passed);
    // Ten days from 12/25/95: six reach 12/31, four more reach 01/04/96.
    EXPECT_EQ(draft.store(row::kEndDate, "+10"), RowCheck::Passed);
    EXPECT_EQ(draft.finished().expiry_text(), "01/04/96");  // across the year's end
    EXPECT_EQ(draft.store(row::kEndDate, "12/25/95"), RowCheck::Passed);
    // One day before the start gets its own result instead of Failed, and the end date accepted
    // just above stays.
    EXPECT_EQ(draft.store(row::kEndDate, "12/24/95"), RowCheck::ExpiryBeforeStart);
    EXPECT_EQ(draft.finished().expiry_text(), "12/25/95");
    EXPECT_EQ(draft.store(row::kEndDate, "eternity"), RowCheck::Passed);
    EXPECT_EQ(draft.finished().expiry_text(), "eternity");
    // From 12/25/1995, 1461 days reach 12/25/1999 and the other 39 end on 02/02/2000, outside the
    // century in the settings.
    EXPECT_EQ(draft.store(row::kEndDate, "+1500"), RowCheck::Failed);  // past 1999
}

TEST_F(EventDraftTest, RepeatAnswerSetsTheKindAndItsRows) {
    EventDraft draft = fresh();
    EXPECT_EQ(draft.store(row::kRepeat, "y"), RowCheck::Passed);
    EXPECT_EQ(draft.visitable_rows(), 9);
    EXPECT_EQ(draft.store(row::kRepeat, "S"), RowCheck::Passed);
    // A special repeater has one row more than a plain repeating event, the one for its process
    // letter.
    EXPECT_EQ(draft.visitable_rows(), 10);
    EXPECT_EQ(draft.store(row::kRepeat, "n"), RowCheck::Passed);
    EXPECT_EQ(draft.visitable_rows(), 7);  // rows 8-10 are gone with the kind
    EXPECT_EQ(draft.store(row::kRepeat, "?"), RowCheck::Failed);

    DraftSettings full = settings();
    // With ten other special repeaters this draft would be the eleventh. Only the special answer
    // is refused; "y" still works on the same draft.
    full.other_special_repeaters = 10;
    EventDraft limited = EventDraft::new_event(full, 1, TimeOfDay{});
    EXPECT_EQ(limited.store(row::kRepeat, "s"), RowCheck::TooManySpecialRepeaters);
    EXPECT_EQ(limited.store(row::kRepeat, "y"), RowCheck::Passed);
    EXPECT_EQ(limited.kind(), EventType::Repeating);
}

// A mistyped answer is refused without changing the kind: the rows of a
// repeating event stay, and so does its type when the form is saved.
TEST_F(EventDraftTest, RefusedRepeatAnswerKeepsTheKind) {
    for (const char* answer : {"y", "S"}) {
        EventDraft draft = fresh();
        ASSERT_EQ(draft.store(row::kRepeat, answer), RowCheck::Passed);
        // Kind and row count are taken before the bad answer, so the same checks serve both the
        // repeating and the special case.
        const EventType kind = draft.kind();
        const int rows = draft.visitable_rows();
        EXPECT_EQ(draft.store(row::kRepeat, "q"), RowCheck::Failed);
        EXPECT_EQ(draft.kind(), kind) << answer;
        EXPECT_EQ(draft.visitable_rows(), rows) << answer;
        EXPECT_EQ(draft.finished().type(), kind) << answer;
    }
}

// A repeating event moved to start after its end date would never occur:
// the date row warns as the end-date row does, and F5 cannot save it.
TEST_F(EventDraftTest, StartDateAfterTheEndDateIsRefused) {
    EventDraft draft = fresh();
    // Description and phrase are filled in so that the dates alone decide what row_to_complete
    // returns further down.
    ASSERT_EQ(draft.store(row::kDescription, "Course"), RowCheck::Passed);
    ASSERT_EQ(draft.store(row::kRepeat, "y"), RowCheck::Passed);
    ASSERT_EQ(draft.store_phrase(parse_phrase("weekly", vocabulary_), "weekly", std::nullopt),
              RowCheck::Passed);
    ASSERT_EQ(draft.store(row::kEndDate, "12/31/95"), RowCheck::Passed);
    EXPECT_EQ(draft.store(row::kDate, "12/31/95"), RowCheck::Passed);  // the same day is allowed
    EXPECT_EQ(draft.store(row::kDate, "01/01/96"), RowCheck::ExpiryBeforeStart);
    EXPECT_EQ(draft.finished().start_date_text(), "12/31/95");
    EXPECT_EQ(draft.shown(row::kDate), "12/31/95");
    EXPECT_EQ(draft.row_to_complete(), std::nullopt);

    // A non-repeating event has no end date to keep to.
    ASSERT_EQ(draft.store(row::kRepeat, "n"), RowCheck::Passed);
    ASSERT_EQ(draft.store(row::kDate, "01/01/96"), RowCheck::Passed);
    // Made repeating again, its end date now lies before its start.
    ASSERT_EQ(draft.store(row::kRepeat, "y"), RowCheck::Passed);
    // Answering "y" is accepted although the dates conflict; the conflict surfaces here, as the
    // row still to be put right.
    EXPECT_EQ(draft.row_to_complete(), row::kEndDate);
}

TEST_F(EventDraftTest, RepeatAnswersInTheCalendarLanguage) {
    const struct {
        Language language;
        const char* yes;
        const char* no;
    } cases[] = {{Language::French, "o", "n"}, {Language::German, "J", "N"}};
    for (const auto& c : cases) {
        EventDraft draft = EventDraft::new_event(settings(c.language), 1, TimeOfDay{});
        // The English letter is no answer in either language, so the yes letter must come from the
        // names in the settings.
        EXPECT_EQ(draft.store(row::kRepeat, "y"), RowCheck::Failed);
        EXPECT_EQ(draft.store(row::kRepeat, c.yes), RowCheck::Passed);
        EXPECT_EQ(draft.shown(row::kRepeat),
                  std::string(1, static_cast<char>(std::tolower(c.yes[0]))));
        EXPECT_EQ(draft.finished().type(), EventType::Repeating);
        // The record keeps 'y' whatever letter was typed, so the stored answer does not depend on
        // the language; only the shown letter does.
        EXPECT_EQ(draft.finished().repeat_answer(), 'y');
        EXPECT_EQ(draft.store(row::kRepeat, c.no), RowCheck::Passed);
        EXPECT_EQ(draft.finished().type(), EventType::NonRepeating);
    }
}

TEST_F(EventDraftTest, SpanishSpecialRepeaterKeepsItsKindWhenLeftAsShown) {
    // The record is taken from an English draft before the Spanish settings below refill the
    // shared tables.
    EventRecord record = fresh().finished();
    record.set_type(EventType::SpecialRepeater);
    EventDraft draft = EventDraft::of_record(settings(Language::Spanish), record, "anual", false);
    EXPECT_EQ(draft.shown(row::kRepeat), "s");
    // In Spanish "s" is both the mark of a special repeater and the start of "si". Left as shown
    // it keeps the kind; after "n" has replaced it, the same letter means yes.
    EXPECT_EQ(draft.store(row::kRepeat, "s"), RowCheck::Passed);
    EXPECT_EQ(draft.kind(), EventType::SpecialRepeater);
    EXPECT_EQ(draft.store(row::kRepeat, "n"), RowCheck::Passed);
    EXPECT_EQ(draft.store(row::kRepeat, "s"), RowCheck::Passed);  // "si": repeating
    EXPECT_EQ(draft.kind(), EventType::Repeating);
}

TEST_F(EventDraftTest, SpecialRepeaterKeepsItsProcessLetterAcrossANewPhrase) {
    EventDraft draft = fresh();
    ASSERT_EQ(draft.store(row::kDescription, "Rent"), RowCheck::Passed);
    ASSERT_EQ(draft.store(row::kRepeat, "S"), RowCheck::Passed);
    EXPECT_EQ(draft.row_to_complete(), row::kFrequency);  // the default block repeats never
    ASSERT_EQ(draft.store_phrase(parse_phrase("monthly", vocabulary_), "monthly", std::nullopt),
              RowCheck::Passed);
    EXPECT_EQ(draft.row_to_complete(), row::kSpecialProcess);
    ASSERT_EQ(draft.store(row::kSpecialProcess, "N"), RowCheck::Passed);
    EXPECT_EQ(draft.row_to_complete(), std::nullopt);
    // The process letter, stored in lower case, takes the first of the three count characters,
    // leaving two digits for the count.
    EXPECT_EQ(draft.finished().repeat_block().count_text(), "n00");

    // Reopened from the saved record, so the letter has to survive from the stored block; it is
    // not typed again on this draft.
    EventDraft again = EventDraft::of_record(settings(), draft.finished(), "monthly", false);
    ASSERT_EQ(
        again.store_phrase(parse_phrase("every 5 days", vocabulary_), "every 5 days", std::nullopt),
        RowCheck::Passed);
    EXPECT_EQ(again.finished().repeat_block().count_text(), "n05");
    // Three digits of count do not fit beside the letter.
    EXPECT_EQ(again.store_phrase(parse_phrase("every 105 days", vocabulary_), "every 105 days",
                                 std::nullopt),
              RowCheck::Failed);
}

TEST_F(EventDraftTest, LinkedPhraseShowsTheLinkedEvent) {
    EventDraft draft = fresh();
    ASSERT_EQ(draft.store(row::kRepeat, "y"), RowCheck::Passed);
    ParsedPhrase parsed = parse_phrase("2 days before", vocabulary_);
    // No event chosen: "2 days before" would silently be every 2 days.
    EXPECT_EQ(
        draft.store_phrase(with_chosen_event(parsed, std::nullopt), "2 days before", std::nullopt),
        RowCheck::Failed);
    // The typed words up to "Before" keep their capitals, and the name after them gives way to the
    // title of the chosen event.
    EXPECT_EQ(draft.store_phrase(with_chosen_event(parsed, 12), "2 Days Before the dentist",
                                 "Mother's birthday"),
              RowCheck::Passed);
    EXPECT_EQ(draft.shown(row::kFrequency), "2 Days Before Mother's birthday");
    // "Before" is stored as the negated event number. The form test for "3 days after" saves a
    // positive link.
    EXPECT_EQ(draft.finished().link(), -12);
}

TEST_F(EventDraftTest, UnchangedPhraseKeepsTheStoredBlock) {
    EventRecord record = fresh().finished();
    record.set_type(EventType::Repeating);
    // The block is changed as a local copy and only reaches the record through set_repeat_block.
    RepeatBlock block = record.repeat_block();
    block.set_unit_code('h');
    block.set_second_code(' ');
    record.set_repeat_block(block);
    // French shows "mensuel", which the parser does not read.
    const EventDraft draft =
        EventDraft::of_record(settings(Language::French), record, "mensuel", false);
    // Case and trailing blanks do not count as a change.
    EXPECT_TRUE(draft.phrase_unchanged("Mensuel  "));
    EXPECT_FALSE(draft.phrase_unchanged("hebdo"));
    // A blank row stands for the phrase already shown, not for an empty one.
    EXPECT_EQ(draft.phrase_to_parse("   "), "mensuel");
}

}  // namespace
}  // namespace qv
