// The event being edited in the entry form: a private copy of one event
// record, the texts its rows show, and the check of each row when the user
// leaves it. Nothing here reaches the events table; the form saves
// finished() when the user presses F5 and ready_to_save() names no row.
//
// Rows, as the form numbers them:
//   1 date  2 time  3 description  4 daily calendar  5 repeat?  6 early warning
//   7 special print  8 frequency  9 end date  10 special process
// Rows 1-7 belong to every event, 8 and 9 to repeating ones, 10 to a
// Special Repeater only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dates/date_text.h"
#include "dates/names.h"
#include "dates/stored_date.h"
#include "events/records.h"
#include "repeat/phrase_parser.h"
#include "repeat/vocabulary.h"

namespace qv {

namespace form_row {
inline constexpr int kDate = 1, kTime = 2, kDescription = 3, kDailyCal = 4, kRepeat = 5,
                     kEarlyWarning = 6, kSpecialPrint = 7, kFrequency = 8, kEndDate = 9,
                     kSpecialProcess = 10;
inline constexpr int kLast = 10;
}  // namespace form_row

// What the checks read besides the row's text.
struct DraftSettings {
    DateOrder order = DateOrder::MonthDayYear;
    int century = 1900;
    const DateNames* names = nullptr;
    const RepeatVocabulary* vocabulary = nullptr;
    Date star_date;  // the date "*" stands for
    // Special Repeaters in the table, this event not counted.
    int other_special_repeaters = 0;
};

enum class RowCheck {
    Passed,
    Failed,                   // bell, the row is edited again
    DateHelp,                 // '?' in the date row: help topic 11, then the row again
    ExpiryBeforeStart,        // the "Warning!" window, then the row again
    TooManySpecialRepeaters,  // bell, the row again
    Explained,                // a window of the parser has said why; the row again
};

class EventDraft {
  public:
    // A new event: the "*" date, the time given, no end, shown on both
    // calendars, one day of early warning, no repeat, never expiring.
    static EventDraft new_event(const DraftSettings& settings, std::int32_t event_number,
                                const TimeOfDay& time);
    // A copy of an event of type 1, 2 or 3 with the phrase its record
    // renders; a link the phrase could not name is dropped from the copy.
    static EventDraft of_record(const DraftSettings& settings, const EventRecord& record,
                                std::string phrase, bool link_dangling);

    // A clone takes its own event number.
    void renumber(std::int32_t event_number) { record_.set_event_number(event_number); }

    EventType kind() const { return kind_; }
    // 7 for a non-repeating event, 9 for a repeating one, 10 for a Special Repeater.
    int visitable_rows() const;
    bool row_shown(int row) const { return row >= 1 && row <= visitable_rows(); }

    // The text a row shows.
    std::string shown(int row) const;

    // Checks the text typed into a row (not Frequency) and stores it.
    RowCheck store(int row, std::string_view text);

    // Frequency. An unchanged phrase of an existing event keeps its block as
    // stored (the renderer's words are not all words the parser reads),
    // unless that block has no unit to repeat by.
    bool phrase_unchanged(std::string_view typed) const;
    // What the parser is given for a typed phrase: an empty field stands for
    // the phrase shown for the event.
    std::string phrase_to_parse(std::string_view typed) const;
    // The phrase as the parser saw it when the record was opened.
    PreviousPhrase previous_phrase() const { return {opening_phrase_, opening_link_}; }
    // Stores a parsed phrase; linked_description names the event a
    // before/after phrase refers to. Fails for a before/after phrase that
    // names no event, and for a Special Repeater whose count needs three digits.
    RowCheck store_phrase(const ParsedPhrase& parsed, std::string_view typed,
                          const std::optional<std::string>& linked_description);

    // The first row that must be completed before the event can be saved:
    // a date that can be stored, a description, a repeat phrase, an end date
    // not before the start and a special process where the kind needs them.
    // Nothing when all is there.
    std::optional<int> row_to_complete() const;

    // The record to save.
    EventRecord finished() const;

  private:
    EventDraft(const DraftSettings& settings, const EventRecord& record);

    RowCheck store_date(std::string_view text);
    RowCheck store_time(std::string_view text);
    RowCheck store_description(std::string_view text);
    RowCheck store_daily_cal(std::string_view text);
    RowCheck store_repeat(std::string_view text);
    RowCheck store_early_warning(std::string_view text);
    RowCheck store_special_print(std::string_view text);
    RowCheck store_end_date(std::string_view text);
    RowCheck store_special_process(std::string_view text);

    char repeat_letter(EventType kind) const;
    std::optional<JulianDay> start_day() const;
    // The end date of a repeating kind, when it is a date.
    std::optional<JulianDay> expiry_day() const;
    bool count_fits_special_repeater() const;
    bool has_repeat_unit() const;

    DraftSettings settings_;
    EventRecord record_;
    EventType kind_ = EventType::NonRepeating;
    bool was_special_ = false;
    std::uint8_t display_on_ = 'b';
    std::uint8_t special_process_ = '0';
    std::optional<std::string> typed_date_, typed_time_, typed_expiry_;
    std::string phrase_;
    std::string opening_phrase_;
    std::int32_t opening_link_ = 0;
    bool existing_ = false;
};

}  // namespace qv
