/*
 * Builds iCalendar text from a decoded events file through libical component trees. The state
 * keeps the events twice: a copy with dangling links cleared, from which dates are worked out, and
 * the originals, which go into extension properties as the file has them. calendar() writes the
 * calendar's own lines and then each live event through add_event, which leaves the choice between
 * an RRULE and a list of dates to add_dates. event_calendar() puts a single event into a calendar
 * of its own under a UID the caller supplies.
 */
#include "ical/ics_export.h"

#include <algorithm>
#include <optional>

#include "dates/stored_date.h"
#include "ical/field_text.h"
#include "ical/libical_support.h"
#include "ical/record_properties.h"
#include "ical/rule_mapping.h"
#include "platform/cp437.h"
#include "repeat/occurrence.h"

namespace qv::ical {
namespace {

constexpr const char* kProductId = "-//Quorvel//qv5ics 5.0//EN";
// How long an RRULE is checked against the rule it stands for: short months,
// fifth weekdays and the turn of a year all come round within it.
constexpr JulianDay kCheckedDays = 400;

// The part of a description other programs show: up to its NUL, trailing
// blanks dropped, in UTF-8.
std::string summary_of(const EventRecord& record) {
    std::string_view text = record.description();
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return platform::cp437_to_utf8(text);
}

std::string date_text(const Date& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
    return text;
}

// An event's times on its day: none, a start, or a start and an end.
struct EventTimes {
    std::optional<TimeOfDay> start;
    std::optional<TimeOfDay> end;  // only after the start

    // An end without a start, or not later than it, is dropped. "0930" and "1000" compare as 570
    // and 600 minutes, so the end is kept; "0930" twice leaves a start only.
    static EventTimes of(std::string_view start_text, std::string_view end_text) {
        EventTimes times{read_stored_time(start_text), std::nullopt};
        const auto end = read_stored_time(end_text);
        if (times.start && end &&
            end->hour * 60 + end->minute > times.start->hour * 60 + times.start->minute)
            times.end = end;
        return times;
    }

    // The DTSTART, RDATE, EXDATE and RECURRENCE-ID values of an event are made here, so they agree
    // in being dates or date-times. iCalendar matches an exception to its occurrence by equal
    // value, which would fail if the kinds were mixed.
    icaltimetype at(const Date& date) const {
        return start ? date_time_value(date, *start) : date_value(date);
    }
};

// The times of a moved occurrence: its new start, else the event's; a new
// start without a new end keeps the event's length.
EventTimes moved_times(const EventTimes& event, const RescheduleRecord& entry) {
    const auto new_start = read_stored_time(entry.new_start_time_text());
    // Without a readable new start the event's own times apply unchanged, and a new end is
    // ignored.
    if (!new_start) return event;
    EventTimes times = EventTimes::of(entry.new_start_time_text(), entry.new_end_time_text());
    if (times.end || !event.end || !event.start) return times;
    // An event from 9:30 to 10:00 moved to 14:00 gives 840 + 60 - 30 = 870 minutes, an end at
    // 14:30.
    const int minutes = new_start->hour * 60 + new_start->minute +
                        (event.end->hour - event.start->hour) * 60 +
                        (event.end->minute - event.start->minute);
    // An end at or past midnight is left out, since TimeOfDay belongs to the same day: moved to
    // 23:45, that event would end at minute 1455.
    if (minutes < 24 * 60) times.end = TimeOfDay{minutes / 60, minutes % 60};
    return times;
}

// iCalendar requires a DTSTAMP in each event. A fixed one instead of the clock keeps two exports
// of the same data from differing by the time they were made.
icalproperty* dtstamp() {
    icaltimetype stamp = date_time_value(Date{1, 1, 2000}, TimeOfDay{0, 0});
    stamp.zone = icaltimezone_get_utc_timezone();
    return icalproperty_new_dtstamp(stamp);
}

// libical's RDATE value holds either a time or a period; the null period marks that the time is
// the one to write.
icalproperty* rdate(const icaltimetype& value) {
    icaldatetimeperiodtype period{};
    period.time = value;
    period.period = icalperiodtype_null_period();
    return icalproperty_new_rdate(period);
}

}  // namespace

// For a day in 2026 this is 1 January 2025 to 31 December 2031.
Horizon default_horizon(const Date& today) {
    return Horizon{Date{1, 1, today.year - 1}, Date{12, 31, today.year + 5}};
}

// Event 12 of a file with the id "abc" gets "12-abc@quorvel".
std::string event_uid(std::int32_t event_number, std::string_view file_id) {
    return std::to_string(event_number) + "-" + std::string(file_id) + "@quorvel";
}

struct Exporter::State {
    ExportSettings settings;
    EventsFileHeader header;
    std::vector<EventRecord> originals;
    std::vector<EventRecord> events;  // dangling links repaired
    std::vector<RescheduleRecord> reschedules;
    OccurrenceObserver quiet;
    // Must stay declared after events, reschedules and quiet: members are built in order of
    // declaration, and this one's constructor takes those three.
    OccurrenceSources sources;
    JulianDay first_day;
    JulianDay last_day;

    State(const DecodedEventsFile& file, const ExportSettings& export_settings)
        : settings(export_settings),
          header(file.header),
          originals(file.events),
          events(file.events),
          reschedules(file.reschedules),
          sources(events, reschedules, export_settings.century, quiet),
          first_day(to_day_number(export_settings.horizon.first)),
          last_day(to_day_number(export_settings.horizon.last)) {
        // A link that names no event is read as none, as the program repairs it.
        for (EventRecord& record : events) {
            // The repair changes the events copy alone; the originals keep the link so that it is
            // exported as the file has it.
            const RepeatRule rule = RepeatRule::of(record, settings.century);
            if (record.is_repeating() && rule.event_link() && !sources.find_event(rule.link))
                record.set_link(0);
        }
    }

    void add_event(icalcomponent* calendar, std::size_t index, const std::string& uid);
    void add_dates(icalcomponent* vevent, std::size_t index, const EventTimes& times);
    std::vector<JulianDay> occurrence_days(EventRecord& record, JulianDay from);
    Component new_calendar() const;
};

// Properties added to a component belong to it, so nothing is released here by hand.
Component Exporter::State::new_calendar() const {
    Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kProductId));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    add_x_property(calendar.get(), "X-QUORVEL-FILE", settings.file_id);
    add_x_property(calendar.get(), "X-QUORVEL-CENTURY", std::to_string(settings.century));
    add_x_property(calendar.get(), "X-QUORVEL-HORIZON",
                   date_text(settings.horizon.first) + "/" + date_text(settings.horizon.last));
    const auto& bytes = header.bytes();
    // The header is raw bytes, so it goes through the field encoding to fit in a property value.
    add_x_property(calendar.get(), "X-QUORVEL-HEADER",
                   encode_field(std::string(bytes.begin(), bytes.end())));
    return calendar;
}

// Lists the days with sources at hand, which the RRULE path in add_dates does without.
std::vector<JulianDay> Exporter::State::occurrence_days(EventRecord& record, JulianDay from) {
    return EventRule(record, sources).occurrence_days(from, last_day);
}

// Gives the event its dates in one of three ways: a single DTSTART when it does not repeat,
// DTSTART with an RRULE when one matches the rule exactly, or DTSTART with an RDATE for each
// further day in the horizon.
void Exporter::State::add_dates(icalcomponent* vevent, std::size_t index, const EventTimes& times) {
    EventRecord& record = events[index];
    const RepeatRule rule = RepeatRule::of(record, settings.century);
    const auto set_start = [&](JulianDay day) {
        icalcomponent_add_property(vevent, icalproperty_new_dtstart(times.at(date_of_day(day))));
        if (times.end)
            icalcomponent_add_property(
                vevent, icalproperty_new_dtend(date_time_value(date_of_day(day), *times.end)));
    };
    // No date at all: the start (or the horizon's) is given and taken back.
    const auto set_no_date = [&] {
        // An invalid start date has no usable day number, so the first day of the horizon takes
        // its place.
        const JulianDay day = is_valid_date(rule.start_date) ? rule.start : first_day;
        set_start(day);
        icalcomponent_add_property(vevent, icalproperty_new_exdate(times.at(date_of_day(day))));
    };
    if (!record.is_repeating()) {
        if (is_valid_date(rule.start_date)) {
            set_start(rule.start);
        } else {
            set_no_date();
        }
        return;
    }
    if (const auto rrule = exact_rrule(rule)) {
        // iCalendar counts DTSTART as an occurrence, so it must be the first day the rule selects,
        // not merely the rule's start date. The minus one lets the start day itself be found.
        const auto first = next_selected_unlinked(rule, rule.start - 1, kLastFollowedDay);
        if (!first) return set_no_date();
        // UNTIL has to be of the same kind as DTSTART, a date or a date-time, hence the flag for a
        // start time.
        const std::string text =
            *rrule + (rule.expiry ? until_part(*rule.expiry, times.start.has_value()) : "");
        // The RRULE is checked against the rule over a few years of the horizon,
        // from an occurrence on (the RRULE's later dates are the same from there).
        const auto checked_from =
            next_selected_unlinked(rule, std::max(*first, first_day) - 1, kLastFollowedDay);
        // For a rule from 2010 and a horizon from 1 January 2025, the check ends 400 days after
        // that date, on 5 February 2026, or at the horizon's end if that comes first.
        const JulianDay checked_to = std::min(last_day, std::max(*first, first_day) + kCheckedDays);
        const icalrecurrencetype recurrence = icalrecurrencetype_from_string(text.c_str());
        bool agrees = true;
        // With no occurrence in the span, as for a rule that ended before the horizon, there is
        // nothing to compare and the RRULE is used.
        if (checked_from && *checked_from <= checked_to) {
            std::vector<JulianDay> expected;
            const LinkBase unlinked;
            for (DayFacts day = DayFacts::of(*checked_from); day.day <= checked_to; day.advance())
                if (rule_selects(rule, day, unlinked)) expected.push_back(day.day);
            // libical's own expansion, slow, only where the simple one differs.
            const icaltimetype dtstart = times.at(date_of_day(*checked_from));
            const auto simple = expand_simple_rrule(recurrence, dtstart, checked_to);
            agrees = (simple && *simple == expected) ||
                     expand_rrule(text, dtstart, checked_to, SIZE_MAX) == expected;
        }
        // Unlike the list of dates below, an RRULE is not cut at the horizon: without an expiry it
        // runs on, and DTSTART may lie before the horizon.
        if (agrees) {
            set_start(*first);
            icalcomponent_add_property(vevent, icalproperty_new_rrule(recurrence));
            return;
        }
    }
    // Reached when no RRULE exists for the rule or the one tried gave other days. For 3, 10 and 17
    // March, the 3rd becomes DTSTART and the others RDATEs; days before the horizon are left out.
    const std::vector<JulianDay> days = occurrence_days(record, first_day);
    if (days.empty()) return set_no_date();
    set_start(days.front());
    for (auto day = days.begin() + 1; day != days.end(); ++day)
        icalcomponent_add_property(vevent, rdate(times.at(date_of_day(*day))));
}

// Adds the event's own VEVENT and after it one more for each moved occurrence. The calendar takes
// ownership of the components added to it.
void Exporter::State::add_event(icalcomponent* calendar, std::size_t index,
                                const std::string& uid) {
    const EventRecord& record = events[index];
    const EventTimes times = EventTimes::of(record.start_time_text(), record.end_time_text());
    const std::string summary = summary_of(record);

    icalcomponent* vevent = icalcomponent_new_vevent();
    icalcomponent_add_property(vevent, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(vevent, dtstamp());
    icalcomponent_add_property(vevent, icalproperty_new_summary(summary.c_str()));
    add_dates(vevent, index, times);

    RecordFields fields{originals[index], {}};  // its link as the file has it
    std::vector<const RescheduleRecord*> moved;
    for (std::size_t place = 0; place < reschedules.size(); ++place) {
        const RescheduleRecord& entry = reschedules[place];
        if (entry.event_number() != record.event_number()) continue;
        // Recorded before the tests below, so that entries which change no date, such as removed
        // ones, are still exported with their place in the file.
        fields.reschedules.push_back({static_cast<int>(place), entry});
        if (entry.is_removed() || !record.is_repeating()) continue;
        const auto occurrence = read_stored_date(entry.occurrence_date_text(), settings.century);
        if (!occurrence) continue;
        if (entry.deletes_occurrence()) {
            // A deleted occurrence becomes an EXDATE, while a moved one is kept for its own
            // VEVENT, and only if its new date can be read.
            icalcomponent_add_property(vevent, icalproperty_new_exdate(times.at(*occurrence)));
        } else if (read_stored_date(entry.new_date_text(), settings.century)) {
            moved.push_back(&entry);
        }
    }
    add_record_properties(vevent, fields);

    const RepeatRule rule = RepeatRule::of(record, settings.century);
    // A warning of 3 days becomes a trigger of minus 3 days relative to the start. A display alarm
    // must carry a description, so the summary serves again.
    if (rule.early_warning > 0) {
        icalcomponent* alarm = icalcomponent_new_valarm();
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icaltriggertype trigger{};
        trigger.time = icaltime_null_time();
        trigger.duration = icaldurationtype_null_duration();
        trigger.duration.is_neg = 1;
        trigger.duration.days = static_cast<unsigned int>(rule.early_warning);
        icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
        icalcomponent_add_property(alarm, icalproperty_new_description(summary.c_str()));
        icalcomponent_add_component(vevent, alarm);
    }
    icalcomponent_add_component(calendar, vevent);

    for (const RescheduleRecord* entry : moved) {
        // Both dates were read successfully, with the same century, before the entry joined the
        // moved list, so the dereferences hold.
        const Date occurrence = *read_stored_date(entry->occurrence_date_text(), settings.century);
        const Date new_date = *read_stored_date(entry->new_date_text(), settings.century);
        const EventTimes new_times = moved_times(times, *entry);
        icalcomponent* override_event = icalcomponent_new_vevent();
        icalcomponent_add_property(override_event, icalproperty_new_uid(uid.c_str()));
        icalcomponent_add_property(override_event, dtstamp());
        // The same UID with a RECURRENCE-ID replaces one occurrence, so this takes the event's
        // original times, not the new ones. Moved from 15 to 17 March, the RECURRENCE-ID says the
        // 15th and DTSTART the 17th.
        icalcomponent_add_property(override_event,
                                   icalproperty_new_recurrenceid(times.at(occurrence)));
        icalcomponent_add_property(override_event, icalproperty_new_summary(summary.c_str()));
        icalcomponent_add_property(override_event,
                                   icalproperty_new_dtstart(new_times.at(new_date)));
        if (new_times.end)
            icalcomponent_add_property(
                override_event, icalproperty_new_dtend(date_time_value(new_date, *new_times.end)));
        icalcomponent_add_component(calendar, override_event);
    }
}

Exporter::Exporter(const DecodedEventsFile& file, const ExportSettings& settings)
    : state_(std::make_unique<State>(file, settings)) {
    quiet_libical();
    // Positions are collected in ascending order, which the walk in calendar() relies on.
    for (std::size_t i = 0; i < file.events.size(); ++i)
        if (file.events[i].is_live()) exported_.push_back(i);
}

// Defined here, where State is complete, because the unique_ptr needs the full type to delete it.
Exporter::~Exporter() = default;

std::string Exporter::calendar() {
    Component calendar = state_->new_calendar();
    const auto as_text = [](const auto& record) {
        return std::string_view(reinterpret_cast<const char*>(record.bytes().data()),
                                record.bytes().size());
    };
    std::vector<std::int32_t> numbers;
    // Walks all records with a second cursor over the exported positions. With four records and
    // positions 0 and 2 exported, 0 and 2 go out as events, while 1 and 3 are kept as properties
    // with their index.
    for (std::size_t index = 0, next = 0; index < state_->originals.size(); ++index) {
        const EventRecord& record = state_->originals[index];
        if (next < exported_.size() && exported_[next] == index) {
            ++next;
            numbers.push_back(record.event_number());
        } else {
            add_x_property(calendar.get(), kKeptEventProperty, placed_text(index, as_text(record)));
        }
    }
    for (std::size_t place = 0; place < state_->reschedules.size(); ++place) {
        const RescheduleRecord& entry = state_->reschedules[place];
        // Entries of exported events are written by add_event; these are the ones that would
        // otherwise be lost.
        if (std::find(numbers.begin(), numbers.end(), entry.event_number()) == numbers.end())
            add_x_property(calendar.get(), kKeptRescheduleProperty,
                           placed_text(place, as_text(entry)));
    }
    // The events are written one at a time after the calendar's own lines,
    // as the whole tree would write them, so that no event's components
    // outlive its text.
    constexpr std::string_view kEnd = "END:VCALENDAR\r\n";
    std::string text = ical_text(calendar.get());
    // The closing line is cut off so that the events can go before it, and is put back at the end.
    // The length removed depends on ical_text ending its lines with CRLF.
    text.resize(text.size() - kEnd.size());
    for (const std::size_t index : exported_) {
        const Component batch(icalcomponent_new_vcalendar());
        state_->add_event(
            batch.get(), index,
            event_uid(state_->events[index].event_number(), state_->settings.file_id));
        // One event may have added several components, its moved occurrences included. Only these
        // children are written, not the batch's own calendar lines.
        for (icalcomponent* vevent =
                 icalcomponent_get_first_component(batch.get(), ICAL_ANY_COMPONENT);
             vevent != nullptr;
             vevent = icalcomponent_get_next_component(batch.get(), ICAL_ANY_COMPONENT))
            text += ical_text(vevent);
    }
    text += kEnd;
    return text;
}

// The index is a position in the file's events. Records that are not exported are not listed here,
// unlike in calendar().
std::string Exporter::event_calendar(std::size_t index, const std::string& uid) {
    Component calendar = state_->new_calendar();
    state_->add_event(calendar.get(), index, uid);
    return ical_text(calendar.get());
}

}  // namespace qv::ical
