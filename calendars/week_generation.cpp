// The weekly calendar of F6 and F7 (and of the day agenda's F7).
#include "calendars/print_dialog.h"
#include "pages/week_calendar.h"

namespace qv {
namespace {

// The columns between the borders of the window opened below: 78 - 34 - 1 = 43.
constexpr int kWindowWidth = 43;

// Handles the status lines and leaves the abort check to the base class, so the "Abort Printing?"
// question is not asked from here.
class WindowStatus final : public MonthPrintObserver {
  public:
    explicit WindowStatus(Ui& ui) : ui_(ui) {}
    void status(int row, std::string_view text) override {
        std::string line(text.substr(0, kWindowWidth));
        line.resize(kWindowWidth, ' ');
        ui_.windows.write(row, 0, line);
        ui_.present();
    }

  private:
    Ui& ui_;
};

}  // namespace

void print_weekly_calendar(CalendarContext& context, const Date& day, bool to_printer) {
    Ui& ui = context.ui;
    WindowStack& w = ui.windows;
    if (!w.open(2, 34, 6, 78, "Weekly Calendar", slot::kGeneralInfo)) return;
    {
        // The inner block ends the life of output, and with it the printer filter, before the
        // window is closed.
        CalendarOutput output(ui, context.printer, context.driver_failure);
        const CalendarDestination destination =
            to_printer ? CalendarDestination::Printer : CalendarDestination::Disk;
        // The destination is opened first, and the driver is read only if that worked. A failure
        // of either skips the printing but still reaches the w.close() at the end.
        if (output.open(destination, kWeekFile) &&
            output.load_driver(context.data_directory,
                               context.parameters.driver_name(DriverUse::DailyAndWeekly))) {
            output.install_filter();
            const MonthCalendarSettings settings =
                month_calendar_settings(context.parameters, context.events.file_text());
            GatheredDays days(context.gather, context.prompts, GatherMode::WeeklyCalendar);
            WindowStatus status(ui);
            // The printer takes its events through days, which gathers in the weekly mode, and
            // reports through status.
            WeekCalendarPrinter(output.driver(), settings, days, status)
                .print_week(day, output.stream());
            output.close();
        }
    }
    w.close();
}

}  // namespace qv
