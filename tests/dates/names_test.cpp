/*
 * Checks the month and weekday names of the four languages, both their widths and their exact
 * bytes. The names are padded with blanks that are part of the data, and the weekday helpers strip
 * those blanks in two degrees. Changing a blank in the tables therefore changes other texts built
 * from them.
 */
#include "dates/names.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

constexpr Language kLanguages[] = {Language::English, Language::French, Language::Spanish,
                                   Language::German};

// Months are at most ten characters and end in a blank, except the Spanish name that fills all
// ten. Weekdays are padded to exactly ten. The wide row of initials is the narrow one with one
// more character in front and four behind: 1 + 28 + 4 = 33.
TEST(DateNames, FieldWidthsOfEveryLanguage) {
    for (Language language : kLanguages) {
        const DateNames names = date_names(language);
        EXPECT_EQ(names.language, language);
        for (auto month : names.months) {
            EXPECT_LE(month.size(), 10u) << month;
            if (month != "Septiembre") {
                EXPECT_EQ(month.back(), ' ') << month;
            }
        }
        for (auto abbreviation : names.month_abbreviations) EXPECT_EQ(abbreviation.size(), 3u);
        for (auto weekday : names.weekdays) EXPECT_EQ(weekday.size(), 10u) << weekday;
        EXPECT_EQ(names.weekday_initials_wide.size(), 33u);
        EXPECT_EQ(names.weekday_initials_narrow.size(), 28u);
        EXPECT_EQ(names.weekday_initials_wide.substr(1, 28), names.weekday_initials_narrow);
    }
}

// Accented letters are single bytes written as escapes, so the size of a name equals its number of
// characters.
TEST(DateNames, UnusualEntriesKeepTheirBytes) {
    EXPECT_EQ(date_names(Language::English).months[8], "September ");
    EXPECT_EQ(date_names(Language::French).months[1], "Fevrier ");
    EXPECT_EQ(date_names(Language::French).months[7], "Aout ");
    EXPECT_EQ(date_names(Language::French).month_abbreviations[7], "A\x93U");
    EXPECT_EQ(date_names(Language::French).month_abbreviations[1], "FEV");
    EXPECT_EQ(date_names(Language::Spanish).months[8], "Septiembre");
    EXPECT_EQ(date_names(Language::Spanish).month_abbreviations[0], "ENE");
    EXPECT_EQ(date_names(Language::Spanish).weekdays[3], "Mi\x82rcoles ");
    EXPECT_EQ(date_names(Language::Spanish).weekdays[4], " Jueves   ");
    // The literal is split because "b", "a" and "d" are hexadecimal digits and would otherwise be
    // read as part of the escape.
    EXPECT_EQ(date_names(Language::Spanish).weekdays[6],
              "  S\xA0"
              "bado  ");
    EXPECT_EQ(date_names(Language::German).months[2], "M\x84rz ");
    EXPECT_EQ(date_names(Language::German).month_abbreviations[9], "OCK");
    EXPECT_EQ(date_names(Language::German).month_abbreviations[11], "DEZ");
    EXPECT_EQ(date_names(Language::German).weekdays[4], "Donnerstag");
}

// Each initial stands at the end of four columns, starting with Sunday, which gives the narrow row
// its 7 * 4 = 28 characters.
TEST(DateNames, WeekdayInitialRows) {
    EXPECT_EQ(date_names(Language::English).weekday_initials_wide,
              "    S   M   T   W   T   F   S    ");
    EXPECT_EQ(date_names(Language::French).weekday_initials_narrow, "   D   L   M   M   J   V   S");
    EXPECT_EQ(date_names(Language::Spanish).weekday_initials_narrow,
              "   D   L   M   M   J   V   S");
    EXPECT_EQ(date_names(Language::German).weekday_initials_wide,
              "    S   M   D   M   D   F   S    ");
}

// One weekday in three forms: the count of blanks before the padded name, the name without those
// but with its trailing blanks, and the word alone.
struct BareCase {
    Language language;
    Weekday weekday;
    int leading_blanks;
    const char* bare;
    const char* word;
};

TEST(DateNames, BareWeekdayNames) {
    const BareCase cases[] = {
        {Language::English, 0, 2, "Sunday  ", "Sunday"},
        {Language::English, 3, 0, "Wednesday ", "Wednesday"},
        {Language::English, 6, 1, "Saturday ", "Saturday"},
        {Language::French, 1, 2, "Lundi   ", "Lundi"},
        {Language::French, 5, 1, "Vendredi ", "Vendredi"},
        {Language::Spanish, 3, 0, "Mi\x82rcoles ", "Mi\x82rcoles"},
        {Language::Spanish, 5, 2, "Viernes ", "Viernes"},
        {Language::German, 4, 0, "Donnerstag", "Donnerstag"},
        {Language::German, 2, 1, "Dienstag ", "Dienstag"},
    };
    // Leading blanks and bare name add up to the padded width: "Sunday  " has 8 characters after 2
    // blanks, "Saturday " has 9 after 1.
    for (const auto& c : cases) {
        const DateNames names = date_names(c.language);
        EXPECT_EQ(names.weekday_leading_blanks[c.weekday], c.leading_blanks) << c.bare;
        EXPECT_EQ(names.bare_weekday(c.weekday), c.bare);
        EXPECT_EQ(names.weekday_word(c.weekday), c.word);
    }
}

}  // namespace
}  // namespace qv
