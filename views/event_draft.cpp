/*
 * Keeps an event while it is being edited in the form, and turns each row's typed text into the
 * stored fields of a record. A row is shown from the draft, its typed text is checked and stored,
 * and a rejected text leaves the record as it was. The repeat phrase is parsed elsewhere and comes
 * in through its own method. The kind, the calendar letter and the process letter live beside the
 * record, so the record is complete only as returned by finished. Before that, row_to_complete
 * tells which row still blocks saving.
 */
#include "views/event_draft.h"

#include <algorithm>

#include "dates/time_text.h"
#include "parameters/system_parameters.h"
#include "repeat/phrase_words.h"

namespace qv {
namespace {

constexpr std::size_t kPhraseWidth = 32;
constexpr std::size_t kPreviousPhraseUsed = 30;
constexpr std::string_view kEternity = "Eternity";

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A field's text without its trailing blanks, up to a NUL.
std::string_view trimmed(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

bool equal_folded(std::string_view a, std::string_view b) {
    // The lengths are compared first because std::equal reads as many characters of b as a has.
    // Only ASCII letters are folded.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return lower(x) == lower(y); });
}

// Looks at the first character alone: blank or the E of "Eternity" means no end, so a stored date,
// which begins with a digit, is told apart without being read.
bool never_expires(std::string_view expiry) {
    return expiry.empty() || expiry[0] == ' ' || expiry[0] == 'E' || expiry[0] == 'e';
}

// Holds for 0 to 99 only: 7 gives "07", while 100 would yield a character that is no digit.
std::string two_digits(int value) {
    return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

// The position of the first before or after word of a phrase, just past it.
std::optional<std::size_t> end_of_link_word(std::string_view text,
                                            const RepeatVocabulary& vocabulary) {
    std::optional<std::size_t> end;
    for (const std::string_view word : {vocabulary.before, vocabulary.after}) {
        for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
            if (!equal_folded(text.substr(at, word.size()), word)) continue;
            // The earlier of the two words wins. In "day after party" the word "after" starts at 4
            // and is 5 long, so the result is 9.
            if (!end || at + word.size() < *end) end = at + word.size();
            break;
        }
    }
    return end;
}

}  // namespace

EventDraft::EventDraft(const DraftSettings& settings, const EventRecord& record)
    : settings_(settings), record_(record) {}

// Gives a non-repeating event with the default answers filled in, so that each row has something
// to show. The repeat block is set up too, in case the user makes the event repeat.
EventDraft EventDraft::new_event(const DraftSettings& settings, std::int32_t event_number,
                                 const TimeOfDay& time) {
    EventRecord record;
    record.set_type(EventType::NonRepeating);
    // A "*" date outside the century cannot be stored; the date row must then be typed.
    record.set_start_date_text(stored_date_text(settings.star_date, settings.century).value_or(""));
    // Stored as four digits without a colon, so 9:05 becomes "0905".
    record.set_start_time_text(two_digits(time.hour) + two_digits(time.minute));
    record.set_end_time_text(kNoTime);
    record.set_event_number(event_number);
    record.set_link(0);
    record.set_special_print_text("   ");
    record.set_repeat_answer('n');
    record.set_reserved_text("nnnn");
    RepeatBlock block;
    // This code marks the block as having no phrase yet; has_repeat_unit tests for it.
    block.set_unit_code('*');
    block.set_second_code('*');
    block.set_count_text("000");
    block.set_ordinal_text("000");
    block.set_expiry_text(kEternity);
    block.set_early_warning_text("01");
    block.set_display_on('b');
    record.set_repeat_block(block);

    EventDraft draft(settings, record);
    return draft;
}

// Opens an existing event. The phrase is handed in as text because the record holds only its
// codes, and both the phrase and the link are also kept as they were at opening.
EventDraft EventDraft::of_record(const DraftSettings& settings, const EventRecord& record,
                                 std::string phrase, bool link_dangling) {
    EventDraft draft(settings, record);
    draft.existing_ = true;
    // Any type other than the two repeating ones is edited as a plain event.
    draft.kind_ =
        record.type() == EventType::SpecialRepeater || record.type() == EventType::Repeating
            ? record.type()
            : EventType::NonRepeating;
    draft.was_special_ = draft.kind_ == EventType::SpecialRepeater;
    draft.display_on_ = record.display_on();
    draft.opening_link_ = record.link();
    // A link to an event that is gone is cleared in the copy, while opening_link_ still tells what
    // the record held.
    if (link_dangling) draft.record_.set_link(0);
    // The process letter of a Special Repeater shares the first count byte;
    // the copy keeps the count's digit there while it is edited.
    RepeatBlock block = record.repeat_block();
    const char first = static_cast<char>(block.special_process());
    if (!is_digit(first)) {
        // The letter is kept apart until finished puts it back. For other kinds a non-digit here
        // is just replaced by '0'.
        if (draft.kind_ == EventType::SpecialRepeater) draft.special_process_ = first;
        block.set_special_process('0');
        draft.record_.set_repeat_block(block);
    }
    // phrase is empty or unspecified after the move, so the opening copy has to be taken from the
    // draft.
    draft.phrase_ = std::move(phrase);
    draft.opening_phrase_ = draft.phrase_;
    return draft;
}

// The rows that count depend on the current kind, so the result changes as soon as the repeat
// answer does.
int EventDraft::visitable_rows() const {
    switch (kind_) {
        case EventType::SpecialRepeater:
            return form_row::kSpecialProcess;
        case EventType::Repeating:
            return form_row::kEndDate;
        default:
            return form_row::kSpecialPrint;
    }
}

// The letter shown for a kind, also used by store_repeat to recognise an answer left alone. The
// 's' is the same in every language; the other two follow the yes and no words.
char EventDraft::repeat_letter(EventType kind) const {
    const Language language = settings_.names->language;
    switch (kind) {
        case EventType::SpecialRepeater:
            return 's';
        case EventType::Repeating:
            return yes_word(language)[0];
        default:
            return no_word(language)[0];
    }
}

std::string EventDraft::shown(int row) const {
    switch (row) {
        case form_row::kDate:
            // Text the user typed is shown again in their own wording; until then the stored date
            // is turned into the display order.
            return typed_date_ ? *typed_date_
                               : date_display_text(record_.start_date_text(), settings_.order);
        case form_row::kTime: {
            if (typed_time_) return *typed_time_;
            std::string text(record_.start_time_text());
            if (record_.end_time_text() != kNoTime)
                text += "-" + std::string(record_.end_time_text());
            return text;
        }
        case form_row::kDescription:
            return std::string(record_.description());
        case form_row::kDailyCal:
            return std::string(1, static_cast<char>(display_on_));
        case form_row::kRepeat:
            return std::string(1, repeat_letter(kind_));
        case form_row::kEarlyWarning:
            return std::string(record_.early_warning_text());
        case form_row::kSpecialPrint:
            return std::string(record_.special_print_text());
        case form_row::kFrequency:
            return phrase_;
        case form_row::kEndDate: {
            if (typed_expiry_) return *typed_expiry_;
            const std::string_view expiry = record_.expiry_text();
            // An expiry without an end is shown as stored, since it is a word or blanks and not a
            // date to reorder.
            return never_expires(expiry) ? std::string(expiry)
                                         : date_display_text(expiry, settings_.order);
        }
        case form_row::kSpecialProcess:
            return std::string(1, static_cast<char>(special_process_));
        default:
            return {};
    }
}

RowCheck EventDraft::store(int row, std::string_view text) {
    switch (row) {
        case form_row::kDate:
            return store_date(text);
        case form_row::kTime:
            return store_time(text);
        case form_row::kDescription:
            return store_description(text);
        case form_row::kDailyCal:
            return store_daily_cal(text);
        case form_row::kRepeat:
            return store_repeat(text);
        case form_row::kEarlyWarning:
            return store_early_warning(text);
        case form_row::kSpecialPrint:
            return store_special_print(text);
        case form_row::kEndDate:
            return store_end_date(text);
        case form_row::kSpecialProcess:
            return store_special_process(text);
        default:
            // The Frequency row ends here too: it needs a parsed phrase and is stored through
            // store_phrase.
            return RowCheck::Failed;
    }
}

// The text must be readable, storable within the century and not after the end date. The record is
// changed only when all of that holds.
RowCheck EventDraft::store_date(std::string_view text) {
    const std::string_view typed = trimmed(text);
    if (!typed.empty() && typed[0] == '?') return RowCheck::DateHelp;
    const auto date = read_typed_date(typed, settings_.order, settings_.century, *settings_.names,
                                      settings_.star_date);
    if (!date) return RowCheck::Failed;
    const auto stored = stored_date_text(*date, settings_.century);
    if (!stored) return RowCheck::Failed;
    // A repeating event that would start after its end date never occurs.
    if (const auto expiry = expiry_day(); expiry && to_day_number(*date) > *expiry)
        return RowCheck::ExpiryBeforeStart;
    record_.set_start_date_text(*stored);
    typed_date_ = std::string(typed);
    return RowCheck::Passed;
}

RowCheck EventDraft::store_time(std::string_view text) {
    const std::string_view typed = trimmed(text);
    if (typed.empty()) {
        record_.set_start_time_text(kNoTime);
        record_.set_end_time_text(kNoTime);
        // An empty string, not an absent one, so that shown gives a blank row instead of the
        // stored "no time" digits.
        typed_time_ = std::string();
        return RowCheck::Passed;
    }
    const auto times = read_typed_time(typed);
    if (!times) return RowCheck::Failed;
    record_.set_start_time_text(times->start);
    record_.set_end_time_text(times->end);
    typed_time_ = std::string(typed);
    return RowCheck::Passed;
}

RowCheck EventDraft::store_description(std::string_view text) {
    if (trimmed(text).empty()) return RowCheck::Failed;
    // The text is stored untrimmed, cut to the length the record can hold.
    record_.set_description(text.substr(0, EventRecord::kDescriptionLength));
    return RowCheck::Passed;
}

// Takes the four stored letters directly and translates two answers: 'y' is kept as 'b' and 'n' as
// 'm'. An empty text fails.
RowCheck EventDraft::store_daily_cal(std::string_view text) {
    const char letter = text.empty() ? ' ' : lower(text[0]);
    switch (letter) {
        case 'm':
        case 'd':
        case 'b':
        case 'x':
            display_on_ = letter;
            break;
        case 'y':
            display_on_ = 'b';
            break;
        case 'n':
            display_on_ = 'm';
            break;
        default:
            return RowCheck::Failed;
    }
    return RowCheck::Passed;
}

// An answer left as shown keeps the kind: in Spanish the 's' of a Special
// Repeater is also the first letter of "si".
RowCheck EventDraft::store_repeat(std::string_view text) {
    const char letter = text.empty() ? ' ' : text[0];
    const Language language = settings_.names->language;
    EventType kind;
    // This test must stay first. It also lets an event that already is a Special Repeater pass
    // without meeting the limit below.
    if (lower(letter) == repeat_letter(kind_)) {
        kind = kind_;
    } else if (lower(letter) == no_word(language)[0]) {
        kind = EventType::NonRepeating;
    } else if (lower(letter) == yes_word(language)[0]) {
        kind = EventType::Repeating;
    } else if (upper(letter) == 'S') {
        if (settings_.other_special_repeaters >= EventsFileHeader::kMaxSpecialRepeaters)
            return RowCheck::TooManySpecialRepeaters;
        kind = EventType::SpecialRepeater;
    } else {
        // A mistyped answer keeps the kind the event had, and the rows it shows.
        return RowCheck::Failed;
    }
    kind_ = kind;
    return RowCheck::Passed;
}

// Reads the leading digits and ignores what follows: "7 days" is stored as "07" and 150 is lowered
// to "99". A blank row means 0.
RowCheck EventDraft::store_early_warning(std::string_view text) {
    const std::string_view typed = trimmed(text);
    int days = 0;
    std::size_t i = 0;
    for (; i < typed.size() && is_digit(typed[i]); ++i) days = days * 10 + (typed[i] - '0');
    // A sign or other leading character is no number of days.
    if (!typed.empty() && i == 0) return RowCheck::Failed;
    RepeatBlock block = record_.repeat_block();
    block.set_early_warning_text(two_digits(std::min(days, 99)));
    record_.set_repeat_block(block);
    return RowCheck::Passed;
}

// Each letter has its own place whatever the typing order, so "ub" is stored as "b u". Other
// characters are skipped, and the row never fails.
RowCheck EventDraft::store_special_print(std::string_view text) {
    std::string letters = "   ";
    for (const char c : text.substr(0, 3)) {
        switch (lower(c)) {
            case 'b':
                letters[0] = 'b';
                break;
            case 'i':
                letters[1] = 'i';
                break;
            case 'u':
                letters[2] = 'u';
                break;
            default:
                break;
        }
    }
    record_.set_special_print_text(letters);
    return RowCheck::Passed;
}

// Gives nothing for a plain event, so its date is not held against an expiry left in the block,
// nor for an expiry that does not read as a date.
std::optional<JulianDay> EventDraft::expiry_day() const {
    if (kind_ == EventType::NonRepeating) return std::nullopt;
    const auto expiry = read_stored_date(record_.expiry_text(), settings_.century);
    if (!expiry) return std::nullopt;
    return to_day_number(*expiry);
}

std::optional<JulianDay> EventDraft::start_day() const {
    const auto start = read_stored_date(record_.start_date_text(), settings_.century);
    if (!start) return std::nullopt;
    return to_day_number(*start);
}

// Accepts three forms: a number of days after the start, the word "Eternity", or a date. Changes
// go into a copy of the block, which reaches the record only at the end.
RowCheck EventDraft::store_end_date(std::string_view text) {
    const std::string_view typed = trimmed(text);
    RepeatBlock block = record_.repeat_block();
    const auto plus = typed.find('+');
    // With a start of 03/01/24, "+30" gives 03/31/24. Whatever stands before the plus sign is
    // ignored.
    if (plus != std::string_view::npos && plus + 1 < typed.size() && is_digit(typed[plus + 1])) {
        int days = 0;
        // Reading stops once the number reaches 100000, so it gets no larger than 999999 and
        // cannot overflow.
        for (std::size_t i = plus + 1; i < typed.size() && is_digit(typed[i]) && days < 100000; ++i)
            days = days * 10 + (typed[i] - '0');
        const auto start = start_day();
        if (!start) return RowCheck::Failed;
        const auto stored = stored_date_text(from_day_number(*start + days), settings_.century);
        if (!stored) return RowCheck::Failed;
        block.set_expiry_text(*stored);
    } else if (equal_folded(typed, kEternity)) {
        block.set_expiry_text(typed);
    } else {
        const auto date = read_typed_date(typed, settings_.order, settings_.century,
                                          *settings_.names, settings_.star_date);
        if (!date) return RowCheck::Failed;
        const auto stored = stored_date_text(*date, settings_.century);
        if (!stored) return RowCheck::Failed;
        const auto start = start_day();
        // Without a readable start there is nothing to compare with; row_to_complete makes the
        // same comparison again before saving.
        if (start && to_day_number(*date) < *start) return RowCheck::ExpiryBeforeStart;
        block.set_expiry_text(*stored);
    }
    record_.set_repeat_block(block);
    typed_expiry_ = std::string(typed);
    return RowCheck::Passed;
}

RowCheck EventDraft::store_special_process(std::string_view text) {
    const char letter = text.empty() ? ' ' : lower(text[0]);
    if (letter != 'd' && letter != 'n' && letter != 'p') return RowCheck::Failed;
    special_process_ = static_cast<std::uint8_t>(letter);
    return RowCheck::Passed;
}

// True only for an existing event that already has a unit, when its phrase is the opening one
// apart from case and trailing blanks.
bool EventDraft::phrase_unchanged(std::string_view typed) const {
    return existing_ && has_repeat_unit() && equal_folded(trimmed(typed), trimmed(opening_phrase_));
}

// A new event's block holds '*' (the code of August, which the Frequency row
// never leaves first) until a phrase is given.
bool EventDraft::has_repeat_unit() const {
    const std::uint8_t unit = record_.unit_code();
    return unit != ' ' && unit != '*';
}

std::string EventDraft::phrase_to_parse(std::string_view typed) const {
    if (!trimmed(typed).empty() || !existing_) return std::string(typed);
    // Blanking the row of an existing event does not remove its cycle: the opening phrase, cut to
    // 30 characters, is parsed again.
    return opening_phrase_.substr(0, kPreviousPhraseUsed);
}

// The first count digit shares its byte with the process letter, so it must be 0: "012" fits and
// "120" does not.
bool EventDraft::count_fits_special_repeater() const {
    return record_.repeat_block().count_text()[0] == '0';
}

// Takes the parse result together with the typed text. A phrase counting from another event needs
// both a link and that event's description, while one counting from Easter needs neither.
RowCheck EventDraft::store_phrase(const ParsedPhrase& parsed, std::string_view typed,
                                  const std::optional<std::string>& linked_description) {
    const bool names_event = parsed.before_after != BeforeAfter::None && !parsed.refers_to_easter;
    if (names_event && (parsed.link == 0 || !linked_description)) return RowCheck::Failed;
    RepeatBlock block = record_.repeat_block();
    store_codes(parsed.codes, block);
    // Tested on the local block before it is stored, so a count of 100 or more leaves the record's
    // old cycle intact.
    if (kind_ == EventType::SpecialRepeater && block.count_text()[0] != '0')
        return RowCheck::Failed;
    record_.set_repeat_block(block);
    // A phrase without "before" or "after" clears any earlier link, which would otherwise tie the
    // event to one it no longer names.
    record_.set_link(parsed.before_after == BeforeAfter::None ? 0 : parsed.link);

    phrase_ = std::string(trimmed(typed.substr(0, kPhraseWidth)));
    if (names_event) {
        // The words after "before" or "after" become the linked event's description.
        if (const auto end = end_of_link_word(phrase_, *settings_.vocabulary)) {
            // With "day after par" typed and a linked event "Party", the text up to position 9 is
            // kept and the phrase becomes "day after Party".
            phrase_ = phrase_.substr(0, *end) + " " + *linked_description;
            if (phrase_.size() > kPhraseWidth) phrase_.resize(kPhraseWidth);
        }
    }
    return RowCheck::Passed;
}

// Names the first row that still prevents saving, or nothing when the draft is complete. A plain
// event needs only a date and a description.
std::optional<int> EventDraft::row_to_complete() const {
    if (!start_day()) return form_row::kDate;
    if (trimmed(record_.description()).empty()) return form_row::kDescription;
    if (kind_ == EventType::NonRepeating) return std::nullopt;
    if (!has_repeat_unit()) return form_row::kFrequency;
    if (kind_ == EventType::SpecialRepeater && !count_fits_special_repeater())
        return form_row::kFrequency;
    const std::string_view expiry = record_.expiry_text();
    if (!never_expires(expiry) && !read_stored_date(expiry, settings_.century))
        return form_row::kEndDate;
    // The start can be used unchecked here because a missing one has already been answered with
    // the date row.
    if (const auto end = expiry_day(); end && *end < *start_day()) return form_row::kEndDate;
    if (kind_ == EventType::SpecialRepeater && special_process_ != 'd' && special_process_ != 'n' &&
        special_process_ != 'p')
        return form_row::kSpecialProcess;
    return std::nullopt;
}

// Puts the separately kept kind and letters into a copy, so the draft can be edited further. The
// repeat answer is stored as 's', 'y' or 'n' whatever the language on show.
EventRecord EventDraft::finished() const {
    EventRecord record = record_;
    record.set_type(kind_);
    record.set_repeat_answer(kind_ == EventType::SpecialRepeater ? 's'
                             : kind_ == EventType::Repeating     ? 'y'
                                                                 : 'n');
    RepeatBlock block = record.repeat_block();
    block.set_display_on(display_on_);
    // The letter takes the place of the leading count digit: "005" with 'd' becomes "d05". That is
    // why the count must begin with 0.
    if (kind_ == EventType::SpecialRepeater) block.set_special_process(special_process_);
    record.set_repeat_block(block);
    return record;
}

}  // namespace qv
