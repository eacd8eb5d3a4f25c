/*
 * Tests running a program for its exit status, finding one on PATH and listing the environment,
 * with the system's own shell as the program.
 */
#include "platform/process.h"

#include <gtest/gtest.h>

namespace qv::platform {
namespace {

TEST(Process, ExitStatusOrMinusOneWhenItCannotStart) {
    EXPECT_EQ(run_program("/bin/sh", {"-c", "exit 3"}), 3);
    EXPECT_EQ(run_program("/bin/sh", {"-c", "exit 0"}), 0);
    EXPECT_EQ(run_program("/nonexistent/qv5setup", {}), -1);
    // The shell kills itself, so there is no exit status and -1 covers this case too.
    EXPECT_EQ(run_program("/bin/sh", {"-c", "kill -9 $$"}), -1);  // did not end normally
}

TEST(Process, ProgramsAreFoundOnThePath) {
    EXPECT_EQ(find_program("sh").empty(), false);
    EXPECT_EQ(find_program("qv-no-such-program"), "");
}

TEST(Process, EnvironmentInOrder) {
    ::setenv("QV_PROCESS_TEST", "x", 1);
    bool found = false;
    for (const auto& entry : environment_entries()) found |= entry == "QV_PROCESS_TEST=x";
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace qv::platform
