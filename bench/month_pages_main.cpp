// Prints monthly calendar pages of a data directory to standard output, the
// bytes the printer would receive, the way option 7 writes them to disk: for
// whole-process timings of the month pages against other calendar programs.
// The driver is DIR/EPSON.PD5 unless another file is named; a day with more
// events than its box holds is printed as it was laid out.
//
//   qv_month_pages /tmp/qv30k 2026-03 12 [DRIVER]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "events/events_table.h"
#include "pages/month_calendar.h"
#include "parameters/parameter_file.h"

namespace {

class Accept final : public qv::OverfullDayPrompt {
  public:
    void too_many_events(const qv::Date&, qv::DayFit&) override {}
};

class Quiet final : public qv::MonthPrintObserver {};

// Standard output as a byte sink, in large writes.
class StandardOutput final : public qv::platform::ByteSink {
  public:
    ~StandardOutput() override { flush(); }
    void put(std::uint8_t byte) override {
        buffer_.push_back(static_cast<char>(byte));
        if (buffer_.size() >= 1 << 16) flush();
    }
    void flush() {
        std::fwrite(buffer_.data(), 1, buffer_.size(), stdout);
        buffer_.clear();
    }

  private:
    std::string buffer_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5 || std::string(argv[2]).size() != 7) {
        std::fprintf(stderr, "usage: qv_month_pages DIR YYYY-MM [MONTHS] [DRIVER]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const int year = std::atoi(argv[2]), month = std::atoi(argv[2] + 5);
    const int months = argc > 3 ? std::atoi(argv[3]) : 12;
    const auto parameters = qv::read_parameter_file(dir + "/" + qv::kParameterFileName);
    if (!parameters) return 1;
    qv::EventsTable table;
    qv::EventsTableOptions options;
    options.century = parameters->century();
    if (table.load(dir + "/CALEVENT.QV5", options).status != qv::LoadStatus::Loaded) return 1;
    qv::PrintDriver driver;
    const std::string driver_file = argc > 4 ? argv[4] : dir + "/EPSON.PD5";
    if (!qv::load_driver("", driver_file, driver).ok()) return 1;

    const qv::MonthCalendarSettings settings =
        qv::month_calendar_settings(*parameters, table.file_text());
    qv::GatherDay gather(table, *parameters);
    qv::GatherPrompts quiet;
    qv::GatheredDays days(gather, quiet);
    Accept accept;
    Quiet progress;
    qv::MonthCalendarPrinter printer(driver, settings, days, accept, progress);
    StandardOutput out;
    for (int i = 0; i < months; ++i) {
        const int index = year * 12 + month - 1 + i;
        printer.print_month(index % 12 + 1, index / 12, out);
    }
    return 0;
}
