#include "events/events_table.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "dates/stored_date.h"
#include "events/events_file.h"
#include "events/events_file_reader.h"
#include "platform/files.h"

namespace qv {
namespace {

constexpr int kMinEventCapacity = 250;
constexpr int kMinRescheduleCapacity = 200;
constexpr std::size_t kDateKeyLength = 9, kDateTimeKeyLength = 13;
constexpr std::size_t kDescriptionPrefix = 30;

// 110%: the room a table gets beyond what it holds.
int with_tenth_more(int count) { return count * 11 / 10; }

int event_capacity_for(int count) {
    if (count < kMinEventCapacity) return kMinEventCapacity;
    return std::min(with_tenth_more(count), EventsTable::kMaxEvents);
}

// The block is sized from the header's hint, and grown when the file already
// holds more entries than that.
int reschedule_capacity_for(int hint, int count) {
    const int sized =
        hint < kMinRescheduleCapacity ? kMinRescheduleCapacity : with_tenth_more(hint);
    return std::max(sized, with_tenth_more(count));
}

std::int32_t successor(std::int32_t number) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(number) + 1);
}

std::uint8_t ascii_lower(std::uint8_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c + ('a' - 'A')) : c;
}

// Case-insensitive for ASCII letters; a NUL ends the comparison.
bool key_less(const std::uint8_t* a, const std::uint8_t* b, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t x = ascii_lower(a[i]), y = ascii_lower(b[i]);
        if (x != y) return x < y;
        if (x == 0) return false;
    }
    return false;
}

bool text_less(std::string_view a, std::string_view b) {
    return key_less(reinterpret_cast<const std::uint8_t*>(a.data()),
                    reinterpret_cast<const std::uint8_t*>(b.data()), std::min(a.size(), b.size()));
}

// Equal keys keep their order, so the same table always gives the same file.
template <typename Record>
void sort_block(std::vector<Record>& block, std::size_t offset, std::size_t length) {
    std::stable_sort(block.begin(), block.end(), [&](const Record& a, const Record& b) {
        return key_less(a.bytes().data() + offset, b.bytes().data() + offset, length);
    });
}

// Where an event stands in date order: its type first (deleted types last),
// then its start date as a calendar date, so that years follow each other
// across a year end. A start date that cannot be read follows the readable
// ones of its type, ordered by its text.
struct DateOrderKey {
    std::uint8_t type = 0;
    bool readable = false;
    int date = 0;  // year * 10000 + month * 100 + day, when readable
    const EventRecord* record = nullptr;
};

DateOrderKey date_order_key(const EventRecord& record, int century) {
    DateOrderKey key{ascii_lower(static_cast<std::uint8_t>(record.type())), false, 0, &record};
    if (const auto date = read_stored_date(record.start_date_text(), century)) {
        key.readable = true;
        key.date = date->year * 10000 + date->month * 100 + date->day;
    }
    return key;
}

bool date_order_less(const DateOrderKey& a, const DateOrderKey& b, bool by_time) {
    if (a.type != b.type) return a.type < b.type;
    if (a.readable != b.readable) return a.readable;
    if (a.readable) {
        if (a.date != b.date) return a.date < b.date;
    } else {
        const std::string_view x = a.record->start_date_text(), y = b.record->start_date_text();
        if (text_less(x, y)) return true;
        if (text_less(y, x)) return false;
    }
    return by_time && text_less(a.record->start_time_text(), b.record->start_time_text());
}

// The keys are read once, the records then moved into their order; equal
// keys keep their order.
void sort_by_date(std::vector<EventRecord>& events, int century, bool by_time) {
    std::vector<DateOrderKey> keys;
    keys.reserve(events.size());
    for (const EventRecord& record : events) keys.push_back(date_order_key(record, century));
    std::stable_sort(keys.begin(), keys.end(),
                     [by_time](const DateOrderKey& a, const DateOrderKey& b) {
                         return date_order_less(a, b, by_time);
                     });
    std::vector<EventRecord> sorted;
    sorted.reserve(events.capacity());
    for (const DateOrderKey& key : keys) sorted.push_back(*key.record);
    events = std::move(sorted);
}

std::string failure_message(const std::string& path, const std::string& sort_line) {
    return "Oops - **" + path + "**\n**" + sort_line + "**";
}

SaveOutcome write_file(const std::string& path, const platform::Bytes& bytes,
                       const std::string& sort_line) {
    SaveOutcome outcome;
    if (!platform::write_file_atomic(path, bytes, &outcome.reason)) {
        outcome.status = SaveStatus::Failed;
        outcome.message = failure_message(path, sort_line);
        return outcome;
    }
    outcome.status = SaveStatus::Written;
    return outcome;
}

bool never_expires(std::string_view expiry) {
    return expiry.front() == ' ' || expiry.front() == 'E' || expiry.front() == 'e';
}

// Reads count records into an emptied block that can hold capacity of them.
template <typename Record>
bool read_block(platform::InputFile& file, std::vector<Record>& block, int count, int capacity) {
    static_assert(sizeof(Record) == Record::kSize && std::is_trivially_copyable_v<Record>);
    block.clear();
    block.reserve(static_cast<std::size_t>(std::max(count, capacity)));
    block.resize(static_cast<std::size_t>(count));
    return file.read_exact(block.data(), block.size() * Record::kSize);
}

std::int32_t serial_of(const Date& date) { return serial_day(date.day, date.month - 1, date.year); }

}  // namespace

std::string in_use_by_another_session(const std::string& path) {
    return path + " is in use by another Quorvel session";
}

std::string rescue_file_of(const std::string& path) {
    return platform::resolve_path(path) + ".rescue";
}

std::string lock_refusal(const std::string& path, const platform::FileLock& lock) {
    if (lock.status() == platform::LockStatus::InUse) return in_use_by_another_session(path);
    return path + " cannot be locked for this session: " + lock.lock_path() + ": " + lock.failure();
}

LoadOutcome EventsTable::load(std::string path, const EventsTableOptions& options,
                              FileAccess access) {
    release();
    access_ = access;
    if (access == FileAccess::Shared) {
        lock_ = {};
    } else if (!lock_.holds(path)) {
        lock_ = platform::FileLock::try_lock(path);
        if (lock_.status() != platform::LockStatus::Held) {
            path_ = std::move(path);
            return {LoadStatus::InUse, lock_refusal(path_, lock_)};
        }
    }
    path_ = std::move(path);
    options_ = options;
    sort_key_length_ = options.sort_by_time ? kDateTimeKeyLength : kDateKeyLength;
    report(ProgressStep::Reading, kReadingEventsFile);

    OpenedEventsFile opened = open_events_file(path_);
    if (opened.header) header_ = *opened.header;
    if (opened.outcome.status != LoadStatus::Loaded) return opened.outcome;
    const EventsFileLayout& layout = opened.layout;
    platform::InputFile& file = *opened.file;
    const LoadOutcome unreadable{LoadStatus::Unreadable, path_ + ": the file cannot be read"};

    // Each block is read straight into its place, with its room to grow.
    event_capacity_ = event_capacity_for(layout.event_count);
    reschedule_capacity_ =
        reschedule_capacity_for(header_.reschedule_size_hint(), layout.reschedule_count);
    if (!read_block(file, events_, layout.event_count, event_capacity_) ||
        !read_block(file, reschedules_, layout.reschedule_count, reschedule_capacity_)) {
        release();
        return unreadable;
    }
    deleted_count_ = header_.deleted_count();
    special_repeaters_ = header_.special_repeater_count();
    // A table just loaded counts as changed once, so its first save always writes.
    change_count_ = 1;
    loaded_ = true;
    return {LoadStatus::Loaded, {}};
}

SaveOutcome EventsTable::save(SaveMode mode) {
    const SaveOutcome outcome = save_changes();
    if (mode == SaveMode::Release && outcome.status != SaveStatus::Failed) {
        release();
        lock_.unlock();
    }
    return outcome;
}

SaveOutcome EventsTable::save_changes() {
    if (!loaded_ || change_count_ < 1) return {};
    save_under_way_ = true;
    change_count_ = 0;
    if (options_.immediate_purge) purge_obsolete_events();
    const std::string sort_line =
        options_.auto_sort && !events_.empty() ? sort_for_save() : std::string();
    SaveOutcome outcome = write(sort_line);
    // Still unsaved: a later save must try again.
    if (outcome.status == SaveStatus::Failed) change_count_ = 1;
    save_under_way_ = false;
    return outcome;
}

FaultSaveOutcome EventsTable::save_after_fault() {
    if (!loaded_) return {};
    if (save_under_way_) return write_rescue_file({});
    std::string reason;
    try {
        const SaveOutcome saved = save_changes();
        if (saved.status == SaveStatus::Unchanged) return {FaultSaveStatus::NothingToSave, path_};
        if (saved.status == SaveStatus::Written) return {FaultSaveStatus::Saved, path_};
        reason = saved.reason;
    } catch (...) {
        // The fault came again in the save: what it broke off goes to the rescue file.
    }
    return write_rescue_file(std::move(reason));
}

// Every record as it stands; the header's counts as the table holds them,
// so a later sorted save drops the deleted records at the end as it would have.
FaultSaveOutcome EventsTable::write_rescue_file(std::string reason) {
    std::vector<RescheduleRecord> in_force;
    std::copy_if(reschedules_.begin(), reschedules_.end(), std::back_inserter(in_force),
                 [](const RescheduleRecord& entry) { return !entry.is_removed(); });
    EventsFileHeader rescued = header();
    rescued.set_reschedule_count(static_cast<int>(in_force.size()));
    rescued.set_version(EventsFileHeader::kCurrentVersion);
    const std::string file = rescue_file_of(path_);
    std::string why;
    if (platform::write_file_atomic(file, encode_events_file(rescued, events_, in_force), &why))
        return {FaultSaveStatus::Rescued, file, {}};
    const std::string failure = file + ": " + why;
    return {FaultSaveStatus::Failed,
            {},
            reason.empty() ? failure : path_ + ": " + reason + "; " + failure};
}

LoadOutcome EventsTable::reload() {
    EventsTable fresh;
    fresh.progress_ = progress_;
    fresh.lock_ = std::move(lock_);
    LoadOutcome outcome = fresh.load(path_, options_, access_);
    if (outcome.status == LoadStatus::Loaded) {
        *this = std::move(fresh);
    } else {
        lock_ = std::move(fresh.lock_);
    }
    return outcome;
}

SaveOutcome EventsTable::save_if_due(int auto_save_number) {
    if (auto_save_number <= 0 || autosave_count_ < auto_save_number) return {};
    autosave_count_ = 0;
    return save(SaveMode::Keep);
}

MaintenanceOutcome EventsTable::file_maintenance() {
    const std::string path = path_;
    const EventsTableOptions options = options_;
    MaintenanceOutcome outcome;
    // Released and loaded again under the same lock, so no other session
    // can take the file in between.
    outcome.saved = save_changes();
    if (outcome.saved.status != SaveStatus::Failed) outcome.reloaded = load(path, options, access_);
    return outcome;
}

bool EventsTable::append(const EventRecord& record) {
    if (!loaded_ || free_slots() <= 0) return false;
    events_.push_back(record);
    if (record.type() == EventType::SpecialRepeater) count_special_repeaters(1);
    header_.set_next_event_number(successor(header_.next_event_number()));
    count_change();
    return true;
}

bool EventsTable::replace_event(std::size_t index, const EventRecord& record) {
    if (index >= events_.size()) return false;
    const bool was_special = events_[index].type() == EventType::SpecialRepeater;
    const bool is_special = record.type() == EventType::SpecialRepeater;
    count_special_repeaters(int{is_special} - int{was_special});
    if (events_[index].is_repeating() && !record.is_repeating())
        remove_reschedules_of(events_[index].event_number());
    events_[index] = record;
    return true;
}

bool EventsTable::delete_event(std::size_t index) {
    if (index >= events_.size()) return false;
    EventRecord& record = events_[index];
    if (record.is_resched_repeater() || !record.is_live()) return false;
    if (record.is_repeating()) remove_reschedules_of(record.event_number());
    if (record.type() == EventType::NonRepeating) {
        record.set_type(EventType::DeletedNonRepeating);
    } else {
        if (record.type() == EventType::SpecialRepeater) count_special_repeaters(-1);
        record.set_type(EventType::DeletedRepeating);
    }
    // Only a table sorted before saving has its deleted records last, to drop.
    if (options_.auto_sort) ++deleted_count_;
    count_change();
    return true;
}

bool EventsTable::undelete_event(std::size_t index) {
    if (index >= events_.size()) return false;
    EventRecord& record = events_[index];
    if (record.type() == EventType::DeletedNonRepeating) {
        record.set_type(EventType::NonRepeating);
    } else if (record.type() == EventType::DeletedRepeating) {
        record.set_type(EventType::Repeating);
        // A former Special Repeater's process letter would read as part of the count.
        RepeatBlock block = record.repeat_block();
        if (block.special_process() < '0' || block.special_process() > '9') {
            block.set_special_process('0');
            record.set_repeat_block(block);
        }
    } else {
        return false;
    }
    // A record deleted before this table was loaded was never counted.
    if (options_.auto_sort && deleted_count_ > 0) --deleted_count_;
    count_change();
    return true;
}

void EventsTable::sort_events(SortKey key) {
    sort_key_ = key;
    if (key == SortKey::Date) {
        sort_by_date(events_, options_.century, sort_key_length_ == kDateTimeKeyLength);
        return;
    }
    sort_block(events_, EventRecord::kDescriptionKeyOffset, sort_key_length_);
}

std::optional<LinkTarget> EventsTable::find_event_by_number(std::int32_t link,
                                                            std::string_view easter_word) const {
    const std::int64_t magnitude = std::llabs(std::int64_t{link});
    if (magnitude == kEasterLink) return LinkTarget{std::nullopt, std::string(easter_word)};
    for (std::size_t i = 0; i < events_.size(); ++i) {
        if (events_[i].event_number() == magnitude)
            return LinkTarget{i,
                              std::string(events_[i].description().substr(0, kDescriptionPrefix))};
    }
    return std::nullopt;
}

std::int32_t EventsTable::take_event_number() {
    const std::int32_t number = header_.next_event_number();
    header_.set_next_event_number(successor(number));
    return number;
}

bool EventsTable::add_reschedule(const RescheduleRecord& record) {
    if (!loaded_ || reschedules_.size() >= static_cast<std::size_t>(kMaxReschedules)) return false;
    if (static_cast<int>(reschedules_.size()) >= reschedule_capacity_)
        reschedule_capacity_ =
            std::min(std::max(with_tenth_more(reschedule_capacity_), reschedule_capacity_ + 1),
                     kMaxReschedules);
    reschedules_.push_back(record);
    count_change();
    return true;
}

bool EventsTable::remove_reschedule(std::size_t index) {
    if (index >= reschedules_.size() || reschedules_[index].is_removed()) return false;
    reschedules_[index].set_state(RescheduleState::Removed);
    ++removed_reschedules_;
    count_change();
    return true;
}

void EventsTable::count_change() {
    ++change_count_;
    ++autosave_count_;
}

// A count read as 0 (from a file that held none it could keep) does not go
// below 0 with the Special Repeaters it never counted, so that the file
// saved reads back as the same count.
void EventsTable::count_special_repeaters(int change) {
    special_repeaters_ = std::max(0, special_repeaters_ + change);
}

void EventsTable::set_file_text(std::string_view text) {
    header_.set_file_text(text);
    ++change_count_;
}

EventsFileHeader EventsTable::header() const {
    EventsFileHeader header = header_;
    if (!loaded_) return header;
    header.set_event_count(event_count());
    header.set_deleted_count(deleted_count_);
    header.set_special_repeater_count(special_repeaters_);
    header.set_reschedule_count(static_cast<int>(reschedules_.size()));
    return header;
}

void EventsTable::release() {
    loaded_ = false;
    header_ = EventsFileHeader();
    events_ = {};
    reschedules_ = {};
    event_capacity_ = reschedule_capacity_ = 0;
    deleted_count_ = special_repeaters_ = removed_reschedules_ = purged_count_ = 0;
    change_count_ = autosave_count_ = 0;
    save_under_way_ = false;
    sort_key_ = SortKey::Date;
}

void EventsTable::report(ProgressStep step, std::string_view line) const {
    if (progress_) progress_(step, line);
}

// Past events and expired repeating events become deleted records. Both the
// event's date and today carry their full years, so the comparison holds in
// any century; a date that cannot be read never makes an event obsolete.
void EventsTable::purge_obsolete_events() {
    purged_count_ = 0;
    const std::int32_t today = serial_of(options_.today);
    for (EventRecord& record : events_) {
        if (!record.is_live()) continue;
        const bool repeating = record.is_repeating();
        if (repeating && never_expires(record.expiry_text())) continue;
        const auto date = read_stored_date(
            repeating ? record.expiry_text() : record.start_date_text(), options_.century);
        if (!date || serial_of(*date) >= today) continue;
        if (record.type() == EventType::SpecialRepeater) count_special_repeaters(-1);
        record.set_type(EventType::DeletedNonRepeating);
        ++purged_count_;
    }
}

std::string EventsTable::sort_for_save() {
    std::string line = "Sorting " + std::to_string(events_.size()) + " records";
    report(ProgressStep::SortStarted, line);
    sort_events(SortKey::Date);
    sort_block(reschedules_, 0, sort_key_length_);
    report(ProgressStep::SortFinished, "Finished Sorting");
    return line;
}

// The records written: all but the deleted and purged ones counted for
// dropping, which sorting has placed last. Only deleted records at the end
// are ever dropped, so counts that do not match the order lose no event.
std::size_t EventsTable::events_to_keep() const {
    const auto counted = static_cast<std::size_t>(std::max(0, deleted_count_ + purged_count_));
    std::size_t keep = events_.size();
    while (keep > 0 && events_.size() - keep < counted && events_[keep - 1].is_deleted()) --keep;
    return keep;
}

int EventsTable::reschedules_in_force_of(std::int32_t event_number) const {
    return static_cast<int>(
        std::count_if(reschedules_.begin(), reschedules_.end(), [&](const RescheduleRecord& entry) {
            return entry.event_number() == event_number && !entry.is_removed();
        }));
}

void EventsTable::remove_reschedules_of(std::int32_t event_number) {
    for (RescheduleRecord& entry : reschedules_) {
        if (entry.event_number() != event_number || entry.is_removed()) continue;
        entry.set_state(RescheduleState::Removed);
        ++removed_reschedules_;
    }
}

SaveOutcome EventsTable::write(const std::string& sort_line) {
    const std::size_t keep = events_to_keep();
    std::vector<RescheduleRecord> in_force;
    std::copy_if(reschedules_.begin(), reschedules_.end(), std::back_inserter(in_force),
                 [](const RescheduleRecord& entry) { return !entry.is_removed(); });

    EventsFileHeader written = header();
    written.set_event_count(static_cast<int>(keep));
    written.set_deleted_count(0);
    written.set_reschedule_count(static_cast<int>(in_force.size()));
    written.set_version(EventsFileHeader::kCurrentVersion);
    const auto kept_events = std::span<const EventRecord>(events_).first(keep);
    SaveOutcome outcome =
        write_file(path_, encode_events_file(written, kept_events, in_force), sort_line);
    if (outcome.status == SaveStatus::Failed) return outcome;

    events_.resize(keep);
    reschedules_ = std::move(in_force);
    deleted_count_ = 0;
    purged_count_ = 0;
    removed_reschedules_ = 0;
    return outcome;
}

SaveOutcome create_empty_events_file(const std::string& path) {
    return write_file(path, encode_events_file(EventsFileHeader::empty(), {}, {}), {});
}

}  // namespace qv
