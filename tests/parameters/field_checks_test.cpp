/*
 * Feeds typed edit texts to the check of a single default setting and compares both the verdict
 * and the text handed back. Most rules depend only on the typed text and are run from one table.
 * The rules that tie a setting to another one have tests of their own, which first put the other
 * setting into the stored parameters. The last test changes the language of a whole parameter set
 * instead of checking a field.
 */
#include "parameters/field_checks.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

struct Case {
    Field field;
    const char* typed;  // the four-character edit text
    FieldVerdict verdict;
    const char* text;  // shown, and stored when accepted
};

constexpr FieldVerdict kOk = FieldVerdict::Accepted;
constexpr FieldVerdict kNo = FieldVerdict::Rejected;

// The text matters for refused entries too: "ita " is refused but comes back as "Ita ". Yes and no
// go by the first letter, so "yeah" becomes "yes ". A workday hour needs an a or p, or else two
// leading zeros and a 24-hour number: "0014" is 14 - 12 = 2, stored as "2p", while "1400" and "9
// " are refused. An auto-save number of 0, or a text without a number, is accepted as "N/A".
const Case kEnglishCases[] = {
    {Field::DateFormat, "2dy ", kNo, "2dy "},
    {Field::DateFormat, "dmy ", kOk, "dmy "},
    {Field::DateFormat, "DMY ", kNo, "DMY "},
    {Field::AutoSortData, "Y   ", kOk, "yes "},
    {Field::AutoSortData, "x   ", kNo, "x   "},
    {Field::JulianDate, "n   ", kOk, "no  "},
    {Field::SortByTimeAlso, "yeah", kOk, "yes "},
    {Field::CompressedPrint, "N   ", kOk, "no  "},
    {Field::CurrentCentury, "2000", kOk, "2000"},
    {Field::CurrentCentury, "0   ", kOk, "0   "},
    {Field::CurrentCentury, "1950", kNo, "1950"},
    {Field::CurrentCentury, "-100", kNo, "-100"},
    // A century is a number: a text without one is no century 0.
    {Field::CurrentCentury, "abcd", kNo, "abcd"},
    {Field::CurrentCentury, "    ", kNo, "    "},
    {Field::CurrentCentury, " 100", kOk, " 100"},
    {Field::StartOfWorkday, "9a  ", kOk, "9a"},
    {Field::StartOfWorkday, "12p ", kOk, "12p"},
    {Field::StartOfWorkday, "0014", kOk, "2p"},
    {Field::EndOfWorkday, "0008", kOk, "8a"},
    {Field::StartOfWorkday, "0a  ", kOk, "0a"},
    {Field::StartOfWorkday, "5P  ", kOk, "5p"},
    {Field::StartOfWorkday, "13p ", kNo, "13p "},
    {Field::StartOfWorkday, "9x  ", kNo, "9x  "},
    {Field::StartOfWorkday, "1400", kNo, "1400"},
    {Field::StartOfWorkday, "24  ", kNo, "24  "},
    {Field::EndOfWorkday, "9   ", kNo, "9   "},
    {Field::SlotsPerHour, "3   ", kNo, "3"},
    {Field::SlotsPerHour, "4   ", kOk, "4"},
    {Field::SlotsPerHour, "x   ", kOk, "x"},
    {Field::CalendarLanguage, "deu ", kOk, "Deu "},
    {Field::CalendarLanguage, "fRA ", kOk, "FRA "},
    {Field::CalendarLanguage, "ita ", kNo, "Ita "},
    {Field::PrintTimeFormat, "4   ", kOk, "4   "},
    {Field::PrintTimeFormat, "5   ", kNo, "5   "},
    {Field::PrintTimeFormat, "0   ", kNo, "0   "},
    {Field::AutoSaveNumber, "0   ", kOk, "N/A"},
    {Field::AutoSaveNumber, "abc ", kOk, "N/A"},
    {Field::AutoSaveNumber, "12  ", kOk, "12  "},
    {Field::LunarCycle, "l   ", kOk, "Ltr "},
    {Field::LunarCycle, "gr  ", kOk, "Gra "},
    {Field::LunarCycle, "N   ", kOk, "No  "},
    {Field::LunarCycle, "x   ", kNo, "x   "},
    {Field::EarlyWarning, "99  ", kOk, "99  "},
    {Field::EarlyWarning, "100 ", kNo, "100 "},
    {Field::EarlyWarning, "-1  ", kNo, "-1  "},
    {Field::FirstDayOfWeek, "6   ", kOk, "6   "},
    {Field::FirstDayOfWeek, "7   ", kNo, "7   "},
};

TEST(DefaultFieldChecks, EveryRuleWithGoodAndBadValues) {
    const SystemParameters stored = SystemParameters::defaults(false, 2026);
    for (const Case& c : kEnglishCases) {
        // The table's fields depend on the typed text, so one unchanged set of defaults serves
        // every row.
        const FieldCheck check =
            check_default_field(static_cast<int>(c.field), c.typed, Language::English, stored);
        EXPECT_EQ(check.verdict, c.verdict) << field_info(c.field).name << " '" << c.typed << "'";
        EXPECT_EQ(check.text, c.text) << field_info(c.field).name << " '" << c.typed << "'";
    }
}

TEST(DefaultFieldChecks, YesAndNoAreTheWordsOfTheLanguageInUse) {
    const SystemParameters stored = SystemParameters::defaults(false, 2026);
    const int sort = static_cast<int>(Field::AutoSortData);
    // One letter is enough, and the whole word comes back padded to the four characters of the
    // field; "nein" fills it exactly. The English y is refused in German.
    EXPECT_EQ(check_default_field(sort, "J   ", Language::German, stored).text, "ja  ");
    EXPECT_EQ(check_default_field(sort, "n   ", Language::German, stored).text, "nein");
    EXPECT_EQ(check_default_field(sort, "o   ", Language::French, stored).text, "oui ");
    EXPECT_EQ(check_default_field(sort, "s   ", Language::Spanish, stored).text, "si  ");
    EXPECT_EQ(check_default_field(sort, "y   ", Language::German, stored).verdict, kNo);
}

TEST(DefaultFieldChecks, ImmediatePurgeNeedsAutoSort) {
    SystemParameters stored = SystemParameters::defaults(false, 2026);
    const int sort = static_cast<int>(Field::AutoSortData);
    const int purge = static_cast<int>(Field::ImmediatePurge);
    // Set directly in the stored parameters, without the check, to build the state that the check
    // then has to judge.
    stored.set_field(Field::AutoSortData, "no  ");
    EXPECT_EQ(check_default_field(purge, "y   ", Language::English, stored).verdict,
              FieldVerdict::PurgeNeedsSort);
    EXPECT_EQ(check_default_field(purge, "n   ", Language::English, stored).verdict, kOk);
    stored.set_field(Field::AutoSortData, "yes ");
    stored.set_field(Field::ImmediatePurge, "yes ");
    // The same rule from the other side: with purge on, sorting can't be switched off, while
    // confirming it as yes still passes.
    EXPECT_EQ(check_default_field(sort, "n   ", Language::English, stored).verdict,
              FieldVerdict::PurgeNeedsSort);
    EXPECT_EQ(check_default_field(sort, "y   ", Language::English, stored).verdict, kOk);
}

TEST(DefaultFieldChecks, NoNewCenturyWhileImmediatePurgeWouldDropTheReDatedEvents) {
    SystemParameters stored = SystemParameters::defaults(false, 2026);
    const int century = static_cast<int>(Field::CurrentCentury);
    stored.set_field(Field::ImmediatePurge, "yes ");
    EXPECT_EQ(check_default_field(century, "1900", Language::English, stored).verdict,
              FieldVerdict::CenturyWithPurge);
    // 2000 passes with purge still on, so it is the move to another century that is refused, not
    // every entry in the field.
    EXPECT_EQ(check_default_field(century, "2000", Language::English, stored).verdict, kOk);
    stored.set_field(Field::ImmediatePurge, "no  ");
    EXPECT_EQ(check_default_field(century, "1900", Language::English, stored).verdict, kOk);
}

TEST(SystemParameters, ChangeOfLanguageKeepsTheLanguageFieldAsTyped) {
    SystemParameters p = SystemParameters::defaults(false, 2026);
    p.set_field(Field::CalendarLanguage, "DEU ");
    p.change_language(Language::German);
    // The typed capitals stay as they are, although the yes/no fields are rewritten in the words
    // of the new language.
    EXPECT_EQ(p.field(Field::CalendarLanguage), "DEU ");
    EXPECT_EQ(p.field(Field::AutoSortData), "ja  ");
    EXPECT_EQ(p.language(), Language::German);
}

}  // namespace
}  // namespace qv
