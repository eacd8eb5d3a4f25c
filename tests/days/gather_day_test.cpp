// GatherDay: which events land in the day list and the upcoming list, in
// which order, with moved occurrences, time slots and their loop guard, and
// the lines handed to the calendars.
#include "days/gather_day.h"

#include <gtest/gtest.h>

#include "support/loaded_table.h"
#include "support/repeat_codes.h"

namespace qv {

using testing::every_days;
using testing::every_weeks;
using testing::no_repeat;
namespace {

using testing::date;
using testing::EventFields;
using testing::make_event;
using testing::make_reschedule;
using testing::RuleDraw;

// Cuts trailing blanks and leaves leading ones. A text that is empty or all blanks makes
// find_last_not_of return npos, which is turned into length 0, because npos + 1 would only give 0
// by wrapping round.
std::string trimmed(std::string_view text) {
    const auto end = text.find_last_not_of(' ');
    return std::string(text.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// "0930 Dentist" per entry.
std::vector<std::string> day_texts(const GatherDay& gather) {
    std::vector<std::string> out;
    for (const DayEntry& e : gather.day_list())
        out.push_back(std::string(e.time()) + " " + trimmed(e.description()));
    return out;
}

// Holds for 0 to 99. For 4 it gives "04", but from 100 on the tens place leaves the digits, so a
// test's entries must stay within 99 days ahead.
std::string two_digits(int number) {
    const char digits[] = {static_cast<char>('0' + number / 10),
                           static_cast<char>('0' + number % 10), '\0'};
    return digits;
}

// "02 0930 Dentist" per entry.
std::vector<std::string> upcoming_texts(const GatherDay& gather) {
    std::vector<std::string> out;
    for (const UpcomingEntry& e : gather.upcoming_list())
        out.push_back(two_digits(e.days_ahead) + " " + std::string(e.time()) + " " +
                      trimmed(e.description()));
    return out;
}

// Builds a one-time event unless codes and type are both given; neither is derived from the other.
// The warning of 10 days is a default that warned() replaces.
EventFields event(std::string description, std::string start, std::string codes = no_repeat(),
                  EventType type = EventType::NonRepeating) {
    // The counter lives as long as the test program, so an event's number depends on how many were
    // made before it. A test that refers to an event by number therefore sets the number through
    // numbered() or reads it back from the fields.
    static std::int32_t next_number = 100;
    EventFields fields;
    fields.description = std::move(description);
    fields.start = std::move(start);
    fields.codes = std::move(codes);
    fields.type = type;
    fields.number = next_number++;
    fields.warning = "10";
    return fields;
}

// An end time of "0000" stands for no end: such an event gets a single entry whatever the slots
// per hour.
EventFields timed(EventFields fields, std::string start_time, std::string end_time = "0000") {
    fields.start_time = std::move(start_time);
    fields.end_time = std::move(end_time);
    return fields;
}

// Fixes the number by which reschedule entries and links name the event.
EventFields numbered(EventFields fields, std::int32_t number) {
    fields.number = number;
    return fields;
}

// The display letter decides which calendars take the event. The tests use 'd', 'm' and 'x'.
EventFields shown_on(EventFields fields, char display) {
    fields.display = display;
    return fields;
}

EventFields warned(EventFields fields, std::string warning) {
    fields.warning = std::move(warning);
    return fields;
}

// Counts the prompts instead of showing them. The counts add up over all gatherings of one test
// and start again at zero with the next test, since each test gets a new fixture.
class RecordingPrompts : public GatherPrompts {
  public:
    void dangling_link(const EventRecord&) override { ++dangling; }
    void out_of_control() override { ++loops; }
    int dangling = 0;
    int loops = 0;
};

class Gather : public testing::LoadedTable {
  protected:
    // Writes the events to a file, loads it and gathers the day. Each call loads the table anew,
    // so changes made to its records by an earlier gathering or by the test are gone. A test that
    // needs them kept calls gather.gather directly.
    void run(const std::vector<EventFields>& events_fields, const char* day, GatherMode mode,
             LookAhead look_ahead = LookAhead::within(99),
             const std::vector<RescheduleRecord>& entries = {}) {
        std::vector<EventRecord> events;
        for (const EventFields& fields : events_fields) events.push_back(make_event(fields));
        load(events, entries);
        gather.gather(date(day), mode, look_ahead, prompts);
    }

    // The base fixture's table and parameters are constructed before this member, so they exist
    // when it is given them. A parameter that a test sets later still counts in the next
    // gathering.
    GatherDay gather{table, parameters};
    RecordingPrompts prompts;
};

// Seen from Monday 16 March, the event of the 15th is past and lands in neither list, like the
// deleted one. Weekly from 3 March comes round on the 17th, one day ahead, and the 20th is four
// days ahead. Daily is on the day, so its occurrence of the 17th is not listed as upcoming as
// well.
TEST_F(Gather, EachTypeGoesToTheDayOrAhead) {
    EventFields deleted = event("Deleted", "03/15/26");
    deleted.type = EventType::DeletedNonRepeating;
    run({event("Today once", "03/15/26"), event("Later once", "03/20/26"),
         event("Daily", "03/01/26", every_days(1), EventType::Repeating),
         event("Weekly", "03/03/26", every_weeks(1), EventType::Repeating),
         event("Moved weekend", "01/14/26", "h n00000", EventType::SpecialRepeater), deleted},
        "2026-03-16", GatherMode::TextReport);
    EXPECT_EQ(day_texts(gather), (std::vector<std::string>{"0000 Daily", "0000 Moved weekend"}));
    EXPECT_EQ(upcoming_texts(gather),
              (std::vector<std::string>{"01 0000 Weekly", "04 0000 Later once"}));
    EXPECT_EQ(gather.day_number(), to_day_number(date("2026-03-16")));
}

TEST_F(Gather, ADayWithoutEventsLeavesBothListsEmpty) {
    run({event("Elsewhere", "09/01/26")}, "2026-03-15", GatherMode::TextReport);
    EXPECT_TRUE(gather.day_list().empty());
    EXPECT_TRUE(gather.upcoming_list().empty());
}

// An event without a time carries "0000", the lowest time text, which puts Birthday first. The
// input order differs from the expected one, with lunch given first and listed last.
TEST_F(Gather, UntimedEventsSortFirstThenByTimeAndDescription) {
    run({timed(event("lunch", "03/15/26"), "1230"), timed(event("Breakfast", "03/15/26"), "0800"),
         event("Birthday", "03/15/26"), timed(event("brunch", "03/15/26"), "0800")},
        "2026-03-15", GatherMode::TextReport);
    EXPECT_EQ(day_texts(gather), (std::vector<std::string>{"0000 Birthday", "0800 Breakfast",
                                                           "0800 brunch", "1230 lunch"}));
}

// Both descriptions begin with "Meeti", so at five characters they tie and stay in the order they
// were given, B before A. With SortByTimeAlso set, nine characters are compared, which reaches the
// final letter and puts A first.
TEST_F(Gather, SortingComparesFiveOrNineCharactersOfTheDescription) {
    const std::vector<EventFields> events_fields{timed(event("Meeting B", "03/15/26"), "0900"),
                                                 timed(event("Meeting A", "03/15/26"), "0900")};
    run(events_fields, "2026-03-15", GatherMode::TextReport);
    EXPECT_EQ(day_texts(gather), (std::vector<std::string>{"0900 Meeting B", "0900 Meeting A"}));
    parameters.set_field(Field::SortByTimeAlso, "yes");
    run(events_fields, "2026-03-15", GatherMode::TextReport);
    EXPECT_EQ(day_texts(gather), (std::vector<std::string>{"0900 Meeting A", "0900 Meeting B"}));
}

// The days ahead weigh more than the time, and the time decides within one day. Late and Early,
// given in the wrong order, are both two days ahead and come out as 0900 and 1500.
TEST_F(Gather, UpcomingSortsByDaysAheadThenTime) {
    run({timed(event("Late", "03/17/26"), "1500"), timed(event("Early", "03/17/26"), "0900"),
         event("Soon", "03/16/26")},
        "2026-03-15", GatherMode::TextReport);
    EXPECT_EQ(upcoming_texts(gather),
              (std::vector<std::string>{"01 0000 Soon", "02 0900 Early", "02 1500 Late"}));
}

// One event on one day, with the entry times expected for it. Slots per hour is text because it
// goes to set_field as it stands.
struct SlotCase {
    const char* name;
    const char* start;
    const char* end;
    const char* slots_per_hour;
    GatherMode mode;
    // Left empty where the list would be too long to write out; the test then checks the number of
    // entries instead.
    std::vector<std::string> times;
    // The expected number of out_of_control prompts.
    int loops;
};

// clang-format off
const SlotCase kSlots[] = {
    {"NoEndTimeGivesOneEntry", "0900", "0000", "2", GatherMode::DayAgenda, {"0900"}, 0},
    {"TwoHoursInHalfHours", "0900", "1100", "2", GatherMode::DayAgenda,
     {"0900", "0930", "1000", "1030"}, 0},
    {"NoSlotsGiveOneEntry", "0900", "1100", "0", GatherMode::DayAgenda, {"0900"}, 0},
    {"OffBoundaryStartMovesToTheSlot", "0910", "1030", "2", GatherMode::DayAgenda,
     {"0910", "0930", "1000"}, 0},
    {"EndWithinTheFirstSlot", "0910", "0935", "2", GatherMode::DayAgenda, {"0910"}, 0},
    {"OtherModesMakeOneEntry", "0900", "1100", "2", GatherMode::MonthlyCalendar, {"0900"}, 0},
    {"WholeDayInHalfHoursStaysUnderTheGuard", "0000", "2359", "2", GatherMode::DayAgenda, {}, 0},
};
// clang-format on

class Slots : public Gather, public ::testing::WithParamInterface<SlotCase> {};

// The first entry has the event's own start and the following ones sit on slot boundaries before
// the end. From 0910 to 1030 in half hours that gives 0910, 0930 and 1000, with no entry at 1030.
// From 0910 to 0935 there is one entry, although 0930 lies before the end. Slots are made for the
// day agenda; the monthly calendar gets one entry for the same two hours.
TEST_P(Slots, CoverTheEventsTime) {
    const SlotCase& c = GetParam();
    parameters.set_field(Field::SlotsPerHour, c.slots_per_hour);
    run({timed(event("Long", "03/15/26"), c.start, c.end)}, "2026-03-15", c.mode);
    std::vector<std::string> times;
    for (const DayEntry& e : gather.day_list()) times.emplace_back(e.time());
    if (c.times.empty()) {
        // 24 hours of two slots each, from 0000 to 2330.
        EXPECT_EQ(times.size(), 48u);
    } else {
        EXPECT_EQ(times, c.times);
    }
    EXPECT_EQ(prompts.loops, c.loops);
}

// Googletest builds the test names from these strings, so they must be unique within the table and
// made of letters and digits, without blanks.
INSTANTIATE_TEST_SUITE_P(Agenda, Slots, ::testing::ValuesIn(kSlots),
                         [](const auto& instance) { return std::string(instance.param.name); });

// A long day in quarter hours holds more than 51 slots; every one is an
// entry, and no "Out of Control?" is shown for a valid event.
TEST_F(Gather, ALongEventFillsEverySlotOfItsDay) {
    // Replaces the fixture's two slots per hour for both gatherings below.
    parameters.set_field(Field::SlotsPerHour, "4");
    run({timed(event("Conference", "03/15/26"), "0600", "2000"),
         timed(event("After", "03/15/26"), "2100")},
        "2026-03-15", GatherMode::DayAgenda);
    // 14 hours of four slots make 56 entries, at indexes 0 to 55, and After adds one more. Index
    // 50 is 750 minutes past 0600, which is 1830, and index 55 is the last quarter before the end,
    // 1945.
    ASSERT_EQ(gather.day_list().size(), 57u);
    EXPECT_EQ(gather.day_list()[50].time(), "1830");
    EXPECT_EQ(gather.day_list()[55].time(), "1945");
    EXPECT_EQ(gather.day_list()[56].time(), "2100");
    EXPECT_EQ(prompts.loops, 0);
    // The lines handed to the calendars grow with the day list, one for each entry.
    EXPECT_EQ(gather.day_lines().size(), 57u);

    // The whole day: its start and then every quarter hour up to 23:45.
    run({timed(event("Vigil", "03/15/26"), "0001", "2359")}, "2026-03-15", GatherMode::DayAgenda);
    // The entry at 0001 plus the 95 quarter hours from 0015 to 2345.
    EXPECT_EQ(gather.day_list().size(), 96u);
    EXPECT_EQ(prompts.loops, 0);
}

// The day agenda takes 'd' and also 'm', while the monthly calendar takes 'm' but not 'd'. An
// event marked 'x' is absent from both.
TEST_F(Gather, DisplayChoicesSelectTheCalendars) {
    const std::vector<EventFields> events_fields{shown_on(event("Daily only", "03/15/26"), 'd'),
                                                 shown_on(event("Nowhere", "03/15/26"), 'x'),
                                                 shown_on(event("Monthly only", "03/15/26"), 'm')};
    run(events_fields, "2026-03-15", GatherMode::DayAgenda);
    EXPECT_EQ(day_texts(gather),
              (std::vector<std::string>{"0000 Daily only", "0000 Monthly only"}));
    run(events_fields, "2026-03-15", GatherMode::MonthlyCalendar);
    EXPECT_EQ(day_texts(gather), (std::vector<std::string>{"0000 Monthly only"}));
    // Seen from the day before, 'x' is not upcoming either: not in the report,
    // the window or the daily calendar.
    for (const GatherMode mode :
         {GatherMode::TextReport, GatherMode::UpcomingWindow, GatherMode::DayAgenda}) {
        run(events_fields, "2026-03-14", mode);
        EXPECT_EQ(upcoming_texts(gather),
                  (std::vector<std::string>{"01 0000 Daily only", "01 0000 Monthly only"}));
    }
}

// A reschedule entry with the new date 00/00/00 deletes the occurrence on its old date. It finds
// the event by number, so the 5 in the entry and in numbered() must agree. The daily rule itself
// is untouched and gives an occurrence again on the 16th.
TEST_F(Gather, ADeletedOccurrenceIsMissingOnItsDayOnly) {
    const std::vector<EventFields> events_fields{
        numbered(event("Standup", "03/01/26", every_days(1), EventType::Repeating), 5)};
    const std::vector<RescheduleRecord> entries{make_reschedule(5, "03/15/26", "00/00/00")};
    run(events_fields, "2026-03-15", GatherMode::DayAgenda, LookAhead::none(), entries);
    EXPECT_TRUE(gather.day_list().empty());
    run(events_fields, "2026-03-16", GatherMode::DayAgenda, LookAhead::none(), entries);
    EXPECT_EQ(day_texts(gather), (std::vector<std::string>{"0000 Standup"}));
}

// With the day's occurrence deleted or moved away, the next one is upcoming.
TEST_F(Gather, AnOccurrenceTakenFromTheDayLeavesTheNextOneUpcoming) {
    const std::vector<EventFields> events_fields{
        numbered(event("Standup", "03/01/26", every_days(1), EventType::Repeating), 5),
        numbered(timed(event("Review", "03/03/26", every_weeks(1), EventType::Repeating), "0900"),
                 6)};
    const std::vector<RescheduleRecord> entries{make_reschedule(5, "03/10/26", "00/00/00"),
                                                make_reschedule(6, "03/10/26", "03/12/26")};
    run(events_fields, "2026-03-10", GatherMode::TextReport, LookAhead::within(99), entries);
    EXPECT_TRUE(gather.day_list().empty());
    // Standup's next daily occurrence is 11 March, one day ahead. Review shows the day it was
    // moved to, 12 March, since that comes before its next regular date, 17 March.
    EXPECT_EQ(upcoming_texts(gather),
              (std::vector<std::string>{"01 0000 Standup", "02 0900 Review"}));
}

// The entry gives a new start but no new end, so the event's own length of 90 minutes is carried
// over: from 1400 to 1530, which is three half-hour slots. The old day, the 10th, stays empty.
TEST_F(Gather, AMovedOccurrenceKeepsItsDurationOnItsNewDay) {
    const std::vector<EventFields> events_fields{numbered(
        timed(event("Review", "03/03/26", every_weeks(1), EventType::Repeating), "0900", "1030"),
        5)};
    const std::vector<RescheduleRecord> entries{make_reschedule(5, "03/10/26", "03/12/26", "1400")};
    run(events_fields, "2026-03-10", GatherMode::DayAgenda, LookAhead::none(), entries);
    EXPECT_TRUE(gather.day_list().empty());
    run(events_fields, "2026-03-12", GatherMode::DayAgenda, LookAhead::none(), entries);
    EXPECT_EQ(day_texts(gather),
              (std::vector<std::string>{"1400 Review", "1430 Review", "1500 Review"}));
}

// The event's own times, the times in its reschedule entry, and the slots expected on the new day.
// In the entry, too, "0000" means that no time is given.
struct MovedTimesCase {
    const char* name;
    const char* start;
    const char* end;
    const char* new_start;
    const char* new_end;
    std::vector<std::string> times;
};

// clang-format off
const MovedTimesCase kMovedTimes[] = {
    {"NewStartAndEnd", "0900", "1000", "1300", "1400", {"1300", "1330"}},
    {"NewStartWithoutAnyEnd", "0900", "0000", "1300", "0000", {"1300"}},
    {"NewStartKeepsTheDuration", "0900", "1030", "1400", "0000", {"1400", "1430", "1500"}},
    {"NoNewStartKeepsTheEventsTimes", "0900", "1000", "0000", "1500", {"0900", "0930"}},
    {"RunningPastMidnightStopsAtTheDaysEnd", "2000", "2200", "2300", "0000", {"2300", "2330"}},
};
// clang-format on

class MovedTimes : public Gather, public ::testing::WithParamInterface<MovedTimesCase> {};

// The weekly event falls on 3, 10 and 17 March, so what is listed on the 12th comes from the moved
// occurrence alone. A new end counts only along with a new start: with "0000" and "1500" the event
// keeps 0900 to 1000. Two hours moved to 2300 would run to 0100, and the slots stop with 2330
// instead of going on into the next day.
TEST_P(MovedTimes, ComeFromTheEntry) {
    const MovedTimesCase& c = GetParam();
    run({numbered(
            timed(event("Moved", "03/03/26", every_weeks(1), EventType::Repeating), c.start, c.end),
            5)},
        "2026-03-12", GatherMode::DayAgenda, LookAhead::none(),
        {make_reschedule(5, "03/10/26", "03/12/26", c.new_start, c.new_end)});
    std::vector<std::string> times;
    for (const DayEntry& e : gather.day_list()) times.emplace_back(e.time());
    EXPECT_EQ(times, c.times);
}

INSTANTIATE_TEST_SUITE_P(Entries, MovedTimes, ::testing::ValuesIn(kMovedTimes),
                         [](const auto& instance) { return std::string(instance.param.name); });

// Entry 99 names no event, and entry 6 names one whose type marks it as deleted. Gone would fall
// on the 12th by its daily rule as well, so the empty list also shows that a deleted event gives
// no regular occurrence.
TEST_F(Gather, EntriesNamingNoLiveEventAddNothing) {
    EventFields gone = numbered(event("Gone", "03/01/26", every_days(1), EventType::Repeating), 6);
    gone.type = EventType::DeletedRepeating;
    run({gone}, "2026-03-12", GatherMode::DayAgenda, LookAhead::none(),
        {make_reschedule(99, "03/10/26", "03/12/26"), make_reschedule(6, "03/10/26", "03/12/26")});
    EXPECT_TRUE(gather.day_list().empty());
}

// With own warnings an event is upcoming while its days ahead do not exceed its warning: two days
// ahead is inside 03 but outside 01. A fixed look-ahead of 99 takes the place of those warnings
// and lets One day in. A warning of "00" still keeps an event out, so even within(1) finds
// nothing, although No warning is just one day ahead.
TEST_F(Gather, EarlyWarningsAndTheLookAheadParameter) {
    const std::vector<EventFields> events_fields{warned(event("No warning", "03/16/26"), "00"),
                                                 warned(event("Three days", "03/17/26"), "03"),
                                                 warned(event("One day", "03/17/26"), "01")};
    run(events_fields, "2026-03-15", GatherMode::TextReport, LookAhead::own_warnings());
    EXPECT_EQ(upcoming_texts(gather), (std::vector<std::string>{"02 0000 Three days"}));
    run(events_fields, "2026-03-15", GatherMode::TextReport, LookAhead::within(1));
    EXPECT_TRUE(gather.upcoming_list().empty());
    run(events_fields, "2026-03-15", GatherMode::TextReport, LookAhead::within(99));
    EXPECT_EQ(upcoming_texts(gather),
              (std::vector<std::string>{"02 0000 One day", "02 0000 Three days"}));
    // Without a look-ahead no upcoming list is gathered.
    run(events_fields, "2026-03-15", GatherMode::WeeklyCalendar, LookAhead::none());
    EXPECT_TRUE(gather.upcoming_list().empty());
}

// The link -4242 names no event. The gathering reports it once, sets the link to 0 in the table
// and counts that as a change. Every second day from 1 March includes the 15th, yet the day list
// stays empty in the gathering that makes the repair; the look-ahead then finds the 17th.
TEST_F(Gather, ADanglingLinkIsRepairedAndTheEventStillLooksAhead) {
    EventFields linked = event("Orphan", "03/01/26", every_days(2), EventType::Repeating);
    linked.link = -4242;
    run({linked}, "2026-03-15", GatherMode::TextReport);
    // Loading alone leaves the change count at 1, so the repair must bring it to 2.
    const int changes_after_load = 1;
    EXPECT_EQ(prompts.dangling, 1);
    EXPECT_EQ(table.change_count(), changes_after_load + 1);
    EXPECT_EQ(table.events()[0].link(), 0);
    EXPECT_TRUE(gather.day_list().empty());
    EXPECT_EQ(upcoming_texts(gather), (std::vector<std::string>{"02 0000 Orphan"}));
}

// Checks that neither list is cut short: 60 entries for the day, with as many lines, and 45 for
// the next day. The weekly calendar also fills the upcoming list when it is given a look-ahead.
TEST_F(Gather, ListsGrowPastTheirOldCapacities) {
    std::vector<EventFields> events_fields;
    for (int i = 0; i < 60; ++i)
        events_fields.push_back(event("Crowded " + std::to_string(i), "03/15/26"));
    for (int i = 0; i < 45; ++i)
        events_fields.push_back(event("Ahead " + std::to_string(i), "03/16/26"));
    run(events_fields, "2026-03-15", GatherMode::WeeklyCalendar, LookAhead::within(99));
    EXPECT_EQ(gather.day_list().size(), 60u);
    EXPECT_EQ(gather.day_lines().size(), 60u);
    EXPECT_EQ(gather.upcoming_list().size(), 45u);
}

// The events fall on three days, at two times, with four leading texts, so many of them tie. On
// the 16th there are 15 untimed events, followed by seven at 0900 that begin with "Tie 1". A cut
// at 19 falls inside that group, which shows that ties are settled as in the whole list.
TEST_F(Gather, TheFirstUpcomingEntriesComeInTheWholeListsOrder) {
    std::vector<EventFields> events_fields;
    for (int i = 0; i < 90; ++i) {
        const std::string day = std::to_string(16 + i % 3);
        events_fields.push_back(timed(
            event("Tie " + std::to_string(i % 4) + " " + std::to_string(i), "03/" + day + "/26"),
            i % 2 ? "0900" : "0000"));
    }
    run(events_fields, "2026-03-15", GatherMode::TextReport);
    std::vector<std::string> first;
    for (const UpcomingEntry& e : gather.first_upcoming(19))
        first.push_back(trimmed(e.description()));
    const auto all = upcoming_texts(gather);
    ASSERT_EQ(first.size(), 19u);
    // Skips the eight characters of "01 0000 " in front of the description.
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(all[i].substr(8), first[i]);
    // Asking for more than there are gives the 90 that exist.
    EXPECT_EQ(gather.first_upcoming(200).size(), 90u);

    // Keeping only the first entries while gathering gives the same entries.
    for (const std::size_t kept : {std::size_t{0}, std::size_t{1}, std::size_t{19}, std::size_t{89},
                                   std::size_t{90}, std::size_t{500}}) {
        // The last argument limits how many upcoming entries are kept during the gathering. The
        // values tried include none, one less than all 90, exactly all and more than all. The list
        // in `all` was copied out beforehand, because each gathering here replaces the one it came
        // from.
        gather.gather(date("2026-03-15"), GatherMode::TextReport, LookAhead::within(99), prompts,
                      kept);
        const auto kept_texts = upcoming_texts(gather);
        EXPECT_EQ(kept_texts,
                  std::vector<std::string>(all.begin(), all.begin() + std::min(kept, all.size())))
            << kept;
        EXPECT_EQ(gather.first_upcoming(19).size(), std::min<std::size_t>(19, kept)) << kept;
    }
}

// Gathers from records made by hand instead of through run(), because the print letters are set on
// the finished record.
TEST_F(Gather, DayLinesCarryTheEntriesAndTheEventsPrintLetters) {
    EventFields bold = timed(event("Dinner", "03/15/26"), "1930");
    std::vector<EventRecord> events{make_event(timed(event("Call", "03/15/26"), "0915")),
                                    make_event(bold)};
    events[1].set_special_print_text("b u");
    load(events);
    gather.gather(date("2026-03-15"), GatherMode::MonthlyCalendar, LookAhead::none(), prompts);
    const DayLines& lines = gather.day_lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].index, 0);
    // Hours stay on the 24-hour clock beside the meridiem text: 1930 gives hour 19 with "p.m.".
    EXPECT_EQ(lines[0].hour, 9);
    EXPECT_EQ(lines[0].minute, 15);
    EXPECT_EQ(lines[0].meridiem_text(), "a.m.");
    EXPECT_EQ(trimmed(lines[0].description_text()), "Call");
    // An event without print letters gives three blanks, the same width as "b u".
    EXPECT_EQ(lines[0].special_print_text(), "   ");
    EXPECT_EQ(lines[1].index, 1);
    EXPECT_EQ(lines[1].hour, 19);
    EXPECT_EQ(lines[1].meridiem_text(), "p.m.");
    EXPECT_EQ(lines[1].special_print_text(), "b u");
    EXPECT_EQ(lines[1].event_number, bold.number);
    EXPECT_EQ(lines[1].line_limit, 5);
    EXPECT_EQ(lines[1].show_time, 'y');
}

// Stored dates have a two-digit year and belong to the century of the parameters, here 2000. On 15
// March 2126 the text 03/15/26 would look the same, so Once must stay out, and the entry deleting
// the occurrence of 2026 must not remove the daily event.
TEST_F(Gather, StoredDatesNeverMatchADayOfAnotherCentury) {
    const std::vector<EventFields> events_fields{
        numbered(event("Every day", "03/01/26", every_days(1), EventType::Repeating), 5),
        event("Once", "03/15/26")};
    const std::vector<RescheduleRecord> entries{make_reschedule(5, "03/15/26", "00/00/00")};
    run(events_fields, "2126-03-15", GatherMode::TextReport, LookAhead::own_warnings(), entries);
    EXPECT_EQ(day_texts(gather), (std::vector<std::string>{"0000 Every day"}));
}

// A record changed in place between two gatherings is read again: the rules
// read on one day are not taken for those of the next.
TEST_F(Gather, ARecordChangedInPlaceIsReadAgain) {
    run({event("Daily", "03/01/26", every_days(1), EventType::Repeating)}, "2026-03-15",
        GatherMode::MonthlyCalendar, LookAhead::none());
    EXPECT_EQ(day_texts(gather), (std::vector<std::string>{"0000 Daily"}));
    // With the start moved to the 20th, the 15th lies before the first occurrence. The gathering
    // below is called directly, as run() would load the old record again.
    table.events()[0].set_start_date_text("03/20/26");
    gather.gather(date("2026-03-15"), GatherMode::MonthlyCalendar, LookAhead::none(), prompts);
    EXPECT_TRUE(day_texts(gather).empty());
    RepeatBlock block = table.events()[0].repeat_block();
    // Every five days from 20 March gives the 25th but not the 24th.
    block.set_count_text("005");
    table.events()[0].set_repeat_block(block);
    gather.gather(date("2026-03-25"), GatherMode::MonthlyCalendar, LookAhead::none(), prompts);
    EXPECT_EQ(day_texts(gather), (std::vector<std::string>{"0000 Daily"}));
    gather.gather(date("2026-03-24"), GatherMode::MonthlyCalendar, LookAhead::none(), prompts);
    EXPECT_TRUE(day_texts(gather).empty());
}

// Days gathered one after the other for a calendar, with what the run learns
// (the days each rule selects nothing), list what each day gathered afresh
// lists: rules of every kind, one-time events, links to Easter and to
// events, a dangling link, deleted and moved occurrences, days in order and
// out of it.
TEST_F(Gather, ARunOfCalendarDaysListsWhatEachDayGatheredAloneLists) {
    RuleDraw draw(20270104, 2024);
    std::vector<EventRecord> events;
    for (int i = 0; i < 300; ++i) {
        EventRecord record = draw.next();
        // Numbers run from 1, one more than the index, so the entries for 1 and 2 below belong to
        // Rule 0 and Rule 1.
        record.set_event_number(i + 1);
        record.set_description("Rule " + std::to_string(i));
        events.push_back(record);
    }
    for (int i = 0; i < 30; ++i) {
        // Makes valid dates without a calendar check: the day runs from 10 to 28, which each month
        // has. For i = 3 the text is "04/13/27", and the event gets number 1003, the one that
        // After Once 3 links to.
        const std::string day = (i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1) + "/" +
                                std::to_string(10 + i % 19) + "/" + std::to_string(26 + i % 2);
        events.push_back(make_event(numbered(event("Once " + std::to_string(i), day), 1000 + i)));
    }
    EventFields after_easter =
        event("After Easter", "01/01/24", every_days(3), EventType::Repeating);
    after_easter.link = kEasterLink;
    EventFields after_event =
        event("After Once 3", "01/01/24", every_days(2), EventType::Repeating);
    after_event.link = 1003;
    EventFields before_rule =
        event("Before Rule 7", "01/01/24", every_days(1), EventType::Repeating);
    // A negative link places the rule before the event with that number. Number 8 is Rule 7.
    before_rule.link = -8;
    // Starts on 1 June, long after the first day gathered. The repair on that first day therefore
    // cannot make the two lists differ, even though an event may be missing from the day on which
    // its link is repaired.
    EventFields dangling = event("Dangling", "06/01/26", every_weeks(1), EventType::Repeating);
    dangling.link = 4242;
    for (const EventFields& fields : {after_easter, after_event, before_rule, dangling})
        events.push_back(make_event(fields));
    const std::vector<RescheduleRecord> entries{make_reschedule(1, "03/02/26", "00/00/00"),
                                                make_reschedule(2, "03/03/26", "03/05/26")};
    load(events, entries);

    // 411 days in a row, then five that jump back and forth, so that what was learned on later
    // days is also used for earlier ones.
    std::vector<Date> days;
    for (JulianDay day = to_day_number(date("2026-01-01"));
         day <= to_day_number(date("2027-02-15")); ++day)
        days.push_back(from_day_number(day));
    for (const char* day : {"2026-03-01", "2027-01-10", "2026-02-28", "2026-12-31", "2026-03-03"})
        days.push_back(date(day));

    // Shared by the gatherings of the run and carried from day to day. The GatherDay made afresh
    // in the loop gets none of it and serves as the reference.
    QuietDays quiet;
    for (const Date& day : days) {
        gather.gather(day, GatherMode::MonthlyCalendar, prompts, quiet);
        GatherDay alone{table, parameters};
        alone.gather(day, GatherMode::MonthlyCalendar, LookAhead::none(), prompts);
        ASSERT_EQ(day_texts(gather), day_texts(alone)) << testing::iso(day);
    }
    EXPECT_EQ(prompts.dangling, 1);  // repaired on the first day, by the run
}

// The today report's gathering from the file read a buffer at a time lists
// what the gathering on the loaded table lists, entry for entry: links to
// events before and after the linking one (one of them named twice, the
// first with the number counting), a dangling link, occurrences moved onto
// the day from events on either side of a buffer's end, deletions, hundreds
// of events.
TEST_F(Gather, TheReportFromTheFileListsWhatTheTableGives) {
    RuleDraw draw(20270105, 2025);
    std::vector<EventRecord> events;
    for (int i = 0; i < 700; ++i) {
        EventRecord record = draw.next();
        // Every fifth event becomes a one-time event, in turn on 15 March and on 1 April, so the
        // first day gathered has plenty of entries.
        if (i % 5 == 0) record = make_event(event("Once", i % 10 == 0 ? "03/15/26" : "04/01/26"));
        record.set_event_number(i + 1);
        record.set_description("Event " + std::to_string(i));
        RepeatBlock block = record.repeat_block();
        // Every third event has the warning "00", which keeps it out of the upcoming list even
        // with a look-ahead of 99 days.
        block.set_early_warning_text(i % 3 == 0 ? "00" : "20");
        record.set_repeat_block(block);
        if (i % 17 == 3 && record.is_repeating()) {
            // An odd i links to number 600. An even one links to a number about half its own: for
            // i = 54 it is -28, which names Event 27, earlier in the file.
            record.set_link(i % 2 ? 600 : -(i / 2 + 1));  // after or before an event
            block.set_unit_code('d');
            block.set_count_text("003");
            record.set_repeat_block(block);
        }
        events.push_back(record);
    }
    // Event 150 is a one-time event on 15 March 2026, while the other holder of number 600, Event
    // 599, is a drawn rule. Taking the wrong one would give the linked events other dates.
    events[150].set_event_number(600);  // named twice: the first one counts
    events[400].set_link(4242);         // dangling
    // Event 400 was made as a one-time event, 400 being a multiple of 10, so its type is changed
    // along with its link.
    events[400].set_type(EventType::Repeating);
    const std::vector<RescheduleRecord> entries{
        make_reschedule(3, "03/14/26", "03/15/26", "0930"),
        make_reschedule(130, "03/20/26", "03/15/26"),
        make_reschedule(690, "03/16/26", "03/15/26", "1200", "1300"),
        make_reschedule(7, "03/15/26", "00/00/00")};
    for (const char* day : {"2026-03-15", "2026-03-31", "2026-06-01"}) {
        // A gathering repairs the dangling link in the table. The records are loaded anew before
        // each of the two gatherings, so that both meet the link and report it once.
        load(events, entries);
        RecordingPrompts table_prompts;
        gather.gather(date(day), GatherMode::TextReport, LookAhead::within(99), table_prompts, 19);
        const auto table_day = day_texts(gather);
        const auto table_ahead = upcoming_texts(gather);
        // The positions of the events are compared as well as the texts, so an entry must also
        // point back to the same record.
        std::vector<std::size_t> table_places;
        for (const DayEntry& e : gather.day_list()) table_places.push_back(e.event_index);

        load(events, entries);
        EventsFileReader file;
        ASSERT_EQ(file.open(table.path()).status, LoadStatus::Loaded);
        RecordingPrompts file_prompts;
        GatherDay from_file{table, parameters};
        ASSERT_TRUE(
            from_file.gather_report(date(day), LookAhead::within(99), file_prompts, file, 19));
        EXPECT_EQ(day_texts(from_file), table_day) << day;
        EXPECT_EQ(upcoming_texts(from_file), table_ahead) << day;
        std::vector<std::size_t> file_places;
        for (const DayEntry& e : from_file.day_list()) file_places.push_back(e.event_index);
        EXPECT_EQ(file_places, table_places) << day;
        EXPECT_EQ(file_prompts.dangling, table_prompts.dangling) << day;
        EXPECT_EQ(file_prompts.dangling, 1) << day;
        // Keeps the comparison from passing on two empty results.
        EXPECT_GT(table_day.size(), 3u) << day;
        EXPECT_FALSE(table_ahead.empty()) << day;
    }
}

}  // namespace
}  // namespace qv
