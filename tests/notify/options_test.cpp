/*
 * Checks how read_options turns arguments and environment entries into NotifyOptions, or into no
 * value and a reason in `problem`. Both tests go through read(), which fixes the environment, so
 * the expected paths don't depend on the machine.
 */
#include "notify/options.h"

#include <gtest/gtest.h>

namespace qv::notify {
namespace {

std::optional<NotifyOptions> read(const std::vector<std::string>& arguments, std::string& problem) {
    return read_options(arguments, {"HOME=/home/me", "QUORV5=/data"}, problem);
}

TEST(NotifyOptions, DefaultsAndTheFilesAsQuorvelNamesThem) {
    std::string problem;
    const auto options = read({}, problem);
    ASSERT_TRUE(options) << problem;
    EXPECT_EQ(options->before_minutes, 10);
    EXPECT_EQ(options->morning_minutes, 8 * 60);
    EXPECT_FALSE(options->exec_command);
    EXPECT_FALSE(options->to_stdout);
    // With no events file named, the default names are taken in the directory that QUORV5 gives.
    EXPECT_EQ(options->files.events_path(), "/data/CALEVENT.QV5");
    EXPECT_EQ(options->files.parameter_path(), "/data/calparm.cp5");

    // --data wins over QUORV5, and "work" becomes WORK.QV5. Zero is the lowest value --before
    // accepts, and the hour may have a single digit.
    const auto named = read({"--data", "/mine", "work", "--before", "0", "--morning", "6:45",
                             "--exec", "notify-send -u low", "--stdout"},
                            problem);
    ASSERT_TRUE(named) << problem;
    EXPECT_EQ(named->files.events_path(), "/mine/WORK.QV5");
    EXPECT_EQ(named->before_minutes, 0);
    EXPECT_EQ(named->morning_minutes, 6 * 60 + 45);
    EXPECT_EQ(named->exec_command, "notify-send -u low");
    EXPECT_TRUE(named->to_stdout);
}

TEST(NotifyOptions, WrongArgumentsAreRefusedWithTheReason) {
    // A value is read whole, so "10m" is refused and not taken as 10. Minutes need two digits,
    // which "08:5" lacks.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--before"}, "--before needs a value"},
        {{"--before", "-1"}, "--before takes minutes from 0 to 1440: -1"},
        {{"--before", "10m"}, "--before takes minutes from 0 to 1440: 10m"},
        {{"--morning", "24:00"}, "--morning takes a time HH:MM from 00:00 to 23:59: 24:00"},
        {{"--morning", "8"}, "--morning takes a time HH:MM from 00:00 to 23:59: 8"},
        {{"--morning", "08:5"}, "--morning takes a time HH:MM from 00:00 to 23:59: 08:5"},
        {{"--exec", ""}, "--exec needs a command"},
        {{"--quiet"}, "unknown option --quiet"},
        {{"/t"}, "unknown option /t"},
        {{"a", "b"}, "one events file at most"},
    };
    for (const auto& [arguments, expected] : cases) {
        // Fresh for each case, so a reason left by the one before cannot pass for this one.
        std::string problem;
        EXPECT_FALSE(read(arguments, problem)) << expected;
        EXPECT_EQ(problem, expected);
    }
}

}  // namespace
}  // namespace qv::notify
