/*
 * Checks how the text of a QUORV5_LPT variable becomes a printer target, and what a PrinterPort
 * does with bytes bound for a file or a shell command. A job runs through open, write and close,
 * and its result is read back after close, which is also where a command's failure shows. The
 * fixture gives each test a temporary directory, and ScopedVariable changes the environment, PATH
 * included, for the length of one test. A ByteStage is installed through a static call and stays
 * in place after a port is gone, so it has to be removed again.
 */
#include "platform/printer_port.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace qv::platform {
namespace {

namespace fs = std::filesystem;
using Kind = PrinterTarget::Kind;

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
  public:
    // Passing nullopt removes the variable, which is not the same as an empty value: empty means
    // no printer, while an absent variable makes printer_target look for lp. The old value is
    // copied first, because setenv may invalidate the pointer that getenv returned.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // A variable that was absent before is removed again, not left behind as an empty one.
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive this object, as a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

class PrinterPortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/qv-port-XXXXXX";
        dir_ = std::string(::mkdtemp(name)) + "/";
    }
    void TearDown() override {
        // The stage lives on a test's stack. When an ASSERT ends the test early, its own reset is
        // skipped, and the next test would write through a dangling pointer without this line.
        PrinterPort::set_stage(nullptr);
        fs::remove_all(dir_);
    }
    std::string read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    void script(const std::string& name, const std::string& body) const {
        const std::string path = dir_ + "bin/" + name;
        fs::create_directories(dir_ + "bin");
        // The stream is a temporary that closes at the end of this statement, so the script is
        // complete on disk before it is made executable and run.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        ::chmod(path.c_str(), 0755);
    }
    // The values include NUL, LF, CR and Ctrl-Z, which a string function or a text conversion on
    // the way would lose or change. The counter is an int because a byte could never reach 256.
    static std::string all_byte_values() {
        std::string bytes;
        for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
        return bytes;
    }

    std::string dir_;
};

TEST(PrinterTargetText, PipeMeansCommandOtherwisePath) {
    // A bar counts only as the first character, and what follows it is kept as written, leading
    // space included. Nothing but blanks after the bar means no target at all.
    const std::pair<const char*, PrinterTarget> cases[] = {
        {"", {}},
        {"|", {}},
        {"|   ", {}},
        {"|lp -o raw", {Kind::Command, "lp -o raw"}},
        {"| cat > out", {Kind::Command, " cat > out"}},
        {"/dev/usb/lp0", {Kind::Path, "/dev/usb/lp0"}},
        {"out.prn", {Kind::Path, "out.prn"}},
        {"a|b", {Kind::Path, "a|b"}},
    };
    for (const auto& [text, target] : cases) EXPECT_EQ(parse_printer_target(text), target) << text;
}

TEST(PrinterStatusBits, ReadyNeedsSelectedAndNotBusyWithoutErrors) {
    // Bits 0x80 and 0x10 must both be set, since either alone is not ready. Adding 0x40 (0xD0)
    // does no harm; adding 0x01, 0x08 or 0x20 (0x91, 0x98, 0xB0) does.
    const std::pair<std::uint8_t, bool> cases[] = {
        {0x90, true},  {0xD0, true},  {0x09, false}, {0xB0, false},
        {0x91, false}, {0x98, false}, {0x80, false}, {0x10, false},
    };
    for (const auto& [status, ready] : cases) {
        // Without the cast to int the status would print as a character.
        EXPECT_EQ(printer_ready(status), ready) << std::hex << int(status);
    }
    EXPECT_TRUE(printer_ready(printer_status::kReady));
    EXPECT_FALSE(printer_ready(printer_status::kUnavailable));
}

TEST_F(PrinterPortTest, EachPortReadsItsOwnVariable) {
    ScopedVariable three("QUORV5_LPT3", "|cat");
    ScopedVariable nine("QUORV5_LPT9", dir_ + "lpt9.prn");
    ScopedVariable off("QUORV5_LPT5", "");
    // This variable is set so that port 10 is shown to be refused for its number and not for lack
    // of a value.
    ScopedVariable beyond("QUORV5_LPT10", "|cat");
    EXPECT_EQ(printer_variable(3), "QUORV5_LPT3");
    EXPECT_EQ(printer_target(3), (PrinterTarget{Kind::Command, "cat"}));
    EXPECT_EQ(printer_target(9), (PrinterTarget{Kind::Path, dir_ + "lpt9.prn"}));
    EXPECT_EQ(printer_target(5), PrinterTarget{}) << "set to nothing: no printer";
    EXPECT_EQ(printer_target(0), PrinterTarget{});
    EXPECT_EQ(printer_target(10), PrinterTarget{});
}

TEST_F(PrinterPortTest, WithoutVariableLpIsUsedWhenItHasADefaultDestination) {
    ScopedVariable unset("QUORV5_LPT2", std::nullopt);
    // With this directory as the whole PATH, the lp and lpstat of the machine running the test are
    // out of reach. The scripts still run, as /bin/sh is named by its full path and echo is built
    // into the shell.
    ScopedVariable path("PATH", dir_ + "bin");
    // An lp program and a destination named by lpstat are both needed, and the checks below leave
    // out first the one, then the other. The answers differ for the same port, so a result must
    // not be cached between calls.
    const PrinterTarget lp{Kind::Command, "lp -o raw"};

    script("lpstat", "echo 'system default destination: office'");
    EXPECT_EQ(printer_target(2), PrinterTarget{}) << "no lp command";
    script("lp", "cat > /dev/null");
    EXPECT_EQ(printer_target(2), lp);
    script("lpstat", "echo 'no system default destination'");
    EXPECT_EQ(printer_target(2), PrinterTarget{});
}

TEST_F(PrinterPortTest, WithoutVariableTheStreamIsPrintedAsPdfWhenQv5pdfIsThere) {
    ScopedVariable unset("QUORV5_LPT2", std::nullopt);
    ScopedVariable path("PATH", dir_ + "bin");
    script("lpstat", "echo 'system default destination: office'");
    script("lp", "cat > /dev/null");
    script("qv5pdf", "cat");
    // The "-o raw" is gone here, because lp now receives the output of qv5pdf and not the printer
    // stream itself.
    EXPECT_EQ(printer_target(2), (PrinterTarget{Kind::Command, "'" + dir_ + "bin/qv5pdf' | lp"}));
}

TEST(DefaultPrintCommand, QuotesTheProgramForTheShell) {
    EXPECT_EQ(default_print_command(""), "lp -o raw");
    EXPECT_EQ(default_print_command("/usr/bin/qv5pdf"), "'/usr/bin/qv5pdf' | lp");
    // Single quotes keep the space and $HOME from the shell, but cannot hold a single quote. The
    // quoting is therefore closed, an escaped quote added and the quoting opened again: ' becomes
    // '\''.
    EXPECT_EQ(default_print_command("/opt/it's $HOME/qv5pdf"), "'/opt/it'\\''s $HOME/qv5pdf' | lp");
}

TEST_F(PrinterPortTest, FileTargetReceivesEveryByteAndKeepsEarlierJobs) {
    const std::string file = dir_ + "lpt1.prn";
    for (int job = 0; job < 2; ++job) {
        PrinterPort port({Kind::Path, file});
        ASSERT_TRUE(port.open());
        port.write(std::string_view(all_byte_values()));
        EXPECT_TRUE(port.close());
    }
    // The second port appends to the file and does not truncate it, so 512 bytes are expected.
    EXPECT_EQ(read(file), all_byte_values() + all_byte_values());
}

TEST_F(PrinterPortTest, CommandTargetReceivesTheBytesOnItsInput) {
    ScopedVariable lpt("QUORV5_LPT2", "|cat > '" + dir_ + "piped.prn'");
    PrinterPort port = PrinterPort::lpt(2);
    EXPECT_EQ(port.status(), printer_status::kReady);
    ASSERT_TRUE(port.open());
    const std::string bytes = all_byte_values() + std::string(20000, 'x');
    for (const char c : bytes) port.write(static_cast<std::uint8_t>(c));
    // The file can be compared right away only because close waits for the command to end.
    EXPECT_TRUE(port.close());
    EXPECT_EQ(read(dir_ + "piped.prn"), bytes);
}

TEST_F(PrinterPortTest, FailingCommandIsReportedNotTakenForSuccess) {
    // The first command never reads its input, so the port meets a pipe without a reader, which
    // would end the program by SIGPIPE if the signal were left at its default. The second reads
    // everything and shows its failure in the exit status alone. In both cases open succeeds and
    // close is the first to tell.
    for (const char* command : {"exit 3", "cat > /dev/null; exit 4"}) {
        PrinterPort port({Kind::Command, command});
        ASSERT_TRUE(port.open()) << command;
        port.write(std::string_view(std::string(200000, 'x')));
        EXPECT_FALSE(port.close()) << command;
        EXPECT_FALSE(port.error().empty()) << command;
        EXPECT_EQ(port.status(), printer_status::kUnavailable) << command;
    }
}

// A failing command's own words (what it wrote to its standard error) are
// its failure's reason, also when it stopped reading before the end; a
// command that ends well may say what it likes.
TEST_F(PrinterPortTest, AFailingCommandSaysWhyInItsOwnWords) {
    // The reason keeps four lines that are not blank, so "five" is dropped, and 1024 bytes of the
    // 300000 written.
    const struct {
        std::string command;
        bool closed;
        std::string error;
    } cases[] = {
        {"echo 'qv5pdf: /nowhere/out.pdf: cannot be written' >&2; exit 1", false,
         "the print command ended with status 1:\nqv5pdf: /nowhere/out.pdf: cannot be written"},
        {"cat > /dev/null; printf 'one\\n\\n  \\ntwo\\nthree\\nfour\\nfive\\n' >&2; exit 2", false,
         "the print command ended with status 2:\none\ntwo\nthree\nfour"},
        {"exit 3", false, "the print command ended with status 3"},
        // More than a pipe holds, while the port is still writing: nobody waits.
        {"head -c 300000 /dev/zero | tr '\\0' x >&2; cat > /dev/null; exit 5", false,
         "the print command ended with status 5:\n" + std::string(1024, 'x')},
        {"cat > /dev/null; echo 'a warning' >&2", true, ""},
    };
    for (const auto& c : cases) {
        PrinterPort port({Kind::Command, c.command});
        ASSERT_TRUE(port.open()) << c.command;
        // One command fills its standard error before it reads any input. If the port did not
        // drain that pipe while writing, each side would wait for the other for good.
        port.write(std::string_view(std::string(200000, 'x')));
        EXPECT_EQ(port.close(), c.closed) << c.command;
        EXPECT_EQ(port.error(), c.error) << c.command;
    }
}

TEST_F(PrinterPortTest, StatusTellsWhetherTheTargetCanBeOpenedAndChangesNothing) {
    fs::create_directories(dir_ + "sub");
    // For a command the program's name is looked up without running it. A leading assignment such
    // as FOO=1 is passed over, so cat is the name that counts.
    const std::pair<PrinterTarget, std::uint8_t> cases[] = {
        {{Kind::Path, dir_ + "new.prn"}, 0x90},
        {{Kind::Path, dir_ + "missing/new.prn"}, 0x09},
        {{Kind::Path, dir_ + "sub"}, 0x09},
        {{}, 0x09},
        {{Kind::Command, "cat > '" + dir_ + "made.prn'"}, 0x90},
        {{Kind::Command, "FOO=1 cat > '" + dir_ + "made.prn'"}, 0x90},
        {{Kind::Command, "no-such-printer-program-qv5 -o raw"}, 0x09},
        {{Kind::Command, dir_ + "no-such-script"}, 0x09},
    };
    for (const auto& [target, status] : cases) {
        EXPECT_EQ(PrinterPort(target).status(), status) << target.text;
    }
    EXPECT_FALSE(fs::exists(dir_ + "new.prn"));
    EXPECT_FALSE(fs::exists(dir_ + "made.prn")) << "asking must not start the command";
}

TEST_F(PrinterPortTest, PathIsNeverHandedToTheShell) {
    // A shell would run the touch in the current directory.
    const std::string odd = dir_ + "out;touch pwned$(touch pwned)";
    ScopedVariable lpt("QUORV5_LPT4", odd);
    PrinterPort port = PrinterPort::lpt(4);
    ASSERT_TRUE(port.open());
    port.write(std::string_view("page"));
    EXPECT_TRUE(port.close());
    EXPECT_EQ(read(odd), "page");
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(PrinterPortTest, UnopenableTargetFailsAndDropsBytes) {
    PrinterPort none(PrinterTarget{});
    EXPECT_FALSE(none.open());
    EXPECT_FALSE(none.error().empty());
    // This port is never opened: the byte is dropped, no file appears, and close returns false.
    PrinterPort closed({Kind::Path, dir_ + "never.prn"});
    closed.write(std::uint8_t{'x'});
    EXPECT_FALSE(closed.close());
    EXPECT_FALSE(fs::exists(dir_ + "never.prn"));
}

// Upper-cases letters and holds each byte back until the next one arrives.
struct HoldingStage final : ByteStage {
    // Empty before the first byte and after a flush.
    std::optional<std::uint8_t> held;
    void put(std::uint8_t byte, ByteSink& next) override {
        if (held) next.put(*held);
        held = static_cast<std::uint8_t>(std::toupper(byte));
    }
    // Of "abc", put passes on A and B, and C leaves only here, so a close without a flush would
    // lose the last byte. The reset keeps that byte from going out again with the next job.
    void flush(ByteSink& next) override {
        if (held) next.put(*held);
        held.reset();
    }
};

TEST_F(PrinterPortTest, InstalledStageSeesEveryByteAndIsFlushedAtClose) {
    HoldingStage stage;
    PrinterPort::set_stage(&stage);
    EXPECT_EQ(PrinterPort::stage(), &stage);
    {
        PrinterPort port({Kind::Path, dir_ + "staged.prn"});
        ASSERT_TRUE(port.open());
        port.write(std::string_view("abc"));
        EXPECT_TRUE(port.close());
    }
    PrinterPort::set_stage(nullptr);
    {
        // The stage is gone by now, so "def" stays in lower case. The inner block ends the port's
        // life before the file is read, and its destructor has to finish the job.
        PrinterPort port({Kind::Path, dir_ + "staged.prn"});
        ASSERT_TRUE(port.open());
        port.write(std::string_view("def"));
    }  // closed when it goes
    EXPECT_EQ(read(dir_ + "staged.prn"), "ABCdef");
}

TEST(DosTextSinkTest, WritesEveryLfAsCrLf) {
    ByteCollector collected;
    DosTextSink text(collected);
    // A CR is added whatever stands before the LF, so a text that already has CR LF ends up with
    // CR CR LF.
    text.put_all(std::string_view("a\nb\r\n\n"));
    EXPECT_EQ(collected.text(), "a\r\nb\r\r\n\r\n");
}

}  // namespace
}  // namespace qv::platform
