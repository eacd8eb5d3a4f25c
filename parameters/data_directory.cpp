/*
 * Picks the data directory out of NAME=value entries and returns it as a prefix ready to be joined
 * with a file name.
 */
#include "parameters/data_directory.h"

#include <string_view>

namespace qv {

std::string data_directory_from(const std::vector<std::string>& environment) {
    std::string directory;
    for (const std::string& entry : environment) {
        // Without an '=' the whole entry counts as the name.
        const std::string_view name = std::string_view(entry).substr(0, entry.find('='));
        if (name.substr(0, 6) != "QUORV5" || name.substr(0, 10) == "QUORV5_LPT") continue;
        const auto equals = entry.find('=');
        if (equals == std::string::npos) continue;
        directory = entry.substr(equals + 1) + "/";
    }
    return directory;
}

}  // namespace qv
