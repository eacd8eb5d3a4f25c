/*
 * Runs the reminder loop: it plans the day from the events file, announces what is due, then
 * sleeps until the next moment or a change of the files. run_qv5notify sets up in order the
 * options, the delivery, the state directory, the lock and the watch, and then hands over to
 * Notifier::run, which does not return. Notifier asks due_notices what to send, notes the keys in
 * its SentSet and the state file, and passes the notices to Delivery. A file that cannot be used
 * leaves no plan, but the loop lives on until a change or a new day makes it load again.
 */
#include "notify/qv5notify.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>

#include "events/events_file.h"
#include "events/events_file_reader.h"
#include "notify/day_plan.h"
#include "notify/options.h"
#include "notify/schedule.h"
#include "parameters/parameter_file.h"
#include "platform/alarm_clock.h"
#include "platform/clock.h"
#include "platform/desktop/desktop_notifications.h"
#include "platform/directories.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "platform/process.h"

namespace qv::notify {
namespace {

constexpr const char* kApplication = "Quorvel";
constexpr const char* kProgram = "qv5notify";

// The value of an environment entry "NAME=value"; empty when unset.
std::string environment_value(const std::vector<std::string>& environment,
                              const std::string& name) {
    std::string value;
    // The "=" in the comparison keeps a longer name with the same beginning from matching. When a
    // name occurs twice, the last entry holds.
    for (const std::string& entry : environment)
        if (entry.starts_with(name + "=")) value = entry.substr(name.size() + 1);
    return value;
}

// $XDG_STATE_HOME/quorvel, else ~/.local/state/quorvel.
std::string state_directory(const std::vector<std::string>& environment) {
    const std::string state_home = environment_value(environment, "XDG_STATE_HOME");
    // An unset or relative XDG_STATE_HOME is passed over for the directory under HOME.
    if (state_home.starts_with("/")) return state_home + "/quorvel";
    return environment_value(environment, "HOME") + "/.local/state/quorvel";
}

// One state file per events file: its name, and a hash of its full path.
std::string state_file_name(const std::string& events_path) {
    // Spellings that these two calls bring to one path share a state file, and with it the lock
    // that run_qv5notify takes.
    const std::string full = platform::full_path(platform::resolve_path(events_path));
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
    // The loop reads unsigned chars: sign extension of bytes above 127 would change the upper half
    // of the hash. The product wraps at 64 bits, as the hash wants. Another result here would give
    // another file name, and what was sent would be forgotten.
    for (const unsigned char c : full) hash = (hash ^ c) * 1099511628211ULL;
    // Sixteen hex digits, padded with zeros, and the closing null.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return full.substr(full.rfind('/') + 1) + "-" + hex + ".sent";
}

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // The slash stays with the directory, so that directory_of and name_of joined give the path
    // again. A bare name has the directory "".
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0: the whole path is the name.
std::string name_of(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Watches the events and parameter files where they are named and, for a
// link, where its target is: a save through a link replaces the target
// beside it. Watched again after each change, as a link may point elsewhere.
bool watch_data_files(platform::AlarmClock& alarm, const NotifyOptions& options,
                      std::string& problem) {
    for (const std::string& path : {options.files.events_path(), options.files.parameter_path()}) {
        std::vector<std::string> places{path};
        if (const auto target = platform::saved_file(path); target && *target != path)
            places.push_back(*target);
        for (const std::string& place : places) {
            std::string why;
            // The first place that cannot be watched ends the function; the places after it are
            // not tried.
            if (!alarm.watch(directory_of(place), {name_of(place)}, &why)) {
                problem = (directory_of(place).empty() ? "." : directory_of(place)) +
                          " cannot be watched: " + why;
                return false;
            }
        }
    }
    return true;
}

// Where the notifications go: standard output, a command, the desktop.
class Delivery {
  public:
    Delivery(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    bool to_stdout = false;
    std::optional<std::string> command;
    std::unique_ptr<platform::DesktopNotifications> desktop;

    // Standard output and the command both get the notice when both are set. A failure is only
    // reported: the caller has already noted the notice as sent, so it is not tried again.
    void send(const std::string& title, const std::string& text) {
        if (to_stdout) print(title, text);
        if (command) run(title, text);
        if (desktop) {
            std::string why;
            if (!desktop->show(title, text, &why))
                err_ << kProgram << ": the notification could not be shown: " << why << "\n";
        }
    }

  private:
    // The title, then each line of the text indented by two blanks.
    void print(const std::string& title, const std::string& text) {
        out_ << title << "\n";
        std::size_t at = 0;
        while (at < text.size()) {
            // The last line may lack its line feed; the end of the text then ends it. For "a\nb"
            // the lines run from 0 to 1 and from 2 to 3, and the next start, 4, ends the loop.
            const std::size_t end = std::min(text.find('\n', at), text.size());
            out_ << "  " << text.substr(at, end - at) << "\n";
            at = end + 1;
        }
        // The loop may sleep for hours after this, and buffered lines would wait as long.
        out_.flush();
    }

    // The command runs in the shell with the title and the text as its last
    // two arguments: "$@" keeps them as they are, so no text of an event is
    // ever read as shell words.
    void run(const std::string& title, const std::string& text) {
        const int status =
            platform::run_program("/bin/sh", {"-c", *command + " \"$@\"", kProgram, title, text});
        if (status != 0)
            err_ << kProgram << ": the command ended with status " << status << ": " << *command
                 << "\n";
    }

    std::ostream& out_;
    std::ostream& err_;
};

// Either a plan or a problem: plan_for takes an empty problem text to mean that the plan is there.
struct LoadedPlan {
    std::optional<DayPlan> plan;
    std::string problem;  // when the events file cannot be used
};

LoadedPlan load_plan(const NotifyOptions& options, const Date& today) {
    const std::string parameter_path = platform::resolve_path(options.files.parameter_path());
    // Without a parameter file quorvel's setup has not run: its defaults hold meanwhile.
    const SystemParameters parameters =
        read_parameter_file(parameter_path).value_or(SystemParameters::defaults(false, today.year));
    // Read as the today report reads it: a buffer at a time, without a lock.
    EventsFileReader file;
    const std::string events_path = options.files.events_path();
    const LoadOutcome outcome = file.open(events_path);
    switch (outcome.status) {
        case LoadStatus::Loaded:
            break;
        case LoadStatus::NotFound:
            return {std::nullopt, std::string(kCannotLocateFile) + events_path};
        case LoadStatus::Unconverted:
            return {std::nullopt, events_path + ": an events file of an earlier release (" +
                                      std::string(kConversionRequiredTitle) +
                                      ": qv5setup converts it)"};
        // For these three the reader's outcome brings its own text.
        case LoadStatus::Unreadable:
        case LoadStatus::Damaged:
        case LoadStatus::InUse:
            return {std::nullopt, outcome.problem};
    }
    const LocalMoment moment_of = [](const Date& day, int hour, int minute) {
        return platform::unix_seconds_at(day.year, day.month, day.day, hour, minute);
    };
    std::optional<DayPlan> plan = plan_day(file, parameters, today, options.morning_minutes,
                                           options.before_minutes, moment_of);
    // The file opened, but reading it through for the plan failed.
    if (!plan) return {std::nullopt, file.path() + ": the file cannot be read"};
    return {std::move(plan), {}};
}

Date date_of(const platform::LocalTime& time) { return Date{time.month, time.day, time.year}; }

// Keeps references to the options, the delivery and the error stream, which must outlive it. The
// plan is replaced at each load, while the sent set lasts as long as the object, so a reload does
// not repeat what was announced.
class Notifier {
  public:
    Notifier(const NotifyOptions& options, Delivery& delivery, std::string state_path,
             std::ostream& err)
        : options_(options), delivery_(delivery), state_path_(std::move(state_path)), err_(err) {
        // When the state file cannot be read, as on the first run, the set starts empty.
        if (const auto bytes = platform::read_file(state_path_))
            sent_ = SentSet::from_text(std::string(bytes->begin(), bytes->end()));
    }

    [[noreturn]] void run(platform::AlarmClock& alarm) {
        bool reload = true;
        for (;;) {
            // The clock is read once a pass, so that the day, the plan and the due notices of the
            // pass all rest on the same moment.
            const std::int64_t now = platform::now_seconds();
            const Date today = date_of(platform::local_time_of(now));
            // plan_for notes the day even when loading fails, so a broken file is not read again
            // on each pass, only after a change or on a new day.
            if (reload || day_key(today) != planned_day_) {
                plan_for(today);
                reload = false;
            }
            // Through the day number the step crosses the ends of months and years: after 31
            // January comes 1 February. Asking for the local midnight, not adding 24 hours, stays
            // right on days when the clocks change.
            const JulianDay tomorrow = to_day_number(today) + 1;
            const Date next_day = from_day_number(tomorrow);
            std::optional<std::int64_t> wake =
                platform::unix_seconds_at(next_day.year, next_day.month, next_day.day, 0, 0);
            if (plan_) {
                const DueNotices due = due_notices(*plan_, sent_, now, options_.before_minutes);
                if (!due.now.empty()) {
                    announce(due.now);
                    // This cannot go round for ever: announce adds the keys to the sent set even
                    // when the state file cannot be written.
                    continue;  // sending took time: look at the clock again
                }
                // The wake is never later than midnight, when the next day must be planned, even
                // if nothing falls due before.
                if (due.next_at && *due.next_at < *wake) wake = due.next_at;
            }
            if (alarm.sleep_until(wake) == platform::AlarmClock::Wake::FilesChanged) {
                reload = true;
                std::string problem;
                // At the start a failed watch ends the program; here it is reported and the loop
                // runs on with the plan.
                if (!watch_data_files(alarm, options_, problem))
                    err_ << kProgram << ": " << problem << "\n";
            }
        }
    }

  private:
    void plan_for(const Date& today) {
        planned_day_ = day_key(today);
        LoadedPlan loaded = load_plan(options_, today);
        if (!loaded.problem.empty()) {
            plan_.reset();
            // Each save of a file that stays unusable comes through here, so the same problem is
            // told once. A good load clears the text, and the problem is told again if it returns.
            if (loaded.problem != reported_problem_) {
                err_ << kProgram << ": " << loaded.problem << "\n";
                delivery_.send(kProgram, loaded.problem);
                reported_problem_ = loaded.problem;
            }
            return;
        }
        reported_problem_.clear();
        plan_ = std::move(loaded.plan);
        // The day before is kept, as its late occurrences can still be announced after midnight.
        // With 10 minutes, a start at 23:55 is in its span until 00:05, and without its key it
        // would go out again. The file itself shrinks only when announce next writes it.
        sent_.forget_before(day_key(from_day_number(to_day_number(today) - 1)));
        // The events table is gone: between notifications only the plan is kept.
        platform::give_back_free_memory();
    }

    // What is sent is written down first: a program ended halfway may miss
    // a notification, but never sends one twice.
    void announce(const std::vector<Notice>& notices) {
        for (const Notice& notice : notices) sent_.add(notice.key);
        const std::string text = sent_.text();
        std::string why;
        // The whole set is written each time. If that fails, the notices still go out and the set
        // in memory prevents repeats, but only until the program ends.
        if (!platform::write_file_atomic(state_path_, text.data(), text.size(), &why) &&
            !state_failure_reported_) {
            err_ << kProgram << ": " << state_path_ << " cannot be written: " << why << "\n";
            state_failure_reported_ = true;
        }
        for (const Notice& notice : notices) delivery_.send(notice.title, notice.text);
    }

    const NotifyOptions& options_;
    Delivery& delivery_;
    const std::string state_path_;
    std::ostream& err_;
    SentSet sent_;
    std::optional<DayPlan> plan_;
    // The day of the last load, good or failed; empty before the first.
    std::string planned_day_;
    std::string reported_problem_;
    bool state_failure_reported_ = false;
};

}  // namespace

int run_qv5notify(const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment, std::ostream& out,
                  std::ostream& err) {
    std::string problem;
    const std::optional<NotifyOptions> options = read_options(arguments, environment, problem);
    if (!options) {
        err << kProgram << ": " << problem << "\n" << kUsage;
        return 2;
    }
    if (options->help) {
        out << kUsage;
        return 0;
    }

    Delivery delivery(out, err);
    delivery.to_stdout = options->to_stdout;
    delivery.command = options->exec_command;
    // The desktop is only the fallback: with --stdout or --exec no session bus is needed.
    if (!options->to_stdout && !options->exec_command) {
        std::string why;
        delivery.desktop = platform::DesktopNotifications::connect(kApplication, &why);
        if (!delivery.desktop) {
            err << kProgram << ": no session bus to show notifications on (" << why
                << "); --exec COMMAND or --stdout sends them elsewhere\n";
            return 1;
        }
    }

    const std::string events_path = options->files.events_path();
    const std::string state_dir = state_directory(environment);
    // This must come before the lock, which is taken on a path in this directory.
    if (!platform::make_directories(state_dir, &problem)) {
        err << kProgram << ": " << state_dir << " cannot be made: " << problem << "\n";
        return 1;
    }
    const std::string state_path = state_dir + "/" + state_file_name(events_path);
    // A second qv5notify on the same events file would announce everything twice.
    const platform::FileLock lock = platform::FileLock::try_lock(state_path);
    if (!lock.held()) {
        err << kProgram << ": "
            << (lock.status() == platform::LockStatus::InUse
                    ? "another qv5notify announces the events of " + events_path
                    : state_dir + " cannot be written")
            << "\n";
        return 1;
    }

    platform::AlarmClock alarm;
    // Watched before the notifier loads its first plan, so that a save during the loading is not
    // outside the watch.
    if (!watch_data_files(alarm, *options, problem)) {
        err << kProgram << ": " << problem << "\n";
        return 1;
    }
    Notifier notifier(*options, delivery, state_path, err);
    notifier.run(alarm);
}

}  // namespace qv::notify
