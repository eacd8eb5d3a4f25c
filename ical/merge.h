// Imported events into an events file: new events take the next numbers,
// events of this very file (or of any file, into an empty one) keep theirs
// and replace the record of that number (so do other programs' events
// imported before, found by their UID), and nothing already in the file is
// lost. The header's counts are recomputed; next_event_number stays above every number.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "events/events_file.h"
#include "ical/foreign_uids.h"
#include "ical/ics_import.h"

namespace qv::ical {

struct MergeReport {
    std::vector<std::size_t> added;      // indexes in the event block
    std::vector<std::size_t> updated;    // indexes in the event block
    std::vector<std::size_t> unchanged;  // own events the file holds as they are
    std::vector<Refusal> refusals;
    std::vector<std::optional<std::int32_t>> numbers;  // each imported event's here; none: refused
};

// The name an events file has in UIDs: a hash of the machine and the file's
// full path, eight hexadecimal digits.
std::string file_identity(const std::string& path);

// Another program's event whose UID `known_uids` holds replaces the event of
// that number instead of being added again.
MergeReport merge_calendar(DecodedEventsFile& file, const ImportedCalendar& calendar,
                           std::string_view file_id, const ForeignUids& known_uids = {});

// Removes the event of that number with its reschedule entries.
void remove_event(DecodedEventsFile& file, std::int32_t event_number);

// The file's bytes with the header's counts as the records stand.
platform::Bytes encode_with_counts(DecodedEventsFile& file);

}  // namespace qv::ical
