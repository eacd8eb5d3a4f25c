/*
 * Brings an imported calendar into a decoded events file, in place, and reports for its events
 * whether they were added, updated, unchanged or refused. Event numbers tie it together:
 * reschedule entries and links name events by number, so the numbers are settled before an event
 * is admitted, and entries are stamped with them. Entries of admitted events are held back and
 * appended last, after deleted events and lone entries have been restored into a file that began
 * empty. The header's counts are not kept up during a merge or a removal; encode_with_counts()
 * sets them from the lists before encoding.
 */
#include "ical/merge.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "events/events_table.h"
#include "platform/files.h"

namespace qv::ical {
namespace {

int special_repeaters(const DecodedEventsFile& file) {
    return static_cast<int>(
        std::count_if(file.events.begin(), file.events.end(),
                      [](const EventRecord& e) { return e.type() == EventType::SpecialRepeater; }));
}

// The description without its trailing blanks names the event in a refusal; a description of
// blanks alone gives way to the UID.
std::string label_of(const ImportedEvent& event) {
    std::string_view text = event.fields.record.description();
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text.empty() ? "UID " + event.uid : std::string(text);
}

// Whether the file holds exactly these entries for the event, in this order.
bool same_entries(const DecodedEventsFile& file, std::int32_t number,
                  const std::vector<PlacedReschedule>& entries) {
    // `next` counts the entries matched so far. The file having one more than `entries` fails
    // inside the loop, one fewer at the final comparison.
    std::size_t next = 0;
    for (const RescheduleRecord& entry : file.reschedules) {
        if (entry.event_number() != number) continue;
        if (next == entries.size()) return false;
        // The imported entry may still carry its number from another file, so a copy gets the
        // number used here before the two are compared.
        RescheduleRecord expected = entries[next++].record;
        expected.set_event_number(number);
        if (!(expected == entry)) return false;
    }
    return next == entries.size();
}

}  // namespace

// The identity comes from the machine name and full path, not from the contents: it survives
// edits, while a copy under another path is hashed anew. The cast to an unsigned byte gives the
// same hash whether char is signed or not.
std::string file_identity(const std::string& path) {
    const std::string text = platform::machine_name() + ":" + platform::full_path(path);
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : text) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", hash);
    return digits;
}

namespace {

// One merge, in its steps: the numbers first, then each event admitted or
// refused, then what a whole file's calendar restores into an empty
// events file, then the reschedule entries.
class CalendarMerge {
  public:
    CalendarMerge(DecodedEventsFile& file, const ImportedCalendar& calendar,
                  std::string_view file_id, const ForeignUids& known_uids)
        : file_(file),
          calendar_(calendar),
          restoring_(file.events.empty() && file.reschedules.empty()),
          same_file_(!calendar.file_id.empty() && calendar.file_id == file_id),
          special_count_(special_repeaters(file)) {
        // Of two events with one number the first is indexed, as emplace does not replace. Known
        // UIDs are then taken up only for numbers still in the file, so an event removed since its
        // import gets a fresh number.
        for (std::size_t i = 0; i < file.events.size(); ++i)
            index_of_.emplace(file.events[i].event_number(), i);
        // Another program's events imported before come back to their numbers.
        for (const auto& [number, uid] : known_uids)
            if (find(number)) number_of_uid_.emplace(uid, number);
    }

    // To be called once, as the report is moved out. The header is replaced first because
    // number_events() reads the next free number from it. A refused event keeps nullopt in
    // `numbers`.
    MergeReport run() {
        if (restoring_ && calendar_.header) file_.header = *calendar_.header;
        number_events();
        report_.numbers.assign(calendar_.events.size(), std::nullopt);
        for (std::size_t i = 0; i < calendar_.events.size(); ++i) admit(i);
        if (restoring_) restore_kept();
        add_entries();
        file_.header.set_next_event_number(next_);
        return std::move(report_);
    }

  private:
    std::optional<std::size_t> find(std::int32_t number) const {
        const auto found = index_of_.find(number);
        if (found == index_of_.end()) return std::nullopt;
        return found->second;
    }

    std::optional<std::int32_t> known_number(const ImportedEvent& event) const {
        if (event.uid.empty()) return std::nullopt;
        const auto found = number_of_uid_.find(identity_of(event));
        if (found == number_of_uid_.end()) return std::nullopt;
        return found->second;
    }

    // Events of this very file (or of any file, into an empty one) keep
    // their numbers.
    bool keeps_number(const ImportedEvent& event) const {
        return event.own && (same_file_ || restoring_);
    }

    // Each event's number here: kept, known by its UID, or the next free one.
    void number_events() {
        next_ = file_.header.next_event_number();
        // The next number must lie above those in use even when the header's value lags: with
        // event 12 in the file, it is at least 13.
        for (const EventRecord& record : file_.events)
            next_ = std::max(next_, record.event_number() + 1);
        // Kept numbers are reserved in a pass of their own. If a new event comes first and a later
        // one keeps 20, the new one gets 21 or more and cannot collide with it.
        for (const ImportedEvent& event : calendar_.events)
            if (keeps_number(event))
                next_ = std::max(next_, event.fields.record.event_number() + 1);
        // numbers_ gets one number per calendar event, at the same index, which admit() relies on.
        // Numbering them all before any is admitted lets a link point to an event further on in
        // the calendar.
        for (const ImportedEvent& event : calendar_.events) {
            const std::int32_t own = event.fields.record.event_number();
            if (keeps_number(event)) {
                numbers_.push_back(own);
            } else if (const auto known = known_number(event)) {
                numbers_.push_back(*known);
                if (event.own) renumbered_[own] = *known;
            } else {
                numbers_.push_back(next_);
                if (event.own) renumbered_[own] = next_;
                ++next_;
            }
        }
    }

    // Why the event cannot be taken, or nothing; its link follows the
    // numbers here.
    std::optional<std::string> refusal(const ImportedEvent& event, EventRecord& record,
                                       std::optional<std::size_t> existing) const {
        // The sign is set aside for the lookup and put back after it: with event 7 renumbered to
        // 31, a link of -7 becomes -31. kEasterLink is not looked up as an event number.
        const std::int32_t link = record.link();
        const std::int32_t target = link < 0 ? -link : link;
        // An event of another events file follows that file's numbers.
        if (event.own && !keeps_number(event) && link != 0 && target != kEasterLink) {
            const auto moved = renumbered_.find(target);
            if (moved == renumbered_.end())
                return "it follows event " + std::to_string(target) +
                       ", which is not imported with it";
            record.set_link(link < 0 ? -moved->second : moved->second);
        }
        // An event that replaces one of the same number needs no room, so a full file can still be
        // updated.
        if (!existing && static_cast<int>(file_.events.size()) >= EventsTable::kMaxEvents)
            return "the events file is full (" + std::to_string(EventsTable::kMaxEvents) +
                   " events)";
        // A Special Repeater that replaces another leaves the count as it is, so the limit does
        // not apply to it.
        const bool was_special =
            existing && file_.events[*existing].type() == EventType::SpecialRepeater;
        if (record.type() == EventType::SpecialRepeater && !was_special &&
            special_count_ >= EventsFileHeader::kMaxSpecialRepeaters)
            return "the file holds " + std::to_string(EventsFileHeader::kMaxSpecialRepeaters) +
                   " Special Repeaters already";
        return std::nullopt;
    }

    // The event at `i` of the calendar into the file: refused, unchanged,
    // over the event of its number or added.
    void admit(std::size_t i) {
        const ImportedEvent& event = calendar_.events[i];
        const std::int32_t number = numbers_[i];
        // The calendar is const, so number and link are changed in a copy.
        EventRecord record = event.fields.record;
        record.set_event_number(number);
        const auto existing = find(number);
        // This has to come before the comparison below, since refusal() also rewrites the link in
        // `record`, and the file's record holds the link in this file's numbers.
        if (const auto reason = refusal(event, record, existing)) {
            report_.refusals.push_back({label_of(event), *reason});
            return;
        }
        report_.numbers[i] = number;
        // Unchanged means that the calendar does not mark the event as changed and that both
        // record and entries match. The entries already in the file then stay, and none are
        // queued.
        if (existing && !event.changed && same_entries(file_, number, event.fields.reschedules) &&
            file_.events[*existing] == record) {
            report_.unchanged.push_back(*existing);
            return;
        }
        // Read before the record is overwritten below, as the old type is needed for the count.
        const bool was_special =
            existing && file_.events[*existing].type() == EventType::SpecialRepeater;
        special_count_ +=
            (record.type() == EventType::SpecialRepeater ? 1 : 0) - (was_special ? 1 : 0);
        if (existing) {
            file_.events[*existing] = record;
            // The calendar's entries replace the old ones as a whole; they are queued below and
            // reach the file in add_entries().
            std::erase_if(file_.reschedules, [&](const RescheduleRecord& entry) {
                return entry.event_number() == number;
            });
            report_.updated.push_back(*existing);
        } else {
            file_.events.push_back(record);
            report_.added.push_back(file_.events.size() - 1);
            index_of_.emplace(number, file_.events.size() - 1);
        }
        for (PlacedReschedule entry : event.fields.reschedules) {
            entry.record.set_event_number(number);
            entries_.push_back(entry);
        }
    }

    // The deleted events and lone entries of the file exported, at their places.
    void restore_kept() {
        std::vector<PlacedEvent> kept = calendar_.kept_events;
        // Places count positions in the complete file, so the lowest must go in first. Places 1
        // and 3 into A, B, C give A, K1, B, C and then A, K1, B, K3, C.
        std::stable_sort(kept.begin(), kept.end(), [](const PlacedEvent& a, const PlacedEvent& b) {
            return a.place < b.place;
        });
        for (const PlacedEvent& event : kept) {
            if (static_cast<int>(file_.events.size()) >= EventsTable::kMaxEvents) break;
            // A place past the end, as when events before it were refused, becomes an append.
            const auto at = std::min(static_cast<std::size_t>(event.place), file_.events.size());
            file_.events.insert(file_.events.begin() + static_cast<std::ptrdiff_t>(at),
                                event.record);
            // The report holds indices into file_.events, which the insertion shifts: after one at
            // 1, the indices 0, 1, 2 become 0, 2, 3.
            for (std::size_t& index : report_.added)
                if (index >= at) ++index;
        }
        entries_.insert(entries_.end(), calendar_.kept_reschedules.begin(),
                        calendar_.kept_reschedules.end());
        // Entries keep the order they had in the file they were exported from.
        std::stable_sort(
            entries_.begin(), entries_.end(),
            [](const PlacedReschedule& a, const PlacedReschedule& b) { return a.place < b.place; });
    }

    void add_entries() {
        for (const PlacedReschedule& entry : entries_) {
            // Entries already in the file count towards the limit; once it is reached, the rest of
            // the queue is not added.
            if (static_cast<int>(file_.reschedules.size()) >= EventsTable::kMaxReschedules) break;
            file_.reschedules.push_back(entry.record);
        }
    }

    DecodedEventsFile& file_;
    const ImportedCalendar& calendar_;
    // Settled at construction, because the file no longer looks empty once the first event is
    // admitted.
    const bool restoring_;
    const bool same_file_;
    // Running count that refusal() checks and admit() updates, so events admitted earlier in the
    // same merge count too.
    int special_count_;
    // Holds until restore_kept() inserts events, which shifts positions without updating this map;
    // no lookup comes after that.
    std::unordered_map<std::int32_t, std::size_t> index_of_;  // event number -> index
    // The keys are views, so the UID texts they were made from must outlive the merge.
    std::unordered_map<std::string_view, std::int32_t> number_of_uid_;
    std::int32_t next_ = 0;
    std::vector<std::int32_t> numbers_;                // each imported event's here
    std::map<std::int32_t, std::int32_t> renumbered_;  // own number -> number here
    std::vector<PlacedReschedule> entries_;
    MergeReport report_;
};

}  // namespace

MergeReport merge_calendar(DecodedEventsFile& file, const ImportedCalendar& calendar,
                           std::string_view file_id, const ForeignUids& known_uids) {
    return CalendarMerge(file, calendar, file_id, known_uids).run();
}

// Takes the event's reschedule entries with it, so that none is left naming a number without an
// event. Later events move down, so indices taken before the call no longer hold.
void remove_event(DecodedEventsFile& file, std::int32_t event_number) {
    std::erase_if(file.events,
                  [&](const EventRecord& e) { return e.event_number() == event_number; });
    std::erase_if(file.reschedules,
                  [&](const RescheduleRecord& e) { return e.event_number() == event_number; });
}

// The counts are written into the caller's header as well as the encoded bytes, which is why
// `file` is not const.
platform::Bytes encode_with_counts(DecodedEventsFile& file) {
    file.header.set_event_count(static_cast<int>(file.events.size()));
    file.header.set_deleted_count(0);
    file.header.set_special_repeater_count(special_repeaters(file));
    file.header.set_reschedule_count(static_cast<int>(file.reschedules.size()));
    return encode_events_file(file.header, file.events, file.reschedules);
}

}  // namespace qv::ical
