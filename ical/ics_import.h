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
// Every time with a zone (TZID or UTC) becomes the wall clock of the zone
// this program runs in (TZ); a floating time stays as written. A repeating
// event whose time here moves with daylight saving time is refused.
//
// The text is read one VEVENT at a time (see ics_stream.h), never into one
// tree, and the reading stops as soon as the events file can take no more.
//
// read_ics is the one entry point for any bytes (fuzzed as such): it never
// fails on bad input, it reports it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "events/records.h"
#include "ical/foreign_uids.h"
#include "ical/record_properties.h"

namespace qv::ical {

// The largest file read: more than an events file can hold, well under
// what would strain the memory of the machine.
inline constexpr std::size_t kMaxImportBytes = 64u << 20;

struct ImportSettings {
    int century = 1900;
    std::string file_id;                              // of the events file imported into
    std::size_t room = static_cast<std::size_t>(-1);  // new events it can still take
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
    // Of an event made of an overriding VEVENT: its RECURRENCE-ID as written.
    std::string recurrence_id;
};

// What tells the event from every other: its UID, or for one made of an
// overriding VEVENT, the override's identity (foreign_uids.h).
std::string identity_of(const ImportedEvent& event);

struct ImportedCalendar {
    std::string problem;  // the text is no iCalendar at all
    std::optional<EventsFileHeader> header;
    std::string file_id;  // of the events file it was exported from
    std::vector<ImportedEvent> events;
    std::vector<Refusal> refusals;
    // What was mended or left out on the way, by VEVENT (its label, or empty
    // for the calendar itself): stray lines, messages of libical.
    std::vector<Refusal> notices;
    // What a whole file's calendar keeps besides its events: restored only
    // into an empty events file.
    std::vector<PlacedEvent> kept_events;
    std::vector<PlacedReschedule> kept_reschedules;
};

ImportedCalendar read_ics(std::string_view text, const ImportSettings& settings);

// Why a file of that many bytes is not read, or nothing.
std::optional<std::string> size_problem(std::uint64_t bytes);

// A notice as this program's line about the file: "FILE: VEVENT "label": text".
std::string notice_line(const std::string& file, const Refusal& notice);

// An event whose SUMMARY lost characters: "SUMMARY (stored as DESCRIPTION)".
std::string lost_characters_line(const ImportedEvent& event);

}  // namespace qv::ical
