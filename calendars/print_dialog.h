// The print screens of the main menu: the "Print Calendar" dialog (option 7)
// and the generation of monthly calendars it starts, with the windows shown
// while pages print ("Calendar Generation", "Abort Printing?" and
// "Too many events scheduled!").
#pragma once

#include <functional>
#include <string>

#include "calendars/calendar_output.h"
#include "days/gather_day.h"
#include "events/events_table.h"
#include "pages/day_boxes.h"
#include "pages/print_range.h"
#include "parameters/system_parameters.h"
#include "screen/ui.h"

namespace qv {

// What the print screens work with, for the whole run of the program.
struct CalendarContext {
    Ui& ui;
    const SystemParameters& parameters;
    EventsTable& events;
    GatherDay& gather;
    GatherPrompts& prompts;
    std::string data_directory;
    PrinterChoice printer;
    std::function<Date()> today;
    // The printer setup's window for a driver file that failed.
    ShowDriverFailure driver_failure;
};

// Option 7: asks where to, which months and, for a whole year, year or month
// pages; then prints.
void print_calendar_dialog(CalendarContext& context);

// Prints one page per month of a range to a destination. kPrintAbandoned
// when the printer wait was given up, else 0.
int generate_monthly_calendars(CalendarContext& context, const PrintRange& range,
                               CalendarDestination destination);

// The year on one page, to the printer or to the calendar file (the
// console's file is not shown).
void print_year_page(CalendarContext& context, int year, CalendarDestination destination);

// The week (Monday to Sunday) holding a day, to "testweek.prt" or to the printer.
void print_weekly_calendar(CalendarContext& context, const Date& day, bool to_printer);

// The page of a day, to the printer or to "calpday.prt".
void print_daily_calendar(CalendarContext& context, const Date& day, bool to_printer);

// Option 8: "calprint.prt" on the screen, page by page.
void browse_calendar(CalendarContext& context);

// The "Too many events scheduled!" window.
class OverfullDayWindow final : public OverfullDayPrompt {
  public:
    OverfullDayWindow(Ui& ui, int time_format) : ui_(ui), time_format_(time_format) {}
    void too_many_events(const Date& day, DayFit& fit) override;

  private:
    Ui& ui_;
    int time_format_;
};

// "Abort Printing?" when a key was hit while printing: true when the user
// chose to stop.
bool check_abort_printing(Ui& ui);

}  // namespace qv
