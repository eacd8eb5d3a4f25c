#include "repeat/occurrence.h"

#include <algorithm>

#include "dates/stored_date.h"
#include "repeat/occurrence_rule.h"

namespace qv {
namespace {

// A record's rule with the rule of the event its link names, read once for
// all the days a scan tests.
struct ResolvedRule {
    RepeatRule rule;
    std::optional<RepeatRule> target;
    bool repaired = false;

    LinkBase link() const { return link_base(rule, target ? &*target : nullptr); }
};

ResolvedRule resolve(EventRecord& record, OccurrenceSources& sources) {
    ResolvedRule resolved{RepeatRule::of(record, sources.century()), std::nullopt, false};
    if (resolved.rule.non_repeating() || !resolved.rule.event_link()) return resolved;
    if (const EventRecord* target = sources.find_event(resolved.rule.link)) {
        resolved.target = RepeatRule::of(*target, sources.century());
        return resolved;
    }
    sources.observer().dangling_link(record);
    record.set_link(0);
    resolved.rule.link = 0;
    resolved.repaired = true;
    return resolved;
}

bool selects(const ResolvedRule& resolved, JulianDay day) {
    const RepeatRule& rule = resolved.rule;
    if (rule.non_repeating()) return is_valid_date(rule.start_date) && rule.start == day;
    if (rule.special()) return special_repeater_selects(rule, day, resolved.link());
    return rule_selects(rule, DayFacts::of(day), resolved.link());
}

// The first day after `after`, up to `limit`, that the resolved rule selects.
std::optional<JulianDay> next_selected(const ResolvedRule& resolved, JulianDay after,
                                       JulianDay limit) {
    if (resolved.rule.link == 0) return first_occurrence_after(resolved.rule, after, limit);
    for (JulianDay day = after + 1; day <= limit; ++day) {
        if (selects(resolved, day)) return day;
    }
    return std::nullopt;
}

// The first selected day within (after, limit] that no entry deleted or moved away.
std::optional<JulianDay> next_kept(const ResolvedRule& resolved, std::int32_t event_number,
                                   JulianDay after, JulianDay limit, OccurrenceSources& sources) {
    const bool has_entries = sources.has_entries(event_number);
    auto day = next_selected(resolved, after, limit);
    while (day && has_entries &&
           sources.exception_of(event_number, *day).kind != OccurrenceException::Kind::None) {
        day = next_selected(resolved, *day, limit);
    }
    return day;
}

}  // namespace

Occurrence occurs_on(EventRecord& record, const Date& day, OccurrenceSources& sources) {
    const ResolvedRule resolved = resolve(record, sources);
    if (resolved.repaired) return Occurrence::LinkRepaired;
    return selects(resolved, to_day_number(day)) ? Occurrence::Occurs : Occurrence::DoesNotOccur;
}

bool counts_on(EventRecord& record, const Date& day, OccurrenceSources& sources) {
    const JulianDay day_number = to_day_number(day);
    if (sources.entry_moved_onto(record.event_number(), day_number)) return true;
    return occurs_on(record, day, sources) == Occurrence::Occurs &&
           sources.exception_of(record.event_number(), day_number).kind ==
               OccurrenceException::Kind::None;
}

std::optional<Upcoming> look_ahead(EventRecord& record, const Date& from, int days,
                                   OccurrenceSources& sources) {
    const ResolvedRule resolved = resolve(record, sources);
    const int span = days > 0 ? days : resolved.rule.early_warning;
    if (span <= 0) return std::nullopt;
    const JulianDay start = to_day_number(from), limit = start + span;
    const auto upcoming = [&](JulianDay day) {
        return Upcoming{from_day_number(day), static_cast<int>(day - start)};
    };

    if (resolved.rule.non_repeating()) {
        if (const auto day = first_occurrence_after(resolved.rule, start, limit)) return upcoming(*day);
        return std::nullopt;
    }
    const std::int32_t number = record.event_number();
    const auto moved = sources.first_moved_onto(number, start, limit);
    JulianDay after = start;
    if (resolved.repaired) {
        // The day whose test met the dangling link does not count, unless an
        // occurrence was moved onto it.
        if (moved == start + 1) return upcoming(start + 1);
        after = start + 1;
    }
    const auto kept = next_kept(resolved, number, after, moved.value_or(limit), sources);
    if (kept && (!moved || *kept < *moved)) return upcoming(*kept);
    if (moved) return upcoming(*moved);
    return std::nullopt;
}

std::optional<Date> first_occurrence(const EventRecord& record, const Date& after, int century) {
    const auto day = first_occurrence_after(RepeatRule::of(record, century), to_day_number(after),
                                            kLastFollowedDay);
    if (!day) return std::nullopt;
    return from_day_number(*day);
}

}  // namespace qv
