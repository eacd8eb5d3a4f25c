/*
 * Locates the files installed beside the running executable and uses them in two ways: as a
 * fallback when the data directory lacks a file, and as the source for filling its gaps. Both
 * begin with the /proc/self/exe link. An unreadable link or an absent share directory simply means
 * that there are no shipped files, not an error.
 */
#include "platform/shipped_files.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace qv::platform {
namespace {

// From the installed bin/ to the installed share/quorvel/, as the build was configured.
#ifndef QV_SHARE_FROM_BIN
#define QV_SHARE_FROM_BIN "../share/quorvel"
#endif

bool is_directory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The shipped files a data directory needs: the help file and the drivers.
constexpr const char* kShippedPatterns[] = {"calhelp.ch5", "*.pd5"};

}  // namespace

std::string executable_directory() {
    char self[PATH_MAX];
    // readlink writes no terminating NUL, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    std::string dir(self, static_cast<std::size_t>(n));
    // Keeps the last slash: "/opt/bin/prog" becomes "/opt/bin/".
    return dir.erase(dir.rfind('/') + 1);
}

std::string shipped_files_directory() {
    const std::string bin = executable_directory();
    if (bin.empty()) return {};
    const std::string installed = bin + QV_SHARE_FROM_BIN + "/";
    return is_directory(installed) ? installed : std::string();
}

std::string data_or_shipped_file(const std::string& data_directory, const std::string& name) {
    const std::string own = resolve_path(data_directory + name);
    if (file_exists(own)) return own;
    const std::string shipped_directory = shipped_files_directory();
    if (!shipped_directory.empty()) {
        const std::string shipped = resolve_path(shipped_directory + name);
        if (file_exists(shipped)) return shipped;
    }
    // Neither file exists, so the caller gets the path where its own file would be.
    return own;
}

std::vector<std::string> copy_missing_shipped_files(const std::string& data_directory) {
    std::vector<std::string> copied;
    const std::string from = shipped_files_directory();
    if (from.empty()) return copied;
    for (const char* pattern : kShippedPatterns) {
        for (const std::string& name : find_files(from, pattern)) {
            if (file_exists(resolve_path(data_directory + name))) continue;
            const auto bytes = read_file(from + name);
            // A file that cannot be read or written is left out of the result, and the loop goes
            // on.
            if (bytes && write_file_atomic(data_directory + name, *bytes)) copied.push_back(name);
        }
    }
    return copied;
}

}  // namespace qv::platform
