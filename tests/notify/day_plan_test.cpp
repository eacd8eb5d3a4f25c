// A day's plan from the events file: the timed occurrences around the day
// as the today report's gathering finds them, and the morning summary in the
// report's own lines.
#include "notify/day_plan.h"

#include <gtest/gtest.h>

#include "days/today_report.h"
#include "support/loaded_table.h"
#include "support/repeat_codes.h"

namespace qv::notify {
namespace {

using qv::testing::date;
using qv::testing::EventFields;
using qv::testing::every_days;
using qv::testing::make_event;
using qv::testing::make_reschedule;
using qv::testing::no_repeat;
using qv::testing::yearly;

// The type follows from the codes: NonRepeating just when they equal no_repeat(), Repeating
// otherwise. A time of "0000" makes an event untimed: it goes to the morning summary, not among
// the occurrences.
EventFields event(std::int32_t number, std::string description, std::string start, std::string time,
                  std::string codes = every_days(1), std::string warning = "00") {
    EventFields fields;
    fields.type = codes == no_repeat() ? EventType::NonRepeating : EventType::Repeating;
    fields.number = number;
    fields.description = std::move(description);
    fields.start = std::move(start);
    fields.start_time = std::move(time);
    fields.codes = std::move(codes);
    fields.warning = std::move(warning);
    return fields;
}

constexpr const char* kOnce = "  000000";

// A clock of its own: a minute is 60, a day 86,400.
std::int64_t moment(const Date& day, int hour, int minute) {
    // Widened to 64 bits before the multiplication: from day 24,856 on, the seconds no longer fit
    // in 32.
    return std::int64_t{to_day_number(day)} * 86400 + hour * 3600 + minute * 60;
}

class DayPlanTest : public qv::testing::LoadedTable {
  protected:
    // Reads the events back from the file at table.path(), so load() has to run first.
    DayPlan plan(const char* day, int morning_minutes = 8 * 60, int before_minutes = 10) {
        EventsFileReader file;
        EXPECT_EQ(file.open(table.path()).status, LoadStatus::Loaded);
        std::optional<DayPlan> planned =
            plan_day(file, parameters, date(day), morning_minutes, before_minutes, moment);
        // ASSERT cannot stand in a function that returns a value, so a failed plan is reported
        // here and an empty one returned, which keeps callers off an empty optional.
        EXPECT_TRUE(planned);
        return planned.value_or(DayPlan{});
    }
};

TEST_F(DayPlanTest, TimedOccurrencesOfTheDayAroundItWithMovesAndDeletionsApplied) {
    // The new date 00/00/00 deletes Standup's occurrence of January 4; the second reschedule moves
    // that day's meeting from 14:00 to 15:30.
    load({make_event(event(1, "Standup", "01/01/27", "0900")),
          make_event(event(2, "Team meeting", "01/01/27", "1400")),
          make_event(event(3, "Late film", "01/03/27", "2350", kOnce)),
          make_event(event(4, "Early train", "01/05/27", "0030", kOnce)),
          make_event(event(5, "Mother's birthday", "01/04/27", "0000", kOnce))},
         {make_reschedule(1, "01/04/27", "00/00/00"),
          make_reschedule(2, "01/04/27", "01/04/27", "1530")});
    // Forty minutes ahead: of the days around it, what starts within forty
    // minutes of midnight is announced on the day.
    const DayPlan day = plan("2027-01-04", 8 * 60, 40);
    EXPECT_EQ(day.day, "2027-01-04");
    std::vector<std::string> seen;
    for (const TimedOccurrence& o : day.occurrences) {
        seen.push_back(o.when + " | " + o.what + " | " + o.title + " | " + o.time_text);
        // `when` reads YYYY-MM-DD HH:MM, with the hour at 11 and the minute at 14.
        const Date on = date(o.when.substr(0, 10));
        EXPECT_EQ(o.starts_at,
                  moment(on, std::stoi(o.when.substr(11, 2)), std::stoi(o.when.substr(14, 2))));
    }
    // At midnight the film began ten minutes ago, and the train's warning falls at 23:50, so both
    // belong to the day at forty minutes. At ten, the train's warning moves to 0:20 on the 5th and
    // the film is just too old, which leaves the meeting.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "2027-01-03 23:50 | 3 Late film | Late film | 23:50 p.m.",
                        "2027-01-04 15:30 | 2 Team meeting | Team meeting | 15:30 p.m.",
                        "2027-01-05 00:30 | 4 Early train | Early train | 0:30 a.m.",
                    }));
    // Ten minutes ahead: neither is announced on the day.
    EXPECT_EQ(plan("2027-01-04").occurrences.size(), 1u);
}

TEST_F(DayPlanTest, TheMorningSummaryHoldsTheReportsUntimedAndUpcomingLines) {
    // Standup is timed and on the day itself, so the summary leaves it out. Dentist is timed too,
    // but still two days off, and so stands among the upcoming lines.
    const std::vector<EventRecord> events{
        make_event(event(1, "Standup", "01/01/27", "0900")),
        make_event(event(2, "Mother's birthday", "01/04/20", "0000", yearly())),
        make_event(event(3, "Tax return", "01/20/27", "0000", kOnce, "30")),
        make_event(event(4, "Dentist", "01/06/27", "1030", kOnce, "05")),
        make_event(event(5, "Caf\x82 opening", "01/04/27", "0000", kOnce))};
    load(events);
    const DayPlan day = plan("2027-01-04", 7 * 60 + 30);
    ASSERT_TRUE(day.morning);
    EXPECT_EQ(day.morning->key, "2027-01-04 morning");
    EXPECT_EQ(day.morning->due_at, moment(date("2027-01-04"), 7, 30));
    EXPECT_EQ(day.morning->title, "Events for January  4, 2027");
    // The brackets hold the days to go: 6 - 4 = 02 and 20 - 4 = 16. The stored CP437 byte for é
    // comes out as UTF-8 here, while the report below keeps the byte.
    EXPECT_EQ(day.morning->text,
              "Café opening\n"
              "Mother's birthday\n"
              "Upcoming events for the next 99 days\n"
              "Jan 06 [02] Dentist\n"
              "Jan 20 [16] Tax return");

    // The same lines as the report's, padding aside; the timed events are announced apart.
    GatherDay gather(table, parameters);
    GatherPrompts quiet;
    const std::string report = today_report_text(gather, date("2027-01-04"), parameters, quiet);
    EXPECT_NE(report.find("\n             Caf\x82 opening"), std::string::npos);
    EXPECT_NE(report.find("\nJan 20 [16] Tax return"), std::string::npos);
}

TEST_F(DayPlanTest, NoSummaryForADayWithNothingToSumUp) {
    // A timed event gives an occurrence only, so morning stays unset instead of holding a summary
    // without lines.
    load({make_event(event(1, "Standup", "01/01/27", "0900"))});
    const DayPlan day = plan("2027-01-04");
    EXPECT_FALSE(day.morning);
    EXPECT_EQ(day.occurrences.size(), 1u);
}

TEST(DayKey, IsTheIsoDate) {
    // Date takes month, day, year in that order.
    EXPECT_EQ(day_key(Date{1, 4, 2027}), "2027-01-04");
    EXPECT_EQ(day_key(Date{12, 31, 1999}), "1999-12-31");
}

}  // namespace
}  // namespace qv::notify
