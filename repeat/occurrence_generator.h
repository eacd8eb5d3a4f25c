// The next occurrences of an event, ten to a page, as the "Computing" screen
// lists them for deleting, rescheduling and restoring single occurrences.
//
// Each page holds the dates the event's own rule selects (its link and the
// reschedules left aside), in ascending order, from where the kind of rule
// is best seen: a rule by the day, the week or the workday from the day
// after today; a rule by the month from the first day of the month before
// the current one; a rule by the year (yearly, Easter, "of <month>") from
// the first day of this year. Page p starts 10 p occurrences on; negative
// pages go back towards the start date. A Special Repeater's dates are the
// moved ones.
#pragma once

#include <vector>

#include "dates/day_number.h"
#include "events/records.h"
#include "repeat/occurrence_sources.h"

namespace qv {

inline constexpr int kOccurrencesPerPage = 10;

// A workday grid whose start lies further back than this is announced as a
// long catch-up.
inline constexpr int kLongCatchUpDays = 500;

// Up to ten dates of page `page`; fewer when the rule ends (its expiry) or
// selects no date at all.
std::vector<Date> occurrence_page(const EventRecord& record, int page, const Date& today,
                                  int century, OccurrenceObserver& observer);

}  // namespace qv
