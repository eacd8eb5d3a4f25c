/*
 * Converts the old events files of one directory, talking to the user in two windows. The path
 * window stays open while convert_events_files() asks for a directory, again if need be, and
 * passes each name found to convert_file(). That function reads and decodes the file, brings it
 * into today's century, locks the target and writes it. It opens a second window for each file,
 * which is closed on every way out, often by finish() or write_failure(). A failed write comes
 * back as a SetupEnd and stops the remaining files, while a skipped file does not.
 */
#include "setup_program/events_conversion.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "events/events_file.h"
#include "events/events_table.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "screen/field_editor.h"
#include "screen/message_window.h"
#include "setup_program/old_events_file.h"

namespace qv {
namespace {

constexpr int kPathWidth = 50;
// Both windows run from column 5 to column 74: 70 columns with the frame, 68 without it.
constexpr int kWindowInterior = 68;  // columns inside both windows of this step
constexpr std::string_view kKeyLine = "Esc -\x10 Quit    F5 -\x10 Accept Input";
constexpr std::string_view kOldPattern = "*.qve";
constexpr std::string_view kTemporaryFile = "temp.qvm";
constexpr std::string_view kPressAnyKey = "Please press any key to continue";

// TryAgain means that there was no file to read or that it could not be read. Skipped covers files
// refused, passed over or kept from being replaced.
enum class FileOutcome { Converted, Skipped, TryAgain };

struct FileResult {
    FileOutcome outcome = FileOutcome::Skipped;
    // Set only when a write failed; the caller must then stop and pass it on.
    std::optional<SetupEnd> end;
};

// The typed directory: up to the first blank, '\' read as '/', without a
// trailing one. An empty text is the root, as a lone backslash would be.
std::string directory_of(const std::string& input) {
    std::string dir = input.substr(0, std::min(input.find_first_of(std::string(" \0", 2)),
                                               static_cast<std::size_t>(kPathWidth)));
    std::replace(dir.begin(), dir.end(), '\\', '/');
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir.empty() ? "/" : dir;
}

// dir must not be empty, which directory_of() sees to. The root gets no second slash, and an empty
// name gives the directory with a closing slash.
std::string joined(const std::string& dir, const std::string& name) {
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// The end of a long path, so that the line stays inside the window.
std::string fitted(std::string_view lead, const std::string& path) {
    // Both leads in use have 15 characters, which leaves 53 for the path: one of 60 characters is
    // shown as three dots and its last 50. A lead longer than 65 would make the unsigned room - 3
    // wrap around.
    const std::size_t room = kWindowInterior - lead.size();
    if (path.size() <= room) return std::string(lead) + path;
    return std::string(lead) + "..." + path.substr(path.size() - (room - 3));
}

void wait_key(Ui& ui) { ui.input.read_key(); }

// Closes the window of the current file only; the path window is left for convert_events_files()
// to close when it receives the result.
SetupEnd write_failure(Ui& ui, std::string_view message) {
    ui.windows.close();
    ui.clear_screen();
    ui.console.write(std::string(message) + "\nPress any key. ");
    ui.present();
    wait_key(ui);
    return {kSetupNothingWritten, std::string(message)};
}

// "You have 12   events defined": the count left-aligned in four characters.
std::string count_line(int count) {
    std::string number = std::to_string(count);
    // Only short numbers are resized, since resizing a five-digit count to four would cut off a
    // digit.
    if (number.size() < 4) number.resize(4, ' ');
    return "You have " + number + " events defined";
}

// Asks before a converted file takes the place of one already there.
bool may_replace(Ui& ui, const std::string& name) {
    ui.windows.write(4, 0, name + " exists already. Replace it? (Y/N)");
    const platform::Key key = ui.input.read_key();
    // The row is blanked because finish() writes there next, and its line may be shorter than the
    // question.
    ui.windows.write(4, 0, std::string(kWindowInterior, ' '));
    return key.ch == 'Y' || key.ch == 'y';
}

// Closes the window of the current file as its last act, so convert_file() must return after
// calling it and write nothing more there.
void finish(Ui& ui, const std::string& line) {
    ui.windows.write(4, 0, line);
    ui.windows.write(5, 0, kPressAnyKey, kReversed);
    wait_key(ui);
    ui.windows.close();
}

// "1 deleted event", "2 deleted events".
std::string counted(int count, const std::string& thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

// Says what bringing the file into today's century did, so that no date
// changes unseen: the events that now start later, and those left out.
void show_century_move(Ui& ui, const std::string& name, const CenturyMove& move, int century) {
    constexpr int kMessageRows = 12;
    const std::string from = std::to_string(century);
    // With century 2000 the line speaks of 1900-1999 and 2000-2099.
    std::vector<std::string> lines = {name + " holds dates of " + std::to_string(century - 100) +
                                      "-" + std::to_string(century - 1) + "; Quorvel works in " +
                                      from + "-" + std::to_string(century + 99) + "."};
    if (move.moved != 0) {
        lines.push_back(counted(move.moved, "repeating event") +
                        " now start on their first date from " + from + " on.");
    }
    std::vector<std::string> also;
    if (move.deleted_left_out != 0) also.push_back(counted(move.deleted_left_out, "deleted event"));
    if (move.reschedules_left_out != 0) {
        also.push_back(counted(move.reschedules_left_out, "moved or deleted occurrence"));
    }
    const std::string also_line =
        also.empty() ? ""
                     : "Also left out: " + also[0] + (also.size() > 1 ? ", " + also[1] : "") + ".";
    if (!move.left_out.empty()) {
        lines.push_back("Left out, with no date from " + from + " on (the old file keeps them):");
        // Room is what the lines so far and the closing "Also left out" line leave of the twelve
        // rows. With three lines so far and that closing line, room is 8: eight events are listed
        // in full, while nine become seven and "and 2 more".
        const int room = kMessageRows - static_cast<int>(lines.size()) - (also.empty() ? 0 : 1);
        const int count = static_cast<int>(move.left_out.size());
        const int shown = count <= room ? count : room - 1;
        for (int i = 0; i < shown; ++i) lines.push_back("  " + move.left_out[i]);
        if (shown < count) lines.push_back("  and " + std::to_string(count - shown) + " more");
    }
    if (!also_line.empty()) lines.push_back(also_line);
    show_message(ui, "Dates before " + from, lines);
}

FileResult convert_file(Ui& ui, const std::string& data_directory, const std::string& old_path,
                        const std::string& name, std::string& input, int today_year) {
    WindowStack& w = ui.windows;
    w.open(16, 5, 23, 74, "", 0);
    w.write(0, 0, fitted("Now processing ", old_path));
    // An empty name means that the directory held no matching file; nothing is read and the
    // message below appears.
    const auto bytes = name.empty() ? std::nullopt : platform::read_file(old_path);
    if (!bytes) {
        w.clear_window();
        w.write(5, 0, kKeyLine);
        w.write(0, 1, "I can't find any events files where you specified!");
        w.write(1, 1, "Please try again...                              ");
        // This is the caller's path text, so the next question starts with an empty field.
        input.clear();
        ui.bell();
        wait_key(ui);
        w.close();
        return {FileOutcome::TryAgain, {}};
    }

    ConvertedEventsFile file = convert_old_events_file(*bytes);
    // Both kinds are passed over without a message or a key to press, unlike a damaged file.
    if (file.status == OldFileStatus::NoEvents || file.status == OldFileStatus::UnknownVersion) {
        w.close();
        return {};
    }
    if (file.status == OldFileStatus::Damaged) {
        // Refused and left as it is.
        w.write(1, 0, fitted("Not converted: ", name));
        w.write(2, 0, "The file is damaged: " + file.problem + ".");
        finish(ui, "It was left as it is.");
        return {};
    }
    w.write(1, 0, "Previous release was " + file.release + "   ");
    // Written before the century move, which may lower event_count, so the user sees the count of
    // the old file.
    w.write(2, 0, count_line(file.event_count));
    w.set_cursor_in_window(3, 0);
    ui.console.printf("Special repeaters: %d   Type 5 records: %d", file.special_repeaters,
                      file.old_reschedules);
    // The file goes on in today's century, whatever century its years were of.
    const int century = std::max(0, today_year / 100 * 100);
    // From here on the file holds what will be written. For a today_year of 2025 the target
    // century is 2000, and a file already judged to lie there stays unchanged.
    const CenturyMove move =
        move_into_century(file, century_for_converted(file.latest_year, today_year), century);

    const std::string new_name = converted_file_name(name);
    // The name is appended without a separator, so data_directory must end with its own.
    const std::string new_path = platform::resolve_path(data_directory + new_name);
    // A session on the file would write its own table over the converted one.
    const platform::FileLock lock = platform::FileLock::try_lock(new_path);
    // The lock object lives until the function returns, so it spans the question about replacing
    // and both writes.
    if (lock.status() != platform::LockStatus::Held) {
        finish(ui, lock.status() == platform::LockStatus::InUse
                       ? in_use_by_another_session(new_name)
                       : new_name + " cannot be locked: " + lock.failure());
        return {};
    }
    if (platform::file_exists(new_path) && !may_replace(ui, new_name)) {
        finish(ui, new_name + " was kept as it was.");
        return {};
    }
    // Written before the events file: if this fails, an existing file under the new name has not
    // been touched.
    if (!platform::write_file_atomic(data_directory + std::string(kTemporaryFile),
                                     converted_records(file))) {
        return {FileOutcome::Skipped,
                write_failure(ui, "INST002E Temporary Events File cannot be opened")};
    }
    // The new file is complete on disk before it takes the place of an old one.
    if (!platform::write_file_atomic(
            new_path, encode_events_file(file.header, file.events, file.reschedules))) {
        return {FileOutcome::Skipped,
                write_failure(ui, "INST002E New Events File cannot be opened")};
    }
    // Told only after the new file is written, so a declined replacement reports no moved or
    // omitted events.
    if (move.changed()) show_century_move(ui, name, move, century);
    finish(ui, new_name + " is now in version 5.0 format");
    return {FileOutcome::Converted, {}};
}

}  // namespace

std::optional<SetupEnd> convert_events_files(Ui& ui, const std::string& data_directory,
                                             int today_year, ConversionSummary& summary) {
    WindowStack& w = ui.windows;
    w.open(5, 5, 12, 74, "", 0);
    w.clear_window();
    w.write(5, 1, kKeyLine);
    w.write(0, 1, "Please enter the disk and subdirectory where the previous version");
    w.write(1, 1, "of Quorvel resided. If you have been running version 5.0 of");
    w.write(2, 1, "Quorvel, please hit <ESC> to bypass.        ");
    std::string input = "???";
    for (;;) {
        w.write(4, 1, "Path ==\x10 ");
        const FieldExit exit = setup_field(ui, input, kPathWidth, 4, 11);
        if (exit.key == platform::ch::kEsc) break;
        const std::string dir = directory_of(input);
        const std::vector<std::string> names = platform::find_files(dir, kOldPattern);
        bool try_again = names.empty();
        if (try_again) {
            // Called for its message alone; try_again is already set, so the result is not needed.
            convert_file(ui, data_directory, joined(dir, ""), "", input, today_year);
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            FileResult result = convert_file(ui, data_directory, joined(dir, names[i]), names[i],
                                             input, today_year);
            if (result.end) {
                w.close();
                return result.end;
            }
            // Only an unreadable first file sends the user back to the path. For a later one the
            // message appears too, but the loop goes on with the next name.
            if (result.outcome == FileOutcome::TryAgain && i == 0) {
                try_again = true;
                break;
            }
            if (result.outcome == FileOutcome::Converted) ++summary.files_converted;
        }
        if (!try_again) break;
    }
    w.close();
    return std::nullopt;
}

}  // namespace qv
