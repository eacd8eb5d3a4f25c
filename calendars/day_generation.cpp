// The daily calendar of F8 (and of the day agenda's F8 and F9).
#include "calendars/print_dialog.h"
#include "pages/day_calendar.h"

namespace qv {

// Both early returns leave the cleaning up to the destructor of output, which takes the filter off
// if it was installed.
void print_daily_calendar(CalendarContext& context, const Date& day, bool to_printer) {
    Ui& ui = context.ui;
    const SystemParameters& parameters = context.parameters;
    CalendarOutput output(ui, context.printer, context.driver_failure);
    const CalendarDestination destination =
        to_printer ? CalendarDestination::Printer : CalendarDestination::Disk;
    // The destination comes first, so giving up the printer wait ends the run before the driver is
    // read or the events are gathered.
    if (!output.open(destination, kDayFile)) return;
    if (!output.load_driver(context.data_directory,
                            parameters.driver_name(DriverUse::DailyAndWeekly))) {
        return;
    }
    // Whether a filter is needed is the driver's choice, so this has to follow load_driver.
    output.install_filter();
    DayPageSettings settings;
    settings.names = date_names(parameters.language());
    settings.start_hour = workday_hour(parameters.field(Field::StartOfWorkday));
    settings.end_hour = workday_hour(parameters.field(Field::EndOfWorkday));
    settings.slots_per_hour = parameters.number(Field::SlotsPerHour);
    settings.text_mode = !to_printer;
    // The gathering fills the day list and the upcoming list that day_page reads below, so it must
    // come before the page is made.
    context.gather.gather(day, GatherMode::DayAgenda,
                          LookAhead::within(parameters.number(Field::EarlyWarning)),
                          context.prompts);
    output.stream().put_all(day_page(day, context.gather.day_list(), context.gather.upcoming_list(),
                                     settings, output.driver()));
    output.close();
}

}  // namespace qv
