// The independent reader of iCalendar files the agreement tests compare
// with: tests/ical/expand_ics.py, python3-icalendar with recurring_ical_events.
#pragma once

#include <string>
#include <vector>

#include "dates/day_number.h"

namespace qv::test {

// "2026-03-15".
std::string iso(const Date& date);

// Whether python3 with both modules is installed.
bool independent_reader_present();

// The lines expand_ics.py prints for the file's occurrences from first to
// last (with --local, as wall clock times of the zone, which is then TZ).
std::vector<std::string> independent_reader_lines(const std::string& path, const Date& first,
                                                  const Date& last, const char* zone = nullptr);

}  // namespace qv::test
