// The list of events and the record screens: a scrolling page of the events
// table in table order, from which events are deleted, undeleted, changed,
// cloned, added, expanded and sorted, and the Computing screen of a
// repeating event is reached.
#pragma once

#include <cstddef>
#include <string>

#include "dates/day_number.h"
#include "events/records.h"
#include "views/event_screens.h"

namespace qv {

// The list, until Esc; star_date is the date "*" stands for in the forms.
void list_of_events(EventScreens& screens, const Date& star_date);

// "Expand the record" for the event at index, until Esc.
void expand_record(EventScreens& screens, std::size_t index);

// One line of the list for a record, from the date column on: the date with
// its four-digit year, the type mark, the start time and the description
// (or the mark of a deleted event), as the page shows them.
struct ListLine {
    std::string date;         // column 6
    std::string type_mark;    // column 16: "$", "*" or empty
    std::string time;         // column 18: " 9:30 a.m." or empty
    std::string description;  // column 30
    bool deleted = false;     // the description is the deleted mark, highlighted
};
ListLine list_line(const EventRecord& record, DateOrder order, int century);

// The start date or expiry as "Expand the record" shows it: "25Dec95".
std::string expanded_date(std::string_view mmddyy, const DateNames& names);
// A stored time as "Expand the record" shows it: " 9:30a.m."; "N/A" for none.
std::string expanded_time(std::string_view hhmm);

}  // namespace qv
