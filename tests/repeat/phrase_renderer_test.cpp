/*
 * Checks that a stored repeat block turns into the expected words. The table-driven cases pass
 * eight code characters, a link and a language to one helper, which builds the block, renders it
 * and compares the text. Dangling links need a different flag, so they have their own loop. The
 * round-trip test goes the other way as well: it parses a phrase, renders its codes and parses the
 * result, comparing codes and link instead of wording.
 */
#include "repeat/phrase_renderer.h"

#include <gtest/gtest.h>

#include <map>

#include "repeat/phrase_parser.h"
#include "support/repeat_fixtures.h"

namespace qv {
namespace {

using test::block_of;

constexpr auto En = Language::English, Fr = Language::French, Es = Language::Spanish,
               De = Language::German;

// The map is built on the first call and lives until the program ends, so callers may keep the
// returned reference. A language missing from it makes at() throw.
const RepeatVocabulary& vocabulary(Language language) {
    static const std::map<Language, RepeatVocabulary> all = {{En, repeat_vocabulary(En)},
                                                             {Fr, repeat_vocabulary(Fr)},
                                                             {Es, repeat_vocabulary(Es)},
                                                             {De, repeat_vocabulary(De)}};
    return all.at(language);
}

// Numbers absent from this table, such as 99, serve as dangling links below. Easter is absent too,
// yet its link still resolves.
const EventLookup kEvents = test::lookup_of({
    {12, "Dentist"}, {13, "Annual general meeting of the club"},  // longer than 30
});

// The sign of link gives the direction: 12 renders as "after Dentist", -12 as "before Dentist",
// and 0 means no link.
struct Case {
    Language language;
    std::string_view codes;
    std::int32_t link;
    std::string_view phrase;
};

// Also requires a link that resolves, so a case with a dangling one cannot go through here.
void expect_render(const Case& c) {
    const RenderedPhrase rendered =
        render_phrase(block_of(c.codes), c.link, vocabulary(c.language), kEvents);
    EXPECT_EQ(rendered.text, c.phrase) << "language " << index_of(c.language) << " " << c.codes;
    EXPECT_FALSE(rendered.dangling_link);
}

TEST(RenderPhrase, CommonBlocksInEveryLanguage) {
    // The eight characters are a unit, a second unit or month, three count digits and three
    // ordinal characters. "d 014000" is days with count 14, "1h000001" is Monday within the month
    // with ordinal 1, and an ordinal ending in 'l' means last. A first byte with the high bit set
    // is a set of weekdays: 0xAA is 0x80 plus bits 5, 3 and 1, giving Mon, Wed, Fri.
    const Case cases[] = {
        {En, "d 014000", 0, "every 14 days"},
        {Fr, "d 014000", 0, "chaqu 14 journee"},
        {Es, "d 014000", 0, "todos 14 dia"},
        {De, "d 014000", 0, "jede 14 Tage"},

        {En, "1h000001", 0, "1st Monday of month"},
        {Fr, "1h000001", 0, "1e Lundi du mois"},
        {Es, "1h000001", 0, "1o Lunes de month"},
        {De, "1h000001", 0, "1.er Montag im Monat"},

        {En, "h 000000", 0, "monthly"},
        {Fr, "h 000000", 0, "mensuel"},
        {Es, "h 000000", 0, "month"},
        {De, "h 000000", 0, "Monatlich"},

        {En, "\xAA 000000", 0, "Mon, Wed, Fri"},
        {Fr, "\xAA 000000", 0, "Lun, Mer, Ven"},
        {Es, "\xAA 000000", 0, "Lun, Mi\x82, Vie"},
        {De, "\xAA 000000", 0, "Mon, Mit, Fre"},

        {En, "d 003000", kEasterLink, "3 days after easter"},
        {Fr, "d 003000", kEasterLink, "3 journee apres paques"},
        {Es, "d 003000", -kEasterLink, "3 dia antes pascua"},
        {De, "d 003000", kEasterLink, "3 Tage nach Ostern"},

        {En, "5h00000l", 0, "last Friday of month"},
        {Fr, "5h00000l", 0, "derniere Vendredi du mois"},
        {Es, "5h00000l", 0, "ultimo Viernes de month"},
        {De, "5h00000l", 0, "lezte Freitag im Monat"},

        {En, "d 002000", -12, "2 days before Dentist"},
        {En, "d#000015", 0, "15th days of March"},
        {En, "y 000000", 0, "yearly"},
        {En, "~ 000000", 0, "easter"},
        {En, "k 001000", 0, "every 1 workdays"},
    };
    for (const Case& c : cases) expect_render(c);
}

TEST(RenderPhrase, OrdinalSuffixes) {
    // English 11, 12 and 13 take "th" despite their last digit, while 21 and 22 follow it again.
    const Case cases[] = {
        {En, "d#000001", 0, "1st days of March"},    {En, "d#000002", 0, "2nd days of March"},
        {En, "d#000003", 0, "3rd days of March"},    {En, "d#000004", 0, "4th days of March"},
        {En, "d#000011", 0, "11th days of March"},   {En, "d#000012", 0, "12th days of March"},
        {En, "d#000013", 0, "13th days of March"},   {En, "d#000021", 0, "21st days of March"},
        {En, "d#000022", 0, "22nd days of March"},   {En, "d#000030", 0, "30th days of March"},
        {De, "d#000003", 0, "3.er Tage im M\x84rz"}, {Fr, "d#000002", 0, "2e journee du Mars"},
    };
    for (const Case& c : cases) expect_render(c);
}

TEST(RenderPhrase, CountOrdinalAndLinkCombinations) {
    // The blank unit in the last case keeps the space after its count, so the expected text ends
    // in one.
    const Case cases[] = {
        // The ordinal replaces the count: every 2 3rd monday.
        {En, "1 002003", 0, "3rd Monday"},
        // A Special Repeater's process letter shares the first count byte.
        {En, "d n14000", 0, "every 14 days"},
        // Workdays with a count take an "s" only where the word lacks one.
        {En, "k 003000", 0, "every 3 workdays"},
        {Es, "k 003000", 0, "todos 3 workdays"},
        {Fr, "k 003000", 0, "chaqu 3 travails"},
        // A linked record names no month and says no "every" or "of".
        {En, "1h000001", 12, "1st Monday after Dentist"},
        {En, "d#002000", 12, "2 days March after Dentist"},
        // A stored week unit, never made by the parser.
        {En, "e 000000", 0, "weekly"},
        {De, "e 000000", 0, "wochentlich"},
        {En, "o 000000", 0, "fortnight"},
        // Codes without a word give none.
        {En, "z 000000", 0, ""},
        {En, "\x01 000000", 0, ""},
        {En, "  002000", 0, "every 2 "},
    };
    for (const Case& c : cases) expect_render(c);
}

TEST(RenderPhrase, NeverLongerThan31Characters) {
    // Each expected text is exactly 31 characters, cut even inside a word. "2 days after " takes
    // 13, leaving 18 for the description. In the French case 0xFE holds Sunday to Friday, and the
    // cut drops both Friday and the month.
    const Case cases[] = {
        {En, "d 002000", 13, "2 days after Annual general mee"},
        {En, "\xFF 000000", 0, "Sun, Mon, Tue, Wed, Thu, Fri, S"},
        {Fr, "\xFE#003000", 0, "chaqu 3 Dim, Lun, Mar, Mer, Jeu"},
    };
    for (const Case& c : cases) expect_render(c);
}

TEST(RenderPhrase, DanglingLinkRendersAsRepaired) {
    struct DanglingCase {
        std::int32_t link;
        bool dangling;
        std::string_view phrase;
    };
    // An unresolved link is flagged and the text falls back to the unlinked form, "every"
    // included. INT32_MIN has no positive counterpart in 32 bits, so it cannot simply be negated
    // to get an event number.
    const DanglingCase cases[] = {
        {99, true, "every 2 days"},          {-99, true, "every 2 days"},
        {INT32_MIN, true, "every 2 days"},   {-kEasterLink, false, "2 days before easter"},
        {12, false, "2 days after Dentist"},
    };
    for (const DanglingCase& c : cases) {
        const RenderedPhrase rendered =
            render_phrase(block_of("d 002000"), c.link, vocabulary(En), kEvents);
        EXPECT_EQ(rendered.dangling_link, c.dangling) << c.link;
        EXPECT_EQ(rendered.text, c.phrase) << c.link;
    }
}

// What is shown can be typed again and means the same.
TEST(RenderPhrase, RenderedPhrasesParseBackToTheSameBlock) {
    const std::string_view phrases[] = {
        "every 2 weeks",
        "monthly",
        "first monday of the month",
        "last friday",
        "mon, wed, fri",
        "monday-friday",
        "daily",
        "15th day of march",
        "3 days after easter",
        "2 days before easter",
        "yearly",
        "last workday",
        "every 3 workdays",
        "2nd tuesday",
        "easter",
        "sat, sun",
    };
    const RepeatVocabulary& english = vocabulary(En);
    for (const std::string_view phrase : phrases) {
        const ParsedPhrase first = parse_phrase(phrase, english);
        // Stops the test here, because the codes of a failed parse would make the later
        // comparisons meaningless.
        ASSERT_TRUE(first.ok()) << phrase;
        RepeatBlock block = RepeatBlock::neutral();
        store_codes(first.codes, block);
        const std::string shown = render_phrase(block, first.link, english, kEvents).text;
        const ParsedPhrase again = parse_phrase(shown, english, {shown, first.link});
        EXPECT_TRUE(again.ok()) << phrase << " -> " << shown;
        // Codes are compared because the wording may change: "last friday" is stored as "5h00000l"
        // and shown as "last Friday of month".
        EXPECT_EQ(again.codes, first.codes) << phrase << " -> " << shown;
        EXPECT_EQ(again.link, first.link) << phrase << " -> " << shown;
    }
}

TEST(RenderPhrase, RecordFormsReadTheRecord) {
    // The record supplies both the block and the link, so the negative link must survive storage
    // for "before" to appear.
    EventRecord record;
    record.set_type(EventType::Repeating);
    record.set_repeat_block(block_of("d 002000"));
    record.set_link(-12);
    EXPECT_EQ(render_phrase(record, vocabulary(En), kEvents).text, "2 days before Dentist");
    EXPECT_EQ(quiet_phrase(record, vocabulary(En), kEvents), "2 days before Dentist");
}

}  // namespace
}  // namespace qv
