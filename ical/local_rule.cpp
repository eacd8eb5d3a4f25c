#include "ical/local_rule.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "ical/libical_support.h"
#include "platform/clock.h"

namespace qv::ical {
namespace {

// The most steps through a rule's dates from its start to the end of the
// years an events file holds: daily from 1583 on is fewer.
constexpr std::size_t kMostSteps = 1000000;

int minutes_of(const icaltimetype& value) { return value.hour * 60 + value.minute; }

std::string clock_text(const icaltimetype& value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", value.hour, value.minute);
    return text;
}

// The rule with its weekdays moved by `days`: the weekdays of another zone
// seen here, where its times fall on another date.
icalrecurrencetype weekdays_moved(icalrecurrencetype rule, int days) {
    for (short& code : rule.by_day) {
        if (code == ICAL_RECURRENCE_ARRAY_MAX) break;
        const int position = icalrecurrencetype_day_position(code);
        const int weekday = static_cast<int>(icalrecurrencetype_day_day_of_week(code)) - 1;
        const int moved = ((weekday + days) % 7 + 7) % 7 + 1;
        code = static_cast<short>(position < 0 ? -(8 * -position + moved) : 8 * position + moved);
    }
    return rule;
}

// One date of a rule, in the start's zone and here.
struct RuleDate {
    icaltimetype zoned;
    icaltimetype here;
    int shift = 0;  // days from its date in the zone to its date here
    int time = -1;  // minutes of its time here; -1 for a whole day

    std::pair<int, int> way() const { return {shift, time}; }
};

}  // namespace

icaltimetype local_of(const icaltimetype& value) {
    const auto instant = instant_of(value);
    if (!instant) return value;
    const platform::LocalTime local = platform::local_time_of(*instant);
    return date_time_value(Date{local.month, local.day, local.year},
                           TimeOfDay{local.hour, local.minute});
}

std::optional<std::int64_t> instant_of(const icaltimetype& value) {
    if (value.is_date || icaltime_is_null_time(value)) return std::nullopt;
    if (value.zone == nullptr && !icaltime_is_utc(value)) return std::nullopt;
    return icaltime_as_timet_with_zone(value, value.zone);
}

std::optional<LocalRule> local_rule(const icalrecurrencetype& recurrence, const icaltimetype& start,
                                    const icaltimetype& end, int century, JulianDay compared,
                                    std::string& reason) {
    // Its dates in the years held: up to `compared` days from the first for
    // a rule without end, else all of them.
    const JulianDay first_held = to_day_number(Date{1, 1, century});
    const JulianDay last_held = to_day_number(Date{12, 31, century + 99});
    const bool bounded = recurrence.count > 0 || !icaltime_is_null_time(recurrence.until);
    std::vector<RuleDate> dates;
    bool ended = false;
    const auto take = [&](const icaltimetype& zoned) {
        RuleDate date{zoned, local_of(zoned)};
        const JulianDay day = to_day_number(date_of(date.here));
        if (day < first_held) return true;
        if (day > last_held) return false;
        if (!bounded && !dates.empty() &&
            day > to_day_number(date_of(dates.front().here)) + compared)
            return false;
        date.shift = day - to_day_number(date_of(zoned));
        date.time = date.here.is_date ? -1 : minutes_of(date.here);
        dates.push_back(date);
        return true;
    };
    // The start is the first date, whether the rule selects it or not.
    bool going = take(start);
    icalrecur_iterator* iterator = going ? icalrecur_iterator_new(recurrence, start) : nullptr;
    if (going && iterator == nullptr) {
        reason = "libical cannot work out the dates of its rule";
        return std::nullopt;
    }
    for (std::size_t steps = 0; going && steps < kMostSteps; ++steps) {
        const icaltimetype next = icalrecur_iterator_next(iterator);
        if (icaltime_is_null_time(next)) {
            ended = true;
            break;
        }
        if (icaltime_compare(next, start) != 0) going = take(next);
    }
    if (iterator != nullptr) icalrecur_iterator_free(iterator);
    if (dates.empty()) {
        reason = "none of its dates lies in " + std::to_string(century) + "-" +
                 std::to_string(century + 99) + ", the years the events file can hold";
        return std::nullopt;
    }
    std::sort(dates.begin(), dates.end(), [](const RuleDate& a, const RuleDate& b) {
        return icaltime_compare(a.zoned, b.zoned) < 0;
    });

    // The way most of its dates fall here, and the first that falls otherwise.
    std::map<std::pair<int, int>, std::size_t> ways;
    for (const RuleDate& date : dates) ++ways[date.way()];
    const RuleDate* usual = &dates.front();
    for (const RuleDate& date : dates)
        if (ways[date.way()] > ways[usual->way()]) usual = &date;
    const RuleDate* other = nullptr;
    for (const RuleDate& date : dates)
        if (other == nullptr && date.way() != usual->way()) other = &date;
    if (other != nullptr) {
        const auto when = [](const RuleDate& date) {
            return (date.time < 0 ? std::string("all day") : clock_text(date.here)) + " on " +
                   iso_date(date_of(date.here));
        };
        const bool usual_first = icaltime_compare(usual->zoned, other->zoned) < 0;
        const std::string moves = "its time here moves with daylight saving time (" +
                                  when(usual_first ? *usual : *other) + ", " +
                                  when(usual_first ? *other : *usual) + ")";
        const std::size_t others = dates.size() - ways[usual->way()];
        if (!bounded) {
            reason = moves + " and it repeats without end; an event has one time";
            return std::nullopt;
        }
        if (other->time <= 0 || usual->time < 0) {
            reason = moves + "; a moved date cannot hold a time of midnight or none";
            return std::nullopt;
        }
        if (others > kMostTimesMoved) {
            reason = moves + " on " + std::to_string(others) + " of its dates, more than the " +
                     std::to_string(kMostTimesMoved) + " moved dates taken";
            return std::nullopt;
        }
    }

    LocalRule local;
    const icaldurationtype length = icaltime_is_null_time(end) ? icaldurationtype_null_duration()
                                                               : icaltime_subtract(end, start);
    const auto end_of = [&](const RuleDate& date) {
        return icaltime_is_null_time(end) ? end : local_of(icaltime_add(date.zoned, length));
    };
    const auto day_here = [&](const RuleDate& date) {
        return to_day_number(date_of(date.zoned)) + usual->shift;
    };
    // The first date at the usual time.
    const JulianDay first_day = day_here(dates.front());
    const int moved_by = first_day - to_day_number(date_of(usual->here));
    local.start = usual->here;
    local.end = end_of(*usual);
    icaltime_adjust(&local.start, moved_by, 0, 0, 0);
    if (!icaltime_is_null_time(local.end)) icaltime_adjust(&local.end, moved_by, 0, 0, 0);
    local.rule = usual->shift != 0 ? weekdays_moved(recurrence, usual->shift) : recurrence;
    for (const RuleDate& date : dates) {
        const JulianDay day = day_here(date);
        if (day <= first_day + compared && (local.days.empty() || local.days.back() != day))
            local.days.push_back(day);
        if (date.way() != usual->way())
            local.moved.push_back(
                {day, instant_of(date.zoned).value_or(0), date.here, end_of(date)});
    }
    // The day after UNTIL (itself when the start's time of day is past
    // UNTIL's), or after the last of COUNT dates.
    std::optional<JulianDay> expiry;
    if (!icaltime_is_null_time(recurrence.until)) {
        icaltimetype until = recurrence.until;
        if (icaltime_is_utc(until) && start.zone != nullptr && !icaltime_is_utc(start))
            until = icaltime_convert_to_zone(until, const_cast<icaltimezone*>(start.zone));
        JulianDay until_day = to_day_number(date_of(until)) + usual->shift;
        if (!until.is_date && !start.is_date &&
            until.hour * 3600 + until.minute * 60 + until.second <
                start.hour * 3600 + start.minute * 60 + start.second)
            --until_day;
        expiry = until_day + 1;
    } else if (bounded && ended) {
        expiry = day_here(dates.back()) + 1;
    }
    if (expiry && *expiry <= last_held) local.expiry = expiry;
    return local;
}

}  // namespace qv::ical
