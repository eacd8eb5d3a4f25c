// DayAgenda: one day as a column of time slots (or a plain list when the
// hour has no slots), with the commands that move through the days, jump to
// a date or weekday, define an event at a slot, delete an event or one
// occurrence of it, and print the day or its week.
#pragma once

#include <functional>

#include "dates/day_number.h"
#include "days/gather_day.h"
#include "views/event_screens.h"

namespace qv {

// The calendars the agenda prints; unset ones ring the bell.
struct AgendaPrinting {
    std::function<void(const Date& day)> weekly_on_printer;  // F7
    std::function<void(const Date& day)> daily_on_printer;   // F8
    std::function<void(const Date& day)> daily_to_file;      // F9
};

// Shows the agenda from `day` on until Esc.
void day_agenda(EventScreens& screens, GatherDay& gather, const Date& day,
                const AgendaPrinting& printing = {});

}  // namespace qv
