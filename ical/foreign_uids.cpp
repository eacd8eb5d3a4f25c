/*
 * Keeps a map from event number to another program's UID as plain text lines beside the events
 * file. Reading passes over lines it cannot use; writing compares the whole text with the file
 * first, so an unchanged map causes no write. Identities of overriding VEVENTs are stored like
 * UIDs and told apart by the mark inside them.
 */
#include "ical/foreign_uids.h"

#include <cstdlib>

#include "platform/files.h"

namespace qv::ical {
namespace {

std::string text_of(const ForeignUids& uids) {
    std::string text;
    // A line break inside a UID would split its line in two, so such a UID is left out.
    for (const auto& [number, uid] : uids)
        if (uid.find_first_of("\r\n") == std::string::npos)
            text += std::to_string(number) + " " + uid + "\n";
    return text;
}

}  // namespace

constexpr std::string_view kOverrideMark = "\tRECURRENCE-ID ";

std::string override_identity(std::string_view uid, std::string_view recurrence_id) {
    return std::string(uid) + std::string(kOverrideMark) + std::string(recurrence_id);
}

bool is_override_identity(std::string_view identity) {
    return identity.find(kOverrideMark) != std::string_view::npos;
}

std::string foreign_uids_path(const std::string& events_path) { return events_path + ".uids"; }

ForeignUids read_foreign_uids(const std::string& events_path) {
    ForeignUids uids;
    const auto bytes = platform::read_file(foreign_uids_path(events_path));
    if (!bytes) return uids;
    const std::string text(bytes->begin(), bytes->end());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        // The first blank alone divides number from UID: an override identity holds another blank
        // after its mark and must come back whole.
        const auto blank = line.find(' ');
        if (blank == std::string::npos || blank == 0 || blank + 1 == line.size()) continue;
        char* digits_end = nullptr;
        const long number = std::strtol(line.c_str(), &digits_end, 10);
        // The digits must reach right up to the blank, so "12x UID" is skipped.
        if (digits_end != line.c_str() + blank || number < 0 || number > INT32_MAX) continue;
        uids[static_cast<std::int32_t>(number)] = line.substr(blank + 1);
    }
    return uids;
}

bool write_foreign_uids(const std::string& events_path, const ForeignUids& uids,
                        std::string& problem) {
    const std::string path = foreign_uids_path(events_path);
    const std::string text = text_of(uids);
    const auto old = platform::read_file(path);
    // With no file yet, an empty map counts as written and no file is made.
    if (old ? std::string(old->begin(), old->end()) == text : uids.empty()) return true;
    if (platform::write_file_atomic(path, text.data(), text.size(), &problem)) return true;
    problem = path + ": " + problem;
    return false;
}

}  // namespace qv::ical
