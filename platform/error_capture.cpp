/*
 * Redirects file descriptor 2 into a nameless temporary file and back again. The one file serves
 * every capture of the object, with taken_ marking where the next text starts.
 */
#include "platform/error_capture.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace qv::platform {

ErrorCapture::ErrorCapture() {
    capture_ = open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (capture_ < 0) {
        char name[] = "/tmp/qv-errors-XXXXXX";
        capture_ = mkostemp(name, O_CLOEXEC);
        // Unlinked at once, the file lives only as long as its descriptor.
        if (capture_ >= 0) unlink(name);
    }
    if (capture_ < 0) return;
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ < 0) {
        close(capture_);
        capture_ = -1;
    }
}

ErrorCapture::~ErrorCapture() {
    if (capture_ < 0) return;
    close(saved_);
    close(capture_);
}

bool ErrorCapture::begin() {
    if (capture_ < 0) return false;
    std::fflush(stderr);
    return dup2(capture_, STDERR_FILENO) >= 0;
}

std::string ErrorCapture::end() {
    // Flushed before the switch, or buffered text would miss the capture.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    const off_t size = lseek(capture_, 0, SEEK_END);
    std::string text;
    // If 10 bytes were taken before and the file now has 15, the last 5 are read.
    if (size <= taken_) return text;
    text.resize(static_cast<std::size_t>(size - taken_));
    const ssize_t got = pread(capture_, text.data(), text.size(), taken_);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    taken_ += static_cast<long>(text.size());
    return text;
}

}  // namespace qv::platform
