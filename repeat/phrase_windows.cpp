/*
 * Builds the parser's message windows as plain data, with the positions worked out here to fit
 * each frame.
 */
#include "repeat/phrase_windows.h"

#include <algorithm>

#include "repeat/phrase_words.h"

namespace qv {
namespace {

inline constexpr int kWordColumns[4] = {0, 15, 30, 45};
inline constexpr int kFirstWordRow = 2;

}  // namespace

WindowLayout acceptable_words_window(std::string_view word, const RepeatVocabulary& vocabulary) {
    // Rows 8 to 21 include the frame, which leaves interior rows 0 to 11. The 28 words fill rows 2
    // to 8, the connectors row 9, and the prompt row 11, the last one.
    WindowLayout layout{8, 10, 21, 70, "Acceptable words", {}};
    layout.texts.push_back({0, 0, "I do not understand: " + std::string(word)});
    layout.texts.push_back({1, 0, "These words may be used to define a repeating interval"});
    for (std::size_t entry = 0; entry < kRecognitionEntries; ++entry)
        layout.texts.push_back({kFirstWordRow + static_cast<int>(entry / 4),
                                kWordColumns[entry % 4], vocabulary.recognition[entry]});
    const int connector_row = kFirstWordRow + static_cast<int>(kRecognitionEntries / 4);
    for (std::size_t i = 0; i < kConnectorWords; ++i)
        layout.texts.push_back(
            {connector_row, kWordColumns[i], std::string(vocabulary.connectors[i].word)});
    layout.texts.push_back({connector_row + 2, 0, "Press any key to continue"});
    return layout;
}

WindowLayout show_records_window(int shown) {
    // The prompt takes the row after the list: 25 events clamp to 10, so the bottom is 17 and the
    // prompt stands on row 10, the last inside the frame.
    const int lines = std::clamp(shown, 0, kShowRecordsLines);
    WindowLayout layout{5, 15, 7 + lines, 65, "Show records", {}};
    layout.texts.push_back({lines, 0, "Select an event"});
    return layout;
}

std::string too_many_entries_text(std::string_view phrase) {
    return "Too many entries\n **" + std::string(phrase_text(phrase)) + "** ";
}

}  // namespace qv
