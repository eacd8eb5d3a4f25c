/*
 * Turns iCalendar text into records of the events file, and lists what it cannot take over as
 * refusals or notices. read_ics goes over the text twice: first for the calendar's own lines and
 * time zones, then for the VEVENTs, which a Reader places inside that calendar while it reads
 * their times. A VEVENT with record properties is rebuilt from them and then compared with its
 * standard properties; any other is mapped from the standard ones. Overriding VEVENTs wait for
 * finish(), as they may stand before the event they change, and the moves daylight saving time
 * causes are merged after them.
 */
#include "ical/ics_import.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "dates/stored_date.h"
#include "ical/field_text.h"
#include "ical/ics_stream.h"
#include "ical/libical_support.h"
#include "ical/local_rule.h"
#include "ical/rule_mapping.h"
#include "platform/cp437.h"
#include "platform/error_capture.h"
#include "repeat/occurrence_rule.h"

namespace qv::ical {
namespace {

// The first eight bytes of the repeat block of an event that does not repeat.
constexpr RepeatCodes kNoRepeat = {' ', ' ', '0', '0', '0', '0', '0', '0'};

// How far a mapped rule is compared with the RRULE it came from.
constexpr JulianDay kComparedDays = 366 * 8;

// libical returns null for a VEVENT without a SUMMARY; callers get an empty string instead and
// need no check of their own.
std::string summary_text(icalcomponent* vevent) {
    const char* summary = icalcomponent_get_summary(vevent);
    return summary != nullptr ? summary : "";
}

// The name under which refusals and notices list the VEVENT: its SUMMARY, else its UID, so that a
// user can find it in the file.
std::string label_of(icalcomponent* vevent) {
    std::string label = summary_text(vevent);
    if (label.empty()) {
        const char* uid = icalcomponent_get_uid(vevent);
        label = uid != nullptr ? std::string("UID ") + uid : "(no SUMMARY, no UID)";
    }
    return label;
}

// A date or time property of the VEVENT (EXDATE, RECURRENCE-ID) here.
icaltimetype local_time_of(icalproperty* property, icalcomponent* vevent) {
    // The lookup of a TZID goes from the VEVENT up to the calendar that holds it, so the VEVENT
    // must be inside the calendar when this runs.
    return local_of(icalproperty_get_datetime_with_component(property, vevent));
}

// The properties whose values give an event's dates: one libical cannot
// read leaves the event without a date it has.
constexpr const char* kDateProperties[] = {"RRULE",   "EXRULE", "RDATE",    "EXDATE",
                                           "DTSTART", "DTEND",  "DURATION", "RECURRENCE-ID"};

// Why libical left out a property that gives the event's dates, or nothing.
// Its note reads "Can't parse as RECUR value in RRULE property. Removing
// entire property: FREQ=..." (or "No value for RRULE property. ...").
std::optional<std::string> unread_date_property(icalcomponent* vevent) {
    // libical does not fail on a property it cannot parse: it drops it and leaves an X-LIC-ERROR
    // property in its place. Without this search a weekly event with a broken RRULE would be
    // imported as an event of one date.
    for (icalproperty* error = icalcomponent_get_first_property(vevent, ICAL_XLICERROR_PROPERTY);
         error != nullptr;
         error = icalcomponent_get_next_property(vevent, ICAL_XLICERROR_PROPERTY)) {
        const char* note = icalproperty_get_xlicerror(error);
        if (note == nullptr) continue;
        const std::string_view text(note);
        for (const char* name : kDateProperties) {
            // The space before the name keeps a longer name that ends the same way, such as
            // X-RDATE, from matching.
            if (text.find(std::string(" ") + name + " property. Removing") ==
                std::string_view::npos)
                continue;
            // The value is what follows the last colon and space: a note ending in "property:
            // FREQ=FOO" gives "its RRULE cannot be read (FREQ=FOO)". Without such a colon the
            // parentheses are left out.
            const auto colon = text.rfind(": ");
            const std::string_view value =
                colon == std::string_view::npos ? "" : text.substr(colon + 2);
            return std::string("its ") + name + " cannot be read" +
                   (value.empty() ? "" : " (" + std::string(value) + ")");
        }
    }
    return std::nullopt;
}

// A date without a time is stored as kNoTime, not as midnight, so that a whole-day event stays
// apart from one at 00:00.
std::string stored_time(const icaltimetype& value) {
    if (value.is_date) return std::string(kNoTime);
    return stored_time_text(TimeOfDay{value.hour, value.minute});
}

// Minutes since midnight, 0 to 1439, for comparing two times of one day; the date is ignored, so
// callers compare the days first.
int minutes_of(const icaltimetype& value) { return value.hour * 60 + value.minute; }

// The description a SUMMARY gives: code page 437, at most 32 characters.
std::string description_of(const std::string& summary, ImportedEvent& event) {
    // The length is checked after the conversion, when a character takes one byte: a SUMMARY of 40
    // characters keeps its first 32 and sets summary_cut. If characters have no place in code page
    // 437, summary_lost keeps the whole original text for the message to the user.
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

// Entries for the dates of a rule that daylight saving time moves to
// another time (or day) here, and the day the rule gives each of them, by
// its instant: an EXDATE or RECURRENCE-ID names such a date by its instant.
struct DaylightMoves {
    // These wait apart from the event's own entries until finish(), because an entry the file
    // itself gives for the same date goes first.
    std::vector<PlacedReschedule> entries;
    // Keyed by seconds of absolute time, so that a date is found whichever time zone the EXDATE or
    // RECURRENCE-ID is written in.
    std::map<std::int64_t, JulianDay> occurrence_days;

    bool empty() const { return entries.empty(); }
    void clear() {
        entries.clear();
        occurrence_days.clear();
    }
    // The day of the rule's date at that time: where the rule puts it, for a
    // moved one, else its date here.
    Date occurrence_date(const icaltimetype& zoned) const {
        // The local date alone would name the wrong occurrence where the move crosses midnight. If
        // the rule gives Tuesday but the shifted time falls on Monday 23:00 here, the lookup by
        // instant still answers Tuesday.
        if (const auto instant = instant_of(zoned)) {
            const auto found = occurrence_days.find(*instant);
            if (found != occurrence_days.end()) return date_of_day(found->second);
        }
        return date_of(local_of(zoned));
    }
};

// Holds what must be remembered from one VEVENT to the next. Events are referred to by their index
// in result_.events, as a pointer would not survive the growth of that vector.
class Reader {
  public:
    Reader(const ImportSettings& settings, ImportedCalendar& result, icalcomponent* calendar)
        : settings_(settings), result_(result), calendar_(calendar) {}

    // The order of calls matters: the calendar properties first, because takes_room() needs the
    // file id they give; then read_part() for each VEVENT in the order of the text; finish() once
    // at the end, for the overrides, the daylight moves and the report on a full events file.
    void read_calendar_properties();
    void read_part(const IcsPart& part);
    void finish();

  private:
    void read_event(icalcomponent* vevent);
    void add(ImportedEvent event);
    void read_own(icalcomponent* vevent);
    std::optional<ImportedEvent> read_foreign(icalcomponent* vevent, std::string& reason);
    bool read_times(icalcomponent* vevent, EventRecord& record, std::string& reason);
    // Checks everything before it writes to the record, so a false return leaves the record as it
    // was.
    bool set_times(const icaltimetype& start, const icaltimetype& end, EventRecord& record,
                   std::string& reason);
    bool read_dates(icalcomponent* vevent, EventRecord& record, std::string& reason);
    // May return false with the record partly filled in, so callers pass a record they can throw
    // away.
    bool read_rule(icalcomponent* vevent, icalproperty* rrule, EventRecord& record,
                   std::string& reason);
    bool rule_changed(icalcomponent* vevent, const EventRecord& record) const;
    void read_exceptions(icalcomponent* vevent, ImportedEvent& event);
    void attach_override(icalcomponent* vevent);
    bool takes_room(icalcomponent* vevent) const;
    std::optional<std::string> stored(const Date& date, std::string& reason) const;
    void refuse(icalcomponent* vevent, std::string reason) {
        result_.refusals.push_back({label_of(vevent), std::move(reason)});
    }

    // Settings, result and calendar belong to the caller and must outlive the Reader.
    const ImportSettings& settings_;
    ImportedCalendar& result_;
    icalcomponent* calendar_;                    // the calendar's properties and time zones
    // If a UID occurs twice, the later event takes the place of the earlier one here, and
    // overrides go to the later one. Events without a UID are not entered, so no override reaches
    // them.
    std::map<std::string, std::size_t> by_uid_;  // imported events, by UID
    // Kept outside the calendar until finish(), in the order of the text.
    std::vector<Component> overrides_;
    // The dates of the rule just read that daylight saving time moves here,
    // and those of each event by its index, added last.
    DaylightMoves times_moved_;
    // Entries exist only for events that have such dates; most lookups in attach_override()
    // therefore fall back on the local date.
    std::map<std::size_t, DaylightMoves> moves_;
    // Compared with settings_.room. Events that belong to this events file already have their
    // place in it and are not counted.
    std::size_t new_events_ = 0;
    std::string first_unread_;  // the first VEVENT left unread, the events file being full
    // Counts the first unread VEVENT too. Once it is above 0, read_part() does nothing but count.
    std::size_t unread_ = 0;
    platform::ErrorCapture libical_messages_;
};

// Gives the text of a date for the record, or nothing with the reason filled in. The two failures
// are told apart for the user: 30 February does not exist at all, while a date in 2005 merely lies
// outside a century setting of 1900, which reaches to 1999.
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

void Reader::read_calendar_properties() {
    icalcomponent* root = calendar_;
    if (const auto id = x_property_value(root, "X-QUORVEL-FILE")) result_.file_id = *id;
    const auto header_text = x_property_value(root, "X-QUORVEL-HEADER");
    const auto bytes = header_text ? decode_field(*header_text) : std::nullopt;
    // The header is taken only if it decodes to exactly its full size; the copy below fills a
    // fixed block of bytes and relies on that.
    if (bytes && bytes->size() == EventsFileHeader::kSize) {
        EventsFileHeader header;
        std::copy(bytes->begin(), bytes->end(), header.bytes().begin());
        result_.header = header;
    }
    // Each value carries a place and the bytes of one record. A value that read_placed() cannot
    // read as a record of the right size is passed over, and the rest are still taken.
    for (const std::string& value : x_property_values(root, kKeptEventProperty))
        if (const auto placed = read_placed(value, EventRecord::kSize)) {
            PlacedEvent kept{placed->first, {}};
            std::copy(placed->second.begin(), placed->second.end(), kept.record.bytes().begin());
            result_.kept_events.push_back(kept);
        }
    for (const std::string& value : x_property_values(root, kKeptRescheduleProperty))
        if (const auto placed = read_placed(value, RescheduleRecord::kSize)) {
            PlacedReschedule kept{placed->first, {}};
            std::copy(placed->second.begin(), placed->second.end(), kept.record.bytes().begin());
            result_.kept_reschedules.push_back(kept);
        }
}

// Whether the VEVENT would be a new event of the events file: not one of
// its own, and no override of another.
bool Reader::takes_room(icalcomponent* vevent) const {
    if (icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY) != nullptr)
        return false;
    // Record properties alone do not make an event this file's own: an export of another events
    // file has them too. Only if the calendar names a file id, and it is that of the settings,
    // does the event have a place already.
    return !has_record_properties(vevent) || result_.file_id.empty() ||
           result_.file_id != settings_.file_id;
}

void Reader::read_part(const IcsPart& part) {
    // Nothing is parsed after the events file is full. With room for 2, the third new event sets
    // unread_ to 1 and two more VEVENTs raise it to 3; finish() then names the third and speaks of
    // the 2 after it.
    if (unread_ > 0) {
        ++unread_;
        return;
    }
    Component vevent;
    // The parse runs inside the capture, so that what libical prints about this VEVENT becomes
    // notices under its label.
    const std::string said =
        libical_messages_.during([&] { vevent.reset(icalparser_parse_string(part.text.c_str())); });
    // The parser may give nothing, or a component of another kind, for damaged text; both count as
    // unreadable.
    const bool readable = vevent && icalcomponent_isa(vevent.get()) == ICAL_VEVENT_COMPONENT;
    const std::string label = readable ? label_of(vevent.get()) : "(a VEVENT libical cannot read)";
    for (std::string& message : libical_messages(said))
        result_.notices.push_back({label, std::move(message)});
    for (const std::string& problem : part.problems) result_.notices.push_back({label, problem});
    if (!readable) {
        result_.refusals.push_back({label, "libical cannot read it"});
        return;
    }
    // From here on the VEVENT parses but may lack some of its content. It is refused rather than
    // imported, as the lost line could have been the one that gives its dates or ends its rule.
    if (part.line_left_out)
        return refuse(vevent.get(), "a line of it is longer than " +
                                        std::to_string(kMaxLineLength) + " bytes, the most read");
    if (part.unterminated) return refuse(vevent.get(), "the text ends inside it (no END:VEVENT)");
    if (const auto problem = unread_date_property(vevent.get()))
        return refuse(vevent.get(), *problem);
    const bool new_event = takes_room(vevent.get());
    // Asked before anything is read from the event, and only of new ones: an event that is in the
    // file already can still be read when there is no room, as long as no new one has been turned
    // away before it.
    if (new_event && new_events_ >= settings_.room) {
        first_unread_ = label;
        unread_ = 1;
        return;
    }
    // Inside the calendar, its times find the calendar's time zones.
    icalcomponent_add_component(calendar_, vevent.get());
    if (icalcomponent_get_first_property(vevent.get(), ICAL_RECURRENCEID_PROPERTY) != nullptr) {
        // Taken out again before it is stored. A calendar frees the components inside it, and the
        // Component holding the VEVENT frees it as well, so it must never be left in the calendar
        // when either of them goes.
        icalcomponent_remove_component(calendar_, vevent.get());
        overrides_.push_back(std::move(vevent));
        return;
    }
    const std::size_t events = result_.events.size();
    read_event(vevent.get());
    // read_event() adds one event or, after a refusal, none; the difference in size counts just
    // those that were added.
    if (new_event) new_events_ += result_.events.size() - events;
    icalcomponent_remove_component(calendar_, vevent.get());
}

void Reader::finish() {
    // By now all the events are known, so an override is matched even if it came before its event
    // in the text. It goes back into the calendar for this step, as its times need the time zones
    // too.
    for (Component& vevent : overrides_) {
        icalcomponent_add_component(calendar_, vevent.get());
        attach_override(vevent.get());
        icalcomponent_remove_component(calendar_, vevent.get());
    }
    // A date deleted or changed by the file keeps that; the others move to
    // their time here.
    for (auto& [index, moves] : moves_) {
        // Merged only after the overrides. attach_override() takes an entry that moves a date as a
        // sign that the date is settled, so a daylight move added earlier would make it drop the
        // override.
        auto& entries = result_.events[index].fields.reschedules;
        for (PlacedReschedule& move : moves.entries) {
            const bool known =
                std::any_of(entries.begin(), entries.end(), [&](const PlacedReschedule& e) {
                    return e.record.occurrence_date_text() == move.record.occurrence_date_text();
                });
            if (!known) entries.push_back(std::move(move));
        }
    }
    if (unread_ > 0)
        result_.refusals.push_back(
            {first_unread_, "the events file can take no more events: it and the " +
                                std::to_string(unread_ - 1) + " VEVENTs after it are not read"});
}

// The TZID of a time of the VEVENT that neither the file (VTIMEZONE) nor the
// system's zones know, whose times are then taken as written; or nothing.
std::optional<std::string> unknown_zone(icalcomponent* vevent) {
    // Looks for a TZID that led to no zone. Dates have no zone and UTC times need none, so neither
    // is reported. The first unknown name found is enough for one notice per event.
    for (const icalproperty_kind kind : {ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY,
                                         ICAL_EXDATE_PROPERTY, ICAL_RECURRENCEID_PROPERTY})
        for (icalproperty* property = icalcomponent_get_first_property(vevent, kind);
             property != nullptr; property = icalcomponent_get_next_property(vevent, kind)) {
            icalparameter* tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
            if (tzid == nullptr || icalparameter_get_tzid(tzid) == nullptr) continue;
            const icaltimetype value = icalproperty_get_datetime_with_component(property, vevent);
            if (!value.is_date && value.zone == nullptr && !icaltime_is_utc(value))
                return std::string(icalparameter_get_tzid(tzid));
        }
    return std::nullopt;
}

void Reader::read_event(icalcomponent* vevent) {
    // A VEVENT refused before this one may have left its moves behind; they must not reach this
    // event.
    times_moved_.clear();
    if (const auto zone = unknown_zone(vevent))
        result_.notices.push_back({label_of(vevent), "its time zone \"" + *zone +
                                                         "\" is not known; its times are taken "
                                                         "as written"});
    // The record properties decide the way: with them the stored record is the base and only
    // changes are read, without them the record is made anew. Damaged record properties refuse the
    // event; it is not read as a foreign one instead.
    if (has_record_properties(vevent)) return read_own(vevent);
    std::string reason;
    auto event = read_foreign(vevent, reason);
    if (!event) return refuse(vevent, reason);
    add(std::move(*event));
}

void Reader::add(ImportedEvent event) {
    // The index is the size before the event is appended, so both maps must be filled before the
    // push_back below.
    if (!event.uid.empty()) by_uid_[event.uid] = result_.events.size();
    if (!times_moved_.empty()) moves_[result_.events.size()] = std::move(times_moved_);
    // A moved-from container need not be empty, hence the clear.
    times_moved_.clear();
    result_.events.push_back(std::move(event));
}

// Starts from the record in the X- properties and lets a standard property replace a field only
// where the two disagree. What no other program touched thus keeps its exact bytes, and
// event.changed tells whether anything was replaced.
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
    // The stored description is compared as UTF-8 and without its padding. Equal texts leave the
    // field alone, since writing it back from the SUMMARY would be a needless change.
    if (summary_text(vevent) != summary) {
        record.set_description(description_of(summary_text(vevent), event));
        event.changed = true;
    }
    const icaltimetype start = local_of(icalcomponent_get_dtstart(vevent));
    const auto own_start = read_stored_time(record.start_time_text());
    // A copy, because read_times() also sets the start date. Only the two times are taken from it;
    // the date follows its own rule below.
    EventRecord moved = record;
    if (!icaltime_is_null_time(start) && !start.is_date && own_start &&
        (start.hour != own_start->hour || start.minute != own_start->minute) &&
        read_times(vevent, moved, problem)) {
        record.set_start_time_text(moved.start_time_text());
        record.set_end_time_text(moved.end_time_text());
        event.changed = true;
    }
    // The date is compared only for an event that does not repeat; for a repeating one, DTSTART
    // need not be the start date the record holds. A new date outside the century is not taken,
    // and the event keeps its own.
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
        // The old expiry is blanked first because read_rule() writes one only if the new rule
        // ends; otherwise the old end would cut off the new rule. The link goes too, as
        // read_rule() checks the dates without one.
        RepeatBlock block = changed.repeat_block();
        block.set_expiry_text("        ");
        if (!changed.is_repeating()) store_codes(kNoRepeat, block);
        changed.set_repeat_block(block);
        changed.set_link(0);
        // Works on the copy: if the new rule has no repeat phrase, the record still has its old
        // rule, and the event is imported with it in spite of the refusal that is listed.
        if (read_dates(vevent, changed, problem)) {
            // Without an RRULE, read_dates() has set only the date and times, so the copy still
            // carries the type and answer of a repeating event; these and the repeat codes are
            // reset here.
            if (!changed.is_repeating() ||
                icalcomponent_get_first_property(vevent, ICAL_RRULE_PROPERTY) == nullptr) {
                changed.set_type(EventType::NonRepeating);
                changed.set_repeat_answer('n');
                block = changed.repeat_block();
                store_codes(kNoRepeat, block);
                changed.set_repeat_block(block);
            }
            // read_dates() has written times of its own into the copy. Those settled above win, so
            // that a change of rule alone does not alter them.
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
    // Entries that came with the record are not added twice by read_exceptions(), so a larger
    // count means that another program excluded a further date.
    if (event.fields.reschedules.size() != entries || !times_moved_.empty()) event.changed = true;
    add(std::move(event));
}

// Whether an EXDATE takes the start back: export's way of giving an event
// with no date at all.
bool start_excluded(icalcomponent* vevent) {
    // Compares local dates, without the time of day, so an EXDATE written as a date matches a
    // DTSTART with a time.
    const Date start = date_of(local_of(icalcomponent_get_dtstart(vevent)));
    for (icalproperty* exdate = icalcomponent_get_first_property(vevent, ICAL_EXDATE_PROPERTY);
         exdate != nullptr; exdate = icalcomponent_get_next_property(vevent, ICAL_EXDATE_PROPERTY))
        if (date_of(local_time_of(exdate, vevent)) == start) return true;
    return false;
}

// Whether the VEVENT's RRULE is no longer the one export writes for the record.
bool Reader::rule_changed(icalcomponent* vevent, const EventRecord& record) const {
    // Export lists dates as RDATE where no RRULE is exact, so their presence says that the
    // record's own rule still stands.
    if (icalcomponent_get_first_property(vevent, ICAL_RDATE_PROPERTY) != nullptr) return false;
    icalproperty* property = icalcomponent_get_first_property(vevent, ICAL_RRULE_PROPERTY);
    const RepeatRule rule = RepeatRule::of(record, settings_.century);
    const auto exact = record.is_repeating() ? exact_rrule(rule) : std::nullopt;
    // The RRULE is gone although export would have written one: a change, unless the start is
    // excluded, which marks an event without any date.
    if (property == nullptr) return exact.has_value() && !start_excluded(vevent);
    if (!exact) return !record.is_repeating();  // listed dates stand for other rules
    // The UNTIL of a rule has the form of its DTSTART, a date or a date with a time, so the
    // expected text depends on whether the event has a time.
    const bool timed = read_stored_time(record.start_time_text()).has_value();
    const std::string expected = *exact + (rule.expiry ? until_part(*rule.expiry, timed) : "");
    // Both rules pass through libical's parser and writer before they are compared, so that
    // another order of the parts, or an INTERVAL=1 spelled out, does not count as a change.
    icalrecurrencetype written = icalrecurrencetype_from_string(expected.c_str());
    icalrecurrencetype found = icalproperty_get_rrule(property);
    // libical gives no text for a rule it cannot write: that rule is a change.
    const char* written_text = icalrecurrencetype_as_string(&written);
    const char* found_text = icalrecurrencetype_as_string(&found);
    // A comparison of pointers, not of texts: with one of them null it is true, with both null
    // false.
    if (written_text == nullptr || found_text == nullptr) return written_text != found_text;
    return std::string_view(written_text) != std::string_view(found_text);
}

bool Reader::read_times(icalcomponent* vevent, EventRecord& record, std::string& reason) {
    return set_times(local_of(icalcomponent_get_dtstart(vevent)),
                     local_of(icalcomponent_get_dtend(vevent)), record, reason);
}

bool Reader::set_times(const icaltimetype& start, const icaltimetype& end, EventRecord& record,
                       std::string& reason) {
    const auto date = stored(date_of(start), reason);
    if (!date) return false;
    std::string end_time(kNoTime);
    if (!icaltime_is_null_time(end)) {
        // DTEND is exclusive. For whole days, 5 May to 6 May is 1 day and accepted, to 7 May is 2
        // and refused. With times, 22:00 to 00:00 the next day is accepted but stored without an
        // end time, while 22:00 to 00:30 is refused. An end that is not later than the start on
        // the same day also gives no end time.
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

// Refuses what one repeat phrase cannot express before it looks at the rule itself, since leaving
// out an RDATE or EXRULE would give the event wrong dates without a word. With no RRULE the event
// has one date.
bool Reader::read_dates(icalcomponent* vevent, EventRecord& record, std::string& reason) {
    if (icalcomponent_get_first_property(vevent, ICAL_RDATE_PROPERTY) != nullptr) {
        reason = "extra dates (RDATE) have no repeat phrase";
        return false;
    }
    if (icalcomponent_get_first_property(vevent, ICAL_EXRULE_PROPERTY) != nullptr) {
        reason = "an exception rule (EXRULE) has no repeat phrase";
        return false;
    }
    icalproperty* rrule = icalcomponent_get_first_property(vevent, ICAL_RRULE_PROPERTY);
    if (rrule == nullptr) return read_times(vevent, record, reason);
    if (icalcomponent_get_next_property(vevent, ICAL_RRULE_PROPERTY) != nullptr) {
        reason = "several RRULEs have no repeat phrase";
        return false;
    }
    return read_rule(vevent, rrule, record, reason);
}

std::string rule_text(const icalrecurrencetype& recurrence) {
    std::string text;
    // This variant hands over a buffer the caller must free, unlike the temporary one used in
    // rule_changed(). For a rule libical cannot write, the text stays empty.
    if (char* written =
            icalrecurrencetype_as_string_r(const_cast<icalrecurrencetype*>(&recurrence))) {
        text = written;
        icalmemory_free_buffer(written);
    }
    return text;
}

// Maps the rule in steps: a first check that a phrase exists at all, the conversion to local time,
// the mapping of the local rule to repeat codes, and a comparison of the dates both give. The
// comparison is what decides; a phrase that merely looks right is refused if one date differs.
bool Reader::read_rule(icalcomponent* vevent, icalproperty* rrule, EventRecord& record,
                       std::string& reason) {
    const icalrecurrencetype recurrence = icalproperty_get_rrule(rrule);
    const icaltimetype start = icalcomponent_get_dtstart(vevent);
    // Completes the reason already set with the rule it speaks of, and returns false so that
    // callers can return it directly.
    const auto refuse_rule = [&](const icalrecurrencetype& rule) {
        const std::string text = rule_text(rule);
        if (!text.empty()) reason += " (RRULE:" + text + ")";
        return false;
    };
    // First what needs no dates at all.
    if (!is_valid_date(date_of(start))) {
        reason = "its date " + iso_date(date_of(start)) + " does not exist";
        return false;
    }
    // The codes are dropped here; only success counts. It spares the work of listing the dates of
    // a rule that has no phrase anyway.
    if (!map_rrule(recurrence, date_of(start), reason)) return refuse_rule(recurrence);
    const auto local = local_rule(recurrence, start, icalcomponent_get_dtend(vevent),
                                  settings_.century, kComparedDays, reason);
    if (!local) return refuse_rule(recurrence);

    if (!set_times(local->start, local->end, record, reason)) return false;
    // Mapped again because the weekday can change on the way to local time: Mondays at 23:00 UTC
    // are Tuesdays at 01:00 two hours further east.
    const auto codes = map_rrule(local->rule, date_of(local->start), reason);
    if (!codes) return refuse_rule(local->rule);
    // Starts from the block already in the record, so that the early warning set by read_foreign()
    // stays.
    RepeatBlock block = record.repeat_block();
    store_codes(*codes, block);
    if (local->expiry) {
        const auto text = stored(date_of_day(*local->expiry), reason);
        if (!text) return false;
        block.set_expiry_text(*text);
    }
    record.set_type(EventType::Repeating);
    record.set_repeat_answer('y');
    record.set_repeat_block(block);

    // The repeat block must give the RRULE's very dates.
    const RepeatRule rule = RepeatRule::of(record, settings_.century);
    // The comparison covers the start and the 2928 days after it, or less if the rule expires. The
    // expiry day itself is no longer a date of the rule: with an expiry on day 100, the last day
    // compared is day 99.
    JulianDay last = rule.start + kComparedDays;
    if (rule.expiry) last = std::min(last, *rule.expiry - 1);
    std::vector<JulianDay> expected;
    for (const JulianDay day : local->days)
        if (day <= last) expected.push_back(day);
    std::vector<JulianDay> selected;
    const LinkBase unlinked;
    // Walks through the days one at a time and asks the rule about each, so the list comes out
    // sorted like the expected one and the two can be compared directly.
    for (DayFacts day = DayFacts::of(rule.start); day.day <= last; day.advance())
        if (rule_selects(rule, day, unlinked)) selected.push_back(day.day);
    if (selected != expected) {
        // Finds the first day on which the lists part. With 10, 17, 24 against 10, 17, 31 that is
        // 24, the smaller of the two; if one list ends early, it is the next day of the other. As
        // the lists differ, at least one iterator points to a day.
        const auto differs =
            std::mismatch(selected.begin(), selected.end(), expected.begin(), expected.end());
        JulianDay at = differs.first != selected.end() ? *differs.first : *differs.second;
        if (differs.first != selected.end() && differs.second != expected.end())
            at = std::min(*differs.first, *differs.second);
        reason =
            "no repeat phrase gives its dates (they part on " + iso_date(date_of_day(at)) + ")";
        return refuse_rule(local->rule);
    }

    // The dates daylight saving time moves, to their time here.
    for (const MovedDate& date : local->moved) {
        const auto occurrence = stored_date_text(date_of_day(date.occurrence), settings_.century);
        const auto moved = stored_date_text(date_of(date.start), settings_.century);
        // An entry needs both dates as text; if one lies outside the century, no entry is made for
        // it.
        if (!occurrence || !moved) continue;
        // Follows set_times(): an end on another day, or not after the start, is not stored.
        const bool ends_that_day = !icaltime_is_null_time(date.end) &&
                                   date_of(date.end) == date_of(date.start) &&
                                   minutes_of(date.end) > minutes_of(date.start);
        // Lets read_exceptions() and attach_override() find the rule's day for an EXDATE or
        // RECURRENCE-ID that names the moved time.
        times_moved_.occurrence_days[date.instant] = date.occurrence;
        times_moved_.entries.push_back(
            {INT32_MAX, RescheduleRecord::in_force(
                            0, *occurrence, *moved, stored_time(date.start),
                            ends_that_day ? stored_time(date.end) : std::string(kNoTime))});
    }
    return true;
}

// Builds a record from the standard properties. The order matters: the early warning goes into the
// repeat block before read_dates() adds the codes to it, and read_exceptions() comes last because
// it needs the moves that read_rule() collects.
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
        // A trigger at a fixed time says nothing about the distance to the start, and one after
        // the start is no warning; the search goes on to the next alarm in both cases.
        if (!icaltime_is_null_time(when.time)) continue;
        const int seconds = icaldurationtype_as_int(when.duration);
        if (seconds > 0) continue;
        // Part days are dropped: a trigger of -P1DT12H is 129600 seconds and gives 1, stored as
        // "01"; 15 minutes give "00". The limit of 99 keeps the value within its two digits.
        const int days = std::min(-seconds / (24 * 60 * 60), 99);
        const char digits[3] = {static_cast<char>('0' + days / 10),
                                static_cast<char>('0' + days % 10), 0};
        block.set_early_warning_text(digits);
        break;
    }
    record.set_repeat_block(block);
    record.set_description(description_of(summary_text(vevent), event));
    if (!read_dates(vevent, record, reason)) return std::nullopt;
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
    const Date start = date_of(local_of(icalcomponent_get_dtstart(vevent)));
    for (icalproperty* exdate = icalcomponent_get_first_property(vevent, ICAL_EXDATE_PROPERTY);
         exdate != nullptr;
         exdate = icalcomponent_get_next_property(vevent, ICAL_EXDATE_PROPERTY)) {
        // Turned into the day the rule gives, not the local date of the EXDATE, as entries are
        // looked up by that day.
        const Date excluded =
            times_moved_.occurrence_date(icalproperty_get_datetime_with_component(exdate, vevent));
        if (event.own && !dates_listed && excluded == start) continue;
        const auto date = stored_date_text(excluded, settings_.century);
        if (!date) continue;
        // Any entry in force for the date will do, a move as well as a deletion. For an event of
        // this program the entries came with its record, and its EXDATEs merely repeat them.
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

// Stored descriptions are padded with spaces at the end; they are removed before a comparison or a
// display. Leading spaces stay.
std::string trimmed(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

// An overriding VEVENT moves (or, cancelled, deletes) one occurrence of the
// event with its UID. One that an entry cannot hold, with a SUMMARY of its
// own or no time in place of the event's, becomes an event of its own, the
// occurrence deleted.
void Reader::attach_override(icalcomponent* vevent) {
    // Runs from finish(), with the VEVENT inside the calendar. It ends in one of four ways: a
    // refusal, nothing to do, a new entry in the event's reschedules, or an event of its own
    // together with a deletion.
    const char* uid = icalcomponent_get_uid(vevent);
    const auto master = uid != nullptr ? by_uid_.find(uid) : by_uid_.end();
    if (master == by_uid_.end())
        return refuse(vevent, "it changes one date of an event that is not imported");
    if (!result_.events[master->second].fields.record.is_repeating()) return;
    std::string reason;
    const auto moves = moves_.find(master->second);
    const icaltimetype occurrence = icalproperty_get_datetime_with_component(
        icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY), vevent);
    const auto occurrence_date =
        stored(moves != moves_.end() ? moves->second.occurrence_date(occurrence)
                                     : date_of(local_of(occurrence)),
               reason);
    if (!occurrence_date) return refuse(vevent, reason);
    // An entry of the event for that date: a move came with the event (its
    // own export); a deleted date may be one the override gives a SUMMARY or
    // a day of its own.
    const RescheduleRecord* known = nullptr;
    for (const PlacedReschedule& entry : result_.events[master->second].fields.reschedules)
        if (!entry.record.is_removed() && entry.record.occurrence_date_text() == *occurrence_date)
            known = &entry.record;
    // A move already in the event settles the date. A deletion does not yet, as the override may
    // still need an event of its own.
    if (known != nullptr && !known->deletes_occurrence()) return;
    // Used for the cancelled override and for the one that becomes an event. Only an event with a
    // record of its own can count as changed; a foreign one is new in any case.
    const auto deleted = [&](ImportedEvent& event) {
        event.fields.reschedules.push_back(
            {INT32_MAX,
             RescheduleRecord::in_force(event.fields.record.event_number(), *occurrence_date,
                                        RescheduleRecord::kDeletedOccurrence, kNoTime, kNoTime)});
        event.changed = event.own;
    };
    icalproperty* status = icalcomponent_get_first_property(vevent, ICAL_STATUS_PROPERTY);
    if (status != nullptr && icalproperty_get_status(status) == ICAL_STATUS_CANCELLED)
        return known != nullptr ? void() : deleted(result_.events[master->second]);

    // A reference into result_.events, valid only until an event is appended to that vector; it
    // must not be used after the push_back below.
    const EventRecord& master_record = result_.events[master->second].fields.record;
    ImportedEvent scratch;  // only the description is wanted here
    const std::string summary = summary_text(vevent);
    // Both sides are compared as they would be stored, in code page 437 and cut to 32 characters,
    // so a long SUMMARY that the event shares is not taken for one of its own.
    const bool own_summary = !summary.empty() && description_of(summary, scratch) !=
                                                     trimmed(master_record.description());
    // A whole day, or midnight here, is no time: an entry without one keeps
    // the event's.
    const icaltimetype new_start = local_of(icalcomponent_get_dtstart(vevent));
    const bool whole_day = (new_start.is_date || minutes_of(new_start) == 0) &&
                           read_stored_time(master_record.start_time_text()).has_value();
    if (own_summary || whole_day) {
        // read_foreign() may leave daylight moves behind. They are cleared before and after, as
        // the new event does not pass through add(), which would otherwise take them over.
        times_moved_.clear();
        auto single = read_foreign(vevent, reason);
        times_moved_.clear();
        if (!single) return refuse(vevent, reason);
        if (summary.empty()) single->fields.record.set_description(master_record.description());
        single->recurrence_id = written_time(vevent, ICAL_RECURRENCEID_PROPERTY);
        // The date is deleted only once the separate event has been read; a refusal above leaves
        // the repeating event with its date.
        if (known == nullptr) deleted(result_.events[master->second]);
        // Appended directly and not through add(): it has the UID of the repeating event and would
        // take its place in by_uid_, so that later overrides would find the wrong one.
        result_.events.push_back(std::move(*single));
        return;
    }
    if (known != nullptr) return;  // a deleted date stays deleted
    // Serves only to carry the new date and times from read_times() to the entry.
    EventRecord moved;
    if (!read_times(vevent, moved, reason)) return refuse(vevent, reason);
    ImportedEvent& event = result_.events[master->second];
    event.fields.reschedules.push_back(
        {INT32_MAX, RescheduleRecord::in_force(event.fields.record.event_number(), *occurrence_date,
                                               moved.start_date_text(), moved.start_time_text(),
                                               moved.end_time_text())});
    event.changed = event.own;
}

}  // namespace

// The size is rounded up to whole MB, so that a file one byte over the limit is not reported as
// being exactly as long as the limit: 10485761 bytes read as 11 MB, not 10.
std::optional<std::string> size_problem(std::uint64_t bytes) {
    if (bytes <= kMaxImportBytes) return std::nullopt;
    return "it is " + std::to_string((bytes + (1u << 20) - 1) >> 20) +
           " MB long; a file to import holds at most " + std::to_string(kMaxImportBytes >> 20) +
           " MB";
}

// Gives, for example, calendar.ics: VEVENT "Lunch": it is cancelled. Notices about the calendar as
// a whole have no event and leave that part out.
std::string notice_line(const std::string& file, const Refusal& notice) {
    return file + ": " + (notice.event.empty() ? "" : "VEVENT \"" + notice.event + "\": ") +
           notice.reason;
}

// An event made from an override has the same UID as the repeating event it came from, so its
// RECURRENCE-ID has to be part of its identity to tell the two apart.
std::string identity_of(const ImportedEvent& event) {
    return event.recurrence_id.empty() ? event.uid
                                       : override_identity(event.uid, event.recurrence_id);
}

std::string lost_characters_line(const ImportedEvent& event) {
    return event.summary_lost + " (stored as " +
           platform::cp437_to_utf8(trimmed(event.fields.record.description())) + ")";
}

// A problem with the text as a whole ends the import and is returned in result.problem; a problem
// with one VEVENT only adds a refusal, and the others are still read.
ImportedCalendar read_ics(std::string_view text, const ImportSettings& settings) {
    quiet_libical();
    ImportedCalendar result;
    if (const auto problem = size_problem(text.size())) {
        result.problem = *problem;
        return result;
    }
    // libical takes C strings, which end at the first NUL; cutting the text there makes both
    // passes see the same end. Without a NUL the whole text is kept.
    text = text.substr(0, text.find('\0'));
    // First the calendar's own properties and its time zones, then its
    // events one by one inside it.
    IcsStream zones(text, "VTIMEZONE");
    std::string calendar_text = "BEGIN:VCALENDAR\r\n";
    bool any_event = false;
    std::string zone_text;
    while (auto part = zones.next()) {
        any_event = any_event || part->name == "VEVENT";
        // A time zone that is cut short would damage the calendar text put together below, so it
        // is left out; times that name it may then be reported as having an unknown zone.
        if (part->name == "VTIMEZONE" && !part->unterminated && !part->line_left_out)
            zone_text += part->text;
    }
    // A VEVENT without a VCALENDAR around it is accepted, so the text is turned down only if it
    // has neither.
    if (!zones.saw_calendar() && !any_event) {
        result.problem = "no iCalendar data (BEGIN:VCALENDAR ... END:VCALENDAR) found";
        return result;
    }
    for (const std::string& problem : zones.calendar_problems())
        result.notices.push_back({"", problem});
    calendar_text += zones.calendar_lines() + zone_text + "END:VCALENDAR\r\n";
    std::vector<std::string> said;
    Component calendar = parse_text(calendar_text, said);
    for (std::string& message : said) result.notices.push_back({"", std::move(message)});
    if (calendar && icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT) calendar.reset();
    // An empty calendar takes the place of one that cannot be parsed, as the Reader needs a
    // calendar to put each VEVENT into. The events are then still read, without the file's own
    // zones and properties.
    if (!calendar) calendar.reset(icalcomponent_new_vcalendar());
    Reader reader(settings, result, calendar.get());
    reader.read_calendar_properties();
    // A second pass is needed because a VTIMEZONE may stand after the events that use it. The
    // events are parsed one by one, so that a damaged one does not affect the others.
    IcsStream events(text, "VEVENT");
    while (auto part = events.next())
        if (part->name == "VEVENT") reader.read_part(*part);
    reader.finish();
    return result;
}

}  // namespace qv::ical
