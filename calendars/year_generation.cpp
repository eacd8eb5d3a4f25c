// The year page the print dialog starts with a whole year and "Y".
#include "calendars/print_dialog.h"
#include "pages/year_calendar.h"

namespace qv {

void print_year_page(CalendarContext& context, int year, CalendarDestination destination) {
    Ui& ui = context.ui;
    CalendarOutput output(ui, context.printer, context.driver_failure);
    if (!output.load_driver(context.data_directory,
                            context.parameters.driver_name(DriverUse::Yearly))) {
        return;
    }
    // The filter follows the driver that asks for it and is in place before bytes can go to the
    // printer.
    output.install_filter();
    if (!output.open(destination)) return;
    WindowStack& w = ui.windows;
    // The window is a courtesy: if it cannot be opened the page is still printed, and opened keeps
    // the later close from hitting another window.
    const bool opened = w.open(4, 1, 8, 20, "", slot::kGeneralInfo);
    if (opened) {
        w.write(0, 0, "Generating...");
        ui.present();
    }
    // Brings the setting into 0 to 6 even when it is negative, because % keeps the sign: -1 gives
    // (-1 + 7) % 7 = 6, and 8 gives 1.
    const int first_day = ((context.parameters.number(Field::FirstDayOfWeek) % 7) + 7) % 7;
    output.stream().put_all(
        year_page(year, first_day, date_names(context.parameters.language()), output.driver()));
    output.close();
    if (opened) w.close();
    output.remove_filter();
}

}  // namespace qv
