// The events table: the whole events file in memory while the program runs,
// as two flat blocks of records that the rest of the program walks by index,
// with the header's values and the counters that decide when to save.
//
// The table is empty until loaded; every save replaces the file atomically,
// so a save that cannot write leaves the previous file as it was. Screens are
// not drawn here: progress lines go to a callback, and failures come back as
// results with the texts to show.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dates/day_number.h"
#include "events/records.h"
#include "platform/file_lock.h"

namespace qv {

// The settings the table follows, taken from the parameter file.
struct EventsTableOptions {
    int century = 1900;            // "Current Century": full year = century + yy
    bool auto_sort = true;         // "Auto Sort Data": sort before each save
    bool immediate_purge = false;  // "Immediate Purge": drop obsolete events at each save
    bool sort_by_time = false;     // "Sort by time also": the date key includes the start time
    Date today;                    // the system date taken at start-up
};

// The progress line while an events file is read.
inline constexpr std::string_view kReadingEventsFile = "Reading Events file";

// Lines for the current window while the table loads and sorts.
enum class ProgressStep {
    Reading,       // "Reading Events file"
    SortStarted,   // "Sorting <n> records": open the small sort window
    SortFinished,  // "Finished Sorting": the next line; then the window closes
};
using ProgressReport = std::function<void(ProgressStep step, std::string_view line)>;

enum class LoadStatus {
    Loaded,
    NotFound,     // the caller offers to create the file
    Unreadable,   // the file exists but cannot be read: neither used nor replaced
    Unconverted,  // a file of an earlier release: "Conversion Required"
    Damaged,      // shorter than its header says: neither used nor replaced
    InUse,        // another session holds the file, or its lock cannot be taken:
                  // neither read nor written
};

struct LoadOutcome {
    LoadStatus status = LoadStatus::NotFound;
    std::string problem;  // the file and what is wrong, when unreadable or damaged
};

enum class SaveStatus { Written, Unchanged, Failed };

struct SaveOutcome {
    SaveStatus status = SaveStatus::Unchanged;
    // When the save failed: "Oops - **<path>**\n**<sort line>**", to be printed
    // at the top left of the screen before the program ends.
    std::string message;
    std::string reason;  // the system's reason for the failure
};

enum class SaveMode {
    Keep,     // the table stays in memory (automatic saves)
    Release,  // the table is emptied afterwards (program end, switching files)
};

// How a table holds its file. Saves replace the whole file, so two sessions
// that each loaded it would write over each other's events: a session that
// may save holds the file's lock from its load until it is released.
enum class FileAccess {
    Shared,     // the file is only read: it may be held by a session meanwhile
    Exclusive,  // the file's lock is held; a file another session holds is not loaded
};

// Why a file held by another session was not loaded.
std::string in_use_by_another_session(const std::string& path);
// Why a file whose lock was not won is not read or written: held by another
// session, or a lock that cannot be taken at all (a directory in the lock
// file's place...), which would let a second program write over the first.
std::string lock_refusal(const std::string& path, const platform::FileLock& lock);

// The two orders of the event block: type, start date (and start time), or
// the calendar choice and the description.
enum class SortKey { Date, Description };

// An event found by its number.
struct LinkTarget {
    std::optional<std::size_t> index;  // nothing for Easter
    std::string description;           // its first 30 characters, or the word for Easter
};

struct MaintenanceOutcome {
    SaveOutcome saved;
    LoadOutcome reloaded;  // when the save did not fail
};

// How the table was kept after a fault that ended the program's work.
enum class FaultSaveStatus {
    NothingToSave,  // no table, or its file holds every change already
    Saved,          // written to its own file, as a quit writes it
    Rescued,        // written whole to the rescue file beside its own
    Failed,         // neither could be written
};

struct FaultSaveOutcome {
    FaultSaveStatus status = FaultSaveStatus::NothingToSave;
    std::string file;    // the file written
    std::string reason;  // the system's reason when nothing could be written
};

// The file beside an events file that holds a table rescued after a fault,
// until a start takes it up.
std::string rescue_file_of(const std::string& path);

// The link magnitude that stands for Easter rather than an event number.
inline constexpr std::int32_t kEasterLink = 7777777;

class EventsTable {
  public:
    // Largest counts the header words can hold.
    static constexpr int kMaxEvents = INT16_MAX - EventsFileHeader::kCountBias;
    static constexpr int kMaxReschedules = INT16_MAX;

    // Reads the file at path into a fresh table (any previous content is
    // dropped). An exclusive load takes the file's lock first, or keeps it
    // when the table holds it already, and holds it until the table is
    // released, also when the file is not found and is to be created.
    LoadOutcome load(std::string path, const EventsTableOptions& options,
                     FileAccess access = FileAccess::Shared);
    // Reads the file of the table again, keeping its lock. When it cannot be
    // read the table stays as it was.
    LoadOutcome reload();

    // Writes the table when it has changes: purged and sorted first as the
    // options say, deleted records of a sorted table dropped.
    SaveOutcome save(SaveMode mode);

    // After a fault (an exception that ended the program's work): saves the
    // table to its file as a quit would. When the fault broke off a save
    // (halfway through its purge, sort or write), or its file cannot be
    // written, the table is written as it stands, nothing purged, sorted or
    // dropped, to its rescue file instead. The table stays loaded.
    FaultSaveOutcome save_after_fault();

    // The automatic save: when auto_save_number is above 0 and that many
    // changes have been counted since the last one, saves (keep) and starts
    // counting again.
    SaveOutcome save_if_due(int auto_save_number);

    // Saves (release) and loads the file again, which sizes the table anew;
    // the file's lock is held throughout. Run when a new event has taken the
    // last free slot.
    MaintenanceOutcome file_maintenance();

    void set_options(const EventsTableOptions& options) { options_ = options; }
    void set_progress(ProgressReport report) { progress_ = std::move(report); }

    bool loaded() const { return loaded_; }
    const std::string& path() const { return path_; }
    // Whether the table holds the lock of the file at path.
    bool holds_lock_of(const std::string& path) const { return lock_.holds(path); }

    // The event block. Records may be changed in place; callers count the change.
    std::span<EventRecord> events() { return events_; }
    std::span<const EventRecord> events() const { return events_; }
    int event_count() const { return static_cast<int>(events_.size()); }
    int event_capacity() const { return event_capacity_; }
    int free_slots() const { return event_capacity_ - event_count(); }  // "Memory Slots left"

    // Copies a new event behind the last one: counts a change and a new
    // Special Repeater, and advances next_event_number. False when no slot is free.
    bool append(const EventRecord& record);
    // Writes a modified event over the one at index, keeping the Special
    // Repeater count in step with its type. An event that no longer repeats
    // has no occurrences to move or delete: its reschedule entries are
    // removed. Callers count the change.
    bool replace_event(std::size_t index, const EventRecord& record);
    // Marks the event deleted (type 6 or 7) with its reschedule entries
    // removed. False for a Resched Repeater or a record that is not live.
    bool delete_event(std::size_t index);
    // Makes a deleted event live again: 6 becomes 1, 7 becomes 3 (a former
    // Special Repeater's process letter becomes the count digit '0').
    bool undelete_event(std::size_t index);
    void sort_events(SortKey key);
    SortKey sort_key() const { return sort_key_; }

    // The event a link names (its sign ignored); 7777777 is Easter, always
    // found with easter_word as its description.
    std::optional<LinkTarget> find_event_by_number(std::int32_t link,
                                                   std::string_view easter_word) const;
    // next_event_number: the number the next new event receives. A clone takes one at
    // once; append advances it too, so numbers are never reused.
    std::int32_t next_event_number() const { return header_.next_event_number(); }
    std::int32_t take_event_number();

    // The reschedule block; removed entries stay until the next save.
    std::span<const RescheduleRecord> reschedules() const { return reschedules_; }
    int reschedule_capacity() const { return reschedule_capacity_; }
    // Appends an entry, growing the block when it is full; counts a change.
    // False only when the header could not count one more.
    bool add_reschedule(const RescheduleRecord& record);
    // Marks the entry at index removed; counts a change. False when it was not in force.
    bool remove_reschedule(std::size_t index);
    // The entries in force that belong to an event.
    int reschedules_in_force_of(std::int32_t event_number) const;
    int removed_reschedule_count() const { return removed_reschedules_; }

    int deleted_count() const { return deleted_count_; }
    int special_repeater_count() const { return special_repeaters_; }
    int change_count() const { return change_count_; }
    int autosave_count() const { return autosave_count_; }
    // One more unsaved change, and one more towards the automatic save.
    void count_change();

    std::string_view file_text() const { return header_.file_text(); }
    // Stores the file text (trimmed as the header keeps it); one unsaved change.
    void set_file_text(std::string_view text);

    // The header as the table holds it now: the counts as they stand, the
    // other words as read. For an unconverted file, the header as read.
    EventsFileHeader header() const;

  private:
    void release();
    SaveOutcome save_changes();
    void report(ProgressStep step, std::string_view line) const;
    void purge_obsolete_events();
    std::string sort_for_save();
    std::size_t events_to_keep() const;
    void remove_reschedules_of(std::int32_t event_number);
    void count_special_repeaters(int change);
    SaveOutcome write(const std::string& sort_line);
    FaultSaveOutcome write_rescue_file(std::string reason);

    std::string path_;
    EventsTableOptions options_;
    ProgressReport progress_;
    bool loaded_ = false;
    FileAccess access_ = FileAccess::Shared;
    platform::FileLock lock_;

    EventsFileHeader header_;  // version, size hint, reserved words, next_event_number, file text
    std::vector<EventRecord> events_;
    int event_capacity_ = 0;
    std::vector<RescheduleRecord> reschedules_;
    int reschedule_capacity_ = 0;

    int deleted_count_ = 0;
    int special_repeaters_ = 0;
    int removed_reschedules_ = 0;
    int purged_count_ = 0;  // marked obsolete by the purge of the save under way
    int change_count_ = 0;
    int autosave_count_ = 0;
    bool save_under_way_ = false;  // stays set when a save is broken off
    SortKey sort_key_ = SortKey::Date;
    std::size_t sort_key_length_ = 9;
};

// Writes an empty events file (header only, version 500). A failure reports
// the same message as a failed save, without a sort line.
SaveOutcome create_empty_events_file(const std::string& path);

}  // namespace qv
