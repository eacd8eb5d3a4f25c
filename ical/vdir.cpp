/*
 * Syncs an events file with a directory of .ics files by comparing three things: the events, the
 * text of each file, and the state left by the previous run. Both directions read the old state
 * into `state`, build `next` as they go, and write `next` at the end, so an entry that is not
 * carried over is forgotten. A file whose hash differs from its entry has changed elsewhere;
 * export keeps the old entry for it, and the following import then notices the difference. Import
 * should run before export when files may have been removed elsewhere, since export writes a
 * missing file of an existing event again.
 */
#include "ical/vdir.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "ical/libical_support.h"
#include "ical/merge.h"
#include "platform/files.h"

namespace qv::ical {
namespace {

struct FileState {
    std::int32_t event_number = 0;
    std::string hash;
};
using SyncState = std::map<std::string, FileState>;  // by file name

// Used only to notice changes, never to identify a file. The cast to an unsigned byte matters
// where char is signed: byte 0xE9 would otherwise be sign-extended and flip the upper bits of the
// hash too.
std::string hash_of(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char c : text) hash = (hash ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
    // Sixteen hex digits and the terminating null. The padding keeps the hash one word of fixed
    // length, which read_state takes with >>.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

std::string path_in(const std::string& directory, const std::string& name) {
    return directory.empty() || directory.back() == '/' ? directory + name : directory + "/" + name;
}

// Nothing means that the file could not be read; an empty file gives an empty string instead.
std::optional<std::string> text_of(const std::string& path) {
    const auto bytes = platform::read_file(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Lines "<event number> <hash> <file name>".
SyncState read_state(const std::string& directory) {
    SyncState state;
    const auto text = text_of(path_in(directory, kVdirStateFile));
    // Without a state file every .ics file counts as unknown, as on a first run.
    if (!text) return state;
    std::istringstream lines(*text);
    std::int32_t number = 0;
    std::string hash, name;
    // The name comes last and takes the rest of the line, so it may contain spaces: "12 00ab... my
    // event.ics" gives the name "my event.ics". Reading ends at the first line that does not fit.
    while (lines >> number >> hash && std::getline(lines >> std::ws, name))
        state[name] = FileState{number, hash};
    return state;
}

bool write_state(const std::string& directory, const SyncState& state, std::string& problem) {
    std::string text;
    for (const auto& [name, file] : state)
        text += std::to_string(file.event_number) + " " + file.hash + " " + name + "\n";
    // On failure `problem` holds the reason without the path; the callers put the path in front.
    return platform::write_file_atomic(path_in(directory, kVdirStateFile), text.data(), text.size(),
                                       &problem);
}

// The .ics files of the directory ("*.ics" without regard to case).
std::vector<std::string> ics_files(const std::string& directory) {
    std::vector<std::string> names;
    for (std::string& name : platform::find_files(directory, "*.ics"))
        if (name.size() > 4 && name[0] != '.') names.push_back(std::move(name));
    return names;
}

// The UID a file's text gives its first VEVENT.
std::optional<std::string> uid_in(const std::string& text) {
    // The UID is copied into a string because libical's pointer belongs to the component. A VEVENT
    // without a UID is passed over.
    Component root(icalparser_parse_string(text.c_str()));
    for (icalcomponent* vevent : vevents_of(root.get()))
        if (const char* uid = icalcomponent_get_uid(vevent)) return std::string(uid);
    return std::nullopt;
}

// A file name from a UID: characters other than letters, digits, '-', '_'
// and '.' and '@' become '_'.
std::string file_name_for(const std::string& uid) {
    std::string name = uid;
    for (char& c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' || c == '@';
        if (!plain) c = '_';
    }
    return name + ".ics";
}

// Whether a file already gives the event as the events file holds it, its
// number and the file it names apart (another device's copy, or the
// server's rewriting of ours): then it is left as it is.
bool holds_event(const std::string& text, const DecodedEventsFile& file, std::size_t index,
                 const ExportSettings& settings) {
    const ImportedCalendar calendar = read_ics(text, ImportSettings{settings.century});
    if (calendar.events.size() != 1 || !calendar.events[0].own || calendar.events[0].changed)
        return false;
    const EventRecord& event = file.events[index];
    const RecordFields& fields = calendar.events[0].fields;
    EventRecord record = fields.record;
    // The number is made equal first, so that the comparison covers all the other fields only.
    record.set_event_number(event.event_number());
    if (!(record == event)) return false;
    std::vector<RescheduleRecord> entries;
    for (const RescheduleRecord& entry : file.reschedules)
        if (entry.event_number() == event.event_number()) entries.push_back(entry);
    if (entries.size() != fields.reschedules.size()) return false;
    // Entries are compared pairwise in their order; the same entries in another order count as
    // different, and the file is then written anew.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        RescheduleRecord entry = fields.reschedules[i].record;
        entry.set_event_number(event.event_number());
        if (!(entry == entries[i])) return false;
    }
    return true;
}

}  // namespace

VdirReport export_vdir(const DecodedEventsFile& file, const ExportSettings& settings,
                       const std::string& directory) {
    VdirReport report;
    SyncState state = read_state(directory);
    std::map<std::int32_t, std::string> name_of;  // event number -> file name
    // The state turned round, so that an event finds the file it already has, whatever that file
    // is called.
    for (const auto& [name, entry] : state) name_of[entry.event_number] = name;

    Exporter exporter(file, settings);
    SyncState next;
    std::set<std::int32_t> exported;
    for (const std::size_t index : exporter.exported()) {
        const std::int32_t number = file.events[index].event_number();
        exported.insert(number);
        std::string uid = event_uid(number, settings.file_id);
        std::string name = file_name_for(uid);
        std::optional<std::string> old_text;
        if (const auto known = name_of.find(number); known != name_of.end()) {
            // The name and UID on disk win over the generated ones, since a file taken from
            // another program has its own. If the file is gone, the name is kept but the UID is
            // the generated one.
            name = known->second;
            old_text = text_of(path_in(directory, name));
            if (old_text)
                if (const auto old_uid = uid_in(*old_text)) uid = *old_uid;
        }
        if (old_text && hash_of(*old_text) != state[name].hash) {
            // The old hash must stay here. Recording the new one would make the next import take
            // the file for unchanged and miss the edit.
            next[name] = state[name];  // changed elsewhere: import takes it first
            continue;
        }
        const std::string text = exporter.event_calendar(index, uid);
        if (old_text && (*old_text == text || holds_event(*old_text, file, index, settings))) {
            ++report.unchanged;
            next[name] = FileState{number, hash_of(*old_text)};
            continue;
        } else if (!platform::write_file_atomic(path_in(directory, name), text.data(), text.size(),
                                                &report.problem)) {
            report.problem = path_in(directory, name) + ": " + report.problem;
            return report;
        } else {
            ++report.written;
        }
        next[name] = FileState{number, hash_of(text)};
    }
    // Files of events deleted here go, unless they changed elsewhere since.
    for (const auto& [name, entry] : state) {
        if (exported.count(entry.event_number) != 0) continue;
        const auto text = text_of(path_in(directory, name));
        // Already gone, so there is nothing to remove, and its entry lapses.
        if (!text) continue;
        if (hash_of(*text) != entry.hash) {
            next[name] = entry;  // import takes it first
            continue;
        }
        platform::remove_file(path_in(directory, name));
        ++report.removed;
    }
    // Counts what the next import has to look at: files without an entry, and files whose text no
    // longer matches theirs, including those left alone above.
    for (const std::string& name : ics_files(directory)) {
        const auto known = next.find(name);
        const auto text = known == next.end() ? std::nullopt : text_of(path_in(directory, name));
        if (known == next.end() || (text && hash_of(*text) != known->second.hash))
            ++report.not_imported;
    }
    if (!write_state(directory, next, report.problem))
        report.problem = path_in(directory, kVdirStateFile) + ": " + report.problem;
    return report;
}

VdirReport import_vdir(DecodedEventsFile& file, const ImportSettings& settings,
                       const std::string& file_id, const std::string& directory) {
    VdirReport report;
    SyncState state = read_state(directory);
    SyncState next;
    // Searched afresh each time, because merging and removing change the list and would make
    // remembered indexes stale.
    const auto index_of = [&](std::int32_t number) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < file.events.size(); ++i)
            if (file.events[i].event_number() == number) return i;
        return std::nullopt;
    };
    const std::vector<std::string> names = ics_files(directory);
    for (const std::string& name : names) {
        const auto text = text_of(path_in(directory, name));
        if (!text) {
            report.refusals.push_back({name, "the file cannot be read"});
            continue;
        }
        const std::string hash = hash_of(*text);
        const auto known = state.find(name);
        // Only the file's text decides. An event edited here meanwhile is left as it is, for
        // export to write.
        if (known != state.end() && known->second.hash == hash) {
            next[name] = known->second;
            ++report.unchanged;
            continue;
        }
        ImportedCalendar calendar = read_ics(*text, settings);
        for (Refusal& refusal : calendar.refusals) {
            refusal.event = name + ": " + refusal.event;
            report.refusals.push_back(std::move(refusal));
        }
        if (!calendar.problem.empty()) report.refusals.push_back({name, calendar.problem});
        if (calendar.events.empty()) {
            // With the old hash kept, the file still differs next time and is read again. An
            // unknown file gets no entry, to the same effect.
            if (known != state.end()) next[name] = known->second;  // tried again next time
            continue;
        }
        for (std::size_t extra = 1; extra < calendar.events.size(); ++extra)
            report.refusals.push_back(
                {name + ": " + calendar.events[extra].uid,
                 "a file of the directory holds one event; the first one is taken"});
        calendar.events.resize(1);
        // The state's number comes first, as it holds even if another program rewrote the file.
        // Otherwise the number in the text counts only if the calendar carries this events file's
        // id.
        std::optional<std::int32_t> number;
        if (known != state.end()) {
            number = known->second.event_number;
        } else if (calendar.events[0].own && calendar.file_id == file_id) {
            number = calendar.events[0].fields.record.event_number();
        }
        if (number && index_of(*number)) {
            // Another program's version of one of our events.
            ImportedEvent& event = calendar.events[0];
            // Marks the event as ours under the number found, so that the merge meets it as a
            // version of that event.
            event.own = true;
            event.fields.record.set_event_number(*number);
            calendar.file_id = file_id;
            const MergeReport merged = merge_calendar(file, calendar, file_id);
            report.refusals.insert(report.refusals.end(), merged.refusals.begin(),
                                   merged.refusals.end());
            report.updated += static_cast<int>(merged.updated.size());
            next[name] = FileState{*number, hash};
            continue;
        }
        if (calendar.file_id == file_id) calendar.file_id.clear();  // its event is gone here
        const MergeReport merged = merge_calendar(file, calendar, file_id);
        report.refusals.insert(report.refusals.end(), merged.refusals.begin(),
                               merged.refusals.end());
        // The entry takes the number the event has after the merge, not the one in the text. If
        // nothing was added, the file gets no entry and is tried again next time.
        for (const std::size_t index : merged.added) {
            next[name] = FileState{file.events[index].event_number(), hash};
            ++report.added;
        }
    }
    // Files removed elsewhere take their events with them.
    for (const auto& [name, entry] : state) {
        // Checked against the directory listing rather than `next`, so a file that is there but
        // unreadable or refused does not cost its event.
        if (std::find(names.begin(), names.end(), name) != names.end()) continue;
        if (index_of(entry.event_number)) {
            remove_event(file, entry.event_number);
            ++report.deleted;
        }
    }
    // The state reaches the disk here while `file` has changed only in memory. The caller must
    // save it, or the next import would pass over these files as unchanged.
    if (!write_state(directory, next, report.problem))
        report.problem = path_in(directory, kVdirStateFile) + ": " + report.problem;
    return report;
}

}  // namespace qv::ical
