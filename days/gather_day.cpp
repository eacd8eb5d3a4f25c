#include "days/gather_day.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "dates/leading_number.h"
#include "dates/stored_date.h"
#include "repeat/occurrence.h"

namespace qv {
namespace {

constexpr int kMinutesPerHour = 60;
constexpr char kNoCalendar = 'x', kDailyCalendarOnly = 'd';

int number_in(std::string_view text) { return leading_number(text).value_or(0); }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Two characters of a stored time: two digits at once, as nearly every
// record holds them, else read as a typed number.
int two_digit_number(std::string_view text) {
    if (is_digit(text[0]) && is_digit(text[1])) return (text[0] - '0') * 10 + (text[1] - '0');
    return number_in(text);
}

std::string_view up_to_nul(const char* text, std::size_t length) {
    const std::string_view all(text, length);
    return all.substr(0, all.find('\0'));
}

// Writes the text into the field, NUL-padded.
template <std::size_t N>
void put_text(std::array<char, N>& field, std::string_view text) {
    const std::size_t copied = std::min(text.size(), N);
    std::copy_n(text.data(), copied, field.data());
    std::fill_n(field.data() + copied, N - copied, '\0');
}

void put_two_digits(char* at, int value) {
    at[0] = static_cast<char>('0' + value / 10 % 10);
    at[1] = static_cast<char>('0' + value % 10);
}

struct ClockTime {
    int hour = 0;
    int minute = 0;
    int minutes() const { return hour * kMinutesPerHour + minute; }
    int hhmm() const { return hour * 100 + minute; }
};

// A stored hhmm; nothing for "0000" or blanks, which mean no time.
std::optional<ClockTime> read_time(std::string_view hhmm) {
    const ClockTime time{two_digit_number(hhmm.substr(0, 2)), two_digit_number(hhmm.substr(2, 2))};
    if (time.hour == 0 && time.minute == 0) return std::nullopt;
    return time;
}

std::uint8_t ascii_lower(std::uint8_t c) {
    return c >= 'A' && c <= 'Z' ? static_cast<std::uint8_t>(c - 'A' + 'a') : c;
}

// The first `length` (at most 16) characters of an entry's text as one
// number that orders as the comparison does: ASCII letters without regard to
// case, and nothing counted after a NUL.
EntryOrder::Key sort_key(const char* text, std::size_t length) {
    EntryOrder::Key key = 0;
    bool ended = false;
    for (std::size_t i = 0; i < 16; ++i) {
        const std::uint8_t c =
            ended || i >= length ? 0 : ascii_lower(static_cast<std::uint8_t>(text[i]));
        ended = ended || c == 0;
        key = key << 8 | c;
    }
    return key;
}

// Event numbers (their sign ignored): a flag for each number below a bound,
// which numbers given out one after the other stay below, and a sorted list
// for the others.
class NumberSet {
  public:
    explicit NumberSet(std::int64_t bound)
        : flags_(static_cast<std::size_t>(std::max<std::int64_t>(bound, 0))) {}

    void add(std::int64_t number) {
        number = std::llabs(number);
        if (number < static_cast<std::int64_t>(flags_.size())) {
            flags_[static_cast<std::size_t>(number)] = true;
        } else {
            others_.push_back(number);
        }
    }
    // Once every number is added: how many numbers the set holds.
    std::size_t seal() {
        std::sort(others_.begin(), others_.end());
        others_.erase(std::unique(others_.begin(), others_.end()), others_.end());
        others_taken_.assign(others_.size(), 0);
        return others_.size() +
               static_cast<std::size_t>(std::count(flags_.begin(), flags_.end(), true));
    }
    // Whether the number is in the set and not taken before; it is taken now.
    bool take(std::int64_t number) {
        if (number < 0) return false;
        if (number < static_cast<std::int64_t>(flags_.size())) {
            const bool in = flags_[static_cast<std::size_t>(number)];
            flags_[static_cast<std::size_t>(number)] = false;
            return in;
        }
        const auto at = std::lower_bound(others_.begin(), others_.end(), number);
        if (at == others_.end() || *at != number) return false;
        const auto k = static_cast<std::size_t>(at - others_.begin());
        return std::exchange(others_taken_[k], char{1}) == 0;
    }

  private:
    std::vector<bool> flags_;
    std::vector<std::int64_t> others_;
    std::vector<char> others_taken_;
};

// The times an occurrence runs on the day.
struct Times {
    ClockTime start;
    std::optional<ClockTime> end;
};

// The event's own times, or those of the entry that moved the occurrence: a
// new start without a new end keeps the event's duration.
Times occurrence_times(const EventRecord& event, const RescheduleRecord* moved) {
    Times times{read_time(event.start_time_text()).value_or(ClockTime{}),
                read_time(event.end_time_text())};
    if (moved == nullptr) return times;
    const auto new_start = read_time(moved->new_start_time_text());
    if (!new_start) return times;
    const auto new_end = read_time(moved->new_end_time_text());
    if (new_end) return {*new_start, new_end};
    if (!times.end) return {*new_start, std::nullopt};
    const int end = new_start->minutes() + times.end->minutes() - times.start.minutes();
    return {*new_start, ClockTime{end / kMinutesPerHour, end % kMinutesPerHour}};
}

// Calls add for each slot boundary the occurrence runs past after its start,
// up to its end. A day holds only so many slots; more would be a loop that
// does not end, which the guard stops.
template <typename Add>
void for_each_slot(const Times& times, int slot_length, GatherPrompts& prompts, Add add) {
    if (!times.end || slot_length <= 0) return;
    const int slots_in_day = 24 * kMinutesPerHour / slot_length;
    ClockTime at = times.start;
    for (int made = 1;; ++made) {
        at.minute += slot_length;
        while (at.minute >= kMinutesPerHour) {
            at.minute -= kMinutesPerHour;
            ++at.hour;
        }
        // The day ends at midnight, even when a moved occurrence runs on.
        if (times.end->hhmm() <= at.hhmm() || at.hour > 23) return;
        if (made > slots_in_day) {
            prompts.out_of_control();
            return;
        }
        at.minute -= at.minute % slot_length;
        add(at);
    }
}

}  // namespace

std::string_view DayEntry::description() const {
    return up_to_nul(description_bytes.data(), kDescriptionLength);
}

std::string_view UpcomingEntry::description() const {
    return up_to_nul(description_bytes.data(), kDescriptionLength);
}

// The characters the order compares: the time, then the description.
EntryOrder::Key EntryOrder::key(const DayEntry& entry) const {
    std::array<char, 16> text;
    std::copy_n(entry.hhmm.data(), DayEntry::kTimeLength, text.data());
    std::copy_n(entry.description_bytes.data(), text.size() - DayEntry::kTimeLength,
                text.data() + DayEntry::kTimeLength);
    return sort_key(text.data(), compared_);
}

// The days ahead in two digits, the start time, then the description.
EntryOrder::Key EntryOrder::key(const UpcomingEntry& entry) const {
    std::array<char, 16> text;
    put_two_digits(text.data(), entry.days_ahead);
    std::copy_n(entry.start_time.data(), UpcomingEntry::kTimeLength, text.data() + 2);
    std::copy_n(entry.description_bytes.data(), text.size() - 2 - UpcomingEntry::kTimeLength,
                text.data() + 2 + UpcomingEntry::kTimeLength);
    return sort_key(text.data(), compared_);
}

std::string_view DayLine::description_text() const {
    return up_to_nul(description.data(), description.size());
}

void GatherDay::gather(const Date& day, GatherMode mode, GatherPrompts& prompts, QuietDays& quiet) {
    const std::span<const EventRecord> events = events_.events();
    if (quiet.events_ != events.data() || quiet.days_.size() != events.size()) {
        quiet.events_ = events.data();
        quiet.days_.assign(events.size(), {});
    }
    quiet_ = &quiet;
    gather(day, mode, LookAhead::none(), prompts);
    quiet_ = nullptr;
}

void GatherDay::gather(const Date& day, GatherMode mode, LookAhead look_ahead,
                       GatherPrompts& prompts, std::size_t upcoming_kept) {
    const std::span<EventRecord> events = events_.events();
    const int look_ahead_days =
        begin(day, look_ahead, upcoming_kept, prompts, events, events_.reschedules());
    add_moved_occurrences(mode, prompts, [&](const EventRecord& event) {
        return static_cast<std::size_t>(&event - events.data());
    });
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (quiet_ != nullptr && quiet_->days_[i].hold(day_number_)) continue;
        visit(events[i], i, mode, look_ahead_days, prompts);
    }
    finish(mode);
}

bool GatherDay::gather_report(const Date& day, LookAhead look_ahead, GatherPrompts& prompts,
                              EventsFileReader& file, std::size_t upcoming_kept) {
    // Only the events that others name are kept while the file is read: the
    // events of the entries moved onto the day, and the events linked to.
    day_number_ = to_day_number(day);
    sources_.reset({}, file.reschedules(), parameters_.century(), false);
    NumberSet named(std::min<std::int64_t>(file.header().next_event_number(),
                                           2 * std::int64_t{file.event_count()} + 1024));
    for (const OccurrenceSources::Moved& moved : sources_.entries_moved_onto(day_number_))
        named.add(file.reschedules()[moved.entry].event_number());
    const bool read = file.read_events([&](std::span<EventRecord> records, std::size_t) {
        for (const EventRecord& record : records) {
            const bool repeating = record.type() == EventType::SpecialRepeater ||
                                   record.type() == EventType::Repeating;
            const std::int64_t link = std::llabs(std::int64_t{record.link()});
            if (repeating && link != 0 && link != kEasterLink) named.add(link);
        }
    });
    const std::size_t named_count = named.seal();
    // The first event of the file with each number, as the table finds it.
    named_events_.clear();
    named_places_.clear();
    named_events_.reserve(named_count);
    named_places_.reserve(named_count);
    const bool copied =
        read && file.read_events([&](std::span<EventRecord> records, std::size_t first) {
            for (std::size_t i = 0; i < records.size(); ++i) {
                if (!named.take(records[i].event_number())) continue;
                named_events_.push_back(records[i]);
                named_places_.push_back(first + i);
            }
        });
    if (!copied) return false;

    const int look_ahead_days =
        begin(day, look_ahead, upcoming_kept, prompts, named_events_, file.reschedules(), false);
    // Room for one entry per event and per moved occurrence, the most a
    // report's day can list, at once: only the pages the day's entries fill
    // are ever touched, none are copied as the list grows.
    day_list_.reserve(static_cast<std::size_t>(file.event_count()) + file.reschedules().size());
    add_moved_occurrences(GatherMode::TextReport, prompts, [&](const EventRecord& event) {
        return named_places_[static_cast<std::size_t>(&event - named_events_.data())];
    });
    const bool visited = file.read_events([&](std::span<EventRecord> records, std::size_t first) {
        for (std::size_t i = 0; i < records.size(); ++i)
            visit(records[i], first + i, GatherMode::TextReport, look_ahead_days, prompts);
    });
    finish(GatherMode::TextReport);
    return visited;
}

int GatherDay::begin(const Date& day, LookAhead look_ahead, std::size_t upcoming_kept,
                     GatherPrompts& prompts, std::span<EventRecord> events,
                     std::span<const RescheduleRecord> reschedules, bool keep_rules) {
    day_list_.clear();
    upcoming_list_.clear();
    upcoming_ordered_ = false;
    first_upcoming_.clear();
    upcoming_kept_ = upcoming_kept;
    upcoming_seen_ = 0;
    kept_keys_.clear();
    order_ = EntryOrder(parameters_.yes(Field::SortByTimeAlso));
    day_ = day;
    day_number_ = to_day_number(day);
    day_facts_ = DayFacts::of(day_number_);
    const int slots_per_hour = parameters_.number(Field::SlotsPerHour);
    slot_length_ = slots_per_hour > 0 ? kMinutesPerHour / slots_per_hour : 0;
    sources_.reset(events, reschedules, parameters_.century(), keep_rules);
    repairs_.prompts = &prompts;
    return look_ahead.gathered() ? look_ahead.days() : -1;
}

void GatherDay::finish(GatherMode mode) {
    repairs_.prompts = nullptr;
    if (upcoming_kept_ != kAllUpcoming) order_kept_upcoming();
    order_in_place(day_list_);
    if (options_of(mode).day_lines) fill_lines();
}

// Occurrences moved onto the day are listed there, at their new times.
template <typename PlaceOf>
void GatherDay::add_moved_occurrences(GatherMode mode, GatherPrompts& prompts, PlaceOf place_of) {
    for (const OccurrenceSources::Moved& moved : sources_.entries_moved_onto(day_number_)) {
        const RescheduleRecord& entry = sources_.reschedules()[moved.entry];
        const EventRecord* event = sources_.find_event(entry.event_number());
        if (event == nullptr || !event->is_live()) continue;
        add_to_day(*event, place_of(*event), mode, &entry, prompts);
    }
}

void GatherDay::visit(EventRecord& event, std::size_t index, GatherMode mode, int look_ahead_days,
                      GatherPrompts& prompts) {
    const EventType type = event.type();
    if (type != EventType::NonRepeating && type != EventType::SpecialRepeater &&
        type != EventType::Repeating)
        return;  // deleted events
    EventRule rule(event, sources_);
    const bool occurs = rule.occurs_on(day_facts_) == Occurrence::Occurs;
    // An event of the day may well come again the next day: only one that
    // is not on it is followed to its next day.
    if (quiet_ != nullptr && !occurs) learn_quiet_days(index, rule);
    switch (type) {
        case EventType::NonRepeating:
            if (occurs) {
                add_to_day(event, index, mode, nullptr, prompts);
            } else if (look_ahead_days >= 0) {
                add_upcoming(event, rule, look_ahead_days);
            }
            break;
        case EventType::SpecialRepeater:  // not looked ahead
            if (occurs && kept(rule)) add_to_day(event, index, mode, nullptr, prompts);
            break;
        default:
            // An occurrence deleted or moved away from the day leaves the
            // event to the look-ahead, which finds its next one.
            if (occurs && kept(rule)) {
                add_to_day(event, index, mode, nullptr, prompts);
            } else if (look_ahead_days >= 0) {
                add_upcoming(event, rule, look_ahead_days);
            }
            break;
    }
}

// The days after the gathered one up to the next its rule selects, looked
// for over a year or so. Special Repeaters, whose days a process moves, are
// tested every day.
void GatherDay::learn_quiet_days(std::size_t index, const EventRule& rule) {
    constexpr JulianDay kDaysSought = 400;
    const RepeatRule& read = rule.rule();
    if (read.special()) return;
    const JulianDay limit = day_number_ + kDaysSought;
    std::optional<JulianDay> next;
    if (!read.non_repeating()) {
        next = rule.next_selected(day_number_, limit);
    } else if (is_valid_date(read.start_date) && read.start > day_number_) {
        next = read.start;
    }
    quiet_->days_[index] = {day_number_ + 1, next.value_or(limit + 1)};
}

// No entry deleted the event's occurrence on the day or moved it away.
bool GatherDay::kept(const EventRule& rule) const {
    return rule.entries().exception_of(day_number_).kind == OccurrenceException::Kind::None;
}

void GatherDay::add_to_day(const EventRecord& event, std::size_t index, GatherMode mode,
                           const RescheduleRecord* moved, GatherPrompts& prompts) {
    const std::uint8_t display = event.display_on();
    if (display == kNoCalendar) return;
    if (options_of(mode).daily_only_left_out && display == kDailyCalendarOnly) return;
    const Times times = occurrence_times(event, moved);
    add_entry(event, index, moved, times.start.hour, times.start.minute);
    if (options_of(mode).entry_per_slot)
        for_each_slot(times, slot_length_, prompts, [&](const ClockTime& at) {
            add_entry(event, index, moved, at.hour, at.minute);
        });
}

void GatherDay::add_entry(const EventRecord& event, std::size_t index,
                          const RescheduleRecord* moved, int hour, int minute) {
    DayEntry entry;
    put_two_digits(entry.hhmm.data(), hour);
    put_two_digits(entry.hhmm.data() + 2, minute);
    put_text(entry.description_bytes, event.description());
    entry.event_number = event.event_number();
    entry.event_index = index;
    if (moved != nullptr)
        entry.moved_by = static_cast<std::size_t>(moved - sources_.reschedules().data());
    day_list_.push_back(entry);
}

void GatherDay::add_upcoming(const EventRecord& event, EventRule& rule, int look_ahead_days) {
    // An event without an early warning is never upcoming, nor one listed nowhere.
    if (rule.rule().early_warning == 0 || event.display_on() == kNoCalendar) return;
    int days = look_ahead_days;  // 0: the event's own warning
    if (const auto horizon = kept_upcoming_horizon()) {
        // An occurrence further ahead than every kept entry cannot be kept.
        days = std::min(days > 0 ? days : rule.rule().early_warning, *horizon);
    }
    const auto found = rule.look_ahead(day_number_, days);
    if (!found) return;
    UpcomingEntry entry;
    entry.days_ahead = std::min(found->days_ahead, LookAhead::kMostDays);
    put_text(entry.start_time, event.start_time_text());
    put_text(entry.description_bytes, event.description());
    if (upcoming_kept_ == kAllUpcoming) {
        upcoming_list_.push_back(entry);
    } else {
        keep_upcoming(entry);
    }
}

// Keeps the entry while it is among the first upcoming_kept_ of the order;
// the gathering sequence breaks ties, as the stable order of the whole list.
void GatherDay::keep_upcoming(const UpcomingEntry& entry) {
    const SortKey key{order_.key(entry), upcoming_seen_++};
    const auto greater_on_top = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (kept_keys_.size() < upcoming_kept_) {
        kept_keys_.emplace_back(key, upcoming_list_.size());
        upcoming_list_.push_back(entry);
        std::push_heap(kept_keys_.begin(), kept_keys_.end(), greater_on_top);
        return;
    }
    if (upcoming_kept_ == 0 || !(key < kept_keys_.front().first)) return;
    std::pop_heap(kept_keys_.begin(), kept_keys_.end(), greater_on_top);
    const std::size_t place = kept_keys_.back().second;
    upcoming_list_[place] = entry;
    kept_keys_.back() = {key, place};
    std::push_heap(kept_keys_.begin(), kept_keys_.end(), greater_on_top);
}

std::optional<int> GatherDay::kept_upcoming_horizon() const {
    if (upcoming_kept_ == kAllUpcoming || kept_keys_.size() < upcoming_kept_ || kept_keys_.empty())
        return std::nullopt;
    return upcoming_list_[kept_keys_.front().second].days_ahead;
}

void GatherDay::order_kept_upcoming() {
    std::sort(kept_keys_.begin(), kept_keys_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    upcoming_scratch_.clear();
    for (const auto& kept : kept_keys_) upcoming_scratch_.push_back(upcoming_list_[kept.second]);
    upcoming_list_.swap(upcoming_scratch_);
    upcoming_ordered_ = true;
}

template <typename List>
void GatherDay::order(const List& list, std::size_t count, List& ordered) const {
    keys_.clear();
    for (std::size_t i = 0; i < list.size(); ++i) keys_.push_back({order_.key(list[i]), i});
    const auto end = keys_.begin() + static_cast<std::ptrdiff_t>(count);
    if (count == list.size()) {
        std::sort(keys_.begin(), end);
    } else {
        std::partial_sort(keys_.begin(), end, keys_.end());
    }
    ordered.clear();
    for (auto key = keys_.begin(); key != end; ++key) ordered.push_back(list[key->index]);
}

// The same order as order() gives for the whole list, each entry moved once
// along the cycles of the order, without a second list.
template <typename List>
void GatherDay::order_in_place(List& list) const {
    keys_.clear();
    keys_.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) keys_.push_back({order_.key(list[i]), i});
    std::sort(keys_.begin(), keys_.end());
    constexpr std::size_t kPlaced = SIZE_MAX;
    for (std::size_t start = 0; start < list.size(); ++start) {
        if (keys_[start].index == kPlaced) continue;
        const auto first = list[start];
        std::size_t to = start;
        for (;;) {
            const std::size_t from = std::exchange(keys_[to].index, kPlaced);
            if (from == start) {
                list[to] = first;
                break;
            }
            list[to] = list[from];
            to = from;
        }
    }
}

const UpcomingList& GatherDay::upcoming_list() const {
    if (!upcoming_ordered_) {
        order(upcoming_list_, upcoming_list_.size(), upcoming_scratch_);
        upcoming_list_.swap(upcoming_scratch_);
        upcoming_ordered_ = true;
    }
    return upcoming_list_;
}

std::span<const UpcomingEntry> GatherDay::first_upcoming(std::size_t count) const {
    count = std::min(count, upcoming_list_.size());
    if (upcoming_ordered_) return {upcoming_list_.data(), count};
    if (first_upcoming_.size() < count) order(upcoming_list_, count, first_upcoming_);
    return {first_upcoming_.data(), count};
}

void GatherDay::fill_lines() {
    day_lines_.clear();
    for (std::size_t i = 0; i < day_list_.size(); ++i) {
        const DayEntry& entry = day_list_[i];
        DayLine line;
        line.event_number = entry.event_number;
        line.index = static_cast<int>(i);
        line.hour = two_digit_number(entry.time().substr(0, 2));
        line.minute = two_digit_number(entry.time().substr(2, 2));
        const std::string_view meridiem = line.hour < 12 ? "a.m." : "p.m.";
        std::copy(meridiem.begin(), meridiem.end(), line.meridiem.begin());
        // The entry holds the description NUL-padded as the line does.
        static_assert(sizeof line.description == DayEntry::kDescriptionLength);
        line.description = entry.description_bytes;
        const std::string_view letters = events_.events()[entry.event_index].special_print_text();
        std::copy(letters.begin(), letters.end(), line.special_print.begin());
        day_lines_.push_back(line);
    }
}

}  // namespace qv
