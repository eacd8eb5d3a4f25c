#include "repeat/phrase_parser.h"

#include "repeat/occurrence_rule.h"
#include "repeat/phrase_words.h"

namespace qv {
namespace {

inline constexpr std::uint8_t kBlank = ' ';
inline constexpr std::uint8_t kWeekdaySetMark = 0x80;
inline constexpr std::uint8_t kEveryDay = 0xFF;
inline constexpr std::uint8_t kMondayToFriday = 0xBE;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_weekday_code(std::uint8_t code) { return code >= '0' && code <= '6'; }

std::uint8_t folded(char c) {
    const auto byte = static_cast<std::uint8_t>(c);
    return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
}

bool starts_with_folded(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (folded(text[i]) != folded(prefix[i])) return false;
    return true;
}

// Bit of a weekday (0 Sunday) in a weekday set: bit 6 Sunday ... bit 0 Saturday.
std::uint8_t weekday_bit(int weekday) { return static_cast<std::uint8_t>(0x40 >> weekday); }

int weekday_of_code(std::uint8_t code) { return code - '0'; }

// The state the passes share.
struct Parse {
    const RepeatVocabulary& vocabulary;
    std::vector<std::string> words;
    bool range = false;
    RepeatCodes codes{kBlank, kBlank, '0', '0', '0', '0', '0', '0'};
    int count = 0;
    int ordinal = 0;
    bool ordinal_word = false;
    ParsedPhrase result;

    bool before_after_found() const { return result.before_after != BeforeAfter::None; }
};

// Words that name a unit, a weekday, a month or Easter are never taken for
// "before" or "after": the Spanish "anual" and the French "Avril" begin like
// the words for before.
bool names_a_unit_or_date(const Parse& parse, std::string_view word) {
    return recognised_entry(word, parse.vocabulary) != kRecognitionEntries;
}

BeforeAfter before_after_word(const Parse& parse, std::string_view word) {
    if (word.empty() || names_a_unit_or_date(parse, word)) return BeforeAfter::None;
    if (word_matches(word, parse.vocabulary.before, kBeforeAfterCompared))
        return BeforeAfter::Before;
    if (word_matches(word, parse.vocabulary.after, kBeforeAfterCompared)) return BeforeAfter::After;
    return BeforeAfter::None;
}

bool is_easter_word(const Parse& parse, std::string_view word) {
    return word_matches(word, parse.vocabulary.recognition[kEasterEntry],
                        kEntryCompared[kEasterEntry]);
}

// A before/after word sets the direction; it, and everything after it, is
// consumed. An Easter word right after it links to Easter.
void take_before_after(Parse& parse) {
    for (std::size_t i = 0; i < parse.words.size(); ++i) {
        if (parse.before_after_found()) {
            parse.words[i].clear();
            continue;
        }
        const BeforeAfter direction = before_after_word(parse, parse.words[i]);
        if (direction == BeforeAfter::None) continue;
        parse.result.before_after = direction;
        parse.words[i].clear();
        if (i + 1 < parse.words.size() && is_easter_word(parse, parse.words[i + 1])) {
            parse.result.refers_to_easter = true;
            parse.result.link = direction == BeforeAfter::After ? kEasterLink : -kEasterLink;
        }
    }
}

// The weekday a word names, or -1. A word that also names the month unit
// ("month", the German "Monat") is no weekday.
int weekday_word(const Parse& parse, std::string_view word) {
    const std::size_t entry =
        recognised_entry(word, parse.vocabulary, kMondayEntry, kSundayEntry + 1);
    if (entry == kRecognitionEntries) return -1;
    if (entry == kMondayEntry && word_matches(word, parse.vocabulary.recognition[kMonthUnitEntry],
                                              kEntryCompared[kMonthUnitEntry]))
        return -1;
    return weekday_of_code(kEntryCodes[entry]);
}

bool is_every_word(const Parse& parse, std::string_view word) {
    const ComparedWord& every = parse.vocabulary.connector(Connector::Every);
    return word_matches(word, every.word, every.compared);
}

bool is_and_word(const Parse& parse, std::string_view word) {
    const std::string_view and_word = parse.vocabulary.and_word;
    return !and_word.empty() && word.size() == and_word.size() &&
           starts_with_folded(word, and_word);
}

// A phrase of weekday names becomes a weekday set, also after "every" and
// with the weekdays joined by "and" ("every tuesday and thursday"); true
// when it did.
bool take_weekday_set(Parse& parse) {
    std::uint8_t set = kWeekdaySetMark;
    std::vector<int> days;
    for (std::size_t i = 0; i < parse.words.size(); ++i) {
        const std::string& word = parse.words[i];
        const int day = weekday_word(parse, word);
        if (day >= 0) {
            set |= weekday_bit(day);
            days.push_back(day);
        } else if (!(i == 0 && is_every_word(parse, word)) &&
                   !(!days.empty() && is_and_word(parse, word))) {
            return false;
        }
    }
    if (days.empty()) return false;
    if (parse.range && days.size() == 2)
        for (int day = days[0]; day != days[1]; day = (day + 1) % 7) set |= weekday_bit(day);

    if (set == kEveryDay || set == kMondayToFriday) {
        parse.codes[RepeatBlock::kUnit] = set == kEveryDay ? 'd' : 'k';
        parse.codes[RepeatBlock::kCount + 2] = '1';
    } else {
        parse.codes[RepeatBlock::kUnit] = set;
    }
    return true;
}

// The number at the start of a word; words hold at most 7 digits.
int leading_digits(std::string_view word, std::size_t& length) {
    int value = 0;
    length = 0;
    while (length < word.size() && is_digit(word[length]))
        value = value * 10 + (word[length++] - '0');
    return value;
}

// A bare number is the count; a number with letters ("3rd") the ordinal.
void take_numbers(Parse& parse) {
    for (std::string& word : parse.words) {
        if (word.empty() || !is_digit(word[0])) continue;
        std::size_t length = 0;
        const int value = leading_digits(word, length);
        (length == word.size() ? parse.count : parse.ordinal) = value;
        word.clear();
    }
}

void take_ordinal_words(Parse& parse) {
    const RepeatVocabulary& vocabulary = parse.vocabulary;
    for (std::string& word : parse.words) {
        if (word.empty()) continue;
        for (std::size_t i = 0; i < kOrdinalWords; ++i) {
            if (!word_matches(word, vocabulary.ordinal_word(i), kOrdinalCompared)) continue;
            parse.codes[RepeatBlock::kOrdinal + 2] = vocabulary.ordinal_code(i);
            parse.ordinal_word = true;
            word.clear();
            break;
        }
    }
}

// "bi" and "tri" in front of a word set the count to 2 or 3.
void take_prefixes(Parse& parse) {
    for (std::string& word : parse.words) {
        if (starts_with_folded(word, "bi")) {
            word.erase(0, 2);
            parse.count = 2;
        } else if (starts_with_folded(word, "tri")) {
            word.erase(0, 3);
            parse.count = 3;
        }
    }
}

// The first two recognised words give the unit and the second code. Easter
// after a before/after word is the link, not a unit.
void take_units(Parse& parse) {
    std::size_t taken = 0;
    for (std::string& word : parse.words) {
        if (taken == 2) break;
        if (word.empty()) continue;
        const std::size_t entry = recognised_entry(word, parse.vocabulary);
        if (entry == kRecognitionEntries) continue;
        word.clear();
        if (entry == kEasterEntry && parse.before_after_found()) {
            parse.result.refers_to_easter = true;
            parse.result.link = kEasterLink;
            continue;
        }
        parse.codes[taken++] = kEntryCodes[entry];
    }
}

void take_connectors(Parse& parse) {
    for (std::string& word : parse.words)
        for (const ComparedWord& connector : parse.vocabulary.connectors)
            if (!word.empty() && word_matches(word, connector.word, connector.compared))
                word.clear();
}

// Fills in what a short phrase leaves open ("last friday" is of the month,
// "daily" every 1 day, weeks and fortnights become days).
void complete(Parse& parse) {
    std::uint8_t& unit = parse.codes[RepeatBlock::kUnit];
    if (parse.codes[RepeatBlock::kSecond] != kBlank) return;
    if (parse.count == 0 && (unit == 'k' || is_weekday_code(unit))) {
        parse.codes[RepeatBlock::kSecond] = 'h';
    } else if (unit == 'd') {
        if (parse.count == 0 && parse.ordinal == 0) parse.count = 1;
    } else if (unit == 'e') {
        if (parse.count == 0 && parse.ordinal == 0) parse.count = 1;
        parse.count = (parse.ordinal + parse.count) * 7;
        unit = 'd';
        parse.ordinal = 0;
    } else if (unit == 'o') {
        parse.count = 14;
        unit = 'd';
    }
}

// Three digits, right-aligned with leading zeros; value is 0-999.
void write_number(RepeatCodes& codes, std::size_t offset, int value) {
    for (std::size_t i = 3; i-- > 0; value /= 10)
        codes[offset + i] = static_cast<std::uint8_t>('0' + value % 10);
}

// Writes count and ordinal number unless an ordinal word holds position 7;
// false when one of them does not fit three digits.
bool write_numbers(Parse& parse) {
    if (parse.ordinal_word) return true;
    if (parse.count > kMaxRepeatNumber || parse.ordinal > kMaxRepeatNumber) return false;
    write_number(parse.codes, RepeatBlock::kCount, parse.count);
    write_number(parse.codes, RepeatBlock::kOrdinal, parse.ordinal);
    return true;
}

const std::string* first_word_left(const Parse& parse) {
    for (const std::string& word : parse.words)
        if (!word.empty()) return &word;
    return nullptr;
}

// The link of a before/after phrase once the words are through.
void settle_link(Parse& parse, const PreviousPhrase& previous, std::string_view text) {
    ParsedPhrase& result = parse.result;
    if (!parse.before_after_found()) return;
    if (!result.refers_to_easter) {
        result.link = previous.link;
        if (phrase_differs(text, previous.phrase)) result.outcome = ParseOutcome::NeedsEvent;
    }
    result.link = directed_link(result.link, result.before_after);
}

ParsedPhrase finish(Parse& parse) {
    parse.result.codes = parse.codes;
    return parse.result;
}

}  // namespace

bool phrase_differs(std::string_view typed, std::string_view previous) {
    typed = phrase_text(typed);
    previous = phrase_text(previous);
    if (previous.empty()) return !typed.empty();
    return !starts_with_folded(typed, previous);
}

ParsedPhrase parse_phrase(std::string_view text, const RepeatVocabulary& vocabulary,
                          const PreviousPhrase& previous) {
    PhraseWords split = split_phrase(text);
    Parse parse{vocabulary, std::move(split.words), split.range};
    parse.result.too_many_words = split.too_many;

    take_before_after(parse);
    if (take_weekday_set(parse)) return finish(parse);
    take_numbers(parse);
    take_ordinal_words(parse);
    take_prefixes(parse);
    take_units(parse);
    take_connectors(parse);
    if (const std::string* word = first_word_left(parse)) {
        parse.result.outcome = ParseOutcome::UnknownWord;
        parse.result.unknown_word = *word;
        return finish(parse);
    }
    complete(parse);
    if (!write_numbers(parse)) {
        parse.result.outcome = ParseOutcome::NumberTooLarge;
        return finish(parse);
    }
    settle_link(parse, previous, text);
    return finish(parse);
}

ParsedPhrase with_chosen_event(ParsedPhrase parsed, std::optional<std::int32_t> chosen_event) {
    if (parsed.outcome != ParseOutcome::NeedsEvent) return parsed;
    if (chosen_event) parsed.link = directed_link(*chosen_event, parsed.before_after);
    parsed.outcome = ParseOutcome::Parsed;
    return parsed;
}

bool names_repeat_unit(const RepeatCodes& codes) {
    const std::uint8_t unit = codes[RepeatBlock::kUnit];
    return unit != kBlank && month_of_code(unit) == 0;
}

void store_codes(const RepeatCodes& codes, RepeatBlock& block) {
    for (std::size_t i = 0; i < codes.size(); ++i) block.bytes()[i] = codes[i];
}

}  // namespace qv
