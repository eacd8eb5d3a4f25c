// The events file read a buffer of records at a time, for a pass that visits
// each event once and keeps few of them, such as the today report: its
// memory stays the same whatever the number of events. Opening reads the
// header and the reschedule block; the event records are then read in file
// order, as many times as asked, from the file as it was opened (a save that
// replaces the file meanwhile is not seen).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "events/events_file.h"
#include "events/events_table.h"
#include "platform/files.h"

namespace qv {

// An events file opened, its header read and checked, as every load does it.
struct OpenedEventsFile {
    LoadOutcome outcome;  // Loaded when the records can be read
    std::optional<platform::InputFile> file;
    std::optional<EventsFileHeader> header;  // whenever there is one
    EventsFileLayout layout;
};
OpenedEventsFile open_events_file(const std::string& path);

class EventsFileReader {
  public:
    // The outcomes of EventsTable::load, without reading the event records.
    LoadOutcome open(const std::string& path);

    const std::string& path() const { return path_; }
    const EventsFileHeader& header() const { return header_; }
    int event_count() const { return layout_.event_count; }
    std::span<const RescheduleRecord> reschedules() const { return reschedules_; }

    // Calls visit with each buffer of event records in file order and the
    // place in the file of its first record. False when the records could
    // not all be read.
    bool read_events(
        const std::function<void(std::span<EventRecord> records, std::size_t first)>& visit);

  private:
    std::string path_;
    std::optional<platform::InputFile> file_;
    EventsFileHeader header_;
    EventsFileLayout layout_;
    std::vector<RescheduleRecord> reschedules_;
    std::vector<EventRecord> buffer_;
};

}  // namespace qv
