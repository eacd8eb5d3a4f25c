#include "events/records.h"

#include <algorithm>

namespace qv {

EventsFileHeader EventsFileHeader::empty() {
    EventsFileHeader header;
    header.set_event_count(0);
    header.set_deleted_count(0);
    header.set_version(kCurrentVersion);
    // A link of 0 means "no link", so no event may carry that number.
    header.set_next_event_number(kFirstEventNumber);
    return header;
}

EventsFileHeader EventsFileHeader::read(std::span<const std::uint8_t, kSize> bytes) {
    EventsFileHeader header(bytes);
    // The field is 30 characters and a NUL; a file without that NUL still ends here.
    header.bytes_[kFileText + kFileTextLength] = 0;
    header.trim_file_text();
    if (const int specials = header.special_repeater_count();
        specials > kMaxSpecialRepeaters || specials < 0) {
        header.set_special_repeater_count(0);
    }
    return header;
}

void EventsFileHeader::set_file_text(std::string_view text) {
    set_text(kFileText, kFileTextLength, text.substr(0, kFileTextLength));
    bytes_[kFileText + kFileTextLength] = 0;
    trim_file_text();
}

// From the end of the field back, every blank moves the end of the text to
// just after it: one blank stays behind the last other character (an
// all-blank text keeps one), which the calendar titles count on.
void EventsFileHeader::trim_file_text() {
    for (std::size_t k = kFileTextLength; k-- > 0 && bytes_[kFileText + k] == ' ';)
        bytes_[kFileText + k + 1] = 0;
}

bool EventRecord::is_live() const { return type() == EventType::NonRepeating || is_repeating(); }

bool EventRecord::is_deleted() const {
    return type() == EventType::DeletedNonRepeating || type() == EventType::DeletedRepeating;
}

RepeatBlock EventRecord::repeat_block() const {
    RepeatBlock block;
    std::copy_n(bytes_.begin() + kRepeatBlock, RepeatBlock::kSize, block.bytes().begin());
    return block;
}

void EventRecord::set_repeat_block(const RepeatBlock& block) {
    std::copy(block.bytes().begin(), block.bytes().end(), bytes_.begin() + kRepeatBlock);
}

RescheduleRecord RescheduleRecord::in_force(std::int32_t event_number,
                                            std::string_view occurrence_date,
                                            std::string_view new_date,
                                            std::string_view new_start_time,
                                            std::string_view new_end_time) {
    RescheduleRecord record;
    record.set_state(RescheduleState::InForce);
    record.set_occurrence_date_text(occurrence_date);
    record.set_new_date_text(new_date);
    record.set_new_start_time_text(new_start_time);
    record.set_new_end_time_text(new_end_time);
    record.set_event_number(event_number);
    return record;
}

std::string_view event_type_name(const EventRecord& record) {
    if (record.is_resched_repeater()) return "Resched Repeater";
    switch (record.type()) {
        case EventType::NonRepeating:
            return "Non-Repeating Event";
        case EventType::SpecialRepeater:
            return "Special Repeater";
        case EventType::Repeating:
            return "Repeating Event";
        case EventType::DeletedNonRepeating:
            return "Deleted Event";
        default:
            return {};
    }
}

}  // namespace qv
