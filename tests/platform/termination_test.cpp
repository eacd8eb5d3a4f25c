#include "platform/termination.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "platform/terminal.h"

namespace qv::platform {
namespace {

// Each case runs in a child process of its own: the signal is for good.
void expect_ends_the_input(int signal) {
    EXPECT_EXIT(
        {
            int fds[2];
            if (::pipe(fds) != 0) std::exit(2);
            if (::write(fds[1], "ab", 2) != 2) std::exit(2);  // more keys, and no end
            auto terminal = make_stream_terminal(fds[0]);
            const auto first = terminal->wait_input(-1);
            if (!first || std::get<Key>(*first).ch != 'a') std::exit(3);
            std::raise(signal);
            // The key still waiting counts no more; every wait answers Esc.
            for (int i = 0; i < 3; ++i) {
                const auto input = terminal->wait_input(-1);
                if (!input || std::get<Key>(*input).ch != ch::kEsc) std::exit(4);
            }
            std::exit(terminal->input_ended() && termination_requested() ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(TerminationSignals, SigtermEndsTheInput) { expect_ends_the_input(SIGTERM); }
TEST(TerminationSignals, SighupEndsTheInput) { expect_ends_the_input(SIGHUP); }

}  // namespace
}  // namespace qv::platform
