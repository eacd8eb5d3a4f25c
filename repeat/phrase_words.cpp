/*
 * Cuts a phrase in one pass: trimming comes first, then characters go into the last word and a
 * separator opens the next.
 */
#include "repeat/phrase_words.h"

namespace qv {
namespace {

bool is_separator(char c) { return c == ' ' || c == ',' || c == '-'; }

}  // namespace

std::string_view phrase_text(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

PhraseWords split_phrase(std::string_view text) {
    text = phrase_text(text);
    PhraseWords result;
    // Looked up in the whole trimmed text, so a hyphen after the sixth word still counts.
    result.range = text.find('-') != std::string_view::npos;
    result.words.emplace_back();
    bool after_separator = false;
    for (const char c : text) {
        if (is_separator(c)) {
            if (after_separator) continue;
            after_separator = true;
            // The limit is tested before a word is opened, so a separator after the sixth word is
            // enough: "a,b,c,d,e,f," keeps six words and sets too_many.
            if (result.words.size() == kMaxPhraseWords) {
                result.too_many = true;
                break;
            }
            result.words.emplace_back();
        } else {
            after_separator = false;
            std::string& word = result.words.back();
            if (word.size() < kMaxWordLength) word.push_back(c);
        }
    }
    return result;
}

}  // namespace qv
