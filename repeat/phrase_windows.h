// What the parser's windows show, as plain text placed in rows and columns
// of the window interior, so that the screens only draw it:
//   "Acceptable words"  the words of the language, for a word not understood;
//   "Show records"      the frame of the list that picks a linked event;
//   "Too many entries"  the note printed at the top of the screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "repeat/vocabulary.h"

namespace qv {

struct PlacedText {
    int row = 0;     // in the window interior
    int column = 0;  // in the window interior
    std::string text;
    friend bool operator==(const PlacedText&, const PlacedText&) = default;
};

// A framed window: its screen rows and columns, frame included, its title and
// its texts.
struct WindowLayout {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    std::string_view title;
    std::vector<PlacedText> texts;
};

// "Acceptable words" for a word the parser does not understand: the word, the
// 28 recognised words in seven rows of four, the connector words, and the
// prompt to press a key. Any key closes it.
WindowLayout acceptable_words_window(std::string_view word, const RepeatVocabulary& vocabulary);

// "Show records" listing `shown` events (at most 10 fit; more are scrolled):
// rows 0 to shown-1 hold the descriptions behind a one-character cursor
// column, the last row "Select an event".
inline constexpr int kShowRecordsLines = 10;
WindowLayout show_records_window(int shown);

// The "Too many entries" note: printed at screen row 1, column 2, after the
// bell, with the whole phrase.
inline constexpr int kTooManyEntriesRow = 1;
inline constexpr int kTooManyEntriesColumn = 2;
std::string too_many_entries_text(std::string_view phrase);

}  // namespace qv
