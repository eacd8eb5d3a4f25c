/*
 * Turns the command line and the environment of qv5notify into one NotifyOptions. read_options
 * walks the words once, an option's value being taken by moving the index on, and gathers what is
 * no option as names for read_command_line at the end. The first wrong word ends the walk: the
 * reason goes into the problem text and no options come back. The helpers for numbers and clock
 * times take a text only when the whole of it fits.
 */
#include "notify/options.h"

#include <charconv>

namespace qv::notify {
namespace {

// std::from_chars skips no blanks and takes no plus sign, and it reports empty text and overflow
// as errors. The comparison with the end refuses trailing characters, so "10m" gives nothing
// instead of 10.
std::optional<int> whole_number(const std::string& text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// "08:00" or "8:00"; minutes from midnight.
std::optional<int> clock_minutes(const std::string& text) {
    const std::size_t colon = text.find(':');
    // One or two characters before the colon and exactly two after: "8:00" has its colon at 1 and
    // size 4, while "8:5" has size 3 and is refused.
    if (colon == std::string::npos || colon == 0 || colon > 2 || text.size() != colon + 3)
        return std::nullopt;
    const auto hour = whole_number(text.substr(0, colon), 0, 23);
    const auto minute = whole_number(text.substr(colon + 1), 0, 59);
    if (!hour || !minute) return std::nullopt;
    return *hour * 60 + *minute;
}

}  // namespace

const char* const kUsage =
    "usage: qv5notify [--data DIR] [--before MINUTES] [--morning HH:MM]\n"
    "                 [--exec COMMAND] [--stdout] [EVENTSFILE]\n"
    "Announces the events of the day as desktop notifications: MINUTES before\n"
    "each timed event (default 10, 0 for none), at its start, and at HH:MM\n"
    "(default 08:00) the day's untimed and upcoming events. --exec runs COMMAND\n"
    "with the title and the text as its last two arguments instead; --stdout\n"
    "prints them. EVENTSFILE is calevent.qv5 in DIR, else in $QUORV5.\n";

std::optional<NotifyOptions> read_options(const std::vector<std::string>& arguments,
                                          const std::vector<std::string>& environment,
                                          std::string& problem) {
    NotifyOptions options;
    // Set before the walk, so that a --data among the arguments replaces it.
    options.files.data_directory = data_directory_from(environment);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        const bool takes_value =
            word == "--data" || word == "--before" || word == "--morning" || word == "--exec";
        // Tested before any branch moves the index on, which keeps each arguments[++i] below in
        // range.
        if (takes_value && i + 1 == arguments.size()) {
            problem = word + " needs a value";
            return std::nullopt;
        }
        if (word == "--help" || word == "-h") {
            // The walk goes on after it, so a wrong word later is still an error.
            options.help = true;
        } else if (word == "--stdout") {
            options.to_stdout = true;
        } else if (word == "--data") {
            const std::string& directory = arguments[++i];
            options.files.data_directory =
                directory.empty() || directory.back() == '/' ? directory : directory + "/";
        } else if (word == "--before") {
            const auto minutes = whole_number(arguments[++i], 0, kMostBeforeMinutes);
            if (!minutes) {
                problem = "--before takes minutes from 0 to 1440: " + arguments[i];
                return std::nullopt;
            }
            options.before_minutes = *minutes;
        } else if (word == "--morning") {
            const auto minutes = clock_minutes(arguments[++i]);
            if (!minutes) {
                problem = "--morning takes a time HH:MM from 00:00 to 23:59: " + arguments[i];
                return std::nullopt;
            }
            options.morning_minutes = *minutes;
        } else if (word == "--exec") {
            options.exec_command = arguments[++i];
            if (options.exec_command->empty()) {
                problem = "--exec needs a command";
                return std::nullopt;
            }
        } else if (word.starts_with("-") || word.starts_with("/")) {
            problem = "unknown option " + word;
            return std::nullopt;
        } else {
            names.push_back(word);
        }
    }
    if (names.size() > 1) {
        problem = "one events file at most";
        return std::nullopt;
    }
    read_command_line(names, options.files);
    return options;
}

}  // namespace qv::notify
