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

// The first line of the state file. A state without one is of an earlier
// release: "<event number> <hash> <file name>" lines, no UIDs, no event
// hashes; one of the release before ("quorvel-sync 2") names one event per file.
constexpr std::string_view kStateHeading = "quorvel-sync 3";
constexpr std::string_view kOneEventHeading = "quorvel-sync 2";
// The file hash of a file this side still has to write (it was deleted on
// the other side while its event changed here).
constexpr std::string_view kToBeWritten = "-";
// The event hash of an event whose last change here never reached the server.
constexpr std::string_view kNotSent = "!";
// The event hash of an event this run takes: the saved file's.
constexpr std::string_view kAsSaved = "=";
// The event numbers of a file that gives no event (refused at its hash).
constexpr std::string_view kRefused = "-1";

struct FileState {
    // The events the file gives here: its first VEVENT's first, then those
    // made of the other program's dates of their own. None: refused.
    std::vector<std::int32_t> numbers;
    std::string hash;  // of the file's text
    // Of each event as the events file held it; "" unknown.
    std::vector<std::string> event_hashes;
    std::string uid;
    std::string taken;  // hash of the events the file gives; "" none or unknown
};

using SyncState = std::map<std::string, FileState>;  // by file name

// A list of the state, with commas.
std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) text += (i > 0 ? "," : "") + items[i];
    return text;
}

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

// Of every event a file gives, in its order.
std::string taken_hash(const std::vector<ImportedEvent>& events) {
    std::vector<std::string> hashes;
    for (const ImportedEvent& event : events) hashes.push_back(taken_hash(event));
    return joined(hashes);
}

std::string taken_hash(const std::string& text, int century) {
    return taken_hash(read_ics(text, ImportSettings{century}).events);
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

std::vector<std::string> fields_of(std::string_view line, char separator) {
    std::vector<std::string> fields;
    for (std::size_t at = 0;;) {
        const std::size_t end = line.find(separator, at);
        fields.emplace_back(line.substr(at, end == std::string_view::npos ? end : end - at));
        if (end == std::string_view::npos) return fields;
        at = end + 1;
    }
}

FileState file_state(const std::string& numbers, std::string hash, const std::string& event_hashes,
                     std::string uid, std::string taken) {
    FileState file{{}, std::move(hash), {}, std::move(uid), std::move(taken)};
    if (numbers != kRefused)
        for (const std::string& number : fields_of(numbers, ','))
            file.numbers.push_back(std::atoi(number.c_str()));
    file.event_hashes = fields_of(event_hashes, ',');
    file.event_hashes.resize(file.numbers.size());
    return file;
}

// Lines "<file name> TAB <event numbers> TAB <hash> TAB <event hashes> TAB
// <UID> TAB <hash of what the file gives>", lists with commas.
SyncState read_state(const std::string& directory) {
    SyncState state;
    const auto text = text_of(path_in(directory, kVdirStateFile));
    if (!text) return state;
    const std::vector<std::string> lines = fields_of(*text, '\n');
    const bool current =
        !lines.empty() && (lines[0] == kStateHeading || lines[0] == kOneEventHeading);
    for (std::size_t i = current ? 1 : 0; i < lines.size(); ++i) {
        if (current) {
            const auto fields = fields_of(lines[i], '\t');
            if (fields.size() != 6 || fields[0].empty()) continue;
            state[fields[0]] = file_state(fields[1], fields[2], fields[3], fields[4], fields[5]);
        } else {
            const auto fields = fields_of(lines[i], ' ');
            if (fields.size() < 3) continue;
            const auto name = lines[i].substr(fields[0].size() + fields[1].size() + 2);
            state[name] = file_state(fields[0], fields[1], "", "", "");
        }
    }
    return state;
}

std::string state_text(const SyncState& state) {
    std::string text = std::string(kStateHeading) + "\n";
    for (const auto& [name, file] : state) {
        std::vector<std::string> numbers;
        for (const std::int32_t number : file.numbers) numbers.push_back(std::to_string(number));
        text += name + "\t" + (numbers.empty() ? std::string(kRefused) : joined(numbers)) + "\t" +
                file.hash + "\t" + joined(file.event_hashes) + "\t" + file.uid + "\t" + file.taken +
                "\n";
    }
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

// The number here of each event a file gives, among the events its state
// names: the first the first, the others by their identity.
std::vector<std::optional<std::int32_t>> numbers_of(const std::vector<ImportedEvent>& given,
                                                    const std::vector<std::int32_t>& numbers,
                                                    const ForeignUids& uids) {
    std::vector<std::optional<std::int32_t>> found(given.size());
    for (std::size_t i = 0; i < given.size() && !numbers.empty(); ++i) {
        if (i == 0) {
            found[i] = numbers[0];
            continue;
        }
        const std::string identity = identity_of(given[i]);
        for (std::size_t n = 1; n < numbers.size(); ++n) {
            const auto known = uids.find(numbers[n]);
            if (known != uids.end() && known->second == identity) found[i] = numbers[n];
        }
    }
    return found;
}

// Whether the events of the file are the events of those numbers, all of
// them, as they stand.
bool gives_all(const EventsIndex& events, const std::vector<ImportedEvent>& given,
               const std::vector<std::int32_t>& numbers, const ForeignUids& uids) {
    if (given.size() != numbers.size() || numbers.empty()) return false;
    const auto found = numbers_of(given, numbers, uids);
    std::set<std::int32_t> distinct;
    for (std::size_t i = 0; i < given.size(); ++i) {
        if (!found[i] || !events.gives(given[i], *found[i])) return false;
        distinct.insert(*found[i]);
    }
    return distinct.size() == numbers.size();
}

std::vector<std::string> event_hashes(const EventsIndex& events,
                                      const std::vector<std::int32_t>& numbers) {
    std::vector<std::string> hashes;
    for (const std::int32_t number : numbers) hashes.push_back(events.event_hash(number));
    return hashes;
}

// Whether the file's event at `n` changed here (or was deleted) since both
// sides last agreed on it.
bool changed_since(const FileState& file, std::size_t n, const EventsIndex& events) {
    const std::string& agreed = file.event_hashes[n];
    return !agreed.empty() && agreed != events.event_hash(file.numbers[n]);
}

// Whether one of the file's events did.
bool changed_here(const FileState& file, const EventsIndex& events) {
    for (std::size_t n = 0; n < file.numbers.size(); ++n)
        if (changed_since(file, n, events)) return true;
    return false;
}

// The export of the events to the directory, file by file of the state,
// then the events no file holds.
class VdirExport {
  public:
    VdirExport(const DecodedEventsFile& file, const ExportSettings& settings,
               const std::string& directory, VdirReport& report)
        : file_(file),
          settings_(settings),
          directory_(directory),
          report_(report),
          state_(read_state(directory)),
          events_(file),
          exporter_(file, settings) {
        for (const std::size_t index : exporter_.exported())
            index_of_.emplace(file.events[index].event_number(), index);
    }

    bool run() {
        find_untaken();
        for (const auto& [name, entry] : state_)
            if (!export_known(name, entry)) return false;
        for (const std::size_t index : exporter_.exported())
            if (held_.count(file_.events[index].event_number()) == 0 && !export_new(index))
                return false;
        count_not_imported();
        write_state_text(directory_, state_text(next_), report_.problem);
        return true;
    }

  private:
    ImportedCalendar read(const std::string& text) const {
        return read_ics(text, ImportSettings{settings_.century});
    }
    bool gives(const std::string& text, const std::vector<std::int32_t>& numbers) const {
        return gives_all(events_, read(text).events, numbers, settings_.foreign_uids);
    }

    void hold(const std::string& name, FileState file) {
        for (const std::int32_t number : file.numbers) held_.insert(number);
        next_[name] = std::move(file);
    }

    bool write(const std::string& name, const std::string& text) {
        if (platform::write_file_atomic(path_in(directory_, name), text.data(), text.size(),
                                        &report_.problem)) {
            ++report_.written;
            report_.written_files.emplace_back(name, hash_of(text));
            return true;
        }
        report_.problem = path_in(directory_, name) + ": " + report_.problem;
        return false;
    }

    // Of the numbers, those the text gives that live here, its first always.
    std::vector<std::int32_t> held_by(const std::string& text,
                                      const std::vector<std::int32_t>& numbers) const {
        const auto found = numbers_of(read(text).events, numbers, settings_.foreign_uids);
        std::vector<std::int32_t> held{numbers[0]};
        for (std::size_t n = 1; n < numbers.size(); ++n)
            if (index_of_.count(numbers[n]) != 0 &&
                std::find(found.begin(), found.end(), numbers[n]) != found.end())
                held.push_back(numbers[n]);
        return held;
    }

    // A file the state knows: left for the import when the other side
    // changed it, removed with its first event, written when one of its
    // events changed here.
    bool export_known(const std::string& name, const FileState& entry) {
        const std::string path = path_in(directory_, name);
        const auto old_text = text_of(path);
        if (entry.numbers.empty()) {
            if (old_text) next_[name] = entry;  // refused until it changes
            return true;
        }
        if (old_text && hash_of(*old_text) != entry.hash) {
            if (gives(*old_text, entry.numbers)) {
                // Written by a run that ended before it could keep its state.
                ++report_.unchanged;
                hold(name, FileState{entry.numbers, hash_of(*old_text),
                                     event_hashes(events_, entry.numbers), entry.uid,
                                     taken_hash(*old_text, settings_.century)});
            } else {
                hold(name, entry);  // changed on the other side: import takes it first
            }
            return true;
        }
        const auto first = index_of_.find(entry.numbers[0]);
        if (first == index_of_.end()) {
            // Deleted here; its other events, if any, get files of their own.
            if (old_text) {
                platform::remove_file(path);
                ++report_.removed;
            }
            return true;
        }
        const std::size_t index = first->second;
        if (old_text &&
            joined(entry.event_hashes) == joined(event_hashes(events_, entry.numbers))) {
            ++report_.unchanged;
            hold(name, entry);
            return true;
        }
        std::vector<std::string> said;
        std::string uid = entry.uid.empty() && old_text ? uid_in(*old_text, said) : entry.uid;
        if (uid.empty()) uid = exporter_.uid_of(index);
        const std::string text = old_text ? exporter_.patched_calendar(index, *old_text, said)
                                          : exporter_.event_calendar(index, uid);
        for (const std::string& message : said)
            report_.notices.push_back(notice_line(path, {"", message}));
        const std::vector<std::int32_t> numbers =
            old_text ? held_by(text, entry.numbers) : std::vector<std::int32_t>{entry.numbers[0]};
        const bool unknown = std::all_of(entry.event_hashes.begin(), entry.event_hashes.end(),
                                         [](const std::string& hash) { return hash.empty(); });
        if (old_text && (*old_text == text || (unknown && gives(*old_text, entry.numbers)))) {
            ++report_.unchanged;
            hold(name,
                 FileState{numbers, entry.hash, event_hashes(events_, numbers), uid, entry.taken});
            return true;
        }
        if (!write(name, text)) return false;
        hold(name, FileState{numbers, hash_of(text), event_hashes(events_, numbers), uid,
                             taken_hash(text, settings_.century)});
        return true;
    }

    // An event no file holds: a file of its own, unless one of that name is
    // waiting for import.
    bool export_new(std::size_t index) {
        const std::int32_t number = file_.events[index].event_number();
        const std::string uid = exporter_.uid_of(index);
        const std::string name = file_name_for(uid);
        if (state_.count(name) != 0 || next_.count(name) != 0) return true;
        const std::vector<std::int32_t> numbers{number};
        if (const auto there = text_of(path_in(directory_, name))) {
            if (gives(*there, numbers)) {
                ++report_.unchanged;  // written by a run that ended before its state
                hold(name, FileState{numbers, hash_of(*there), event_hashes(events_, numbers), uid,
                                     taken_hash(*there, settings_.century)});
            }
            return true;  // else import takes it first
        }
        if (!untaken_.empty()) {
            ++report_.held_back;
            return true;
        }
        const std::string text = exporter_.event_calendar(index, uid);
        if (!write(name, text)) return false;
        hold(name, FileState{numbers, hash_of(text), event_hashes(events_, numbers), uid,
                             taken_hash(text, settings_.century)});
        return true;
    }

    // Files no import has taken may hold events new here (an import that
    // ended before it kept its state): those events wait for the import, so
    // that none gets a second file. A file of this side's own export that a
    // run wrote before it could keep its state is no such file, nor one that
    // cannot be read, which no import takes.
    void find_untaken() {
        std::set<std::int32_t> filed;
        for (const auto& [name, entry] : state_)
            filed.insert(entry.numbers.begin(), entry.numbers.end());
        for (const std::string& name : ics_files(directory_))
            if (state_.count(name) == 0 && text_of(path_in(directory_, name)))
                untaken_.insert(name);
        for (const std::size_t index : exporter_.exported()) {
            const std::int32_t number = file_.events[index].event_number();
            const std::string name = file_name_for(exporter_.uid_of(index));
            if (filed.count(number) != 0 || untaken_.count(name) == 0) continue;
            if (const auto there = text_of(path_in(directory_, name));
                there && gives(*there, {number}))
                untaken_.erase(name);
        }
    }

    void count_not_imported() {
        for (const std::string& name : ics_files(directory_)) {
            const auto known = next_.find(name);
            const auto text =
                known == next_.end() ? std::nullopt : text_of(path_in(directory_, name));
            if (known == next_.end() || (text && hash_of(*text) != known->second.hash))
                ++report_.not_imported;
        }
    }

    const DecodedEventsFile& file_;
    const ExportSettings& settings_;
    const std::string& directory_;
    VdirReport& report_;
    const SyncState state_;
    const EventsIndex events_;
    Exporter exporter_;
    std::unordered_map<std::int32_t, std::size_t> index_of_;  // live event number -> index
    SyncState next_;
    std::set<std::int32_t> held_;    // events a file of next_ holds
    std::set<std::string> untaken_;  // readable files no import has taken yet
};

// The import of the directory's files, file by file, then the files
// removed on the other side.
class VdirImport {
  public:
    VdirImport(DecodedEventsFile& file, const ImportSettings& settings, const std::string& file_id,
               ForeignUids& uids, const std::string& directory, VdirReport& report)
        : file_(file),
          settings_(settings),
          file_id_(file_id),
          uids_(uids),
          directory_(directory),
          report_(report),
          state_(read_state(directory)),
          events_(file) {
        for (const auto& [name, entry] : state_)
            claimed_.insert(entry.numbers.begin(), entry.numbers.end());
        for (const auto& [number, uid] : uids_) number_of_identity_.emplace(uid, number);
    }

    void run() {
        const std::vector<std::string> names = ics_files(directory_);
        for (const std::string& name : names) take_file(name);
        take_removed(std::set<std::string>(names.begin(), names.end()));
        keep_saved_hashes();
        report_.state_text = state_text(next_);
    }

  private:
    void take_file(const std::string& name) {
        const std::string path = path_in(directory_, name);
        const auto text = text_of(path);
        const auto known = state_.find(name);
        if (!text) {
            report_.refusals.push_back({name, "the file cannot be read"});
            if (known != state_.end()) next_[name] = known->second;
            return;
        }
        const std::string hash = hash_of(*text);
        if (known != state_.end() && known->second.hash == hash) {
            next_[name] = known->second;
            ++report_.unchanged;
            return;
        }
        ImportedCalendar calendar = read_ics(*text, settings_);
        for (const Refusal& notice : calendar.notices)
            report_.notices.push_back(notice_line(path, notice));
        for (const ImportedEvent& event : calendar.events)
            if (!event.summary_lost.empty())
                report_.characters_lost.push_back(lost_characters_line(event));
        refuse(name, std::move(calendar.refusals));
        if (!calendar.problem.empty()) report_.refusals.push_back({name, calendar.problem});
        if (calendar.events.empty()) {
            // Refused until it changes; the events it stood for stay as they are.
            next_[name] =
                known != state_.end()
                    ? FileState{known->second.numbers, hash, known->second.event_hashes,
                                known->second.uid, ""}
                    : FileState{
                          {}, hash, {}, uid_of_refused(path, *text, calendar, report_.notices), ""};
            return;
        }
        // A file stands for one event, with the dates of their own its overrides give.
        const std::string uid = calendar.events[0].uid;
        for (const ImportedEvent& event : calendar.events)
            if (event.uid != uid)
                report_.refusals.push_back(
                    {name + ": " + event.uid,
                     "a file of the directory holds one event; the first one is taken"});
        std::erase_if(calendar.events,
                      [&](const ImportedEvent& event) { return event.uid != uid; });
        if (known != state_.end() && !known->second.numbers.empty() &&
            events_.find(known->second.numbers[0]) != nullptr)
            take_changed(name, hash, known->second, calendar, *text);
        else
            take_new(
                name, hash, calendar, *text,
                known != state_.end() && !known->second.numbers.empty() ? &known->second : nullptr);
    }

    // A file of events here that the other side changed: taken over them,
    // unless they changed here too.
    void take_changed(const std::string& name, const std::string& hash, const FileState& entry,
                      const ImportedCalendar& calendar, const std::string& text) {
        const std::string uid = calendar.events[0].uid;
        const std::string taken = taken_hash(calendar.events);
        if (taken == entry.taken) {
            // The same events in other bytes (a server writes items its own way).
            next_[name] = FileState{entry.numbers, hash, entry.event_hashes, uid, taken};
            ++report_.unchanged;
            return;
        }
        std::vector<std::optional<std::int32_t>> found =
            numbers_of(calendar.events, entry.numbers, uids_);
        for (auto& number : found)
            if (number && events_.find(*number) == nullptr) number.reset();
        if (gives_all(events_, calendar.events, entry.numbers, uids_)) {
            ++report_.unchanged;
            next_[name] =
                FileState{entry.numbers, hash, as_saved(entry.numbers.size()), uid, taken};
            return;
        }
        if (changed_here(entry, events_)) {
            // And here: this side's version stays and goes out; the other is kept.
            std::string problem;
            const auto kept = keep_conflict(directory_, name, text, problem);
            report_.conflicts.push_back(
                conflict_line(*events_.find(entry.numbers[0]), kept, problem));
            next_[name] = FileState{entry.numbers, hash, entry.event_hashes, uid, taken};
            return;
        }
        std::vector<std::int32_t> numbers;
        for (std::size_t i = 0; i < calendar.events.size(); ++i) {
            if (found[i]) {
                if (!events_.gives(calendar.events[i], *found[i])) update(calendar, i, *found[i]);
                numbers.push_back(*found[i]);
            } else if (const auto added = add(name, calendar, i)) {
                numbers.push_back(*added);
            }
        }
        // Dates of their own the other side no longer has go with it.
        for (std::size_t n = 1; n < entry.numbers.size(); ++n)
            if (std::find(numbers.begin(), numbers.end(), entry.numbers[n]) == numbers.end() &&
                events_.find(entry.numbers[n]) != nullptr)
                remove(entry.numbers[n]);
        next_[name] = FileState{numbers, hash, as_saved(numbers.size()), uid, taken};
    }

    // A file new here, which may stand for events this side already has:
    // its own export, another program's events imported before, or events
    // taken from it by a run that ended before it could keep its state. Or
    // a file whose first event was deleted here and that the other side
    // changed: taken back.
    void take_new(const std::string& name, const std::string& hash,
                  const ImportedCalendar& calendar, const std::string& text,
                  const FileState* taken_back) {
        FileState next{{}, hash, {}, calendar.events[0].uid, taken_hash(calendar.events)};
        // Of a file taken back, its other events that live here are those it names.
        std::vector<std::optional<std::int32_t>> named(calendar.events.size());
        if (taken_back != nullptr) {
            named = numbers_of(calendar.events, taken_back->numbers, uids_);
            named[0].reset();
            for (auto& number : named)
                if (number && events_.find(*number) == nullptr) number.reset();
        }
        for (std::size_t i = 0; i < calendar.events.size(); ++i) {
            const ImportedEvent& event = calendar.events[i];
            if (named[i]) {
                next.numbers.push_back(*named[i]);
                next.event_hashes.push_back(
                    take_named(name, calendar, i, *named[i], *taken_back, text));
                continue;
            }
            bool our_export = false;
            const auto number = taken_back != nullptr && i == 0
                                    ? std::nullopt
                                    : found_here(event, calendar, our_export);
            if (!number) {
                const auto added = add(name, calendar, i);
                if (!added && i == 0) break;  // the first refused: so is the file
                if (!added) continue;
                next.numbers.push_back(*added);
                next.event_hashes.emplace_back(kAsSaved);
                if (taken_back != nullptr && i == 0)
                    report_.conflicts.push_back(label_of(event) +
                                                ": deleted here and changed on the other side; "
                                                "taken back as the other side has it");
                continue;
            }
            claimed_.insert(*number);
            // Another program's event found by its contents (a run that ended
            // before it kept the UIDs): known by its identity from now on.
            if (!our_export && !event.uid.empty() && event.uid != event_uid(*number, file_id_))
                uids_.try_emplace(*number, identity_of(event));
            next.numbers.push_back(*number);
            if (events_.gives(event, *number)) {
                next.event_hashes.emplace_back(kAsSaved);
            } else if (our_export && event.changed) {
                update(calendar, i, *number);  // another program changed our file since
                next.event_hashes.emplace_back(kAsSaved);
            } else {
                // The file is older than the event here (our own export), or
                // the two were changed apart: this side's event stays and goes out.
                if (!our_export) {
                    std::string problem;
                    const auto kept = keep_conflict(directory_, name, text, problem);
                    report_.conflicts.push_back(
                        conflict_line(*events_.find(*number), kept, problem));
                }
                next.event_hashes.push_back(hash_as(event, *number));
            }
        }
        if (next.numbers.empty()) next.taken.clear();
        // Dates of their own the other side no longer has go, unless changed here.
        for (std::size_t n = 1; taken_back != nullptr && n < taken_back->numbers.size(); ++n) {
            const std::int32_t number = taken_back->numbers[n];
            if (std::find(next.numbers.begin(), next.numbers.end(), number) == next.numbers.end() &&
                events_.find(number) != nullptr && !changed_since(*taken_back, n, events_))
                remove(number);
        }
        next_[name] = std::move(next);
    }

    // An event of a file taken back that lives here: the other side's
    // version, unless it changed here too; the event hash to keep.
    std::string take_named(const std::string& name, const ImportedCalendar& calendar, std::size_t i,
                           std::int32_t number, const FileState& entry, const std::string& text) {
        const ImportedEvent& event = calendar.events[i];
        if (events_.gives(event, number)) return std::string(kAsSaved);
        const auto at = std::find(entry.numbers.begin(), entry.numbers.end(), number);
        if (!changed_since(entry, static_cast<std::size_t>(at - entry.numbers.begin()), events_)) {
            update(calendar, i, number);
            return std::string(kAsSaved);
        }
        std::string problem;
        const auto kept = keep_conflict(directory_, name, text, problem);
        report_.conflicts.push_back(conflict_line(*events_.find(number), kept, problem));
        return hash_as(event, number);
    }

    // Files removed on the other side take their events with them, but for
    // those changed here since: they stay and are sent again.
    void take_removed(const std::set<std::string>& present) {
        for (const auto& [name, entry] : state_) {
            if (present.count(name) != 0) continue;
            if (entry.hash == kToBeWritten) {
                next_[name] = entry;
                continue;
            }
            FileState kept{{}, std::string(kToBeWritten), {}, entry.uid, entry.taken};
            for (std::size_t i = 0; i < entry.numbers.size(); ++i) {
                const std::int32_t number = entry.numbers[i];
                const EventRecord* record = events_.find(number);
                if (record == nullptr) continue;
                if (!changed_since(entry, i, events_)) {
                    remove(number);
                    continue;
                }
                report_.conflicts.push_back(
                    name_of(*record) +
                    ": changed here and deleted on the other side; kept here and sent again");
                // The first event keeps the file; the others get files of their own.
                if (i == 0) {
                    kept.numbers.push_back(number);
                    kept.event_hashes.push_back(entry.event_hashes[i]);
                }
            }
            if (!kept.numbers.empty()) next_[name] = std::move(kept);
        }
    }

    void keep_saved_hashes() {
        events_.rebuild();
        for (auto& [name, entry] : next_)
            for (std::size_t i = 0; i < entry.numbers.size(); ++i)
                if (entry.event_hashes[i] == kAsSaved)
                    entry.event_hashes[i] = events_.event_hash(entry.numbers[i]);
    }

    // The number of the event this side has that the file's event stands for.
    std::optional<std::int32_t> found_here(const ImportedEvent& event,
                                           const ImportedCalendar& calendar, bool& our_export) {
        const std::int32_t own = event.fields.record.event_number();
        our_export =
            event.own && calendar.file_id == file_id_ && events_.find(own) && !claimed_.count(own);
        if (our_export) return own;
        const auto by_identity = number_of_identity_.find(identity_of(event));
        if (by_identity != number_of_identity_.end() && events_.find(by_identity->second) &&
            !claimed_.count(by_identity->second))
            return by_identity->second;
        return events_.unclaimed_match(event, claimed_);
    }

    // Takes the file's event over the event of that number.
    void update(const ImportedCalendar& calendar, std::size_t i, std::int32_t number) {
        ImportedCalendar one = calendar;
        one.events = {calendar.events[i]};
        one.events[0].own = true;
        one.events[0].fields.record.set_event_number(number);
        one.file_id = file_id_;
        const MergeReport merged = merge_calendar(file_, one, file_id_);
        report_.refusals.insert(report_.refusals.end(), merged.refusals.begin(),
                                merged.refusals.end());
        report_.updated += static_cast<int>(merged.updated.size());
        events_.rebuild();
    }

    // Adds the file's event as a new one; its number, or none when refused.
    std::optional<std::int32_t> add(const std::string& name, const ImportedCalendar& calendar,
                                    std::size_t i) {
        ImportedCalendar one = calendar;
        one.events = {calendar.events[i]};
        if (one.file_id == file_id_) one.file_id.clear();  // its event is gone here
        const MergeReport merged = merge_calendar(file_, one, file_id_);
        refuse(name, merged.refusals);
        const std::optional<std::int32_t> added = merged.numbers[0];
        if (!added) return std::nullopt;
        events_.rebuild();
        ++report_.added;
        claimed_.insert(*added);
        const ImportedEvent& event = calendar.events[i];
        if (!event.uid.empty() && event.uid != event_uid(*added, file_id_))
            uids_[*added] = identity_of(event);
        return added;
    }

    void remove(std::int32_t number) {
        remove_event(file_, number);
        uids_.erase(number);
        ++report_.deleted;
        events_.rebuild();
    }

    void refuse(const std::string& name, std::vector<Refusal> refusals) {
        for (Refusal& refusal : refusals) {
            refusal.event = name + ": " + refusal.event;
            report_.refusals.push_back(std::move(refusal));
        }
    }

    static std::vector<std::string> as_saved(std::size_t count) {
        return std::vector<std::string>(count, std::string(kAsSaved));
    }

    static std::string label_of(const ImportedEvent& event) {
        const std::string name = name_of(event.fields.record);
        return name.empty() ? "UID " + event.uid : name;
    }

    DecodedEventsFile& file_;
    const ImportSettings& settings_;
    const std::string& file_id_;
    ForeignUids& uids_;
    const std::string& directory_;
    VdirReport& report_;
    const SyncState state_;
    SyncState next_;
    EventsIndex events_;
    std::set<std::int32_t> claimed_;  // events a file of the directory stands for
    std::map<std::string, std::int32_t> number_of_identity_;
};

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
    VdirExport(file, settings, directory, report).run();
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
    VdirImport(file, settings, file_id, uids, directory, report).run();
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
            for (std::string& hash : entry->second.event_hashes) hash = kNotSent;
    }
    return write_state_text(directory, state_text(state), problem);
}

}  // namespace qv::ical
