// What the occurrence test reads besides the record itself: the other events
// (a link names one by its number), the reschedule entries in force (an
// occurrence deleted, moved away or moved onto a date), the century that
// completes two-digit years, and the screen that is told about a dangling
// link or a long catch-up.
//
// Event numbers and reschedule dates are indexed on first use, so one
// OccurrenceSources serves one pass over an unchanged table; reset() starts
// the next pass and keeps the storage. The events' rules are kept from pass
// to pass, each read again only when its record's rule fields change.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "dates/day_number.h"
#include "events/records.h"
#include "repeat/occurrence_rule.h"

namespace qv {

// Windows the occurrence logic asks for; the defaults show nothing.
class OccurrenceObserver {
  public:
    virtual ~OccurrenceObserver() = default;
    // A link names no event ("Problem!"); the link is set to 0 once this returns.
    virtual void dangling_link(const EventRecord& /*record*/) {}
    // A workday grid is caught up from a start far back ("Computing").
    virtual void catch_up_started() {}
    virtual void catch_up_finished() {}
};

// What the reschedule entries say about one occurrence of an event.
struct OccurrenceException {
    enum class Kind { None, Deleted, Moved };
    Kind kind = Kind::None;
    std::size_t entry = 0;  // index of the entry in the reschedule block
};

// The reschedule entries in force of one event, in block order.
class EventEntries {
  public:
    struct Entry {
        std::int32_t event_number;
        std::optional<JulianDay> occurrence;  // nothing when the stored text is no date
        std::optional<JulianDay> new_day;     // nothing for a deletion or no date
        bool deletes;
        std::size_t index;  // in the reschedule block
    };

    explicit EventEntries(std::span<const Entry> entries = {}) : entries_(entries) {}

    bool empty() const { return entries_.empty(); }
    // The first entry with this occurrence date.
    OccurrenceException exception_of(JulianDay day) const;
    // The first entry whose new date is the day.
    std::optional<std::size_t> moved_onto(JulianDay day) const;
    // The earliest new date within (after, limit].
    std::optional<JulianDay> first_moved_onto(JulianDay after, JulianDay limit) const;

  private:
    std::span<const Entry> entries_;
};

class OccurrenceSources {
  public:
    OccurrenceSources(std::span<EventRecord> events, std::span<const RescheduleRecord> reschedules,
                      int century, OccurrenceObserver& observer)
        : observer_(&observer) {
        reset(events, reschedules, century);
    }

    // A new pass over the table; the indexes are built again when asked for.
    // Without keep_rules the block's rules are read anew each time asked,
    // for a block of few events whose memory counts.
    void reset(std::span<EventRecord> events, std::span<const RescheduleRecord> reschedules,
               int century, bool keep_rules = true);

    int century() const { return century_; }
    OccurrenceObserver& observer() const { return *observer_; }
    std::span<EventRecord> events() const { return events_; }
    std::span<const RescheduleRecord> reschedules() const { return reschedules_; }

    // The first event of the block with this number (its sign ignored).
    EventRecord* find_event(std::int32_t number);

    // The repeat rule of an event of the block, read again only when its rule
    // fields or the century differ from those it was last read with, so that
    // a run of passes over an unchanged table reads each rule once. Nothing
    // for a record outside the block, or when the rules are not kept. It
    // stays in place for the pass.
    const RepeatRule* block_rule(const EventRecord& record);

    // The entries in force that carry the event's number.
    EventEntries entries_of(std::int32_t event_number);
    // The exception of the event's occurrence on a day.
    OccurrenceException exception_of(std::int32_t event_number, JulianDay day) {
        return entries_of(event_number).exception_of(day);
    }
    // The first entry in force of the event whose new date is the day.
    std::optional<std::size_t> entry_moved_onto(std::int32_t event_number, JulianDay day) {
        return entries_of(event_number).moved_onto(day);
    }
    // An entry in force moved onto a date, and that date.
    struct Moved {
        JulianDay day;
        std::size_t entry;  // index in the reschedule block
    };
    // Every entry in force whose new date is the day, in block order.
    std::span<const Moved> entries_moved_onto(JulianDay day);

  private:
    using Entry = EventEntries::Entry;

    void index_events();
    void index_reschedules();

    OccurrenceObserver* observer_;
    std::span<EventRecord> events_;
    std::span<const RescheduleRecord> reschedules_;
    int century_ = 1900;

    // The number index is kept from pass to pass while the block holds the
    // same numbers in the same places. Numbers are given out one after the
    // other, so they are dense: a table by number finds each at once.
    // Numbers beyond its end (or below 0) are found in a sorted list.
    bool events_indexed_ = false;
    std::vector<std::int32_t> indexed_numbers_;  // in block order
    std::vector<std::uint32_t> by_number_;       // block index + 1 by number; 0 for none
    std::vector<std::pair<std::int32_t, std::uint32_t>> sparse_numbers_;  // sorted
    bool reschedules_indexed_ = false;
    std::vector<Entry> by_event_;  // by number, block order
    // A bit for each number that may have entries, to pass the others by quickly.
    std::vector<std::uint64_t> maybe_entries_;
    std::vector<Moved> moved_;  // by new day, block order among equal days

    // The rules of the block's events by their place, each with the fields
    // and the century it was read from; as long as the block, from reset()
    // on, so that no rule moves during a pass.
    struct ReadRule {
        bool read = false;
        int century = 0;
        EventRecord::RuleFields fields{};
        RepeatRule rule;
    };
    std::vector<ReadRule> rules_;
    bool keep_rules_ = true;
};

}  // namespace qv
