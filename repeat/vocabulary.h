// The words of the repeat phrase language, one set per calendar language.
//
// The recognition list has 28 entries in a fixed order, each with the code it
// stands for and the number of leading characters that must match:
//
//   0-7    unit words       d k d e h y y o    compared 2 4 2 3 4 4 3 4
//   8-13   Monday-Saturday  '1'-'6'            compared 3
//   14     Sunday           '0'                compared 3
//   15-26  January-December ! @ # $ % ^ & * ( ) _ +   compared 3
//   27     Easter           '~'                compared 3
//
// Words are kept twice: cut to 7 characters for recognition (and for the
// "Acceptable words" window), and to 9 for the phrases shown. Weekday and
// month names come from the date names of the language, without blanks. Text
// is code page 437; the vocabulary keeps the words users and stored phrases
// know, odd entries included (English words in the Spanish row, "Arbeitsta",
// "llezte", "despue").
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "dates/language.h"
#include "dates/names.h"

namespace qv {

inline constexpr std::size_t kRecognitionEntries = 28;
inline constexpr std::size_t kMondayEntry = 8;
inline constexpr std::size_t kSundayEntry = 14;
inline constexpr std::size_t kMonthUnitEntry = 4;
inline constexpr std::size_t kEasterEntry = 27;

inline constexpr std::size_t kRecognitionWidth = 7;
inline constexpr std::size_t kRenderingWidth = 9;

// The code of each recognition entry.
inline constexpr std::array<std::uint8_t, kRecognitionEntries> kEntryCodes = {
    'd', 'k', 'd', 'e', 'h', 'y', 'y', 'o',                      // units
    '1', '2', '3', '4', '5', '6', '0',                           // Monday ... Saturday, Sunday
    '!', '@', '#', '$', '%', '^', '&', '*', '(', ')', '_', '+',  // January ... December
    '~'};                                                        // Easter

// How many leading characters of each recognition entry must match.
inline constexpr std::array<int, kRecognitionEntries> kEntryCompared = {
    2, 4, 2, 3, 4, 4, 3, 4, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};

inline constexpr int kBeforeAfterCompared = 2;
inline constexpr int kOrdinalCompared = 3;

// A word with the number of leading characters that must match it.
struct ComparedWord {
    std::string_view word;
    int compared = 0;
};

// Ordinal words in table order: "last", then first to fifth.
inline constexpr std::size_t kOrdinalWords = 6;
inline constexpr std::size_t kLastOrdinal = 0;

// Connector words in table order.
enum class Connector : std::size_t { Every = 0, Of = 1, The = 2, In = 3 };
inline constexpr std::size_t kConnectorWords = 4;

struct RepeatVocabulary {
    Language language = Language::English;

    std::array<std::string, kRecognitionEntries> recognition;  // cut to 7
    std::array<std::string, kRecognitionEntries> rendering;    // cut to 9

    std::string_view before;
    std::string_view after;

    // Each ordinal word starts with the code character it stores ("1first");
    // every "last" word stores 'l' whatever its first character.
    std::array<std::string_view, kOrdinalWords> ordinals;
    std::array<ComparedWord, kConnectorWords> connectors;

    // Suffixes of rendered ordinal numbers: 1st, 2nd, 3rd, other.
    std::array<std::string_view, 4> ordinal_suffixes;
    // What the month unit shows as ("mensuel" in French) and what a week or
    // month unit without count and ordinal gains ("ly", "lich").
    std::string month_unit_shown;
    std::string_view every_period_suffix;
    // The word that joins weekdays ("every tuesday and thursday"), matched whole.
    std::string_view and_word;

    std::uint8_t ordinal_code(std::size_t index) const {
        return index == kLastOrdinal ? 'l' : static_cast<std::uint8_t>(ordinals[index][0]);
    }
    std::string_view ordinal_word(std::size_t index) const { return ordinals[index].substr(1); }
    const ComparedWord& connector(Connector which) const {
        return connectors[static_cast<std::size_t>(which)];
    }
};

// The vocabulary of a language, with weekday and month names from `names`.
RepeatVocabulary repeat_vocabulary(const DateNames& names);
inline RepeatVocabulary repeat_vocabulary(Language language) {
    return repeat_vocabulary(date_names(language));
}

// Whether a typed word matches a vocabulary word: the first `compared`
// characters agree, ASCII letters without regard to case, other bytes
// exactly. A typed word shorter than that never matches; a vocabulary word
// shorter than that ("jede" compared over 5) matches only itself.
bool word_matches(std::string_view typed, std::string_view word, int compared);

// The first recognition entry that a typed word matches, or kRecognitionEntries.
std::size_t recognised_entry(std::string_view typed, const RepeatVocabulary& vocabulary,
                             std::size_t first = 0, std::size_t last = kRecognitionEntries);

}  // namespace qv
