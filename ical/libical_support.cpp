/*
 * Wraps the libical calls used elsewhere in the folder, so that callers work with standard
 * strings, vectors and an owning Component instead of libical's buffers and cursors. Text goes in
 * through parse_text(), which yields the component tree and the parser's messages together;
 * vevents_of(), written_time() and the X- property readers then pick values out of that tree.
 * Component pointers handed out stay owned by the tree they came from.
 */
#include "ical/libical_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/error_capture.h"

namespace qv::ical {

void quiet_libical() {
    icalerror_set_errors_are_fatal(0);
    icalerror_clear_errno();
}

// The _r call hands its buffer to the caller, so the text is copied and the buffer freed here.
std::string ical_text(icalcomponent* component) {
    char* text = icalcomponent_as_ical_string_r(component);
    if (text == nullptr) return {};
    std::string result(text);
    std::free(text);
    return result;
}

icaltimetype date_value(const Date& date) {
    icaltimetype value = icaltime_null_time();  // (null_date leaves the time at -1)
    value.is_date = 1;
    value.year = date.year;
    value.month = date.month;
    value.day = date.day;
    return value;
}

// The seconds and the zone stay as the null time has them, zero and none, which makes this a
// floating time.
icaltimetype date_time_value(const Date& date, const TimeOfDay& time) {
    icaltimetype value = icaltime_null_time();
    value.year = date.year;
    value.month = date.month;
    value.day = date.day;
    value.hour = time.hour;
    value.minute = time.minute;
    value.is_date = 0;
    return value;
}

std::string iso_date(const Date& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

// The view need not end in a null, so a string is made of it for libical. The component owns the
// property once it is added.
void add_x_property(icalcomponent* component, const char* name, std::string_view value) {
    icalproperty* property = icalproperty_new_x(std::string(value).c_str());
    icalproperty_set_x_name(property, name);
    icalcomponent_add_property(component, property);
}

std::vector<std::string> x_property_values(icalcomponent* component, std::string_view name) {
    std::vector<std::string> values;
    // The walk uses a cursor kept inside the component, so the loop body must not start another
    // property walk on the same component.
    for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_X_PROPERTY);
         property != nullptr;
         property = icalcomponent_get_next_property(component, ICAL_X_PROPERTY)) {
        const char* x_name = icalproperty_get_x_name(property);
        if (x_name == nullptr || name != x_name) continue;
        const char* value = icalproperty_get_x(property);
        values.emplace_back(value != nullptr ? value : "");
    }
    return values;
}

// A property that is there without a value gives an empty string; nullopt means that no property
// has the name.
std::optional<std::string> x_property_value(icalcomponent* component, std::string_view name) {
    auto values = x_property_values(component, name);
    if (values.empty()) return std::nullopt;
    return std::move(values.front());
}

std::vector<std::string> libical_messages(std::string_view said) {
    std::vector<std::string> messages;
    for (std::size_t begin = 0, end; begin < said.size(); begin = end + 1) {
        // A last line without a newline ends at the end of the text, which puts `begin` past it
        // and stops the loop.
        end = std::min(said.find('\n', begin), said.size());
        std::string_view line = said.substr(begin, end - begin);
        if (line.empty()) continue;
        // In "icalparser.c:786: Encountered END" the ".c:" is at 10, the search from 13 finds ": "
        // at 16, and 18 characters go. A line without both marks is kept whole.
        const auto place = line.find(".c:");
        if (place != std::string_view::npos) {
            const auto colon = line.find(": ", place + 3);
            if (colon != std::string_view::npos) line.remove_prefix(colon + 2);
        }
        messages.push_back("libical: " + std::string(line));
    }
    return messages;
}

Component parse_text(const std::string& text, std::vector<std::string>& messages) {
    Component root;
    const std::string said =
        platform::ErrorCapture().during([&] { root.reset(icalparser_parse_string(text.c_str())); });
    for (std::string& message : libical_messages(said)) messages.push_back(std::move(message));
    return root;
}

// The colon is there even without a TZID, as in ":20240105", so a property that exists never gives
// the empty result of a missing one.
std::string written_time(icalcomponent* component, icalproperty_kind kind) {
    icalproperty* property = icalcomponent_get_first_property(component, kind);
    if (property == nullptr) return {};
    const char* value = icalproperty_get_value_as_string(property);
    icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    const char* zone = tzid != nullptr ? icalparameter_get_tzid(tzid) : nullptr;
    return std::string(zone != nullptr ? zone : "") + ":" + (value != nullptr ? value : "");
}

std::vector<icalcomponent*> vevents_of(icalcomponent* root) {
    std::vector<icalcomponent*> events;
    if (root == nullptr) return events;
    if (icalcomponent_isa(root) == ICAL_VEVENT_COMPONENT) {
        events.push_back(root);
        return events;
    }
    for (icalcomponent* inner = icalcomponent_get_first_component(root, ICAL_ANY_COMPONENT);
         inner != nullptr; inner = icalcomponent_get_next_component(root, ICAL_ANY_COMPONENT)) {
        if (icalcomponent_isa(inner) == ICAL_VEVENT_COMPONENT) {
            events.push_back(inner);
        } else if (icalcomponent_isa(inner) == ICAL_VCALENDAR_COMPONENT) {
            // The inner call moves the cursor of `inner`, not that of `root`, so this walk goes on
            // where it was.
            for (icalcomponent* nested : vevents_of(inner)) events.push_back(nested);
        }
    }
    return events;
}

}  // namespace qv::ical
