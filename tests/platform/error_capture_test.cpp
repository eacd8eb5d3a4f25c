// Standard error caught while a library writes to it.
#include "platform/error_capture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace qv::platform {
namespace {

TEST(ErrorCapture, HandsOverWhatTheWorkWroteAndNothingElse) {
    // The outer capture stands in for the real standard error, so the end of the test can check
    // that text written outside during() still gets there.
    testing::internal::CaptureStderr();
    {
        ErrorCapture capture;
        EXPECT_EQ(capture.during([] {
            std::fprintf(stderr, "first: %d\n", 1);
            // write() goes to the descriptor past stdio, so replacing the stderr stream alone
            // would miss it.
            ASSERT_EQ(::write(STDERR_FILENO, "second\n", 7), 7);
        }),
                  "first: 1\nsecond\n");
        std::fputs("between\n", stderr);
        EXPECT_EQ(capture.during([] {}), "");
        EXPECT_EQ(capture.during([] { std::fputs("third\n", stderr); }), "third\n");
    }
    std::fputs("after\n", stderr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "between\nafter\n");
}

}  // namespace
}  // namespace qv::platform
