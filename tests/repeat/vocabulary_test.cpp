/*
 * Checks the word lists of the four languages through the parser that uses them. The first test
 * fixes the rule for comparing a typed word with a listed one. The next types words in full, at
 * their shortest accepted length and one character shorter, and compares the resulting eight
 * codes. The last puts ordinals before a weekday and checks the code each one stores. The expected
 * blocks are written out as text, so a change in a list or in the parser shows up as a readable
 * difference.
 */
#include "repeat/vocabulary.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "repeat/phrase_parser.h"
#include "support/repeat_fixtures.h"

namespace qv {
namespace {

TEST(WordMatches, ComparesLeadingCharactersWithoutCase) {
    struct Case {
        std::string_view typed, word;
        int compared;
        bool matches;
    };
    // The number says how many leading characters must agree, and the end of a word counts as one
    // of them. With 5 for "jede", the end must agree too, so "jeden" and "jed" both fail. With 2
    // for "of ", anything after "of" is ignored and "often" matches. An empty word fails because
    // its end meets the first letter. Asking four characters of "month" keeps "mon" free for
    // Monday.
    const Case cases[] = {
        {"da", "days", 2, true},           {"DAYS", "days", 2, true},
        {"d", "days", 2, false},           {"", "days", 2, false},
        {"mont", "month", 4, true},        {"mon", "month", 4, false},
        {"jede", "jede", 5, true},         {"jeden", "jede", 5, false},
        {"jed", "jede", 5, false},         {"el", "el", 3, true},
        {"ele", "el", 3, false},           {"of", "of ", 2, true},
        {"often", "of ", 2, true},         {"t\x84g", "t\x84glich", 2, true},
        {"T\x8E", "t\x84glich", 2, false},  // accented letters are typed exactly
    };
    for (const Case& c : cases)
        EXPECT_EQ(word_matches(c.typed, c.word, c.compared), c.matches)
            << c.typed << " / " << c.word;
}

constexpr auto En = Language::English, Fr = Language::French, Es = Language::Spanish,
               De = Language::German;

// Every word of each language's list, typed alone, in full and cut to the
// characters that must match, gives the block of its entry: units completed
// (days count 1, weeks 7 days, fortnights 14 days, workdays of the month),
// weekdays as a set (0x80 plus bit 6 Sunday ... bit 0 Saturday), months and
// Easter as their codes. One character fewer is no longer the word.
TEST(RepeatVocabulary, EachWordGivesTheBlockOfItsEntry) {
    // Where the full word has a capital, the shortest form is in lower case, so the pair also
    // exercises the comparison without case.
    struct Case {
        Language language;
        std::string_view full, shortest;
        std::string_view block;
    };
    // A weekday typed alone is a set of one: Monday is 0x80 plus bit 5, or 0xA0. A month typed
    // alone stands in the first position, and a workday is completed with 'h' in the second. Words
    // may share a shortest form when they give the same block, as "dia" and "diario" do with "di".
    // Accented letters are single bytes written as hex escapes. The Spanish Saturday is split into
    // two literals because the letters after \xA0 are hex digits and would be read as part of the
    // escape.
    const Case cases[] = {
        {En, "days", "da", "d 001000"},
        {En, "workdays", "work", "kh000000"},
        {En, "weekly", "wee", "d 007000"},
        {En, "month", "mont", "h 000000"},
        {En, "yearly", "year", "y 000000"},
        {En, "annually", "ann", "y 000000"},
        {En, "fortnight", "fort", "d 014000"},
        {En, "Monday", "mon", "\xA0 000000"},
        {En, "Tuesday", "tue", "\x90 000000"},
        {En, "Wednesday", "wed", "\x88 000000"},
        {En, "Thursday", "thu", "\x84 000000"},
        {En, "Friday", "fri", "\x82 000000"},
        {En, "Saturday", "sat", "\x81 000000"},
        {En, "Sunday", "sun", "\xC0 000000"},
        {En, "January", "jan", "! 000000"},
        {En, "February", "feb", "@ 000000"},
        {En, "March", "mar", "# 000000"},
        {En, "April", "apr", "$ 000000"},
        {En, "May", "may", "% 000000"},
        {En, "June", "jun", "^ 000000"},
        {En, "July", "jul", "& 000000"},
        {En, "August", "aug", "* 000000"},
        {En, "September", "sep", "( 000000"},
        {En, "October", "oct", ") 000000"},
        {En, "November", "nov", "_ 000000"},
        {En, "December", "dec", "+ 000000"},
        {En, "easter", "eas", "~ 000000"},

        {Fr, "journee", "jo", "d 001000"},
        {Fr, "travail", "trav", "kh000000"},
        {Fr, "toutjour", "to", "d 001000"},
        {Fr, "hebdo", "heb", "d 007000"},
        {Fr, "mois", "mois", "h 000000"},
        {Fr, "annuel", "ann", "y 000000"},
        {Fr, "Lundi", "lun", "\xA0 000000"},
        {Fr, "Mardi", "mar", "\x90 000000"},
        {Fr, "Mercredi", "mer", "\x88 000000"},
        {Fr, "Jeudi", "jeu", "\x84 000000"},
        {Fr, "Vendredi", "ven", "\x82 000000"},
        {Fr, "Samedi", "sam", "\x81 000000"},
        {Fr, "Dimanche", "dim", "\xC0 000000"},
        {Fr, "Janvier", "jan", "! 000000"},
        {Fr, "Fevrier", "fev", "@ 000000"},
        {Fr, "Mai", "mai", "% 000000"},
        {Fr, "Juin", "jui", "^ 000000"},
        {Fr, "Aout", "aou", "* 000000"},
        {Fr, "Septembre", "sep", "( 000000"},
        {Fr, "Octobre", "oct", ") 000000"},
        {Fr, "Novembre", "nov", "_ 000000"},
        {Fr, "Decembre", "dec", "+ 000000"},
        {Fr, "paques", "paq", "~ 000000"},

        {Es, "dia", "di", "d 001000"},
        {Es, "workday", "work", "kh000000"},
        {Es, "diario", "di", "d 001000"},
        {Es, "semanal", "sem", "d 007000"},
        {Es, "month", "mont", "h 000000"},
        {Es, "fortnight", "fort", "d 014000"},
        {Es, "Lunes", "lun", "\xA0 000000"},
        {Es, "Martes", "mar", "\x90 000000"},
        {Es, "Mi\x82rcoles", "mi\x82", "\x88 000000"},
        {Es, "Jueves", "jue", "\x84 000000"},
        {Es, "Viernes", "vie", "\x82 000000"},
        {Es,
         "S\xA0"
         "bado",
         "s\xA0"
         "b",
         "\x81 000000"},
        {Es, "Domingo", "dom", "\xC0 000000"},
        {Es, "Enero", "ene", "! 000000"},
        {Es, "Febrero", "feb", "@ 000000"},
        {Es, "Abril", "abr", "$ 000000"},
        {Es, "Mayo", "may", "% 000000"},
        {Es, "Junio", "jun", "^ 000000"},
        {Es, "Julio", "jul", "& 000000"},
        {Es, "Agosto", "ago", "* 000000"},
        {Es, "Septiembre", "sep", "( 000000"},
        {Es, "Octubre", "oct", ") 000000"},
        {Es, "Noviembre", "nov", "_ 000000"},
        {Es, "pascua", "pas", "~ 000000"},

        {De, "Tage", "ta", "d 001000"},
        {De, "Arbeitstage", "arbe", "kh000000"},
        {De, "t\x84glich", "t\x84", "d 001000"},
        {De, "wochentlich", "woc", "d 007000"},
        {De, "j\x84hrlich", "j\x84h", "y 000000"},
        {De, "Dienstag", "die", "\x90 000000"},
        {De, "Mittwoch", "mit", "\x88 000000"},
        {De, "Donnerstag", "don", "\x84 000000"},
        {De, "Freitag", "fre", "\x82 000000"},
        {De, "Samstag", "sam", "\x81 000000"},
        {De, "Sonntag", "son", "\xC0 000000"},
        {De, "Januar", "jan", "! 000000"},
        {De, "Februar", "feb", "@ 000000"},
        {De, "M\x84rz", "m\x84r", "# 000000"},
        {De, "April", "apr", "$ 000000"},
        {De, "Mai", "mai", "% 000000"},
        {De, "Juni", "jun", "^ 000000"},
        {De, "Juli", "jul", "& 000000"},
        {De, "August", "aug", "* 000000"},
        {De, "September", "sep", "( 000000"},
        {De, "Oktober", "okt", ") 000000"},
        {De, "November", "nov", "_ 000000"},
        {De, "Dezember", "dez", "+ 000000"},
        {De, "Ostern", "ost", "~ 000000"},
    };
    for (const Case& c : cases) {
        const RepeatVocabulary vocabulary = repeat_vocabulary(c.language);
        // Both spellings must reach the same block, which shows that the characters after the
        // required ones do not change the result.
        for (const std::string_view typed : {c.full, c.shortest}) {
            const ParsedPhrase parsed = parse_phrase(typed, vocabulary);
            EXPECT_EQ(parsed.outcome, ParseOutcome::Parsed) << typed;
            EXPECT_EQ(test::codes_text(parsed.codes), c.block) << typed;
        }
        // Dropping the last byte removes one whole letter, accented or not, since each takes one
        // byte.
        const std::string_view fewer = c.shortest.substr(0, c.shortest.size() - 1);
        const ParsedPhrase parsed = parse_phrase(fewer, vocabulary);
        // The shortened word may still parse, as long as it gives another block. "mont" loses its
        // last letter and becomes "mon", which is Monday and not the month unit, so the check
        // passes.
        EXPECT_FALSE(parsed.ok() && test::codes_text(parsed.codes) == c.block) << fewer;
    }
}

// Every language's "last" and first to fifth store 'l' and '1' to '5'.
TEST(RepeatVocabulary, OrdinalWordsStoreTheirCodes) {
    // The order within ordinals must follow the characters of codes below, because one index walks
    // both.
    const struct {
        Language language;
        std::array<std::string_view, 6> ordinals;  // last, first ... fifth
        std::string_view friday;
    } languages[] = {
        {Language::English, {"last", "first", "second", "third", "fourth", "fifth"}, "friday"},
        {Language::French,
         {"derniere", "premiere", "deuxieme", "troisieme", "quatrieme", "cinquieme"},
         "vendredi"},
        {Language::Spanish,
         {"ultimo", "primero", "segundo", "tercero", "cuarto", "quinto"},
         "viernes"},
        {Language::German, {"lezte", "erste", "zweite", "dritte", "vierte", "funfte"}, "freitag"},
    };
    // The array also holds a terminating NUL, which the loop does not reach because it stops after
    // six ordinals.
    const char codes[] = "l12345";
    for (const auto& l : languages) {
        const RepeatVocabulary vocabulary = repeat_vocabulary(l.language);
        for (std::size_t i = 0; i < l.ordinals.size(); ++i) {
            // Both views are converted to strings so that they can be joined with the blank
            // between them.
            const std::string phrase = std::string(l.ordinals[i]) + " " + std::string(l.friday);
            // With an ordinal, Friday is stored as the digit '5' and not as the set byte 0x82, and
            // 'h' makes it a Friday of the month. The count stays 000 and the ordinal fills the
            // last position, so "second friday" must give "5h000002". Starting from a std::string
            // matters: adding a char to a bare literal would move a pointer instead of appending.
            EXPECT_EQ(test::codes_text(parse_phrase(phrase, vocabulary).codes),
                      std::string("5h00000") + codes[i])
                << phrase;
        }
    }
}

}  // namespace
}  // namespace qv
