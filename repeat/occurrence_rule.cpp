/*
 * Decides whether a repeat rule selects a day and finds the next day it does. RepeatRule::of
 * decodes the record once, rule_selects tests a single day, and the searches jump ahead by week,
 * month, year or fixed step. Month searches confirm their candidates with rule_selects, but the
 * weekday-set, Easter and day-step searches work out the day themselves, so a change to the test
 * must be matched there. next_selected brings in links, and a Special Repeater's weekend dates are
 * moved or dropped after the rule has selected them.
 */
#include "repeat/occurrence_rule.h"

#include <algorithm>
#include <string_view>

#include "dates/stored_date.h"
#include "events/events_table.h"

namespace qv {
namespace {

constexpr std::string_view kMonthCodes = "!@#$%^&*()_+";
constexpr int kMostWeekdaysOfAKind = 5;  // a fifth Monday at most

// The most Monday-to-Friday days a month can have (February 21, in a leap year).
int most_workdays_in(int month) {
    // Four full weeks hold 20 workdays, and the 1, 2 or 3 days beyond them in a month of 29, 30 or
    // 31 days can each add one.
    if (month == 2) return 21;
    return days_in_month(month, 2001) == 30 ? 22 : 23;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number a fixed-width field holds: blanks skipped, then digits.
int digits_value(std::string_view text) {
    // A shortcut for the common two-digit field; the loop below would give the same number. Text
    // without leading digits gives 0, and " 5" gives 5.
    if (text.size() == 2 && is_digit(text[0]) && is_digit(text[1]))
        return (text[0] - '0') * 10 + (text[1] - '0');
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    int value = 0;
    for (; at < text.size() && is_digit(text[at]); ++at) value = value * 10 + (text[at] - '0');
    return value;
}

// The numbers of a stored mm/dd/yy, whatever they hold; the year completed.
Date stored_numbers(std::string_view mmddyy, int century) {
    // The offsets step over the separators. Nothing is checked here, so month or day can be 0 or
    // too large, and later code has to allow for that.
    return Date{digits_value(mmddyy.substr(0, 2)), digits_value(mmddyy.substr(3, 2)),
                century + digits_value(mmddyy.substr(6, 2))};
}

// A Special Repeater keeps its process letter in the first count byte.
int count_of(std::string_view count) {
    const char first = count[0];
    // A count field such as "A05" is read from its second byte and gives 5.
    return digits_value(is_digit(first) || first == ' ' ? count : count.substr(1));
}

std::uint8_t ascii_lower(std::uint8_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c - 'A' + 'a') : c;
}

// Easter is asked of the same year over and over while a day is gathered.
JulianDay easter_day(int year) {
    // One cached year per thread needs no lock. A day of 0 marks the cache as empty, so that
    // asking for year 0 first does not return it.
    thread_local int cached_year = 0;
    thread_local JulianDay cached_day = 0;
    if (year != cached_year || cached_day == 0) {
        cached_year = year;
        cached_day = to_day_number(easter_sunday(year));
    }
    return cached_day;
}

DayFacts facts_of(const Date& date, JulianDay day) {
    return DayFacts{day, date, weekday_of(day), days_in_month(date.month, date.year)};
}

// Weekdays run from 0 for Sunday to 6 for Saturday.
bool is_weekend(Weekday weekday) { return weekday == 0 || weekday == 6; }

// Every occurrence when N and O are both 0, else every N-th (or O-th) step.
bool every_nth(const RepeatRule& rule, int elapsed) {
    // N takes precedence over O. A yearly rule from 2020 with N = 3 selects 2023 and 2026. Elapsed
    // is not negative here, since rule_selects has turned away days before the start.
    const int divisor = rule.count != 0 ? rule.count : rule.ordinal;
    return divisor == 0 || elapsed % divisor == 0;
}

bool starts_on_leap_day(const RepeatRule& rule) {
    return rule.start_date.month == 2 && rule.start_date.day == 29;
}

// The start's day and month; a Special Repeater begun on 29 February falls on
// the 28th in other years.
bool on_day_of_start(const RepeatRule& rule, const Date& date) {
    if (date.month == rule.start_date.month && date.day == rule.start_date.day) return true;
    return rule.special() && starts_on_leap_day(rule) && date.month == 2 && date.day == 28 &&
           !is_leap_year(date.year);
}

int months_between(const Date& from, const Date& to) {
    return (to.year - from.year) * 12 + (to.month - from.month);
}

// 1 for the first Monday-to-Friday day of the month, and so on.
int workday_of_month(const DayFacts& day) {
    int count = 0;
    for (int d = 1; d <= day.date.day; ++d) {
        // Counts back from the known weekday. If the 10th is a Wednesday, the 1st gives 3 - 9 =
        // -6, and the second remainder brings that to 1, a Monday; C++ alone would leave it
        // negative.
        const Weekday w = ((day.weekday - (day.date.day - d)) % 7 + 7) % 7;
        if (!is_weekend(w)) ++count;
    }
    return count;
}

bool workday_selected(const RepeatRule& rule, const DayFacts& day) {
    if (is_weekend(day.weekday)) return false;
    // Weekends are already ruled out, so the month's last day qualifies. Otherwise it must be a
    // Friday with only the weekend after it: the 28th in a 30-day month that ends on a Sunday.
    if (rule.last)
        return day.date.day == day.month_length ||
               (day.weekday == 5 && day.month_length - day.date.day <= 2);
    if (rule.count > 0) {
        // Workdays since the start: days less two for each weekend passed.
        const JulianDay days = day.day - rule.start;
        // The second term counts the weekend crossed in an unfinished week. From a Thursday to the
        // next Tuesday is 5 days with one weekend, so 3 workdays, which a count of 3 selects.
        const JulianDay weekends =
            (days > 6 ? days / 7 : 0) + (day.weekday < weekday_of(rule.start) ? 1 : 0);
        return (days - 2 * weekends) % rule.count == 0;
    }
    return rule.ordinal == 0 || workday_of_month(day) == rule.ordinal;
}

bool weekday_selected(const RepeatRule& rule, const DayFacts& day, const LinkBase& link) {
    if (day.weekday != rule.unit - '0') return false;
    // Without "of the month" (every 2 mondays) a weekday never counts.
    if (!rule.counts_in_month()) return false;
    // Without a link the day of the month serves as the distance, so one formula covers counting
    // within the month and counting from a base date.
    JulianDay distance = day.date.day;
    switch (link.kind) {
        case LinkBase::Kind::None:
            break;
        case LinkBase::Kind::Easter: {
            const JulianDay easter = easter_day(day.date.year);
            distance = rule.link > 0 ? day.day - easter : easter - day.day;
            break;
        }
        case LinkBase::Kind::BeforeEvent: {
            // The base is the next occurrence strictly after the day, so the day of the base
            // itself is never counted from that base.
            const auto base = first_occurrence_after(*link.target, day.day, kLastFollowedDay);
            if (!base) return false;
            distance = *base - day.day;
            break;
        }
        case LinkBase::Kind::AfterEvent: {
            // Takes the earliest base later than 7 * O days ago, even when another lies nearer. A
            // base after the day gives a negative distance and is refused below.
            const auto base =
                first_occurrence_after(*link.target, day.day - 7 * rule.ordinal, kLastFollowedDay);
            if (!base) return false;
            distance = day.day - *base;
            break;
        }
    }
    if (distance < 0) return false;
    // Distances 1 to 7 give position 1 and 8 to 14 give 2; distance 0, the base day itself, gives
    // 0.
    const JulianDay position = distance / 7 + 1 - (distance % 7 == 0 ? 1 : 0);
    // The last weekday of its kind lies in the month's final seven days: in a 31-day month the
    // 25th qualifies and the 24th does not.
    return position == rule.ordinal || (rule.last && day.date.day + 7 > day.month_length);
}

bool day_selected(const RepeatRule& rule, const DayFacts& day, const LinkBase& link) {
    if (rule.counts_in_month()) return day.date.day == rule.ordinal;
    switch (link.kind) {
        case LinkBase::Kind::Easter: {
            const int sign = rule.link > 0 ? 1 : -1;
            // Easter is taken from the tested day's own year, so an offset that crosses into
            // another year does not match.
            return day.day - sign * rule.count == easter_day(day.date.year);
        }
        case LinkBase::Kind::BeforeEvent: {
            const JulianDay base = day.day + rule.count;
            // The base must be the first occurrence after this day, so another one in between
            // rules the day out. With a count of 0 the window is empty and nothing matches.
            return first_occurrence_after(*link.target, day.day, base) == base;
        }
        case LinkBase::Kind::AfterEvent: {
            const JulianDay base = day.day - rule.count;
            // The window holds only the base day, so occurrences between it and the tested day do
            // not matter here, unlike before an event.
            return first_occurrence_after(*link.target, base - 1, base) == base;
        }
        case LinkBase::Kind::None:
            break;
    }
    // A count of 0 selects nothing; testing it first also avoids a division by zero.
    return rule.count != 0 && (day.day - rule.start) % rule.count == 0;
}

// Whether a rule read without its link can select any date at all; rules
// that never do are not searched.
bool can_select(const RepeatRule& rule) {
    // A weekday set without a single weekday bit selects nothing.
    if (rule.weekday_set()) return rule.unit != unit::kWeekdaySet;
    switch (rule.unit) {
        case unit::kEaster:
            return true;
        case unit::kYear:
            // The start date holds unchecked stored numbers, and search_months would take a month
            // such as 13 as its bound month.
            return rule.start_date.month >= 1 && rule.start_date.month <= 12;
        case unit::kMonth:
            return rule.start_date.day >= 1 && rule.start_date.day <= 31;
        case unit::kWorkday:
            return rule.last || rule.count > 0 ||
                   rule.ordinal <=
                       most_workdays_in(rule.bound_month() != 0 ? rule.bound_month() : 1);
        case unit::kDay:
            if (!rule.counts_in_month()) return rule.count != 0;
            return rule.ordinal >= 1 &&
                   rule.ordinal <=
                       (rule.bound_month() != 0 ? days_in_month(rule.bound_month(), 2000) : 31);
        default:
            return rule.weekday_unit() && rule.counts_in_month() &&
                   (rule.last || (rule.ordinal >= 1 && rule.ordinal <= kMostWeekdaysOfAKind));
    }
}

// October 1582 went from the 4th to the 15th: the days between do not exist.
bool is_switch_month(const Date& month) { return month.year == 1582 && month.month == 10; }

// Searches month by month (only the bound month, when there is one), asking
// `candidates` for the days of each month worth testing, in ascending order.
// The candidates assume a month without gaps, so the month of the switch to
// the Gregorian calendar is tested on each day it has.
template <typename Candidates>
std::optional<JulianDay> search_months(const RepeatRule& rule, JulianDay from, JulianDay upper,
                                       int bound_month, Candidates candidates) {
    const LinkBase unlinked;
    Date month = date_of_day(from);
    month.day = 1;
    const Date last = date_of_day(upper);
    while (month.year < last.year || (month.year == last.year && month.month <= last.month)) {
        // Jumps straight to the bound month. From November 2023 with March bound, the year becomes
        // 2024; the loop condition is then checked again because that may be past the last month.
        if (bound_month != 0 && month.month != bound_month) {
            if (month.month > bound_month) ++month.year;
            month.month = bound_month;
            continue;
        }
        const int length = days_in_month(month.month, month.year);
        const bool with_gap = is_switch_month(month);
        std::optional<JulianDay> found;
        const auto test = [&](int day_of_month) {
            // Only the first hit is kept, which is why candidates must come in ascending order.
            // Numbers outside the month are dropped here, so callers may offer a 31st or a fifth
            // Monday freely.
            if (found || day_of_month < 1 || day_of_month > length) return;
            const Date date{month.month, day_of_month, month.year};
            const JulianDay day = to_day_number(date);
            if (with_gap && date_of_day(day) != date) return;  // a day the switch left out
            // The first and last months may be covered only in part, hence the range check ahead
            // of the full rule test.
            if (day >= from && day <= upper && rule_selects(rule, facts_of(date, day), unlinked))
                found = day;
        };
        if (with_gap) {
            for (int d = 1; d <= length; ++d) test(d);
        } else {
            candidates(month, length, test);
        }
        if (found) return found;
        if (++month.month > 12) {
            month.month = 1;
            ++month.year;
        }
    }
    return std::nullopt;
}

std::optional<JulianDay> next_in_week(const RepeatRule& rule, JulianDay from, JulianDay upper) {
    // Seven days are enough, because a set with at least one weekday has a match in each full
    // week.
    for (JulianDay day = from; day <= upper && day < from + 7; ++day) {
        // Sunday is bit 0x40 and Saturday bit 0x01, as in rule_selects.
        if (rule.unit & (0x40 >> weekday_of(day))) return day;
    }
    return std::nullopt;
}

std::optional<JulianDay> next_easter(JulianDay from, JulianDay upper) {
    const int last_year = date_of_day(upper).year;
    for (int year = date_of_day(from).year; year <= last_year; ++year) {
        const JulianDay easter = easter_day(year);
        if (easter > upper) return std::nullopt;
        // When `from` lies after this year's Easter, the loop goes on to the next year.
        if (easter >= from) return easter;
    }
    return std::nullopt;
}

std::optional<JulianDay> next_on_grid(const RepeatRule& rule, JulianDay from, JulianDay upper) {
    // The caller guarantees from >= start and a count above 0. With start 100, count 7 and from
    // 110, `behind` is 3 and the next day is 114.
    const JulianDay behind = (from - rule.start) % rule.count;
    const JulianDay day = behind == 0 ? from : from + rule.count - behind;
    return day <= upper ? std::optional<JulianDay>(day) : std::nullopt;
}

// The weekday of the rule as the O-th or the last of its kind in a month.
template <typename Test>
void weekday_candidates(const RepeatRule& rule, const Date& month, int length, Test test) {
    const Weekday first_weekday = weekday_of(month);
    // In a 31-day month that begins on a Thursday, the first Monday is 1 + (1 - 4 + 7) % 7 = 5.
    // The last is 5 + 7 * (26 / 7) = 26, and a fifth would be 33, which the test drops.
    const int first = 1 + ((rule.unit - '0') - first_weekday + 7) % 7;
    if (rule.ordinal >= 1) test(first + 7 * (rule.ordinal - 1));
    if (rule.last) test(first + 7 * ((length - first) / 7));
}

std::optional<JulianDay> next_counted_in_month(const RepeatRule& rule, JulianDay from,
                                               JulianDay upper) {
    const int bound = rule.bound_month();
    switch (rule.unit) {
        case unit::kDay:
            return search_months(rule, from, upper, bound,
                                 [&](const Date&, int, auto test) { test(rule.ordinal); });
        case unit::kWorkday:
            return search_months(rule, from, upper, bound, [&](const Date&, int length, auto test) {
                // Each day is put to rule_selects, which does the workday counting, both for the
                // O-th or last workday and for a count from the start.
                for (int d = 1; d <= length; ++d) test(d);
            });
        default:
            return search_months(rule, from, upper, bound,
                                 [&](const Date& month, int length, auto test) {
                                     weekday_candidates(rule, month, length, test);
                                 });
    }
}

// Only a day unit counted from a date and a weekday within the month count
// from the base date of a link; every other rule reads it not at all.
bool reads_link(const RepeatRule& rule) {
    return (rule.unit == unit::kDay && !rule.counts_in_month()) ||
           (rule.weekday_unit() && rule.counts_in_month());
}

// The days a rule can select: from its start, before its expiry, within (after, limit].
struct Span {
    JulianDay from;
    JulianDay upper;
    bool empty() const { return from > upper; }
};

Span span_of(const RepeatRule& rule, JulianDay after, JulianDay limit) {
    JulianDay upper = std::min(limit, kLastFollowedDay);
    // The expiry day itself is no longer selected, so the span ends the day before.
    if (rule.expiry) upper = std::min(upper, *rule.expiry - 1);
    return {std::max(after + 1, rule.start), upper};
}

// A day unit N days from Easter of the same year, or from an occurrence of
// the event the link names: after it, or before it with none in between.
std::optional<JulianDay> next_from_base(const RepeatRule& rule, const LinkBase& link,
                                        JulianDay after, JulianDay limit) {
    const Span span = span_of(rule, after, limit);
    if (span.empty()) return std::nullopt;
    const int n = rule.count;
    switch (link.kind) {
        case LinkBase::Kind::Easter: {
            const int shift = rule.link > 0 ? n : -n;
            const int last_year = date_of_day(span.upper).year;
            for (int year = date_of_day(span.from).year; year <= last_year; ++year) {
                const JulianDay day = easter_day(year) + shift;
                // day_selected compares with Easter of the day's own year. Easter on 31 March plus
                // 300 days falls in the next January and must be refused here too.
                if (day >= span.from && day <= span.upper && date_of_day(day).year == year)
                    return day;
            }
            return std::nullopt;
        }
        case LinkBase::Kind::AfterEvent: {
            const auto base =
                first_occurrence_after(*link.target, span.from - n - 1, span.upper - n);
            if (!base) return std::nullopt;
            return *base + n;
        }
        case LinkBase::Kind::BeforeEvent: {
            if (n == 0) return std::nullopt;
            JulianDay searched = span.from + n - 1;
            while (const auto base =
                       first_occurrence_after(*link.target, searched, span.upper + n)) {
                // Accepts a base only if no other occurrence lies in the n days before it. With n
                // = 5 and occurrences on 100 and 103, day 95 is given for 100, but day 98 is
                // refused because 100 comes before 103.
                if (first_occurrence_after(*link.target, *base - n, *base) == base)
                    return *base - n;
                searched = *base;
            }
            return std::nullopt;
        }
        case LinkBase::Kind::None:
            break;
    }
    return std::nullopt;
}

std::optional<JulianDay> walk_selected(const RepeatRule& rule, const LinkBase& link,
                                       JulianDay after, JulianDay limit) {
    Span span = span_of(rule, after, limit);
    if (rule.special()) {
        // A process moves an occurrence up to two days past the start or the expiry.
        span.from = std::max(after + 1, rule.start - 2);
        // The last day the rule itself selects is the one before the expiry, and two days on from
        // there is expiry + 1.
        span.upper = std::min(limit, rule.expiry ? *rule.expiry + 1 : kLastFollowedDay);
    }
    if (span.empty()) return std::nullopt;
    DayFacts day = DayFacts::of(span.from);
    // Goes day by day, since a weekday counted from a link and a Special Repeater with a link have
    // no direct formula here.
    for (; day.day <= span.upper; day.advance()) {
        const bool selected = rule.special() ? special_repeater_selects(rule, day.day, link)
                                             : rule_selects(rule, day, link);
        if (selected) return day.day;
    }
    return std::nullopt;
}

}  // namespace

std::optional<JulianDay> next_selected(const RepeatRule& rule, const LinkBase& link,
                                       JulianDay after, JulianDay limit) {
    // Rules that take no notice of their link use the faster searches, which test without one.
    if (link.kind == LinkBase::Kind::None || !reads_link(rule))
        return first_occurrence_after(rule, after, limit);
    if (rule.unit == unit::kDay && !rule.special()) return next_from_base(rule, link, after, limit);
    return walk_selected(rule, link, after, limit);
}

int month_of_code(std::uint8_t code) {
    const auto at = kMonthCodes.find(static_cast<char>(code));
    // A code's place in the list is its month, so '#' gives 3; other codes give 0, which callers
    // read as no bound month.
    return code != 0 && at != std::string_view::npos ? static_cast<int>(at) + 1 : 0;
}

Date date_of_day(JulianDay day) {
    if (day < kGregorianSwitch) return from_day_number(day);
    // Days since 1 March of year 0 in the Gregorian calendar, split into
    // 400-year eras, years of the era (from March) and days of that year.
    constexpr JulianDay kMarchOfYear0 = 1721120;
    // Starting years in March puts the leap day last, so it does not shift the other months.
    const JulianDay days = day - kMarchOfYear0;
    const JulianDay era = days / 146097;
    const JulianDay of_era = days - era * 146097;  // 0-146096
    // The corrections take out leap days before dividing by 365. Day 1460 of an era gives 1459 /
    // 365 = 3 and leaves day 365 of that year, which the steps below turn into 29 February.
    const JulianDay year_of_era =
        (of_era - of_era / 1460 + of_era / 36524 - of_era / 146096) / 365;  // 0-399
    const JulianDay of_year = of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    // From March on, five months in a row take 153 days, which lets one division find the month
    // without a table.
    const JulianDay month_from_march = (5 * of_year + 2) / 153;  // 0-11
    const int day_of_month = static_cast<int>(of_year - (153 * month_from_march + 2) / 5 + 1);
    const int month =
        static_cast<int>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
    // January and February belong to the year that began the March before, so the calendar year is
    // one higher.
    return Date{month, day_of_month, static_cast<int>(year_of_era + era * 400) + (month <= 2)};
}

DayFacts DayFacts::of(JulianDay day) { return facts_of(date_of_day(day), day); }

void DayFacts::advance() {
    // At a month's end the length changes, and at the calendar switch the date jumps; both need a
    // full recomputation. Elsewhere only three fields move.
    if (day + 1 == kGregorianSwitch || date.day == month_length) {
        *this = of(day + 1);
        return;
    }
    ++day;
    ++date.day;
    weekday = (weekday + 1) % 7;
}

RepeatRule RepeatRule::of(const EventRecord& record, int century) {
    RepeatRule rule;
    rule.type = static_cast<std::uint8_t>(record.type());
    rule.start_date = stored_numbers(record.start_date_text(), century);
    rule.start = to_day_number(rule.start_date);
    const RepeatBlock block = record.repeat_block();
    // An expiry counts only with a month: "Eternity" and blanks never expire.
    if (digits_value(block.expiry_text().substr(0, 2)) != 0)
        rule.expiry = to_day_number(stored_numbers(block.expiry_text(), century));
    rule.unit = block.unit_code();
    rule.second = block.second_code();
    rule.count = count_of(block.count_text());
    // An 'l' in the third byte means the last of its kind; the ordinal is then 0, so no number
    // competes with it.
    rule.last = block.ordinal_text()[2] == 'l';
    rule.ordinal = rule.last ? 0 : digits_value(block.ordinal_text());
    rule.link = record.link();
    rule.special_process = ascii_lower(block.special_process());
    rule.early_warning = digits_value(block.early_warning_text());
    return rule;
}

bool RepeatRule::non_repeating() const {
    return type == static_cast<std::uint8_t>(EventType::NonRepeating) ||
           type == static_cast<std::uint8_t>(EventType::DeletedNonRepeating);
}

bool RepeatRule::easter_link() const { return link == kEasterLink || link == -kEasterLink; }

LinkBase link_base(const RepeatRule& rule, const RepeatRule* target) {
    if (rule.link == 0) return {};
    if (rule.easter_link()) return {LinkBase::Kind::Easter, nullptr};
    // An unresolved event link is treated as no link, so the other kinds with an event come with a
    // target that can be dereferenced.
    if (target == nullptr) return {};
    return {rule.link < 0 ? LinkBase::Kind::BeforeEvent : LinkBase::Kind::AfterEvent, target};
}

bool rule_selects(const RepeatRule& rule, const DayFacts& day, const LinkBase& link) {
    // Also keeps the elapsed days, months and years used below from being negative.
    if (day.day < rule.start) return false;
    if (rule.expiry && *rule.expiry <= day.day) return false;
    if (rule.weekday_set()) return (rule.unit & (0x40 >> day.weekday)) != 0;
    switch (rule.unit) {
        case unit::kEaster:
            // Easter, yearly and monthly rules are settled before the bound month is looked at, so
            // they ignore it.
            return day.day == easter_day(day.date.year);
        case unit::kYear:
            return on_day_of_start(rule, day.date) &&
                   every_nth(rule, day.date.year - rule.start_date.year);
        case unit::kMonth:
            // A rule that starts on the 31st skips shorter months instead of falling on their last
            // day.
            return day.date.day == rule.start_date.day &&
                   every_nth(rule, months_between(rule.start_date, day.date));
        default:
            break;
    }
    const int bound = rule.bound_month();
    if (bound != 0 && day.date.month != bound) return false;
    switch (rule.unit) {
        case unit::kWorkday:
            return workday_selected(rule, day);
        case unit::kDay:
            return day_selected(rule, day, link);
        default:
            return rule.weekday_unit() && weekday_selected(rule, day, link);
    }
}

std::optional<JulianDay> next_selected_unlinked(const RepeatRule& rule, JulianDay after,
                                                JulianDay limit) {
    const JulianDay from = std::max(after + 1, rule.start);
    JulianDay upper = std::min(limit, kLastFollowedDay);
    if (rule.expiry) upper = std::min(upper, *rule.expiry - 1);
    // A rule that can select nothing would otherwise be searched up to the limit or the horizon.
    if (from > upper || !can_select(rule)) return std::nullopt;
    if (rule.weekday_set()) return next_in_week(rule, from, upper);
    switch (rule.unit) {
        case unit::kEaster:
            return next_easter(from, upper);
        case unit::kYear:
            return search_months(
                rule, from, upper, rule.start_date.month, [&](const Date& month, int, auto test) {
                    test(rule.start_date.day);
                    // In a common year the 29th is beyond the month's length and is dropped, so
                    // the 28th is offered as well.
                    if (rule.special() && starts_on_leap_day(rule) && !is_leap_year(month.year))
                        test(28);
                });
        case unit::kMonth:
            return search_months(rule, from, upper, 0,
                                 [&](const Date&, int, auto test) { test(rule.start_date.day); });
        case unit::kDay:
            if (!rule.counts_in_month()) return next_on_grid(rule, from, upper);
            break;
        default:
            break;
    }
    return next_counted_in_month(rule, from, upper);
}

std::optional<JulianDay> processed_day(const RepeatRule& rule, JulianDay base) {
    const Weekday weekday = weekday_of(base);
    if (!rule.special() || !is_weekend(weekday)) return base;
    switch (rule.special_process) {
        case process::kNextWorkday:
            // Saturday moves two days and Sunday one, both to Monday; the opposite process below
            // takes both to Friday.
            return base + (weekday == 6 ? 2 : 1);
        case process::kPreviousWorkday:
            return base - (weekday == 6 ? 1 : 2);
        case process::kDelete:
            return std::nullopt;
        default:
            return base;
    }
}

bool special_repeater_selects(const RepeatRule& rule, JulianDay day, const LinkBase& link) {
    const auto lands_on_day = [&](JulianDay base) {
        // The start and expiry apply to the day the rule selected, not to the day it was moved to.
        return rule_selects(rule, DayFacts::of(base), link) && processed_day(rule, base) == day;
    };
    if (lands_on_day(day)) return true;
    const Weekday weekday = weekday_of(day);
    switch (rule.special_process) {
        case process::kNextWorkday:
            // Only a Monday can receive a date moved forward, from the Sunday or Saturday before
            // it; for the opposite process only a Friday can, from the two days after.
            return weekday == 1 && (lands_on_day(day - 1) || lands_on_day(day - 2));
        case process::kPreviousWorkday:
            return weekday == 5 && (lands_on_day(day + 1) || lands_on_day(day + 2));
        default:
            return false;
    }
}

std::optional<JulianDay> first_occurrence_after(const RepeatRule& rule, JulianDay after,
                                                JulianDay limit) {
    if (rule.non_repeating()) {
        if (is_valid_date(rule.start_date) && rule.start > after && rule.start <= limit)
            return rule.start;
        return std::nullopt;
    }
    if (!rule.special()) return next_selected_unlinked(rule, after, limit);
    // A process moves an occurrence by two days at most, and never past another.
    JulianDay from = after - 2;
    while (const auto base = next_selected_unlinked(rule, from, limit + 2)) {
        // Dropped dates and those that land on or before `after` are passed over, and the search
        // resumes behind their original day.
        if (const auto moved = processed_day(rule, *base); moved && *moved > after) {
            if (*moved > limit) return std::nullopt;
            return moved;
        }
        from = *base;
    }
    return std::nullopt;
}

}  // namespace qv
