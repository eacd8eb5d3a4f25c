/*
 * Draws a list of calendar events from a seeded random generator and writes each one twice, as a
 * binary record and as a line of a remind script. For each event a kind is drawn by weight, a
 * Draft is filled with that kind's start date, repeat codes and trigger, and emit turns the Draft
 * into both forms. An event's number is its place in the output, so one draft has to be emitted
 * before the next is begun. Yearly and one-time events leave their number and date behind for
 * later events to link to. Reschedules come last, because they are worked out from the finished
 * records.
 */
#include "bench/events_mix.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "dates/stored_date.h"
#include "events/events_table.h"
#include "repeat/occurrence.h"

namespace qv::bench {
namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Indexed from 0 for Sunday, the same numbering the repeat codes use for their weekday digit.
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// One character for each month, indexed by month - 1: '!' is January, ')' October and '+'
// December.
constexpr const char kMonthCodes[] = "!@#$%^&*()_+";

// The order matters: emit uses the enumerator's value as an index into kNames, so a new kind needs
// its name at the same position there.
enum class Kind {
    OneTime,
    Yearly,
    EveryDays,
    WeekdaySet,
    MonthlyDay,
    NthWeekday,
    LastWeekday,
    LastWorkday,
    FirstWorkday,
    EveryWorkday,
    WeekdayOfMonth,
    DayOfMonth,
    Easter,
    Special,
    BeforeAfterYearly,
    BeforeAfterOneTime,
    WorkdayGrid,
};

// Shares out of 1000, roughly those of a personal calendar.
struct Share {
    Kind kind;
    int weight;
};
// The weights add up to exactly 1000, the top of the roll in pick_kind. With a larger sum the last
// entries would be drawn less often than their weight says, or not at all.
constexpr Share kShares[] = {
    {Kind::OneTime, 300},
    {Kind::Yearly, 110},
    {Kind::EveryDays, 120},
    {Kind::WeekdaySet, 60},
    {Kind::MonthlyDay, 80},
    {Kind::NthWeekday, 60},
    {Kind::LastWeekday, 35},
    {Kind::LastWorkday, 25},
    {Kind::FirstWorkday, 20},
    {Kind::EveryWorkday, 15},
    {Kind::WeekdayOfMonth, 20},
    {Kind::DayOfMonth, 15},
    {Kind::Easter, 30},
    {Kind::Special, 20},
    {Kind::BeforeAfterYearly, 40},
    {Kind::BeforeAfterOneTime, 35},
    {Kind::WorkdayGrid, 15},
};

// The repeat codes are cut apart by position, so n must lie between 0 and 999; a fourth digit
// would shift whatever follows it.
std::string three_digits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%03d", n);
    return text;
}

std::string remind_date(const Date& d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

std::string day_month_year(const Date& d) {
    return std::to_string(d.day) + " " + kMonths[d.month - 1] + " " + std::to_string(d.year);
}

// Good for one build only, since build moves the result out. The drafting methods share random_,
// the two lists of link targets and the events already emitted.
class MixBuilder {
  public:
    explicit MixBuilder(const MixOptions& options)
        : options_(options), random_(options.seed), today_(to_day_number(options.today)) {}

    GeneratedEvents build() {
        // The events are complete before the first reschedule draw, so switching reschedules off
        // leaves the same events for the same seed.
        for (int i = 0; i < options_.count; ++i) add(pick_kind());
        if (options_.reschedules) add_reschedules();
        // out_ is a member, so without the move all records and the script would be copied.
        return std::move(out_);
    }

  private:
    struct Draft {
        EventType type = EventType::Repeating;
        Date start;
        // Eight positions that emit cuts up: unit code, second code, three digits of count, three
        // characters of ordinal.
        std::string codes = "  000000";
        // The number of the event this one is tied to: positive for days after it, negative for
        // days before it, 0 for no tie.
        std::int32_t link = 0;
        std::optional<Date> expiry;
        int warning = 0;
        std::string remind;  // the trigger, without warning, expiry and message
        // remind leaves out 29 February for a rule by the day of the month;
        // a rule on the 29th gets this second trigger for it.
        std::string remind_leap_day;
        // When false, the "++" clause is left out even if the record has a warning.
        bool remind_warns = true;
        // When false, the script gets only a comment line and the trigger is not used.
        bool remind_expresses = true;
    };

    // Both ends are included and low must not exceed high. Each call advances the shared
    // generator, so an added or removed draw changes everything drawn after it for the same seed.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int percent) { return pick(1, 100) <= percent; }
    Date day_from_today(int low, int high) { return from_day_number(today_ + pick(low, high)); }
    // Yesterday at the latest, so that the rule is already running today.
    Date past_start() { return day_from_today(-2000, -1); }
    std::string from(const Date& start) { return " FROM " + remind_date(start); }

    // Takes the weights off the roll until it reaches 0 or less. A roll of 415 becomes 115 after
    // OneTime, 5 after Yearly and -115 after EveryDays, which is the kind returned; a roll of 300
    // is still OneTime and 301 is Yearly.
    Kind pick_kind() {
        int roll = pick(1, 1000);
        for (const Share& share : kShares) {
            if ((roll -= share.weight) <= 0) return share.kind;
        }
        return Kind::OneTime;
    }

    // Four events in ten get no warning. The others stay at 99 or below, because the record keeps
    // just two digits.
    int warning() {
        static const int kWarnings[] = {1, 2, 3, 5, 7, 10, 14, 30, 60, 99};
        return chance(40) ? 0 : kWarnings[pick(0, 9)];
    }

    void add(Kind kind) {
        Draft d;
        d.warning = warning();
        // remind takes no end date for a date it computes.
        const bool fixed_dates = kind == Kind::Easter || kind == Kind::BeforeAfterOneTime;
        // The range begins before today, so some rules have already run out. The start is not
        // known yet; the check after the switch brings the two into order.
        if (kind != Kind::OneTime && !fixed_dates && chance(5))
            d.expiry = day_from_today(-100, 400);
        switch (kind) {
            case Kind::OneTime:
                one_time(d);
                break;
            case Kind::Yearly:
                yearly(d);
                break;
            case Kind::EveryDays:
                every_days(d);
                break;
            case Kind::WeekdaySet:
                weekday_set(d);
                break;
            case Kind::MonthlyDay:
                monthly_day(d);
                break;
            case Kind::NthWeekday:
                nth_weekday(d);
                break;
            case Kind::LastWeekday:
                last_weekday(d);
                break;
            case Kind::LastWorkday:
                d.start = past_start();
                d.codes = "kh00000l";
                // A single "-" steps back over days that are not omitted. From Sunday 1 February
                // 2026, one step back passes Saturday the 31st and lands on Friday 30 January.
                d.remind = "REM 1 -1 OMIT Sat Sun" + from(d.start);
                break;
            case Kind::FirstWorkday:
                d.start = past_start();
                d.codes = "kh000001";
                // AFTER moves an omitted day forward: Sunday 1 March 2026 becomes Monday the 2nd.
                d.remind = "REM 1 OMIT Sat Sun AFTER" + from(d.start);
                break;
            case Kind::EveryWorkday:
                d.start = past_start();
                d.codes = "kh000000";
                d.remind = "REM Mon Tue Wed Thu Fri" + from(d.start);
                break;
            case Kind::WeekdayOfMonth:
                weekday_of_month(d);
                break;
            case Kind::DayOfMonth:
                day_of_month(d);
                break;
            case Kind::Easter:
                easter(d);
                break;
            case Kind::Special:
                special(d);
                break;
            case Kind::BeforeAfterYearly:
                before_after_yearly(d);
                break;
            case Kind::BeforeAfterOneTime:
                before_after_one_time(d);
                break;
            case Kind::WorkdayGrid:
                d.start = past_start();
                d.codes = "k " + three_digits(pick(2, 5)) + "000";
                d.remind_expresses = false;
                break;
        }
        // before_after_yearly turns into a one-time event when it has no target, and an expiry may
        // have been drawn for it by then.
        if (d.type == EventType::NonRepeating) d.expiry.reset();
        // The expiry day itself no longer counts, so an expiry on or before the start would leave
        // the rule without a single occurrence.
        if (d.expiry && to_day_number(*d.expiry) <= to_day_number(d.start))
            d.expiry = from_day_number(to_day_number(d.start) + pick(30, 400));
        emit(d, kind);
    }

    void one_time(Draft& d) {
        d.type = EventType::NonRepeating;
        d.start = day_from_today(-400, 400);
        d.remind = "REM " + day_month_year(d.start);
        // number() is already the number this event will get, because emit has not yet appended
        // it.
        one_times_.push_back({number(), d.start});
    }

    void yearly(Draft& d) {
        const JulianDay first = to_day_number(Date{1, 1, 2000});
        // today must be 1 January 2000 or later, or the range given to pick would be upside down.
        d.start = from_day_number(first + pick(0, today_ - first));
        d.codes = "y 000000";
        d.remind =
            "REM " + std::to_string(d.start.day) + " " + kMonths[d.start.month - 1] + from(d.start);
        // Dates clear of February keep a fixed distance from the events tied to
        // them, and events without an end are followed for ever.
        if (d.start.month >= 4 && d.start.month <= 11 && !d.expiry)
            yearlies_.push_back({number(), d.start});
    }

    void every_days(Draft& d) {
        // Repeated entries act as weights: three in ten are weekly and two in ten fortnightly.
        static const int kSteps[] = {1, 2, 3, 7, 7, 7, 14, 14, 10, 28};
        const int step = kSteps[pick(0, 9)];
        d.start = past_start();
        d.codes = "d " + three_digits(step) + "000";
        // The full date anchors the "*" repeat, so no FROM is needed: every 14 days from 3 March
        // 2025 gives "REM 3 Mar 2025 *14" and the codes "d 014000".
        d.remind = "REM " + day_month_year(d.start) + " *" + std::to_string(step);
    }

    void weekday_set(Draft& d) {
        // Drawing a weekday twice sets no new bit, so the loop goes on until two different
        // weekdays are in.
        int bits = 0;
        while (__builtin_popcount(bits) < 2 || bits == 0x3E) bits |= 1 << pick(0, 6);
        d.start = past_start();
        // Sunday is bit 0x40 and Saturday 0x01, with 0x80 added to tell the set from the ASCII
        // unit codes. Monday and Wednesday give 0x20 | 0x08 = 0x28, stored as 0xA8, and the
        // trigger "REM Mon Wed".
        d.codes = std::string(1, static_cast<char>(0x80 | bits)) + " 000000";
        d.remind = "REM";
        for (int w = 0; w < 7; ++w) {
            if (bits & (0x40 >> w)) d.remind += std::string(" ") + kWeekdays[w];
        }
        d.remind += from(d.start);
    }

    void monthly_day(Draft& d) {
        const int day = chance(90) ? pick(1, 28) : pick(29, 31);
        d.start = past_start();
        // The start has to be an existing date: a 31 drawn for a start in April becomes 30, and
        // the rule then repeats on the 30th. Changing the day can also carry the start past today
        // within the same month.
        d.start.day = std::min(day, days_in_month(d.start.month, d.start.year));
        d.codes = "h 000000";
        d.remind = "REM " + std::to_string(d.start.day) + from(d.start);
        if (d.start.day == 29) d.remind_leap_day = "REM 29 Feb" + from(d.start);
    }

    // remind takes a weekday with a day number as the first such weekday on or after that day. The
    // second Tuesday is therefore "REM Tue 8", from 1 + 7 * (2 - 1), with the codes "2h000002".
    // Ordinals end at 4 because a fifth weekday does not occur in every month.
    void nth_weekday(Draft& d) {
        const int weekday = pick(0, 6), ordinal = pick(1, 4);
        d.start = past_start();
        d.codes =
            std::string(1, static_cast<char>('0' + weekday)) + "h00000" + std::to_string(ordinal);
        d.remind = std::string("REM ") + kWeekdays[weekday] + " " +
                   std::to_string(1 + 7 * (ordinal - 1)) + from(d.start);
    }

    void last_weekday(Draft& d) {
        const int weekday = pick(0, 6);
        d.start = past_start();
        d.codes = std::string(1, static_cast<char>('0' + weekday)) + "h00000l";
        // Finds the first such weekday on or after the 1st and goes back seven days, which is the
        // last one of the month before. The double minus counts every day, omitted or not.
        d.remind = std::string("REM ") + kWeekdays[weekday] + " 1 --7" + from(d.start);
    }

    // Like nth_weekday, but the month's character takes the place of 'h': the third Thursday of
    // November is "4_000003" and "REM Thu 15 Nov".
    void weekday_of_month(Draft& d) {
        const int weekday = pick(0, 6), ordinal = pick(1, 4), month = pick(1, 12);
        d.start = past_start();
        d.codes = std::string(1, static_cast<char>('0' + weekday)) + kMonthCodes[month - 1] +
                  "00000" + std::to_string(ordinal);
        d.remind = std::string("REM ") + kWeekdays[weekday] + " " +
                   std::to_string(1 + 7 * (ordinal - 1)) + " " + kMonths[month - 1] + from(d.start);
    }

    void day_of_month(Draft& d) {
        // Days end at 28 so that the date exists in every month and every year.
        const int day = pick(1, 28), month = pick(1, 12);
        d.start = past_start();
        // Here the day goes into the ordinal positions and the count stays zero: 5 July is
        // "d&000005".
        d.codes = std::string("d") + kMonthCodes[month - 1] + "000" + three_digits(day);
        d.remind = "REM " + std::to_string(day) + " " + kMonths[month - 1] + from(d.start);
    }

    void easter(Draft& d) {
        static const int kDistances[] = {0, -2, -46, 1, 39, 49, 50};
        const int distance = kDistances[pick(0, 6)];
        d.start = Date{1, 1, 2020};
        if (distance == 0) {
            d.codes = "~ 000000";
        } else {
            // The count has no sign, so the direction is carried by the sign of the link.
            d.codes = "d " + three_digits(std::abs(distance)) + "000";
            d.link = distance < 0 ? -kEasterLink : kEasterLink;
        }
        // The next Easter whose day at this distance is today or later.
        const std::string shift = std::to_string(std::abs(distance));
        // The shift inside easterdate matters once this year's day has passed. On 15 March 2026
        // with distance -46, the search starts at 30 April, finds Easter on 28 March 2027 and
        // gives 10 February 2027; searching from today would find 5 April 2026 and give a day in
        // February already gone.
        d.remind = distance == 0  ? "REM [easterdate(today())]"
                   : distance < 0 ? "REM [easterdate(today()+" + shift + ")-" + shift + "]"
                                  : "REM [easterdate(today()-" + shift + ")+" + shift + "]";
    }

    void special(Draft& d) {
        // Beyond the limit the event becomes an ordinary monthly one. It keeps the name of its
        // kind, but its type stays Repeating and it is not counted.
        if (out_.special_repeaters == kMostSpecialRepeaters) return monthly_day(d);
        ++out_.special_repeaters;
        // Runs parallel to the letters "npd" below: the same index picks the record's code and
        // remind's word, so both lists must keep the same order.
        static const char* const kMoves[] = {"AFTER", "BEFORE", "SKIP"};
        const int process = pick(0, 2);
        const bool yearly = chance(30);
        d.type = EventType::SpecialRepeater;
        d.start = past_start();
        // remind knows no 28 February standing in for the 29th.
        if (yearly && d.start.month == 2 && d.start.day == 29) d.start.day = 28;
        d.codes = std::string(yearly ? "y " : "h ") + "npd"[process] + "00000";
        const std::string move = std::string(" OMIT Sat Sun ") + kMoves[process] + from(d.start);
        d.remind = "REM " + std::to_string(d.start.day) +
                   (yearly ? std::string(" ") + kMonths[d.start.month - 1] : std::string()) + move;
        // The second trigger carries the same OMIT, move and FROM as the first, so a 29 February
        // on a weekend is shifted like any other day.
        if (!yearly && d.start.day == 29) d.remind_leap_day = "REM 29 Feb" + move;
        d.remind_warns = false;  // Special Repeaters are not looked ahead
    }

    void before_after_yearly(Draft& d) {
        // Only events drawn earlier can be targets, so the first few of this kind may find none.
        if (yearlies_.empty()) return one_time(d);
        const auto& [target, date] =
            yearlies_[static_cast<std::size_t>(pick(0, static_cast<int>(yearlies_.size()) - 1))];
        const int days = pick(1, 10) * (chance(50) ? -1 : 1);
        d.start = Date{1, 1, 2000};
        d.codes = "d " + three_digits(std::abs(days)) + "000";
        d.link = days < 0 ? -target : target;
        // Targets lie between April and November, so a shift of up to ten days stays between 22
        // March and 10 December. It crosses neither the end of February nor the new year, and one
        // fixed day and month is right for every year. Four days before 3 May 2010 gives "REM 29
        // Apr FROM 2010-04-29".
        const Date shifted = from_day_number(to_day_number(date) + days);
        d.remind =
            "REM " + std::to_string(shifted.day) + " " + kMonths[shifted.month - 1] + from(shifted);
    }

    // The target happens once, so the trigger is a full date with a year, although the record
    // itself remains of the repeating type.
    void before_after_one_time(Draft& d) {
        if (one_times_.empty()) return one_time(d);
        const auto& [target, date] =
            one_times_[static_cast<std::size_t>(pick(0, static_cast<int>(one_times_.size()) - 1))];
        const int days = pick(1, 7) * (chance(50) ? -1 : 1);
        d.start = Date{1, 1, 2020};
        d.codes = "d " + three_digits(std::abs(days)) + "000";
        d.link = days < 0 ? -target : target;
        d.remind = "REM " + day_month_year(from_day_number(to_day_number(date) + days));
    }

    // Valid while an event is being drafted; once emit has appended the record, this is already
    // the number of the next one.
    std::int32_t number() const { return static_cast<std::int32_t>(out_.events.size()) + 1; }

    void emit(const Draft& d, Kind kind) {
        static const char* const kNames[] = {
            "Appointment", "Birthday", "Routine", "Class",     "Rent",    "Club",
            "Review",      "Payroll",  "Report",  "Workday",   "Holiday", "Fixed day",
            "Easter",      "Bill",     "Party",   "Follow-up", "Rota",
        };
        EventRecord record;
        record.set_type(d.type);
        // The result is dereferenced, so every date a draft holds must have a stored form in the
        // file's century.
        record.set_start_date_text(*stored_date_text(d.start, kCentury));
        const bool timed = chance(50);
        // Starts run in quarter hours from 07:00 (28 * 15 = 420) to 20:45 (83 * 15 = 1245). An end
        // comes 30 minutes to 3 hours later, 23:45 at the latest, so no event crosses midnight.
        const int start_minutes = timed ? pick(28, 83) * 15 : 0;
        const int end_minutes = timed && chance(30) ? start_minutes + pick(2, 12) * 15 : 0;
        record.set_start_time_text(hhmm(start_minutes));
        record.set_end_time_text(hhmm(end_minutes));
        record.set_event_number(number());
        record.set_link(d.link);
        record.set_special_print_text(chance(10) ? "b  " : "   ");
        record.set_repeat_answer(d.type == EventType::NonRepeating      ? 'n'
                                 : d.type == EventType::SpecialRepeater ? 's'
                                                                        : 'y');
        record.set_reserved_text("nnnn");
        RepeatBlock block = RepeatBlock::neutral();
        block.set_unit_code(static_cast<std::uint8_t>(d.codes[0]));
        block.set_second_code(static_cast<std::uint8_t>(d.codes[1]));
        block.set_count_text(d.codes.substr(2, 3));
        block.set_ordinal_text(d.codes.substr(5, 3));
        // The field is eight characters wide: a word for no end, blanks for a one-time event, or a
        // date.
        std::string expiry = "Eternity";
        if (d.type == EventType::NonRepeating) expiry = "        ";
        if (d.expiry) expiry = *stored_date_text(*d.expiry, kCentury);
        block.set_expiry_text(expiry);
        // Drops the leading digit of three: 7 becomes "007" and then "07".
        block.set_early_warning_text(three_digits(d.warning).substr(1));
        block.set_display_on(chance(90) ? 'b' : "dm"[pick(0, 1)]);
        record.set_repeat_block(block);
        // The same text goes into the record and the script, and its number lets an event be
        // matched between the two.
        const std::string description =
            std::string(kNames[static_cast<int>(kind)]) + " " + std::to_string(number());
        record.set_description(description);
        out_.events.push_back(record);
        out_.remind_script += remind_line(d, description);
    }

    std::string remind_line(const Draft& d, const std::string& description) const {
        if (!d.remind_expresses) return "# no remind form: " + description + "\n";
        std::string clauses;
        std::string last;
        if (d.expiry) {
            // UNTIL includes its day while the expiry does not, hence one day less: an expiry of 1
            // June 2026 is written as UNTIL 2026-05-31.
            last = remind_date(from_day_number(to_day_number(*d.expiry) - 1));
            clauses += " UNTIL " + last;
        }
        // A warning parameter above 0 replaces the event's own number of days, but only for events
        // that have a warning: with 99, an event warning 7 days ahead is written "++99" and one
        // with 0 gets no clause.
        const int warning = options_.early_warning > 0 ? options_.early_warning : d.warning;
        // "++" counts every day; "+" would leave out the days a rule omits.
        if (d.remind_warns && d.warning > 0) clauses += " ++" + std::to_string(warning);
        // remind warns of a date past UNTIL; the condition keeps it to the dates before.
        if (d.expiry) clauses += " SATISFY [trigdate() <= '" + last + "']";
        clauses += " MSG " + description + "\n";
        std::string lines = d.remind + clauses;
        if (!d.remind_leap_day.empty()) lines += d.remind_leap_day + clauses;
        return lines;
    }

    static std::string hhmm(int minutes) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d%02d", minutes / 60, minutes % 60);
        return text;
    }

    // Deletes or moves the next occurrence of about one repeating event in a hundred.
    void add_reschedules() {
        for (const EventRecord& event : out_.events) {
            // Linked events are left out, and the draw comes last, so only events that qualify use
            // up a random number.
            if (event.type() != EventType::Repeating || event.link() != 0 || !chance(1)) continue;
            const auto next = first_occurrence(event, options_.today, kCentury);
            // Events that have ended or next occur more than 60 days ahead are passed over, which
            // keeps the changes close to today.
            if (!next || to_day_number(*next) > today_ + 60) continue;
            const std::string occurrence = *stored_date_text(*next, kCentury);
            // The all-zero date stands for a deleted occurrence; otherwise the occurrence moves to
            // the following day.
            const std::string moved =
                chance(50) ? "00/00/00"
                           : *stored_date_text(from_day_number(to_day_number(*next) + 1), kCentury);
            out_.reschedules.push_back(RescheduleRecord::in_force(event.event_number(), occurrence,
                                                                  moved, "0000", "0000"));
            out_.remind_script += "# rescheduled: " + std::string(event.description()) + "\n";
        }
    }

    MixOptions options_;
    std::mt19937 random_;
    JulianDay today_;
    GeneratedEvents out_;
    // Number and start date of the events that later ones may be tied to.
    std::vector<std::pair<std::int32_t, Date>> yearlies_;
    std::vector<std::pair<std::int32_t, Date>> one_times_;
};

}  // namespace

GeneratedEvents generate_events(const MixOptions& options) { return MixBuilder(options).build(); }

}  // namespace qv::bench
