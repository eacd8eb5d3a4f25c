/*
 * Keeps the exceptions to a repeating event as records in the table's reschedule block. Both
 * lookups run one linear scan that differs only in its match test, and the delete, move and
 * restore calls go through the occurrence lookup before they change the table. No state is held
 * here, so an entry's index is good only until the block changes.
 */
#include "events/reschedules.h"

#include "dates/stored_date.h"

namespace qv {
namespace {

// Expects an index within the block. The texts are copied into strings, so they outlive later
// changes to the table; a deletion leaves them empty.
OccurrenceEntry entry_at(const EventsTable& table, std::size_t index) {
    const RescheduleRecord& record = table.reschedules()[index];
    if (record.deletes_occurrence()) return {OccurrenceEntry::Kind::Deleted, index, {}, {}, {}};
    return {OccurrenceEntry::Kind::Moved, index, std::string(record.new_date_text()),
            std::string(record.new_start_time_text()), std::string(record.new_end_time_text())};
}

template <typename Matches>
OccurrenceEntry first_entry(const EventsTable& table, std::int32_t event_number, Matches matches) {
    const auto entries = table.reschedules();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const RescheduleRecord& record = entries[i];
        // Records in any other state are passed over, so an occurrence whose entry is no longer in
        // force can be given a new one.
        if (record.state() == RescheduleState::InForce && record.event_number() == event_number &&
            matches(record))
            return entry_at(table, i);
    }
    // The index is 0 here too, which is also a real position, so callers must test the kind first.
    return {};
}

bool append_entry(EventsTable& table, std::int32_t event_number, std::string_view occurrence_date,
                  std::string_view new_date, std::string_view new_start_time,
                  std::string_view new_end_time) {
    // Looking before adding keeps each occurrence to one entry in force: moving 03/09/26 after
    // deleting it returns false and leaves the deletion standing.
    if (find_occurrence_entry(table, event_number, occurrence_date).kind !=
        OccurrenceEntry::Kind::None)
        return false;
    return table.add_reschedule(RescheduleRecord::in_force(event_number, occurrence_date, new_date,
                                                           new_start_time, new_end_time));
}

}  // namespace

OccurrenceEntry find_occurrence_entry(const EventsTable& table, std::int32_t event_number,
                                      std::string_view occurrence_date) {
    return first_entry(table, event_number, [&](const RescheduleRecord& record) {
        return record.occurrence_date_text() == occurrence_date;
    });
}

OccurrenceEntry find_entry_moved_onto(const EventsTable& table, std::int32_t event_number,
                                      std::string_view new_date) {
    // Nothing stops two occurrences from being moved onto the same date; the one earlier in the
    // block is returned.
    return first_entry(table, event_number, [&](const RescheduleRecord& record) {
        return !record.deletes_occurrence() && record.new_date_text() == new_date;
    });
}

bool delete_occurrence(EventsTable& table, std::int32_t event_number,
                       std::string_view occurrence_date) {
    return append_entry(table, event_number, occurrence_date, RescheduleRecord::kDeletedOccurrence,
                        kNoTime, kNoTime);
}

bool reschedule_occurrence(EventsTable& table, std::int32_t event_number,
                           std::string_view occurrence_date, std::string_view new_date,
                           std::string_view new_start_time, std::string_view new_end_time) {
    return append_entry(table, event_number, occurrence_date, new_date, new_start_time,
                        new_end_time);
}

bool restore_occurrence(EventsTable& table, std::int32_t event_number,
                        std::string_view occurrence_date) {
    const OccurrenceEntry entry = find_occurrence_entry(table, event_number, occurrence_date);
    if (entry.kind == OccurrenceEntry::Kind::None) return false;
    return table.remove_reschedule(entry.index);
}

}  // namespace qv
