/*
 * Works out from a plan, the sent set and a moment what to announce now and when to look again. It
 * reads no clock and changes neither the plan nor the set: the caller must add the keys of what it
 * sends, or the next call returns the same notices.
 */
#include "notify/schedule.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace qv::notify {
namespace {

// "in 1 minute", "in 10 minutes".
std::string minutes_text(std::int64_t minutes) {
    return std::to_string(minutes) + (minutes == 1 ? " minute" : " minutes");
}

std::string before_text(const TimedOccurrence& occurrence, std::int64_t now) {
    // Rounded up, so 61 seconds ahead reads "in 2 minutes" and the last second "in 1 minute",
    // never 0.
    const std::int64_t minutes =
        (occurrence.starts_at - now + kSecondsPerMinute - 1) / kSecondsPerMinute;
    return occurrence.time_text + ", in " + minutes_text(minutes);
}

std::string start_text(const TimedOccurrence& occurrence, std::int64_t now) {
    // Rounded down: up to 59 seconds after the start it reads "now", and 119 seconds give 1
    // minute.
    const std::int64_t minutes = (now - occurrence.starts_at) / kSecondsPerMinute;
    if (minutes == 0) return occurrence.time_text + ", now";
    return occurrence.time_text + ", began " + minutes_text(minutes) + " ago";
}

}  // namespace

std::int64_t late_span_seconds(int before_minutes) {
    // 10 minutes give 600 seconds; 0 gives 60, not an empty span.
    return std::max<std::int64_t>(std::int64_t{before_minutes} * kSecondsPerMinute,
                                  kSecondsPerMinute);
}

DueNotices due_notices(const DayPlan& plan, const SentSet& sent, std::int64_t now,
                       int before_minutes) {
    DueNotices due;
    const auto falls_due_at = [&](std::int64_t moment) {
        // Keeps the earliest moment still ahead; one equal to now is no reason to wait.
        if (moment > now && (!due.next_at || moment < *due.next_at)) due.next_at = moment;
    };

    if (const auto& morning = plan.morning) {
        if (now < morning->due_at)
            falls_due_at(morning->due_at);
        else if (!sent.contains(morning->key))
            due.now.push_back({morning->key, morning->title, morning->text});
    }

    const std::int64_t before = std::int64_t{before_minutes} * kSecondsPerMinute;
    const std::int64_t late_span = late_span_seconds(before_minutes);
    // Each with the moment it fell due and the start of its occurrence.
    std::vector<std::tuple<std::int64_t, std::int64_t, Notice>> timed;
    for (const TimedOccurrence& occurrence : plan.occurrences) {
        const std::string before_key = occurrence.when + " before " + occurrence.what;
        const std::string start_key = occurrence.when + " start " + occurrence.what;
        const std::int64_t starts = occurrence.starts_at;
        // Before the start both moments may lie ahead, and the earlier one wins in falls_due_at.
        // The start is noted even when the "before" notice is due now.
        if (now < starts) {
            falls_due_at(starts);
            if (before == 0) continue;
            if (now < starts - before)
                falls_due_at(starts - before);
            else if (!sent.contains(before_key) && !sent.contains(start_key))
                timed.push_back({starts - before,
                                 starts,
                                 {before_key, occurrence.title, before_text(occurrence, now)}});
        } else if (now < starts + late_span && !sent.contains(start_key)) {
            timed.push_back(
                {starts, starts, {start_key, occurrence.title, start_text(occurrence, now)}});
        }
    }
    // Only the two moments are compared, as a Notice has no order; equal ones keep the order of
    // the plan. The morning summary is already in the list and stays first.
    std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) {
        return std::tie(std::get<0>(a), std::get<1>(a)) < std::tie(std::get<0>(b), std::get<1>(b));
    });
    for (auto& [falls_due, starts, notice] : timed) due.now.push_back(std::move(notice));
    return due;
}

}  // namespace qv::notify
