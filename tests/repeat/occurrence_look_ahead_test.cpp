// The look-ahead scan: the first of the next n days on which an event counts,
// reschedules applied, and the first-occurrence mode of the generator.
#include <gtest/gtest.h>

#include "dates/stored_date.h"
#include "occurrence_records.h"
#include "repeat/occurrence.h"
#include "support/repeat_codes.h"

namespace qv {

using testing::every_days;
using testing::every_weeks;
using testing::monthly;
using testing::no_repeat;
using testing::yearly;
namespace {

using testing::date;
using testing::EventFields;
using testing::iso;
using testing::kCentury;
using testing::make_event;
using testing::make_reschedule;
using testing::RecordingObserver;
using testing::RuleDraw;

// A warning of "00" means no early warning, so a scan that is given no days finds nothing for such
// an event.
EventFields one_time(std::string start, std::string warning = "00") {
    EventFields fields;
    fields.type = EventType::NonRepeating;
    fields.start = std::move(start);
    fields.codes = no_repeat();
    fields.warning = std::move(warning);
    return fields;
}

// The number 5 ties the event to the entries made with make_reschedule(5, ...); an entry for
// number 6 must leave it alone.
EventFields repeating(std::string start, std::string codes, std::string expiry = "Eternity") {
    EventFields fields;
    fields.start = std::move(start);
    fields.codes = std::move(codes);
    fields.expiry = std::move(expiry);
    fields.number = 5;
    return fields;
}

// Works on its own copy, so a shared record such as kWeekly is not altered. The link is
// overwritten in each call and becomes 0 when left out.
EventFields with(EventFields fields, EventType type, std::int32_t link = 0) {
    fields.type = type;
    fields.link = link;
    return fields;
}

// One scan: an event, the reschedule entries in force, the day to start from and the result
// expected.
struct LookAheadCase {
    const char* name;
    EventFields event;
    std::vector<RescheduleRecord> entries;
    const char* from;
    // Length of the window, its last day included: 20 March is found from 15 March with 5 days but
    // not with 4. A 0 makes the scan use the event's own early warning instead, so a warning of
    // "07" finds that day and "03" does not.
    int days;
    const char* found;  // nullptr: nothing found
    // Distance from the start day to the day found, so 17 March seen from 10 March gives 7. Not
    // compared when nothing should be found.
    int days_ahead;
};

// Falls on 3, 10, 17 and 24 March. Scans from 10 March therefore start on an occurrence, which
// must not count, and meet 17 March as the next one. Has to stand before kCases, which copies it
// while both are being initialised in file order.
const EventFields kWeekly = repeating("03/03/26", every_weeks(1));

// clang-format off
const LookAheadCase kCases[] = {
    {"OneTimeEventWithinTheWindow", one_time("03/20/26"), {}, "2026-03-15", 10, "2026-03-20", 5},
    {"OneTimeEventOnTheLastDay", one_time("03/20/26"), {}, "2026-03-15", 5, "2026-03-20", 5},
    {"OneTimeEventBeyondTheWindow", one_time("03/20/26"), {}, "2026-03-15", 4, nullptr, 0},
    {"TheStartDayIsNotExamined", one_time("03/15/26"), {}, "2026-03-15", 10, nullptr, 0},
    {"NoDaysGivenTakesTheEarlyWarning", one_time("03/20/26", "07"), {}, "2026-03-15", 0,
     "2026-03-20", 5},
    {"EarlyWarningTooShort", one_time("03/20/26", "03"), {}, "2026-03-15", 0, nullptr, 0},
    {"NoDaysAndNoWarningFindNothing", one_time("03/16/26"), {}, "2026-03-15", 0, nullptr, 0},
    {"NextWeeklyOccurrence", kWeekly, {}, "2026-03-10", 10, "2026-03-17", 7},
    {"DeletedOccurrenceIsSkipped", kWeekly, {make_reschedule(5, "03/17/26", "00/00/00")},
     "2026-03-10", 20, "2026-03-24", 14},
    {"MovedOntoANearerDay", kWeekly, {make_reschedule(5, "03/17/26", "03/12/26")}, "2026-03-10",
     10, "2026-03-12", 2},
    {"MovedAwayOutOfTheWindow", kWeekly, {make_reschedule(5, "03/17/26", "04/30/26")},
     "2026-03-10", 10, nullptr, 0},
    {"AnotherEventsEntryDoesNotCount", kWeekly, {make_reschedule(6, "03/17/26", "00/00/00")},
     "2026-03-10", 10, "2026-03-17", 7},
    {"ExpiryEndsTheScan", repeating("03/03/26", every_weeks(1), "03/17/26"), {}, "2026-03-10", 10,
     nullptr, 0},
    {"SpecialRepeaterOnItsMovedDay", with(repeating("01/15/26", "h n00000"),
                                          EventType::SpecialRepeater),
     {}, "2026-03-10", 10, "2026-03-16", 6},
    {"ThreeDaysAfterEaster", with(repeating("01/01/26", every_days(3)), EventType::Repeating, 7777777),
     {}, "2026-04-01", 10, "2026-04-08", 7},
    {"YearlyAcrossTheYearEnd", repeating("01/01/20", yearly()), {}, "2026-12-20", 15,
     "2027-01-01", 12},
    {"YearlyOnTheLeapDay", repeating("02/29/24", yearly()), {}, "2028-02-20", 10, "2028-02-29",
     9},
};
// clang-format on

class LookAhead : public ::testing::TestWithParam<LookAheadCase> {};

TEST_P(LookAhead, FindsTheFirstDayOnWhichTheEventCounts) {
    const LookAheadCase& c = GetParam();
    // Passed on as the element of this vector, so the record scanned is the same one that the
    // sources hold.
    std::vector<EventRecord> events{make_event(c.event)};
    RecordingObserver observer;
    OccurrenceSources sources(events, c.entries, kCentury, observer);
    const auto found = look_ahead(events[0], date(c.from), c.days, sources);
    if (c.found == nullptr) {
        // The streamed text is evaluated just when the check fails, that is when a result exists,
        // so reading its date is valid here.
        EXPECT_FALSE(found) << iso(found->date);
    } else {
        ASSERT_TRUE(found);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(*found, (Upcoming{date(c.found), c.days_ahead}));
    }
}

INSTANTIATE_TEST_SUITE_P(Scans, LookAhead, ::testing::ValuesIn(kCases),
                         [](const auto& instance) { return std::string(instance.param.name); });

// The daily rule would select 16 March, but testing that day uncovers that event 999 does not
// exist. The link is cleared and the day passed over; 17 March is then judged as a plain daily
// occurrence, two days ahead.
TEST(LookAheadDanglingLink, TheDayThatFoundItDoesNotCount) {
    std::vector<EventRecord> events{
        make_event(with(repeating("01/01/26", every_days(1)), EventType::Repeating, 999))};
    RecordingObserver observer;
    OccurrenceSources sources(events, {}, kCentury, observer);
    EXPECT_EQ(look_ahead(events[0], date("2026-03-15"), 5, sources),
              (Upcoming{date("2026-03-17"), 2}));
    // With the link cleared on the first day, the second has nothing left to report, so one notice
    // is expected for the whole scan.
    EXPECT_EQ(observer.dangling.size(), 1u);
    EXPECT_EQ(events[0].link(), 0);
}

// The entry moves the occurrence of 1 March onto 16 March, the day that uncovers the missing
// event. A moved occurrence counts by its new date and does not depend on the link, so the scan
// stops one day ahead.
TEST(LookAheadDanglingLink, AnOccurrenceMovedOntoThatDayStillCounts) {
    std::vector<EventRecord> events{
        make_event(with(repeating("01/01/26", every_days(1)), EventType::Repeating, 999))};
    const std::vector<RescheduleRecord> entries{make_reschedule(5, "03/01/26", "03/16/26")};
    RecordingObserver observer;
    OccurrenceSources sources(events, entries, kCentury, observer);
    EXPECT_EQ(look_ahead(events[0], date("2026-03-15"), 5, sources),
              (Upcoming{date("2026-03-16"), 1}));
}

// The scan as a day-by-day walk of the occurrence test with reschedules applied.
std::optional<Upcoming> walked_look_ahead(EventRecord& record, const Date& from, int days,
                                          OccurrenceSources& sources) {
    // Runs from 1 to days inclusive, which leaves out the start day and takes in the last one, the
    // same window as the scan under test.
    for (int ahead = 1; ahead <= days; ++ahead) {
        const Date day = from_day_number(to_day_number(from) + ahead);
        if (counts_on(record, day, sources)) return Upcoming{day, ahead};
    }
    return std::nullopt;
}

TEST(LookAheadDraw, AgreesWithTheDayByDayWalk) {
    RuleDraw draw(7);
    for (int i = 0; i < 3000; ++i) {
        EventRecord record = draw.next();
        // The numbers join the parts: 5 is what the reschedule entries name, and 7 is what the
        // event links below point to.
        record.set_event_number(5);
        EventRecord target = draw.next();
        target.set_event_number(7);
        if (draw.pick(3) == 0) target.set_type(EventType::NonRepeating);
        // A quarter of the draws link to Easter, a quarter to the target event, each before or
        // after it, and half keep the link of 0 that the drawn record came with.
        switch (draw.pick(4)) {
            case 0:
                record.set_link(draw.pick(2) ? 7777777 : -7777777);
                break;
            case 1:
                record.set_link(draw.pick(2) ? 7 : -7);
                break;
            default:
                break;
        }
        const Date from = from_day_number(to_day_number(date("2020-01-01")) + draw.pick(4000));
        std::vector<RescheduleRecord> entries;
        // Gives 0 to 3 entries. Their dates lie within 60 days of the start, near enough to the
        // window to change its result often, and half of them delete the occurrence instead of
        // moving it.
        for (int e = draw.pick(4); e > 0; --e) {
            const Date occurrence = from_day_number(to_day_number(from) + draw.pick(60));
            const Date moved = from_day_number(to_day_number(from) + draw.pick(60));
            entries.push_back(
                make_reschedule(5, *stored_date_text(occurrence, kCentury),
                                draw.pick(2) ? "00/00/00" : *stored_date_text(moved, kCentury)));
        }
        std::vector<EventRecord> events{record, target};
        RecordingObserver observer;
        OccurrenceSources sources(events, entries, kCentury, observer);
        // From 1 to 99 days. A 0 would call on the early warning, which the day-by-day walk does
        // not read.
        const int days = 1 + draw.pick(99);
        // Both searches use the same record. Every link drawn is Easter, the existing event 7 or
        // none, so there is no dangling link for one search to clear and thereby change what the
        // other sees.
        ASSERT_EQ(look_ahead(events[0], from, days, sources),
                  walked_look_ahead(events[0], from, days, sources))
            << "draw " << i;
    }
}

// The date asked about is itself excluded: for two weeks from 1 March, asking after 15 March gives
// 29 March, and asking after 1 February gives the start. A null expected date means that no
// occurrence is left, as after an expiry.
struct FirstCase {
    const char* name;
    EventFields event;
    const char* after;
    const char* expected;
};

// clang-format off
const FirstCase kFirsts[] = {
    {"GridSkipsTodayEvenOnTheGrid", repeating("03/01/26", every_weeks(2)), "2026-03-15", "2026-03-29"},
    {"BeforeTheStartIsTheStart", repeating("03/01/26", every_weeks(2)), "2026-02-01", "2026-03-01"},
    {"YearlyPastThisYearIsNextYear", repeating("06/20/20", yearly()), "2026-07-01",
     "2027-06-20"},
    {"MonthlyIsTheNextMonthsDay", repeating("01/10/26", monthly()), "2026-03-15", "2026-04-10"},
    {"EasterOfNextYearAfterThisOne", repeating("01/01/26", "~ 000000"), "2026-04-05",
     "2027-03-28"},
    {"OneTimeEventAheadIsItsStart", one_time("05/01/26"), "2026-03-15", "2026-05-01"},
    {"ExpiredRuleHasNone", repeating("01/01/26", every_days(1), "03/01/26"), "2026-03-15", nullptr},
};
// clang-format on

class FirstOccurrence : public ::testing::TestWithParam<FirstCase> {};

TEST_P(FirstOccurrence, IsTheFirstDateAfterTheGivenOne) {
    const FirstCase& c = GetParam();
    // Takes neither sources nor observer, so reschedule entries play no part in this mode, unlike
    // in the scan above.
    const auto first = first_occurrence(make_event(c.event), date(c.after), kCentury);
    if (c.expected == nullptr) {
        EXPECT_FALSE(first);
    } else {
        // Stops the test here if there is no date, because the next line reads it.
        ASSERT_TRUE(first);
        EXPECT_EQ(iso(*first), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, FirstOccurrence, ::testing::ValuesIn(kFirsts),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace qv
