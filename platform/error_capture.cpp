#include "platform/error_capture.h"

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>

namespace qv::platform {

ErrorCapture::ErrorCapture() {
    std::fflush(stderr);
    capture_ = open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (capture_ < 0) {
        char name[] = "/tmp/qv-errors-XXXXXX";
        capture_ = mkostemp(name, O_CLOEXEC);
        if (capture_ >= 0) unlink(name);
    }
    if (capture_ < 0) return;
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ < 0 || dup2(capture_, STDERR_FILENO) < 0) {
        if (saved_ >= 0) close(saved_);
        close(capture_);
        saved_ = capture_ = -1;
    }
}

ErrorCapture::~ErrorCapture() {
    if (capture_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    close(capture_);
}

std::string ErrorCapture::take() {
    if (capture_ < 0) return {};
    std::fflush(stderr);
    const off_t end = lseek(capture_, 0, SEEK_END);
    std::string text;
    if (end <= taken_) return text;
    text.resize(static_cast<std::size_t>(end - taken_));
    const ssize_t got = pread(capture_, text.data(), text.size(), taken_);
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    taken_ += static_cast<long>(text.size());
    return text;
}

}  // namespace qv::platform
