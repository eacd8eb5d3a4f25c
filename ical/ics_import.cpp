#include "ical/ics_import.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "dates/stored_date.h"
#include "ical/field_text.h"
#include "ical/libical_support.h"
#include "ical/rule_mapping.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "repeat/occurrence_rule.h"

namespace qv::ical {
namespace {

// The first eight bytes of the repeat block of an event that does not repeat.
constexpr RepeatCodes kNoRepeat = {' ', ' ', '0', '0', '0', '0', '0', '0'};

// How far a mapped rule is compared with the RRULE it came from.
constexpr JulianDay kComparedDays = 366 * 8;

std::string summary_text(icalcomponent* vevent) {
    const char* summary = icalcomponent_get_summary(vevent);
    return summary != nullptr ? summary : "";
}

std::string label_of(icalcomponent* vevent) {
    std::string label = summary_text(vevent);
    if (label.empty()) {
        const char* uid = icalcomponent_get_uid(vevent);
        label = uid != nullptr ? std::string("UID ") + uid : "(no SUMMARY, no UID)";
    }
    return label;
}

std::string iso_date(const Date& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

// A time of UTC as the local wall clock; other times are read as they stand
// (in their own zone).
icaltimetype wall_clock(icaltimetype value) {
    if (value.is_date || !icaltime_is_utc(value)) return value;
    const platform::LocalTime local = platform::local_time_of(icaltime_as_timet(value));
    return date_time_value(Date{local.month, local.day, local.year},
                           TimeOfDay{local.hour, local.minute});
}

std::string stored_time(const icaltimetype& value) {
    if (value.is_date) return std::string(kNoTime);
    return stored_time_text(TimeOfDay{value.hour, value.minute});
}

int minutes_of(const icaltimetype& value) { return value.hour * 60 + value.minute; }

// The description a SUMMARY gives: code page 437, at most 32 characters.
std::string description_of(const std::string& summary, ImportedEvent& event) {
    int lost = 0;
    std::string text = platform::utf8_to_cp437(summary, &lost);
    if (lost > 0) event.summary_lost = summary;
    bool& cut = event.summary_cut;
    for (char& c : text)
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    cut = text.size() > EventRecord::kDescriptionLength;
    if (cut) text.resize(EventRecord::kDescriptionLength);
    return text;
}

class Reader {
  public:
    Reader(const ImportSettings& settings, ImportedCalendar& result)
        : settings_(settings), result_(result) {}

    void read_calendar(icalcomponent* root);

  private:
    void read_event(icalcomponent* vevent);
    void read_own(icalcomponent* vevent);
    std::optional<ImportedEvent> read_foreign(icalcomponent* vevent, std::string& reason);
    bool read_times(icalcomponent* vevent, EventRecord& record, std::string& reason);
    bool read_rule(icalcomponent* vevent, EventRecord& record, std::string& reason);
    bool rule_changed(icalcomponent* vevent, const EventRecord& record) const;
    void read_exceptions(icalcomponent* vevent, ImportedEvent& event);
    void attach_override(icalcomponent* vevent);
    std::optional<std::string> stored(const Date& date, std::string& reason) const;
    void refuse(icalcomponent* vevent, std::string reason) {
        result_.refusals.push_back({label_of(vevent), std::move(reason)});
    }

    const ImportSettings& settings_;
    ImportedCalendar& result_;
    std::map<std::string, std::size_t> by_uid_;  // imported events, by UID
    std::vector<icalcomponent*> overrides_;
};

std::optional<std::string> Reader::stored(const Date& date, std::string& reason) const {
    if (!is_valid_date(date)) {
        reason = "its date " + iso_date(date) + " does not exist";
        return std::nullopt;
    }
    auto text = stored_date_text(date, settings_.century);
    if (!text)
        reason = "its date " + iso_date(date) + " lies outside " +
                 std::to_string(settings_.century) + "-" + std::to_string(settings_.century + 99) +
                 ", the years the events file can hold";
    return text;
}

void Reader::read_calendar(icalcomponent* root) {
    if (icalcomponent_isa(root) == ICAL_VCALENDAR_COMPONENT) {
        if (const auto id = x_property_value(root, "X-QUORVEL-FILE")) result_.file_id = *id;
        const auto header_text = x_property_value(root, "X-QUORVEL-HEADER");
        const auto bytes = header_text ? decode_field(*header_text) : std::nullopt;
        if (bytes && bytes->size() == EventsFileHeader::kSize) {
            EventsFileHeader header;
            std::copy(bytes->begin(), bytes->end(), header.bytes().begin());
            result_.header = header;
        }
        for (const std::string& value : x_property_values(root, kKeptEventProperty))
            if (const auto placed = read_placed(value, EventRecord::kSize)) {
                PlacedEvent kept{placed->first, {}};
                std::copy(placed->second.begin(), placed->second.end(),
                          kept.record.bytes().begin());
                result_.kept_events.push_back(kept);
            }
        for (const std::string& value : x_property_values(root, kKeptRescheduleProperty))
            if (const auto placed = read_placed(value, RescheduleRecord::kSize)) {
                PlacedReschedule kept{placed->first, {}};
                std::copy(placed->second.begin(), placed->second.end(),
                          kept.record.bytes().begin());
                result_.kept_reschedules.push_back(kept);
            }
    }
    for (icalcomponent* vevent : vevents_of(root)) {
        if (icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY) != nullptr) {
            overrides_.push_back(vevent);
        } else {
            read_event(vevent);
        }
    }
    for (icalcomponent* vevent : overrides_) attach_override(vevent);
}

void Reader::read_event(icalcomponent* vevent) {
    if (has_record_properties(vevent)) return read_own(vevent);
    std::string reason;
    auto event = read_foreign(vevent, reason);
    if (!event) return refuse(vevent, reason);
    if (!event->uid.empty()) by_uid_[event->uid] = result_.events.size();
    result_.events.push_back(std::move(*event));
}

void Reader::read_own(icalcomponent* vevent) {
    std::string problem;
    auto fields = read_record_properties(vevent, problem);
    if (!fields) return refuse(vevent, "its Quorvel fields are damaged: " + problem);
    ImportedEvent event{std::move(*fields), {}, true, false, false};
    const char* uid = icalcomponent_get_uid(vevent);
    event.uid = uid != nullptr ? uid : "";
    EventRecord& record = event.fields.record;

    // What another program changed since the export.
    std::string summary = platform::cp437_to_utf8(record.description());
    while (!summary.empty() && summary.back() == ' ') summary.pop_back();
    if (summary_text(vevent) != summary) {
        record.set_description(description_of(summary_text(vevent), event));
        event.changed = true;
    }
    const icaltimetype start = wall_clock(icalcomponent_get_dtstart(vevent));
    const auto own_start = read_stored_time(record.start_time_text());
    EventRecord moved = record;
    if (!icaltime_is_null_time(start) && !start.is_date && own_start &&
        (start.hour != own_start->hour || start.minute != own_start->minute) &&
        read_times(vevent, moved, problem)) {
        record.set_start_time_text(moved.start_time_text());
        record.set_end_time_text(moved.end_time_text());
        event.changed = true;
    }
    if (!record.is_repeating() && !icaltime_is_null_time(start)) {
        const auto date = stored_date_text(date_of(start), settings_.century);
        const auto own_date = read_stored_date(record.start_date_text(), settings_.century);
        if (date && own_date && !(*own_date == date_of(start))) {
            record.set_start_date_text(*date);
            event.changed = true;
        }
    }
    if (rule_changed(vevent, record)) {
        // Another program changed how the event repeats: its RRULE is taken
        // like any other program's, or the event keeps its own rule.
        EventRecord changed = record;
        RepeatBlock block = changed.repeat_block();
        block.set_expiry_text("        ");
        if (!changed.is_repeating()) store_codes(kNoRepeat, block);
        changed.set_repeat_block(block);
        changed.set_link(0);
        if (read_times(vevent, changed, problem) && read_rule(vevent, changed, problem)) {
            if (!changed.is_repeating() ||
                icalcomponent_get_first_property(vevent, ICAL_RRULE_PROPERTY) == nullptr) {
                changed.set_type(EventType::NonRepeating);
                changed.set_repeat_answer('n');
                block = changed.repeat_block();
                store_codes(kNoRepeat, block);
                changed.set_repeat_block(block);
            }
            changed.set_start_time_text(record.start_time_text());
            changed.set_end_time_text(record.end_time_text());
            record = changed;
            event.changed = true;
        } else {
            refuse(vevent, "its changed rule is not taken, it keeps its own: " + problem);
        }
    }
    const std::size_t entries = event.fields.reschedules.size();
    read_exceptions(vevent, event);
    if (event.fields.reschedules.size() != entries) event.changed = true;
    if (!event.uid.empty()) by_uid_[event.uid] = result_.events.size();
    result_.events.push_back(std::move(event));
}

// Whether an EXDATE takes the start back: export's way of giving an event
// with no date at all.
bool start_excluded(icalcomponent* vevent) {
    const Date start = date_of(icalcomponent_get_dtstart(vevent));
    for (icalproperty* exdate = icalcomponent_get_first_property(vevent, ICAL_EXDATE_PROPERTY);
         exdate != nullptr; exdate = icalcomponent_get_next_property(vevent, ICAL_EXDATE_PROPERTY))
        if (date_of(icalproperty_get_exdate(exdate)) == start) return true;
    return false;
}

// Whether the VEVENT's RRULE is no longer the one export writes for the record.
bool Reader::rule_changed(icalcomponent* vevent, const EventRecord& record) const {
    if (icalcomponent_get_first_property(vevent, ICAL_RDATE_PROPERTY) != nullptr) return false;
    icalproperty* property = icalcomponent_get_first_property(vevent, ICAL_RRULE_PROPERTY);
    const RepeatRule rule = RepeatRule::of(record, settings_.century);
    const auto exact = record.is_repeating() ? exact_rrule(rule) : std::nullopt;
    if (property == nullptr) return exact.has_value() && !start_excluded(vevent);
    if (!exact) return !record.is_repeating();  // listed dates stand for other rules
    const bool timed = read_stored_time(record.start_time_text()).has_value();
    const std::string expected = *exact + (rule.expiry ? until_part(*rule.expiry, timed) : "");
    icalrecurrencetype written = icalrecurrencetype_from_string(expected.c_str());
    icalrecurrencetype found = icalproperty_get_rrule(property);
    // libical gives no text for a rule it cannot write: that rule is a change.
    const char* written_text = icalrecurrencetype_as_string(&written);
    const char* found_text = icalrecurrencetype_as_string(&found);
    if (written_text == nullptr || found_text == nullptr) return written_text != found_text;
    return std::string_view(written_text) != std::string_view(found_text);
}

bool Reader::read_times(icalcomponent* vevent, EventRecord& record, std::string& reason) {
    const icaltimetype start = wall_clock(icalcomponent_get_dtstart(vevent));
    const icaltimetype end = wall_clock(icalcomponent_get_dtend(vevent));
    const auto date = stored(date_of(start), reason);
    if (!date) return false;
    std::string end_time(kNoTime);
    if (!icaltime_is_null_time(end)) {
        const JulianDay days = to_day_number(date_of(end)) - to_day_number(date_of(start));
        if (start.is_date) {
            if (days > 1) {
                reason = "it lasts " + std::to_string(days) + " days; an event lasts one day";
                return false;
            }
        } else if (days > 1 || (days == 1 && minutes_of(end) > 0)) {
            reason = "it runs past midnight; an event ends on its own day";
            return false;
        } else if (days == 0 && minutes_of(end) > minutes_of(start)) {
            end_time = stored_time(end);
        }
    }
    record.set_start_date_text(*date);
    record.set_start_time_text(stored_time(start));
    record.set_end_time_text(end_time);
    return true;
}

bool Reader::read_rule(icalcomponent* vevent, EventRecord& record, std::string& reason) {
    if (icalcomponent_get_first_property(vevent, ICAL_RDATE_PROPERTY) != nullptr) {
        reason = "extra dates (RDATE) have no repeat phrase";
        return false;
    }
    if (icalcomponent_get_first_property(vevent, ICAL_EXRULE_PROPERTY) != nullptr) {
        reason = "an exception rule (EXRULE) has no repeat phrase";
        return false;
    }
    icalproperty* rrule = icalcomponent_get_first_property(vevent, ICAL_RRULE_PROPERTY);
    if (rrule == nullptr) return true;
    if (icalcomponent_get_next_property(vevent, ICAL_RRULE_PROPERTY) != nullptr) {
        reason = "several RRULEs have no repeat phrase";
        return false;
    }
    const icalrecurrencetype recurrence = icalproperty_get_rrule(rrule);
    const icaltimetype start = icalcomponent_get_dtstart(vevent);
    const auto mapped = map_rrule(recurrence, start, reason);
    if (!mapped) {
        if (char* text =
                icalrecurrencetype_as_string_r(const_cast<icalrecurrencetype*>(&recurrence))) {
            reason += " (RRULE:" + std::string(text) + ")";
            icalmemory_free_buffer(text);
        }
        return false;
    }
    RepeatBlock block = record.repeat_block();
    store_codes(mapped->codes, block);
    if (mapped->expiry) {
        const auto expiry = stored(date_of_day(*mapped->expiry), reason);
        if (!expiry) return false;
        block.set_expiry_text(*expiry);
    }
    record.set_type(EventType::Repeating);
    record.set_repeat_answer('y');
    record.set_repeat_block(block);

    // The repeat block must give the RRULE's very dates.
    const RepeatRule rule = RepeatRule::of(record, settings_.century);
    JulianDay last = rule.start + kComparedDays;
    if (rule.expiry) last = std::min(last, *rule.expiry - 1);
    std::vector<JulianDay> expected{rule.start};
    for (JulianDay day :
         expand_rrule(icalrecurrencetype_as_string(const_cast<icalrecurrencetype*>(&recurrence)),
                      start, last, SIZE_MAX))
        if (day != rule.start) expected.push_back(day);
    std::vector<JulianDay> found;
    const LinkBase unlinked;
    for (DayFacts day = DayFacts::of(rule.start); day.day <= last; day.advance())
        if (rule_selects(rule, day, unlinked)) found.push_back(day.day);
    if (found != expected) {
        const auto differs =
            std::mismatch(found.begin(), found.end(), expected.begin(), expected.end());
        JulianDay at = differs.first != found.end() ? *differs.first : *differs.second;
        if (differs.first != found.end() && differs.second != expected.end())
            at = std::min(*differs.first, *differs.second);
        reason =
            "no repeat phrase gives its dates (they part on " + iso_date(date_of_day(at)) + ")";
        return false;
    }
    return true;
}

std::optional<ImportedEvent> Reader::read_foreign(icalcomponent* vevent, std::string& reason) {
    icalproperty* status = icalcomponent_get_first_property(vevent, ICAL_STATUS_PROPERTY);
    if (status != nullptr && icalproperty_get_status(status) == ICAL_STATUS_CANCELLED) {
        reason = "it is cancelled";
        return std::nullopt;
    }
    if (icaltime_is_null_time(icalcomponent_get_dtstart(vevent))) {
        reason = "it has no start (DTSTART)";
        return std::nullopt;
    }
    ImportedEvent event;
    const char* uid = icalcomponent_get_uid(vevent);
    event.uid = uid != nullptr ? uid : "";
    EventRecord& record = event.fields.record;
    record.set_type(EventType::NonRepeating);
    record.set_repeat_answer('n');
    record.set_special_print_text("   ");
    record.set_reserved_text("nnnn");
    RepeatBlock block = RepeatBlock::neutral();
    // The first alarm before the start gives the early warning, in whole days.
    for (icalcomponent* alarm = icalcomponent_get_first_component(vevent, ICAL_VALARM_COMPONENT);
         alarm != nullptr;
         alarm = icalcomponent_get_next_component(vevent, ICAL_VALARM_COMPONENT)) {
        icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if (trigger == nullptr) continue;
        const icaltriggertype when = icalproperty_get_trigger(trigger);
        if (!icaltime_is_null_time(when.time)) continue;
        const int seconds = icaldurationtype_as_int(when.duration);
        if (seconds > 0) continue;
        const int days = std::min(-seconds / (24 * 60 * 60), 99);
        const char digits[3] = {static_cast<char>('0' + days / 10),
                                static_cast<char>('0' + days % 10), 0};
        block.set_early_warning_text(digits);
        break;
    }
    record.set_repeat_block(block);
    record.set_description(description_of(summary_text(vevent), event));
    if (!read_times(vevent, record, reason) || !read_rule(vevent, record, reason))
        return std::nullopt;
    read_exceptions(vevent, event);
    if (!record.is_repeating() && !event.fields.reschedules.empty()) {
        reason = "it excludes its only date (EXDATE)";
        return std::nullopt;
    }
    return event;
}

// EXDATEs become deleted occurrences, unless the occurrence has an entry.
void Reader::read_exceptions(icalcomponent* vevent, ImportedEvent& event) {
    auto& entries = event.fields.reschedules;
    const std::int32_t number = event.fields.record.event_number();
    // Export excludes the start of an event with no date at all; that is no entry.
    const bool dates_listed =
        icalcomponent_get_first_property(vevent, ICAL_RRULE_PROPERTY) != nullptr ||
        icalcomponent_get_first_property(vevent, ICAL_RDATE_PROPERTY) != nullptr;
    const Date start = date_of(wall_clock(icalcomponent_get_dtstart(vevent)));
    for (icalproperty* exdate = icalcomponent_get_first_property(vevent, ICAL_EXDATE_PROPERTY);
         exdate != nullptr;
         exdate = icalcomponent_get_next_property(vevent, ICAL_EXDATE_PROPERTY)) {
        const Date excluded = date_of(wall_clock(icalproperty_get_exdate(exdate)));
        if (event.own && !dates_listed && excluded == start) continue;
        const auto date = stored_date_text(excluded, settings_.century);
        if (!date) continue;
        const bool known =
            std::any_of(entries.begin(), entries.end(), [&](const PlacedReschedule& e) {
                return !e.record.is_removed() && e.record.occurrence_date_text() == *date;
            });
        if (known) continue;
        entries.push_back({INT32_MAX, RescheduleRecord::in_force(
                                          number, *date, RescheduleRecord::kDeletedOccurrence,
                                          kNoTime, kNoTime)});
    }
}

// An overriding VEVENT moves (or, cancelled, deletes) one occurrence of the
// event with its UID.
void Reader::attach_override(icalcomponent* vevent) {
    const char* uid = icalcomponent_get_uid(vevent);
    const auto master = uid != nullptr ? by_uid_.find(uid) : by_uid_.end();
    if (master == by_uid_.end())
        return refuse(vevent, "it changes one date of an event that is not imported");
    ImportedEvent& event = result_.events[master->second];
    if (!event.fields.record.is_repeating()) return;
    std::string reason;
    const icaltimetype occurrence = wall_clock(icalproperty_get_recurrenceid(
        icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY)));
    const auto occurrence_date = stored(date_of(occurrence), reason);
    if (!occurrence_date) return refuse(vevent, reason);
    auto& entries = event.fields.reschedules;
    const bool known = std::any_of(entries.begin(), entries.end(), [&](const PlacedReschedule& e) {
        return !e.record.is_removed() && e.record.occurrence_date_text() == *occurrence_date;
    });
    if (known) return;  // its entry came with the event
    const std::int32_t number = event.fields.record.event_number();
    icalproperty* status = icalcomponent_get_first_property(vevent, ICAL_STATUS_PROPERTY);
    if (status != nullptr && icalproperty_get_status(status) == ICAL_STATUS_CANCELLED) {
        entries.push_back({INT32_MAX, RescheduleRecord::in_force(
                                          number, *occurrence_date,
                                          RescheduleRecord::kDeletedOccurrence, kNoTime, kNoTime)});
        event.changed = event.own;
        return;
    }
    EventRecord moved;
    if (!read_times(vevent, moved, reason)) return refuse(vevent, reason);
    entries.push_back(
        {INT32_MAX, RescheduleRecord::in_force(number, *occurrence_date, moved.start_date_text(),
                                               moved.start_time_text(), moved.end_time_text())});
    event.changed = event.own;
}

}  // namespace

ImportedCalendar read_ics(std::string_view text, const ImportSettings& settings) {
    quiet_libical();
    ImportedCalendar result;
    const std::string terminated(text.substr(0, text.find('\0')));
    Component root(icalparser_parse_string(terminated.c_str()));
    if (!root) {
        result.problem = "no iCalendar data (BEGIN:VCALENDAR ... END:VCALENDAR) found";
        return result;
    }
    Reader reader(settings, result);
    reader.read_calendar(root.get());
    return result;
}

}  // namespace qv::ical
