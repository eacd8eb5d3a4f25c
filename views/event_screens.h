// What the event screens (the entry form, the list of events, the record
// screens and the Computing screen) share while one of them is open: the
// screen, the events table, the parameters and today's date.
#pragma once

#include <optional>

#include "dates/day_number.h"
#include "dates/names.h"
#include "dates/stored_date.h"
#include "events/events_table.h"
#include "parameters/system_parameters.h"
#include "repeat/vocabulary.h"
#include "screen/ui.h"

namespace qv {

struct EventScreens {
    EventScreens(Ui& screen, EventsTable& table, const SystemParameters& system_parameters,
                 const Date& day)
        : ui(screen),
          events(table),
          parameters(system_parameters),
          today(day),
          names(date_names(parameters.language())),
          vocabulary(repeat_vocabulary(names)) {}

    DateOrder date_order() const { return date_order_of(parameters.field(Field::DateFormat)); }

    Ui& ui;
    EventsTable& events;
    const SystemParameters& parameters;
    Date today;
    DateNames names;
    RepeatVocabulary vocabulary;
    // A save of File Maintenance that could not write: the program must end.
    std::optional<SaveOutcome> failed_save;
};

// Saves the table and loads it again with room to grow, under the window
// "File Maintenance"; a failed save is kept in screens.failed_save.
void run_file_maintenance(EventScreens& screens);

}  // namespace qv
