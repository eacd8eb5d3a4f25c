// The repeat phrase parser: a typed phrase ("every 2 weeks", "first monday
// of the month", "mon, wed, fri", "3 days after easter") becomes the first
// eight bytes of a repeat block and, for a phrase with "before" or "after",
// a link to another event or to Easter.
//
// The eight bytes are: unit code, second code (blank when none), count as
// three digits, ordinal as three characters ("000", "001"-"005", "00l" for
// last, or a typed number such as "015"). The parser works through the words
// in fixed passes: before/after and Easter, weekday sets, numbers, ordinal
// words, "bi"/"tri" prefixes, units, connectors, then completes the block.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "events/repeat_block.h"
#include "repeat/event_link.h"
#include "repeat/vocabulary.h"

namespace qv {

inline constexpr std::size_t kRepeatCodesSize = 8;
using RepeatCodes = std::array<std::uint8_t, kRepeatCodesSize>;

inline constexpr int kMaxRepeatNumber = 999;

enum class ParseOutcome : std::uint8_t {
    Parsed,          // the block and link are complete
    UnknownWord,     // `unknown_word` is not in the vocabulary; show "Acceptable words"
    NumberTooLarge,  // a count or ordinal above 999 does not fit its three digits
    NeedsEvent,      // a new before/after phrase: choose the referenced event,
                     // then call with_chosen_event
};

struct ParsedPhrase {
    ParseOutcome outcome = ParseOutcome::Parsed;
    // Complete only when the outcome is Parsed (or NeedsEvent); a refused
    // phrase leaves what the passes had reached, not to be stored.
    RepeatCodes codes{};
    BeforeAfter before_after = BeforeAfter::None;
    bool refers_to_easter = false;
    // 0 without a before/after word; +-7777777 for Easter; otherwise the
    // previous link (or, once chosen, the chosen event), pointing the way
    // the before/after word says.
    std::int32_t link = 0;
    // The first word left unrecognised, as the parser saw it (at most 7
    // characters, a "bi"/"tri" prefix already taken off).
    std::string unknown_word;
    // More than six words: "Too many entries" is due, parsing used six.
    bool too_many_words = false;

    bool ok() const { return outcome == ParseOutcome::Parsed; }
};

// What the record held before: the phrase shown for it and its link.
struct PreviousPhrase {
    std::string_view phrase;
    std::int32_t link = 0;
};

// Whether a typed phrase differs from the previous one: compared without
// regard to case over the length of the previous phrase, trailing blanks
// of both dropped. For a record that had no phrase, any phrase is new.
bool phrase_differs(std::string_view typed, std::string_view previous);

// Parses a phrase of up to 32 characters (longer text is taken as it is).
ParsedPhrase parse_phrase(std::string_view text, const RepeatVocabulary& vocabulary,
                          const PreviousPhrase& previous = {});

// Completes a NeedsEvent result with the event chosen in "Show records":
// the link names it, pointing the way of the before/after word; with no
// choice the previous link stays (pointed the same way).
ParsedPhrase with_chosen_event(ParsedPhrase parsed, std::optional<std::int32_t> chosen_event);

// Whether a parsed block has something to repeat by: a unit, a weekday (or a
// set of them) or Easter at position 0. Numbers, ordinals and connectors
// alone ("every 2", "first"), or a month alone, select no date at all.
bool names_repeat_unit(const RepeatCodes& codes);

// Writes the eight bytes into positions 0-7 of a repeat block.
void store_codes(const RepeatCodes& codes, RepeatBlock& block);

}  // namespace qv
