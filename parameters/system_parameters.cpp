/*
 * Keeps the parameter file as its raw bytes and translates on each access, so bytes that no
 * accessor touches survive a read and a write unchanged. Texts pass through text_at and put_text,
 * colours through a little-endian pair of bytes. The one value held beside the bytes is language_,
 * derived from field 9. Setting that field does not update it, so select_language must follow;
 * yes() depends on it. The tables at the top supply a new file's contents and the words of each
 * language.
 */
#include "parameters/system_parameters.h"

#include <algorithm>
#include <cctype>

#include "dates/leading_number.h"

namespace qv {
namespace {

constexpr FieldInfo kFields[kFieldCount] = {
    {"Date Format", "mdy", "Date format on displays", 40},
    {"Auto Sort Data", "yes", "Sort Database when updated?", 41},
    {"Immediate Purge", "no", "Auto purge obsolete events", 42},
    {"Julian Date", "no", "Put Julian date on monthly calendar", 43},
    {"Sort by time also", "no ", "Sort file by date AND time", 44},
    {"Current Century", "1900", "Century assumed with 2 digit years", 45},
    {"Start of workday", "8a", "Start hour of daily calendar", 46},
    {"End of workday", "5p", "End hour of daily calendar", 47},
    {"Slots per hour", "2", "Number of intervals on daily calendar", 48},
    {"Calendar Language", "Eng",
     "English, Fran\x87"
     "ais, Deutsch, Espa\xA4"
     "ol",
     49},
    {"Print Time Format", "1", "1 - 4", 50},
    {"Auto Save Number", "5", "# of changes before saving", 51},
    {"Lunar Cycle", "n", "Print full/new moon? (G/L/N)", 52},
    {"Compressed Print", "n", "Compressed Event Printing? (Y/N)", 53},
    {"Early Warning", "99", "Override e-warn on daily print (0-99)", 54},
    {"1st Day of Week", "0", "0=Sunday, 1=Monday . . . 6=Saturday", 60},
    {"", "$??", "", 0},
    {"", "$??", "", 0},
    {"", "$??", "", 0},
    {"", "$??", "", 0},
    {"", "$??", "", 0},
    {"", "$??", "", 0},
    {"", "$??", "", 0},
    {"", "$??", "", 0},
    {"", "$??", "", 0},
};

// Within each language the two words differ in their first letter, and every no word starts with
// 'n'. yes(), check_yes_no and change_language go by that letter alone, so a new language has to
// keep to this.
constexpr std::string_view kYes[kLanguageCount] = {"yes ", "oui ", "si  ", "ja  "};
constexpr std::string_view kNo[kLanguageCount] = {"no  ", "non ", "no  ", "nein"};
// The position is cast to Language, so the order must follow that enum. Three characters each, as
// language_named compares exactly that many.
constexpr std::string_view kLanguageNames[kLanguageCount] = {"Eng", "Fra", "Esp", "Deu"};

// A yes/no field missing from this list would keep its old word when the language changes, and
// would be merged apart from the language.
constexpr Field kYesNoFields[] = {Field::AutoSortData, Field::ImmediatePurge, Field::JulianDate,
                                  Field::SortByTimeAlso, Field::CompressedPrint};

// A slot whose start colour is not the general 0x0700, with one word for each kind of display.
struct SlotColour {
    int slot;
    std::uint16_t colour, monochrome;
};
constexpr SlotColour kDefaultColours[] = {
    {1, 0x7100, 0x7000},  {3, 0x2000, 0x0700},  {4, 0x1700, 0x0700},  {5, 0x3100, 0x0700},
    {8, 0x5700, 0x0700},  {12, 0x1F00, 0x1F00}, {14, 0x5F00, 0x0700}, {16, 0x6700, 0x0700},
    {21, 0x6E00, 0x6E00}, {43, 0x2000, 0x0700}, {44, 0x6000, 0x7000}, {45, 0x4700, 0x1800},
    {48, 0x7100, 0x0700}, {49, 0x1800, 0x0700},
};

// Double width on and off, compressed on and off, form feed.
constexpr char kDefaultControlStrings[] = {0x0E, 0x14, 0x0F, 0x12, 0x0C};

}  // namespace

const FieldInfo& field_info(Field field) { return kFields[static_cast<int>(field)]; }

std::optional<Language> language_named(std::string_view text) {
    // Also keeps the comparison below from reading past the end of a shorter text.
    if (text.size() < 3) return std::nullopt;
    const auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    for (int i = 0; i < kLanguageCount; ++i) {
        const std::string_view name = kLanguageNames[i];
        if (std::equal(name.begin(), name.end(), text.begin(), same)) {
            return static_cast<Language>(i);
        }
    }
    return std::nullopt;
}

int workday_hour(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    int hour = 0;
    // Stops after the value reaches 1000, so it never exceeds 9999 and cannot overflow.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && hour < 1000; ++i)
        hour = hour * 10 + (text[i] - '0');
    // A text of blanks only is empty by now; it has no letter and gives hour 0.
    const char last = text.empty() ? ' ' : text.back();
    // The remainder turns 12 into 0 first: "5p" is 5 + 12 = 17, "12p" is 0 + 12 = 12, and "12a"
    // below is 0.
    if (last == 'p' || last == 'P') return hour % 12 + 12;
    if (last == 'a' || last == 'A') return hour % 12;
    return hour;
}

std::string_view yes_word(Language language) { return kYes[index_of(language)]; }
std::string_view no_word(Language language) { return kNo[index_of(language)]; }

SystemParameters SystemParameters::defaults(bool monochrome, int today_year) {
    SystemParameters p;
    // Every slot gets a value first; the table then overrides the ones it lists.
    for (int s = 0; s < kColourSlots; ++s) p.set_colour(s, 0x0700);
    for (const SlotColour& c : kDefaultColours) {
        p.set_colour(c.slot, monochrome ? c.monochrome : c.colour);
    }
    p.set_legacy_driver_name("EPSON.PD5");
    for (std::size_t i = 0; i < sizeof kDefaultControlStrings; ++i) {
        // Each code becomes a one-character string in entries 0 to 4; entries 5 to 7 stay empty.
        p.set_control_string(static_cast<int>(i), std::string(1, kDefaultControlStrings[i]));
    }
    // Must come before the century is set, or the table's "1900" would overwrite it. Integer
    // division drops the last two digits: 2024 / 100 * 100 = 2000. A negative year gives 0, as a
    // century may not be below that.
    for (int k = 0; k < kFieldCount; ++k) p.set_field_text(k, kFields[k].default_value);
    // Two-digit years belong to the century of today, not always to 1900.
    p.set_field(Field::CurrentCentury, std::to_string(std::max(0, today_year / 100 * 100)));
    // One entry for each DriverUse; the last two of the five stay empty.
    for (int entry = 0; entry < 3; ++entry) p.set_driver_name(entry, "EPSON.PD5");
    p.select_language();
    return p;
}

SystemParameters SystemParameters::from_bytes(const std::uint8_t* data, std::size_t size) {
    SystemParameters p;
    // Bytes beyond 569 are ignored.
    std::copy_n(data, std::min(size, kFileSize), p.bytes_.begin());  // an empty file has no data
    p.select_language();
    return p;
}

std::uint16_t SystemParameters::colour(int slot) const {
    // A slot out of range reads as 0 here and is ignored by set_colour.
    if (slot < 0 || slot >= kColourSlots) return 0;
    const std::size_t at = kColoursAt + 2 * static_cast<std::size_t>(slot);
    // Low byte first: the bytes 00 71 give 0x7100.
    return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
}

void SystemParameters::set_colour(int slot, std::uint16_t word) {
    if (slot < 0 || slot >= kColourSlots) return;
    const std::size_t at = kColoursAt + 2 * static_cast<std::size_t>(slot);
    bytes_[at] = static_cast<std::uint8_t>(word & 0xFF);
    bytes_[at + 1] = static_cast<std::uint8_t>(word >> 8);
}

std::string SystemParameters::text_at(std::size_t offset, std::size_t size) const {
    const auto* begin = bytes_.data() + offset;
    // The search ends with the entry, so a text that fills it without a NUL does not run on into
    // the next one.
    const auto* end = std::find(begin, begin + size, 0);
    return std::string(begin, end);
}

// Writes a NUL-terminated text of at most size - 1 characters, NUL-padded.
void SystemParameters::put_text(std::size_t offset, std::size_t size, std::string_view text) {
    // One byte is kept for the NUL: a five-byte field holds four characters, and longer text is
    // cut.
    const std::size_t n = std::min(text.size(), size - 1);
    // Clearing the whole entry first removes the tail of a longer old text, which merged_changes
    // would otherwise count as a difference.
    std::fill_n(bytes_.data() + offset, size, 0);
    std::copy_n(text.data(), n, bytes_.data() + offset);
}

std::string SystemParameters::legacy_driver_name() const {
    return text_at(kLegacyDriverAt, kDriverNameSize);
}
void SystemParameters::set_legacy_driver_name(std::string_view name) {
    put_text(kLegacyDriverAt, kDriverNameSize, name);
}

std::string SystemParameters::control_string(int index) const {
    return text_at(kControlStringsAt + index * kControlStringSize, kControlStringSize);
}
void SystemParameters::set_control_string(int index, std::string_view text) {
    put_text(kControlStringsAt + index * kControlStringSize, kControlStringSize, text);
}

// The index must be 0 to 24: 25 would address 374 + 25 * 5 = 499, where the driver names begin.
std::string SystemParameters::field_text(int index) const {
    return text_at(kFieldsAt + index * kFieldSize, kFieldSize);
}
void SystemParameters::set_field_text(int index, std::string_view text) {
    put_text(kFieldsAt + index * kFieldSize, kFieldSize, text);
}

bool allowed_value(Field field, int value) {
    switch (field) {
        case Field::CurrentCentury:
            // Whole centuries only: 1950 leaves a remainder of 50 and is refused.
            return value >= 0 && value % 100 == 0;
        case Field::StartOfWorkday:
        case Field::EndOfWorkday:
            return value >= 0 && value <= 12;
        case Field::SlotsPerHour:
            return value == 0 || value == 1 || value == 2 || value == 4;
        case Field::PrintTimeFormat:
            return value >= 1 && value <= 4;
        case Field::EarlyWarning:
            return value >= 0 && value <= 99;
        case Field::FirstDayOfWeek:
            return value >= 0 && value <= 6;
        // Fields without a case accept any number, so a new numeric field needs one here before
        // number() can fall back to its default.
        default:
            return true;
    }
}

int SystemParameters::number(Field f) const {
    // A field without a number counts as 0 and must pass the range too: an empty Print Time Format
    // yields its default 1, not 0.
    const int value = leading_number(field(f)).value_or(0);
    if (allowed_value(f, value)) return value;
    return leading_number(field_info(f).default_value).value_or(0);
}

bool SystemParameters::yes(Field f) const {
    const std::string text = field(f);
    // The comparison is case-sensitive and uses the current language: "yes" counts as no once the
    // language is German.
    return !text.empty() && text[0] == yes_word(language_)[0];
}

char SystemParameters::date_order() const {
    const std::string text = field(Field::DateFormat);
    // An empty field falls back to month first, like the default "mdy".
    return text.empty() ? 'm'
                        : static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
}

std::string SystemParameters::driver_name(int entry) const {
    return text_at(kDriverNamesAt + entry * kDriverNameSize, kDriverNameSize);
}
void SystemParameters::set_driver_name(int entry, std::string_view name) {
    put_text(kDriverNamesAt + entry * kDriverNameSize, kDriverNameSize, name);
}

bool in_language_group(int field_index) {
    const auto field = static_cast<Field>(field_index);
    return field == Field::CalendarLanguage ||
           std::find(std::begin(kYesNoFields), std::end(kYesNoFields), field) !=
               std::end(kYesNoFields);
}

void SystemParameters::select_language() {
    language_ = language_named(field(Field::CalendarLanguage)).value_or(Language::English);
}

void SystemParameters::change_language(Language language) {
    for (const Field f : kYesNoFields) {
        const std::string text = field(f);
        // Works whatever the old language was. Anything that does not start with 'n' becomes the
        // new yes word: going to German, "no" turns into "nein" and "oui" into "ja  ".
        const bool no = !text.empty() && text[0] == 'n';
        set_field(f, (no ? no_word(language) : yes_word(language)).substr(0, 4));
    }
    // Tests whether the text in field 9 already selects the new language: "Deut" stays for German,
    // while "Eng" is replaced by "Deu".
    select_language();
    if (language_ != language)
        set_field(Field::CalendarLanguage, kLanguageNames[index_of(language)]);
    // Needed after the field was rewritten, since set_field leaves language_ alone.
    language_ = language;
}

}  // namespace qv
