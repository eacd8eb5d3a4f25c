#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace qv::platform {
namespace {

constexpr const char* kLockSuffix = ".lck";

// The same for every spelling of the file's path: the file a save replaces
// (a symbolic link's target), its directory from the root, and its name as
// the directory holds it.
std::string lock_path_of(const std::string& path) {
    const std::string resolved = saved_file(path).value_or(resolve_path(path));
    const auto slash = resolved.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : resolved.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? resolved : resolved.substr(slash + 1);
    return full_path(directory) + "/" + name + kLockSuffix;
}

bool same_inode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        unlock();
        fd_ = std::exchange(other.fd_, -1);
        lock_path_ = std::move(other.lock_path_);
        status_ = other.status_;
        failure_ = std::move(other.failure_);
    }
    return *this;
}

FileLock FileLock::try_lock(const std::string& path) {
    FileLock lock;
    lock.lock_path_ = lock_path_of(path);
    // A holder removes the lock file before it lets go, so a lock won on a
    // file that is no longer at the name was won too late: try the name again.
    for (;;) {
        // Not blocking on a pipe in the lock file's place, which is refused below.
        const int fd = ::open(lock.lock_path_.c_str(),
                              O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0) {
            lock.status_ = LockStatus::Unavailable;
            lock.failure_ = std::strerror(errno);
            return lock;
        }
        struct stat locked {};
        if (::fstat(fd, &locked) != 0 || !S_ISREG(locked.st_mode)) {
            ::close(fd);
            lock.status_ = LockStatus::Unavailable;
            lock.failure_ = "it is not a file";
            return lock;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int code = errno;
            ::close(fd);
            lock.status_ = code == EWOULDBLOCK ? LockStatus::InUse : LockStatus::Unavailable;
            if (code != EWOULDBLOCK) lock.failure_ = std::strerror(code);
            return lock;
        }
        struct stat named {};
        if (::stat(lock.lock_path_.c_str(), &named) == 0 && same_inode(locked, named)) {
            lock.fd_ = fd;
            lock.status_ = LockStatus::Held;
            return lock;
        }
        ::close(fd);
    }
}

bool FileLock::holds(const std::string& path) const {
    return held() && lock_path_ == lock_path_of(path);
}

void FileLock::unlock() {
    if (fd_ < 0) return;
    // Removed while still held, so nobody wins the lock of a file on its way out.
    ::unlink(lock_path_.c_str());
    ::close(fd_);
    fd_ = -1;
    status_ = LockStatus::Unavailable;
}

}  // namespace qv::platform
