/*
 * Runs the qv5ics commands: run_qv5ics turns the command line into Options and the clock and
 * parameter file into an Environment, then hands both to the export, import or sync command, whose
 * result is the exit status. An export decodes the events file and writes it to a directory, a
 * file or the output stream. An import merges events into the decoded file in memory, reports
 * them, and only then saves the events file and after it the foreign UIDs. A sync runs import and
 * export under one lock, between two vdirsyncer runs. import_locked relies on its caller to hold
 * the lock, while an export on its own takes none.
 */
#include "ical/command.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <unordered_set>

#include "dates/stored_date.h"
#include "events/events_table.h"
#include "ical/foreign_uids.h"
#include "ical/ics_export.h"
#include "ical/ics_import.h"
#include "ical/merge.h"
#include "ical/vdir.h"
#include "parameters/parameter_file.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/process.h"
#include "repeat/event_link.h"
#include "repeat/phrase_renderer.h"
#include "repeat/vocabulary.h"

namespace qv::ical {
namespace {

// Printed for every command line read_options turns down, so the words here and the words tested
// there have to change together. The default span of years comes from default_horizon, and this
// text has to follow it.
constexpr const char* kUsage =
    "usage: qv5ics export [-o FILE.ics] [--horizon FIRST-LAST] [EVENTSFILE]\n"
    "       qv5ics export --vdir DIR [--horizon FIRST-LAST] [EVENTSFILE]\n"
    "       qv5ics import FILE.ics [EVENTSFILE]\n"
    "       qv5ics import --vdir DIR [EVENTSFILE]\n"
    "       qv5ics sync --vdir DIR [--config FILE] [--pair NAME] [EVENTSFILE]\n"
    "EVENTSFILE is calevent.qv5 in $QUORV5 unless named. Dates of rules that no RRULE\n"
    "gives are listed from 1 January last year to 31 December five years on, or over\n"
    "the years FIRST to LAST.\n";

// The command line once checked. A non-empty vdir selects the directory form of export and import;
// read_options sees to it that vdir and output are not both set, and that sync has a vdir.
struct Options {
    std::string command;
    std::string output;    // export -o
    std::string ics_file;  // import
    std::string vdir;
    std::string vdirsyncer_config;  // sync --config
    std::string pair;               // sync --pair
    std::string events_path;
    // First and last year, both included; unset leaves the span to default_horizon.
    std::optional<std::pair<int, int>> horizon_years;
};

// Reads "2024-2030" as the pair 2024, 2030. The first number has to end exactly at the first dash
// and the second at the end of the text, so "2024 -2030" and "2024-2030x" give nothing. "2024-"
// gives nothing either: its second number reads as 0, which is less than the first.
std::optional<std::pair<int, int>> years_of(const std::string& text) {
    const auto dash = text.find('-');
    if (dash == std::string::npos) return std::nullopt;
    char* end = nullptr;
    const long first = std::strtol(text.c_str(), &end, 10);
    // A leading dash fails here too: in "-5-10" the dash found is at 0, but strtol reads -5 and
    // stops at 2.
    if (end != text.c_str() + dash) return std::nullopt;
    const long last = std::strtol(text.c_str() + dash + 1, &end, 10);
    if (*end != '\0' || first < 1583 || last < first || last > 9999) return std::nullopt;
    return std::pair<int, int>(static_cast<int>(first), static_cast<int>(last));
}

// Returns nothing for a command line that can't be run, and the caller then prints the usage; only
// a bad horizon gets a message of its own first. Options and names may come in any order, and an
// option given twice keeps its last value.
std::optional<Options> read_options(const std::vector<std::string>& arguments, std::ostream& err) {
    Options options;
    if (arguments.empty() ||
        (arguments[0] != "export" && arguments[0] != "import" && arguments[0] != "sync"))
        return std::nullopt;
    options.command = arguments[0];
    std::vector<std::string> names;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // An option that needs a value but is the last word, or that belongs to another command,
        // matches none of the branches below and ends at the test for a leading dash. Thus "export
        // -o" and "import --pair x" both give the usage.
        const bool has_value = i + 1 < arguments.size();
        if (word == "-o" && has_value && options.command == "export") {
            // Stepping i here keeps the value from being read as a word of its own; it is taken
            // even when it starts with a dash.
            options.output = arguments[++i];
        } else if (word == "--vdir" && has_value) {
            options.vdir = arguments[++i];
        } else if (word == "--config" && has_value && options.command == "sync") {
            options.vdirsyncer_config = arguments[++i];  // empty: vdirsyncer's own
        } else if (word == "--pair" && has_value && options.command == "sync") {
            options.pair = arguments[++i];  // empty: every pair
        } else if (word == "--horizon" && has_value && options.command == "export") {
            options.horizon_years = years_of(arguments[++i]);
            if (!options.horizon_years) {
                err << "qv5ics: --horizon takes two years, FIRST-LAST (" << arguments[i] << ")\n";
                return std::nullopt;
            }
        } else if (!word.empty() && word[0] == '-') {
            return std::nullopt;
        } else {
            names.push_back(word);
        }
    }
    // Only an import from a file has two names. Taking the first one off leaves the events file,
    // if named, as the sole name for all commands: "import a.ics b.qv5" leaves "b.qv5".
    if (options.command == "import" && options.vdir.empty()) {
        if (names.empty()) return std::nullopt;
        options.ics_file = names.front();
        names.erase(names.begin());
    }
    if (names.size() > 1 || (!options.vdir.empty() && !options.output.empty())) return std::nullopt;
    if (options.command == "sync" && options.vdir.empty()) return std::nullopt;
    const char* data = std::getenv("QUORV5");
    // An empty QUORV5 counts as unset, and the events file is then looked for in the current
    // directory.
    const std::string directory = data != nullptr && *data ? std::string(data) + "/" : "";
    options.events_path = names.empty() ? directory + "calevent.qv5" : names.front();
    return options;
}

// What a command needs to know beyond its command line; environment_for fills it once per run.
struct Environment {
    // The first year of the century, such as 2000, not its ordinal number.
    int century = 2000;
    Language language = Language::English;
    Date today;
};

// Starts from the clock and lets the parameter file override the century and the language. Without
// a readable parameter file the clock's century and English stay.
Environment environment_for() {
    const platform::LocalTime now = platform::now();
    Environment environment;
    environment.today = Date{now.month, now.day, now.year};
    // Integer division drops the last two digits: 2026 / 100 is 20, times 100 is 2000.
    environment.century = now.year / 100 * 100;
    const char* data = std::getenv("QUORV5");
    // The parameter file is looked for in $QUORV5 even when the command line names an events file
    // somewhere else.
    const std::string directory = data != nullptr && *data ? std::string(data) + "/" : "";
    if (const auto parameters =
            read_parameter_file(platform::resolve_path(directory + kParameterFileName))) {
        // A century of 0 or less in the parameter file leaves the clock's in place.
        if (parameters->century() > 0) environment.century = parameters->century();
        environment.language = parameters->language();
    }
    return environment;
}

// The events file, or an empty one when it does not exist and may be created.
std::optional<DecodedEventsFile> load_events(const std::string& path, bool may_create,
                                             std::ostream& err) {
    const auto bytes = platform::read_file(path);
    if (!bytes) {
        // A file that exists but can't be read must not pass for an empty one: the import would
        // then save over it with nothing but the new events.
        if (platform::path_exists(path) || !may_create) {
            err << "qv5ics: cannot read the events file " << path << "\n";
            return std::nullopt;
        }
        // Nothing is written to disk here; the file comes into being when the import saves.
        DecodedEventsFile empty;
        empty.status = DecodeStatus::Ok;
        empty.header = EventsFileHeader::empty();
        return empty;
    }
    DecodedEventsFile file = decode_events_file(*bytes);
    if (file.status == DecodeStatus::Unconverted) {
        err << "qv5ics: " << path
            << " is an events file of an earlier release: convert it with qv5setup first\n";
        return std::nullopt;
    }
    if (file.status == DecodeStatus::Damaged) {
        err << "qv5ics: " << path << " is damaged: " << file.problem << "\n";
        return std::nullopt;
    }
    return file;
}

// The whole file is encoded and replaced in one step, so on failure the old file is still there,
// as the message says. The caller holds the lock.
bool save_events(const std::string& path, DecodedEventsFile& file, std::ostream& err) {
    std::string reason;
    if (platform::write_file_atomic(path, encode_with_counts(file), &reason)) return true;
    err << "qv5ics: cannot write " << path << " (" << reason << "); it is left as it was\n";
    return false;
}

// Gathers what both forms of export need. The file identity and the foreign UIDs come from the
// events file's path, as they do in the import, so that the two sides agree on which event is
// which.
ExportSettings export_settings(const Options& options, const Environment& environment) {
    ExportSettings settings;
    settings.century = environment.century;
    settings.horizon = default_horizon(environment.today);
    // The years 2024 and 2030 become 1 January 2024 to 31 December 2030.
    if (options.horizon_years)
        settings.horizon = Horizon{Date{1, 1, options.horizon_years->first},
                                   Date{12, 31, options.horizon_years->second}};
    settings.file_id = file_identity(options.events_path);
    settings.stamp = platform::now_seconds();
    settings.foreign_uids = read_foreign_uids(options.events_path);
    return settings;
}

// Makes a CP437 text ready for a UTF-8 terminal without its trailing blanks; a text of blanks
// alone comes out empty.
std::string shown(std::string_view cp437) {
    while (!cp437.empty() && cp437.back() == ' ') cp437.remove_suffix(1);
    return platform::cp437_to_utf8(cp437);
}

// Serves refusals from the reading of a calendar as well as those from the merge.
void print_refusals(const std::vector<Refusal>& refusals, std::ostream& out) {
    for (const Refusal& refusal : refusals)
        out << "Refused: " << refusal.event << ": " << refusal.reason << "\n";
}

// Each summary with characters a description cannot hold, and what was stored.
void print_lost_characters(const ImportedCalendar& calendar, std::ostream& out) {
    for (const ImportedEvent& event : calendar.events)
        if (!event.summary_lost.empty())
            out << "Characters lost: " << lost_characters_line(event) << "\n";
}

// Each event taken, with its phrase as the renderer gives it.
void print_taken(const DecodedEventsFile& file, const std::vector<std::size_t>& indexes,
                 const char* verb, const Environment& environment, std::ostream& out) {
    // The phrase is rendered in the language of the parameter file, whatever language the imported
    // text was in.
    const RepeatVocabulary vocabulary = repeat_vocabulary(environment.language);
    // Lets the renderer name a linked event: a search through the file by event number, giving at
    // most the first 30 characters of the description. A link to a number that isn't in the file
    // gives nothing.
    const EventLookup lookup = [&](std::int32_t number) -> std::optional<std::string> {
        for (const EventRecord& record : file.events)
            if (record.event_number() == number)
                return std::string(record.description().substr(0, 30));
        return std::nullopt;
    };
    // The indexes point into file.events as the merge left it, so nothing may reorder or remove
    // events before this runs.
    for (const std::size_t index : indexes) {
        const EventRecord& record = file.events[index];
        out << verb << ": " << shown(record.description());
        if (record.is_repeating())
            out << " (" << shown(render_phrase(record, vocabulary, lookup).text) << ")";
        out << "\n";
    }
}

// `vdir_report`, when given, receives the report of an export to a vdir.
int run_export(const Options& options, const Environment& environment, std::ostream& out,
               std::ostream& err, VdirReport* vdir_report = nullptr) {
    // An export never starts from an empty file: a missing events file is an error here, unlike in
    // an import.
    const auto file = load_events(options.events_path, false, err);
    if (!file) return 1;
    const ExportSettings settings = export_settings(options, environment);
    if (!options.vdir.empty()) {
        // Stands in for the caller's report when none was passed, so that the code below has one
        // to fill either way. run_sync passes its own because it needs the report after the
        // export.
        VdirReport kept;
        VdirReport& report = vdir_report != nullptr ? *vdir_report : kept;
        report = export_vdir(*file, settings, options.vdir);
        // Notices are printed before the problem is looked at, so they are seen even when the
        // export fails.
        for (const std::string& notice : report.notices) err << "qv5ics: " << notice << "\n";
        if (!report.problem.empty()) {
            err << "qv5ics: " << report.problem << "\n";
            return 1;
        }
        out << report.written << " written, " << report.unchanged << " unchanged, "
            << report.removed << " removed in " << options.vdir << "\n";
        if (report.not_imported > 0)
            out << report.not_imported
                << " files are new or changed in the directory and left as they are: run qv5ics "
                   "import --vdir first\n";
        if (report.held_back > 0)
            out << report.held_back
                << " events new here wait for that import, as those files may hold them\n";
        return 0;
    }
    Exporter exporter(*file, settings);
    if (options.output.empty()) {
        exporter.write_calendar([&](std::string_view piece) {
            out << piece;
            return static_cast<bool>(out);
        });
        return 0;
    }
    std::string reason;
    auto output = platform::AtomicFile::create(options.output, &reason);
    // The calendar goes out piece by piece, and commit is reached only when the file was created
    // and every piece was written. The order of the && operands is what keeps a half-written
    // calendar from being committed.
    const bool written = output && exporter.write_calendar([&](std::string_view piece) {
        return output->write(piece);
    }) && output->commit(&reason);
    if (!written) {
        err << "qv5ics: cannot write " << options.output << " (" << reason << ")\n";
        return 1;
    }
    out << exporter.exported().size() << " events exported to " << options.output << "\n";
    return 0;
}

// The import, with the lock of the events file held by the caller.
int import_locked(const Options& options, const Environment& environment, std::ostream& out,
                  std::ostream& err) {
    auto file = load_events(options.events_path, true, err);
    if (!file) return 1;
    // Encoded before anything is merged, for save to compare with: equal bytes afterwards mean
    // that the import changed nothing.
    const platform::Bytes before = encode_with_counts(*file);
    const std::string file_id = file_identity(options.events_path);
    // The last value is the number of events that still fit. The subtraction is signed, so a file
    // at or above kMaxEvents gives 0 rather than wrapping round to a huge unsigned count.
    const ImportSettings settings{environment.century, file_id,
                                  static_cast<std::size_t>(std::max<std::ptrdiff_t>(
                                      0, EventsTable::kMaxEvents - std::ssize(file->events)))};
    ForeignUids uids = read_foreign_uids(options.events_path);
    // The events file first, then what describes it: a run that ends between
    // the two takes the same events again, as the same events. What the run
    // reports goes out before: once the state is kept, a conflict or a
    // refusal is not named again.
    const auto save = [&] {
        out.flush();
        // An events file that doesn't exist is written even when nothing was imported, since the
        // comparison alone would find two equal empty files.
        const bool unchanged =
            platform::file_exists(options.events_path) && encode_with_counts(*file) == before;
        if (!unchanged && !save_events(options.events_path, *file, err)) return false;
        std::unordered_set<std::int32_t> numbers;
        for (const EventRecord& record : file->events) numbers.insert(record.event_number());
        // Drops the UIDs of events that are no longer in the file, so that a later event given the
        // same number can't inherit a stranger's UID.
        std::erase_if(uids, [&](const auto& entry) { return numbers.count(entry.first) == 0; });
        std::string problem;
        if (write_foreign_uids(options.events_path, uids, problem)) return true;
        err << "qv5ics: " << problem << "\n";
        return false;
    };
    if (!options.vdir.empty()) {
        // Changes file and uids in memory only; save puts both on disk further down.
        VdirReport report = import_vdir(*file, settings, file_id, uids, options.vdir);
        for (const std::string& notice : report.notices) err << "qv5ics: " << notice << "\n";
        print_refusals(report.refusals, out);
        for (const std::string& lost : report.characters_lost)
            out << "Characters lost: " << lost << "\n";
        if (!report.refusals.empty())
            out << "Refused files stay in " << options.vdir
                << " as they are and are not read again until they change: change them in the "
                   "program that wrote them, or remove them there.\n";
        for (const std::string& conflict : report.conflicts)
            out << "Conflict: " << conflict << "\n";
        // A problem ends the import before save, so the events file, the UIDs and the directory's
        // state all stay as they were on disk.
        if (!report.problem.empty()) {
            err << "qv5ics: " << report.problem << "\n";
            return 1;
        }
        if (!save()) return 1;
        std::string problem;
        // Comes after save on purpose: if the state were kept first and the save then failed, the
        // directory's files would count as imported although their events were never stored.
        if (!keep_vdir_state(options.vdir, report, problem)) {
            err << "qv5ics: " << problem << "\n";
            return 1;
        }
        out << report.added << " added, " << report.updated << " updated, " << report.deleted
            << " deleted, " << report.refusals.size() << " refused from " << options.vdir << "\n";
        return 0;
    }
    // The size is checked before the whole file is read into memory. A file that can't be opened
    // passes through here and is reported by the read below.
    if (const auto input = platform::InputFile::open(options.ics_file))
        if (const auto problem = size_problem(input->size())) {
            err << "qv5ics: " << options.ics_file << ": " << *problem << "\n";
            return 1;
        }
    const auto bytes = platform::read_file(options.ics_file);
    if (!bytes) {
        err << "qv5ics: cannot read " << options.ics_file << "\n";
        return 1;
    }
    const ImportedCalendar calendar = read_ics(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), settings);
    // A problem concerns the calendar as a whole and stops the import; refusals concern single
    // events and let the others through.
    if (!calendar.problem.empty()) {
        err << "qv5ics: " << options.ics_file << ": " << calendar.problem << "\n";
        return 1;
    }
    for (const Refusal& notice : calendar.notices)
        err << "qv5ics: " << notice_line(options.ics_file, notice) << "\n";
    const MergeReport merged = merge_calendar(*file, calendar, file_id, uids);
    // merged.numbers runs parallel to calendar.events and holds no number for an event that has
    // none in the file.
    for (std::size_t i = 0; i < calendar.events.size(); ++i) {
        const std::optional<std::int32_t> number = merged.numbers[i];
        const std::string& uid = calendar.events[i].uid;
        // A UID is kept only when it can't be worked out again from the event's number and the
        // file's identity. An event that this file exported earlier comes back with just that UID
        // and needs no entry; one without a UID gets none either.
        if (number && !uid.empty() && uid != event_uid(*number, file_id))
            uids[*number] = identity_of(calendar.events[i]);
    }
    int cut = 0;
    // Counts every event read with a shortened summary, including those the merge then left
    // unchanged or refused.
    for (const ImportedEvent& event : calendar.events) cut += event.summary_cut ? 1 : 0;
    print_taken(*file, merged.added, "Taken", environment, out);
    print_taken(*file, merged.updated, "Updated", environment, out);
    print_refusals(calendar.refusals, out);
    print_refusals(merged.refusals, out);
    print_lost_characters(calendar, out);
    if (!save()) return 1;
    // Printed only after a successful save. With 3 events added and 2 updated it reads "5 taken (2
    // of them updated)"; the refused are those of the reading and of the merge together.
    out << merged.added.size() + merged.updated.size() << " taken (" << merged.updated.size()
        << " of them updated), " << merged.unchanged.size() << " unchanged, "
        << calendar.refusals.size() + merged.refusals.size() << " refused";
    if (cut > 0) out << ", " << cut << " descriptions cut to 32 characters";
    out << "\n";
    return 0;
}

int run_import(const Options& options, const Environment& environment, std::ostream& out,
               std::ostream& err) {
    // The file is read and replaced whole: never while a session holds it,
    // whose next save would drop what the import adds.
    const platform::FileLock lock = platform::FileLock::try_lock(options.events_path);
    if (lock.status() != platform::LockStatus::Held) {
        err << "qv5ics: " << lock_refusal(options.events_path, lock) << "\n";
        return 1;
    }
    // The lock is a local of this function, so it is held until the import has saved and returned.
    return import_locked(options, environment, out, err);
}

// One whole round with the server: vdirsyncer (discover the first time, then
// sync), import, export, vdirsyncer sync. A step that fails ends the round;
// every step leaves its files whole, so the next round starts from there.
int run_sync(const Options& options, const Environment& environment, std::ostream& out,
             std::ostream& err) {
    // Looked up before anything else, so that a machine without vdirsyncer fails with no file or
    // directory touched.
    const std::string vdirsyncer = platform::find_program("vdirsyncer");
    if (vdirsyncer.empty()) {
        err << "qv5ics: vdirsyncer is not installed (it is not on PATH); qv5ics sync runs it "
               "to reach the server\n";
        return 1;
    }
    // The events file is locked only while it is read and written, so that a
    // session starting meanwhile never waits for the server.
    // A lock that cannot be taken for another reason than a session stops the
    // round as a failure: nothing may write the file unlocked.
    const auto lock = [&] {
        // Tries once and doesn't wait. The lock is returned whatever its status, with the message
        // already printed, so callers only have to test for Held and return refused(held).
        platform::FileLock held = platform::FileLock::try_lock(options.events_path);
        if (held.status() == platform::LockStatus::InUse)
            err << "qv5ics: " << in_use_by_another_session(options.events_path)
                << "; nothing is synced, the next sync catches up\n";
        else if (held.status() != platform::LockStatus::Held)
            err << "qv5ics: " << lock_refusal(options.events_path, held) << "\n";
        return held;
    };
    const auto refused = [](const platform::FileLock& held) {
        // A session in the way gets a status of its own, so that whoever started the sync can tell
        // "try again later" from a failure.
        return held.status() == platform::LockStatus::InUse ? kInUseStatus : 1;
    };
    // An early test only: this lock lives no longer than the if statement and is gone before
    // vdirsyncer starts. It spares a trip to the server when a session is already open.
    if (const platform::FileLock held = lock(); held.status() != platform::LockStatus::Held)
        return refused(held);
    const auto failed = [&](const std::string& step, int status) {
        err << "qv5ics: the step \"" << step << "\" failed (status " << status
            << "); the files are as the steps before it left them\n";
        // The step's own status appears in the message, but the round always ends with 1.
        return 1;
    };
    const auto run_vdirsyncer = [&](const std::string& verb) {
        std::vector<std::string> arguments;
        // The -c option belongs to vdirsyncer itself and has to stand before the verb, the pair
        // after it, as in "-c my.conf sync work". With no pair named, vdirsyncer is left to take
        // them all.
        if (!options.vdirsyncer_config.empty())
            arguments.insert(arguments.end(), {"-c", options.vdirsyncer_config});
        arguments.push_back(verb);
        if (!options.pair.empty()) arguments.push_back(options.pair);
        const int status = platform::run_program_reading(
            vdirsyncer, arguments,
            [&](std::string_view line) { out << "vdirsyncer: " << line << "\n"; });
        if (status == 0) return true;
        failed("vdirsyncer " + verb, status);
        return false;
    };
    // Never synced from here: vdirsyncer learns the pair's collections first.
    if (!platform::file_exists(options.vdir + "/" + kVdirStateFile)) {
        std::string problem;
        // The directory has to be there before discover runs.
        if (!platform::make_directory(options.vdir, &problem)) {
            err << "qv5ics: cannot create the directory " << options.vdir << ": " << problem
                << "\n";
            return 1;
        }
        if (!run_vdirsyncer("discover")) return 1;
    }
    // The first sync brings the server's changes into the directory for the import to read.
    if (!run_vdirsyncer("sync")) return 1;
    // Declared outside the block below because it is needed after the lock has been let go.
    VdirReport exported;
    {
        // Taken afresh, since a session may have started while vdirsyncer was running. One lock
        // covers import and export, so no session can change the events file between them.
        const platform::FileLock held = lock();
        if (held.status() != platform::LockStatus::Held) return refused(held);
        // import_locked rather than run_import, because the lock is already held here. The import
        // comes first so that the export starts from events that already include the server's
        // changes.
        if (const int status = import_locked(options, environment, out, err); status != 0)
            return failed("qv5ics import", status);
        if (const int status = run_export(options, environment, out, err, &exported); status != 0)
            return failed("qv5ics export", status);
    }
    // The second sync carries what the export wrote to the server, with the events file no longer
    // locked.
    if (!run_vdirsyncer("sync")) return 1;
    std::string problem;
    // Reached only when the second sync succeeded; a failure here still makes the whole round
    // return 1.
    if (mark_replaced_writes(options.vdir, exported, problem)) return 0;
    err << "qv5ics: " << problem << "\n";
    return 1;
}

}  // namespace

// Gives 2 for a command line that can't be run; otherwise the command's own status, 0 for success.
int run_qv5ics(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const auto options = read_options(arguments, err);
    if (!options) {
        err << kUsage;
        return 2;
    }
    const Environment environment = environment_for();
    if (options->command == "sync") return run_sync(*options, environment, out, err);
    return options->command == "export" ? run_export(*options, environment, out, err)
                                        : run_import(*options, environment, out, err);
}

}  // namespace qv::ical
