/*
 * Builds the word set of one calendar language and matches typed words against it.
 * repeat_vocabulary picks a row of the constant table, adds the weekday and month names, and fills
 * the recognition and rendering lists at the same indexes, so an entry number found in one also
 * serves the other. recognised_entry walks the recognition list and leaves each comparison to
 * word_matches. No state is kept between calls.
 */
#include "repeat/vocabulary.h"

#include <algorithm>

namespace qv {
namespace {

// One language's own words. Accented letters are code page 437 bytes:
// 0x84 a umlaut.
struct LanguageWords {
    std::array<std::string_view, 8> units;  // recognition entries 0-7
    std::string_view easter;
    std::string_view before;
    std::string_view after;
    std::array<std::string_view, kOrdinalWords> ordinals;
    std::array<ComparedWord, kConnectorWords> connectors;
    std::array<std::string_view, 4> ordinal_suffixes;
    std::string_view month_unit_shown;  // empty: the unit word itself
    std::string_view every_period_suffix;
    std::string_view and_word;
};

// A row is picked by index_of(language), so the order of the rows must agree with it. The literals
// live as long as the program, which lets RepeatVocabulary hold views of them without copying.
constexpr LanguageWords kWords[kLanguageCount] = {
    {
        // English
        {"days", "workdays", "daily", "weekly", "month", "yearly", "annually", "fortnight"},
        "easter",
        "before",
        "after",
        {"llast ", "1first", "2second", "3third", "4fourth", "5fifth"},
        {{{"every", 5}, {"of ", 2}, {"the", 3}, {"in", 2}}},
        {"st ", "nd ", "rd ", "th "},
        "",
        "ly",
        "and",
    },
    {
        // French
        {"journee", "travail", "toutjour", "hebdo", "mois", "annuel", "annuel", "bimensuel"},
        "paques",
        "avant",
        "apres",
        {"dderniere ", "1premiere", "2deuxieme", "3troisieme", "4quatrieme", "5cinquieme"},
        {{{"chaqu", 5}, {"du ", 2}, {"le", 3}, {"en", 2}}},
        {"e ", "e ", "e ", "e "},
        "mensuel",
        "",
        "et",
    },
    {
        // Spanish
        {"dia", "workday", "diario", "semanal", "month", "anual", "anual", "fortnight"},
        "pascua",
        "antes",
        "despue",
        {"uultimo ", "1primero", "2segundo", "3tercero", "4cuarto", "5quinto"},
        {{{"todos", 5}, {"de ", 2}, {"el", 3}, {"de", 2}}},
        {"o ", "o ", "o ", "o "},
        "",
        "",
        "y",
    },
    {
        // German
        {"Tage", "Arbeitsta", "t\x84glich", "wochent", "Monat", "j\x84hrlich", "j\x84hrlich",
         "Zweiwoc"},
        "Ostern",
        "vor",
        "nach",
        {"llezte ", "1erste", "2zweite", "3dritte", "4vierte", "5funfte"},
        {{{"jede", 5}, {"im ", 2}, {"der", 3}, {"in", 2}}},
        {".er ", ".er ", ".er ", ".er "},
        "",
        "lich",
        "und",
    },
};

// The result is a view into text and is good only while that text lives; a text of nothing but
// blanks gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// Fills entry `index` of both lists from one word.
void set_entry(RepeatVocabulary& vocabulary, std::size_t index, std::string_view word) {
    // "fortnight" is kept as "fortnig" for recognition and whole, at 9 characters, for rendering;
    // a short word such as "dia" is the same in both.
    vocabulary.recognition[index] = std::string(word.substr(0, kRecognitionWidth));
    vocabulary.rendering[index] = std::string(word.substr(0, kRenderingWidth));
}

std::uint8_t folded(std::uint8_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

}  // namespace

RepeatVocabulary repeat_vocabulary(const DateNames& names) {
    const LanguageWords& words = kWords[index_of(names.language)];
    RepeatVocabulary vocabulary;
    vocabulary.language = names.language;

    for (std::size_t i = 0; i < words.units.size(); ++i) set_entry(vocabulary, i, words.units[i]);
    for (Weekday day = 0; day < 7; ++day) {
        // Weekday 0 is Sunday, but the list puts Sunday last: day 1 goes to entry 8, day 6 to
        // entry 13 and day 0 to entry 14.
        const std::size_t entry = day == 0 ? kSundayEntry : kMondayEntry + day - 1;
        set_entry(vocabulary, entry, names.weekday_word(day));
    }
    for (std::size_t month = 0; month < 12; ++month)
        set_entry(vocabulary, 15 + month, trimmed(names.months[month]));
    set_entry(vocabulary, kEasterEntry, words.easter);

    vocabulary.before = words.before;
    vocabulary.after = words.after;
    vocabulary.ordinals = words.ordinals;
    vocabulary.connectors = words.connectors;
    vocabulary.ordinal_suffixes = words.ordinal_suffixes;
    // The fallback reads the rendering list, so the unit words must have been entered by now.
    // French is recognised by "mois" but shown as "mensuel".
    vocabulary.month_unit_shown = words.month_unit_shown.empty()
                                      ? vocabulary.rendering[kMonthUnitEntry]
                                      : std::string(words.month_unit_shown);
    vocabulary.every_period_suffix = words.every_period_suffix;
    vocabulary.and_word = words.and_word;
    return vocabulary;
}

bool word_matches(std::string_view typed, std::string_view word, int compared) {
    const std::size_t n = static_cast<std::size_t>(compared);
    const std::size_t significant = std::min(n, word.size());
    // This also keeps the loop below inside typed: against "days" over 2 characters, "da" goes on
    // and "d" is refused here.
    if (typed.size() < significant) return false;
    // "jeden" agrees with all four letters of "jede", compared over 5, and is refused here for its
    // length.
    if (word.size() < n && typed.size() != word.size()) return false;
    for (std::size_t i = 0; i < significant; ++i)
        if (folded(typed[i]) != folded(word[i])) return false;
    return true;
}

std::size_t recognised_entry(std::string_view typed, const RepeatVocabulary& vocabulary,
                             std::size_t first, std::size_t last) {
    // The first match wins, so the order of entries decides between equal words: in French
    // "annuel" gives entry 5, while "ann" is too short for the 4 characters of entry 5 and gives
    // entry 6.
    for (std::size_t entry = first; entry < last; ++entry)
        if (word_matches(typed, vocabulary.recognition[entry], kEntryCompared[entry])) return entry;
    // One past the last index, so a caller must test for it before using the result as an entry.
    return kRecognitionEntries;
}

}  // namespace qv
