#include "repeat/vocabulary.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(WordMatches, ComparesLeadingCharactersWithoutCase) {
    struct Case {
        std::string_view typed, word;
        int compared;
        bool matches;
    };
    const Case cases[] = {
        {"da", "days", 2, true},      {"DAYS", "days", 2, true},   {"d", "days", 2, false},
        {"", "days", 2, false},       {"mont", "month", 4, true},  {"mon", "month", 4, false},
        {"jede", "jede", 5, true},    {"jeden", "jede", 5, false}, {"jed", "jede", 5, false},
        {"el", "el", 3, true},        {"ele", "el", 3, false},     {"of", "of ", 2, true},
        {"often", "of ", 2, true},    {"t\x84g", "t\x84glich", 2, true},
        {"T\x8E", "t\x84glich", 2, false},  // accented letters are typed exactly
    };
    for (const Case& c : cases)
        EXPECT_EQ(word_matches(c.typed, c.word, c.compared), c.matches) << c.typed << " / " << c.word;
}

TEST(RepeatVocabulary, RecognitionListInOrderWithNamesOfTheLanguage) {
    const RepeatVocabulary english = repeat_vocabulary(Language::English);
    EXPECT_EQ(english.recognition[1], "workday");
    EXPECT_EQ(english.rendering[1], "workdays");
    EXPECT_EQ(english.recognition[7], "fortnig");
    EXPECT_EQ(english.rendering[7], "fortnight");
    EXPECT_EQ(english.recognition[kMondayEntry], "Monday");
    EXPECT_EQ(english.recognition[10], "Wednesd");
    EXPECT_EQ(english.rendering[10], "Wednesday");
    EXPECT_EQ(english.recognition[kSundayEntry], "Sunday");
    EXPECT_EQ(english.recognition[23], "Septemb");
    EXPECT_EQ(english.recognition[kEasterEntry], "easter");

    const RepeatVocabulary german = repeat_vocabulary(Language::German);
    EXPECT_EQ(german.rendering[1], "Arbeitsta");
    EXPECT_EQ(german.recognition[12], "Freitag");
    EXPECT_EQ(german.rendering[11], "Donnersta");
    EXPECT_EQ(german.recognition[17], "M\x84rz");
    EXPECT_EQ(german.ordinal_word(kLastOrdinal), "lezte ");

    const RepeatVocabulary spanish = repeat_vocabulary(Language::Spanish);
    EXPECT_EQ(spanish.recognition[4], "month");
    EXPECT_EQ(spanish.after, "despue");
    EXPECT_EQ(spanish.rendering[23], "Septiembr");
    EXPECT_EQ(spanish.recognition[10], "Mi\x82rcol");

    EXPECT_EQ(repeat_vocabulary(Language::French).month_unit_shown, "mensuel");
    EXPECT_EQ(english.month_unit_shown, "month");
}

TEST(RepeatVocabulary, LastStoresLInEveryLanguage) {
    for (const Language language :
         {Language::English, Language::French, Language::Spanish, Language::German}) {
        const RepeatVocabulary vocabulary = repeat_vocabulary(language);
        EXPECT_EQ(vocabulary.ordinal_code(kLastOrdinal), 'l');
        for (std::size_t i = 1; i < kOrdinalWords; ++i)
            EXPECT_EQ(vocabulary.ordinal_code(i), '0' + i);
    }
}

}  // namespace
}  // namespace qv
