// The three records of the events file, kept as the file's own bytes in memory
// too: the 71-byte header, the 86-byte event record and the 30-byte
// reschedule record. Texts are fixed-width code page 437 (dates mm/dd/yy,
// times hhmm); the integers are little-endian.
//
//   EventsFileHeader          EventRecord                RescheduleRecord
//   +0  events + 32           +0  type                   +0  state
//   +2  deleted + 32          +1  start date mm/dd/yy    +1  occurrence date
//   +4  Special Repeaters     +9  start time hhmm        +9  new date
//   +6  reschedules           +13 end time hhmm          +17 new start time
//   +8  version (500)         +17 reserved               +21 new end time
//   +10 reschedule size hint  +18 event number           +25 NUL
//   +12 4 reserved words      +22 link                   +26 event number
//   +20 next_event_number     +26 print letters "biu"
//   +24 4 reserved longs      +29 repeat answer
//   +40 file text, 30 + NUL   +30 reserved
//                             +34 repeat block (19)
//                             +53 description (32)
//                             +85 reserved
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "events/record_bytes.h"
#include "events/repeat_block.h"

namespace qv {

// The type byte of an event record.
enum class EventType : std::uint8_t {
    NonRepeating = 1,
    SpecialRepeater = 2,
    Repeating = 3,
    DeletedNonRepeating = 6,
    DeletedRepeating = 7,  // deleted from a Special Repeater or a repeating event
};

class EventsFileHeader : public RecordBytes<71> {
  public:
    static constexpr int kCountBias = 32;  // added to the event and deleted counts on disk
    static constexpr int kCurrentVersion = 500;
    static constexpr int kMaxSpecialRepeaters = 10;
    static constexpr int kReservedWords = 4, kReservedLongs = 4;
    static constexpr std::size_t kFileTextLength = 30;

    using RecordBytes::RecordBytes;

    // The number the first event of a new file receives.
    static constexpr std::int32_t kFirstEventNumber = 1;

    // The header of a new, empty file: no records, version 500, next_event_number 1,
    // all else 0.
    static EventsFileHeader empty();

    // The header as the program holds it after reading it from a file: the
    // file text trimmed, a Special Repeater count above 10 or below 0 taken as 0.
    static EventsFileHeader read(std::span<const std::uint8_t, kSize> bytes);

    // The counts are plain here; the bias of the first two is a matter of the bytes.
    int event_count() const { return int16_at(kEventCount) - kCountBias; }
    void set_event_count(int count) { set_int16_at(kEventCount, biased(count)); }
    int deleted_count() const { return int16_at(kDeletedCount) - kCountBias; }
    void set_deleted_count(int count) { set_int16_at(kDeletedCount, biased(count)); }
    int special_repeater_count() const { return int16_at(kSpecialRepeaters); }
    void set_special_repeater_count(int count) { set_int16_at(kSpecialRepeaters, narrow(count)); }
    int reschedule_count() const { return int16_at(kRescheduleCount); }
    void set_reschedule_count(int count) { set_int16_at(kRescheduleCount, narrow(count)); }
    int version() const { return int16_at(kVersion); }
    void set_version(int version) { set_int16_at(kVersion, narrow(version)); }
    int reschedule_size_hint() const { return int16_at(kRescheduleHint); }
    int reserved_word(int i) const { return int16_at(kReservedWord + 2 * i); }

    // The number the next new event receives.
    std::int32_t next_event_number() const { return int32_at(kNextEventNumber); }
    void set_next_event_number(std::int32_t number) { set_int32_at(kNextEventNumber, number); }
    std::int32_t reserved_long(int i) const { return int32_at(kReservedLong + 4 * i); }

    // Up to 30 characters, ending at the first NUL.
    std::string_view file_text() const { return text_to_nul(kFileText, kFileTextLength); }
    // Stores a text as the 30-character field holds it, blank-padded, then
    // trims it so that one blank stays after the last other character.
    void set_file_text(std::string_view text);
    // Stores the 31 bytes of the field (30 characters and their NUL) as they
    // are, as a file of an earlier release holds them.
    void set_file_text_field(std::span<const std::uint8_t, kFileTextLength + 1> field) {
        std::memcpy(bytes_.data() + kFileText, field.data(), field.size());
    }

  private:
    static constexpr std::size_t kEventCount = 0, kDeletedCount = 2, kSpecialRepeaters = 4,
                                 kRescheduleCount = 6, kVersion = 8, kRescheduleHint = 10,
                                 kReservedWord = 12, kNextEventNumber = 20, kReservedLong = 24,
                                 kFileText = 40;

    static std::int16_t narrow(int value) { return static_cast<std::int16_t>(value); }
    static std::int16_t biased(int count) { return narrow(count + kCountBias); }
    void trim_file_text();
};

class EventRecord : public RecordBytes<86> {
    static constexpr std::size_t kType = 0, kStartDate = 1, kStartTime = 9, kEndTime = 13,
                                 kEventNumber = 18, kLink = 22, kSpecialPrint = 26,
                                 kRepeatAnswer = 29, kReserved = 30, kRepeatBlock = 34,
                                 kDescription = 53, kSpareByte = 17, kLastByte = 85;

  public:
    static constexpr std::size_t kDescriptionLength = 32;
    static constexpr std::uint8_t kReschedRepeaterUnit = 0x01;

    using RecordBytes::RecordBytes;

    EventType type() const { return EventType{bytes_[kType]}; }
    void set_type(EventType type) { bytes_[kType] = static_cast<std::uint8_t>(type); }
    bool is_live() const;     // type 1, 2 or 3
    bool is_deleted() const;  // type 6 or 7
    bool is_repeating() const {
        return type() == EventType::SpecialRepeater || type() == EventType::Repeating;
    }

    std::string_view start_date_text() const { return text(kStartDate, 8); }
    void set_start_date_text(std::string_view mmddyy) { set_text(kStartDate, 8, mmddyy); }
    std::string_view start_time_text() const { return text(kStartTime, 4); }
    void set_start_time_text(std::string_view hhmm) { set_text(kStartTime, 4, hhmm); }
    std::string_view end_time_text() const { return text(kEndTime, 4); }
    void set_end_time_text(std::string_view hhmm) { set_text(kEndTime, 4, hhmm); }

    std::int32_t event_number() const { return int32_at(kEventNumber); }
    void set_event_number(std::int32_t number) { set_int32_at(kEventNumber, number); }
    // 0 none; +n after and -n before the event numbered n; +-7777777 Easter.
    std::int32_t link() const { return int32_at(kLink); }
    void set_link(std::int32_t link) { set_int32_at(kLink, link); }

    // 'b' bold, 'i' italic, 'u' underline at their own places, else blanks.
    std::string_view special_print_text() const { return text(kSpecialPrint, 3); }
    void set_special_print_text(std::string_view letters) { set_text(kSpecialPrint, 3, letters); }
    std::uint8_t repeat_answer() const { return bytes_[kRepeatAnswer]; }
    void set_repeat_answer(std::uint8_t letter) { bytes_[kRepeatAnswer] = letter; }
    // Bytes 30-33, not used by the program; new events carry "nnnn".
    std::string_view reserved_text() const { return text(kReserved, 4); }
    void set_reserved_text(std::string_view text4) { set_text(kReserved, 4, text4); }
    // Bytes 17 and 85, not used by the program either; kept as read.
    std::uint8_t spare_byte() const { return bytes_[kSpareByte]; }
    void set_spare_byte(std::uint8_t byte) { bytes_[kSpareByte] = byte; }
    std::uint8_t last_byte() const { return bytes_[kLastByte]; }
    void set_last_byte(std::uint8_t byte) { bytes_[kLastByte] = byte; }

    RepeatBlock repeat_block() const;
    void set_repeat_block(const RepeatBlock& block);

    // The fields an event's repeat rule is read from: the type, the start
    // date, the link and the repeat block, as words that compare at once
    // (the last word of a field overlaps the one before). Records with the
    // same rule fields have the same rule.
    struct RuleFields {
        std::array<std::uint64_t, 6> words{};
        bool same_as(const RuleFields& other) const {
            std::uint64_t differ = 0;
            for (std::size_t i = 0; i < words.size(); ++i) differ |= words[i] ^ other.words[i];
            return differ == 0;
        }
    };
    RuleFields rule_fields() const {
        static_assert(kStartDate + 8 == kStartTime && RepeatBlock::kSize == 19);
        RuleFields fields;
        const std::uint8_t* at = bytes_.data();
        std::memcpy(&fields.words[0], at + kType, 8);
        std::memcpy(&fields.words[1], at + kType + 1, 8);
        std::memcpy(&fields.words[2], at + kLink, 4);
        std::memcpy(&fields.words[3], at + kRepeatBlock, 8);
        std::memcpy(&fields.words[4], at + kRepeatBlock + 8, 8);
        std::memcpy(&fields.words[5], at + kRepeatBlock + 11, 8);
        return fields;
    }
    // The fields of the repeat block read most often, straight from the record.
    std::uint8_t unit_code() const { return bytes_[kRepeatBlock + RepeatBlock::kUnit]; }
    std::string_view expiry_text() const { return text(kRepeatBlock + RepeatBlock::kExpiry, 8); }
    std::string_view early_warning_text() const {
        return text(kRepeatBlock + RepeatBlock::kEarlyWarning, 2);
    }
    std::uint8_t display_on() const { return bytes_[kRepeatBlock + RepeatBlock::kDisplayOn]; }
    // Converted from older files only; never deleted from the list.
    bool is_resched_repeater() const { return unit_code() == kReschedRepeaterUnit; }

    // The description up to its first NUL (blanks included).
    std::string_view description() const { return text_to_nul(kDescription, kDescriptionLength); }
    // All 32 bytes of the field, padding and what follows a NUL included.
    std::string_view description_field() const { return text(kDescription, kDescriptionLength); }
    // Stores a description blank-padded to 32 characters, as the entry field holds it.
    void set_description(std::string_view text) {
        set_text(kDescription, kDescriptionLength, text);
    }

    // Where the description sort key begins: displayOn, then the description.
    static constexpr std::size_t kDescriptionKeyOffset = kRepeatBlock + RepeatBlock::kDisplayOn;
};

// The state byte of a reschedule record.
enum class RescheduleState : std::uint8_t { InForce = 5, Removed = 6 };

class RescheduleRecord : public RecordBytes<30> {
  public:
    // The new date of an occurrence that was deleted rather than moved.
    static constexpr std::string_view kDeletedOccurrence = "00/00/00";

    using RecordBytes::RecordBytes;

    // An entry in force for one occurrence of the event numbered event_number.
    static RescheduleRecord in_force(std::int32_t event_number, std::string_view occurrence_date,
                                     std::string_view new_date, std::string_view new_start_time,
                                     std::string_view new_end_time);

    RescheduleState state() const { return RescheduleState{bytes_[kState]}; }
    void set_state(RescheduleState state) { bytes_[kState] = static_cast<std::uint8_t>(state); }
    bool is_removed() const { return state() == RescheduleState::Removed; }

    std::string_view occurrence_date_text() const { return text(kOccurrenceDate, 8); }
    void set_occurrence_date_text(std::string_view mmddyy) { set_text(kOccurrenceDate, 8, mmddyy); }
    std::string_view new_date_text() const { return text(kNewDate, 8); }
    void set_new_date_text(std::string_view mmddyy) { set_text(kNewDate, 8, mmddyy); }
    bool deletes_occurrence() const { return new_date_text() == kDeletedOccurrence; }
    std::string_view new_start_time_text() const { return text(kNewStartTime, 4); }
    void set_new_start_time_text(std::string_view hhmm) { set_text(kNewStartTime, 4, hhmm); }
    std::string_view new_end_time_text() const { return text(kNewEndTime, 4); }
    void set_new_end_time_text(std::string_view hhmm) { set_text(kNewEndTime, 4, hhmm); }

    std::int32_t event_number() const { return int32_at(kEventNumber); }
    void set_event_number(std::int32_t number) { set_int32_at(kEventNumber, number); }

  private:
    static constexpr std::size_t kState = 0, kOccurrenceDate = 1, kNewDate = 9, kNewStartTime = 17,
                                 kNewEndTime = 21, kEventNumber = 26;
};

// The name shown for a record's type: "Resched Repeater" for a converted
// reschedule repeater, else "Non-Repeating Event", "Special Repeater",
// "Repeating Event" or "Deleted Event"; empty for type 7 and unknown types.
std::string_view event_type_name(const EventRecord& record);

// What the list of events shows instead of a deleted record's description.
inline constexpr std::string_view kDeletedEventMark = "***Event Deleted***";

}  // namespace qv
