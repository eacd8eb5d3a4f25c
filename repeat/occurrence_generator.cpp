/*
 * Lists an event's dates in pages of ten, counted from an anchor day that depends on how far apart
 * the rule's dates lie. Pages from 0 up hop from one occurrence to the next, while negative pages
 * test each day going backwards, because the rule search runs only forwards. No position is kept
 * between calls, so a distant page costs more than a near one. The observer is told before and
 * after a long catch-up but has no effect on the dates.
 */
#include "repeat/occurrence_generator.h"

#include <algorithm>

#include "repeat/occurrence_rule.h"

namespace qv {
namespace {

enum class Period { Daily, Monthly, Yearly };

// How far apart the rule's dates lie, which decides where a listing begins.
Period period_of(const RepeatRule& rule) {
    // Has to come before the switch: for a weekday set the unit holds one bit per weekday, not a
    // unit code.
    if (rule.weekday_set()) return Period::Daily;
    switch (rule.unit) {
        case unit::kYear:
        case unit::kEaster:
            return Period::Yearly;
        case unit::kMonth:
            return Period::Monthly;
        default:
            break;
    }
    if (rule.bound_month() != 0) return Period::Yearly;
    if (rule.unit == unit::kWorkday)
        return rule.count == 0 && (rule.last || rule.ordinal > 0) ? Period::Monthly : Period::Daily;
    return rule.second == unit::kMonth ? Period::Monthly : Period::Daily;
}

// The day after which the first page begins.
JulianDay listing_anchor(const RepeatRule& rule, const Date& today) {
    switch (period_of(rule)) {
        case Period::Daily:
            return to_day_number(today);
        case Period::Monthly: {
            const Date previous = today.month == 1 ? Date{12, 1, today.year - 1}
                                                   : Date{today.month - 1, 1, today.year};
            // The anchor itself is excluded from the search, so the day before the 1st is
            // returned. For a today in January 2024 that is 30 November 2023, and listing begins
            // with 1 December.
            return to_day_number(previous) - 1;
        }
        case Period::Yearly:
            return to_day_number(Date{1, 1, today.year}) - 1;
    }
    return to_day_number(today);
}

bool is_generated(const RepeatRule& rule, JulianDay day) {
    const LinkBase unlinked;
    if (rule.special()) return special_repeater_selects(rule, day, unlinked);
    // The window holds the single day, so this asks whether the event falls exactly there.
    if (rule.non_repeating()) return first_occurrence_after(rule, day - 1, day) == day;
    return rule_selects(rule, DayFacts::of(day), unlinked);
}

// A workday grid (a workday or weekday unit with a count) is stepped from its start.
bool has_long_catch_up(const RepeatRule& rule, const Date& today) {
    return (rule.unit == unit::kWorkday || rule.weekday_unit()) && rule.count > 0 &&
           rule.start < to_day_number(today) - kLongCatchUpDays;
}

std::vector<Date> forward_page(const RepeatRule& rule, JulianDay anchor, int page) {
    std::vector<Date> dates;
    JulianDay after = anchor;
    // Page 2 passes over 20 occurrences first. A rule that ends during the skipping gives an empty
    // page.
    for (int skipped = 0; skipped < page * kOccurrencesPerPage; ++skipped) {
        const auto day = first_occurrence_after(rule, after, kLastFollowedDay);
        if (!day) return dates;
        after = *day;
    }
    while (static_cast<int>(dates.size()) < kOccurrencesPerPage) {
        const auto day = first_occurrence_after(rule, after, kLastFollowedDay);
        if (!day) break;
        dates.push_back(from_day_number(*day));
        after = *day;
    }
    return dates;
}

// Page -1 holds the ten dates just before the anchor, page -2 the ten before those.
std::vector<Date> backward_page(const RepeatRule& rule, JulianDay anchor, int page) {
    const int wanted = -page * kOccurrencesPerPage;
    // Without this probe, a rule with no date up to the anchor would be tested day by day all the
    // way back to its start.
    if (!first_occurrence_after(rule, rule.start - 3, anchor)) return {};
    std::vector<JulianDay> found;
    // A Special Repeater's process can move its first occurrence two days before the start.
    for (JulianDay day = anchor; day >= rule.start - 2 && static_cast<int>(found.size()) < wanted;
         --day) {
        if (is_generated(rule, day)) found.push_back(day);
    }
    // `found` runs from the latest date to the earliest. For page -2 with 14 dates found, indexes
    // 13 down to 10 give four dates in ascending order; with ten or fewer found the page is empty.
    const int first_of_page = (-page - 1) * kOccurrencesPerPage;
    std::vector<Date> dates;
    for (int i = std::min(wanted, static_cast<int>(found.size())) - 1; i >= first_of_page; --i)
        dates.push_back(from_day_number(found[static_cast<std::size_t>(i)]));
    return dates;
}

}  // namespace

std::vector<Date> occurrence_page(const EventRecord& record, int page, const Date& today,
                                  int century, OccurrenceObserver& observer) {
    RepeatRule rule = RepeatRule::of(record, century);
    rule.link = 0;
    const bool catch_up = has_long_catch_up(rule, today);
    if (catch_up) observer.catch_up_started();
    const JulianDay anchor = listing_anchor(rule, today);
    std::vector<Date> dates =
        page >= 0 ? forward_page(rule, anchor, page) : backward_page(rule, anchor, page);
    if (catch_up) observer.catch_up_finished();
    return dates;
}

}  // namespace qv
