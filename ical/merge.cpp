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

std::string label_of(const ImportedEvent& event) {
    std::string_view text = event.fields.record.description();
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text.empty() ? "UID " + event.uid : std::string(text);
}

// Whether the file holds exactly these entries for the event, in this order.
bool same_entries(const DecodedEventsFile& file, std::int32_t number,
                  const std::vector<PlacedReschedule>& entries) {
    std::size_t next = 0;
    for (const RescheduleRecord& entry : file.reschedules) {
        if (entry.event_number() != number) continue;
        if (next == entries.size()) return false;
        RescheduleRecord expected = entries[next++].record;
        expected.set_event_number(number);
        if (!(expected == entry)) return false;
    }
    return next == entries.size();
}

}  // namespace

std::string file_identity(const std::string& path) {
    const std::string text = platform::machine_name() + ":" + platform::full_path(path);
    std::uint32_t hash = 2166136261u;  // FNV-1a
    for (const char c : text) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", hash);
    return digits;
}

MergeReport merge_calendar(DecodedEventsFile& file, const ImportedCalendar& calendar,
                           std::string_view file_id, const ForeignUids& known_uids) {
    MergeReport report;
    const bool restoring = file.events.empty() && file.reschedules.empty();
    if (restoring && calendar.header) file.header = *calendar.header;
    const bool same_file = !calendar.file_id.empty() && calendar.file_id == file_id;
    std::unordered_map<std::int32_t, std::size_t> index_of;  // event number -> index
    for (std::size_t i = 0; i < file.events.size(); ++i)
        index_of.emplace(file.events[i].event_number(), i);
    const auto find = [&](std::int32_t number) -> std::optional<std::size_t> {
        const auto found = index_of.find(number);
        if (found == index_of.end()) return std::nullopt;
        return found->second;
    };
    // Another program's events imported before come back to their numbers.
    std::unordered_map<std::string_view, std::int32_t> number_of_uid;
    for (const auto& [number, uid] : known_uids)
        if (find(number)) number_of_uid.emplace(uid, number);
    const auto known_number = [&](const ImportedEvent& event) -> std::optional<std::int32_t> {
        if (event.uid.empty()) return std::nullopt;
        const auto found = number_of_uid.find(identity_of(event));
        if (found == number_of_uid.end()) return std::nullopt;
        return found->second;
    };
    int special_count = special_repeaters(file);

    // First the numbers: kept, or the next free ones.
    std::int32_t next = file.header.currurec();
    for (const EventRecord& record : file.events) next = std::max(next, record.event_number() + 1);
    for (const ImportedEvent& event : calendar.events)
        if (event.own && (same_file || restoring))
            next = std::max(next, event.fields.record.event_number() + 1);
    std::map<std::int32_t, std::int32_t> renumbered;  // own number -> number here
    std::vector<std::int32_t> numbers;
    for (const ImportedEvent& event : calendar.events) {
        const std::int32_t own = event.fields.record.event_number();
        if (event.own && (same_file || restoring)) {
            numbers.push_back(own);
        } else if (const auto known = known_number(event)) {
            numbers.push_back(*known);
            if (event.own) renumbered[own] = *known;
        } else {
            numbers.push_back(next);
            if (event.own) renumbered[own] = next;
            ++next;
        }
    }

    report.numbers.assign(calendar.events.size(), std::nullopt);
    std::vector<PlacedReschedule> entries;
    for (std::size_t i = 0; i < calendar.events.size(); ++i) {
        const ImportedEvent& event = calendar.events[i];
        EventRecord record = event.fields.record;
        record.set_event_number(numbers[i]);
        const std::int32_t link = record.link();
        const std::int32_t target = link < 0 ? -link : link;
        // An event of another events file follows that file's numbers.
        const bool keeps_number = event.own && (same_file || restoring);
        if (event.own && !keeps_number && link != 0 && target != kEasterLink) {
            const auto moved = renumbered.find(target);
            if (moved == renumbered.end()) {
                report.refusals.push_back({label_of(event), "it follows event " +
                                                                std::to_string(target) +
                                                                ", which is not imported with it"});
                continue;
            }
            record.set_link(link < 0 ? -moved->second : moved->second);
        }
        const auto existing = find(numbers[i]);
        if (!existing && static_cast<int>(file.events.size()) >= EventsTable::kMaxEvents) {
            report.refusals.push_back(
                {label_of(event), "the events file is full (" +
                                      std::to_string(EventsTable::kMaxEvents) + " events)"});
            continue;
        }
        const bool was_special =
            existing && file.events[*existing].type() == EventType::SpecialRepeater;
        const bool is_special = record.type() == EventType::SpecialRepeater;
        if (is_special && !was_special && special_count >= EventsFileHeader::kMaxSpecialRepeaters) {
            report.refusals.push_back(
                {label_of(event), "the file holds " +
                                      std::to_string(EventsFileHeader::kMaxSpecialRepeaters) +
                                      " Special Repeaters already"});
            continue;
        }
        if (existing && !event.changed &&
            same_entries(file, numbers[i], event.fields.reschedules) &&
            file.events[*existing] == record) {
            report.unchanged.push_back(*existing);
            report.numbers[i] = numbers[i];
            continue;
        }
        special_count += (is_special ? 1 : 0) - (was_special ? 1 : 0);
        report.numbers[i] = numbers[i];
        if (existing) {
            file.events[*existing] = record;
            std::erase_if(file.reschedules, [&](const RescheduleRecord& entry) {
                return entry.event_number() == numbers[i];
            });
            report.updated.push_back(*existing);
        } else {
            file.events.push_back(record);
            report.added.push_back(file.events.size() - 1);
            index_of.emplace(numbers[i], file.events.size() - 1);
        }
        for (PlacedReschedule entry : event.fields.reschedules) {
            entry.record.set_event_number(numbers[i]);
            entries.push_back(entry);
        }
    }
    if (restoring) {
        // The deleted events and lone entries of the file exported, at their places.
        std::vector<PlacedEvent> kept = calendar.kept_events;
        std::stable_sort(kept.begin(), kept.end(), [](const PlacedEvent& a, const PlacedEvent& b) {
            return a.place < b.place;
        });
        for (const PlacedEvent& event : kept) {
            if (static_cast<int>(file.events.size()) >= EventsTable::kMaxEvents) break;
            const auto at = std::min(static_cast<std::size_t>(event.place), file.events.size());
            file.events.insert(file.events.begin() + static_cast<std::ptrdiff_t>(at), event.record);
            for (std::size_t& index : report.added)
                if (index >= at) ++index;
        }
        entries.insert(entries.end(), calendar.kept_reschedules.begin(),
                       calendar.kept_reschedules.end());
    }
    // Entries keep the order they had in the file they were exported from.
    if (restoring)
        std::stable_sort(
            entries.begin(), entries.end(),
            [](const PlacedReschedule& a, const PlacedReschedule& b) { return a.place < b.place; });
    for (const PlacedReschedule& entry : entries) {
        if (static_cast<int>(file.reschedules.size()) >= EventsTable::kMaxReschedules) break;
        file.reschedules.push_back(entry.record);
    }
    file.header.set_currurec(next);
    return report;
}

void remove_event(DecodedEventsFile& file, std::int32_t event_number) {
    std::erase_if(file.events,
                  [&](const EventRecord& e) { return e.event_number() == event_number; });
    std::erase_if(file.reschedules,
                  [&](const RescheduleRecord& e) { return e.event_number() == event_number; });
}

platform::Bytes encode_with_counts(DecodedEventsFile& file) {
    file.header.set_event_count(static_cast<int>(file.events.size()));
    file.header.set_deleted_count(0);
    file.header.set_special_repeater_count(special_repeaters(file));
    file.header.set_reschedule_count(static_cast<int>(file.reschedules.size()));
    return encode_events_file(file.header, file.events, file.reschedules);
}

}  // namespace qv::ical
