// Standard error caught while a library writes to it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "platform/error_capture.h"

namespace qv::platform {
namespace {

TEST(ErrorCapture, HandsOverWhatWasWrittenAndGivesStandardErrorBack) {
    testing::internal::CaptureStderr();
    {
        ErrorCapture capture;
        std::fprintf(stderr, "first: %d\n", 1);
        ASSERT_EQ(::write(STDERR_FILENO, "second\n", 7), 7);
        EXPECT_EQ(capture.take(), "first: 1\nsecond\n");
        EXPECT_EQ(capture.take(), "");
        std::fputs("third\n", stderr);
        EXPECT_EQ(capture.take(), "third\n");
    }
    std::fputs("after\n", stderr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "after\n");
}

}  // namespace
}  // namespace qv::platform
