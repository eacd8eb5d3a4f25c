// Imported events into an events file: new events take the next numbers,
// events of this very file (or of any file, into an empty one) keep theirs
// and replace the record of that number, and nothing already in the file is
// lost. The header's counts are recomputed; currurec stays above every number.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "events/events_file.h"
#include "ical/ics_import.h"

namespace qv::ical {

struct MergeReport {
    std::vector<std::size_t> added;      // indexes in the event block
    std::vector<std::size_t> updated;    // indexes in the event block
    std::vector<std::size_t> unchanged;  // own events the file holds as they are
    std::vector<Refusal> refusals;
};

// The name an events file has in UIDs: a hash of the machine and the file's
// full path, eight hexadecimal digits.
std::string file_identity(const std::string& path);

MergeReport merge_calendar(DecodedEventsFile& file, const ImportedCalendar& calendar,
                           std::string_view file_id);

// Removes the event of that number with its reschedule entries.
void remove_event(DecodedEventsFile& file, std::int32_t event_number);

// The file's bytes with the header's counts as the records stand.
platform::Bytes encode_with_counts(DecodedEventsFile& file);

}  // namespace qv::ical
