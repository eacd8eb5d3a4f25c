// Import: an iCalendar text read into event records, without touching any
// file. A VEVENT written by export gives back its record and reschedule
// entries byte for byte from its X- properties; what another program changed
// in its SUMMARY, times, deleted or moved dates is taken over. A VEVENT of
// another program becomes a new event: its RRULE, where the repeat language
// has the same dates, a repeating event; its EXDATEs and overriding VEVENTs
// (RECURRENCE-ID) deleted and moved occurrences; its first alarm the early
// warning. Whatever has no place in an event is refused, one VEVENT at a
// time, with the reason.
//
// read_ics is the one entry point for any bytes (fuzzed as such): it never
// fails on bad input, it reports it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/records.h"
#include "ical/record_properties.h"

namespace qv::ical {

struct ImportSettings {
    int century = 1900;
};

struct Refusal {
    std::string event;  // its SUMMARY, else its UID
    std::string reason;
};

struct ImportedEvent {
    RecordFields fields;  // a new event's number and its entries' numbers are 0
    std::string uid;
    bool own = false;      // written by export, with its record's fields
    bool changed = false;  // an own event that another program changed
    bool summary_cut = false;
    // The SUMMARY, when some of its characters have no place in code page
    // 437 (they are stored as '?'); empty otherwise.
    std::string summary_lost;
};

struct ImportedCalendar {
    std::string problem;  // the text is no iCalendar at all
    std::optional<EventsFileHeader> header;
    std::string file_id;  // of the events file it was exported from
    std::vector<ImportedEvent> events;
    std::vector<Refusal> refusals;
    // What a whole file's calendar keeps besides its events: restored only
    // into an empty events file.
    std::vector<PlacedEvent> kept_events;
    std::vector<PlacedReschedule> kept_reschedules;
};

ImportedCalendar read_ics(std::string_view text, const ImportSettings& settings);

}  // namespace qv::ical
