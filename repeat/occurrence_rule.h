// The repeat rule of an event record read into numbers once, and the two
// questions asked of it over and over: does the rule select a date, and which
// is the next date it selects after a given one.
//
// A rule is read from the record's text fields: the start date and expiry as
// day numbers (two-digit years completed with the century), the count N, the
// ordinal O (or "last"), the unit and second codes, the link and, for a
// Special Repeater, its process letter. Dates are tested in this order:
// start, expiry, then the unit; a link to Easter or to another event supplies
// the base date B that some units count from.
#pragma once

#include <cstdint>
#include <optional>

#include "dates/day_number.h"
#include "events/records.h"

namespace qv {

namespace unit {
inline constexpr std::uint8_t kDay = 'd', kWorkday = 'k', kMonth = 'h', kYear = 'y', kEaster = '~';
// A unit byte with its top bit set is a weekday set: bit 6 Sunday ... bit 0 Saturday.
inline constexpr std::uint8_t kWeekdaySet = 0x80;
}  // namespace unit

// Special Repeater processes for an occurrence on a weekend.
namespace process {
inline constexpr std::uint8_t kNextWorkday = 'n', kPreviousWorkday = 'p', kDelete = 'd';
}

// Month 1-12 of a month code ('!' January ... '+' December); 0 for any other byte.
int month_of_code(std::uint8_t code);

// The date of a day number, as from_day_number gives it, computed faster for
// the days of the Gregorian calendar that rules are tested on.
Date date_of_day(JulianDay day);

// A date with what the unit rules read of it.
struct DayFacts {
    JulianDay day = 0;
    Date date;
    Weekday weekday = 0;
    int month_length = 31;

    static DayFacts of(JulianDay day);
    // The next day (across the 1582 switch as well).
    void advance();
};

struct RepeatRule {
    std::uint8_t type = 0;
    JulianDay start = 0;
    Date start_date;                  // the stored numbers, full year
    std::optional<JulianDay> expiry;  // the first day on which the event no longer occurs
    std::uint8_t unit = ' ';
    std::uint8_t second = ' ';
    int count = 0;    // N
    int ordinal = 0;  // O; 0 with `last`
    bool last = false;
    std::int32_t link = 0;
    std::uint8_t special_process = ' ';
    int early_warning = 0;  // days

    // Reads the record's rule fields (EventRecord::rule_fields) and nothing else.
    static RepeatRule of(const EventRecord& record, int century);

    bool special() const { return type == static_cast<std::uint8_t>(EventType::SpecialRepeater); }
    bool non_repeating() const;
    bool weekday_set() const { return (unit & unit::kWeekdaySet) != 0; }
    bool weekday_unit() const { return unit >= '0' && unit <= '6'; }
    int bound_month() const { return month_of_code(second); }
    // "of the month" or "of <month>": the weekday, workday and day units then
    // count within the month.
    bool counts_in_month() const { return second == unit::kMonth || bound_month() != 0; }
    bool easter_link() const;
    bool event_link() const { return link != 0 && !easter_link(); }
};

// The base date of a link, for the date being tested.
struct LinkBase {
    enum class Kind { None, Easter, BeforeEvent, AfterEvent };
    Kind kind = Kind::None;
    // The referenced event's rule, for BeforeEvent and AfterEvent.
    const RepeatRule* target = nullptr;
};

// The link of a rule when the referenced event (if any) has the given rule.
LinkBase link_base(const RepeatRule& rule, const RepeatRule* target);

// Whether the rule selects the date: start, expiry and unit, with the link's
// base date where the unit counts from one. Reschedules are not read here.
bool rule_selects(const RepeatRule& rule, const DayFacts& day, const LinkBase& link);

// The first date after `after` and not later than `limit` that the rule
// selects with its link.
std::optional<JulianDay> next_selected(const RepeatRule& rule, const LinkBase& link,
                                       JulianDay after, JulianDay limit);

// The first date after `after` and not later than `limit` that the rule
// selects, its link left aside (as the occurrence generator reads rules).
std::optional<JulianDay> next_selected_unlinked(const RepeatRule& rule, JulianDay after,
                                                JulianDay limit);

// The first occurrence of an event after `after` (not later than `limit`):
// its start date for a non-repeating record, the next date of its rule
// otherwise, moved by the process of a Special Repeater. Links are left aside.
std::optional<JulianDay> first_occurrence_after(const RepeatRule& rule, JulianDay after,
                                                JulianDay limit);

// The Special Repeater day: whether an occurrence of the rule, moved by the
// process when it falls on a weekend, lands on the day. A process moves an
// occurrence by two days at most, so it may come from the weekend before a
// Monday or after a Friday, across a month's end as well.
bool special_repeater_selects(const RepeatRule& rule, JulianDay day, const LinkBase& link);

// Where a Special Repeater's process puts an occurrence on a given date:
// weekdays stay, weekend days move to the next or previous workday, or the
// occurrence is dropped ('d').
std::optional<JulianDay> processed_day(const RepeatRule& rule, JulianDay base);

// The day number of 31 December 9999: no rule is followed past it.
inline constexpr JulianDay kLastFollowedDay = 5373484;

}  // namespace qv
