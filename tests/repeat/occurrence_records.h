// Event and reschedule records for the occurrence tests, written field by
// field as the events file holds them, and dates written "yyyy-mm-dd".
#pragma once

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "dates/day_number.h"
#include "events/records.h"
#include "repeat/occurrence_sources.h"
#include "support/repeat_codes.h"

namespace qv::testing {

// Added to the two-digit years of stored dates, so "26" is read as 2026.
inline constexpr int kCentury = 2000;

// The defaults describe a complete event, daily from 1 January 2026 with no end, so a test names
// just the fields it is about.
struct EventFields {
    EventType type = EventType::Repeating;
    std::string start = "01/01/26";  // mm/dd/yy
    // Unit, second code, count (3) and ordinal (3): the first eight bytes of the block.
    std::string codes = every_days(1);
    std::int32_t link = 0;
    // A date as mm/dd/yy or the word "Eternity" for no end; both fill eight characters.
    std::string expiry = "Eternity";
    std::string warning = "00";
    std::int32_t number = 1;
    std::string start_time = "0000";
    std::string end_time = "0000";
    char display = 'b';
    std::string description = "Event";
};

// Copies the texts as given, without checking them, which lets tests store unusual rules. The
// codes need all eight characters because they are cut by position: "dh000015" gives unit d,
// second code h, count "000" and ordinal "015".
inline EventRecord make_event(const EventFields& fields) {
    EventRecord record;
    record.set_type(fields.type);
    record.set_start_date_text(fields.start);
    record.set_start_time_text(fields.start_time);
    record.set_end_time_text(fields.end_time);
    record.set_event_number(fields.number);
    record.set_link(fields.link);
    record.set_special_print_text("   ");
    RepeatBlock block = RepeatBlock::neutral();
    // The cast keeps byte values above 127 intact where char is signed: '\xAA' has to arrive as
    // 170, not as a negative number.
    block.set_unit_code(static_cast<std::uint8_t>(fields.codes[0]));
    block.set_second_code(static_cast<std::uint8_t>(fields.codes[1]));
    block.set_count_text(fields.codes.substr(2, 3));
    block.set_ordinal_text(fields.codes.substr(5, 3));
    block.set_expiry_text(fields.expiry);
    block.set_early_warning_text(fields.warning);
    block.set_display_on(static_cast<std::uint8_t>(fields.display));
    record.set_repeat_block(block);
    record.set_description(fields.description);
    return record;
}

// Dates are in the stored mm/dd/yy form, not the ISO form used by date(). A new date of "00/00/00"
// deletes the occurrence instead of moving it.
inline RescheduleRecord make_reschedule(std::int32_t event_number, std::string_view occurrence,
                                        std::string_view new_date, std::string_view start = "0000",
                                        std::string_view end = "0000") {
    return RescheduleRecord::in_force(event_number, occurrence, new_date, start, end);
}

// "2026-03-15"
inline Date date(std::string_view iso) {
    // Cuts by fixed positions, so month and day need their leading zeros. Date takes month, day,
    // year: "2026-03-15" becomes 3, 15, 2026.
    return Date{std::stoi(std::string(iso.substr(5, 2))), std::stoi(std::string(iso.substr(8, 2))),
                std::stoi(std::string(iso.substr(0, 4)))};
}

inline std::string iso(const Date& d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

inline std::vector<std::string> iso_dates(const std::vector<Date>& dates) {
    std::vector<std::string> out;
    for (const Date& d : dates) out.push_back(iso(d));
    return out;
}

// Counts what the occurrence logic asks the screen to show.
class RecordingObserver : public OccurrenceObserver {
  public:
    void dangling_link(const EventRecord& record) override {
        dangling.push_back(std::string(record.description()));
    }
    void catch_up_started() override { ++catch_ups_started; }
    void catch_up_finished() override { ++catch_ups_finished; }

    std::vector<std::string> dangling;
    int catch_ups_started = 0;
    int catch_ups_finished = 0;
};

// Repeating events of every kind drawn at random: units, second codes,
// counts, ordinals, expiries and Special Repeater processes.
class RuleDraw {
  public:
    // Start dates lie in the eight years from first_year, expiries in the ten after it.
    explicit RuleDraw(unsigned seed, int first_year = 2020)
        : random_(seed), first_year_(first_year) {}

    // The order of the pick() calls determines which record a seed yields; adding, removing or
    // moving one changes the draws that follow in every test using this class.
    EventRecord next() {
        EventFields fields;
        const bool special = pick(4) == 0;
        fields.type = special ? EventType::SpecialRepeater : EventType::Repeating;
        // The day runs to 31 in whatever month, so a text such as 02/31/24 can come up. Expiries
        // stop at 28, and may lie before the start.
        fields.start = stored(first_year_ + pick(8), 1 + pick(12), 1 + pick(31));
        std::string codes;
        codes += unit();
        codes += second();
        // A third of the counts are 0. The rest are split evenly between 1 to 3 and 1 to 30, which
        // favours short steps.
        const int count = pick(3) == 0 ? 0 : 1 + pick(pick(2) == 0 ? 3 : 30);
        if (special) {
            // A Special Repeater has its process letter where other rules have a leading zero: a
            // count of 5 becomes "n05" instead of "005".
            codes += "npdx"[pick(4)];
            codes += two_digits(count % 100);
        } else {
            codes += '0';
            codes += two_digits(count);
        }
        static const char* const kOrdinals[] = {"000", "001", "002", "003", "004",
                                                "005", "00l", "015", "029", "031"};
        codes += kOrdinals[pick(10)];
        fields.codes = codes;
        if (pick(3) == 0)
            fields.expiry = stored(first_year_ + 1 + pick(10), 1 + pick(12), 1 + pick(28));
        return make_event(fields);
    }

    // Uniform from 0 to n - 1, so n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  private:
    char unit() {
        static const char kUnits[] = "dkhy~0123456dkhx";
        // One unit in six is a byte with the high bit set, a set of weekdays: '\xAA' has bits 1, 3
        // and 5 below it and selects Monday, Wednesday and Friday.
        if (pick(6) == 0) return static_cast<char>(0x80 | pick(128));
        // The size includes the closing NUL, which the -1 keeps out of the draw. Letters listed
        // twice come up twice as often.
        return kUnits[pick(static_cast<int>(sizeof kUnits) - 1)];
    }
    char second() {
        static const char kSeconds[] = "  h!@#$%^&*()_+";
        return kSeconds[pick(static_cast<int>(sizeof kSeconds) - 1)];
    }
    // Valid for 0 to 99: 7 gives "07", while 100 would yield a character that is not a digit.
    static std::string two_digits(int n) {
        return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    }
    static std::string stored(int year, int month, int day) {
        return two_digits(month) + "/" + two_digits(day) + "/" + two_digits(year % 100);
    }

    std::mt19937 random_;
    int first_year_;
};

}  // namespace qv::testing
