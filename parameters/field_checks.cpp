/*
 * Decides what happens to a text typed into a default field. check_default_field picks one helper
 * by field index, and the helper returns a verdict with the text to show or store, often
 * normalised rather than as typed. Nothing here changes the stored parameters. They are only read
 * where one field's answer depends on another: Immediate Purge with Auto Sort Data, and Current
 * Century with Immediate Purge.
 */
#include "parameters/field_checks.h"

#include <algorithm>
#include <cctype>

#include "dates/leading_number.h"

namespace qv {
namespace {

FieldCheck accepted(std::string text) { return {FieldVerdict::Accepted, std::move(text)}; }
FieldCheck rejected(std::string_view text) { return {FieldVerdict::Rejected, std::string(text)}; }

// A text that does not start with a number counts as 0, so the field's range decides: Print Time
// Format (1 to 4) refuses it.
int numeric_value(std::string_view text) { return leading_number(text).value_or(0); }

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

FieldCheck check_number(Field field, std::string_view typed) {
    return allowed_value(field, numeric_value(typed)) ? accepted(std::string(typed))
                                                      : rejected(typed);
}

FieldCheck check_date_format(std::string_view typed) {
    // Only the first three characters are compared, and in lower case only: "MDY" is rejected.
    const std::string_view order = typed.substr(0, 3);
    return order == "dmy" || order == "mdy" || order == "ymd" ? accepted(std::string(typed))
                                                              : rejected(typed);
}

FieldCheck check_yes_no(int index, std::string_view typed, Language words,
                        const SystemParameters& stored) {
    // A field entry is five bytes with its NUL, so four characters of the word are all that can be
    // stored.
    const std::string_view yes = yes_word(words).substr(0, 4);
    const std::string_view no = no_word(words).substr(0, 4);
    // The first letter alone decides, in either case: with French words "O" is stored as "oui ".
    // An empty text becomes a blank, which matches neither word.
    const char first = typed.empty() ? ' ' : lower(typed[0]);
    if (first != yes[0] && first != no[0]) return rejected(typed);
    const bool says_yes = first == yes[0];
    FieldCheck check = accepted(std::string(says_yes ? yes : no));
    // Purging at once is only safe in a table that is sorted whenever it is updated.
    const auto begins_with = [&](Field f, char c) {
        const std::string text = stored.field(f);
        return !text.empty() && text[0] == c;
    };
    const auto field = static_cast<Field>(index);
    // The pair is checked from both sides, because either field may be edited first. Typing "y"
    // for Immediate Purge while Auto Sort Data holds "no" gives PurgeNeedsSort, and so does typing
    // "n" for Auto Sort Data while Immediate Purge holds "yes". The text is the full word all the
    // same.
    if ((field == Field::ImmediatePurge && says_yes && !begins_with(Field::AutoSortData, yes[0])) ||
        (field == Field::AutoSortData && !says_yes && !begins_with(Field::ImmediatePurge, no[0]))) {
        check.verdict = FieldVerdict::PurgeNeedsSort;
    }
    return check;
}

FieldCheck check_century(std::string_view typed, Language words, const SystemParameters& stored) {
    // A text without a number would read as century 0 and re-date every event.
    const std::optional<int> century = leading_number(typed);
    if (!century || !allowed_value(Field::CurrentCentury, *century)) return rejected(typed);
    FieldCheck check = accepted(std::string(typed));
    const std::string purge = stored.field(Field::ImmediatePurge);
    const bool purging = !purge.empty() && purge[0] == yes_word(words)[0];
    // With 1900 stored and purging on, "2000" gets this verdict, while typing "1900" again is
    // simply accepted.
    if (*century != stored.century() && purging) check.verdict = FieldVerdict::CenturyWithPurge;
    return check;
}

// An hour with its letter: "8a", "12p"; four digits read as a 24-hour time.
FieldCheck check_hour(std::string_view typed) {
    std::size_t at = 0;
    int hour = 0;
    for (; at < typed.size() && std::isdigit(static_cast<unsigned char>(typed[at])); ++at) {
        // The cap also keeps a long run of digits from overflowing the int.
        hour = std::min(hour * 10 + (typed[at] - '0'), 100);  // 100 is already too many
    }
    if (hour >= 24) return rejected(typed);
    char letter = 0;
    if (at < typed.size()) {
        // Only the first character after the digits counts, so "5pm" is stored as "5p".
        letter = lower(typed[at]);
    } else if (hour > 12) {
        // A bare "17" becomes "5p". With a letter the hour is not converted, so "13p" fails the
        // test below.
        hour -= 12;
        letter = 'p';
    } else {
        letter = 'a';
    }
    if ((letter != 'a' && letter != 'p') || hour > 12) return rejected(typed);
    return accepted(std::to_string(hour) + letter);
}

FieldCheck check_slots(std::string_view typed) {
    // Only the first character is looked at and kept: "4x" is stored as "4".
    const std::string first(typed.substr(0, 1));
    return allowed_value(Field::SlotsPerHour, numeric_value(first)) ? accepted(first)
                                                                    : rejected(first);
}

FieldCheck check_language(std::string_view typed) {
    std::string text(typed);
    // Just the look of the text changes, "fra" to "Fra"; language_named ignores case.
    if (!text.empty()) text[0] = upper(text[0]);
    return language_named(text) ? accepted(text) : rejected(text);
}

FieldCheck check_auto_save(std::string_view typed) {
    // "N/A" has no leading number, so SystemParameters::number reads it back as 0.
    return accepted(numeric_value(typed) == 0 ? "N/A" : std::string(typed));
}

FieldCheck check_lunar_cycle(std::string_view typed) {
    std::string text(typed);
    // Padding guarantees that text[0] exists and that three characters can be replaced. An empty
    // text turns into blanks and is rejected; "g" becomes "Gra ".
    text.resize(4, ' ');
    switch (upper(text[0])) {
        case 'G':
            text.replace(0, 3, "Gra");
            break;
        case 'L':
            text.replace(0, 3, "Ltr");
            break;
        case 'N':
            text.replace(0, 3, "No ");
            break;
        default:
            return rejected(typed);
    }
    return accepted(text);
}

}  // namespace

FieldCheck check_default_field(int index, std::string_view typed, Language words,
                               const SystemParameters& stored) {
    switch (static_cast<Field>(index)) {
        case Field::DateFormat:
            return check_date_format(typed);
        case Field::AutoSortData:
        case Field::ImmediatePurge:
        case Field::JulianDate:
        case Field::SortByTimeAlso:
        case Field::CompressedPrint:
            return check_yes_no(index, typed, words, stored);
        case Field::CurrentCentury:
            return check_century(typed, words, stored);
        case Field::StartOfWorkday:
        case Field::EndOfWorkday:
            return check_hour(typed);
        case Field::SlotsPerHour:
            return check_slots(typed);
        case Field::CalendarLanguage:
            return check_language(typed);
        case Field::PrintTimeFormat:
        case Field::EarlyWarning:
        case Field::FirstDayOfWeek:
            return check_number(static_cast<Field>(index), typed);
        case Field::AutoSaveNumber:
            return check_auto_save(typed);
        case Field::LunarCycle:
            return check_lunar_cycle(typed);
    }
    // Indexes outside 0-15 match no case and end here.
    return rejected(typed);
}

}  // namespace qv
