// EventForm, the event entry form: the one screen that creates or changes an
// event. It edits a copy of the record row by row, checks each row as the
// user leaves it, and writes the copy into the events table on F5 only;
// Esc leaves the table as it was (a clone's event number aside, which is
// taken when the form opens).
#pragma once

#include <cstddef>
#include <optional>

#include "dates/day_number.h"
#include "dates/stored_date.h"
#include "views/event_screens.h"

namespace qv {

enum class FormMode { Define = 0, Modify = 1, Clone = 2 };
enum class FormResult { Cancelled, Saved };

// Define: a new event on star_date at the time given. Modify and clone: the
// event at index `current` of the table.
FormResult event_form(EventScreens& screens, FormMode mode, std::optional<std::size_t> current,
                      const TimeOfDay& at, const Date& star_date);

}  // namespace qv
