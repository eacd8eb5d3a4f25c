#include "repeat/phrase_parser.h"

#include <gtest/gtest.h>

#include <map>

#include "support/repeat_fixtures.h"

namespace qv {
namespace {

using test::codes_text;

constexpr auto En = Language::English, Fr = Language::French, Es = Language::Spanish,
               De = Language::German;
constexpr auto Parsed = ParseOutcome::Parsed, Unknown = ParseOutcome::UnknownWord,
               TooLarge = ParseOutcome::NumberTooLarge, NeedsEvent = ParseOutcome::NeedsEvent;

const RepeatVocabulary& vocabulary(Language language) {
    static const std::map<Language, RepeatVocabulary> all = {{En, repeat_vocabulary(En)},
                                                             {Fr, repeat_vocabulary(Fr)},
                                                             {Es, repeat_vocabulary(Es)},
                                                             {De, repeat_vocabulary(De)}};
    return all.at(language);
}

struct Case {
    Language language;
    std::string_view phrase;
    ParseOutcome outcome;
    std::string_view codes;  // positions 0-7 of the block
    std::int32_t link = 0;
    std::string_view unknown_word = {};
};

void expect_parse(const Case& c) {
    const ParsedPhrase parsed = parse_phrase(c.phrase, vocabulary(c.language));
    SCOPED_TRACE(testing::Message()
                 << "language " << index_of(c.language) << " \"" << c.phrase << '"');
    EXPECT_EQ(parsed.outcome, c.outcome);
    EXPECT_EQ(codes_text(parsed.codes), c.codes);
    EXPECT_EQ(parsed.link, c.link);
    EXPECT_EQ(parsed.unknown_word, c.unknown_word);
}

// The phrases users type most, in every language.
TEST(ParsePhrase, CommonPhrases) {
    const Case cases[] = {
        {En, "every 2 weeks", Parsed, "d 014000"},
        {En, "biweekly", Parsed, "d 014000"},
        {En, "monthly", Parsed, "h 000000"},
        {En, "first monday of the month", Parsed, "1h000001"},
        {En, "last friday", Parsed, "5h00000l"},
        {En, "mon, wed, fri", Parsed, "\xAA 000000"},
        {En, "monday-friday", Parsed, "k 001000"},
        {En, "daily", Parsed, "d 001000"},
        {En, "15th day of march", Parsed, "d#000015"},
        {En, "3 days after easter", Parsed, "d 003000", kEasterLink},
        {En, "2 days before easter", Parsed, "d 002000", -kEasterLink},
        {En, "yearly", Parsed, "y 000000"},
        {En, "annually", Parsed, "y 000000"},
        {En, "fortnightly", Parsed, "d 014000"},
        {En, "weekly", Parsed, "d 007000"},
        {En, "last workday", Parsed, "kh00000l"},
        {En, "2nd tuesday", Parsed, "2h000002"},
        {En, "second tuesday", Parsed, "2h000002"},
        {En, "every 2 workdays", Parsed, "k 002000"},
        {En, "easter", Parsed, "~ 000000"},

        {Fr, "chaque 2 hebdo", Parsed, "d 014000"},
        {Fr, "bihebdo", Parsed, "d 014000"},
        {Fr, "mois", Parsed, "h 000000"},
        {Fr, "premiere lundi du mois", Parsed, "1h000001"},
        {Fr, "derniere vendredi", Parsed, "5h00000l"},
        {Fr, "lun, mer, ven", Parsed, "\xAA 000000"},
        {Fr, "lundi-vendredi", Parsed, "k 001000"},
        {Fr, "toutjour", Parsed, "d 001000"},
        {Fr, "3 journee apres paques", Parsed, "d 003000", kEasterLink},
        {Fr, "annuel", Parsed, "y 000000"},

        {Es, "todos 2 semanal", Parsed, "d 014000"},
        {Es, "primero lunes el month", Parsed, "1h000001"},
        {Es, "ultimo viernes", Parsed, "5h00000l"},
        {Es, "lun, mi\x82, vie", Parsed, "\xAA 000000"},
        {Es, "lunes-viernes", Parsed, "k 001000"},
        {Es, "diario", Parsed, "d 001000"},
        {Es, "3 dia despues pascua", Parsed, "d 003000", kEasterLink},
        {Es, "2 dia antes pascua", Parsed, "d 002000", -kEasterLink},

        {De, "jede 2 wochen", Parsed, "d 014000"},
        {De, "erste Montag im Monat", Parsed, "1h000001"},
        {De, "lezte Freitag", Parsed, "5h00000l"},
        {De, "Mon, Mit, Fre", Parsed, "\xAA 000000"},
        {De, "t\x84glich", Parsed, "d 001000"},
        {De, "j\x84hrlich", Parsed, "y 000000"},
        {De, "3 Tage nach Ostern", Parsed, "d 003000", kEasterLink},
    };
    for (const Case& c : cases) expect_parse(c);
}

// "every" and "and" around weekdays still give the weekday set, which the
// occurrence test selects; without the set such a phrase would never occur.
TEST(ParsePhrase, EveryWeekdayIsAWeekdaySet) {
    const Case cases[] = {
        {En, "every monday", Parsed, "\xA0 000000"},
        {En, "Every Tuesday and Thursday", Parsed, "\x94 000000"},
        {En, "every mon, wed and fri", Parsed, "\xAA 000000"},
        {En, "every monday-friday", Parsed, "k 001000"},
        {Fr, "chaque lundi", Parsed, "\xA0 000000"},
        {Fr, "chaque mardi et jeudi", Parsed, "\x94 000000"},
        {Es, "todos lunes", Parsed, "\xA0 000000"},
        {Es, "todos martes y jueves", Parsed, "\x94 000000"},
        {De, "jede Montag", Parsed, "\xA0 000000"},
        {De, "jede Dienstag und Donnerstag", Parsed, "\x94 000000"},
        // Everything else keeps its old reading.
        {En, "every 2 mondays", Parsed, "1 002000"},
        {En, "and monday", Unknown, "1 000000", 0, "and"},
        {En, "monday every", Parsed, "1h000000"},
        {En, "every", Parsed, "  000000"},
    };
    for (const Case& c : cases) expect_parse(c);
}

TEST(ParsePhrase, EdgeCases) {
    const Case cases[] = {
        // Two characters must match: "da" is days (before daily), "d" nothing.
        {En, "da", Parsed, "d 001000"},
        {En, "d", Unknown, "  000000", 0, "d"},
        // A Monday-like word that is the month word is no weekday.
        {En, "month", Parsed, "h 000000"},
        {En, "MONTHLY", Parsed, "h 000000"},
        // Count and ordinal number both kept; a weekday with a count gets no month.
        {En, "every 2 3rd monday", Parsed, "1 002003"},
        {En, "every 2 mondays", Parsed, "1 002000"},
        // Counts have three digits.
        {En, "every 999 days", Parsed, "d 999000"},
        {En, "every 1000 days", TooLarge, "d 000000"},
        {En, "every 142 weeks", Parsed, "d 994000"},
        {En, "every 143 weeks", TooLarge, "d 000000"},
        {En, "1000th day of may", TooLarge, "d%000000"},
        // Once two codes are taken a third unit word is left over.
        {En, "first monday of month in march", Unknown, "1h000001", 0, "march"},
        // Seven words: the first six are parsed.
        {En, "first monday of the month in march", Parsed, "1h000001"},
        {En, "1 2 3 4 5 6 7", Parsed, "  006000"},
        // Weekday ranges wrap past Saturday; a hyphen between more than two
        // weekdays lists them.
        {En, "mon tue wed thu fri", Parsed, "k 001000"},
        {En, "sun-sat", Parsed, "d 001000"},
        {En, "fri-mon", Parsed, "\xE3 000000"},
        {En, "wed-wed", Parsed, "\x88 000000"},
        {En, "mon-wed-fri", Parsed, "\xAA 000000"},
        // A leading blank opens an empty word, so no weekday set.
        {En, " mon", Parsed, "1h000000"},
        {En, "", Parsed, "  000000"},
        {En, "every", Parsed, "  000000"},
        // "bi" and "tri" are taken off any word.
        {En, "trimonthly", Parsed, "h 003000"},
        {En, "birthday", Unknown, "  000000", 0, "rthda"},  // cut to 7 first
        {En, "every 3 fortnights", Parsed, "d 014000"},
        // Easter in front of the before/after word still links to Easter.
        {En, "easter 3 days before", Parsed, "d 003000", -kEasterLink},
        {En, "after easter", Parsed, "  000000", kEasterLink},

        {Fr, "mar", Parsed, "\x90 000000"},  // Tuesday before March
        {Fr, "15e journee du mars", Parsed, "d2000015"},
        {Fr, "15e journee du juillet", Parsed, "d^000015"},  // "jui" is June
        {Fr, "bimensuel", Unknown, "  000000", 0, "mensu"},
        {Fr, "mensuel", Unknown, "  000000", 0, "mensuel"},
        {Fr, "15e journee du avril", Parsed, "d$000015"},  // "Avril" is no "avant"

        {Es, "mar", Parsed, "\x90 000000"},
        {Es, "lun, mie, vie", Unknown, "15000000", 0, "mie"},  // accents are typed exactly
        {Es, "anual", Parsed, "y 000000"},                     // "anual" is no "antes"
        {Es, "2 dia de marzo", NeedsEvent, "d 002000"},        // "de" is the after word

        {De, "Zweiwochen", Parsed, "  000002"},               // "zwe" is second first
        {De, "jeden Tage", Unknown, "d 000000", 0, "jeden"},  // "jede" only as itself
        {De, "Montag", Parsed, "\xA0 000000"},
        {De, "Montag-Freitag", Parsed, "k 001000"},
        {De, "monatlich", Parsed, "h 000000"},
    };
    for (const Case& c : cases) expect_parse(c);
}

TEST(ParsePhrase, TooManyWordsIsNotedNotRefused) {
    const ParsedPhrase seven = parse_phrase("first monday of the month in march", vocabulary(En));
    EXPECT_TRUE(seven.too_many_words);
    EXPECT_TRUE(seven.ok());
    EXPECT_FALSE(parse_phrase("first monday of month in march", vocabulary(En)).too_many_words);
}

// What a phrase repeats by: a unit, a weekday or a set of them, or Easter.
// Numbers, ordinals and connectors alone, or a month alone, select no date.
TEST(NamesRepeatUnit, OnlyPhrasesWithSomethingToRepeatBy) {
    const struct {
        Language language;
        std::string_view phrase;
        bool names_unit;
    } cases[] = {
        {En, "every 2 weeks", true},
        {En, "first monday of the month", true},
        {En, "mon, wed, fri", true},
        {En, "15th day of march", true},
        {En, "easter", true},
        {En, "3 days after easter", true},
        {En, "last workday", true},
        {De, "jede 2 wochen", true},
        {En, "", false},
        {En, "every 2", false},
        {En, "every 1 2 3 4 5 6 days", false},  // "days" is the seventh word
        {En, "first", false},
        {En, "the last", false},
        {En, "after easter", false},
        {En, "2 days before", true},
        {En, "2 before", false},
        {En, "every august", false},
        {En, "march", false},
        {Fr, "chaque 2", false},
        {De, "Zweiwochen", false},  // "zwe" is the ordinal second
    };
    for (const auto& c : cases) {
        const ParsedPhrase parsed = parse_phrase(c.phrase, vocabulary(c.language));
        EXPECT_EQ(names_repeat_unit(parsed.codes), c.names_unit) << '"' << c.phrase << '"';
    }
}

TEST(ParsePhrase, BeforeOrAfterAnEventAsksForItWhenThePhraseIsNew) {
    const RepeatVocabulary& english = vocabulary(En);
    const ParsedPhrase asked = parse_phrase("2 days before", english);
    ASSERT_EQ(asked.outcome, NeedsEvent);
    EXPECT_EQ(asked.before_after, BeforeAfter::Before);
    EXPECT_FALSE(asked.refers_to_easter);

    const ParsedPhrase chosen = with_chosen_event(asked, 12);
    EXPECT_TRUE(chosen.ok());
    EXPECT_EQ(chosen.link, -12);
    EXPECT_EQ(codes_text(chosen.codes), "d 002000");

    const ParsedPhrase after = with_chosen_event(parse_phrase("2 days after", english), 12);
    EXPECT_EQ(after.link, 12);
    EXPECT_EQ(after.before_after, BeforeAfter::After);
}

TEST(ParsePhrase, LinkWithoutAChoiceOrForAnUnchangedPhrase) {
    const RepeatVocabulary& english = vocabulary(En);
    struct LinkCase {
        std::string_view typed;
        PreviousPhrase previous;
        ParseOutcome outcome;
        std::int32_t link_without_choice;
    };
    const LinkCase cases[] = {
        // Unchanged (case aside): no question, the link stays.
        {"2 DAYS BEFORE Dentist", {"2 days before Dentist", -12}, Parsed, -12},
        // Changed: asked; without a choice the previous link points the new way.
        {"3 days before", {"2 days after Dentist", 12}, NeedsEvent, -12},
        {"3 days after", {"2 days before Dentist", -12}, NeedsEvent, 12},
        {"3 days before", {"", 0}, NeedsEvent, 0},
        // Easter needs no question.
        {"3 days after easter", {"", 12}, Parsed, kEasterLink},
    };
    for (const LinkCase& c : cases) {
        const ParsedPhrase parsed = parse_phrase(c.typed, english, c.previous);
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(parsed.outcome, c.outcome);
        EXPECT_EQ(with_chosen_event(parsed, std::nullopt).link, c.link_without_choice);
    }
}

TEST(PhraseDiffers, ComparesOverThePreviousPhrase) {
    struct DiffCase {
        std::string_view typed, previous;
        bool differs;
    };
    const DiffCase cases[] = {
        {"2 days before Dentist", "2 days before Dentist", false},
        {"2 DAYS before dentist", "2 days before Dentist", false},
        {"2 days before Dentist  ", "2 days before Dentist ", false},
        {"2 days before Dentist visit", "2 days before Dentist", false},
        {"2 days before", "2 days before Dentist", true},
        {"3 days before Dentist", "2 days before Dentist", true},
        {"2 days before", "", true},
        {"", "", false},
    };
    for (const DiffCase& c : cases)
        EXPECT_EQ(phrase_differs(c.typed, c.previous), c.differs) << c.typed << " / " << c.previous;
}

TEST(StoreCodes, WritesOnlyTheFirstEightBytes) {
    RepeatBlock block = test::block_of("  000000");
    block.set_expiry_text("12/31/99");
    const ParsedPhrase parsed = parse_phrase("last friday", vocabulary(En));
    store_codes(parsed.codes, block);
    EXPECT_EQ(block.unit_code(), '5');
    EXPECT_EQ(block.second_code(), 'h');
    EXPECT_EQ(block.count_text(), "000");
    EXPECT_EQ(block.ordinal_text(), "00l");
    EXPECT_EQ(block.expiry_text(), "12/31/99");
}

}  // namespace
}  // namespace qv
