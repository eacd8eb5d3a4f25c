// Prints the today report of a data directory for a date, as UTF-8: the
// report alone, the way the /t switch writes it to a file. With --lists,
// every event of the day list and the whole upcoming list instead, one
// description a line, for comparing with other calendar programs.
//
//   qv_today_report [--lists] /tmp/qv30k 2026-03-15
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "days/today_report.h"
#include "events/events_table.h"
#include "parameters/parameter_file.h"
#include "platform/cp437.h"

namespace {

std::string trimmed(std::string_view text) {
    const auto end = text.find_last_not_of(' ');
    return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

void print_lists(const qv::GatherDay& gather) {
    for (const qv::DayEntry& entry : gather.day_list())
        std::printf("day: %s\n", trimmed(entry.description()).c_str());
    for (const qv::UpcomingEntry& entry : gather.upcoming_list())
        std::printf("ahead %02d: %s\n", entry.days_ahead, trimmed(entry.description()).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const bool lists = argc == 4 && std::string(argv[1]) == "--lists";
    if (argc != 3 + lists || std::string(argv[2 + lists]).size() != 10) {
        std::fprintf(stderr, "usage: qv_today_report [--lists] DIR YYYY-MM-DD\n");
        return 2;
    }
    const std::string dir = argv[1 + lists];
    const char* date = argv[2 + lists];
    const qv::Date day{std::atoi(date + 5), std::atoi(date + 8), std::atoi(date)};
    const auto parameters = qv::read_parameter_file(dir + "/" + qv::kParameterFileName);
    if (!parameters) return 1;
    qv::EventsTable table;
    qv::EventsTableOptions options;
    options.century = parameters->century();
    if (table.load(dir + "/CALEVENT.QV5", options).status != qv::LoadStatus::Loaded) return 1;
    qv::GatherDay gather(table, *parameters);
    qv::GatherPrompts quiet;
    if (lists) {
        // The report keeps only the upcoming entries it shows; here all of them.
        gather.gather(day, qv::GatherMode::TextReport,
                      qv::LookAhead::within(parameters->number(qv::Field::EarlyWarning)), quiet);
        print_lists(gather);
        return 0;
    }
    const std::string report = qv::today_report_text(gather, day, *parameters, quiet);
    std::fputs(qv::platform::cp437_to_utf8(report, true).c_str(), stdout);
    return 0;
}
