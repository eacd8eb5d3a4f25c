// Single occurrences of a repeating event deleted or moved without changing
// its rule. Each is one entry of the reschedule block, found by the event's
// number and the occurrence's stored date "mm/dd/yy"; an occurrence carries
// at most one entry in force. Entries are appended at the end of the block
// (which grows as needed) and removed only by marking them, so that they
// leave the file at the next save.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "events/events_table.h"

namespace qv {

struct OccurrenceEntry {
    enum class Kind { None, Deleted, Moved };
    Kind kind = Kind::None;
    std::size_t index = 0;  // in the reschedule block, unless None
    // For a moved occurrence: the new stored date and times.
    std::string new_date, new_start_time, new_end_time;
};

// The entry in force of an event's occurrence on a date.
OccurrenceEntry find_occurrence_entry(const EventsTable& table, std::int32_t event_number,
                                      std::string_view occurrence_date);

// The first entry in force that moves an occurrence of the event onto a date.
OccurrenceEntry find_entry_moved_onto(const EventsTable& table, std::int32_t event_number,
                                      std::string_view new_date);

// Appends an entry that deletes the occurrence. False when the occurrence
// already carries an entry (nothing is added).
bool delete_occurrence(EventsTable& table, std::int32_t event_number,
                       std::string_view occurrence_date);

// Appends an entry that moves the occurrence to a new date and times. False
// when the occurrence already carries an entry.
bool reschedule_occurrence(EventsTable& table, std::int32_t event_number,
                           std::string_view occurrence_date, std::string_view new_date,
                           std::string_view new_start_time, std::string_view new_end_time);

// Removes the occurrence's entry, so that it is shown by the rule again.
// False when it had none.
bool restore_occurrence(EventsTable& table, std::int32_t event_number,
                        std::string_view occurrence_date);

}  // namespace qv
