/*
 * Carries printer bytes to a file, a device or the standard input of a shell command. A byte given
 * to an open port passes through the installed stage, if there is one, into a buffer that is
 * written out in chunks and once more on closing. Closing also ends a command's input and collects
 * its exit status. A failure is remembered and makes the port drop further bytes until it is
 * closed and opened again. The helpers start child processes and find out, without printing,
 * whether a target could be used.
 */
#include "platform/printer_port.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/process.h"

extern char** environ;

namespace qv::platform {
namespace {

constexpr const char* kShell = "/bin/sh";
constexpr std::size_t kWriteChunk = 4096;

// Shared by all ports, and looked up at each byte and at closing, so a change takes effect on
// ports already open.
ByteStage* installed_stage = nullptr;

// Characters of a plain program name or path; a first word with others in it
// is shell syntax (quotes, assignments, redirections) left to the shell.
bool is_plain_word(std::string_view word) {
    for (const char c : word) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || std::strchr("._+-/,:@%", c) != nullptr;
        if (!plain) return false;
    }
    return true;
}

std::string_view first_word(std::string_view command) {
    const auto start = command.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    const auto end = command.find_first_of(" \t", start);
    return command.substr(start, end == std::string_view::npos ? end : end - start);
}

// The pointers lead into the given strings, which must outlive them and stay unchanged. The null
// at the end is what exec requires.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The environment with LC_ALL=C, so that a tool's messages can be read.
std::vector<std::string> c_locale_environment() {
    std::vector<std::string> entries;
    // An inherited LC_ALL is left out, so that the list does not hold two of them.
    for (char** e = environ; e && *e; ++e) {
        if (std::strncmp(*e, "LC_ALL=", 7) != 0) entries.emplace_back(*e);
    }
    entries.emplace_back("LC_ALL=C");
    return entries;
}

// Starts a program (argv[0] looked up on PATH) with standard input from
// `input`, standard output into `output` and standard error into `errors`
// (-1: /dev/null for any of them). Its process id, or -1 when it did not start.
pid_t start_child(std::vector<std::string> argv, int input, int output,
                  std::vector<std::string> environment, int errors = -1) {
    // Built before the fork, so that the child need not allocate memory before exec.
    std::vector<char*> args = c_strings(argv);
    std::vector<char*> envp = c_strings(environment);
    int error_pipe[2];
    // Tells whether exec worked. Success closes the child's write end through O_CLOEXEC and the
    // parent reads end of file; failure sends errno through the pipe.
    if (::pipe2(error_pipe, O_CLOEXEC) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(error_pipe[0]);
        ::close(error_pipe[1]);
        return -1;
    }
    if (pid == 0) {
        // The copies made by dup2 lose the close-on-exec flag and so survive exec. SIGPIPE is
        // reset because an ignored signal would stay ignored in the new program.
        const int null_fd = ::open("/dev/null", O_RDWR);
        ::dup2(input >= 0 ? input : null_fd, STDIN_FILENO);
        ::dup2(output >= 0 ? output : null_fd, STDOUT_FILENO);
        ::dup2(errors >= 0 ? errors : null_fd, STDERR_FILENO);
        ::signal(SIGPIPE, SIG_DFL);
        ::execvpe(args[0], args.data(), envp.data());
        const int code = errno;
        [[maybe_unused]] auto ignored = ::write(error_pipe[1], &code, sizeof code);
        ::_exit(127);
    }
    ::close(error_pipe[1]);
    // The parent has closed its own write end first; otherwise this read would never see the end
    // of the pipe.
    int exec_error = 0;
    ssize_t n;
    while ((n = ::read(error_pipe[0], &exec_error, sizeof exec_error)) < 0 && errno == EINTR) {
    }
    ::close(error_pipe[0]);
    if (n > 0) {
        // The child that could not exec is reaped here, since the caller gets no process id to
        // wait for.
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return -1;
    }
    return pid;
}

// The child's exit status, or -1 when it did not end normally.
int wait_for(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> current_environment() {
    std::vector<std::string> entries;
    for (char** e = environ; e && *e; ++e) entries.emplace_back(*e);
    return entries;
}

// Whether the shell can run a command of this name (a program on PATH, a
// path, or a builtin). The name is passed as an argument, never as code.
bool shell_finds(std::string_view name) {
    // The second "sh" becomes $0, which makes the name $1.
    const pid_t pid = start_child({kShell, "-c", "command -v \"$1\"", "sh", std::string(name)}, -1,
                                  -1, current_environment());
    return pid > 0 && wait_for(pid) == 0;
}

// What a program writes to its standard output, when it ends with status 0.
std::optional<std::string> output_of(std::vector<std::string> argv) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
    // If the start fails, the loop below still ends: with the parent's write end closed, no writer
    // is left.
    const pid_t pid = start_child(std::move(argv), -1, out[1], c_locale_environment());
    ::close(out[1]);
    std::string text;
    char chunk[512];
    for (;;) {
        const ssize_t n = ::read(out[0], chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    // Waited for only after reading to the end, since a child blocked on a full pipe would never
    // exit.
    if (pid < 0 || wait_for(pid) != 0) return std::nullopt;
    return text;
}

bool lp_has_default_destination() {
    if (!shell_finds("lp")) return false;
    const auto answer = output_of({"lpstat", "-d"});
    // The colon matters: without a default, lpstat says "no system default destination", which
    // must not match. The text is matched in English, hence the C locale in output_of().
    return answer && answer->find("system default destination:") != std::string::npos;
}

bool path_writable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        return !S_ISDIR(st.st_mode) && ::access(path.c_str(), W_OK) == 0;
    }
    // A path that does not exist yet needs a directory where it can be created: "." for "out.prn".
    // The slash is kept, so "/out.prn" gives "/" and not an empty name.
    const auto slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    return ::access(dir.c_str(), W_OK | X_OK) == 0;
}

bool command_startable(const std::string& command) {
    if (::access(kShell, X_OK) != 0) return false;
    const std::string_view word = first_word(command);
    // A first word with shell syntax is taken as startable without a look. That covers the quoted
    // program path from default_print_command(); a failure there shows only in the exit status.
    return !is_plain_word(word) || shell_finds(word);
}

// Writes all bytes; 0, or the error number. A reader that went away gives
// EPIPE here instead of a SIGPIPE that would end the program.
int write_all(int fd, const std::uint8_t* data, std::size_t size) {
    sigset_t pipe_signal, pending, previous;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigpending(&pending);
    // A SIGPIPE that was already waiting belongs to someone else and must not be consumed below.
    const bool was_pending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous);
    int error = 0;
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            if (error == EPIPE && !was_pending) {
                // Takes the signal this write raised while it is still blocked; restoring the mask
                // first would deliver it.
                const timespec no_wait{};
                sigtimedwait(&pipe_signal, nullptr, &no_wait);
            }
            break;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return error;
}

// The first lines a command wrote to its standard error (kept in a file
// while it ran, so that it never waits on a full pipe), without blank ones.
std::string first_lines_written(int fd) {
    constexpr std::size_t kMostBytes = 1024;
    constexpr int kMostLines = 4;
    std::string text(kMostBytes, '\0');
    // Reads from offset 0 whatever the file position, which the command shares and has moved by
    // writing.
    const ssize_t n = ::pread(fd, text.data(), text.size(), 0);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    std::string lines;
    int count = 0;
    for (std::size_t at = 0; at < text.size() && count < kMostLines;) {
        // A last line without a newline ends at the end of the text. "a", a blank line and "b"
        // come out as "a" and "b" on two lines.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        if (line.find_first_not_of(" \t\r") != std::string::npos) {
            lines += (count++ > 0 ? "\n" : "") + line;
        }
        at = end + 1;
    }
    return lines;
}

}  // namespace

bool printer_ready(std::uint8_t status) {
    using namespace printer_status;
    // kReady is two bits, 0x90, and both must be set: 0x90 is ready, 0x10 is still busy, and 0x98
    // has an I/O error.
    return (status & (kTimeOut | kIoError | kOutOfPaper)) == 0 && (status & kReady) == kReady;
}

PrinterTarget parse_printer_target(std::string_view value) {
    if (value.empty()) return {};
    if (value.front() != '|') return {PrinterTarget::Kind::Path, std::string(value)};
    const std::string_view command = value.substr(1);
    // A bar followed by nothing but blanks names no printer, the same as an empty value.
    if (first_word(command).empty()) return {};
    return {PrinterTarget::Kind::Command, std::string(command)};
}

std::string default_print_command(const std::string& pdf_program) {
    if (pdf_program.empty()) return kRawPrintCommand;
    std::string quoted = "'";
    // Inside single quotes the shell takes everything literally but the quote itself, so each one
    // closes the string, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
    for (const char c : pdf_program) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "' | lp";
}

std::string printer_variable(int port) { return "QUORV5_LPT" + std::to_string(port); }

PrinterTarget printer_target(int port) {
    if (port < kFirstPort || port > kLastPort) return {};
    // A variable that is set but empty ends here with no target, and the lp default is not tried.
    if (const char* value = std::getenv(printer_variable(port).c_str())) {
        return parse_printer_target(value);
    }
    // This runs the shell and perhaps lpstat and waits for them, so finding the target of a port
    // without its variable takes time.
    if (!lp_has_default_destination()) return {};
    return {PrinterTarget::Kind::Command, default_print_command(find_program("qv5pdf"))};
}

// Closing here may wait for the print command, and its result is lost; call close() first to learn
// of a failure.
PrinterPort::~PrinterPort() { close(); }

void PrinterPort::set_stage(ByteStage* stage) { installed_stage = stage; }
ByteStage* PrinterPort::stage() { return installed_stage; }

bool PrinterPort::target_available() const {
    switch (target_.kind) {
        case PrinterTarget::Kind::Path:
            return path_writable(target_.text);
        case PrinterTarget::Kind::Command:
            return command_startable(target_.text);
        case PrinterTarget::Kind::None:
            break;
    }
    return false;
}

std::uint8_t PrinterPort::status() const {
    // Tested first, because a port whose write failed stays open until close(). For a closed
    // command port, the test below may run a shell each time.
    if (failed_) return printer_status::kUnavailable;
    if (is_open() || target_available()) return printer_status::kReady;
    return printer_status::kUnavailable;
}

bool PrinterPort::open() {
    // Opening an open port starts nothing new. A failed one has to be closed before opening again
    // clears its error.
    if (is_open()) return !failed_;
    failed_ = false;
    error_.clear();
    pending_.clear();
    switch (target_.kind) {
        case PrinterTarget::Kind::Path:
            return open_path();
        case PrinterTarget::Kind::Command:
            return start_command();
        case PrinterTarget::Kind::None:
            break;
    }
    fail("no printer is set up for this port");
    return false;
}

bool PrinterPort::open_path() {
    // O_NOCTTY keeps a terminal device named as the target from becoming the program's controlling
    // terminal.
    fd_ = ::open(target_.text.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ < 0) fail(target_.text + ": " + std::strerror(errno));
    return fd_ >= 0;
}

bool PrinterPort::start_command() {
    int pipe_fds[2];
    // Close-on-exec keeps the write end out of the command, which would otherwise hold its own
    // input open and never see it end.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) {
        fail(std::string("cannot make a pipe: ") + std::strerror(errno));
        return false;
    }
    // Without a file for its messages the command's failure still shows its status.
    errors_fd_ = ::memfd_create("qv5-print-errors", MFD_CLOEXEC);
    child_ = start_child({kShell, "-c", target_.text}, pipe_fds[0], -1, current_environment(),
                         errors_fd_);
    ::close(pipe_fds[0]);
    // Only a failure to start the shell itself is noticed here. A program the shell cannot find
    // shows up in close() as a status other than 0.
    if (child_ < 0) {
        ::close(pipe_fds[1]);
        if (errors_fd_ >= 0) ::close(errors_fd_);
        errors_fd_ = -1;
        fail("cannot start " + std::string(kShell));
        return false;
    }
    fd_ = pipe_fds[1];
    return true;
}

void PrinterPort::put(std::uint8_t byte) {
    if (!is_open()) {
        // An earlier reason is kept and not replaced by this one.
        if (!failed_) fail("the printer port is not open");
        return;
    }
    if (failed_) return;
    if (installed_stage) {
        // The stage passes on what it likes through output_, which leads to buffer_byte(); it may
        // hold bytes back until flush().
        installed_stage->put(byte, output_);
    } else {
        buffer_byte(byte);
    }
}

void PrinterPort::buffer_byte(std::uint8_t byte) {
    // Tested again because a stage may send several bytes for one, and the write of an earlier one
    // may have failed.
    if (failed_) return;
    pending_.push_back(byte);
    if (pending_.size() >= kWriteChunk) drain();
}

void PrinterPort::drain() {
    if (!failed_ && fd_ >= 0 && !pending_.empty()) {
        if (const int error = write_all(fd_, pending_.data(), pending_.size())) {
            fail(std::string("cannot write to the printer: ") + std::strerror(error));
        }
    }
    // Emptied after a failure as well, so unwritable bytes neither pile up nor reach a later job.
    pending_.clear();
}

bool PrinterPort::close() {
    if (!is_open()) return !failed_;
    // The order matters: the stage's last bytes go into the buffer, the buffer is written, and
    // closing the descriptor ends the command's input. Waiting for the command before that could
    // last for ever.
    if (installed_stage && !failed_) installed_stage->flush(output_);
    drain();
    ::close(fd_);
    fd_ = -1;
    if (child_ > 0) {
        const int status = wait_for(child_);
        child_ = -1;
        // The command's own words say more than the pipe it stopped reading.
        if (status != 0) {
            // Read only after the command has ended, when its messages are complete.
            const std::string said = errors_fd_ >= 0 ? first_lines_written(errors_fd_) : "";
            fail("the print command ended with status " + std::to_string(status) +
                 (said.empty() ? "" : ":\n" + said));
        }
    }
    if (errors_fd_ >= 0) ::close(errors_fd_);
    errors_fd_ = -1;
    return !failed_;
}

// Marks the port but closes nothing; the descriptor and the child are left to close().
void PrinterPort::fail(std::string why) {
    failed_ = true;
    error_ = std::move(why);
}

}  // namespace qv::platform
