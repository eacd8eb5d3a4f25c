#include "ical/vdir.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <unordered_map>

#include "ical/libical_support.h"
#include "ical/merge.h"
#include "platform/cp437.h"
#include "platform/files.h"

namespace qv::ical {
namespace {

// The first line of the state file; a state without it is of an earlier
// release: "<event number> <hash> <file name>" lines, no UIDs, no event hashes.
constexpr std::string_view kStateHeading = "quorvel-sync 2";
// The file hash of a file this side still has to write (it was deleted on
// the other side while its event changed here).
constexpr std::string_view kToBeWritten = "-";
// The event hash of an event whose last change here never reached the server.
constexpr std::string_view kNotSent = "!";

// The event number of a file refused at its hash.
constexpr std::int32_t kRefused = -1;

struct FileState {
    std::int32_t event_number = kRefused;
    std::string hash;        // of the file's text
    std::string event_hash;  // of the event as the events file held it; "" unknown
    std::string uid;
    std::string taken;  // hash of the event the file gives; "" none or unknown
};
using SyncState = std::map<std::string, FileState>;  // by file name

std::uint64_t fnv1a(std::uint64_t hash, std::string_view bytes) {
    for (const char c : bytes) hash = (hash ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
    return hash;
}
constexpr std::uint64_t kFnvStart = 14695981039346656037ull;

std::string hex_of(std::uint64_t hash) {
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

std::string hash_of(std::string_view text) { return hex_of(fnv1a(kFnvStart, text)); }

template <typename Record>
std::string_view bytes_of(const Record& record) {
    return {reinterpret_cast<const char*>(record.bytes().data()), record.bytes().size()};
}

// The hash of the record and entries an imported event gives, numbered as
// the event of that number.
std::string hash_as(const ImportedEvent& event, std::int32_t number) {
    EventRecord record = event.fields.record;
    record.set_event_number(number);
    std::uint64_t hash = fnv1a(kFnvStart, bytes_of(record));
    for (const PlacedReschedule& placed : event.fields.reschedules) {
        RescheduleRecord entry = placed.record;
        entry.set_event_number(number);
        hash = fnv1a(hash, bytes_of(entry));
    }
    return hex_of(hash);
}

// What an imported event gives, whatever bytes it was written in and
// whichever events file numbered it.
std::string taken_hash(const ImportedEvent& event) { return hash_as(event, 0); }

std::string taken_hash(const std::string& text, int century) {
    const ImportedCalendar calendar = read_ics(text, ImportSettings{century});
    return calendar.events.empty() ? std::string() : taken_hash(calendar.events[0]);
}

std::string path_in(const std::string& directory, const std::string& name) {
    return directory.empty() || directory.back() == '/' ? directory + name : directory + "/" + name;
}

std::optional<std::string> text_of(const std::string& path) {
    const auto bytes = platform::read_file(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::vector<std::string> fields_of(std::string_view line, char separator) {
    std::vector<std::string> fields;
    for (std::size_t at = 0;;) {
        const std::size_t end = line.find(separator, at);
        fields.emplace_back(line.substr(at, end == std::string_view::npos ? end : end - at));
        if (end == std::string_view::npos) return fields;
        at = end + 1;
    }
}

// Lines "<file name> TAB <event number> TAB <hash> TAB <event hash> TAB <UID>
// TAB <hash of what the file gives>".
SyncState read_state(const std::string& directory) {
    SyncState state;
    const auto text = text_of(path_in(directory, kVdirStateFile));
    if (!text) return state;
    const std::vector<std::string> lines = fields_of(*text, '\n');
    const bool current = !lines.empty() && lines[0] == kStateHeading;
    for (std::size_t i = current ? 1 : 0; i < lines.size(); ++i) {
        if (current) {
            const auto fields = fields_of(lines[i], '\t');
            if (fields.size() != 6 || fields[0].empty()) continue;
            state[fields[0]] =
                FileState{std::atoi(fields[1].c_str()), fields[2], fields[3], fields[4], fields[5]};
        } else {
            const auto fields = fields_of(lines[i], ' ');
            if (fields.size() < 3) continue;
            const auto name = lines[i].substr(fields[0].size() + fields[1].size() + 2);
            state[name] = FileState{std::atoi(fields[0].c_str()), fields[1], "", ""};
        }
    }
    return state;
}

std::string state_text(const SyncState& state) {
    std::string text = std::string(kStateHeading) + "\n";
    for (const auto& [name, file] : state)
        text += name + "\t" + std::to_string(file.event_number) + "\t" + file.hash + "\t" +
                file.event_hash + "\t" + file.uid + "\t" + file.taken + "\n";
    return text;
}

bool write_state_text(const std::string& directory, const std::string& text, std::string& problem) {
    const std::string path = path_in(directory, kVdirStateFile);
    if (text_of(path) == text) return true;
    if (platform::write_file_atomic(path, text.data(), text.size(), &problem)) return true;
    problem = path + ": " + problem;
    return false;
}

// Whether a name can stand in the state file.
bool plain_name(const std::string& name) {
    return name.find_first_of("\t\r\n") == std::string::npos;
}

// The .ics files of the directory ("*.ics" without regard to case).
std::vector<std::string> ics_files(const std::string& directory) {
    std::vector<std::string> names;
    for (std::string& name : platform::find_files(directory, "*.ics"))
        if (name.size() > 4 && name[0] != '.' && plain_name(name)) names.push_back(std::move(name));
    return names;
}

// What saves killed midway left in the directory: never uploaded, never kept.
void remove_save_leftovers_in(const std::string& directory) {
    constexpr std::string_view kSaveMark = ".qvsave-";
    std::set<std::string> saved;
    for (const std::string& name : platform::find_files(directory, "*"))
        if (const auto mark = name.rfind(kSaveMark); mark != std::string::npos && mark > 0)
            saved.insert(name.substr(0, mark));
    for (const std::string& name : saved) platform::remove_save_leftovers(path_in(directory, name));
}

// The UID a file's text gives its first VEVENT; what libical says of the
// text goes to `messages`.
std::string uid_in(const std::string& text, std::vector<std::string>& messages) {
    const Component root = parse_text(text, messages);
    for (icalcomponent* vevent : vevents_of(root.get()))
        if (const char* uid = icalcomponent_get_uid(vevent)) return uid;
    return {};
}

// The UID of a file whose events were all refused. What libical says of
// the whole text goes to `notices` too, unless reading it said it already.
std::string uid_of_refused(const std::string& path, const std::string& text,
                           const ImportedCalendar& calendar, std::vector<std::string>& notices) {
    std::vector<std::string> said;
    const std::string uid = uid_in(text, said);
    for (const std::string& message : said)
        if (std::none_of(calendar.notices.begin(), calendar.notices.end(),
                         [&](const Refusal& notice) { return notice.reason == message; }))
            notices.push_back(notice_line(path, {"", message}));
    return uid;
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

std::string name_of(const EventRecord& record) {
    std::string_view text = record.description();
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return platform::cp437_to_utf8(text);
}

// The events of a file by number, with their entries, and the hashes that
// tell whether an event changed.
class EventsIndex {
  public:
    explicit EventsIndex(const DecodedEventsFile& file) : file_(file) { rebuild(); }

    void rebuild() {
        index_.clear();
        entries_.clear();
        for (std::size_t i = 0; i < file_.events.size(); ++i)
            if (file_.events[i].is_live()) index_.emplace(file_.events[i].event_number(), i);
        for (const RescheduleRecord& entry : file_.reschedules)
            entries_[entry.event_number()].push_back(&entry);
    }

    // The live event of that number (a deleted one is none).
    const EventRecord* find(std::int32_t number) const {
        const auto found = index_.find(number);
        return found == index_.end() ? nullptr : &file_.events[found->second];
    }

    // Of the record and its entries, as they stand.
    std::string event_hash(std::int32_t number) const {
        const EventRecord* record = find(number);
        if (record == nullptr) return {};
        std::uint64_t hash = fnv1a(kFnvStart, bytes_of(*record));
        if (const auto found = entries_.find(number); found != entries_.end())
            for (const RescheduleRecord* entry : found->second)
                hash = fnv1a(hash, bytes_of(*entry));
        return hex_of(hash);
    }

    // Whether the imported event gives the event of that number as it is.
    bool gives(const ImportedEvent& imported, std::int32_t number) const {
        const EventRecord* record = find(number);
        if (record == nullptr) return false;
        EventRecord taken = imported.fields.record;
        taken.set_event_number(number);
        if (!(taken == *record)) return false;
        const auto found = entries_.find(number);
        const std::size_t count = found == entries_.end() ? 0 : found->second.size();
        if (count != imported.fields.reschedules.size()) return false;
        for (std::size_t i = 0; i < count; ++i) {
            RescheduleRecord entry = imported.fields.reschedules[i].record;
            entry.set_event_number(number);
            if (!(entry == *found->second[i])) return false;
        }
        return true;
    }

    // A live event not in `claimed` that the imported event gives as it is.
    std::optional<std::int32_t> unclaimed_match(const ImportedEvent& imported,
                                                const std::set<std::int32_t>& claimed) const {
        for (const EventRecord& record : file_.events) {
            const std::int32_t number = record.event_number();
            if (claimed.count(number) == 0 && gives(imported, number)) return number;
        }
        return std::nullopt;
    }

  private:
    const DecodedEventsFile& file_;
    std::unordered_map<std::int32_t, std::size_t> index_;
    std::unordered_map<std::int32_t, std::vector<const RescheduleRecord*>> entries_;
};

// The other side's version of an event changed on both sides, kept beside
// the events; the path it is kept at, or nothing.
std::optional<std::string> keep_conflict(const std::string& directory, const std::string& name,
                                         const std::string& text, std::string& problem) {
    const std::string folder = path_in(directory, kVdirConflictsFolder);
    if (!platform::make_directory(folder, &problem)) return std::nullopt;
    const std::string stem = name.substr(0, name.size() - 4);
    const std::string path = path_in(folder, stem + "-" + hash_of(text).substr(0, 8) + ".ics");
    if (!platform::write_file_atomic(path, text.data(), text.size(), &problem)) return std::nullopt;
    return path;
}

std::string conflict_line(const EventRecord& record, const std::optional<std::string>& kept,
                          const std::string& problem) {
    return name_of(record) + ": changed here and on the other side; kept as it is here" +
           (kept ? ", the other side's version is in " + *kept
                 : "; the other side's version could not be kept (" + problem + ")");
}

}  // namespace

VdirReport export_vdir(const DecodedEventsFile& file, const ExportSettings& settings,
                       const std::string& directory) {
    VdirReport report;
    if (!platform::path_exists(directory) &&
        !platform::make_directory(directory, &report.problem)) {
        report.problem = "cannot create the directory " + directory + ": " + report.problem;
        return report;
    }
    remove_save_leftovers_in(directory);
    const SyncState state = read_state(directory);
    std::map<std::int32_t, std::string> file_of;  // event number -> file name
    for (const auto& [name, entry] : state)
        if (entry.event_number != kRefused) file_of[entry.event_number] = name;
    const EventsIndex events(file);

    Exporter exporter(file, settings);
    // Whether a file already gives the event (a state of an earlier release
    // has no event hashes to tell).
    const auto gives = [&](const std::string& text, std::int32_t number) {
        const ImportedCalendar calendar = read_ics(text, ImportSettings{settings.century});
        return calendar.events.size() == 1 && events.gives(calendar.events[0], number);
    };
    SyncState next;
    std::set<std::int32_t> exported;
    const auto write = [&](const std::string& name, const std::string& text) {
        if (platform::write_file_atomic(path_in(directory, name), text.data(), text.size(),
                                        &report.problem)) {
            ++report.written;
            report.written_files.emplace_back(name, hash_of(text));
            return true;
        }
        report.problem = path_in(directory, name) + ": " + report.problem;
        return false;
    };
    for (const std::size_t index : exporter.exported()) {
        const std::int32_t number = file.events[index].event_number();
        exported.insert(number);
        const std::string event_hash = events.event_hash(number);
        const auto known = file_of.find(number);
        if (known == file_of.end()) {
            // New here: a file of its own, unless one of that name is waiting for import.
            const std::string uid = exporter.uid_of(index);
            const std::string name = file_name_for(uid);
            if (state.count(name) != 0) continue;
            if (const auto there = text_of(path_in(directory, name))) {
                if (gives(*there, number)) {
                    ++report.unchanged;  // written by a run that ended before its state
                    next[name] = FileState{number, hash_of(*there), event_hash, uid,
                                           taken_hash(*there, settings.century)};
                }
                continue;  // else import takes it first
            }
            const std::string text = exporter.event_calendar(index, uid);
            if (!write(name, text)) return report;
            next[name] = FileState{number, hash_of(text), event_hash, uid,
                                   taken_hash(text, settings.century)};
            continue;
        }
        const std::string& name = known->second;
        const FileState& entry = state.at(name);
        const auto old_text = text_of(path_in(directory, name));
        if (old_text && hash_of(*old_text) != entry.hash) {
            if (gives(*old_text, number)) {
                // Written by a run that ended before it could keep its state.
                ++report.unchanged;
                next[name] = FileState{number, hash_of(*old_text), event_hash, entry.uid,
                                       taken_hash(*old_text, settings.century)};
            } else {
                next[name] = entry;  // changed on the other side: import takes it first
            }
            continue;
        }
        if (old_text && entry.event_hash == event_hash) {
            ++report.unchanged;
            next[name] = entry;
            continue;
        }
        std::vector<std::string> said;
        std::string uid = entry.uid.empty() && old_text ? uid_in(*old_text, said) : entry.uid;
        if (uid.empty()) uid = exporter.uid_of(index);
        const std::string text = old_text ? exporter.patched_calendar(index, *old_text, said)
                                          : exporter.event_calendar(index, uid);
        for (const std::string& message : said)
            report.notices.push_back(notice_line(path_in(directory, name), {"", message}));
        if (old_text &&
            (*old_text == text || (entry.event_hash.empty() && gives(*old_text, number)))) {
            ++report.unchanged;
            next[name] = FileState{number, entry.hash, event_hash, uid, entry.taken};
            continue;
        }
        if (!write(name, text)) return report;
        next[name] =
            FileState{number, hash_of(text), event_hash, uid, taken_hash(text, settings.century)};
    }
    // Files of events deleted here go, unless they changed on the other side since.
    for (const auto& [name, entry] : state) {
        if (exported.count(entry.event_number) != 0) continue;
        const auto text = text_of(path_in(directory, name));
        if (!text) continue;
        if (entry.event_number == kRefused || hash_of(*text) != entry.hash) {
            next[name] = entry;  // refused, or import takes it first
            continue;
        }
        platform::remove_file(path_in(directory, name));
        ++report.removed;
    }
    for (const std::string& name : ics_files(directory)) {
        const auto known = next.find(name);
        const auto text = known == next.end() ? std::nullopt : text_of(path_in(directory, name));
        if (known == next.end() || (text && hash_of(*text) != known->second.hash))
            ++report.not_imported;
    }
    write_state_text(directory, state_text(next), report.problem);
    return report;
}

VdirReport import_vdir(DecodedEventsFile& file, const ImportSettings& settings,
                       const std::string& file_id, ForeignUids& uids,
                       const std::string& directory) {
    VdirReport report;
    if (!platform::path_exists(directory)) {
        report.problem = "the directory " + directory + " does not exist";
        return report;
    }
    remove_save_leftovers_in(directory);
    const SyncState state = read_state(directory);
    SyncState next;
    EventsIndex events(file);
    std::set<std::int32_t> claimed;  // events a file of the directory stands for
    for (const auto& [name, entry] : state)
        if (entry.event_number != kRefused) claimed.insert(entry.event_number);
    // The event hashes of events this run takes are those of the saved file.
    constexpr const char* kAsSaved = "=";

    const auto refuse = [&](const std::string& name, std::vector<Refusal> refusals) {
        for (Refusal& refusal : refusals) {
            refusal.event = name + ": " + refusal.event;
            report.refusals.push_back(std::move(refusal));
        }
    };
    // Takes the imported event over the event of that number.
    const auto update = [&](ImportedCalendar& calendar, std::int32_t number) {
        ImportedEvent& event = calendar.events[0];
        event.own = true;
        event.fields.record.set_event_number(number);
        calendar.file_id = file_id;
        const MergeReport merged = merge_calendar(file, calendar, file_id);
        report.refusals.insert(report.refusals.end(), merged.refusals.begin(),
                               merged.refusals.end());
        report.updated += static_cast<int>(merged.updated.size());
        events.rebuild();
    };
    std::map<std::string, std::int32_t> number_of_uid;
    for (const auto& [number, uid] : uids) number_of_uid.emplace(uid, number);

    const std::vector<std::string> names = ics_files(directory);
    const std::set<std::string> present(names.begin(), names.end());
    for (const std::string& name : names) {
        const auto text = text_of(path_in(directory, name));
        const auto known = state.find(name);
        if (!text) {
            report.refusals.push_back({name, "the file cannot be read"});
            if (known != state.end()) next[name] = known->second;
            continue;
        }
        const std::string hash = hash_of(*text);
        if (known != state.end() && known->second.hash == hash) {
            next[name] = known->second;
            ++report.unchanged;
            continue;
        }
        ImportedCalendar calendar = read_ics(*text, settings);
        for (const Refusal& notice : calendar.notices)
            report.notices.push_back(notice_line(path_in(directory, name), notice));
        for (const ImportedEvent& event : calendar.events)
            if (!event.summary_lost.empty())
                report.characters_lost.push_back(lost_characters_line(event));
        refuse(name, std::move(calendar.refusals));
        if (!calendar.problem.empty()) report.refusals.push_back({name, calendar.problem});
        if (calendar.events.empty()) {
            // Refused until it changes; an event it stood for stays as it is.
            next[name] = known != state.end()
                             ? FileState{known->second.event_number, hash, known->second.event_hash,
                                         known->second.uid}
                             : FileState{kRefused, hash, "",
                                         uid_of_refused(path_in(directory, name), *text, calendar,
                                                        report.notices)};
            continue;
        }
        for (std::size_t extra = 1; extra < calendar.events.size(); ++extra)
            report.refusals.push_back(
                {name + ": " + calendar.events[extra].uid,
                 "a file of the directory holds one event; the first one is taken"});
        calendar.events.resize(1);
        const ImportedEvent& event = calendar.events[0];
        const std::string uid = event.uid;
        const std::int32_t known_number =
            known != state.end() ? known->second.event_number : kRefused;

        if (known_number != kRefused && events.find(known_number) != nullptr) {
            // Changed on the other side.
            const FileState& entry = known->second;
            const std::string taken = taken_hash(event);
            if (taken == entry.taken) {
                // The same event in other bytes (a server writes items its own way).
                next[name] = FileState{known_number, hash, entry.event_hash, uid, taken};
                ++report.unchanged;
                continue;
            }
            if (events.gives(event, known_number)) {
                ++report.unchanged;
            } else if (!entry.event_hash.empty() &&
                       events.event_hash(known_number) != entry.event_hash) {
                // And here: this side's version stays and goes out; the other is kept.
                std::string problem;
                const auto kept = keep_conflict(directory, name, *text, problem);
                report.conflicts.push_back(
                    conflict_line(*events.find(known_number), kept, problem));
                next[name] = FileState{known_number, hash, entry.event_hash, uid, taken};
                continue;
            } else {
                update(calendar, known_number);
            }
            next[name] = FileState{known_number, hash, kAsSaved, uid, taken};
            continue;
        }
        const bool taken_back =
            known_number != kRefused;  // deleted here, changed on the other side

        // A file new here may stand for an event this side already has: its
        // own export, another program's event imported before, or an event
        // taken from it by a run that ended before it could keep its state.
        std::optional<std::int32_t> number;
        bool our_export = false;
        if (!taken_back) {
            const std::int32_t own = event.fields.record.event_number();
            const auto by_uid = number_of_uid.find(identity_of(event));
            our_export =
                event.own && calendar.file_id == file_id && events.find(own) && !claimed.count(own);
            if (our_export)
                number = own;
            else if (by_uid != number_of_uid.end() && events.find(by_uid->second) &&
                     !claimed.count(by_uid->second))
                number = by_uid->second;
            else
                number = events.unclaimed_match(event, claimed);
        }
        if (number) {
            claimed.insert(*number);
            const std::string taken = taken_hash(event);
            if (events.gives(event, *number)) {
                ++report.unchanged;
            } else if (our_export && event.changed) {
                update(calendar, *number);  // another program changed our file since
            } else {
                // The file is older than the event here (our own export), or
                // the two were changed apart: this side's event stays and goes out.
                if (!our_export) {
                    std::string problem;
                    const auto kept = keep_conflict(directory, name, *text, problem);
                    report.conflicts.push_back(conflict_line(*events.find(*number), kept, problem));
                }
                next[name] = FileState{*number, hash, hash_as(event, *number), uid, taken};
                continue;
            }
            next[name] = FileState{*number, hash, kAsSaved, uid, taken};
            continue;
        }
        if (calendar.file_id == file_id) calendar.file_id.clear();  // its event is gone here
        std::string label = name_of(event.fields.record);
        if (label.empty()) label = "UID " + uid;
        const MergeReport merged = merge_calendar(file, calendar, file_id);
        refuse(name, merged.refusals);
        const std::optional<std::int32_t> added = merged.numbers[0];
        if (!added) {
            next[name] = FileState{kRefused, hash, "", uid};
            continue;
        }
        events.rebuild();
        ++report.added;
        claimed.insert(*added);
        if (!uid.empty() && uid != event_uid(*added, file_id)) uids[*added] = identity_of(event);
        next[name] = FileState{*added, hash, kAsSaved, uid, taken_hash(event)};
        if (taken_back)
            report.conflicts.push_back(
                label +
                ": deleted here and changed on the other side; taken back as the other "
                "side has it");
    }
    // Files removed on the other side take their events with them, unless
    // the event changed here since.
    for (const auto& [name, entry] : state) {
        if (present.count(name) != 0) continue;
        const EventRecord* record = events.find(entry.event_number);
        if (record == nullptr) continue;
        if (entry.hash == kToBeWritten) {
            next[name] = entry;
        } else if (!entry.event_hash.empty() &&
                   events.event_hash(entry.event_number) != entry.event_hash) {
            report.conflicts.push_back(
                name_of(*record) +
                ": changed here and deleted on the other side; kept here and sent again");
            next[name] = FileState{entry.event_number, std::string(kToBeWritten), entry.event_hash,
                                   entry.uid, entry.taken};
        } else {
            remove_event(file, entry.event_number);
            uids.erase(entry.event_number);
            ++report.deleted;
        }
    }
    events.rebuild();
    for (auto& [name, entry] : next)
        if (entry.event_hash == kAsSaved) entry.event_hash = events.event_hash(entry.event_number);
    report.state_text = state_text(next);
    return report;
}

bool keep_vdir_state(const std::string& directory, const VdirReport& report, std::string& problem) {
    return write_state_text(directory, report.state_text, problem);
}

bool mark_replaced_writes(const std::string& directory, const VdirReport& exported,
                          std::string& problem) {
    SyncState state = read_state(directory);
    for (const auto& [name, written] : exported.written_files) {
        const auto entry = state.find(name);
        const auto text = text_of(path_in(directory, name));
        if (entry != state.end() && entry->second.hash == written && text &&
            hash_of(*text) != written)
            entry->second.event_hash = kNotSent;
    }
    return write_state_text(directory, state_text(state), problem);
}

}  // namespace qv::ical
