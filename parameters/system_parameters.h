// SystemParameters: the parameter file "calparm.cp5" in memory, its 569 bytes
// exactly, with named accessors, plus the language it selects.
//
//   offset 0    colour table     50 little-endian words (attribute in the high byte)
//   offset 100  legacy driver    14-byte driver name, 12 reserved bytes
//   offset 126  control strings  8 NUL-terminated entries of 31 bytes
//   offset 374  default fields   25 NUL-terminated entries of 5 bytes
//   offset 499  driver names     5 NUL-terminated entries of 14 bytes
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dates/language.h"

namespace qv {

// The default fields, by their place in the file.
enum class Field : int {
    DateFormat = 0,
    AutoSortData = 1,
    ImmediatePurge = 2,
    JulianDate = 3,
    SortByTimeAlso = 4,
    CurrentCentury = 5,
    StartOfWorkday = 6,
    EndOfWorkday = 7,
    SlotsPerHour = 8,
    CalendarLanguage = 9,
    PrintTimeFormat = 10,
    AutoSaveNumber = 11,
    LunarCycle = 12,
    CompressedPrint = 13,
    EarlyWarning = 14,
    FirstDayOfWeek = 15,
};

inline constexpr int kFieldCount = 25;
inline constexpr int kColourSlots = 50;

// Driver name entries: which calendars use which driver.
enum class DriverUse : int { DailyAndWeekly = 0, Monthly = 1, Yearly = 2 };

// One row of the table of default fields.
struct FieldInfo {
    const char* name;           // the label on the system defaults screen
    const char* default_value;  // at most four characters
    const char* description;    // what the system defaults screen says of it
    int help_topic;
};
const FieldInfo& field_info(Field field);
// Fields 0-15 are the ones the system defaults screen edits.
inline constexpr int kScreenFieldCount = 16;

// Whether a numeric field may hold the value: the one range table, read by
// the parameters and by the checks of the system defaults screen. "Auto Save
// Number" takes any (0 or less saves never).
bool allowed_value(Field field, int value);

// The language a "Calendar Language" text names: its first three characters
// compared with "Eng", "Fra", "Esp", "Deu" without regard to case.
std::optional<Language> language_named(std::string_view text);

// An hour of the working day as "Start of workday" and "End of workday" give
// it ("8a", "5p", "17"): the number, with 12 added for 'p' from 1p to 11p;
// "12a" is midnight (0) and "12p" noon (12).
int workday_hour(std::string_view text);

// Whether a default field (by its place) names the calendar language or holds
// a yes/no word of it: such fields change together.
bool in_language_group(int field_index);

// Yes and no words of a language, five bytes with trailing blanks.
std::string_view yes_word(Language language);
std::string_view no_word(Language language);

class SystemParameters {
  public:
    static constexpr std::size_t kFileSize = 569;
    static constexpr std::size_t kColoursAt = 0, kLegacyDriverAt = 100, kReservedAt = 114,
                                 kControlStringsAt = 126, kFieldsAt = 374, kDriverNamesAt = 499;
    static constexpr std::size_t kControlStringSize = 31, kControlStrings = 8;
    static constexpr std::size_t kFieldSize = 5, kDriverNameSize = 14, kDriverNames = 5;
    // A file cut before this holds no settings to go by (an empty one reads
    // as century 0): it counts as missing.
    static constexpr std::size_t kFieldsInUseEnd = kFieldsAt + kScreenFieldCount * kFieldSize;

    // A new file's contents: the main program's defaults, the colour or the
    // monochrome table, and the century of today's year.
    static SystemParameters defaults(bool monochrome, int today_year);

    // From the file's bytes; a short file fills as far as it goes, the rest zero.
    static SystemParameters from_bytes(const std::uint8_t* data, std::size_t size);

    const std::array<std::uint8_t, kFileSize>& bytes() const { return bytes_; }

    std::uint16_t colour(int slot) const;
    void set_colour(int slot, std::uint16_t word);

    std::string legacy_driver_name() const;
    void set_legacy_driver_name(std::string_view name);

    std::string control_string(int index) const;
    void set_control_string(int index, std::string_view text);

    std::string field(Field field) const { return field_text(static_cast<int>(field)); }
    std::string field_text(int index) const;
    void set_field(Field field, std::string_view text) {
        set_field_text(static_cast<int>(field), text);
    }
    void set_field_text(int index, std::string_view text);

    // The decimal number at the start of a field (blanks and a sign allowed),
    // 0 when none; a number the field may not hold (a first day of the week
    // of -3, a century of 1950) reads as the field's default.
    int number(Field field) const;
    // A yes/no field is yes when its first character is that of the language's yes word.
    bool yes(Field field) const;
    int century() const { return number(Field::CurrentCentury); }
    // 'm', 'd' or 'y' from "Date Format".
    char date_order() const;

    std::string driver_name(int entry) const;
    std::string driver_name(DriverUse use) const { return driver_name(static_cast<int>(use)); }
    void set_driver_name(int entry, std::string_view name);

    // The language field 9 names; English when it names none of the four.
    Language language() const { return language_; }
    // Re-derives the language after field 9 changed.
    void select_language();
    // Rewrites the yes/no fields in the words of a new language and selects
    // it; "Calendar Language" keeps its text when it already names it.
    void change_language(Language language);

  private:
    std::string text_at(std::size_t offset, std::size_t size) const;
    void put_text(std::size_t offset, std::size_t size, std::string_view text);

    std::array<std::uint8_t, kFileSize> bytes_{};
    Language language_ = Language::English;
};

}  // namespace qv
