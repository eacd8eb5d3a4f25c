// The list of events and the record screens: a scrolling page of the events
// table in table order, from which events are deleted, undeleted, changed,
// cloned, added, expanded and sorted, and the Computing screen of a
// repeating event is reached.
#pragma once

#include <cstddef>

#include "dates/day_number.h"
#include "views/event_screens.h"

namespace qv {

// The list, until Esc; star_date is the date "*" stands for in the forms.
void list_of_events(EventScreens& screens, const Date& star_date);

// "Expand the record" for the event at index, until Esc.
void expand_record(EventScreens& screens, std::size_t index);

}  // namespace qv
