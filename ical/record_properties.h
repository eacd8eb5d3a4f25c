// The X- properties that carry an event record's own fields through a
// VEVENT, so that a file written by export gives back the very same bytes:
//
//   X-QUORVEL-EVENT-NUMBER   the event number, decimal
//   X-QUORVEL-TYPE           the type byte, decimal
//   X-QUORVEL-START-DATE     mm/dd/yy as stored
//   X-QUORVEL-START-TIME     hhmm
//   X-QUORVEL-END-TIME       hhmm
//   X-QUORVEL-LINK           0, +n after, -n before event n, +-7777777 Easter
//   X-QUORVEL-PRINT          the print letters "biu"
//   X-QUORVEL-REPEAT-ANSWER  'n', 's' or 'y'
//   X-QUORVEL-REPEAT         the repeat block up to the early warning
//   X-QUORVEL-CALENDARS      the calendars it shows on: 'd', 'm', 'b' or 'x'
//   X-QUORVEL-DESCRIPTION    the 32 description bytes, padding included
//   X-QUORVEL-RESERVED       the bytes the program does not use (17, 30-33, 85)
//   X-QUORVEL-RESCHEDULE     one per reschedule entry of the event: its place
//                            in the reschedule block, a blank, its 30 bytes
//
// Texts are encoded by field_text.h. The standard properties (SUMMARY,
// DTSTART, RRULE...) are the same record as other programs read it.
#pragma once

#include <libical/ical.h>

#include <optional>
#include <string>
#include <vector>

#include "events/records.h"

namespace qv::ical {

inline constexpr const char* kEventNumberProperty = "X-QUORVEL-EVENT-NUMBER";

// A reschedule entry with its place in the file's reschedule block.
struct PlacedReschedule {
    int place = 0;
    RescheduleRecord record;
};

// An event record kept whole, with its place in the event block.
struct PlacedEvent {
    int place = 0;
    EventRecord record;
};

// The records a whole calendar carries besides its VEVENTs: deleted events
// (they are no VEVENTs) and entries of no exported event, so that a file
// restored from it is the same.
inline constexpr const char* kKeptEventProperty = "X-QUORVEL-KEPT-EVENT";
inline constexpr const char* kKeptRescheduleProperty = "X-QUORVEL-KEPT-RESCHEDULE";

// "<place> <encoded bytes>"
std::string placed_text(std::size_t place, std::string_view bytes);
// The place and the bytes of a placed text; nothing unless it holds a place
// and exactly `size` bytes.
std::optional<std::pair<int, std::string>> read_placed(std::string_view text, std::size_t size);

struct RecordFields {
    EventRecord record;
    std::vector<PlacedReschedule> reschedules;
};

void add_record_properties(icalcomponent* vevent, const RecordFields& fields);

// Whether the VEVENT carries a record's fields at all.
bool has_record_properties(icalcomponent* vevent);

// The record the properties give; nothing, with the reason, when one is
// missing or does not fit its field.
std::optional<RecordFields> read_record_properties(icalcomponent* vevent, std::string& problem);

}  // namespace qv::ical
