// Runs the whole quorvel program on the off-screen terminal in a temporary
// data directory, with a fixed clock and scripted keys.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal.h"
#include "quorvel_program/quorvel_app.h"

namespace qv::testing {

class AppFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs to the end; the exit status.
    int run(std::vector<std::string> arguments = {});

    // The CP437 characters of part of a row.
    static std::string chars(const platform::CellScreen& screen, int row, int col, int length);

    std::string dir_;
    platform::LocalTime clock_{2026, 3, 15, 10, 0, 0, 74, 0};
    platform::OffscreenTerminal terminal_;
    int setup_runs_ = 0;
    int shell_runs_ = 0;
    std::function<void()> shell_action_;  // what the DOS shell "does"
};

}  // namespace qv::testing
