// Month and weekday names of the four calendar languages, as code page 437
// bytes. Choosing a language yields one `DateNames` value that the program
// keeps with its parameters and passes to whatever writes or reads names.
#pragma once

#include <array>
#include <string_view>

#include "dates/day_number.h"
#include "dates/language.h"

namespace qv {

struct DateNames {
    Language language = Language::English;
    // Full month names, January first, as stored: each with one trailing blank,
    // except the Spanish "Septiembre", which fills its ten characters.
    std::array<std::string_view, 12> months;
    // Three capital letters, January first ("JAN" ... "DEC").
    std::array<std::string_view, 12> month_abbreviations;
    // Weekday names centred in ten characters, Sunday first ("  Sunday  ").
    std::array<std::string_view, 7> weekdays;
    // Blanks in front of each centred weekday name.
    std::array<int, 7> weekday_leading_blanks;
    // Weekday initials, Sunday first, for calendar headings: the wide row
    // ("    S   M   T   W   T   F   S    ") and the narrow one
    // ("   S   M   T   W   T   F   S").
    std::string_view weekday_initials_wide;
    std::string_view weekday_initials_narrow;

    // The weekday name without its leading blanks ("Sunday  ").
    std::string_view bare_weekday(Weekday weekday) const;
    // The weekday name without any blanks ("Sunday").
    std::string_view weekday_word(Weekday weekday) const;
};

// The names of a language.
DateNames date_names(Language language);

}  // namespace qv
