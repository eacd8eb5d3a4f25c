/*
 * Starts child programs with fork and execv, waits for them, and finds the programs to start.
 * find_program yields a full path, which the run functions pass on as argv[0], since execv does no
 * PATH search of its own. run_program and run_shell share spawn_and_wait, which leaves the
 * standard streams to the child and reports a failed exec as -1; run_program_reading collects the
 * output through a pipe and reports a failed exec as 127.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/shipped_files.h"

extern char** environ;

namespace qv::platform {
namespace {

bool is_executable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

// Starts argv[0] (a path) and waits; -1 when exec failed or the child did not exit.
int spawn_and_wait(const std::vector<std::string>& argv) {
    int pipe_fds[2];
    // A successful execv closes the child's write end, so the parent's read returns 0; after a
    // failed one the child sends errno and the read returns more. This tells a program that could
    // not start from one that exits with 127 itself.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        return -1;
    }
    if (pid == 0) {
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        const int code = errno;
        [[maybe_unused]] auto ignored = ::write(pipe_fds[1], &code, sizeof code);
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    int exec_error = 0;
    const bool exec_failed = ::read(pipe_fds[0], &exec_error, sizeof exec_error) > 0;
    ::close(pipe_fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (exec_failed || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

std::string find_program(const std::string& name) {
    const std::string beside = executable_directory();
    if (!beside.empty() && is_executable(beside + name)) return beside + name;
    const char* path = std::getenv("PATH");
    std::string entries = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // The bound is <= so that an empty last entry is tried too: "/bin:" gives "/bin", then start
    // is 5, the size, and the empty entry stands for the current directory.
    while (start <= entries.size()) {
        const std::size_t end = std::min(entries.find(':', start), entries.size());
        std::string dir = entries.substr(start, end - start);
        if (dir.empty()) dir = ".";
        const std::string candidate = dir + "/" + name;
        if (is_executable(candidate)) return candidate;
        start = end + 1;
    }
    return {};
}

int run_program(const std::string& path, const std::vector<std::string>& args) {
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), args.begin(), args.end());
    return spawn_and_wait(argv);
}

int run_program_reading(const std::string& path, const std::vector<std::string>& args,
                        const std::function<void(std::string_view)>& on_line) {
    int output[2];
    if (::pipe2(output, O_CLOEXEC) != 0) return -1;
    std::vector<std::string> argv{path};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (const auto& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
    pointers.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(output[0]);
        ::close(output[1]);
        return -1;
    }
    if (pid == 0) {
        const int null = ::open("/dev/null", O_RDONLY);
        if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(output[1], 1) < 0 || ::dup2(output[1], 2) < 0)
            ::_exit(127);
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
    }
    ::close(output[1]);
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(output[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(n));
        // A read can end in the middle of a line, so the rest waits for the next one: "ab\ncd"
        // hands out "ab" and keeps "cd". The view points into pending and holds only during the
        // call, as the erase follows.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            on_line(std::string_view(pending).substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    // Output that ends without a newline still gives its last line.
    if (!pending.empty()) on_line(pending);
    ::close(output[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // For example, a child ended by SIGTERM (15) gives 143.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int run_shell() {
    const char* shell = std::getenv("SHELL");
    std::string path = shell && *shell ? shell : "/bin/sh";
    if (!is_executable(path)) path = "/bin/sh";
    return spawn_and_wait({path, "-i"});
}

std::vector<std::string> environment_entries() {
    std::vector<std::string> entries;
    for (char** e = environ; e && *e; ++e) entries.emplace_back(*e);
    return entries;
}

}  // namespace qv::platform
