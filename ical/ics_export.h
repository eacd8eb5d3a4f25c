// Export: the events file as an iCalendar text, one VEVENT per live event.
//
// Each VEVENT carries a stable UID (the event number and the file, or the
// UID another program gave the event), DTSTAMP (the time of the export), the
// description as SUMMARY, DTSTART and DTEND (a date for an event without a
// time, the local wall-clock time otherwise), an RRULE where one selects
// exactly the event's dates, else the dates themselves within the horizon
// as RDATE; deleted occurrences as EXDATE and moved ones as overriding
// VEVENTs with RECURRENCE-ID; the early warning as a VALARM; and the
// record's own fields as X- properties (record_properties.h), so that
// import gives back the same bytes. An event with no date at all within
// reach keeps its start as DTSTART and excludes it again (EXDATE). The whole
// file's calendar also keeps its header, its deleted events and the entries
// of no live event in X- properties of its own (record_properties.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dates/day_number.h"
#include "events/events_file.h"
#include "ical/foreign_uids.h"

namespace qv::ical {

// The days over which dates are listed where no RRULE is exact.
struct Horizon {
    Date first;
    Date last;  // included
};

// From 1 January of the year before today's to 31 December five years on.
Horizon default_horizon(const Date& today);

struct ExportSettings {
    int century = 1900;
    Horizon horizon;
    std::string file_id;  // names the events file in UIDs (file_identity.h)
    // DTSTAMP and LAST-MODIFIED, in seconds since 1970 (UTC): the time of the export.
    std::int64_t stamp = 946684800;
    ForeignUids foreign_uids;  // events keep the UIDs other programs gave them
};

// "<number>-<file id>@quorvel"
std::string event_uid(std::int32_t event_number, std::string_view file_id);

class Exporter {
  public:
    Exporter(const DecodedEventsFile& file, const ExportSettings& settings);
    ~Exporter();
    Exporter(const Exporter&) = delete;
    Exporter& operator=(const Exporter&) = delete;

    // Indexes in the event block of the events that are exported.
    const std::vector<std::size_t>& exported() const { return exported_; }

    // The UID of the event at `index` of the block: its own, or the one
    // another program gave it.
    std::string uid_of(std::size_t index) const;

    // The whole file as one calendar, handed to `write` piece by piece as it
    // is made; false as soon as `write` fails.
    bool write_calendar(const std::function<bool(std::string_view)>& write);
    std::string calendar();
    // A calendar of the one event at `index` of the block, under `uid`.
    std::string event_calendar(std::size_t index, const std::string& uid);
    // `old_text` (a calendar of the event, as another program may have
    // written it) with what changed in the event at `index` since it was
    // written: its SUMMARY, its start and end (in the zone they were written
    // in), its RRULE, RDATE, EXDATE and moved dates, the alarm of its early
    // warning and its X-QUORVEL- fields. Every other property and component
    // stays as it was; SEQUENCE goes up, DTSTAMP and LAST-MODIFIED are the
    // stamp. What libical says of the old text goes to `messages`.
    std::string patched_calendar(std::size_t index, const std::string& old_text,
                                 std::vector<std::string>& messages);

  private:
    struct State;
    std::unique_ptr<State> state_;
    std::vector<std::size_t> exported_;
};

}  // namespace qv::ical
