#include "platform/termination.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/terminal.h"

namespace qv::platform {
namespace {

// In a child process (the signal is for good): 0 when the signal ends the
// input.
int status_after(int signal) {
    int fds[2];
    if (::pipe(fds) != 0) return 2;
    if (::write(fds[1], "ab", 2) != 2) return 2;  // more keys, and no end
    auto terminal = make_stream_terminal(fds[0]);
    const auto first = terminal->wait_input(-1);
    if (!first || std::get<Key>(*first).ch != 'a') return 3;
    std::raise(signal);
    // The key still waiting counts no more; every wait answers Esc.
    for (int i = 0; i < 3; ++i) {
        const auto input = terminal->wait_input(-1);
        if (!input || std::get<Key>(*input).ch != ch::kEsc) return 4;
    }
    return terminal->input_ended() && termination_requested() ? 0 : 5;
}

void expect_ends_the_input(int signal) {
    EXPECT_EXIT(std::exit(status_after(signal)), ::testing::ExitedWithCode(0), "");
}

TEST(TerminationSignals, SigtermEndsTheInput) { expect_ends_the_input(SIGTERM); }
TEST(TerminationSignals, SighupEndsTheInput) { expect_ends_the_input(SIGHUP); }

// In a child process: the status of a save of 100 bytes under a limit of 10.
int save_beyond_the_file_size_limit(const std::string& path) {
    std::signal(SIGXFSZ, SIG_DFL);  // even when the test runner ignores it
    catch_termination_signals();
    const rlimit limit{10, 10};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    if (write_file_atomic(path, Bytes(100, 'n'), &error)) return 2;
    return error == std::strerror(EFBIG) ? 0 : 3;
}

// Beyond the file-size limit a save fails as on a full disk, and the old file
// stays; the program goes on to say so.
TEST(TerminationSignals, FileSizeLimitFailsTheSaveInsteadOfEndingTheProgram) {
    char dir_template[] = "/tmp/qv-fsize-XXXXXX";
    ASSERT_NE(::mkdtemp(dir_template), nullptr);
    const std::string path = std::string(dir_template) + "/calevent.qv5";
    ASSERT_TRUE(write_file_atomic(path, Bytes{'o', 'l', 'd'}));
    EXPECT_EXIT(std::exit(save_beyond_the_file_size_limit(path)), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(find_files(dir_template, "*"), std::vector<std::string>{"calevent.qv5"});
    EXPECT_EQ(*read_file(path), (Bytes{'o', 'l', 'd'}));
    std::filesystem::remove_all(dir_template);
}

}  // namespace
}  // namespace qv::platform
