// A typed repeat phrase cut into words: blanks, commas and hyphens separate
// words (a run of them counts as one), each word keeps its first 7
// characters, and at most 6 words are kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

inline constexpr std::size_t kMaxPhraseWords = 6;
inline constexpr std::size_t kMaxWordLength = 7;

struct PhraseWords {
    // One to six words. A separator at the very start, or at the very end,
    // opens an empty word; the empty phrase is one empty word.
    std::vector<std::string> words;
    // A hyphen somewhere in the phrase: two weekdays name a range.
    bool range = false;
    // A seventh word was begun and dropped with everything after it.
    bool too_many = false;
};

// Splits a phrase. The text ends at its first NUL, as a field's text does,
// and trailing blanks are dropped first.
PhraseWords split_phrase(std::string_view text);

// The phrase as it takes part in parsing: up to its first NUL, trailing
// blanks dropped.
std::string_view phrase_text(std::string_view text);

}  // namespace qv
