// The events file as bytes: the 71-byte header, then the event records, then
// the reschedule records, with no gaps. Reading and writing here are pure;
// events_table.h does the file access.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "events/records.h"
#include "platform/files.h"

namespace qv {

enum class DecodeStatus {
    Ok,
    Unconverted,  // a version word other than 500: a file of an earlier release
    Damaged,      // too short for its header or for the records it announces
};

struct DecodedEventsFile {
    DecodeStatus status = DecodeStatus::Damaged;
    EventsFileHeader header;  // as read (EventsFileHeader::read) whenever there is one
    std::vector<EventRecord> events;
    std::vector<RescheduleRecord> reschedules;
    std::string problem;  // what is wrong, when the file is damaged
};

// Where the records announced by a header lie in a file of file_size bytes:
// the event block right after the header, then the reschedule block.
struct EventsFileLayout {
    DecodeStatus status = DecodeStatus::Damaged;
    int event_count = 0;
    int reschedule_count = 0;
    std::string problem;  // what is wrong, when the file is damaged

    static constexpr std::size_t events_offset() { return EventsFileHeader::kSize; }
    std::size_t reschedules_offset() const {
        return events_offset() + static_cast<std::size_t>(event_count) * EventRecord::kSize;
    }
};
EventsFileLayout events_file_layout(const EventsFileHeader& header, std::uint64_t file_size);
// The problem of a file too short to hold a header.
std::string too_short_for_header(std::uint64_t file_size);

// Reads the header and, for a file of this release, the records it announces.
// Bytes beyond them are not part of the file's data and are ignored.
DecodedEventsFile decode_events_file(std::span<const std::uint8_t> bytes);

// The file of a header and its records; the header is written as given.
platform::Bytes encode_events_file(const EventsFileHeader& header,
                                   std::span<const EventRecord> events,
                                   std::span<const RescheduleRecord> reschedules);

// The first five header words, as the program holds them, each followed by
// '*': shown before the "Conversion Required" window.
std::string header_words_text(const EventsFileHeader& header);

// The window shown for a file of an earlier release, before the program ends.
inline constexpr std::string_view kConversionRequiredTitle = "Conversion Required";
inline constexpr std::array<std::string_view, 5> kConversionRequiredLines = {
    "It appears to me that you are running Quorvel",
    "with an unconverted events file. Please",
    "run the SETUP program on the Quorvel",
    "distribution disk to convert the events file to",
    "version 5.0 format. Then restart Quorvel!",
};

// The question asked when the events file is missing: the first line is
// followed by the file name; 'Y' or 'y' creates an empty file.
inline constexpr std::string_view kCannotLocateFile = "Quorvel cannot locate the data file - ";
inline constexpr std::string_view kCreateOrExit =
    "Please press 'Y' to create it or any other key to exit.";

}  // namespace qv
