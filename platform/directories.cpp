/*
 * Creates directory paths on demand and reports success by whether a directory stands there
 * afterwards.
 */
#include "platform/directories.h"

#include <filesystem>
#include <system_error>

namespace qv::platform {

bool make_directories(const std::string& path, std::string* error) {
    std::error_code made, ignored;
    // True only when the directory was newly made, so one that already existed keeps its
    // permissions.
    if (std::filesystem::create_directories(path, made))
        std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ignored);
    if (std::filesystem::is_directory(path, ignored)) return true;
    if (error) *error = made ? made.message() : "not a directory";
    return false;
}

}  // namespace qv::platform
