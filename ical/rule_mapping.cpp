/*
 * Translates between the program's repeat rules and iCalendar recurrence rules, and lists the days
 * a recurrence rule selects. exact_rrule writes a rule's text only where RRULE can say the same,
 * until_part words its end, and map_rrule goes the other way, giving repeat codes or the reason
 * there are none. Days come from expand_rrule, which asks libical, or from expand_simple_rrule,
 * which walks the calendar itself for common rules and returns nothing for the others.
 * calendar_problem guards both map_rrule and expand_simple_rrule, whose month table and bit shifts
 * need months from 1 to 12.
 */
#include "ical/rule_mapping.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "ical/libical_support.h"

namespace qv::ical {
namespace {

constexpr std::array<const char*, 7> kDayNames = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
constexpr const char* kWorkdays = "MO,TU,WE,TH,FR";
// Indexed by month less one: July is element 6, '&'.
constexpr std::uint8_t kMonthCodes[] = "!@#$%^&*()_+";
// The 0x80 mark of a weekday set plus weekday_bit's bits: Monday 0x20 down to Friday 0x02 make
// 0x3E, with the mark 0xBE.
constexpr std::uint8_t kAllWeekdays = 0xFF, kMondayToFriday = 0xBE;

// Sunday is 0x40 and Saturday 0x01. SimpleRule numbers its bits the other way round, with Sunday
// lowest, so the two kinds of mask must not be mixed.
std::uint8_t weekday_bit(Weekday weekday) { return static_cast<std::uint8_t>(0x40 >> weekday); }

// Every N-th step, N being the count, else the ordinal; 1 when both are 0.
int interval_of(const RepeatRule& rule) {
    const int interval = rule.count != 0 ? rule.count : rule.ordinal;
    return interval == 0 ? 1 : interval;
}

std::string interval_part(int interval) {
    return interval == 1 ? "" : ";INTERVAL=" + std::to_string(interval);
}

// The frame a rule counted within the month is read in: every month, or one
// month of every year.
std::string month_frame(const RepeatRule& rule) {
    const int month = rule.bound_month();
    return month != 0 ? "FREQ=YEARLY;BYMONTH=" + std::to_string(month) : "FREQ=MONTHLY";
}

std::optional<std::string> workday_rrule(const RepeatRule& rule) {
    // BYSETPOS counts in the set BYDAY yields for one month: -1 is its last workday. A bound month
    // of 3 makes the frame March of every year.
    if (rule.last) return month_frame(rule) + ";BYDAY=" + kWorkdays + ";BYSETPOS=-1";
    if (rule.count == 1 || (rule.count == 0 && rule.ordinal == 0)) {
        const int month = rule.bound_month();
        const std::string frame =
            month != 0 ? "FREQ=YEARLY;BYMONTH=" + std::to_string(month) : "FREQ=WEEKLY";
        return frame + ";BYDAY=" + kWorkdays;
    }
    if (rule.count > 0) return std::nullopt;  // steps of N workdays
    // The workday with that number in the month: ordinal 3 without a bound month gives
    // FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=3.
    return month_frame(rule) + ";BYDAY=" + kWorkdays + ";BYSETPOS=" + std::to_string(rule.ordinal);
}

std::optional<std::string> weekday_rrule(const RepeatRule& rule) {
    if (!rule.counts_in_month()) return std::nullopt;  // selects no date at all
    const char* day = kDayNames[rule.unit - '0'];
    if (rule.last) return month_frame(rule) + ";BYDAY=-1" + day;
    // A weekday falls at most five times in a month. Unit '2' with ordinal 2 gives BYDAY=2TU.
    if (rule.ordinal < 1 || rule.ordinal > 5) return std::nullopt;
    return month_frame(rule) + ";BYDAY=" + std::to_string(rule.ordinal) + day;
}

std::optional<std::string> day_rrule(const RepeatRule& rule) {
    if (rule.counts_in_month()) {
        if (rule.ordinal < 1 || rule.ordinal > 31) return std::nullopt;
        return month_frame(rule) + ";BYMONTHDAY=" + std::to_string(rule.ordinal);
    }
    if (rule.count == 0) return std::nullopt;
    // Outside a month the count is a step in days: 14 gives FREQ=DAILY;INTERVAL=14.
    return "FREQ=DAILY" + interval_part(rule.count);
}

std::string two_digits(int value) {
    char text[12];
    std::snprintf(text, sizeof text, "%02d", value % 100);
    return text;
}

}  // namespace

std::optional<std::string> exact_rrule(const RepeatRule& rule) {
    if (rule.link != 0 || rule.special() || rule.non_repeating()) return std::nullopt;
    // Tested before the switch, because the unit of a weekday set is a mask of days, not a code.
    // Bits 0x20 and 0x08 give BYDAY=MO,WE; a set with no day gives no rule, since BYDAY may not be
    // empty.
    if (rule.weekday_set()) {
        if (rule.unit == unit::kWeekdaySet) return std::nullopt;
        std::string days;
        for (Weekday w = 0; w < 7; ++w) {
            if ((rule.unit & weekday_bit(w)) == 0) continue;
            if (!days.empty()) days += ',';
            days += kDayNames[w];
        }
        return "FREQ=WEEKLY;BYDAY=" + days;
    }
    switch (rule.unit) {
        case unit::kYear:
            return "FREQ=YEARLY" + interval_part(interval_of(rule)) +
                   ";BYMONTH=" + std::to_string(rule.start_date.month) +
                   ";BYMONTHDAY=" + std::to_string(rule.start_date.day);
        case unit::kMonth:
            return "FREQ=MONTHLY" + interval_part(interval_of(rule)) +
                   ";BYMONTHDAY=" + std::to_string(rule.start_date.day);
        case unit::kWorkday:
            return workday_rrule(rule);
        case unit::kDay:
            return day_rrule(rule);
        default:
            if (rule.weekday_unit()) return weekday_rrule(rule);
            return std::nullopt;  // Easter, and codes that select nothing
    }
}

std::string until_part(JulianDay expiry, bool timed) {
    // The expiry is the first day without the event, while UNTIL includes its day, hence the day
    // before: an expiry of 1 July 2025 gives UNTIL=20250630.
    const Date last = date_of_day(expiry - 1);
    std::string text =
        ";UNTIL=" + std::to_string(last.year) + two_digits(last.month) + two_digits(last.day);
    // The last second of the day lets in an occurrence at whatever hour; simple_rule_of accepts a
    // timed UNTIL only at this second.
    if (timed) text += "T235959";
    return text;
}

std::vector<JulianDay> expand_rrule(const std::string& rrule, const icaltimetype& first,
                                    JulianDay last, std::size_t most) {
    std::vector<JulianDay> days;
    const icalrecurrencetype recurrence = icalrecurrencetype_from_string(rrule.c_str());
    if (recurrence.freq == ICAL_NO_RECURRENCE) return days;
    icalrecur_iterator* iterator = icalrecur_iterator_new(recurrence, first);
    if (iterator == nullptr) return days;
    // The limit most bounds a rule that never ends, and the loop stops at the first day past last,
    // which relies on libical giving times in rising order. A rule with several hours gives the
    // same day more than once.
    for (icaltimetype next = icalrecur_iterator_next(iterator);
         !icaltime_is_null_time(next) && days.size() < most;
         next = icalrecur_iterator_next(iterator)) {
        const JulianDay day = to_day_number(date_of(next));
        if (day > last) break;
        days.push_back(day);
    }
    icalrecur_iterator_free(iterator);
    return days;
}

namespace {

// N comes from the array's type, so a full array without an end mark is still read within its
// bounds; a bare pointer would not compile.
template <std::size_t N>
std::vector<int> values_of(const short (&array)[N]) {
    std::vector<int> values;
    for (std::size_t i = 0; i < N && array[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        values.push_back(array[i]);
    return values;
}

// A simple rule's tests of a day, and the frame its INTERVAL and BYSETPOS
// count in.
struct SimpleRule {
    icalrecurrencetype_frequency freq = ICAL_NO_RECURRENCE;
    int interval = 1;
    JulianDay last = 0;
    // Bit n stands for month n or day n, so bit 0 stays unused; day 31 just fits in 32 bits.
    std::uint32_t months = 0;                      // bit per month, 0 for any
    std::uint32_t month_days = 0;                  // bit per day, 0 for any
    std::uint8_t weekdays = 0;                     // bit per weekday counted anywhere
    std::vector<std::pair<int, Weekday>> counted;  // (n-th or -n-th, weekday) within the month
    int set_position = 0;                          // 0 for none

    bool has_days() const { return weekdays != 0 || !counted.empty(); }
};

// The frame a day falls in: its day, week (from Monday), month or year.
long frame_of(icalrecurrencetype_frequency freq, const DayFacts& day) {
    // Neighbouring frames get neighbouring numbers, which the INTERVAL test needs. (weekday + 6) %
    // 7 is the days since Monday: 0 for Monday, 6 for Sunday. Mondays share one remainder by 7, so
    // dividing numbers the weeks in a row. December 2024 is 24299 and January 2025 is 24300.
    switch (freq) {
        case ICAL_DAILY_RECURRENCE:
            return day.day;
        case ICAL_WEEKLY_RECURRENCE:
            return (day.day - (day.weekday + 6) % 7) / 7;
        case ICAL_MONTHLY_RECURRENCE:
            return day.date.year * 12L + day.date.month - 1;
        default:
            return day.date.year;
    }
}

JulianDay frame_begin(icalrecurrencetype_frequency freq, const DayFacts& day) {
    // Must agree with frame_of: the day returned is the first that has the same frame number, so a
    // BYSETPOS count starts at the frame's real beginning.
    switch (freq) {
        case ICAL_DAILY_RECURRENCE:
            return day.day;
        case ICAL_WEEKLY_RECURRENCE:
            return day.day - (day.weekday + 6) % 7;
        case ICAL_MONTHLY_RECURRENCE:
            return day.day - (day.date.day - 1);
        default:
            return to_day_number(Date{1, 1, day.date.year});
    }
}

bool selects(const SimpleRule& rule, const DayFacts& day) {
    const Date& date = day.date;
    // The month, the day of the month and the weekday must all fit, while the weekday tests are
    // alternatives: a plain or a counted one suffices.
    if (rule.months != 0 && (rule.months & (1u << date.month)) == 0) return false;
    if (rule.month_days != 0 && (rule.month_days & (1u << date.day)) == 0) return false;
    if (!rule.has_days()) return true;
    const Weekday weekday = day.weekday;
    if ((rule.weekdays & (1u << weekday)) != 0) return true;
    // In a 31-day month the 25th is both the fourth of its weekday (24 / 7 + 1) and the last (6 /
    // 7 + 1, negated), so either position matches it.
    const int from_start = (date.day - 1) / 7 + 1;
    const int from_end = -((day.month_length - date.day) / 7 + 1);
    for (const auto& [position, counted_day] : rule.counted)
        if (counted_day == weekday && (position == from_start || position == from_end)) return true;
    return false;
}

// The rule's parts, with what it leaves out taken from the first date; nothing
// when a part lies outside the simple rules.
std::optional<SimpleRule> simple_rule_of(const icalrecurrencetype& rrule,
                                         const icaltimetype& start) {
    const Date first = date_of(start);
    const auto given = [](const short* array) { return array[0] != ICAL_RECURRENCE_ARRAY_MAX; };
    // The day walk keeps no count of occurrences, so COUNT is refused, and its weeks begin on
    // Monday, so another week start is too. calendar_problem also keeps the months in 1 to 12 for
    // the shifts below. libical numbers the frequencies from seconds up to years, so the range
    // test leaves day, week, month and year.
    if (rrule.freq < ICAL_DAILY_RECURRENCE || rrule.freq > ICAL_YEARLY_RECURRENCE ||
        rrule.count != 0 || first.year < 1583 || given(rrule.by_second) || given(rrule.by_minute) ||
        given(rrule.by_hour) || given(rrule.by_year_day) || given(rrule.by_week_no) ||
        calendar_problem(rrule) || rrule.skip != ICAL_SKIP_OMIT ||
        rrule.week_start != ICAL_MONDAY_WEEKDAY)
        return std::nullopt;
    SimpleRule rule;
    rule.freq = rrule.freq;
    rule.interval = rrule.interval < 1 ? 1 : rrule.interval;
    rule.last = std::numeric_limits<JulianDay>::max();
    if (!icaltime_is_null_time(rrule.until)) {
        const icaltimetype& until = rrule.until;
        // Days are compared without their times, so a timed UNTIL must cover its whole last day:
        // 23:59:59 is second 86399.
        if (until.is_date != start.is_date ||
            (!until.is_date && until.hour * 3600 + until.minute * 60 + until.second != 86399))
            return std::nullopt;
        rule.last = to_day_number(date_of(until));
    }
    for (const int month : values_of(rrule.by_month)) rule.months |= 1u << month;
    for (const int day : values_of(rrule.by_month_day)) {
        if (day < 1 || day > 31) return std::nullopt;
        rule.month_days |= 1u << day;
    }
    // Counted weekdays are tested within the month, but in a yearly rule without a month 2MO means
    // the second Monday of the year.
    const bool month_frame = rule.freq == ICAL_MONTHLY_RECURRENCE ||
                             (rule.freq == ICAL_YEARLY_RECURRENCE && rule.months != 0);
    for (const int code : values_of(rrule.by_day)) {
        const auto day = static_cast<short>(code);
        const int position = icalrecurrencetype_day_position(day);
        // libical counts Sunday as 1, Weekday as 0.
        const Weekday weekday = static_cast<int>(icalrecurrencetype_day_day_of_week(day)) - 1;
        if (position == 0) {
            rule.weekdays |= static_cast<std::uint8_t>(1u << weekday);
        } else if (month_frame && position >= -5 && position <= 5) {
            rule.counted.emplace_back(position, weekday);
        } else {
            return std::nullopt;
        }
    }
    const std::vector<int> positions = values_of(rrule.by_set_pos);
    if (positions.size() > 1) return std::nullopt;
    if (!positions.empty()) {
        if (positions[0] == 0 || rule.freq == ICAL_DAILY_RECURRENCE) return std::nullopt;
        rule.set_position = positions[0];
    }
    // What the rule leaves out comes from the first date.
    if (rule.freq == ICAL_WEEKLY_RECURRENCE && !rule.has_days())
        rule.weekdays = static_cast<std::uint8_t>(1u << weekday_of(first));
    // Comes before the next step, which fills month_days and would hide that nothing was given.
    // FREQ=YEARLY from 4 July gets July here and day 4 below; without the month it would select
    // the 4th of every month.
    if (rule.freq == ICAL_YEARLY_RECURRENCE && rule.months == 0 && rule.month_days == 0 &&
        !rule.has_days())
        rule.months = 1u << first.month;
    if ((rule.freq == ICAL_MONTHLY_RECURRENCE || rule.freq == ICAL_YEARLY_RECURRENCE) &&
        rule.month_days == 0 && !rule.has_days())
        rule.month_days = 1u << first.day;
    return rule;
}

// The parts of a recurrence rule, each array read up to its end mark.
struct RuleParts {
    std::vector<std::pair<int, Weekday>> days;  // position (0 none), weekday
    std::vector<int> month_days;
    std::vector<int> months;
    std::vector<int> set_positions;
};

RuleParts parts_of(const icalrecurrencetype& rule) {
    RuleParts parts;
    for (const int day : values_of(rule.by_day)) {
        const auto code = static_cast<short>(day);
        parts.days.emplace_back(icalrecurrencetype_day_position(code),
                                static_cast<int>(icalrecurrencetype_day_day_of_week(code)) - 1);
    }
    parts.month_days = values_of(rule.by_month_day);
    parts.months = values_of(rule.by_month);
    parts.set_positions = values_of(rule.by_set_pos);
    return parts;
}

RepeatCodes codes_of(std::uint8_t unit, std::uint8_t second, int count, std::string_view ordinal) {
    RepeatCodes codes{};
    codes[0] = unit;
    codes[1] = second;
    char digits[12];  // the first three of them are the codes
    // A count of 14 becomes 014. A four-digit count would lose its last digit, so callers hold it
    // to kMaxRepeatNumber first.
    std::snprintf(digits, sizeof digits, "%03d", count);
    for (int i = 0; i < 3; ++i) {
        codes[2 + i] = static_cast<std::uint8_t>(digits[i]);
        codes[5 + i] = static_cast<std::uint8_t>(ordinal[i]);
    }
    return codes;
}

// An English ordinal: 1st, 2nd, 3rd, 4th, 11th, 22nd...
std::string ordinal(int number) {
    const int tens = number % 100, last = number % 10;
    const char* suffix = "th";
    if (tens < 11 || tens > 13) {
        if (last == 1) suffix = "st";
        if (last == 2) suffix = "nd";
        if (last == 3) suffix = "rd";
    }
    return std::to_string(number) + suffix;
}

std::string ordinal_text(int ordinal) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03d", ordinal);
    return digits;
}

bool is_workday_set(const RuleParts& parts) {
    if (parts.days.size() != 5) return false;
    std::uint8_t bits = 0;
    for (const auto& [position, weekday] : parts.days) {
        if (position != 0) return false;
        bits |= weekday_bit(weekday);
    }
    return (bits | 0x80) == kMondayToFriday;
}

// A weekday or workday rule counted within a month: second code 'h' or a month code.
std::optional<RepeatCodes> within_month(const RuleParts& parts, std::uint8_t second,
                                        std::string& reason) {
    if (is_workday_set(parts)) {
        if (parts.set_positions.size() != 1) {
            reason = "every workday of some months has no phrase";
            return std::nullopt;
        }
        const int position = parts.set_positions[0];
        // The reverse of workday_rrule: the letter l in the ordinal marks the last one. No month
        // has more than 23 workdays, hence the bound below.
        if (position == -1) return codes_of(unit::kWorkday, second, 0, "00l");
        if (position >= 1 && position <= 23)
            return codes_of(unit::kWorkday, second, 0, ordinal_text(position));
        reason = "the workday counted " + std::to_string(position) + " has no phrase";
        return std::nullopt;
    }
    if (parts.days.size() != 1) {
        reason = "several weekdays in a month have no phrase";
        return std::nullopt;
    }
    // BYDAY=TU with BYSETPOS=2 means the same as BYDAY=2TU, so the set position takes the place of
    // a missing one. Any other use of BYSETPOS becomes 99, which is outside 1 to 5 and ends in a
    // refusal.
    int position = parts.days[0].first;
    if (position == 0 && parts.set_positions.size() == 1)
        position = parts.set_positions[0];
    else if (!parts.set_positions.empty())
        position = 99;
    const auto unit = static_cast<std::uint8_t>('0' + parts.days[0].second);
    if (position == -1) return codes_of(unit, second, 0, "00l");
    if (position >= 1 && position <= 5) return codes_of(unit, second, 0, ordinal_text(position));
    reason = position == 0 ? "every such weekday of the month has no phrase"
                           : "a weekday counted " + std::to_string(position) + " has no phrase";
    return std::nullopt;
}

std::optional<RepeatCodes> map_daily(const RuleParts& parts, int interval, std::string& reason) {
    if (!parts.month_days.empty() || !parts.months.empty() || !parts.set_positions.empty()) {
        reason = "a daily rule limited to some days of the month or months has no phrase";
        return std::nullopt;
    }
    if (parts.days.empty()) return codes_of(unit::kDay, ' ', interval, "000");
    // Holds only for a step of 1: every second day that is a workday is not every second workday.
    if (interval == 1 && is_workday_set(parts)) return codes_of(unit::kWorkday, ' ', 1, "000");
    reason = "a daily rule limited to some weekdays has no phrase";
    return std::nullopt;
}

std::optional<RepeatCodes> map_weekly(const RuleParts& parts, int interval, Weekday start_weekday,
                                      std::string& reason) {
    if (!parts.month_days.empty() || !parts.months.empty() || !parts.set_positions.empty()) {
        reason = "a weekly rule limited to some days of the month or months has no phrase";
        return std::nullopt;
    }
    std::uint8_t bits = unit::kWeekdaySet;
    for (const auto& [position, weekday] : parts.days) {
        if (position != 0) {
            reason = "a weekly rule with counted weekdays has no phrase";
            return std::nullopt;
        }
        bits |= weekday_bit(weekday);
    }
    // Without BYDAY a weekly rule falls on the weekday of its start.
    if (parts.days.empty()) bits |= weekday_bit(start_weekday);
    // The start's own weekday alone is a step of days: 2 weeks become 14 days. 142 weeks make 994
    // and fit, 143 make 1001 and do not. Another single weekday goes on as a weekday set.
    if (bits == (unit::kWeekdaySet | weekday_bit(start_weekday))) {
        if (interval * 7 > kMaxRepeatNumber) {
            reason = "every " + std::to_string(interval) + " weeks is more than 999 days";
            return std::nullopt;
        }
        return codes_of(unit::kDay, ' ', interval * 7, "000");
    }
    if (interval != 1) {
        reason = "every " + std::to_string(interval) + " weeks on several days has no phrase";
        return std::nullopt;
    }
    // All seven days and Monday to Friday have units of their own; other sets stay a mask with
    // count 000.
    if (bits == kAllWeekdays) return codes_of(unit::kDay, ' ', 1, "000");
    if (bits == kMondayToFriday) return codes_of(unit::kWorkday, ' ', 1, "000");
    return codes_of(bits, ' ', 0, "000");
}

// A day of the month, or the day of the start in every N-th month or year.
std::optional<RepeatCodes> map_month_day(const RuleParts& parts, int interval, std::uint8_t unit,
                                         std::uint8_t day_second, int start_day,
                                         std::string& reason) {
    if (parts.month_days.size() > 1) {
        reason = "several days of the month have no phrase";
        return std::nullopt;
    }
    const int day = parts.month_days.empty() ? start_day : parts.month_days[0];
    // The start's own day needs no ordinal: the unit alone means each month or year, and a longer
    // step goes in the count, so every 3 months gives 003.
    if (day == start_day) return codes_of(unit, ' ', interval == 1 ? 0 : interval, "000");
    if (day < 1) {
        reason = "a day counted from the end of the month has no phrase";
        return std::nullopt;
    }
    if (interval != 1) {
        reason =
            "a day of every " + ordinal(interval) + " month other than the start's has no phrase";
        return std::nullopt;
    }
    // Another day becomes a day counted within the month: from 10 March,
    // FREQ=MONTHLY;BYMONTHDAY=15 gives ordinal 015 with kMonth as second code, and a yearly rule
    // passes its month code instead.
    return codes_of(unit::kDay, day_second, 0, ordinal_text(day));
}

// Refuses what has no codes first, so the switch sees at most one month and an interval from 1 to
// kMaxRepeatNumber. COUNT and UNTIL are not looked at: the codes tell the pattern, not its end.
std::optional<RepeatCodes> map_codes(const icalrecurrencetype& rule, const Date& start_date,
                                     std::string& reason) {
    if (rule.by_second[0] != ICAL_RECURRENCE_ARRAY_MAX ||
        rule.by_minute[0] != ICAL_RECURRENCE_ARRAY_MAX ||
        rule.by_hour[0] != ICAL_RECURRENCE_ARRAY_MAX) {
        reason = "several times of the day have no phrase";
        return std::nullopt;
    }
    if (rule.by_year_day[0] != ICAL_RECURRENCE_ARRAY_MAX ||
        rule.by_week_no[0] != ICAL_RECURRENCE_ARRAY_MAX) {
        reason = "days or weeks counted in the year have no phrase";
        return std::nullopt;
    }
    const int interval = rule.interval < 1 ? 1 : rule.interval;
    if (interval > kMaxRepeatNumber) {
        reason = "an interval above 999 does not fit";
        return std::nullopt;
    }
    const RuleParts parts = parts_of(rule);
    if (parts.months.size() > 1) {
        reason = "several months have no phrase";
        return std::nullopt;
    }
    switch (rule.freq) {
        case ICAL_DAILY_RECURRENCE:
            return map_daily(parts, interval, reason);
        case ICAL_WEEKLY_RECURRENCE:
            return map_weekly(parts, interval, weekday_of(start_date), reason);
        case ICAL_MONTHLY_RECURRENCE:
            if (!parts.months.empty()) {
                reason = "a monthly rule limited to one month has no phrase";
                return std::nullopt;
            }
            if (parts.days.empty() && parts.set_positions.empty())
                return map_month_day(parts, interval, unit::kMonth, unit::kMonth, start_date.day,
                                     reason);
            if (interval != 1 || !parts.month_days.empty()) {
                reason = "weekdays of every " + ordinal(interval) +
                         " month, or with days of the month, have no phrase";
                return std::nullopt;
            }
            return within_month(parts, unit::kMonth, reason);
        case ICAL_YEARLY_RECURRENCE: {
            const int month = parts.months.empty() ? start_date.month : parts.months[0];
            // The month is 1 to 12 by map_rrule's checks of the rule and the start, which this
            // index relies on.
            const std::uint8_t month_code = kMonthCodes[month - 1];
            if (parts.days.empty() && parts.set_positions.empty()) {
                if (month != start_date.month) {
                    if (interval != 1 || parts.month_days.size() != 1 || parts.month_days[0] < 1) {
                        reason = "a yearly rule in another month than the start's has no phrase";
                        return std::nullopt;
                    }
                    // Start in March, rule BYMONTH=7;BYMONTHDAY=4: the codes are the day unit, '&'
                    // and ordinal 004.
                    return codes_of(unit::kDay, month_code, 0, ordinal_text(parts.month_days[0]));
                }
                return map_month_day(parts, interval, unit::kYear, month_code, start_date.day,
                                     reason);
            }
            // Without BYMONTH the weekdays would count within the year, not the month within_month
            // assumes. BYMONTH=11;BYDAY=4TH passes and gives unit '4', '_' and 004.
            if (parts.months.empty() || interval != 1 || !parts.month_days.empty()) {
                reason = "weekdays of a year without one month, or every few years, have no phrase";
                return std::nullopt;
            }
            return within_month(parts, month_code, reason);
        }
        default:
            reason = "repeating by the hour, minute or second has no phrase";
            return std::nullopt;
    }
}

}  // namespace

std::optional<std::vector<JulianDay>> expand_simple_rrule(const icalrecurrencetype& rrule,
                                                          const icaltimetype& first,
                                                          JulianDay last) {
    // Nothing returned means the rule is not a simple one; an empty list means it is, but selects
    // no day up to last.
    const auto rule = simple_rule_of(rrule, first);
    if (!rule) return std::nullopt;
    const DayFacts first_day = DayFacts::of(to_day_number(date_of(first)));
    last = std::min(last, rule->last);
    std::vector<JulianDay> days;
    const long first_frame = frame_of(rule->freq, first_day);
    // Day by day from the first date's frame on, a frame at a time: its
    // selected days, then the one BYSETPOS picks, if any.
    std::vector<JulianDay> selected;
    DayFacts day = DayFacts::of(frame_begin(rule->freq, first_day));
    while (day.day <= last) {
        const long frame = frame_of(rule->freq, day);
        selected.clear();
        // Runs to the end of the frame even past last, because a negative BYSETPOS needs the whole
        // frame. It moves day on before either continue, so the outer loop advances.
        for (; frame_of(rule->freq, day) == frame; day.advance())
            if (selects(*rule, day)) selected.push_back(day.day);
        if ((frame - first_frame) % rule->interval != 0) continue;
        if (rule->set_position != 0) {
            const long count = static_cast<long>(selected.size());
            // From position to index: 2 gives 1, and -1 among 21 days gives 20. A frame too short
            // for the position gives no day.
            const long place =
                rule->set_position > 0 ? rule->set_position - 1 : count + rule->set_position;
            if (place < 0 || place >= count) continue;
            selected = {selected[static_cast<std::size_t>(place)]};
        }
        // The first date cuts only now: days before it in its frame still count for BYSETPOS.
        for (const JulianDay selected_day : selected)
            if (selected_day >= first_day.day && selected_day <= last) days.push_back(selected_day);
    }
    return days;
}

std::optional<std::string> calendar_problem(const icalrecurrencetype& rule) {
    if (rule.rscale != nullptr && rule.rscale[0] != '\0')
        return "a calendar other than the Gregorian (RSCALE=" + std::string(rule.rscale) +
               ") has no phrase";
    for (const int month : values_of(rule.by_month)) {
        // Tested before the range, since a leap month carries a mark that puts its number above
        // 12.
        if (icalrecurrencetype_month_is_leap(static_cast<short>(month)))
            return "a leap month (BYMONTH=" +
                   std::to_string(icalrecurrencetype_month_month(static_cast<short>(month))) +
                   "L) has no phrase";
        if (month < 1 || month > 12)
            return "a month numbered " + std::to_string(month) + " does not exist";
    }
    return std::nullopt;
}

std::optional<RepeatCodes> map_rrule(const icalrecurrencetype& rule, const Date& start,
                                     std::string& reason) {
    // Both checks come before map_codes, which uses the month as a table index and needs the
    // start's weekday. reason is set only when nothing is returned.
    if (const auto problem = calendar_problem(rule)) {
        reason = *problem;
        return std::nullopt;
    }
    if (!is_valid_date(start)) {
        reason = "its start is no date";
        return std::nullopt;
    }
    return map_codes(rule, start, reason);
}

}  // namespace qv::ical
