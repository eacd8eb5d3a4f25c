/*
 * Finds, reads and replaces files through POSIX calls while letting callers spell names the DOS
 * way. Reads and existence checks pass the path through resolve_path first, whereas remove_file,
 * make_directory, full_path and find_files take it literally. A save follows links with
 * saved_file, AtomicFile::create opens a locked temporary beside the target, write fills it, and
 * commit flushes, closes and renames it over the target. remove_save_leftovers tests that same
 * lock before it deletes a temporary. The text and wildcard helpers at the end share no state with
 * the rest.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace qv::platform {
namespace {

// The directory keeps its slash, so joining the two parts gives the path back: "a/b.txt" splits
// into "a/" and "b.txt". Without a slash the directory is empty, and callers must open "."
// instead.
std::pair<std::string, std::string> split_path(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// stat follows links, so a link to an ordinary file counts too; a failed stat reads as false.
bool is_regular(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// One write call may take fewer bytes than asked, hence the loop. On false, errno still holds the
// reason, and AtomicFile::write stores it.
bool write_all(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast matters because tolower is undefined for negative values, which bytes above 127 are
    // where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// '*' any run, '?' one character; both strings already lower-cased.
bool glob_match(std::string_view p, std::string_view s) {
    // Only the latest '*' is ever retried: star is its place in the pattern, mark the place in s
    // where the text after it is being tried. With "a*bc" against "abbc", the try at 1 fails on
    // the second b, mark moves to 2, and "bc" matches there.
    std::size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
    while (si < s.size()) {
        if (pi < p.size() && (p[pi] == '?' || p[pi] == s[si])) {
            ++pi;
            ++si;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = si;
        } else if (star != std::string_view::npos) {
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    // Trailing stars may stand for nothing; anything else left in the pattern means the name was
    // too short.
    return pi == p.size();
}

// The file behind a path: a symbolic link followed to its target, link after
// link (a relative target counts from the link's directory); the path itself
// when it is no link or does not exist. Nothing for links that go round in a
// loop or run too deep.
std::optional<std::string> link_target(const std::string& path) {
    constexpr int kMostLinks = 40;  // as the system follows them
    std::string current = path;
    // Runs up to 41 times: 40 links may be followed, and one more readlink must then find that the
    // path reached is no link.
    for (int followed = 0; followed <= kMostLinks; ++followed) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(current.c_str(), target, sizeof target);
        // A missing path also ends here, so a link to a file that does not exist yet yields that
        // target, and a save creates it there.
        if (length < 0) return current;
        // readlink cuts a long target without saying so; a completely filled buffer may therefore
        // hold only part of it.
        if (static_cast<std::size_t>(length) == sizeof target) return std::nullopt;
        std::string next(target, static_cast<std::size_t>(length));
        if (next.front() != '/') next = split_path(current).first + next;
        current = std::move(next);
    }
    return std::nullopt;
}

// A save writes "<name>.qvsave-XXXXXX" (six letters or digits) beside the file.
constexpr std::string_view kSaveMark = ".qvsave-";
// Must equal the number of X in the template AtomicFile::create builds, or leftovers are no longer
// recognised.
constexpr std::size_t kUniqueLength = 6;

bool is_leftover_name(std::string_view entry, std::string_view name) {
    // For "a.txt" the length must be 5 + 8 + 6 = 19. Checking this first keeps the comparisons
    // below within the entry.
    if (entry.size() != name.size() + kSaveMark.size() + kUniqueLength) return false;
    if (::strncasecmp(entry.data(), name.data(), name.size()) != 0) return false;
    if (entry.substr(name.size(), kSaveMark.size()) != kSaveMark) return false;
    const std::string_view unique = entry.substr(entry.size() - kUniqueLength);
    return std::all_of(unique.begin(), unique.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Only an ordinary file of this user that no save holds any more is removed.
void remove_if_abandoned(const std::string& leftover) {
    // O_NOFOLLOW refuses a symbolic link under this name, and O_NONBLOCK keeps the open from
    // waiting on a pipe that has no writer.
    const int fd = ::open(leftover.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // Type and owner are read from the open descriptor, not from the name. The lock comes last and
    // does not wait: it fails while the descriptor of a running save holds it.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::unlink(leftover.c_str());
    }
    ::close(fd);
}

}  // namespace

std::string resolve_path(const std::string& path) {
    // An exact spelling wins, so with both "A.txt" and "a.txt" on disk each request gets its own
    // file.
    if (::access(path.c_str(), F_OK) == 0) return path;
    // Only the last component is matched loosely: "data/LOG.TXT" finds "data/log.txt", but a
    // wrongly spelled "DATA/" finds nothing.
    const auto [dir, name] = split_path(path);
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return path;
    std::string found = path;
    while (const dirent* entry = ::readdir(d)) {
        // readdir gives entries in no set order, so which of several loosely equal names is taken
        // depends on the directory.
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = dir + entry->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

bool file_exists(const std::string& path) { return is_regular(resolve_path(path)); }

// A link whose target is missing counts as absent, since stat looks at the target.
bool path_exists(const std::string& path) {
    struct stat st {};
    return ::stat(resolve_path(path).c_str(), &st) == 0;
}

// The name must be spelled exactly, and for a symbolic link the link itself goes, not its target.
bool remove_file(const std::string& path) { return unlink(path.c_str()) == 0; }

bool make_directory(const std::string& path, std::string* error) {
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    // Saved at once because the stat below may overwrite errno; the caller is told why mkdir
    // failed.
    const int code = errno;
    struct stat st {};
    // EEXIST is also given when a plain file has the name, so the type decides.
    if (code == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
    if (error) *error = std::strerror(code);
    return false;
}

std::string full_path(const std::string& path) {
    // With a null buffer realpath allocates the result, which is freed below. On any failure the
    // path comes back unchanged, so a relative one stays relative.
    char* full = realpath(path.c_str(), nullptr);
    if (full == nullptr) return path;
    std::string result(full);
    std::free(full);
    return result;
}

std::string machine_name() {
    char name[256] = {};
    // A cut name need not be terminated; asking for one byte less than the zeroed array keeps a
    // final zero. Failure gives an empty name.
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::optional<Bytes> read_file(const std::string& path) {
    auto file = InputFile::open(path);
    if (!file) return std::nullopt;
    // The size is the one seen at open: a file that shrinks before the read gives nothing, and
    // bytes appended later are not included. An empty file gives an empty vector, not nullopt.
    Bytes bytes(file->size());
    if (!file->read_exact(bytes.data(), bytes.size())) return std::nullopt;
    return bytes;
}

std::optional<InputFile> InputFile::open(const std::string& path) {
    const int fd = ::open(resolve_path(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Opening a directory for reading succeeds, so the type is checked here, on the descriptor, to
    // judge the very file that was opened.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    return InputFile(fd, static_cast<std::uint64_t>(st.st_size));
}

InputFile::~InputFile() {
    // A moved-from object holds -1, so the descriptor is closed only once.
    if (fd_ >= 0) ::close(fd_);
}

bool InputFile::read_exact(void* into, std::size_t size) {
    auto* p = static_cast<std::uint8_t*>(into);
    while (size > 0) {
        const ssize_t n = ::read(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file ended early and is treated like an error; the buffer may be partly
        // filled and the position moved by then.
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::string> saved_file(const std::string& path) {
    // The name is resolved without regard to case before links are followed; names stored inside
    // links are taken literally.
    return link_target(resolve_path(path));
}

bool InputFile::read_exact_at(std::uint64_t offset, void* into, std::size_t size) {
    auto* p = static_cast<std::uint8_t*>(into);
    while (size > 0) {
        // pread leaves the file position alone, so these calls can be mixed freely with
        // read_exact.
        const ssize_t n = ::pread(fd_, p, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        offset += static_cast<std::uint64_t>(n);
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<AtomicFile> AtomicFile::create(const std::string& given, std::string* error) {
    const auto fail = [&](int code) {
        if (error) *error = std::strerror(code);
        return std::nullopt;
    };
    // A linked file is replaced behind its link, which stays as the user made it.
    const std::optional<std::string> target = saved_file(given);
    // An empty result carries no errno, so ELOOP stands for it.
    if (!target) return fail(ELOOP);
    const std::string& path = *target;
    // The temporary lies in the target's own directory because rename cannot cross file systems.
    // mkostemp replaces the X's inside temp, which afterwards holds the real name.
    std::string temp = path + std::string(kSaveMark) + "XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail(errno);
    ::flock(fd, LOCK_EX);  // held until the close: while it is, the new file is no leftover
    struct stat old {};
    // For a file that did not exist. mkostemp creates with 0600, so without the fchmod below each
    // new file would be readable by its owner only.
    mode_t mode = 0644;
    if (::stat(path.c_str(), &old) == 0) {
        // Another owner or group is kept where the system allows it (always
        // for the superuser, the group for its members); the mode follows,
        // as a change of owner clears some of its bits.
        const bool kept = ::fchown(fd, old.st_uid, old.st_gid) == 0 ||
                          ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
        static_cast<void>(kept);  // otherwise the new file is this user's, as any file they make
        // Keeps the permission, set-id and sticky bits and drops the file type bits.
        mode = old.st_mode & 07777;
    }
    ::fchmod(fd, mode);
    // From here the object owns both the descriptor and the temporary: destroying it without a
    // commit removes the file.
    return AtomicFile(fd, path, std::move(temp));
}

// Setting the source's descriptor to -1 keeps its destructor from deleting the temporary that now
// belongs to this object.
AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      error_(other.error_),
      path_(std::move(other.path_)),
      temp_(std::move(other.temp_)) {}

AtomicFile::~AtomicFile() {
    // A descriptor of -1 means committed or moved away, with nothing left to undo.
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(temp_.c_str());
}

bool AtomicFile::write(const void* data, std::size_t size) {
    // The first error sticks: later writes are skipped, so no data lands after a gap, and commit
    // reports the original reason.
    if (error_ == 0 && !write_all(fd_, data, size)) error_ = errno;
    return error_ == 0;
}

bool AtomicFile::commit(std::string* error) {
    // The data is flushed before the rename, so that after a crash the name does not lead to
    // contents that never reached the disk.
    if (error_ == 0 && ::fsync(fd_) != 0) error_ = errno;
    // Closes even after an error, and clears fd_ so the destructor does not close again. A close
    // can itself report a late write error, which must stop the rename. Call commit once only: a
    // second call finds no descriptor and fails.
    if (::close(std::exchange(fd_, -1)) != 0 && error_ == 0) error_ = errno;
    if (error_ == 0 && ::rename(temp_.c_str(), path_.c_str()) != 0) error_ = errno;
    if (error_ != 0) {
        ::unlink(temp_.c_str());
        if (error) *error = std::strerror(error_);
        return false;
    }
    // The rename is a change to the directory, so that is flushed too. A failure here is not
    // reported, as the new file is already in place.
    const auto [dir, name] = split_path(path_);
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool write_file_atomic(const std::string& path, const void* data, std::size_t size,
                       std::string* error) {
    auto file = AtomicFile::create(path, error);
    if (!file) return false;
    file->write(data, size);  // a failed write is reported by the commit
    return file->commit(error);
}

void remove_save_leftovers(const std::string& given) {
    // Follows links as a save does, because the temporaries lie beside the target, not beside the
    // link.
    const std::optional<std::string> target = saved_file(given);
    if (!target) return;
    const auto [dir, name] = split_path(*target);
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return;
    // Names are gathered first and removed after the scan, so that the directory does not change
    // while readdir walks it.
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(d)) {
        if (is_leftover_name(entry->d_name, name)) leftovers.push_back(dir + entry->d_name);
    }
    ::closedir(d);
    for (const std::string& leftover : leftovers) remove_if_abandoned(leftover);
}

std::string dos_text_encode(std::string_view text) {
    std::string out;
    // Reserves for one line end in sixteen characters, 340 bytes for 320; text with shorter lines
    // just makes the string grow.
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        // A CR already there is kept: "a\r\n" becomes "a\r\r\n", which decoding turns back into
        // "a\r\n".
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string dos_text_decode(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // Encoding does not escape this byte, so text that contains it comes back cut short.
        if (c == 0x1A) break;
        // Only a CR directly before an LF is dropped; a lone CR or one at the very end stays. Pass
        // whole texts, since a CR LF split over two calls would keep its CR.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        out += c;
    }
    return out;
}

bool dos_wildcard_match(std::string_view pattern, std::string_view name) {
    const std::string p = lower(pattern), s = lower(name);
    // "*.*" must also match names without a dot, such as "README", which glob_match would refuse.
    // In other patterns the dot is an ordinary character, so "read*" matches "readme.txt".
    if (p == "*.*" || p == "*") return true;
    return glob_match(p, s);
}

bool is_dos_name_character(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

bool is_dos_file_name(std::string_view name) {
    const auto allowed = is_dos_name_character;
    const std::size_t dot = name.find('.');
    // Without a dot, find gives npos and the stem is the whole name.
    const std::string_view stem = name.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
    // "README." passes with an empty extension, ".cfg" fails for its empty stem, and "a.b.c" fails
    // because the second dot falls into the extension, where it is not allowed.
    return !stem.empty() && stem.size() <= 8 && extension.size() <= 3 &&
           std::all_of(stem.begin(), stem.end(), allowed) &&
           std::all_of(extension.begin(), extension.end(), allowed);
}

std::vector<std::string> find_files(const std::string& directory, std::string_view pattern) {
    std::vector<std::string> names;
    DIR* d = ::opendir(directory.empty() ? "." : directory.c_str());
    // A directory that cannot be opened looks the same to the caller as one with no match.
    if (!d) return names;
    std::string prefix = directory;
    // "data" and "data/" work alike, while "" stays empty so that names are looked up in the
    // current directory.
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    while (const dirent* entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        // "*" matches "." and ".." as well; the file check drops them as directories.
        if (dos_wildcard_match(pattern, name) && is_regular(prefix + name)) names.push_back(name);
    }
    ::closedir(d);
    // Byte order, so capitals come first: "Z.TXT" before "a.txt".
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace qv::platform
