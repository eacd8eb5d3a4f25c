// The occurrence test and the look-ahead scan: whether an event falls on a
// date, and on which of the next n days it falls first, with the reschedule
// entries applied on top (an occurrence deleted or moved away does not count,
// one moved onto a date counts there).
//
// A record is read by its type: a repeating event (type 3, and a deleted one
// by the same rule) by its repeat rule; a Special Repeater (type 2) by the
// days its process moves its occurrences to; a non-repeating event by its
// start date. A link that names no event is repaired on the way: the screen
// is told, the record's link becomes 0, and that test answers no.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "dates/day_number.h"
#include "events/records.h"
#include "repeat/occurrence_rule.h"
#include "repeat/occurrence_sources.h"

namespace qv {

enum class Occurrence : std::uint8_t {
    Occurs,
    DoesNotOccur,
    LinkRepaired,  // does not occur; the link named no event and is 0 now
};

struct Upcoming {
    Date date;
    int days_ahead = 0;  // 1 for the day after the scan's start
    friend bool operator==(const Upcoming&, const Upcoming&) = default;
};

// One event's rule, read once for every question asked of it in a pass (the
// sources keep the rules of their block's events from pass to pass), with
// the rule of the event its link names.
class EventRule {
  public:
    // A dangling link is repaired here; the first question asked afterwards
    // answers as the test that met the link does.
    EventRule(EventRecord& record, OccurrenceSources& sources);
    // It may point into itself.
    EventRule(const EventRule&) = delete;
    EventRule& operator=(const EventRule&) = delete;

    // The occurrence test, reschedules left aside.
    Occurrence occurs_on(const DayFacts& day);

    // The look-ahead scan: the first of the `days` days after `from` (the
    // start itself is not examined) on which the event counts, reschedules
    // applied; `days` 0 takes the record's early warning. Nothing is found
    // in 0 days.
    std::optional<Upcoming> look_ahead(JulianDay from, int days);

    // The days from `first` to `last` on which the occurrence test says
    // Occurs, found by the look-ahead's searches rather than day by day.
    std::vector<JulianDay> occurrence_days(JulianDay first, JulianDay last);

    // The first day after `after`, not later than `limit`, that the rule
    // selects with its link, reschedules left aside.
    std::optional<JulianDay> next_selected(JulianDay after, JulianDay limit) const;

    const RepeatRule& rule() const { return *rule_; }
    // The event's reschedule entries in force, looked up when first asked for.
    const EventEntries& entries() const;

  private:
    LinkBase link() const { return link_base(*rule_, target_); }
    std::optional<JulianDay> next_kept(JulianDay after, JulianDay limit) const;
    // The rule the sources keep for an event of their block, else one read here.
    const RepeatRule* read(const EventRecord& record, std::optional<RepeatRule>& own);

    OccurrenceSources& sources_;
    std::int32_t event_number_;
    mutable std::optional<EventEntries> entries_;
    std::optional<RepeatRule> own_rule_, own_target_;
    const RepeatRule* rule_;
    const RepeatRule* target_ = nullptr;  // the rule of the event the link names
    bool repair_unanswered_ = false;
};

// The occurrence test of one record on one day.
Occurrence occurs_on(EventRecord& record, const Date& day, OccurrenceSources& sources);

// The occurrence test with the reschedules applied: true when an entry of
// the event moved an occurrence onto the day, or when the test says yes and
// no entry deleted or moved that occurrence away.
bool counts_on(EventRecord& record, const Date& day, OccurrenceSources& sources);

// The look-ahead scan of one record from one day.
std::optional<Upcoming> look_ahead(EventRecord& record, const Date& from, int days,
                                   OccurrenceSources& sources);

// The generator's first-occurrence mode: the event's first occurrence after
// a date, by its own rule alone (its link and the reschedules left aside).
std::optional<Date> first_occurrence(const EventRecord& record, const Date& after, int century);

}  // namespace qv
