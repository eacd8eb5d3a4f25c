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

namespace {

// The years an events file holds, and how many of a rule's dates are taken.
struct HeldYears {
    int century = 0;
    JulianDay first = 0;
    JulianDay last = 0;
    JulianDay compared = 0;
    bool bounded = false;  // the rule has COUNT or UNTIL
};

// A rule's dates in the years held, in order, and whether its iterator ran
// out of them.
struct HeldDates {
    std::vector<RuleDate> dates;
    bool ended = false;
};

// Its dates in the years held: up to `compared` days from the first for a
// rule without end, else all of them; nothing, with the reason, when there
// are none.
std::optional<HeldDates> held_dates(const icalrecurrencetype& recurrence, const icaltimetype& start,
                                    const HeldYears& held, std::string& reason) {
    HeldDates found;
    std::vector<RuleDate>& dates = found.dates;
    const auto take = [&](const icaltimetype& zoned) {
        RuleDate date{zoned, local_of(zoned)};
        const JulianDay day = to_day_number(date_of(date.here));
        if (day < held.first) return true;
        if (day > held.last) return false;
        if (!held.bounded && !dates.empty() &&
            day > to_day_number(date_of(dates.front().here)) + held.compared)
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
            found.ended = true;
            break;
        }
        if (icaltime_compare(next, start) != 0) going = take(next);
    }
    if (iterator != nullptr) icalrecur_iterator_free(iterator);
    if (dates.empty()) {
        reason = "none of its dates lies in " + std::to_string(held.century) + "-" +
                 std::to_string(held.century + 99) + ", the years the events file can hold";
        return std::nullopt;
    }
    std::sort(dates.begin(), dates.end(), [](const RuleDate& a, const RuleDate& b) {
        return icaltime_compare(a.zoned, b.zoned) < 0;
    });
    return found;
}

// The date of the way most of its dates fall here.
const RuleDate& usual_date(const std::vector<RuleDate>& dates) {
    std::map<std::pair<int, int>, std::size_t> ways;
    for (const RuleDate& date : dates) ++ways[date.way()];
    const RuleDate* usual = &dates.front();
    for (const RuleDate& date : dates)
        if (ways[date.way()] > ways[usual->way()]) usual = &date;
    return *usual;
}

// Why the dates that fall otherwise than the usual one cannot be taken, or
// nothing when they can (or there are none).
std::optional<std::string> moved_dates_refused(const std::vector<RuleDate>& dates,
                                               const RuleDate& usual, bool bounded) {
    const RuleDate* other = nullptr;
    for (const RuleDate& date : dates)
        if (other == nullptr && date.way() != usual.way()) other = &date;
    if (other == nullptr) return std::nullopt;
    const auto when = [](const RuleDate& date) {
        return (date.time < 0 ? std::string("all day") : clock_text(date.here)) + " on " +
               iso_date(date_of(date.here));
    };
    const bool usual_first = icaltime_compare(usual.zoned, other->zoned) < 0;
    const std::string moves = "its time here moves with daylight saving time (" +
                              when(usual_first ? usual : *other) + ", " +
                              when(usual_first ? *other : usual) + ")";
    const auto others = static_cast<std::size_t>(
        std::count_if(dates.begin(), dates.end(),
                      [&](const RuleDate& date) { return date.way() != usual.way(); }));
    if (!bounded) return moves + " and it repeats without end; an event has one time";
    if (other->time <= 0 || usual.time < 0)
        return moves + "; a moved date cannot hold a time of midnight or none";
    if (others > kMostTimesMoved)
        return moves + " on " + std::to_string(others) + " of its dates, more than the " +
               std::to_string(kMostTimesMoved) + " moved dates taken";
    return std::nullopt;
}

// The day after UNTIL (itself when the start's time of day is past UNTIL's),
// or after the last of COUNT dates; nothing for a rule without end.
std::optional<JulianDay> expiry_of(const icalrecurrencetype& recurrence, const icaltimetype& start,
                                   const HeldDates& found, const RuleDate& usual, bool bounded) {
    if (!icaltime_is_null_time(recurrence.until)) {
        icaltimetype until = recurrence.until;
        if (icaltime_is_utc(until) && start.zone != nullptr && !icaltime_is_utc(start))
            until = icaltime_convert_to_zone(until, const_cast<icaltimezone*>(start.zone));
        JulianDay until_day = to_day_number(date_of(until)) + usual.shift;
        if (!until.is_date && !start.is_date &&
            until.hour * 3600 + until.minute * 60 + until.second <
                start.hour * 3600 + start.minute * 60 + start.second)
            --until_day;
        return until_day + 1;
    }
    if (bounded && found.ended)
        return to_day_number(date_of(found.dates.back().zoned)) + usual.shift + 1;
    return std::nullopt;
}

}  // namespace

std::optional<LocalRule> local_rule(const icalrecurrencetype& recurrence, const icaltimetype& start,
                                    const icaltimetype& end, int century, JulianDay compared,
                                    std::string& reason) {
    HeldYears held;
    held.century = century;
    held.first = to_day_number(Date{1, 1, century});
    held.last = to_day_number(Date{12, 31, century + 99});
    held.compared = compared;
    held.bounded = recurrence.count > 0 || !icaltime_is_null_time(recurrence.until);
    const std::optional<HeldDates> found = held_dates(recurrence, start, held, reason);
    if (!found) return std::nullopt;
    const std::vector<RuleDate>& dates = found->dates;

    // The way most of its dates fall here, and those that fall otherwise.
    const RuleDate* usual = &usual_date(dates);
    if (auto refused = moved_dates_refused(dates, *usual, held.bounded)) {
        reason = std::move(*refused);
        return std::nullopt;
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
    const std::optional<JulianDay> expiry =
        expiry_of(recurrence, start, *found, *usual, held.bounded);
    if (expiry && *expiry <= held.last) local.expiry = expiry;
    return local;
}

}  // namespace qv::ical
