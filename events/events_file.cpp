#include "events/events_file.h"

namespace qv {
namespace {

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

DecodedEventsFile damaged(std::string problem) {
    DecodedEventsFile file;
    file.problem = std::move(problem);
    return file;
}

}  // namespace

DecodedEventsFile decode_events_file(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < EventsFileHeader::kSize)
        return damaged("the file holds " + std::to_string(bytes.size()) +
                       " bytes, fewer than its 71-byte header");
    DecodedEventsFile file;
    file.header = EventsFileHeader::read(bytes.first<EventsFileHeader::kSize>());
    if (file.header.version() != EventsFileHeader::kCurrentVersion) {
        file.status = DecodeStatus::Unconverted;
        return file;
    }
    const int events = file.header.event_count();
    const int reschedules = file.header.reschedule_count();
    if (events < 0 || reschedules < 0)
        return damaged("the header counts " + std::to_string(events) + " events and " +
                       std::to_string(reschedules) + " reschedules");
    const std::size_t events_end = EventsFileHeader::kSize + events * EventRecord::kSize;
    const std::size_t needed = events_end + reschedules * RescheduleRecord::kSize;
    if (bytes.size() < needed)
        return damaged("the header announces " + std::to_string(events) + " events and " +
                       std::to_string(reschedules) + " reschedules (" + std::to_string(needed) +
                       " bytes) but the file holds " + std::to_string(bytes.size()) + " bytes");
    file.events = read_records<EventRecord>(bytes.subspan(EventsFileHeader::kSize), events);
    file.reschedules = read_records<RescheduleRecord>(bytes.subspan(events_end), reschedules);
    file.status = DecodeStatus::Ok;
    return file;
}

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
    for (const int word :
         {header.event_count(), header.deleted_count(), header.special_repeater_count(),
          header.reschedule_count(), header.version()})
        text += std::to_string(word) + '*';
    return text;
}

}  // namespace qv
