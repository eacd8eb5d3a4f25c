/*
 * Turns event records into VEVENTs, either as a new calendar or as changes laid into a calendar
 * another program wrote. For new text, add_event writes one event: add_dates finds its dates,
 * reschedule entries become EXDATEs or overriding VEVENTs, and the record's own fields go along in
 * X properties. To patch, the old text is imported to learn what the event was, a fresh VEVENT
 * comes from the same add_event, and what changed is copied across in the old file's time style.
 * Both ways read the records, settings and horizon held in State.
 */
#include "ical/ics_export.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "dates/stored_date.h"
#include "ical/field_text.h"
#include "ical/ics_import.h"
#include "ical/libical_support.h"
#include "ical/local_rule.h"
#include "ical/record_properties.h"
#include "ical/rule_mapping.h"
#include "platform/clock.h"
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

    // An end is kept only when it is later than the start on the same day, counted in minutes:
    // 09:00 to 10:30 keeps it, while 23:00 to 01:00 or two equal times leave a start alone. An
    // unreadable start leaves no end either.
    static EventTimes of(std::string_view start_text, std::string_view end_text) {
        EventTimes times{read_stored_time(start_text), std::nullopt};
        const auto end = read_stored_time(end_text);
        if (times.start && end &&
            end->hour * 60 + end->minute > times.start->hour * 60 + times.start->minute)
            times.end = end;
        return times;
    }

    // DTSTART, EXDATE, RDATE and RECURRENCE-ID values are made here, so that they share one value
    // type and time of day. An EXDATE or RECURRENCE-ID that differed in either would not match the
    // occurrence it names.
    icaltimetype at(const Date& date) const {
        return start ? date_time_value(date, *start) : date_value(date);
    }
};

// The times of a moved occurrence: its new start, else the event's; a new
// start without a new end keeps the event's length.
EventTimes moved_times(const EventTimes& event, const RescheduleRecord& entry) {
    const auto new_start = read_stored_time(entry.new_start_time_text());
    // Without a readable new start the new end is not looked at, and the event keeps its own times
    // on the new date.
    if (!new_start) return event;
    EventTimes times = EventTimes::of(entry.new_start_time_text(), entry.new_end_time_text());
    if (times.end || !event.end || !event.start) return times;
    // The event's length is added to the new start, in minutes since midnight: an event from 09:00
    // to 10:30 moved to 14:00 gives 840 + 60 + 30 = 930, which is 15:30.
    const int minutes = new_start->hour * 60 + new_start->minute +
                        (event.end->hour - event.start->hour) * 60 +
                        (event.end->minute - event.start->minute);
    // An end at or past midnight cannot be a time of the same day, so it is dropped: 23:00 plus 90
    // minutes is 1470, and the occurrence has a start only.
    if (minutes < 24 * 60) times.end = TimeOfDay{minutes / 60, minutes % 60};
    return times;
}

icaltimetype utc_time(std::int64_t unix_seconds) {
    return icaltime_from_timet_with_zone(static_cast<time_t>(unix_seconds), 0,
                                         icaltimezone_get_utc_timezone());
}

icalproperty* rdate(const icaltimetype& value) {
    // libical's RDATE value is either a time or a period; the null period has it written as a
    // plain date or date-time.
    icaldatetimeperiodtype period{};
    period.time = value;
    period.period = icalperiodtype_null_period();
    return icalproperty_new_rdate(period);
}

// How the times of a VEVENT another program wrote are given: in a zone of
// their own (TZID), in UTC, or as the local wall clock.
struct TimeStyle {
    // Three cases are told apart by these fields: floating is the local wall clock, not floating
    // with a tzid is that zone, and not floating with an empty tzid is UTC.
    std::string tzid;
    icaltimezone* zone = nullptr;  // UTC when no TZID
    bool floating = true;

    // The style is read from DTSTART alone and then used for the other times of the VEVENT, so it
    // must be taken before DTSTART is replaced. A VEVENT without DTSTART counts as floating.
    static TimeStyle of(icalcomponent* calendar, icalcomponent* vevent) {
        TimeStyle style;
        icalproperty* start = icalcomponent_get_first_property(vevent, ICAL_DTSTART_PROPERTY);
        if (start == nullptr) return style;
        if (icalparameter* tzid = icalproperty_get_first_parameter(start, ICAL_TZID_PARAMETER)) {
            const char* name = icalparameter_get_tzid(tzid);
            style.floating = false;
            if (name != nullptr) {
                // The calendar's own VTIMEZONE comes before libical's built-in zone of that name.
                // If neither is found, tzid stays empty and times go out in UTC, which names the
                // same moments without needing the zone.
                style.zone = icalcomponent_get_timezone(calendar, name);
                if (style.zone == nullptr) style.zone = icaltimezone_get_builtin_timezone(name);
                if (style.zone != nullptr) style.tzid = name;
            }
        } else {
            style.floating = !icaltime_is_utc(icalproperty_get_dtstart(start));
        }
        return style;
    }

    // A local wall-clock time as this style gives it.
    icaltimetype from_local(const icaltimetype& local) const {
        // A date without a time has no zone to convert to, and shifting it could move it to
        // another day.
        if (floating || local.is_date) return local;
        // The conversion goes through the absolute moment, so the day can change too: 23:30 local
        // in a zone one hour behind UTC is 00:30 the next day when written in UTC.
        const std::int64_t moment =
            platform::unix_seconds_at(local.year, local.month, local.day, local.hour, local.minute);
        if (tzid.empty()) return utc_time(moment);
        icaltimetype zoned = icaltime_from_timet_with_zone(static_cast<time_t>(moment), 0, zone);
        zoned.zone = nullptr;  // written with its TZID parameter
        return zoned;
    }

    // Rewrites a date-time property of ours (a local wall clock) in this style.
    void apply(icalproperty* property) const {
        if (floating) return;
        icalvalue* value = icalproperty_get_value(property);
        if (value == nullptr) return;
        // The value's kind is asked for first because an RDATE holds its time inside a
        // date-time-period value and has to be read and set through other calls than DTSTART or
        // EXDATE. An RRULE is neither kind and is left as it is.
        if (icalvalue_isa(value) == ICAL_DATETIME_VALUE) {
            const icaltimetype local = icalvalue_get_datetime(value);
            if (local.is_date) return;
            icalproperty_set_value(property, icalvalue_new_datetime(from_local(local)));
        } else if (icalvalue_isa(value) == ICAL_DATETIMEPERIOD_VALUE) {  // RDATE
            icaldatetimeperiodtype date = icalvalue_get_datetimeperiod(value);
            if (icaltime_is_null_time(date.time) || date.time.is_date) return;
            date.time = from_local(date.time);
            icalproperty_set_value(property, icalvalue_new_datetimeperiod(date));
        } else {
            return;
        }
        // An old TZID is taken off first so that the property ends up with one. UTC values get no
        // parameter, being marked by the value itself.
        if (!tzid.empty()) {
            icalproperty_remove_parameter_by_kind(property, ICAL_TZID_PARAMETER);
            icalproperty_add_parameter(property, icalparameter_new_tzid(tzid.c_str()));
        }
    }
};

void remove_properties(icalcomponent* component, icalproperty_kind kind) {
    // The first property is asked for anew each round, since the one just found is gone from the
    // component. Removing it hands it back to the caller, who has to free it.
    while (icalproperty* property = icalcomponent_get_first_property(component, kind)) {
        icalcomponent_remove_property(component, property);
        icalproperty_free(property);
    }
}

// Replaces the component's properties of that kind with copies of the other's.
void replace_properties(icalcomponent* into, icalcomponent* from, icalproperty_kind kind,
                        const TimeStyle& style) {
    // The old properties go even when the other component has none of that kind; that is how a
    // DTEND or RRULE the event no longer has disappears.
    remove_properties(into, kind);
    for (icalproperty* property = icalcomponent_get_first_property(from, kind); property != nullptr;
         property = icalcomponent_get_next_property(from, kind)) {
        // A property belongs to one component, so a clone is put in; the source stays whole for
        // later steps, and the style changes the clone alone.
        icalproperty* copy = icalproperty_new_clone(property);
        style.apply(copy);
        icalcomponent_add_property(into, copy);
    }
}

bool is_own_x_property(icalproperty* property) {
    const char* name = icalproperty_get_x_name(property);
    return name != nullptr && std::string_view(name).starts_with("X-QUORVEL-");
}

void replace_own_x_properties(icalcomponent* into, icalcomponent* from) {
    // The properties are gathered before the first is removed, because libical keeps the place of
    // the walk inside the component and a removal would disturb it. X properties of other programs
    // are not gathered and so survive.
    std::vector<icalproperty*> old;
    for (icalproperty* property = icalcomponent_get_first_property(into, ICAL_X_PROPERTY);
         property != nullptr; property = icalcomponent_get_next_property(into, ICAL_X_PROPERTY))
        if (is_own_x_property(property)) old.push_back(property);
    for (icalproperty* property : old) {
        icalcomponent_remove_property(into, property);
        icalproperty_free(property);
    }
    for (icalproperty* property = icalcomponent_get_first_property(from, ICAL_X_PROPERTY);
         property != nullptr; property = icalcomponent_get_next_property(from, ICAL_X_PROPERTY))
        if (is_own_x_property(property))
            icalcomponent_add_property(into, icalproperty_new_clone(property));
}

// The alarm import reads the early warning from: the first one before the start.
icalcomponent* warning_alarm(icalcomponent* vevent) {
    for (icalcomponent* alarm = icalcomponent_get_first_component(vevent, ICAL_VALARM_COMPONENT);
         alarm != nullptr;
         alarm = icalcomponent_get_next_component(vevent, ICAL_VALARM_COMPONENT)) {
        icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if (trigger == nullptr) continue;
        const icaltriggertype when = icalproperty_get_trigger(trigger);
        // A null time means the trigger is a duration and not a fixed moment. A duration of zero
        // counts as well as a negative one; an alarm after the start or at a fixed time is passed
        // over.
        if (icaltime_is_null_time(when.time) && icaldurationtype_as_int(when.duration) <= 0)
            return alarm;
    }
    return nullptr;
}

// Whether two overriding VEVENTs move the same date to the same times.
bool same_move(icalcomponent* a, icalcomponent* b) {
    for (const icalproperty_kind kind :
         {ICAL_RECURRENCEID_PROPERTY, ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY})
        if (written_time(a, kind) != written_time(b, kind)) return false;
    icalproperty* status = icalcomponent_get_first_property(a, ICAL_STATUS_PROPERTY);
    return status == nullptr || icalproperty_get_status(status) != ICAL_STATUS_CANCELLED;
}

bool is_override(icalcomponent* vevent) {
    return icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY) != nullptr;
}

// Whether two records give the same days and times (their SUMMARY, early
// warning and display apart).
bool same_dates(const EventRecord& a, const EventRecord& b) {
    const auto block_a = a.repeat_block().bytes();
    const auto block_b = b.repeat_block().bytes();
    // The repeat block is compared only up to the offset of the early warning, because a change of
    // warning touches the alarm and must not cause the dates to be rewritten. The event number is
    // left out too: the old record comes from an import, which numbers it by itself.
    return a.type() == b.type() && a.start_date_text() == b.start_date_text() &&
           a.start_time_text() == b.start_time_text() && a.end_time_text() == b.end_time_text() &&
           a.link() == b.link() &&
           std::equal(block_a.begin(), block_a.begin() + RepeatBlock::kEarlyWarning,
                      block_b.begin());
}

bool same_entries(const std::vector<PlacedReschedule>& old,
                  const std::vector<const RescheduleRecord*>& now, std::int32_t number) {
    if (old.size() != now.size()) return false;
    // Entries are compared pairwise in file order, so the same entries in another order count as a
    // change. The old ones first take the event's present number, as the number an import gave
    // them would make them all differ.
    for (std::size_t i = 0; i < old.size(); ++i) {
        RescheduleRecord entry = old[i].record;
        entry.set_event_number(number);
        if (!(entry == *now[i])) return false;
    }
    return true;
}

}  // namespace

// From the start of last year to the end of the fifth year ahead: any day in 2024 gives 1 January
// 2023 to 31 December 2029.
Horizon default_horizon(const Date& today) {
    return Horizon{Date{1, 1, today.year - 1}, Date{12, 31, today.year + 5}};
}

// Event 12 of a file with the id "abc" becomes "12-abc@quorvel"; the UID stays the same from one
// export to the next as long as number and file id do.
std::string event_uid(std::int32_t event_number, std::string_view file_id) {
    return std::to_string(event_number) + "-" + std::string(file_id) + "@quorvel";
}

struct Exporter::State {
    ExportSettings settings;
    EventsFileHeader header;
    // The records as stored, used for UIDs, comparisons and the record properties. The repaired
    // copies in `events` serve to work out dates; writing their cleared links to the calendar
    // would change the record on its way back.
    std::vector<EventRecord> originals;
    std::vector<EventRecord> events;  // dangling links repaired
    std::vector<RescheduleRecord> reschedules;
    OccurrenceObserver quiet;
    // Built from `events`, `reschedules` and `quiet`. Members are initialized in the order they
    // are declared, so this one has to stay below those three.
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
            const RepeatRule rule = RepeatRule::of(record, settings.century);
            if (record.is_repeating() && rule.event_link() && !sources.find_event(rule.link))
                record.set_link(0);
        }
    }

    // The time comes from the settings and not from the clock, so that the events of one export
    // carry the same stamp.
    icalproperty* dtstamp() const { return icalproperty_new_dtstamp(utc_time(settings.stamp)); }
    void add_event(icalcomponent* calendar, std::size_t index, const std::string& uid);
    void patch_event(icalcomponent* calendar, icalcomponent* master, std::size_t index,
                     const ImportedCalendar& old);
    bool patch_date_of_its_own(icalcomponent* calendar, icalcomponent* vevent, std::size_t index,
                               const ImportedEvent* old);
    std::vector<icalcomponent*> keep_dates_of_their_own(icalcomponent* calendar,
                                                        icalcomponent* master,
                                                        const std::string& uid,
                                                        const ImportedCalendar& old_calendar,
                                                        bool& dropped);
    // Takes over the components in `moved`: each is either added to the calendar or freed.
    void replace_moved_overrides(icalcomponent* calendar, icalcomponent* master,
                                 const std::string& uid, const std::vector<icalcomponent*>& held,
                                 const ImportedEvent* old, std::vector<icalcomponent*> moved) const;
    void stamp(icalcomponent* vevent) const;
    std::optional<std::size_t> live_index(std::int32_t number) const;
    std::optional<std::int32_t> number_of_identity(const std::string& identity) const;
    void add_dates(icalcomponent* vevent, std::size_t index, const EventTimes& times);
    std::vector<JulianDay> occurrence_days(EventRecord& record, JulianDay from);
    Component new_calendar() const;
};

Component Exporter::State::new_calendar() const {
    Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kProductId));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    // These properties carry what no VEVENT can: the file's id, the century its two-digit years
    // are read in, the horizon and the file header. The header is raw bytes and goes through
    // encode_field to survive as a text value.
    add_x_property(calendar.get(), "X-QUORVEL-FILE", settings.file_id);
    add_x_property(calendar.get(), "X-QUORVEL-CENTURY", std::to_string(settings.century));
    add_x_property(calendar.get(), "X-QUORVEL-HORIZON",
                   date_text(settings.horizon.first) + "/" + date_text(settings.horizon.last));
    const auto& bytes = header.bytes();
    add_x_property(calendar.get(), "X-QUORVEL-HEADER",
                   encode_field(std::string(bytes.begin(), bytes.end())));
    return calendar;
}

std::vector<JulianDay> Exporter::State::occurrence_days(EventRecord& record, JulianDay from) {
    return EventRule(record, sources).occurrence_days(from, last_day);
}

// Gives the VEVENT its dates by the first way that fits: a single DTSTART for an event that does
// not repeat, DTSTART with an RRULE when one says exactly what the rule says, else DTSTART with
// the listed dates of the horizon as RDATEs. The changes of single dates are left to add_event.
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
        // A VEVENT needs a DTSTART even when its event falls on no day, so an EXDATE of the same
        // value takes that one date away again. The horizon's first day stands in when the
        // record's start is not a valid date.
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
        // The search begins one day before the start so that the start itself can be found.
        // DTSTART has to be a day the rule selects, since iCalendar counts it as an occurrence: a
        // Monday rule starting on a Wednesday gets the next Monday.
        const auto first = next_selected_unlinked(rule, rule.start - 1, kLastFollowedDay);
        // A rule that selects no day at all still goes out, with its one date taken back.
        if (!first) return set_no_date();
        const std::string text =
            *rrule + (rule.expiry ? until_part(*rule.expiry, times.start.has_value()) : "");
        // The RRULE is checked against the rule over a few years of the horizon,
        // from an occurrence on (the RRULE's later dates are the same from there).
        const auto checked_from =
            next_selected_unlinked(rule, std::max(*first, first_day) - 1, kLastFollowedDay);
        // The window ends at the horizon's end or 400 days on, whichever is earlier. If it holds
        // no occurrence, there is nothing to compare and the RRULE is used as it is.
        const JulianDay checked_to = std::min(last_day, std::max(*first, first_day) + kCheckedDays);
        const icalrecurrencetype recurrence = icalrecurrencetype_from_string(text.c_str());
        bool agrees = true;
        if (checked_from && *checked_from <= checked_to) {
            std::vector<JulianDay> expected;
            const LinkBase unlinked;
            // The expected days come from asking the rule itself about each day of the window,
            // with no linked event, so they do not depend on how the RRULE text was made.
            for (DayFacts day = DayFacts::of(*checked_from); day.day <= checked_to; day.advance())
                if (rule_selects(rule, day, unlinked)) expected.push_back(day.day);
            // libical's own expansion, slow, only where the simple one differs.
            const icaltimetype dtstart = times.at(date_of_day(*checked_from));
            const auto simple = expand_simple_rrule(recurrence, dtstart, checked_to);
            agrees = (simple && *simple == expected) ||
                     expand_rrule(text, dtstart, checked_to, SIZE_MAX) == expected;
        }
        // An RRULE that gives even one day too many or too few is not used; the code falls through
        // to the listed dates, which hold for the horizon only but are exact there.
        if (agrees) {
            set_start(*first);
            icalcomponent_add_property(vevent, icalproperty_new_rrule(recurrence));
            return;
        }
    }
    // Here dates before the horizon are not given, whereas an RRULE keeps the event's true first
    // occurrence. Days of 3, 17 and 31 March become a DTSTART on the 3rd and two RDATEs.
    const std::vector<JulianDay> days = occurrence_days(record, first_day);
    if (days.empty()) return set_no_date();
    set_start(days.front());
    for (auto day = days.begin() + 1; day != days.end(); ++day)
        icalcomponent_add_property(vevent, rdate(times.at(date_of_day(*day))));
}

// Adds one VEVENT for the event and then one overriding VEVENT, under the same UID, for each moved
// date. A one-time event gives exactly one VEVENT, which patch_date_of_its_own relies on.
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
        // The entry is kept with its place in the file before it is judged, so that removed
        // entries and those with unreadable dates also come back on import. What follows decides
        // only what other programs see of it.
        fields.reschedules.push_back({static_cast<int>(place), entry});
        if (entry.is_removed() || !record.is_repeating()) continue;
        const auto occurrence = read_stored_date(entry.occurrence_date_text(), settings.century);
        if (!occurrence) continue;
        // A deleted occurrence becomes an EXDATE at the event's own start time. A moved one waits
        // until the master is in the calendar; an entry with no readable new date changes nothing
        // visible.
        if (entry.deletes_occurrence()) {
            icalcomponent_add_property(vevent, icalproperty_new_exdate(times.at(*occurrence)));
        } else if (read_stored_date(entry.new_date_text(), settings.century)) {
            moved.push_back(&entry);
        }
    }
    add_record_properties(vevent, fields);

    const RepeatRule rule = RepeatRule::of(record, settings.century);
    if (rule.early_warning > 0) {
        icalcomponent* alarm = icalcomponent_new_valarm();
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icaltriggertype trigger{};
        // The null time marks the trigger as relative to the start. A warning of 3 days is written
        // as -P3D.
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
        // Both dates can be taken without a check: an entry got into `moved` only after each of
        // them had been read with the same century.
        const Date occurrence = *read_stored_date(entry->occurrence_date_text(), settings.century);
        const Date new_date = *read_stored_date(entry->new_date_text(), settings.century);
        const EventTimes new_times = moved_times(times, *entry);
        icalcomponent* override_event = icalcomponent_new_vevent();
        icalcomponent_add_property(override_event, icalproperty_new_uid(uid.c_str()));
        icalcomponent_add_property(override_event, dtstamp());
        // RECURRENCE-ID names the occurrence by its old date and the event's own time, not the new
        // one; with the new time it would match no date of the series.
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
    // The indexes of live records go in rising order, which write_calendar needs to walk both
    // lists in step.
    for (std::size_t i = 0; i < file.events.size(); ++i)
        if (file.events[i].is_live()) exported_.push_back(i);
}

Exporter::~Exporter() = default;

// An override identity is not handed out as a UID: it names one date of another program's series,
// so such an event gets a UID made from its own number.
std::string Exporter::uid_of(std::size_t index) const {
    const std::int32_t number = state_->originals[index].event_number();
    const auto foreign = state_->settings.foreign_uids.find(number);
    if (foreign != state_->settings.foreign_uids.end() && !is_override_identity(foreign->second))
        return foreign->second;
    return event_uid(number, state_->settings.file_id);
}

// Stops with false as soon as `write` refuses a piece, so what was written by then is an
// unfinished calendar.
bool Exporter::write_calendar(const std::function<bool(std::string_view)>& write) {
    Component calendar = state_->new_calendar();
    const auto as_text = [](const auto& record) {
        return std::string_view(reinterpret_cast<const char*>(record.bytes().data()),
                                record.bytes().size());
    };
    std::unordered_set<std::int32_t> numbers;
    // The records that are not exported go into calendar properties with their place, so that an
    // import can put the file together again in its old order.
    for (std::size_t index = 0, next = 0; index < state_->originals.size(); ++index) {
        const EventRecord& record = state_->originals[index];
        if (next < exported_.size() && exported_[next] == index) {
            ++next;
            numbers.insert(record.event_number());
        } else {
            add_x_property(calendar.get(), kKeptEventProperty, placed_text(index, as_text(record)));
        }
    }
    for (std::size_t place = 0; place < state_->reschedules.size(); ++place) {
        const RescheduleRecord& entry = state_->reschedules[place];
        // Entries of exported events travel inside their VEVENT; this keeps the others, whose
        // event number belongs to no exported event.
        if (numbers.count(entry.event_number()) == 0)
            add_x_property(calendar.get(), kKeptRescheduleProperty,
                           placed_text(place, as_text(entry)));
    }
    // The events are written one at a time after the calendar's own lines,
    // as the whole tree would write them, so that neither the components nor
    // the text of more than one event are ever held.
    constexpr std::string_view kEnd = "END:VCALENDAR\r\n";
    const std::string head = ical_text(calendar.get());
    // The calendar's text ends with the 15 characters of kEnd, which are cut off here and written
    // last. Without the cut the events would stand after the end of the calendar.
    if (!write(std::string_view(head).substr(0, head.size() - kEnd.size()))) return false;
    for (const std::size_t index : exported_) {
        // A calendar of its own for each event holds the master and its overrides together and
        // frees them when the round ends.
        const Component batch(icalcomponent_new_vcalendar());
        state_->add_event(batch.get(), index, uid_of(index));
        for (icalcomponent* vevent =
                 icalcomponent_get_first_component(batch.get(), ICAL_ANY_COMPONENT);
             vevent != nullptr;
             vevent = icalcomponent_get_next_component(batch.get(), ICAL_ANY_COMPONENT))
            if (!write(ical_text(vevent))) return false;
    }
    return write(kEnd);
}

std::string Exporter::calendar() {
    std::string text;
    write_calendar([&](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

std::string Exporter::event_calendar(std::size_t index, const std::string& uid) {
    Component calendar = state_->new_calendar();
    state_->add_event(calendar.get(), index, uid);
    return ical_text(calendar.get());
}

// Deleted records are passed over even if they bear the number, so an event deleted here is
// reported as absent.
std::optional<std::size_t> Exporter::State::live_index(std::int32_t number) const {
    for (std::size_t i = 0; i < originals.size(); ++i)
        if (originals[i].is_live() && originals[i].event_number() == number) return i;
    return std::nullopt;
}

std::optional<std::int32_t> Exporter::State::number_of_identity(const std::string& identity) const {
    for (const auto& [number, known] : settings.foreign_uids)
        if (known == identity) return number;
    return std::nullopt;
}

// SEQUENCE up, DTSTAMP and LAST-MODIFIED the time of the export.
void Exporter::State::stamp(icalcomponent* vevent) const {
    const int sequence = icalcomponent_get_sequence(vevent);
    // A missing or zero SEQUENCE becomes 1, and 4 becomes 5. The rise tells other programs that
    // their copy is out of date.
    icalcomponent_set_sequence(vevent, sequence > 0 ? sequence + 1 : 1);
    remove_properties(vevent, ICAL_DTSTAMP_PROPERTY);
    icalcomponent_add_property(vevent, dtstamp());
    remove_properties(vevent, ICAL_LASTMODIFIED_PROPERTY);
    icalcomponent_add_property(vevent, icalproperty_new_lastmodified(utc_time(settings.stamp)));
}

// The overriding VEVENT of another program that is the event at `index`
// here (a date of the series with a SUMMARY or a day of its own): its
// SUMMARY, start and end as the event has them, the rest as it was. False
// when an override cannot hold the event (it repeats here).
bool Exporter::State::patch_date_of_its_own(icalcomponent* calendar, icalcomponent* vevent,
                                            std::size_t index, const ImportedEvent* old) {
    const EventRecord& record = originals[index];
    // One override stands for one date, so an event made repeating here has no room in it; the
    // caller then removes the VEVENT.
    if (record.is_repeating()) return false;
    if (old != nullptr) {
        // The old record gets the present number before the comparison, as its import numbered it
        // on its own. When they are equal, the VEVENT is left untouched, without a new stamp.
        EventRecord as_written = old->fields.record;
        as_written.set_event_number(record.event_number());
        if (as_written == record) return true;
    }
    const Component fresh_calendar(icalcomponent_new_vcalendar());
    // The UID is left empty because this VEVENT only lends its SUMMARY, DTSTART and DTEND; the
    // file's own UID and RECURRENCE-ID stay in place.
    add_event(fresh_calendar.get(), index, "");
    icalcomponent* fresh = vevents_of(fresh_calendar.get()).front();
    if (old == nullptr || old->fields.record.description() != record.description())
        replace_properties(vevent, fresh, ICAL_SUMMARY_PROPERTY, TimeStyle());
    if (old == nullptr || !same_dates(old->fields.record, record)) {
        // The style is read before the loop replaces the DTSTART it is read from.
        const TimeStyle style = TimeStyle::of(calendar, vevent);
        for (const icalproperty_kind kind : {ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY})
            replace_properties(vevent, fresh, kind, style);
        // iCalendar allows DTEND or DURATION but not both, and the old DURATION would no longer
        // fit the new times.
        remove_properties(vevent, ICAL_DURATION_PROPERTY);
    }
    stamp(vevent);
    return true;
}

namespace {

// The master of the event as the file held it when it was imported.
const ImportedEvent* old_master(const ImportedCalendar& old_calendar) {
    const ImportedEvent* old = nullptr;
    for (const ImportedEvent& event : old_calendar.events)
        if (event.recurrence_id.empty() && old == nullptr) old = &event;
    return old;
}

// The master of a calendar just written, and its overrides.
icalcomponent* fresh_master(icalcomponent* calendar, std::vector<icalcomponent*>& overrides) {
    icalcomponent* fresh = nullptr;
    for (icalcomponent* vevent : vevents_of(calendar)) {
        if (is_override(vevent)) {
            overrides.push_back(vevent);
        } else {
            fresh = vevent;
        }
    }
    return fresh;
}

// The master's EXDATEs of the dates that overrides kept in `held` hold go.
void include_held_dates(icalcomponent* master, const std::vector<icalcomponent*>& held) {
    // Dates are compared as local days, not as texts, since the EXDATE and the RECURRENCE-ID may
    // be given in different zones or forms. An excluded date that an override still fills would
    // tell other programs two different things.
    const auto held_date = [&](icalproperty* exdate) {
        const Date excluded =
            date_of(local_of(icalproperty_get_datetime_with_component(exdate, master)));
        return std::any_of(held.begin(), held.end(), [&](icalcomponent* vevent) {
            icalproperty* id = icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY);
            return date_of(local_of(icalproperty_get_datetime_with_component(id, vevent))) ==
                   excluded;
        });
    };
    std::vector<icalproperty*> excluded_held;
    for (icalproperty* exdate = icalcomponent_get_first_property(master, ICAL_EXDATE_PROPERTY);
         exdate != nullptr; exdate = icalcomponent_get_next_property(master, ICAL_EXDATE_PROPERTY))
        if (held_date(exdate)) excluded_held.push_back(exdate);
    for (icalproperty* exdate : excluded_held) {
        icalcomponent_remove_property(master, exdate);
        icalproperty_free(exdate);
    }
}

// Copies of our overrides, in the file's style.
std::vector<icalcomponent*> moved_copies(const std::vector<icalcomponent*>& overrides,
                                         const TimeStyle& style) {
    std::vector<icalcomponent*> moved;
    for (icalcomponent* vevent : overrides) {
        icalcomponent* copy = icalcomponent_new_clone(vevent);
        for (const icalproperty_kind kind :
             {ICAL_RECURRENCEID_PROPERTY, ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY})
            for (icalproperty* property = icalcomponent_get_first_property(copy, kind);
                 property != nullptr; property = icalcomponent_get_next_property(copy, kind))
                style.apply(property);
        moved.push_back(copy);
    }
    return moved;
}

// The master's alarm as the event's warning has it, when the warning changed.
void replace_warning_alarm(icalcomponent* master, icalcomponent* fresh, const EventRecord* before,
                           const EventRecord& record) {
    const auto warning = [](const EventRecord& r) { return r.early_warning_text(); };
    // An unchanged warning leaves the file's alarm as it is, with settings of its own such as a
    // sound or text.
    if (before != nullptr && warning(*before) == warning(record)) return;
    // Only the alarm that gave the old warning goes; other alarms stay.
    icalcomponent* alarm = warning_alarm(master);
    // If the old warning was "00", an alarm found here was not what gave it, so it stays. A new
    // warning of zero adds nothing, because the fresh VEVENT then has no alarm.
    if (alarm != nullptr && (before == nullptr || warning(*before) != "00")) {
        icalcomponent_remove_component(master, alarm);
        icalcomponent_free(alarm);
    }
    if (icalcomponent* ours = icalcomponent_get_first_component(fresh, ICAL_VALARM_COMPONENT))
        icalcomponent_add_component(master, icalcomponent_new_clone(ours));
}

}  // namespace

// The other program's dates of their own that are events here stay as they
// are, changed as their events are; those deleted here go (`dropped`), their
// dates excluded again. The overrides kept.
std::vector<icalcomponent*> Exporter::State::keep_dates_of_their_own(
    icalcomponent* calendar, icalcomponent* master, const std::string& uid,
    const ImportedCalendar& old_calendar, bool& dropped) {
    std::vector<icalcomponent*> held;
    for (icalcomponent* vevent : vevents_of(calendar)) {
        if (vevent == master || !is_override(vevent)) continue;
        const char* vevent_uid = icalcomponent_get_uid(vevent);
        if (vevent_uid == nullptr || uid != vevent_uid) continue;
        const std::string recurrence_id = written_time(vevent, ICAL_RECURRENCEID_PROPERTY);
        const auto number = number_of_identity(override_identity(uid, recurrence_id));
        // An override with no known identity is not an event of its own here;
        // replace_moved_overrides deals with it.
        if (!number) continue;
        const ImportedEvent* as_written = nullptr;
        for (const ImportedEvent& event : old_calendar.events)
            if (event.recurrence_id == recurrence_id) as_written = &event;
        // If the event was deleted here or now repeats, its override goes. Setting `dropped` makes
        // the caller write the EXDATEs again, or the series would show that date at its usual
        // time.
        const auto its_index = live_index(*number);
        if (its_index && patch_date_of_its_own(calendar, vevent, *its_index, as_written)) {
            held.push_back(vevent);
        } else {
            icalcomponent_remove_component(calendar, vevent);
            icalcomponent_free(vevent);
            dropped = true;
        }
    }
    return held;
}

// An override of the file that moves a date as one of ours (`moved`) does
// stays as it was (with what else it holds), and so does one whose date the
// event never held (its import refused it); the others go, and the rest of
// ours come in.
void Exporter::State::replace_moved_overrides(icalcomponent* calendar, icalcomponent* master,
                                              const std::string& uid,
                                              const std::vector<icalcomponent*>& held,
                                              const ImportedEvent* old,
                                              std::vector<icalcomponent*> moved) const {
    // The date counts as never held when the old import made no live entry for it. If there is no
    // old master, or the date cannot be written as a stored one, the override is treated like any
    // other.
    const auto never_held = [&](icalcomponent* vevent) {
        if (old == nullptr) return false;
        icalproperty* id = icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY);
        const auto date = stored_date_text(
            date_of(local_of(icalproperty_get_datetime_with_component(id, vevent))),
            settings.century);
        return date && std::none_of(old->fields.reschedules.begin(), old->fields.reschedules.end(),
                                    [&](const PlacedReschedule& entry) {
                                        return !entry.record.is_removed() &&
                                               entry.record.occurrence_date_text() == *date;
                                    });
    };
    // The overrides to judge are chosen first: those of this UID, without the master, the held
    // ones and those never held. VEVENTs of other events in the same calendar are not touched.
    std::vector<icalcomponent*> old_overrides;
    for (icalcomponent* vevent : vevents_of(calendar)) {
        const char* vevent_uid = icalcomponent_get_uid(vevent);
        if (vevent != master && is_override(vevent) && vevent_uid != nullptr && uid == vevent_uid &&
            std::find(held.begin(), held.end(), vevent) == held.end() && !never_held(vevent))
            old_overrides.push_back(vevent);
    }
    for (icalcomponent* vevent : old_overrides) {
        const auto same = std::find_if(moved.begin(), moved.end(), [&](icalcomponent* ours) {
            return same_move(vevent, ours);
        });
        // The file's override wins over ours because it may hold a place or notes that ours lacks.
        // Ours is freed and taken from the list, so it is not added below and cannot match twice.
        if (same != moved.end()) {
            icalcomponent_free(*same);
            moved.erase(same);
            continue;
        }
        icalcomponent_remove_component(calendar, vevent);
        icalcomponent_free(vevent);
    }
    for (icalcomponent* vevent : moved) icalcomponent_add_component(calendar, vevent);
}

// Changes the master and its overrides in place, by comparing the record now with the record the
// old text gives. Parts that did not change keep the other program's wording and properties.
void Exporter::State::patch_event(icalcomponent* calendar, icalcomponent* master, std::size_t index,
                                  const ImportedCalendar& old_calendar) {
    const ImportedEvent* old = old_master(old_calendar);
    const EventRecord& record = originals[index];
    const std::int32_t number = record.event_number();
    const char* uid_text = icalcomponent_get_uid(master);
    const std::string uid = uid_text != nullptr ? uid_text : "";
    const Component fresh_calendar(icalcomponent_new_vcalendar());
    add_event(fresh_calendar.get(), index, uid);
    std::vector<icalcomponent*> fresh_overrides;
    icalcomponent* fresh = fresh_master(fresh_calendar.get(), fresh_overrides);
    if (fresh == nullptr) return;
    std::vector<const RescheduleRecord*> entries;
    for (const RescheduleRecord& entry : reschedules)
        if (entry.event_number() == number) entries.push_back(&entry);

    bool dropped = false;
    // This goes first because its two results are needed below: `dropped` forces new EXDATEs, and
    // `held` says which overrides and dates to spare.
    const std::vector<icalcomponent*> held =
        keep_dates_of_their_own(calendar, master, uid, old_calendar, dropped);

    const EventRecord* before = old != nullptr ? &old->fields.record : nullptr;
    // Read while the master still has its old DTSTART; once that is replaced, the file's zone
    // could no longer be told from it.
    const TimeStyle style = TimeStyle::of(calendar, master);
    const TimeStyle local;
    if (before == nullptr || before->description() != record.description())
        replace_properties(master, fresh, ICAL_SUMMARY_PROPERTY, local);
    const bool dates_changed = before == nullptr || !same_dates(*before, record);
    // The properties are replaced together, since an RRULE or RDATE left from the old dates would
    // add days to the new ones. An old EXRULE would take days away and a DURATION would clash with
    // DTEND, so both go as well.
    if (dates_changed) {
        for (const icalproperty_kind kind :
             {ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY, ICAL_RRULE_PROPERTY, ICAL_RDATE_PROPERTY})
            replace_properties(master, fresh, kind, style);
        remove_properties(master, ICAL_DURATION_PROPERTY);
        remove_properties(master, ICAL_EXRULE_PROPERTY);
    }
    // `old` is read only when the dates did not change, and that already implies it is not null.
    // The order of the tests has to stay.
    if (dates_changed || dropped || !same_entries(old->fields.reschedules, entries, number)) {
        // The fresh EXDATEs come in first, then those of held dates are taken out, as copying
        // afterwards would bring them back. The overrides follow so that both agree on which dates
        // are moved.
        replace_properties(master, fresh, ICAL_EXDATE_PROPERTY, style);
        include_held_dates(master, held);
        replace_moved_overrides(calendar, master, uid, held, old,
                                moved_copies(fresh_overrides, style));
    }
    replace_warning_alarm(master, fresh, before, record);
    // The X properties are replaced whatever changed, because they carry the record itself and
    // would otherwise give back the old one on import.
    replace_own_x_properties(master, fresh);
    stamp(master);
}

std::string Exporter::patched_calendar(std::size_t index, const std::string& old_text,
                                       std::vector<std::string>& messages) {
    const Component root = parse_text(old_text, messages);
    icalcomponent* master = nullptr;
    if (root && icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT)
        for (icalcomponent* vevent : vevents_of(root.get()))
            if (!is_override(vevent) && master == nullptr) master = vevent;
    // Text that is no calendar, or has no master with a UID, offers nothing to patch, so the event
    // is written as a new calendar under the UID uid_of gives.
    if (master == nullptr || icalcomponent_get_uid(master) == nullptr)
        return event_calendar(index, uid_of(index));
    // The old text is read with the same century as this export, so that equal dates give equal
    // stored texts and do not look like changes.
    const ImportedCalendar old = read_ics(old_text, ImportSettings{state_->settings.century});
    state_->patch_event(root.get(), master, index, old);
    return ical_text(root.get());
}

}  // namespace qv::ical
