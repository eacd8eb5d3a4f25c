// GatherDay: the one place that decides which events fall on a day and which
// are coming soon. It walks the events table once, asks the occurrence test
// and the look-ahead scan, applies the reschedule entries, and leaves three
// lists behind for its callers:
//
//   DayList       one DayEntry per event on the day (in the day agenda's
//                 modes, one per time slot the event covers), sorted by time
//                 and the start of the description;
//   UpcomingList  one UpcomingEntry per event whose next occurrence lies
//                 within its early warning, sorted by days ahead, time and
//                 description;
//   DayLines      one DayLine per DayEntry for the calendars and the agenda.
//
// The lists grow as a day needs (a day's events are never dropped) and keep
// their storage from call to call. Their contents stay readable until the
// next call, and so does the gathered day. The today report may gather from
// the events file itself, read a buffer at a time, instead of the table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "dates/day_number.h"
#include "events/events_file_reader.h"
#include "events/events_table.h"
#include "parameters/system_parameters.h"
#include "repeat/occurrence.h"

namespace qv {

// Who gathers, which decides what is collected (see GatherOptions).
enum class GatherMode {
    WeeklyCalendar,   // one line per event
    TextReport,       // the today report
    MonthlyCalendar,  // one line per event; events for the daily calendar only are left out
    DayAgenda,        // one entry per time slot; the daily calendar as well
    UpcomingWindow,   // the "Upcoming Events" window
};

// What a mode collects.
struct GatherOptions {
    bool entry_per_slot = false;       // an entry for each time slot an event covers
    bool daily_only_left_out = false;  // events shown on the daily calendar only
    bool day_lines = false;            // the DayLines of the calendars and the agenda
};

constexpr GatherOptions options_of(GatherMode mode) {
    switch (mode) {
        case GatherMode::WeeklyCalendar:
            return {.day_lines = true};
        case GatherMode::TextReport:
            return {};
        case GatherMode::MonthlyCalendar:
            return {.daily_only_left_out = true, .day_lines = true};
        case GatherMode::DayAgenda:
            return {.entry_per_slot = true, .day_lines = true};
        case GatherMode::UpcomingWindow:
            return {.entry_per_slot = true};
    }
    return {};
}

// How far the upcoming list looks from the gathered day: no list at all,
// each event's own early warning, or a number of days (at most 99).
class LookAhead {
  public:
    static constexpr int kMostDays = 99;  // what the two digits of the days ahead hold

    static constexpr LookAhead none() { return LookAhead(-1); }
    static constexpr LookAhead own_warnings() { return LookAhead(0); }
    // The "Early Warning" parameter's days; 0 is each event's own warning,
    // and a negative number gathers no list.
    static constexpr LookAhead within(int days) {
        return days < 0 ? none() : LookAhead(days < kMostDays ? days : kMostDays);
    }

    bool gathered() const { return days_ >= 0; }
    // 0 for each event's own warning; only when gathered.
    int days() const { return days_; }

  private:
    constexpr explicit LookAhead(int days) : days_(days) {}
    int days_;
};

// Keeps every upcoming entry (see GatherDay::gather).
inline constexpr std::size_t kAllUpcoming = SIZE_MAX;

// The windows a gathering may show; the defaults show nothing.
class GatherPrompts : public OccurrenceObserver {
  public:
    // One event's slots ran past the slots a day has ("Out of Control?").
    virtual void out_of_control() {}
};

struct DayEntry {
    static constexpr std::size_t kTimeLength = 4, kDescriptionLength = 32;

    // The start of the occurrence or of the slot, "0000" for none.
    std::array<char, kTimeLength> hhmm{};
    std::array<char, kDescriptionLength> description_bytes{};  // NUL-padded
    std::int32_t event_number = 0;
    std::size_t event_index = 0;  // the event's place in the events table
    // For an occurrence moved onto the day: the reschedule entry that moved it.
    std::optional<std::size_t> moved_by;

    std::string_view time() const { return {hhmm.data(), kTimeLength}; }
    std::string_view description() const;
};

struct UpcomingEntry {
    static constexpr std::size_t kTimeLength = 4, kDescriptionLength = 32;

    int days_ahead = 0;  // 1-99
    // The event's start time as stored, NUL-padded.
    std::array<char, kTimeLength> start_time{};
    std::array<char, kDescriptionLength> description_bytes{};  // NUL-padded

    std::string_view time() const { return {start_time.data(), kTimeLength}; }
    std::string_view description() const;
};

// The order of the day list and of the upcoming list: the entries' text, the
// time as "hhmm" and the description, or the days ahead in two digits, the
// start time and the description, compared on its first 9 characters (13
// with "Sort by Time Also"), ASCII letters without regard to case and
// nothing counted after a NUL. Equal entries keep their gathering order.
class EntryOrder {
  public:
    // A number for an entry that orders as the comparison does.
    using Key = unsigned __int128;

    explicit EntryOrder(bool by_time_also = false) : compared_(by_time_also ? 13 : 9) {}

    Key key(const DayEntry& entry) const;
    Key key(const UpcomingEntry& entry) const;
    template <typename Entry>
    bool operator()(const Entry& a, const Entry& b) const {
        return key(a) < key(b);
    }

  private:
    std::size_t compared_;
};

struct DayLine {
    std::int32_t event_number = 0;
    int index = 0;  // of its entry in the sorted DayList
    int hour = 0;
    int minute = 0;
    int line_limit = 5;                   // the monthly calendar lowers it
    std::array<char, 4> meridiem{};       // "a.m." or "p.m."
    std::array<char, 32> description{};   // NUL-padded
    std::array<char, 3> special_print{};  // the event's print letters
    char show_time = 'y';                 // the monthly calendar may set 'R'

    std::string_view meridiem_text() const { return {meridiem.data(), meridiem.size()}; }
    std::string_view description_text() const;
    std::string_view special_print_text() const {
        return {special_print.data(), special_print.size()};
    }
};

using DayList = std::vector<DayEntry>;
using UpcomingList = std::vector<UpcomingEntry>;
using DayLines = std::vector<DayLine>;

// What gathering day after day without a look-ahead (the weekly and monthly
// calendars) learns about the table: for each event, days on which its rule
// (with the event its link names) selects nothing, found by the look-ahead's
// searches; the event is passed by on those days without a test. It holds
// while the table stays as it is, as it does while calendars print; a table
// of another size or place starts it afresh.
class QuietDays {
  private:
    friend class GatherDay;
    struct Days {
        JulianDay from = 1, until = 0;  // no day selected in [from, until)
        bool hold(JulianDay day) const { return from <= day && day < until; }
    };
    const EventRecord* events_ = nullptr;
    std::vector<Days> days_;
};

class GatherDay {
  public:
    GatherDay(EventsTable& events, const SystemParameters& parameters)
        : events_(events),
          parameters_(parameters),
          repairs_(events),
          sources_({}, {}, 1900, repairs_) {}

    // Gathers the events of a day (full year) for a mode. Of the upcoming
    // list only the first upcoming_kept entries of its order are kept, for
    // readers that show no more.
    void gather(const Date& day, GatherMode mode, LookAhead look_ahead, GatherPrompts& prompts,
                std::size_t upcoming_kept = kAllUpcoming);
    // Gathers a day without a look-ahead, one of a run of days gathered with
    // the same table, which `quiet` learns from.
    void gather(const Date& day, GatherMode mode, GatherPrompts& prompts, QuietDays& quiet);
    // Gathers a day for the today report (its mode) from the events file read
    // a buffer at a time, keeping only the events that others name, so that
    // the memory it takes stays the same whatever the number of events; the
    // table is not read. The lists are those that `gather` gives on the
    // file's table, the entries' places being the events' places in the
    // file. False when the file could not be read.
    bool gather_report(const Date& day, LookAhead look_ahead, GatherPrompts& prompts,
                       EventsFileReader& file, std::size_t upcoming_kept = kAllUpcoming);

    const DayList& day_list() const { return day_list_; }
    // The upcoming list in its order, by days ahead, time and description
    // (its first entries when fewer were kept).
    const UpcomingList& upcoming_list() const;
    // The first entries of that order (fewer when the list is shorter). Only
    // these are put in order, which is all the report and the window show.
    std::span<const UpcomingEntry> first_upcoming(std::size_t count) const;
    const DayLines& day_lines() const { return day_lines_; }
    DayLines& day_lines() { return day_lines_; }
    const Date& day() const { return day_; }
    JulianDay day_number() const { return day_number_; }

  private:
    // Shows a repaired link through the caller's prompts and counts it as a
    // change of the table, so that the repair is saved.
    class LinkRepairs : public OccurrenceObserver {
      public:
        explicit LinkRepairs(EventsTable& events) : events_(events) {}
        void dangling_link(const EventRecord& record) override {
            if (prompts != nullptr) prompts->dangling_link(record);
            events_.count_change();
        }
        GatherPrompts* prompts = nullptr;

      private:
        EventsTable& events_;
    };

    // Starts a gathering over the events and entries; the look-ahead's days,
    // or -1 for none.
    int begin(const Date& day, LookAhead look_ahead, std::size_t upcoming_kept,
              GatherPrompts& prompts, std::span<EventRecord> events,
              std::span<const RescheduleRecord> reschedules, bool keep_rules = true);
    void finish(GatherMode mode);
    // PlaceOf gives an event's place among the events gathered.
    template <typename PlaceOf>
    void add_moved_occurrences(GatherMode mode, GatherPrompts& prompts, PlaceOf place_of);
    void visit(EventRecord& event, std::size_t index, GatherMode mode, int look_ahead_days,
               GatherPrompts& prompts);
    bool kept(const EventRule& rule) const;
    void learn_quiet_days(std::size_t index, const EventRule& rule);
    void add_to_day(const EventRecord& event, std::size_t index, GatherMode mode,
                    const RescheduleRecord* moved, GatherPrompts& prompts);
    void add_entry(const EventRecord& event, std::size_t index, const RescheduleRecord* moved,
                   int hour, int minute);
    void add_upcoming(const EventRecord& event, EventRule& rule, int look_ahead_days);
    void keep_upcoming(const UpcomingEntry& entry);
    // While the kept entries are as many as may be kept: the days ahead of
    // the last of them in the order.
    std::optional<int> kept_upcoming_horizon() const;
    void order_kept_upcoming();
    // Puts the first `count` entries of the list in order, ties in gathering
    // order, into `ordered` (the whole list when count is its size).
    template <typename List>
    void order(const List& list, std::size_t count, List& ordered) const;
    template <typename List>
    void order_in_place(List& list) const;
    void fill_lines();

    EventsTable& events_;
    const SystemParameters& parameters_;
    LinkRepairs repairs_;
    OccurrenceSources sources_;

    Date day_;
    JulianDay day_number_ = 0;
    DayFacts day_facts_;
    QuietDays* quiet_ = nullptr;  // while a run of days without look-ahead is gathered
    int slot_length_ = 0;
    EntryOrder order_;
    DayList day_list_;
    DayLines day_lines_;
    // The upcoming entries in gathering order until the whole list is asked
    // for; the first entries in order meanwhile.
    mutable UpcomingList upcoming_list_;
    mutable bool upcoming_ordered_ = false;
    mutable UpcomingList first_upcoming_;

    // Kept for sorting, so that a call allocates nothing once they have grown.
    struct SortKey {
        EntryOrder::Key key;
        std::size_t index;
        friend bool operator<(const SortKey& a, const SortKey& b) {
            return a.key != b.key ? a.key < b.key : a.index < b.index;
        }
    };
    mutable std::vector<SortKey> keys_;
    // While only the first entries are kept: the kept ones' keys, the greatest
    // on top, each with the place of its entry in upcoming_list_.
    std::size_t upcoming_kept_ = kAllUpcoming;
    std::size_t upcoming_seen_ = 0;
    std::vector<std::pair<SortKey, std::size_t>> kept_keys_;
    mutable UpcomingList upcoming_scratch_;
    // Read from a file: the events others name, and their places in it.
    std::vector<EventRecord> named_events_;
    std::vector<std::size_t> named_places_;
};

}  // namespace qv
