/*
 * Gives quick access to a block of events and its reschedule records, which stay in the caller's
 * storage and must outlive their use here. reset() takes the block and marks the indexes stale;
 * the first lookup that needs an index builds it. Events are found by number through a direct
 * table with a sorted list for outlying numbers, reschedules through one list sorted by event and
 * another by new day. Rules read from the block's records can be kept between blocks and are
 * checked against the record's fields before reuse.
 */
#include "repeat/occurrence_sources.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "dates/stored_date.h"

namespace qv {
namespace {

// A multiple of 64, so that the bits fill whole 64-bit words: 16384 bits make 256 words.
constexpr std::size_t kNumberBits = 1 << 14;

// Numbers below this length are indexed by a table: room for every number
// given out so far in a file whose events were numbered one after the other,
// deletes and purges included, at four bytes each.
std::size_t dense_table_length(std::size_t events) { return 2 * events + 1024; }

std::size_t number_bit(std::int32_t number) {
    // Made unsigned first, as a negative number would leave a negative remainder. Numbers may
    // share a bit, as 1 and 16385 do, so a set bit only means that entries are possible.
    return static_cast<std::uint32_t>(number) % kNumberBits;
}

std::optional<JulianDay> stored_day(std::string_view mmddyy, int century) {
    const auto date = read_stored_date(mmddyy, century);
    if (!date) return std::nullopt;
    return to_day_number(*date);
}

}  // namespace

void OccurrenceSources::reset(std::span<EventRecord> events,
                              std::span<const RescheduleRecord> reschedules, int century,
                              bool keep_rules) {
    // The century is part of what the reschedule index holds, since stored dates become day
    // numbers with it; a new century therefore needs a new index even for the same records.
    events_ = events;
    reschedules_ = reschedules;
    century_ = century;
    events_indexed_ = false;
    reschedules_indexed_ = false;
    keep_rules_ = keep_rules;
    // The rules only grow in number, and those of an earlier block stay until block_rule() finds
    // that their fields differ. Growing may move them, so pointers handed out by block_rule() must
    // not be kept across a reset.
    if (keep_rules && rules_.size() < events.size()) rules_.resize(events.size());
}

void OccurrenceSources::index_events() {
    events_indexed_ = true;
    // The index holds positions, not pointers, so it still fits when another block carries the
    // same numbers in the same order.
    const bool unchanged = indexed_numbers_.size() == events_.size() &&
                           std::equal(events_.begin(), events_.end(), indexed_numbers_.begin(),
                                      [](const EventRecord& event, std::int32_t number) {
                                          return event.event_number() == number;
                                      });
    if (unchanged) return;
    indexed_numbers_.clear();
    // A slot holds the position plus one, with 0 for no event. For 3 events the table has 1030
    // slots: number 7 at position 0 is stored as 1 in slot 7, while number 5000 goes to the sparse
    // list.
    by_number_.assign(dense_table_length(events_.size()), 0);
    sparse_numbers_.clear();
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const std::int32_t number = events_[i].event_number();
        indexed_numbers_.push_back(number);
        const auto index = static_cast<std::uint32_t>(i);
        if (number >= 0 && static_cast<std::size_t>(number) < by_number_.size()) {
            // The first event of the block with a number is the one found.
            if (by_number_[static_cast<std::size_t>(number)] == 0)
                by_number_[static_cast<std::size_t>(number)] = index + 1;
        } else {
            sparse_numbers_.emplace_back(number, index);
        }
    }
    // Equal numbers keep block order, so the first is found first.
    std::stable_sort(sparse_numbers_.begin(), sparse_numbers_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

EventRecord* OccurrenceSources::find_event(std::int32_t number) {
    if (!events_indexed_) index_events();
    // The sign of a link is only its direction, so it is dropped. Widening to 64 bits comes first,
    // because the lowest 32-bit value has no positive counterpart in 32 bits.
    const std::int64_t magnitude = std::llabs(std::int64_t{number});
    if (static_cast<std::uint64_t>(magnitude) < by_number_.size()) {
        const std::uint32_t at = by_number_[static_cast<std::size_t>(magnitude)];
        return at == 0 ? nullptr : &events_[at - 1];
    }
    const auto at = std::lower_bound(
        sparse_numbers_.begin(), sparse_numbers_.end(), magnitude,
        [](const auto& entry, std::int64_t wanted) { return entry.first < wanted; });
    if (at == sparse_numbers_.end() || at->first != magnitude) return nullptr;
    return &events_[at->second];
}

const RepeatRule* OccurrenceSources::block_rule(const EventRecord& record) {
    // std::less orders pointers even when they belong to different arrays, which the plain
    // operator does not promise; the record may lie outside the block.
    const std::less<const EventRecord*> before;
    const EventRecord* first = events_.data();
    if (!keep_rules_ || before(&record, first) || !before(&record, first + events_.size()))
        return nullptr;
    ReadRule& read = rules_[static_cast<std::size_t>(&record - first)];
    const EventRecord::RuleFields fields = record.rule_fields();
    // The slot belongs to a position, not to an event, so a different record there or an edited
    // field, such as a link set to 0, makes the rule be read anew in place.
    if (!read.read || read.century != century_ || !read.fields.same_as(fields))
        read = {true, century_, fields, RepeatRule::of(record, century_)};
    return &read.rule;
}

void OccurrenceSources::index_reschedules() {
    by_event_.clear();
    moved_.clear();
    maybe_entries_.assign(kNumberBits / 64, 0);
    for (std::size_t i = 0; i < reschedules_.size(); ++i) {
        const RescheduleRecord& record = reschedules_[i];
        if (record.state() != RescheduleState::InForce) continue;
        const bool deletes = record.deletes_occurrence();
        // A date that cannot be read leaves its day empty. A move with an unreadable new date
        // still takes the occurrence away from its old day but is not listed in moved_.
        const Entry entry{
            record.event_number(), stored_day(record.occurrence_date_text(), century_),
            deletes ? std::nullopt : stored_day(record.new_date_text(), century_), deletes, i};
        by_event_.push_back(entry);
        const std::size_t bit = number_bit(entry.event_number);
        // The remainder is taken before the shift: event number 100 sets bit 36 of word 1.
        maybe_entries_[bit / 64] |= std::uint64_t{1} << bit % 64;
        if (entry.new_day) moved_.push_back({*entry.new_day, i});
    }
    // Stable, so entries of one event keep the order of the records, and exception_of() and
    // moved_onto() answer with the earliest match.
    std::stable_sort(by_event_.begin(), by_event_.end(), [](const Entry& a, const Entry& b) {
        return a.event_number < b.event_number;
    });
    std::stable_sort(moved_.begin(), moved_.end(),
                     [](const Moved& a, const Moved& b) { return a.day < b.day; });
    reschedules_indexed_ = true;
}

EventEntries OccurrenceSources::entries_of(std::int32_t event_number) {
    if (!reschedules_indexed_) index_reschedules();
    const std::size_t bit = number_bit(event_number);
    // A clear bit proves that the event has no entry in force and saves both searches; a bit set
    // by another number just leads to an empty range.
    if ((maybe_entries_[bit / 64] >> bit % 64 & 1) == 0) return EventEntries();
    const auto first = std::lower_bound(
        by_event_.begin(), by_event_.end(), event_number,
        [](const Entry& entry, std::int32_t number) { return entry.event_number < number; });
    const auto last = std::upper_bound(
        first, by_event_.end(), event_number,
        [](std::int32_t number, const Entry& entry) { return number < entry.event_number; });
    // The result refers to by_event_ itself, so it holds only until the reschedules are indexed
    // again.
    return EventEntries({first, last});
}

OccurrenceException EventEntries::exception_of(JulianDay day) const {
    for (const Entry& entry : entries_) {
        // An entry without a readable occurrence date compares unequal to every day and is passed
        // over.
        if (entry.occurrence != day) continue;
        return {
            entry.deletes ? OccurrenceException::Kind::Deleted : OccurrenceException::Kind::Moved,
            entry.index};
    }
    return {};
}

std::optional<std::size_t> EventEntries::moved_onto(JulianDay day) const {
    for (const Entry& entry : entries_) {
        if (entry.new_day == day) return entry.index;
    }
    return std::nullopt;
}

std::optional<JulianDay> EventEntries::first_moved_onto(JulianDay after, JulianDay limit) const {
    std::optional<JulianDay> first;
    // The entries are ordered by record, not by day, so all are looked at: with new days 108 and
    // 103 in (100, 110] the answer is 103.
    for (const Entry& entry : entries_) {
        if (!entry.new_day || *entry.new_day <= after || *entry.new_day > limit) continue;
        if (!first || *entry.new_day < *first) first = entry.new_day;
    }
    return first;
}

std::span<const OccurrenceSources::Moved> OccurrenceSources::entries_moved_onto(JulianDay day) {
    if (!reschedules_indexed_) index_reschedules();
    // Searches the moves of all events together; on a shared day they come in record order.
    const auto first = std::lower_bound(moved_.begin(), moved_.end(), day,
                                        [](const Moved& m, JulianDay d) { return m.day < d; });
    const auto last = std::upper_bound(first, moved_.end(), day,
                                       [](JulianDay d, const Moved& m) { return d < m.day; });
    return {first, last};
}

}  // namespace qv
