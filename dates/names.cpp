/*
 * Keeps the month names, weekday names and heading initials of four languages in one constant
 * table and hands out one language's set as a value. The texts are views of string literals, so
 * that value can be copied freely and its texts last for the whole run. Choosing a language also
 * counts the blanks in front of each weekday name; the weekday lookups cut by those counts, so
 * they need a value filled by date_names.
 */
#include "dates/names.h"

namespace qv {
namespace {

// One language's tables. Accented letters are code page 437 bytes: 0x82 e
// acute, 0x84 a umlaut, 0x93 o circumflex, 0xA0 a acute.
struct NameTable {
    std::array<std::string_view, 12> months;
    std::array<std::string_view, 12> month_abbreviations;
    std::array<std::string_view, 7> weekdays;
    std::string_view initials_wide;
    std::string_view initials_narrow;
};

// Entries stand in the order of the Language values, because date_names uses index_of as the
// subscript. The Spanish Saturday is split after \xA0 since a hex escape takes in every hex digit
// that follows and would swallow the "bad" of "bado".
constexpr NameTable kTables[kLanguageCount] = {
    {
        // English
        {"January ", "February ", "March ", "April ", "May ", "June ", "July ", "August ",
         "September ", "October ", "November ", "December "},
        {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"},
        {"  Sunday  ", "  Monday  ", " Tuesday  ", "Wednesday ", " Thursday ", "  Friday  ",
         " Saturday "},
        "    S   M   T   W   T   F   S    ",
        "   S   M   T   W   T   F   S",
    },
    {
        // French
        {"Janvier ", "Fevrier ", "Mars ", "Avril ", "Mai ", "Juin ", "Juillet ", "Aout ",
         "Septembre ", "Octobre ", "Novembre ", "Decembre "},
        {"JAN", "FEV", "MAR", "AVR", "MAI", "JUN", "JUL", "A\x93U", "SEP", "OCT", "NOV", "DEC"},
        {" Dimanche ", "  Lundi   ", "  Mardi   ", " Mercredi ", "  Jeudi   ", " Vendredi ",
         "  Samedi  "},
        "    D   L   M   M   J   V   S    ",
        "   D   L   M   M   J   V   S",
    },
    {
        // Spanish
        {"Enero ", "Febrero ", "Marzo ", "Abril ", "Mayo ", "Junio ", "Julio ", "Agosto ",
         "Septiembre", "Octubre ", "Noviembre ", "Diciembre "},
        {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN", "JUL", "AGO", "SEP", "OCT", "NOV", "DEC"},
        {" Domingo  ", "  Lunes   ", "  Martes  ", "Mi\x82rcoles ", " Jueves   ", "  Viernes ",
         "  S\xA0"
         "bado  "},
        "    D   L   M   M   J   V   S    ",
        "   D   L   M   M   J   V   S",
    },
    {
        // German
        {"Januar ", "Februar ", "M\x84rz ", "April ", "Mai ", "Juni ", "Juli ", "August ",
         "September ", "Oktober ", "November ", "Dezember "},
        {"JAN", "FEB", "MAR", "APR", "MAI", "JUN", "JUL", "AUG", "SEP", "OCK", "NOV", "DEZ"},
        {" Sonntag  ", "  Montag  ", " Dienstag ", " Mittwoch ", "Donnerstag", "  Freitag ",
         "  Samstag "},
        "    S   M   D   M   D   F   S    ",
        "   S   M   D   M   D   F   S",
    },
};

// A text of blanks alone counts in full, so cutting that many characters leaves an empty view. "
// Sunday  " gives 2, "Donnerstag" gives 0.
int leading_blanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    return static_cast<int>(first == std::string_view::npos ? text.size() : first);
}

}  // namespace

// The weekday must be 0 to 6, as neither subscript is checked.
std::string_view DateNames::bare_weekday(Weekday weekday) const {
    return weekdays[weekday].substr(weekday_leading_blanks[weekday]);
}

std::string_view DateNames::weekday_word(Weekday weekday) const {
    const std::string_view bare = bare_weekday(weekday);
    // In "Sunday  " the last non-blank is at 5, so 6 characters stay. For blanks alone npos + 1
    // wraps to 0 and the word is empty.
    return bare.substr(0, bare.find_last_not_of(' ') + 1);
}

DateNames date_names(Language language) {
    const NameTable& table = kTables[index_of(language)];
    DateNames names;
    names.language = language;
    names.months = table.months;
    names.month_abbreviations = table.month_abbreviations;
    names.weekdays = table.weekdays;
    for (int w = 0; w < 7; ++w) names.weekday_leading_blanks[w] = leading_blanks(table.weekdays[w]);
    names.weekday_initials_wide = table.initials_wide;
    names.weekday_initials_narrow = table.initials_narrow;
    return names;
}

}  // namespace qv
