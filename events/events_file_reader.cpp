/*
 * Opens an events file, checks its header, and passes the event records to a visitor one buffer at
 * a time. open_events_file makes the checks for both EventsFileReader and EventsTable::load.
 * EventsFileReader::open then loads the reschedules and keeps the file, which read_events needs:
 * without a successful open it returns false.
 */
#include "events/events_file_reader.h"

#include <algorithm>
#include <array>

namespace qv {
namespace {

// Records read at once: about ten kilobytes.
constexpr std::size_t kBufferRecords = 128;

LoadOutcome unreadable(const std::string& path) {
    return {LoadStatus::Unreadable, path + ": the file cannot be read"};
}

}  // namespace

OpenedEventsFile open_events_file(const std::string& path) {
    OpenedEventsFile opened;
    // Something that is there but no file (a directory) is unreadable, not
    // missing: creating a file in its place could only fail.
    if (!platform::path_exists(path)) {
        opened.outcome = {LoadStatus::NotFound, {}};
        return opened;
    }
    auto file = platform::InputFile::open(path);
    if (!file) {
        opened.outcome = unreadable(path);
        return opened;
    }
    opened.file.emplace(std::move(*file));
    const std::uint64_t size = opened.file->size();
    // Tested before reading, so a short file counts as Damaged and not as Unreadable.
    if (size < EventsFileHeader::kSize) {
        opened.outcome = {LoadStatus::Damaged, path + ": " + too_short_for_header(size)};
        return opened;
    }
    std::array<std::uint8_t, EventsFileHeader::kSize> header_bytes;
    // Leaves the file positioned just after the header, where EventsTable::load goes on reading
    // the event block.
    if (!opened.file->read_exact(header_bytes.data(), header_bytes.size())) {
        opened.outcome = unreadable(path);
        return opened;
    }
    opened.header = EventsFileHeader::read(header_bytes);
    opened.layout = events_file_layout(*opened.header, size);
    if (opened.layout.status == DecodeStatus::Unconverted) {
        opened.outcome = {LoadStatus::Unconverted, {}};
    } else if (opened.layout.status == DecodeStatus::Damaged) {
        opened.outcome = {LoadStatus::Damaged, path + ": " + opened.layout.problem};
    } else {
        opened.outcome = {LoadStatus::Loaded, {}};
    }
    return opened;
}

LoadOutcome EventsFileReader::open(const std::string& path) {
    path_ = path;
    // Everything from an earlier file is dropped first, so a failed open cannot leave its records
    // readable.
    file_.reset();
    header_ = {};
    layout_ = {};
    reschedules_ = {};
    OpenedEventsFile opened = open_events_file(path);
    if (opened.header) header_ = *opened.header;
    if (opened.outcome.status != LoadStatus::Loaded) return opened.outcome;
    layout_ = opened.layout;
    // The bytes are read straight over the records, so a record may hold nothing but its file
    // bytes.
    static_assert(sizeof(RescheduleRecord) == RescheduleRecord::kSize);
    reschedules_.resize(static_cast<std::size_t>(layout_.reschedule_count));
    if (!opened.file->read_exact_at(layout_.reschedules_offset(), reschedules_.data(),
                                    reschedules_.size() * RescheduleRecord::kSize)) {
        reschedules_ = {};
        return unreadable(path);
    }
    // Set last: until the reschedules are in, read_events has no file to read.
    file_.emplace(std::move(*opened.file));
    return opened.outcome;
}

bool EventsFileReader::read_events(
    const std::function<void(std::span<EventRecord> records, std::size_t first)>& visit) {
    static_assert(sizeof(EventRecord) == EventRecord::kSize);
    if (!file_) return false;
    const auto count = static_cast<std::size_t>(layout_.event_count);
    // With no events the buffer is empty, but the loop is not entered and the result is true.
    buffer_.resize(std::min(count, kBufferRecords));
    // 300 events come as 128, 128 and 44 records, with first at 0, 128 and 256.
    for (std::size_t first = 0; first < count; first += buffer_.size()) {
        const std::size_t n = std::min(buffer_.size(), count - first);
        if (!file_->read_exact_at(EventsFileLayout::events_offset() + first * EventRecord::kSize,
                                  buffer_.data(), n * EventRecord::kSize))
            return false;
        // The next read overwrites these records, so visit must copy what it keeps. When a later
        // read fails, the earlier buffers have already been visited.
        visit(std::span<EventRecord>(buffer_.data(), n), first);
    }
    return true;
}

}  // namespace qv
