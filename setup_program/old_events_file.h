// Events files of earlier releases (".qve") and their conversion into the
// current events file. An older file has no event numbers and smaller records:
//
//   header      10 bytes  words: events + 32, deleted + 32, Special Repeaters,
//                         reschedules, version (212 "2.1C", 300 "3.0 ", 301-499 "4.x")
//   file text   31 bytes  only for version 430
//   events      53 bytes each            reschedules  42 bytes each
//   +0  type                              +0  state (5 in force)
//   +1  start date mm/dd/yy               +1  occurrence date
//   +9  start time hhmm                   +9  new start time
//   +13 description (20)                  +13 description of its event (20)
//   +33 repeat block (19)                 +33 new date
//   +52 not used                          +41 not used
//
// A reschedule record names its event by the description; the conversion
// gives it the number of the first event with that description.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "events/record_bytes.h"
#include "events/records.h"
#include "platform/files.h"

namespace qv {

class OldEventRecord : public RecordBytes<53> {
  public:
    static constexpr std::size_t kDescriptionLength = 20;
    using RecordBytes::RecordBytes;

    std::uint8_t type() const { return bytes_[kType]; }
    std::string_view start_date_text() const { return text(kStartDate, 8); }
    std::string_view start_time_text() const { return text(kStartTime, 4); }
    // All 20 bytes, NULs included.
    std::string_view description_bytes() const { return text(kDescription, kDescriptionLength); }
    std::span<const std::uint8_t, RepeatBlock::kSize> repeat_block_bytes() const {
        return std::span(bytes_).subspan<kRepeatBlock, RepeatBlock::kSize>();
    }

  private:
    static constexpr std::size_t kType = 0, kStartDate = 1, kStartTime = 9, kDescription = 13,
                                 kRepeatBlock = 33;
};

class OldRescheduleRecord : public RecordBytes<42> {
  public:
    using RecordBytes::RecordBytes;

    bool in_force() const { return bytes_[kState] == 5; }
    std::string_view occurrence_date_text() const { return text(kOccurrenceDate, 8); }
    std::string_view new_start_time_text() const { return text(kNewStartTime, 4); }
    std::string_view description_bytes() const {
        return text(kDescription, OldEventRecord::kDescriptionLength);
    }
    std::string_view new_date_text() const { return text(kNewDate, 8); }

  private:
    static constexpr std::size_t kState = 0, kOccurrenceDate = 1, kNewStartTime = 9,
                                 kDescription = 13, kNewDate = 33;
};

enum class OldFileStatus {
    Converted,
    NoEvents,        // nothing to convert: skipped
    UnknownVersion,  // not a file of an earlier release: skipped
    Damaged,         // shorter than its header says, or with impossible counts: refused
};

struct ConvertedEventsFile {
    OldFileStatus status = OldFileStatus::Damaged;
    std::string release;  // "2.1C", "3.0 " or "4.x", as the window shows it
    int event_count = 0;
    int special_repeaters = 0;
    int old_reschedules = 0;  // as the old header counts them
    EventsFileHeader header;  // the new file's
    std::vector<EventRecord> events;
    std::vector<RescheduleRecord> reschedules;
    int latest_year = -1;  // the largest two-digit year of a start date; -1 for none
    std::string problem;   // why a damaged file was refused
};

// Converts the bytes of an older events file. The new header keeps the
// counts (the deleted count is that of the deleted records converted, the
// reschedule count that of the records kept), version 500, next event
// number 1000 (or one above the last event's number for a file of more
// events), and the file text or 30 blanks.
ConvertedEventsFile convert_old_events_file(std::span<const std::uint8_t> bytes);

// What bringing a converted file whose years lie in the century before
// today's into today's century did: every event keeps its real dates, or is
// left out (the old file still holds it).
struct CenturyMove {
    // Repeating events that now start at their first date of the century.
    int moved = 0;
    // The events left out as "mm/dd/yyyy description": one-off events, and
    // repeating ones without a date of the century or whose dates would change.
    std::vector<std::string> left_out;
    int deleted_left_out = 0;      // deleted events, which the file would drop anyway
    int reschedules_left_out = 0;  // moves of occurrences, all of the century before
    bool changed() const {
        return moved != 0 || !left_out.empty() || deleted_left_out != 0 ||
               reschedules_left_out != 0;
    }
};

// Brings a converted file whose two-digit years belong to `file_century`
// into `century`, the one after it, so that it can be used and added to with
// "Current Century" set to today's century: each repeating event starts at
// its first occurrence in the century (its dates from then on are checked to
// stay the same), everything else is left out. Nothing changes when the two
// centuries are the same.
CenturyMove move_into_century(ConvertedEventsFile& file, int file_century, int century);

// The current file's bytes without the header, as the conversion's
// temporary file "temp.qvm" keeps them.
platform::Bytes converted_records(const ConvertedEventsFile& file);

// The name of the converted file, one that quorvel and its file picker take:
// the old name without its extension (from the last '.'), cut to eight
// characters, each character a DOS name cannot hold made '_', and ".QV5".
std::string converted_file_name(std::string_view old_name);

// The century the two-digit years of converted files belong to, given the
// largest of their start years (-1 for none): today's century, unless a
// start date would then lie more than ten years ahead. The earlier releases
// were used in the past, so their years then belong to the century before.
int century_for_converted(int latest_year, int today_year);

}  // namespace qv
