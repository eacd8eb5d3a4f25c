/*
 * Builds in memory the printer streams that the renderer's tests read, and turns rendered pages
 * back into text they can compare. A driver is loaded from the build's share directory; its
 * strings and the page's text then go through a DOS text sink, through the printer filter while
 * one is installed, and into a byte collector. In the other direction, a page's CP437 lines are
 * trimmed and converted to UTF-8.
 */
#include "support/streams.h"

#include <stdexcept>

#include "platform/byte_sink.h"
#include "platform/cp437.h"
#include "print_driver/filter.h"
#include "printed_pages/printout.h"

namespace qv::testing {
namespace {

// Bytes on their way to the printer, through the filter while it is in.
class TestPrinter final : public platform::ByteSink {
  public:
    // Both branches end in the same collector, so filtered and unfiltered bytes keep the order in
    // which they were sent.
    void put(std::uint8_t byte) override {
        if (filter_on_)
            filter_.put(byte, received);
        else
            received.put(byte);
    }
    void install_filter(int table) {
        filter_.set_table(printer_table(table));
        filter_on_ = true;
    }
    // The flush has to come before the switch: what the filter still holds must reach the
    // collector ahead of bytes that bypass it. With no filter installed this does nothing.
    void remove_filter() {
        if (filter_on_) filter_.flush(received);
        filter_on_ = false;
    }
    platform::ByteCollector received;

  private:
    PrinterFilter filter_;
    bool filter_on_ = false;
};

}  // namespace

PrintDriver shipped_driver(const std::string& name) {
    PrintDriver driver;
    const auto result = load_driver(QV_BINARY_DIR "/share/", name, driver);
    if (!result.ok()) throw std::runtime_error(name + " was not built");
    return driver;
}

const std::vector<std::string>& shipped_driver_names() {
    static const std::vector<std::string> names{"EPSON.PD5",    "EPSON6.PD5",   "EPSONLQ.PD5",
                                                "EPSONLQ6.PD5", "HPLJIIPP.PD5", "HPLJIIPL.PD5",
                                                "HPLJP6.PD5",   "ROLAND.PD5",   "ROLAND6.PD5"};
    return names;
}

Bytes driver_test_page(const PrintDriver& driver) {
    TestPrinter printer;
    platform::DosTextSink text(printer);
    const auto send = [&](DriverString which) { text.put_all(driver.string(which)); };
    const auto line = [&](std::string_view utf8) {
        text.put_all(platform::utf8_to_cp437(utf8));
        // As each LF goes out as CR LF, a line ends in CR LF CR.
        text.put_all("\n\r");
    };
    // Installed ahead of the init strings, so they are filtered too. The test is whether a table
    // is given, not its number: table 0 also installs the filter.
    if (const auto table = driver.filter_table()) printer.install_filter(*table);
    send(DriverString::InitString1);
    send(DriverString::InitString2);
    send(DriverString::DoubleWidth);
    line("This is Double");
    send(DriverString::UndoDoubleWidth);
    line("This is normal");
    send(DriverString::CompressedPrint);
    line("This is comprs");
    send(DriverString::UnCompressed);
    line("This is normal");
    for (int i = 0; i < 3; ++i) line("");
    line("┌────────────┬────────────┬────────────┐");
    line("│   This     │  should    │    be      │");
    line("├────────────┼────────────┼────────────┤");
    line("│   nine     │  little    │   boxes    │");
    line("├────────────┼────────────┼────────────┤");
    line("│    of      │ straight   │   lines    │");
    line("└────────────┴────────────┴────────────┘");
    line("");
    // The form feed below therefore reaches the collector unfiltered.
    printer.remove_filter();
    send(DriverString::FormFeed);
    return printer.received.bytes;
}

std::vector<std::string> utf8_lines(const printout::Page& page) {
    std::vector<std::string> lines;
    for (std::string line : printout::text_lines(page)) {
        // For "ab  " the last non-blank is at 1, so erasing starts at 2. A line of blanks gives
        // npos, and npos + 1 wraps to 0, which empties it.
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(platform::cp437_to_utf8(line));
    }
    return lines;
}

}  // namespace qv::testing
