// What qv5notify announces when: the pure rules over a day's plan (the timed
// occurrences around the day and its morning summary, each at its moment in
// seconds since 1970) and the set of notifications already sent.
//
//   an occurrence starting at S, with --before B minutes:
//     "before"  from S - B up to S, unless it or "start" went out
//     "start"   from S up to S + B (at least a minute), unless it went out
//   the morning summary: from its moment on, that day, once
//
// Whatever is not sent within its span is skipped: after a suspend or a late
// start only what began within the last B minutes is announced. Every
// notification has a key that names it in the sent set, so that nothing goes
// out twice, whatever reloads and restarts come between.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "notify/sent_set.h"

namespace qv::notify {

struct TimedOccurrence {
    std::string when;        // "2027-01-04 14:00", the local day and time
    std::string what;        // "17 Team meeting": the event's number and description
    std::int64_t starts_at;  // that moment, seconds since 1970
    std::string title;       // the description (UTF-8)
    std::string time_text;   // "14:00 p.m."
};

struct MorningSummary {
    std::string key;  // "2027-01-04 morning"
    std::int64_t due_at;
    std::string title;
    std::string text;
};

struct DayPlan {
    std::string day;  // "2027-01-04"
    // Those of the day, and of the day before and the day after those that
    // are announced on the day: an announcement reaches across midnight.
    std::vector<TimedOccurrence> occurrences;
    std::optional<MorningSummary> morning;  // none when the day has nothing to sum up
};

struct Notice {
    std::string key;
    std::string title;
    std::string text;
};

struct DueNotices {
    std::vector<Notice> now;              // to send at once, in this order
    std::optional<std::int64_t> next_at;  // when the next one falls due
};

inline constexpr int kSecondsPerMinute = 60;

// How long after its start an occurrence is still announced: the minutes
// before, at least one, so that a wake a moment late still counts.
std::int64_t late_span_seconds(int before_minutes);

// The notifications due at the moment `now` and when the next falls due.
DueNotices due_notices(const DayPlan& plan, const SentSet& sent, std::int64_t now,
                       int before_minutes);

}  // namespace qv::notify
