// The today report: the events of a day and the upcoming ones as plain text,
// printed at start-up with the /t switch. The same upcoming lines fill the
// "Upcoming Events" window.
//
//   Events for March  15, 2026
//     9:00 a.m.  Dentist
//    14:30 p.m.  Team meeting
//                Mother's birthday
//
//   Upcoming events for the next 99 days
//   Mar 17 [02] Tax return
//
// Text is code page 437; the month names follow the calendar language.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "dates/names.h"
#include "days/gather_day.h"
#include "parameters/system_parameters.h"

namespace qv {

// The first entries of the sorted upcoming list that are shown.
inline constexpr int kUpcomingLinesShown = 19;

// The title of the upcoming list in a calendar language, centred in 34
// characters: the "Upcoming Events" window's and the daily page's.
std::string_view upcoming_window_title(Language language);

// "Upcoming events for the next 99 days\n"
std::string upcoming_heading(int days);

// One upcoming line, for the occurrence `entry.days_ahead` days after the
// gathered day: "Mar 17 [02] Tax return\n" in English, "17 Mar [02] ..." in
// the other languages.
std::string upcoming_line(const UpcomingEntry& entry, JulianDay gathered_day,
                          const DateNames& names);

// Gathers the day (full year) for the report and returns the whole text,
// from "Events for" to the last upcoming line; the upcoming list reaches as
// far as the "Early Warning" parameter says.
std::string today_report_text(GatherDay& gather, const Date& day,
                              const SystemParameters& parameters, GatherPrompts& prompts);

// The same in two steps, for a report whose memory stays the same whatever
// the number of events: gathers the day for the report from the events file
// read a buffer at a time (false when the file could not be read), then
// hands the text of the day gathered to `write` a few lines at a time.
bool gather_today_report(GatherDay& gather, EventsFileReader& file, const Date& day,
                         const SystemParameters& parameters, GatherPrompts& prompts);
void write_today_report(const GatherDay& gather, const SystemParameters& parameters,
                        const std::function<void(std::string_view cp437)>& write);

}  // namespace qv
