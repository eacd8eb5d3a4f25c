/*
 * Turns one gathered day into plain text: a heading, the day's entries, then the dated list of
 * what comes next. The GatherDay passed in carries the state between two steps: a gather call
 * fills it, and write_today_report only reads it, so gathering has to come first.
 * today_report_text runs both steps and joins the pieces into one string, while
 * gather_today_report does the first step alone, from an events file reader.
 */
#include "days/today_report.h"

#include <algorithm>
#include <cstdio>

namespace qv {
namespace {

// printf into a string; the texts here are short lines.
template <typename... Args>
std::string formatted(const char* format, Args... args) {
    char line[160];
    const int n = std::snprintf(line, sizeof line, format, args...);
    // snprintf returns the length the whole text would have had, or a negative number on failure.
    // A 200-character result is cut to the 159 that fit before the NUL, and a failure gives an
    // empty string.
    return std::string(line, static_cast<std::size_t>(std::clamp(n, 0, int{sizeof line} - 1)));
}

std::string owned(std::string_view text) { return std::string(text); }

// "\n  9:00 a.m.  Dentist", the hour on the 24-hour clock; an entry without
// a time gives thirteen blanks before its description.
std::string day_line(const DayEntry& entry) {
    const std::string description = owned(entry.description());
    // The time is four digits without a colon: "1430" gives 1 * 10 + 4 = 14 and 3 * 10 + 0 = 30.
    const int hour = (entry.time()[0] - '0') * 10 + (entry.time()[1] - '0');
    const int minute = (entry.time()[2] - '0') * 10 + (entry.time()[3] - '0');
    // 0000 means no time, so an entry at midnight prints without its hour.
    if (hour == 0 && minute == 0) return formatted("\n             %s", description.c_str());
    return formatted("\n%3d:%2.2d %s  %s", hour, minute, hour < 12 ? "a.m." : "p.m.",
                     description.c_str());
}

// 0x82 e acute, 0x85 a grave, 0x81 u umlaut.
constexpr std::string_view kUpcomingTitles[kLanguageCount] = {
    "         Upcoming Events          ",
    "        Ev\x82nements \x85 Venir        ",
    "       Actividades Futuras        ",
    "        Zuk\x81nftige Termine        ",
};

}  // namespace

std::string_view upcoming_window_title(Language language) {
    return kUpcomingTitles[index_of(language)];
}

std::string upcoming_heading(int days) {
    return formatted("Upcoming events for the next %d days\n", days);
}

std::string upcoming_line(const UpcomingEntry& entry, JulianDay gathered_day,
                          const DateNames& names) {
    // Adding to the day number carries the date across month and year ends.
    const Date date = from_day_number(gathered_day + entry.days_ahead);
    const std::string month = owned(names.months[static_cast<std::size_t>(date.month - 1)]);
    const std::string description = owned(entry.description());
    if (names.language == Language::English)
        return formatted("%.3s %2.2d [%2.2d] %.32s\n", month.c_str(), date.day, entry.days_ahead,
                         description.c_str());
    return formatted("%2.2d %.3s [%2.2d] %.32s\n", date.day, month.c_str(), entry.days_ahead,
                     description.c_str());
}

namespace {

LookAhead look_ahead_of(const SystemParameters& parameters) {
    return LookAhead::within(parameters.number(Field::EarlyWarning));
}

}  // namespace

std::string today_report_text(GatherDay& gather, const Date& day,
                              const SystemParameters& parameters, GatherPrompts& prompts) {
    gather.gather(day, GatherMode::TextReport, look_ahead_of(parameters), prompts,
                  kUpcomingLinesShown);
    std::string report;
    // The view points into a buffer that is cleared after the call, so a writer must copy what it
    // keeps, as += does here.
    write_today_report(gather, parameters, [&](std::string_view text) { report += text; });
    return report;
}

bool gather_today_report(GatherDay& gather, EventsFileReader& file, const Date& day,
                         const SystemParameters& parameters, GatherPrompts& prompts) {
    return gather.gather_report(day, look_ahead_of(parameters), prompts, file, kUpcomingLinesShown);
}

void write_today_report(const GatherDay& gather, const SystemParameters& parameters,
                        const std::function<void(std::string_view cp437)>& write) {
    constexpr std::size_t kPiece = 8192;
    std::string piece;
    // Flushes only after a whole text has been added, so no line is split between two writes. A
    // piece can therefore pass 8192 bytes, by less than one line.
    const auto add = [&](const std::string& text) {
        piece += text;
        if (piece.size() < kPiece) return;
        write(piece);
        piece.clear();
    };
    const Date& day = gather.day();
    const int warning = parameters.number(Field::EarlyWarning);
    const DateNames names = date_names(parameters.language());
    const std::string month = owned(names.months[static_cast<std::size_t>(day.month - 1)]);

    // No newline here, because each day line starts with its own; the "\n\n" after the loop ends
    // the last one and leaves a blank line.
    add(formatted("Events for %s %d, %d", month.c_str(), day.day, day.year));
    for (const DayEntry& entry : gather.day_list()) add(day_line(entry));
    add("\n\n");
    add(upcoming_heading(warning));
    for (const UpcomingEntry& entry : gather.first_upcoming(kUpcomingLinesShown))
        add(upcoming_line(entry, gather.day_number(), names));
    // Hands over what never filled a piece; a short report is written entirely by this call.
    if (!piece.empty()) write(piece);
}

}  // namespace qv
