// The lock a program holds on a data file while it works on its contents, so
// that a second program does not load the file and later write over what the
// first one saved.
//
// Saves replace a file by renaming a new one over it, so the lock is not
// taken on the file itself but on "<name>.lck" beside it. The lock is the
// system's advisory lock on an open descriptor: the system drops it when the
// holder ends, however it ends, so a lock file left behind never blocks.
#pragma once

#include <string>
#include <utility>

namespace qv::platform {

enum class LockStatus {
    Held,         // this object holds the lock
    InUse,        // another holder has it
    Unavailable,  // the lock cannot be taken: no such directory, no right to write there,
                  // something other than a file in the lock file's place...
};

class FileLock {
  public:
    FileLock() = default;
    FileLock(FileLock&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)),
          lock_path_(std::move(other.lock_path_)),
          status_(other.status_),
          failure_(std::move(other.failure_)) {}
    FileLock& operator=(FileLock&& other) noexcept;
    ~FileLock() { unlock(); }

    // Tries once, without waiting, to lock the file at path (found without
    // regard to case, as files are).
    static FileLock try_lock(const std::string& path);

    LockStatus status() const { return status_; }
    bool held() const { return fd_ >= 0; }
    const std::string& lock_path() const { return lock_path_; }
    // The system's reason when the lock is unavailable.
    const std::string& failure() const { return failure_; }
    // Whether this object holds the lock of the file at path.
    bool holds(const std::string& path) const;
    // Lets the lock go and removes its lock file.
    void unlock();

  private:
    int fd_ = -1;
    std::string lock_path_;
    LockStatus status_ = LockStatus::Unavailable;
    std::string failure_;
};

}  // namespace qv::platform
