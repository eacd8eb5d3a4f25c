/*
 * Answers on which days an event falls by joining the rule searches of one record with its
 * reschedule entries. The EventRule constructor settles the rule and the link's target, and every
 * question after that works from those two pointers. A link that had to be cleared leaves a flag,
 * which the next occurrence test, look-ahead or day listing uses up, so the order of questions
 * matters after a repair. The free functions build an EventRule for one question each, except the
 * first-occurrence search, which needs no sources.
 */
#include "repeat/occurrence.h"

#include "dates/stored_date.h"

namespace qv {

// The initialisers run in the order of declaration: read() needs sources_ and may fill own_rule_,
// so both must stay declared before rule_. Only the target's own rule is read; a link the target
// carries is not followed.
EventRule::EventRule(EventRecord& record, OccurrenceSources& sources)
    : sources_(sources), event_number_(record.event_number()), rule_(read(record, own_rule_)) {
    if (rule_->non_repeating() || !rule_->event_link()) return;
    if (const EventRecord* target = sources.find_event(rule_->link)) {
        target_ = read(*target, own_target_);
        return;
    }
    // The observer is called while the record still holds the old link. The rule is then read
    // again, because the one in rule_ was made from that link.
    sources.observer().dangling_link(record);
    record.set_link(0);
    rule_ = read(record, own_rule_);
    repair_unanswered_ = true;
}

const RepeatRule* EventRule::read(const EventRecord& record, std::optional<RepeatRule>& own) {
    if (const RepeatRule* kept = sources_.block_rule(record)) return kept;
    own = RepeatRule::of(record, sources_.century());
    return &*own;
}

const EventEntries& EventRule::entries() const {
    if (!entries_) entries_ = sources_.entries_of(event_number_);
    return *entries_;
}

std::optional<JulianDay> EventRule::next_selected(JulianDay after, JulianDay limit) const {
    return qv::next_selected(*rule_, link(), after, limit);
}

// The first selected day within (after, limit] that no entry deleted or moved away.
std::optional<JulianDay> EventRule::next_kept(JulianDay after, JulianDay limit) const {
    // Each excluded day becomes the new exclusive lower bound, so the search moves strictly
    // forward and ends at the limit.
    auto day = next_selected(after, limit);
    while (day && !entries().empty() &&
           entries().exception_of(*day).kind != OccurrenceException::Kind::None) {
        day = next_selected(*day, limit);
    }
    return day;
}

Occurrence EventRule::occurs_on(const DayFacts& day) {
    if (repair_unanswered_) {
        repair_unanswered_ = false;
        return Occurrence::LinkRepaired;
    }
    const RepeatRule& rule = *rule_;
    // start_date keeps the numbers as stored, which need not form a real date; without the
    // validity check its day number alone could match.
    if (rule.non_repeating())
        return is_valid_date(rule.start_date) && rule.start == day.day ? Occurrence::Occurs
                                                                       : Occurrence::DoesNotOccur;
    const bool selected = rule.special() ? special_repeater_selects(rule, day.day, link())
                                         : rule_selects(rule, day, link());
    return selected ? Occurrence::Occurs : Occurrence::DoesNotOccur;
}

std::optional<Upcoming> EventRule::look_ahead(JulianDay from, int days) {
    const int span = days > 0 ? days : rule_->early_warning;
    if (span <= 0) return std::nullopt;
    const JulianDay limit = from + span;
    const auto upcoming = [&](JulianDay day) {
        return Upcoming{date_of_day(day), static_cast<int>(day - from)};
    };

    if (rule_->non_repeating()) {
        if (const auto day = first_occurrence_after(*rule_, from, limit)) return upcoming(*day);
        return std::nullopt;
    }
    const auto moved = entries().first_moved_onto(from, limit);
    JulianDay after = from;
    if (repair_unanswered_) {
        // The day whose test met the dangling link does not count, unless an
        // occurrence was moved onto it.
        repair_unanswered_ = false;
        if (moved == from + 1) return upcoming(from + 1);
        after = from + 1;
    }
    // The rule is searched no further than the earliest moved occurrence, since a later day could
    // not win. With from 100, span 10 and an occurrence moved onto 104, a kept day 102 gives
    // days_ahead 2; with none before 104 the answer is 104, 4 days ahead.
    const auto kept = next_kept(after, moved.value_or(limit));
    if (kept && (!moved || *kept < *moved)) return upcoming(*kept);
    if (moved) return upcoming(*moved);
    return std::nullopt;
}

std::vector<JulianDay> EventRule::occurrence_days(JulianDay first, JulianDay last) {
    std::vector<JulianDay> days;
    if (first > last) return days;
    // The searches exclude their lower bound, so for first 100 this is 99 and day 100 can still be
    // found.
    JulianDay after = first - 1;
    if (repair_unanswered_) {
        // The first day's test met the dangling link: it does not occur.
        repair_unanswered_ = false;
        after = first;
    }
    if (rule_->non_repeating()) {
        if (is_valid_date(rule_->start_date) && rule_->start > after && rule_->start <= last)
            days.push_back(rule_->start);
        return days;
    }
    for (auto day = next_selected(after, last); day; day = next_selected(*day, last))
        days.push_back(*day);
    return days;
}

Occurrence occurs_on(EventRecord& record, const Date& day, OccurrenceSources& sources) {
    return EventRule(record, sources).occurs_on(DayFacts::of(to_day_number(day)));
}

bool counts_on(EventRecord& record, const Date& day, OccurrenceSources& sources) {
    const JulianDay day_number = to_day_number(day);
    // An occurrence moved onto the day settles the answer before the record's rule is read, so
    // such a call leaves a dangling link unrepaired.
    if (sources.entry_moved_onto(record.event_number(), day_number)) return true;
    return occurs_on(record, day, sources) == Occurrence::Occurs &&
           sources.exception_of(record.event_number(), day_number).kind ==
               OccurrenceException::Kind::None;
}

std::optional<Upcoming> look_ahead(EventRecord& record, const Date& from, int days,
                                   OccurrenceSources& sources) {
    return EventRule(record, sources).look_ahead(to_day_number(from), days);
}

std::optional<Date> first_occurrence(const EventRecord& record, const Date& after, int century) {
    // The record is const and its link is not looked up, so nothing is repaired here; the fixed
    // last day ends the search for a rule without expiry.
    const auto day = first_occurrence_after(RepeatRule::of(record, century), to_day_number(after),
                                            kLastFollowedDay);
    if (!day) return std::nullopt;
    return date_of_day(*day);
}

}  // namespace qv
