// The events table and all that reads it: load, gather in every mode, the
// today report, both sorts, save, and a reload of the saved file, which must
// save to the same bytes again. The today report read from the file as it
// goes must be the one of the loaded table, and a run of calendar days
// gathered with what the run learns must list what each day alone lists.
//
// Input: the events file, then a part of setting bytes: century, the table's
// yes/no options, the early warning and the day gathered.
#include <cstdlib>

#include "days/gather_day.h"
#include "days/today_report.h"
#include "events/events_file_reader.h"
#include "events/events_table.h"
#include "fuzz_input.h"
#include "parameters/system_parameters.h"
#include "platform/files.h"

namespace {

std::uint8_t setting(std::string_view settings, std::size_t index) {
    return index < settings.size() ? static_cast<std::uint8_t>(settings[index]) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv;
    const auto parts = fuzz::split_parts(data, size);
    const fuzz::ScratchDirectory& dir = fuzz::scratch();
    dir.clear();
    dir.write("CALEVENT.QV5", fuzz::part(parts, 0));
    const std::string_view settings = fuzz::part(parts, 1);

    SystemParameters parameters = SystemParameters::defaults(false, 2026);
    parameters.set_field(Field::CurrentCentury, setting(settings, 0) % 2 ? "1900" : "2000");
    parameters.set_field(Field::EarlyWarning, std::to_string(setting(settings, 2) % 100));
    parameters.set_field(Field::SlotsPerHour, std::to_string(1 + setting(settings, 3) % 4));
    const std::uint8_t flags = setting(settings, 1);
    EventsTableOptions options;
    options.century = parameters.century();
    options.auto_sort = flags & 1;
    options.immediate_purge = flags & 2;
    options.sort_by_time = flags & 4;
    options.today = {1 + setting(settings, 4) % 12, 1 + setting(settings, 5) % 28,
                     options.century + setting(settings, 6) % 100};

    EventsTable table;
    if (table.load(dir.file("CALEVENT.QV5"), options).status != LoadStatus::Loaded) return 0;

    GatherDay gather(table, parameters);
    GatherPrompts quiet;
    const Date& day = options.today;

    EventsFileReader file;
    if (file.open(dir.file("CALEVENT.QV5")).status != LoadStatus::Loaded) std::abort();
    GatherDay from_file(table, parameters);
    if (!gather_today_report(from_file, file, day, parameters, quiet)) std::abort();
    std::string streamed;
    write_today_report(from_file, parameters, [&](std::string_view text) { streamed += text; });
    if (streamed != today_report_text(gather, day, parameters, quiet)) std::abort();

    QuietDays run;
    for (JulianDay next = to_day_number(day); next < to_day_number(day) + 3; ++next) {
        const Date date = from_day_number(next);
        gather.gather(date, GatherMode::MonthlyCalendar, quiet, run);
        const DayList in_run = gather.day_list();
        gather.gather(date, GatherMode::MonthlyCalendar, LookAhead::none(), quiet);
        if (in_run.size() != gather.day_list().size()) std::abort();
        for (std::size_t i = 0; i < in_run.size(); ++i)
            if (in_run[i].time() != gather.day_list()[i].time() ||
                in_run[i].description_bytes != gather.day_list()[i].description_bytes)
                std::abort();
    }

    for (const GatherMode mode :
         {GatherMode::WeeklyCalendar, GatherMode::TextReport, GatherMode::MonthlyCalendar,
          GatherMode::DayAgenda, GatherMode::UpcomingWindow}) {
        gather.gather(day, mode, LookAhead::within(parameters.number(Field::EarlyWarning)), quiet);
        gather.upcoming_list();
    }
    today_report_text(gather, day, parameters, quiet);
    if (flags & 8) table.sort_events(SortKey::Description);
    table.sort_events(SortKey::Date);

    if (table.save(SaveMode::Release).status != SaveStatus::Written) std::abort();
    const auto saved = platform::read_file(dir.file("CALEVENT.QV5"));
    if (!saved) std::abort();
    EventsTable again;
    if (again.load(dir.file("CALEVENT.QV5"), options).status != LoadStatus::Loaded) std::abort();
    if (again.save(SaveMode::Release).status != SaveStatus::Written) std::abort();
    if (platform::read_file(dir.file("CALEVENT.QV5")) != saved) std::abort();
    return 0;
}
