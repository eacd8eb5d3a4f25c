// The few pieces of libical every part of this folder uses: components that
// free themselves, date and time values without a time zone (times are the
// local wall clock, "floating"), and X- properties by name.
#pragma once

#include <libical/ical.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dates/day_number.h"
#include "dates/stored_date.h"

namespace qv::ical {

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

// libical reports errors through values, never by ending the program.
void quiet_libical();

// The component as iCalendar text (CR LF line ends, long lines folded).
std::string ical_text(icalcomponent* component);

// A whole day, or a date with a wall-clock time.
icaltimetype date_value(const Date& date);
icaltimetype date_time_value(const Date& date, const TimeOfDay& time);
inline Date date_of(const icaltimetype& value) { return Date{value.month, value.day, value.year}; }
// A date as messages give it: YYYY-MM-DD.
std::string iso_date(const Date& date);

// Adds "name:value" (an X- property).
void add_x_property(icalcomponent* component, const char* name, std::string_view value);
// The values of every X- property of that name, in order.
std::vector<std::string> x_property_values(icalcomponent* component, std::string_view name);
std::optional<std::string> x_property_value(icalcomponent* component, std::string_view name);

// What libical wrote to standard error, one line each, as this program
// says it: "libical: Encountered END before BEGIN", without the place in
// libical's source ("icalparser.c:786: ").
std::vector<std::string> libical_messages(std::string_view said);

// A whole text parsed by libical, whose messages go to `messages` instead
// of standard error.
Component parse_text(const std::string& text, std::vector<std::string>& messages);

// The first date-time property of that kind as written, "<TZID>:<value>";
// empty without one.
std::string written_time(icalcomponent* component, icalproperty_kind kind);

// The VEVENT components of a parsed text, whatever wraps them.
std::vector<icalcomponent*> vevents_of(icalcomponent* root);

}  // namespace qv::ical
