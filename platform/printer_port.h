// Printer ports LPT1 to LPT9. A port sends its bytes to a target named by the
// environment variable QUORV5_LPTn: a device or file path (bytes are added
// at its end, as a printer receives one job after another), or, after a
// leading '|', a command run through /bin/sh that receives the bytes on its
// standard input ("|lp -o raw"). Without the variable, when the lp command
// and a default destination exist, the target is "|qv5pdf | lp": the stream
// drawn as a PDF, which any printer prints ("|lp -o raw" when qv5pdf is
// found neither beside the running program nor on PATH). A variable set to
// nothing means no printer. The standard printer stream is
// port 1, as PRN is LPT1.
//
// While a stage is installed (the printer filter), every byte written to any
// port passes through it on its way to the target.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/byte_sink.h"

namespace qv::platform {

// Bits of the printer status byte.
namespace printer_status {
inline constexpr std::uint8_t kTimeOut = 0x01;
inline constexpr std::uint8_t kIoError = 0x08;
inline constexpr std::uint8_t kSelected = 0x10;
inline constexpr std::uint8_t kOutOfPaper = 0x20;
inline constexpr std::uint8_t kNotBusy = 0x80;
inline constexpr std::uint8_t kReady = kNotBusy | kSelected;
inline constexpr std::uint8_t kUnavailable = kTimeOut | kIoError;
}  // namespace printer_status

// Ready: no time-out, I/O error or out-of-paper bit, and both selected and not busy.
bool printer_ready(std::uint8_t status);

inline constexpr int kFirstPort = 1, kLastPort = 9;
inline constexpr int kStandardPrinterPort = 1;
inline constexpr const char* kRawPrintCommand = "lp -o raw";

// The command of a port without its variable: the PDF program at this path
// (quoted for the shell) into lp, or the raw stream into lp without it.
std::string default_print_command(const std::string& pdf_program);

struct PrinterTarget {
    enum class Kind { None, Path, Command };
    Kind kind = Kind::None;
    std::string text;  // the path, or the command without its '|'
    friend bool operator==(const PrinterTarget&, const PrinterTarget&) = default;
};

// The target a variable's value names: "|command", a path, or none when empty.
PrinterTarget parse_printer_target(std::string_view value);

// Port n's target: from QUORV5_LPTn when it is set, else the lp default.
PrinterTarget printer_target(int port);

// "QUORV5_LPT1" ... "QUORV5_LPT9".
std::string printer_variable(int port);

class PrinterPort final : public ByteSink {
  public:
    explicit PrinterPort(PrinterTarget target) : target_(std::move(target)) {}
    // The port of LPTn, its target taken from the environment now.
    static PrinterPort lpt(int port) { return PrinterPort(printer_target(port)); }
    ~PrinterPort() override;
    PrinterPort(const PrinterPort&) = delete;
    PrinterPort& operator=(const PrinterPort&) = delete;

    const PrinterTarget& target() const { return target_; }

    // The status byte: ready while the target can be opened (a path that is
    // writable or can be created) or its command can be started (the shell
    // and the command's program exist), and no write or command has failed.
    // Asking starts nothing and creates nothing.
    std::uint8_t status() const;

    // Opens the path or starts the command; false when that fails.
    bool open();
    bool is_open() const { return fd_ >= 0; }

    // Bytes go through the installed stage, if any; while the port is closed
    // or after a failure they are dropped (status() then says so).
    void put(std::uint8_t byte) override;
    void write(std::uint8_t byte) { put(byte); }
    void write(std::span<const std::uint8_t> bytes) { put_all(bytes); }
    void write(std::string_view bytes) { put_all(bytes); }

    // Flushes the stage and the port's own buffer, closes the target and, for
    // a command, waits for it; false when any write failed or the command
    // did not end with status 0, whose error() then holds the first lines the
    // command wrote to its standard error.
    bool close();

    // Why the port failed, for messages; empty while nothing failed.
    const std::string& error() const { return error_; }

    // Installs the stage every port's bytes pass through (nullptr removes
    // it). The stage is not owned; it is flushed when a port closes.
    static void set_stage(ByteStage* stage);
    static ByteStage* stage();

  private:
    // The target end: buffers bytes and writes them to the descriptor.
    struct Output final : ByteSink {
        PrinterPort& port;
        explicit Output(PrinterPort& p) : port(p) {}
        void put(std::uint8_t byte) override { port.buffer_byte(byte); }
    };

    bool target_available() const;
    bool open_path();
    bool start_command();
    void buffer_byte(std::uint8_t byte);
    void drain();
    void fail(std::string why);

    PrinterTarget target_;
    Output output_{*this};
    int fd_ = -1;
    pid_t child_ = -1;
    int errors_fd_ = -1;  // what the command writes to its standard error
    bool failed_ = false;
    std::string error_;
    std::vector<std::uint8_t> pending_;
};

}  // namespace qv::platform
