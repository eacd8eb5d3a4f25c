#include "notify/day_plan.h"

#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "dates/names.h"
#include "days/gather_day.h"
#include "days/today_report.h"
#include "platform/cp437.h"

namespace qv::notify {
namespace {

struct ClockTime {
    int hour;
    int minute;
};

// The start of a day entry, as the today report reads it; nothing for an
// untimed entry ("0000") and for a time no clock shows.
std::optional<ClockTime> start_of(const DayEntry& entry) {
    const std::string_view hhmm = entry.time();
    for (const char c : hhmm)
        if (c < '0' || c > '9') return std::nullopt;
    const ClockTime time{(hhmm[0] - '0') * 10 + (hhmm[1] - '0'),
                         (hhmm[2] - '0') * 10 + (hhmm[3] - '0')};
    if ((time.hour == 0 && time.minute == 0) || time.hour > 23 || time.minute > 59)
        return std::nullopt;
    return time;
}

// A line of the report (code page 437) as a notification shows it: in
// UTF-8, without its line end and the blanks that pad it.
std::string shown(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    line = line.substr(0, line.find_last_not_of(' ') + 1);
    return platform::cp437_to_utf8(line);
}

bool untimed(const DayEntry& entry) { return entry.time() == "0000"; }

// "09:05", as keys hold it.
std::string key_time(const ClockTime& time) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", time.hour, time.minute);
    return text;
}

// "9:05 a.m.", "14:00 p.m.": the hour on the 24-hour clock, as the report writes it.
std::string shown_time(const ClockTime& time) {
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d %s", time.hour, time.minute,
                  time.hour < 12 ? "a.m." : "p.m.");
    return text;
}

// The moments between which an occurrence is announced on the planned day.
struct AnnouncedSpan {
    std::int64_t after;
    std::int64_t before;
};

void add_timed(const DayList& entries, const Date& day, const LocalMoment& moment_of,
               const AnnouncedSpan& span, std::vector<TimedOccurrence>& occurrences) {
    for (const DayEntry& entry : entries) {
        const auto start = start_of(entry);
        if (!start) continue;
        const std::int64_t starts_at = moment_of(day, start->hour, start->minute);
        if (starts_at <= span.after || starts_at >= span.before) continue;
        const std::string description = shown(entry.description());
        occurrences.push_back({day_key(day) + " " + key_time(*start),
                               std::to_string(entry.event_number) + " " + description, starts_at,
                               description, shown_time(*start)});
    }
}

// The report's heading, then its untimed events and its upcoming part (when it
// has entries) in the report's own lines, without the blanks that pad them.
std::optional<MorningSummary> morning_summary(const std::string& report, const GatherDay& gather,
                                              const SystemParameters& parameters,
                                              std::int64_t due_at) {
    std::vector<std::string> lines;
    for (const DayEntry& entry : gather.day_list())
        if (untimed(entry)) lines.push_back(shown(entry.description()));
    const auto upcoming = gather.first_upcoming(kUpcomingLinesShown);
    if (!upcoming.empty()) {
        const DateNames names = date_names(parameters.language());
        lines.push_back(shown(upcoming_heading(parameters.number(Field::EarlyWarning))));
        for (const UpcomingEntry& entry : upcoming)
            lines.push_back(shown(upcoming_line(entry, gather.day_number(), names)));
    }
    if (lines.empty()) return std::nullopt;
    std::string text = lines.front();
    for (std::size_t i = 1; i < lines.size(); ++i) text += "\n" + lines[i];
    return MorningSummary{day_key(gather.day()) + " morning", due_at,
                          shown(std::string_view(report).substr(0, report.find('\n'))), text};
}

}  // namespace

std::string day_key(const Date& day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year % 10000, day.month % 100,
                  day.day % 100);
    return text;
}

std::optional<DayPlan> plan_day(EventsFileReader& file, const SystemParameters& parameters,
                                const Date& day, int morning_minutes, int before_minutes,
                                const LocalMoment& moment_of) {
    EventsTable unread;  // the gathering reads the file, not a table
    GatherDay gather(unread, parameters);
    GatherPrompts quiet;
    DayPlan plan;
    plan.day = day_key(day);
    const JulianDay number = to_day_number(day);
    const Date tomorrow = from_day_number(number + 1);
    // Of the days around it only what is still announced after midnight, or
    // already before it, is kept: the plan is made again at midnight.
    const AnnouncedSpan span{
        moment_of(day, 0, 0) - late_span_seconds(before_minutes),
        moment_of(tomorrow, 0, 0) + std::int64_t{before_minutes} * kSecondsPerMinute};

    const Date yesterday = from_day_number(number - 1);
    if (!gather.gather_report(yesterday, LookAhead::none(), quiet, file)) return std::nullopt;
    add_timed(gather.day_list(), yesterday, moment_of, span, plan.occurrences);

    if (!gather_today_report(gather, file, day, parameters, quiet)) return std::nullopt;
    std::string report;
    write_today_report(gather, parameters, [&](std::string_view text) { report += text; });
    add_timed(gather.day_list(), day, moment_of, span, plan.occurrences);
    plan.morning = morning_summary(report, gather, parameters,
                                   moment_of(day, morning_minutes / 60, morning_minutes % 60));

    if (!gather.gather_report(tomorrow, LookAhead::none(), quiet, file)) return std::nullopt;
    add_timed(gather.day_list(), tomorrow, moment_of, span, plan.occurrences);
    return plan;
}

}  // namespace qv::notify
