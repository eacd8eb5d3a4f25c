/*
 * Converts between the bytes of an events file and its header and records. events_file_layout
 * decides from the header and the file size whether the announced records can be there, and
 * decode_events_file copies records out only after it answers Ok. The reader that works on an open
 * file uses the same layout check, so both judge a file alike. encode_events_file goes the other
 * way and checks nothing.
 */
#include "events/events_file.h"

namespace qv {
namespace {

// The caller must already know that bytes holds count records and that count is not negative;
// neither is checked here.
template <typename Record>
std::vector<Record> read_records(std::span<const std::uint8_t> bytes, int count) {
    std::vector<Record> records;
    records.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        records.emplace_back(bytes.subspan(i * Record::kSize).template first<Record::kSize>());
    return records;
}

template <typename Record>
void append_records(platform::Bytes& out, std::span<const Record> records) {
    for (const Record& record : records)
        out.insert(out.end(), record.bytes().begin(), record.bytes().end());
}

// The status needs no setting, since a DecodedEventsFile starts as Damaged.
DecodedEventsFile damaged(std::string problem) {
    DecodedEventsFile file;
    file.problem = std::move(problem);
    return file;
}

}  // namespace

EventsFileLayout events_file_layout(const EventsFileHeader& header, std::uint64_t file_size) {
    EventsFileLayout layout;
    // Checked before the counts, so a file with another version word is reported as Unconverted
    // whatever its counts say, and the layout's own counts stay 0.
    if (header.version() != EventsFileHeader::kCurrentVersion) {
        layout.status = DecodeStatus::Unconverted;
        return layout;
    }
    const int events = header.event_count();
    const int reschedules = header.reschedule_count();
    // A negative count would turn into a huge size in the unsigned arithmetic below.
    if (events < 0 || reschedules < 0) {
        layout.problem = "the header counts " + std::to_string(events) + " events and " +
                         std::to_string(reschedules) + " reschedules";
        return layout;
    }
    // Stored before the size check because reschedules_offset() multiplies event_count. A file
    // found too short thus keeps its counts in the layout, and callers have to look at the status
    // first.
    layout.event_count = events;
    layout.reschedule_count = reschedules;
    const std::uint64_t needed = layout.reschedules_offset() +
                                 static_cast<std::uint64_t>(reschedules) * RescheduleRecord::kSize;
    if (file_size < needed) {
        layout.problem = "the header announces " + std::to_string(events) + " events and " +
                         std::to_string(reschedules) + " reschedules (" + std::to_string(needed) +
                         " bytes) but the file holds " + std::to_string(file_size) + " bytes";
        return layout;
    }
    layout.status = DecodeStatus::Ok;
    return layout;
}

DecodedEventsFile decode_events_file(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < EventsFileHeader::kSize) return damaged(too_short_for_header(bytes.size()));
    DecodedEventsFile file;
    file.header = EventsFileHeader::read(bytes.first<EventsFileHeader::kSize>());
    const EventsFileLayout layout = events_file_layout(file.header, bytes.size());
    file.status = layout.status;
    file.problem = layout.problem;
    // The header stays filled in for the caller, with both record lists empty.
    if (layout.status != DecodeStatus::Ok) return file;
    file.events =
        read_records<EventRecord>(bytes.subspan(layout.events_offset()), layout.event_count);
    file.reschedules = read_records<RescheduleRecord>(bytes.subspan(layout.reschedules_offset()),
                                                      layout.reschedule_count);
    return file;
}

std::string too_short_for_header(std::uint64_t file_size) {
    return "the file holds " + std::to_string(file_size) + " bytes, fewer than its 71-byte header";
}

// The header's counts are not taken from the spans, so the caller sets them first, as
// EventsTable::write does. With a wrong event count, a later decode would look for the reschedules
// at the wrong offset.
platform::Bytes encode_events_file(const EventsFileHeader& header,
                                   std::span<const EventRecord> events,
                                   std::span<const RescheduleRecord> reschedules) {
    platform::Bytes out(header.bytes().begin(), header.bytes().end());
    out.reserve(out.size() + events.size() * EventRecord::kSize +
                reschedules.size() * RescheduleRecord::kSize);
    append_records(out, events);
    append_records(out, reschedules);
    return out;
}

std::string header_words_text(const EventsFileHeader& header) {
    std::string text;
    // Counts of 3, 0, 1 and 2 with version 500 give "3*0*1*2*500*".
    for (const int word :
         {header.event_count(), header.deleted_count(), header.special_repeater_count(),
          header.reschedule_count(), header.version()})
        text += std::to_string(word) + '*';
    return text;
}

}  // namespace qv
