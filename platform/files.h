// Files the DOS way on Linux: names found without regard to case, DOS
// wildcards, text-mode streams, and saves that replace a file atomically.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv::platform {

using Bytes = std::vector<std::uint8_t>;

// The path as it exists on disk: the given one when it exists, otherwise the
// first entry of its directory whose name equals the last component without
// regard to case; the given path when neither exists (new files keep the
// spelling of the program).
std::string resolve_path(const std::string& path);

// Whether an ordinary file is at the path (resolved as above).
bool file_exists(const std::string& path);
// Whether anything is at the path: a file, a directory, a device...
bool path_exists(const std::string& path);

// The whole file (resolved as above), or nothing when it cannot be read.
std::optional<Bytes> read_file(const std::string& path);

// A file opened for reading (resolved as above), read piece by piece straight
// into the caller's memory, so that large files are not copied twice.
class InputFile {
  public:
    static std::optional<InputFile> open(const std::string& path);
    InputFile(InputFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)), size_(other.size_) {}
    InputFile& operator=(InputFile&&) = delete;
    ~InputFile();

    std::uint64_t size() const { return size_; }
    // Reads exactly size bytes from the current position; false when the file
    // ends first or cannot be read.
    bool read_exact(void* into, std::size_t size);
    // The same from a given offset, the current position left as it is.
    bool read_exact_at(std::uint64_t offset, void* into, std::size_t size);

  private:
    InputFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    int fd_;
    std::uint64_t size_;
};

// The file a save of the path replaces: the path (resolved as above), or
// the target of the symbolic link it is, links followed one after the other.
// Nothing when the links go round in a loop.
std::optional<std::string> saved_file(const std::string& path);

// Writes a new file beside the old one, flushes it and renames it over the
// old one, so a failed save leaves the previous file intact. A symbolic link
// is kept: its target is the file replaced, keeping its mode and, where the
// system allows, its owner and group. On failure returns false and puts the
// system's reason into *error.
bool write_file_atomic(const std::string& path, const void* data, std::size_t size,
                       std::string* error = nullptr);
inline bool write_file_atomic(const std::string& path, const Bytes& bytes,
                              std::string* error = nullptr) {
    return write_file_atomic(path, bytes.data(), bytes.size(), error);
}

// A file written piece by piece the same way: the new file beside the old
// one takes its place at commit(); until then (and when any write or the
// commit fails) the old file stays as it was and the new one is removed.
class AtomicFile {
  public:
    static std::optional<AtomicFile> create(const std::string& path, std::string* error = nullptr);
    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&&) = delete;
    ~AtomicFile();

    // False once any write has failed.
    bool write(const void* data, std::size_t size);
    bool write(std::string_view text) { return write(text.data(), text.size()); }
    // On failure puts the system's reason into *error.
    bool commit(std::string* error = nullptr);

  private:
    AtomicFile(int fd, std::string path, std::string temp)
        : fd_(fd), path_(std::move(path)), temp_(std::move(temp)) {}
    int fd_;
    int error_ = 0;
    std::string path_;
    std::string temp_;
};

// Removes what saves of the file killed midway left beside it: the new files
// that never replaced it. Nothing else, and no new file a save is writing.
void remove_save_leftovers(const std::string& path);

// Creates a directory (its parent must exist); true when it exists afterwards.
bool make_directory(const std::string& path, std::string* error = nullptr);

// Removes a file; false when it cannot be removed.
bool remove_file(const std::string& path);

// The path from the root, links resolved; the path as given when it does not exist.
std::string full_path(const std::string& path);

// The name of this machine.
std::string machine_name();

// DOS text mode: writing turns every LF into CR LF; reading turns CR LF into
// LF and stops at the first Ctrl-Z.
std::string dos_text_encode(std::string_view text);
std::string dos_text_decode(std::string_view bytes);

// DOS wildcard match ('*' and '?', the name and extension matched apart when
// the pattern has a dot), without regard to case.
bool dos_wildcard_match(std::string_view pattern, std::string_view name);

// A character a DOS file name may hold: a letter, a digit or one of !#$%&'()-@^_`{}~.
bool is_dos_name_character(char c);

// A DOS file name: one to eight characters, optionally a dot and up to three
// more, of those characters only: no directory part.
bool is_dos_file_name(std::string_view name);

// Names of the ordinary files of a directory ("" is the current one) that
// match a DOS pattern, in name order.
std::vector<std::string> find_files(const std::string& directory, std::string_view pattern);

}  // namespace qv::platform
