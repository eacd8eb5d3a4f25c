// Repeat rules and iCalendar recurrence rules, both ways.
//
// Export: the RRULE that selects exactly the dates of a repeat rule, where
// one exists: every N days, weeks, months or years, the n-th and the last
// weekday of the month (or of a month), weekday sets, every workday, the
// n-th and the last workday (BYSETPOS), a day of the month; the expiry is
// UNTIL, the day before it. Easter, links to other events, Special
// Repeaters and every N workdays have none; their dates are listed instead.
//
// Import: an RRULE of another program becomes the repeat block the phrase
// parser would make for the same dates, or is refused with the reason.
#pragma once

#include <libical/ical.h>

#include <optional>
#include <string>
#include <vector>

#include "dates/day_number.h"
#include "repeat/occurrence_rule.h"
#include "repeat/phrase_parser.h"

namespace qv::ical {

// The RRULE text (without "RRULE:") for the rule's own dates, without UNTIL;
// nothing when no RRULE selects exactly those dates. Links and Special
// Repeaters never have one.
std::optional<std::string> exact_rrule(const RepeatRule& rule);

// The UNTIL part for an expiry (the first day that no longer counts).
std::string until_part(JulianDay expiry, bool timed);

// The days an RRULE selects from its first date up to `last`, in order, as
// libical expands it; at most `most` of them.
std::vector<JulianDay> expand_rrule(const std::string& rrule, const icaltimetype& first,
                                    JulianDay last, std::size_t most);

// The same days as expand_rrule, worked out here, for the rules made of
// FREQ (daily to yearly), INTERVAL, UNTIL at a day's end, BYMONTH, positive
// BYMONTHDAY, BYDAY (counted in the month where the rule's frame is a month)
// and one BYSETPOS, from a first date in 1583 or later, UNTIL of the first
// date's kind (a date, or a time); nothing for any other rule, whose days
// only libical's expansion gives.
std::optional<std::vector<JulianDay>> expand_simple_rrule(const icalrecurrencetype& rrule,
                                                          const icaltimetype& first,
                                                          JulianDay last);

// Why a rule lies outside the Gregorian calendar the events file counts in
// (RSCALE, a leap month of RFC 7529), or nothing.
std::optional<std::string> calendar_problem(const icalrecurrencetype& rule);

// The first eight bytes of the repeat block of a recurrence rule for an
// event starting on `start`, or nothing with the reason. The rule's end
// (UNTIL, COUNT) is not looked at.
std::optional<RepeatCodes> map_rrule(const icalrecurrencetype& rule, const Date& start,
                                     std::string& reason);

}  // namespace qv::ical
