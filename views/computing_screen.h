// The "Computing" screen of a repeating event: its next occurrences, ten to
// a page, each marked when deleted or rescheduled, where single occurrences
// are deleted (D), moved to another date or time (R) and restored (U).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "dates/day_number.h"
#include "views/event_screens.h"

namespace qv {

void computing_screen(EventScreens& screens, std::size_t index);

// A new date and times for an occurrence, as the dialog stores them.
struct NewOccurrence {
    std::string date;  // mm/dd/yy
    std::string start_time, end_time;
};

// "Reschedule an event" for the occurrence on `date`, shown for the list row
// `position` (0-9). Nothing after Esc.
std::optional<NewOccurrence> reschedule_dialog(EventScreens& screens, const EventRecord& record,
                                               const Date& date, int position);

}  // namespace qv
