/*
 * Turns the bytes of an older events file into records of the current format, entirely in memory.
 * convert_old_events_file() checks the header and the length before it reads a record, numbers the
 * events from 1 and ties each reschedule to an event by its description. century_for_converted()
 * then judges which century the two-digit years mean, and move_into_century() uses that to restart
 * or leave out events in the same structure. Conversion has to come first, because the later steps
 * rely on its events, latest year and header.
 */
#include "setup_program/old_events_file.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "dates/stored_date.h"
#include "repeat/occurrence.h"

namespace qv {
namespace {

constexpr std::size_t kOldHeaderSize = 10, kOldTextSize = 31;
// The one version whose header is followed by the file text, which shifts every record by 31
// bytes.
constexpr int kTextVersion = 430;
constexpr std::int32_t kFirstNewEventNumber = 1000;
// How far ahead of today an old file's appointments may plausibly lie.
constexpr int kFutureYears = 10;

// Reads a signed 16-bit word, low byte first: 2C 01 gives 300, and FF FF gives -1. The caller must
// make sure that both bytes exist.
int word_at(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8);
}

// The release name of a version word; empty for a file no earlier release wrote.
std::string release_of(int version) {
    if (version == 212) return "2.1C";
    if (version == 300) return "3.0 ";
    // 300 itself was answered above. The current version falls through to the empty text, so a
    // file already in that format is not converted again.
    if (version > 300 && version < EventsFileHeader::kCurrentVersion) return "4.x";
    return {};
}

EventRecord converted_event(const OldEventRecord& old, std::int32_t number) {
    EventRecord event;
    event.set_type(EventType{old.type()});
    event.set_start_date_text(old.start_date_text());
    event.set_start_time_text(old.start_time_text());
    RepeatBlock block;
    std::copy(old.repeat_block_bytes().begin(), old.repeat_block_bytes().end(),
              block.bytes().begin());
    event.set_repeat_block(block);
    // Twenty characters, then NULs to the end of the field.
    std::string description(old.description_bytes());
    // The stored description has exactly 20 bytes, so the resize only sets the tail of the longer
    // field.
    description.resize(EventRecord::kDescriptionLength, '\0');
    event.set_description(description);
    event.set_event_number(number);
    return event;
}

// Expects at least the eight characters of mm/dd/yy: 03/15/97 gives 97. A year that is not two
// digits gives -1, which leaves a running maximum unchanged.
int two_digit_year(std::string_view mmddyy) {
    const std::string_view yy = mmddyy.substr(6, 2);
    if (!std::all_of(yy.begin(), yy.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
    return (yy[0] - '0') * 10 + (yy[1] - '0');
}

}  // namespace

ConvertedEventsFile convert_old_events_file(std::span<const std::uint8_t> bytes) {
    // The status starts as Damaged, so the early returns that only set a problem are refusals.
    ConvertedEventsFile file;
    if (bytes.size() < kOldHeaderSize) {
        file.problem = "it is shorter than its header";
        return file;
    }
    const int event_word = word_at(bytes, 0);
    file.special_repeaters = word_at(bytes, 4);
    file.old_reschedules = word_at(bytes, 6);
    const int version = word_at(bytes, 8);
    const std::size_t text_size = version == kTextVersion ? kOldTextSize : 0;
    // Tested before the version, so a file without events is skipped as empty whatever release its
    // header names.
    if (event_word == EventsFileHeader::kCountBias) {
        file.status = OldFileStatus::NoEvents;
        return file;
    }
    file.release = release_of(version);
    if (file.release.empty()) {
        file.status = OldFileStatus::UnknownVersion;
        return file;
    }
    // The stored word is the count plus the bias: with a bias of 32, a word of 44 means 12 events.
    file.event_count = event_word - EventsFileHeader::kCountBias;
    if (file.event_count < 0 || file.old_reschedules < 0) {
        file.problem = "its header holds a negative count";
        return file;
    }
    const std::size_t events_at = kOldHeaderSize + text_size;
    const std::size_t reschedules_at =
        events_at + OldEventRecord::kSize * static_cast<std::size_t>(file.event_count);
    const std::size_t end = reschedules_at + OldRescheduleRecord::kSize *
                                                 static_cast<std::size_t>(file.old_reschedules);
    // With 12 events, 2 reschedules and no file text the end is 10 + 636 + 84 = 730. This check is
    // what keeps the subspans below within the bytes; extra bytes after the end are ignored.
    if (bytes.size() < end) {
        file.problem = "it is shorter than its header says";
        return file;
    }

    // Kept beside the converted events, in the same order, because reschedules are matched on the
    // raw 20-byte descriptions.
    std::vector<OldEventRecord> old_events;
    for (int i = 0; i < file.event_count; ++i) {
        const auto at = events_at + OldEventRecord::kSize * static_cast<std::size_t>(i);
        old_events.emplace_back(bytes.subspan(at).first<OldEventRecord::kSize>());
        file.events.push_back(converted_event(old_events.back(), i + 1));
        // Deleted events take part in this maximum too.
        file.latest_year =
            std::max(file.latest_year, two_digit_year(old_events.back().start_date_text()));
    }
    for (int i = 0; i < file.old_reschedules; ++i) {
        const auto at = reschedules_at + OldRescheduleRecord::kSize * static_cast<std::size_t>(i);
        const OldRescheduleRecord old(bytes.subspan(at).first<OldRescheduleRecord::kSize>());
        if (!old.in_force()) continue;
        const auto match = std::find_if(old_events.begin(), old_events.end(), [&](const auto& e) {
            return e.description_bytes() == old.description_bytes();
        });
        // A reschedule whose description fits no event is dropped, as there is no number to give
        // it.
        if (match == old_events.end()) continue;
        // Index plus one is the number the event received above, so a match on the third event
        // gives 3.
        file.reschedules.push_back(RescheduleRecord::in_force(
            static_cast<std::int32_t>(match - old_events.begin()) + 1, old.occurrence_date_text(),
            old.new_date_text(), old.new_start_time_text(), std::string(4, '\0')));
    }

    file.header = EventsFileHeader::empty();
    file.header.set_event_count(file.event_count);
    // Counted from the converted records; the old header's own word for deleted events is not
    // read.
    file.header.set_deleted_count(
        static_cast<int>(std::count_if(file.events.begin(), file.events.end(),
                                       [](const EventRecord& e) { return e.is_deleted(); })));
    file.header.set_special_repeater_count(file.special_repeaters);
    file.header.set_reschedule_count(static_cast<int>(file.reschedules.size()));
    // The next number lies above every number a converted event was given.
    file.header.set_next_event_number(std::max(kFirstNewEventNumber, file.event_count + 1));
    std::array<std::uint8_t, kOldTextSize> text{};
    if (text_size != 0) {
        std::copy_n(bytes.begin() + kOldHeaderSize, kOldTextSize, text.begin());
    } else {
        // Bytes beyond the blanks keep the zero they were initialised with.
        std::fill_n(text.begin(), EventsFileHeader::kFileTextLength, ' ');
    }
    file.header.set_file_text_field(text);
    file.status = OldFileStatus::Converted;
    return file;
}

namespace {

// How many of a moved event's dates are compared with the dates it had, at
// most, and over how many years of the new century.
constexpr int kComparedDates = 800, kComparedYears = 2;

// Whether two records give the same dates after a day, over the years compared.
bool same_dates_after(const EventRecord& a, int century_a, const EventRecord& b, int century_b,
                      Date after) {
    // For 12/31/1999 this is 12/31/2001. Those two years have 731 days, so even a daily event
    // reaches the end before the limit of 800 dates.
    const JulianDay until = to_day_number(Date{12, 31, after.year + kComparedYears});
    for (int i = 0; i < kComparedDates; ++i) {
        const auto next_a = first_occurrence(a, after, century_a);
        if (next_a != first_occurrence(b, after, century_b)) return false;
        // Both results are equal at this point, so an empty one means that both events have run
        // out of dates together.
        if (!next_a || to_day_number(*next_a) > until) return true;
        after = *next_a;
    }
    return true;
}

std::string left_out_line(const EventRecord& event, int century) {
    const auto start = read_stored_date(event.start_date_text(), century);
    char date[16] = "?\?/?\?/????";
    if (start)
        std::snprintf(date, sizeof date, "%02d/%02d/%04d", start->month, start->day, start->year);
    std::string description(event.description());
    // A description of blanks only gives npos, and npos + 1 is 0, so the whole text is erased.
    description.erase(description.find_last_not_of(' ') + 1);
    return std::string(date) + " " + description;
}

}  // namespace

CenturyMove move_into_century(ConvertedEventsFile& file, int file_century, int century) {
    CenturyMove move;
    if (file_century == century) return move;
    // The last day before the new century, 12/31/1999 for 2000; searches from it look for dates of
    // the new century.
    const Date eve{12, 31, century - 1};
    std::vector<EventRecord> kept;
    int specials_left_out = 0;
    for (const EventRecord& event : file.events) {
        if (event.is_deleted()) {
            ++move.deleted_left_out;
            continue;
        }
        if (event.type() != EventType::NonRepeating) {
            // The first day the rule itself selects in the century: a Special
            // Repeater's process may move an occurrence off it, but its rule
            // counts from it.
            EventRecord unmoved = event;
            unmoved.set_type(EventType::Repeating);
            const auto first = first_occurrence(unmoved, eve, file_century);
            // Left empty when there is no first date or it cannot be stored in this century; the
            // event then goes to the left-out list.
            const auto start = first ? stored_date_text(*first, century) : std::nullopt;
            EventRecord moved = event;
            if (start) moved.set_start_date_text(*start);
            // Compares the event under its own type, not the plain rule used to find the start, so
            // a Special Repeater is judged by the dates it really gives.
            if (start && same_dates_after(event, file_century, moved, century, eve)) {
                // The copy keeps its event number, so numbers may have gaps afterwards. The
                // header's next number is not lowered and still lies above them all.
                kept.push_back(moved);
                ++move.moved;
                continue;
            }
        }
        if (event.type() == EventType::SpecialRepeater) ++specials_left_out;
        move.left_out.push_back(left_out_line(event, file_century));
    }
    // Every date of a move lies in the century before: none is kept.
    move.reschedules_left_out = static_cast<int>(file.reschedules.size());
    file.reschedules.clear();
    file.events = std::move(kept);
    file.event_count = static_cast<int>(file.events.size());
    file.header.set_event_count(file.event_count);
    file.header.set_deleted_count(0);
    // The limit at 0 covers an old header that counted fewer Special Repeaters than were left out.
    file.header.set_special_repeater_count(std::max(0, file.special_repeaters - specials_left_out));
    file.header.set_reschedule_count(0);
    return move;
}

platform::Bytes converted_records(const ConvertedEventsFile& file) {
    platform::Bytes out;
    for (const EventRecord& e : file.events)
        out.insert(out.end(), e.bytes().begin(), e.bytes().end());
    for (const RescheduleRecord& r : file.reschedules)
        out.insert(out.end(), r.bytes().begin(), r.bytes().end());
    return out;
}

// Cutting at eight characters can make names meet: holidays97.qve and holidays98.qve both give
// holidays.QV5, and the second then raises the question about replacing. A name such as .qve has
// no stem and gives _.QV5.
std::string converted_file_name(std::string_view old_name) {
    constexpr std::size_t kStemLength = 8;
    std::string stem(old_name.substr(0, std::min(old_name.rfind('.'), kStemLength)));
    for (char& c : stem) {
        if (!platform::is_dos_name_character(c)) c = '_';
    }
    return (stem.empty() ? "_" : stem) + ".QV5";
}

int century_for_converted(int latest_year, int today_year) {
    const int century = std::max(0, today_year / 100 * 100);
    // In 2025 a latest year of 35 means 2035 and stays in 2000, while 36 puts the whole file into
    // 1900. One year decides for all events of the file, and -1 leaves today's century.
    if (latest_year >= 0 && century + latest_year > today_year + kFutureYears && century >= 100) {
        return century - 100;
    }
    return century;
}

}  // namespace qv
