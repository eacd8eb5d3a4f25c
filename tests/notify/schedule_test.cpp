/*
 * Checks due_notices, which from a day's plan, the keys already sent, the present time and the
 * minutes of warning gives the notices to send now and the next moment to wake. Times are plain
 * seconds around kTwoPm, so no real clock is involved. The tests put keys into the SentSet
 * themselves, as a caller has to after sending, since the keys alone keep a notice from going out
 * again.
 */
#include "notify/schedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::notify {
namespace {

constexpr std::int64_t kMinute = kSecondsPerMinute;
// 2027-01-04 14:00 UTC
constexpr std::int64_t kTwoPm = 1799071200;

// time_text stays "14:00 p.m." whatever start is passed, so a moved meeting still shows 14:00 in
// its text.
TimedOccurrence meeting_at(std::int64_t starts_at, std::string when = "2027-01-04 14:00") {
    return {std::move(when), "17 Team meeting", starts_at, "Team meeting", "14:00 p.m."};
}

// Leaves the morning unset, so that next_at depends on the occurrences alone unless a test adds a
// summary.
DayPlan plan_of(std::vector<TimedOccurrence> occurrences) {
    return DayPlan{"2027-01-04", std::move(occurrences), std::nullopt};
}

// Keys are left out here; the tests that care about them look at due.now directly.
std::vector<std::string> texts(const DueNotices& due) {
    std::vector<std::string> texts;
    for (const Notice& notice : due.now) texts.push_back(notice.title + ": " + notice.text);
    return texts;
}

// `sent` holds the keys already sent before the call; an empty next_at means that nothing is left
// to wait for.
struct Case {
    const char* name;
    std::int64_t now;
    std::vector<std::string> sent;
    int before_minutes;
    std::vector<std::string> expected;
    std::optional<std::int64_t> next_at;
};

TEST(DueNotices, BeforeAndAtTheStartOfAnOccurrence) {
    const std::string before = "2027-01-04 14:00 before 17 Team meeting";
    const std::string start = "2027-01-04 14:00 start 17 Team meeting";
    // Minutes to go are rounded up, 61 seconds giving 2, and minutes gone are rounded down, 9:59
    // giving 9. A start is announced while it is less than the warning old, so at exactly 10
    // minutes nothing goes out. With a warning of 0 the start still has its first minute: 30
    // seconds late is "now", 60 is too late. Once the start has come, a missed warning is not made
    // up for: only the start notice goes out.
    const std::vector<Case> cases = {
        {"long before", kTwoPm - 3 * 3600, {}, 10, {}, kTwoPm - 10 * kMinute},
        {"at the warning",
         kTwoPm - 10 * kMinute,
         {},
         10,
         {"Team meeting: 14:00 p.m., in 10 minutes"},
         kTwoPm},
        {"warning sent", kTwoPm - 10 * kMinute + 1, {before}, 10, {}, kTwoPm},
        {"late into the warning",
         kTwoPm - 61,
         {},
         10,
         {"Team meeting: 14:00 p.m., in 2 minutes"},
         kTwoPm},
        {"a minute to go", kTwoPm - 60, {}, 10, {"Team meeting: 14:00 p.m., in 1 minute"}, kTwoPm},
        {"at the start", kTwoPm, {before}, 10, {"Team meeting: 14:00 p.m., now"}, std::nullopt},
        {"start sent", kTwoPm + 5, {before, start}, 10, {}, std::nullopt},
        {"started within the warning",
         kTwoPm + 9 * kMinute + 59,
         {},
         10,
         {"Team meeting: 14:00 p.m., began 9 minutes ago"},
         std::nullopt},
        {"started longer ago", kTwoPm + 10 * kMinute, {}, 10, {}, std::nullopt},
        {"no warning asked", kTwoPm - 5 * kMinute, {}, 0, {}, kTwoPm},
        {"no warning, at the start",
         kTwoPm + 30,
         {},
         0,
         {"Team meeting: 14:00 p.m., now"},
         std::nullopt},
        {"no warning, a minute late", kTwoPm + 60, {}, 0, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SentSet sent;
        for (const std::string& key : c.sent) sent.add(key);
        const DueNotices due =
            due_notices(plan_of({meeting_at(kTwoPm)}), sent, c.now, c.before_minutes);
        EXPECT_EQ(texts(due), c.expected) << c.name;
        EXPECT_EQ(due.next_at, c.next_at) << c.name;
    }
}

TEST(DueNotices, TheMorningSummaryFromItsTimeOnOnce) {
    // The summary is due at 8:00. At 7:00 it is only the next moment to wake; at 14:00 it still
    // goes out, six hours late, where an occurrence would have lapsed.
    DayPlan plan = plan_of({});
    plan.morning = MorningSummary{"2027-01-04 morning", kTwoPm - 6 * 3600, "Events for January 4",
                                  "Mother's birthday"};
    SentSet sent;
    const DueNotices early = due_notices(plan, sent, kTwoPm - 7 * 3600, 10);
    EXPECT_TRUE(early.now.empty());
    EXPECT_EQ(early.next_at, kTwoPm - 6 * 3600);

    const DueNotices late_start = due_notices(plan, sent, kTwoPm, 10);
    ASSERT_EQ(late_start.now.size(), 1u);
    EXPECT_EQ(late_start.now[0].key, "2027-01-04 morning");
    EXPECT_EQ(late_start.now[0].text, "Mother's birthday");

    sent.add("2027-01-04 morning");
    EXPECT_TRUE(due_notices(plan, sent, kTwoPm + 3600, 10).now.empty());
}

// By the moment each fell due, then by the start of its occurrence.
TEST(DueNotices, InTheOrderTheyFellDueTheMorningFirst) {
    // It is 13:56. Tea's warning fell due at 13:50, Walk's start and Call's warning both at 13:55,
    // and that tie goes to Walk, which starts first. The next moment is Tea's start at 14:00,
    // ahead of Call's at 14:05.
    DayPlan plan = plan_of({
        {"2027-01-04 14:05", "2 Call", kTwoPm + 5 * kMinute, "Call", "14:05 p.m."},
        {"2027-01-04 14:00", "1 Tea", kTwoPm, "Tea", "14:00 p.m."},
        {"2027-01-04 13:55", "3 Walk", kTwoPm - 5 * kMinute, "Walk", "13:55 p.m."},
    });
    plan.morning = MorningSummary{"2027-01-04 morning", kTwoPm - 6 * 3600, "Events", "Birthday"};
    const DueNotices due = due_notices(plan, SentSet{}, kTwoPm - 4 * kMinute, 10);
    EXPECT_EQ(texts(due),
              (std::vector<std::string>{"Events: Birthday", "Tea: 14:00 p.m., in 4 minutes",
                                        "Walk: 13:55 p.m., began 1 minute ago",
                                        "Call: 14:05 p.m., in 9 minutes"}));
    EXPECT_EQ(due.next_at, kTwoPm);
}

TEST(DueNotices, AnOccurrenceMovedToAnotherTimeIsAnotherNotification) {
    SentSet sent;
    sent.add("2027-01-04 14:00 before 17 Team meeting");
    // The key holds the occurrence's time, so the key sent for 14:00 doesn't silence the warning
    // for 15:00, due at 14:50.
    const DueNotices due = due_notices(plan_of({meeting_at(kTwoPm + 3600, "2027-01-04 15:00")}),
                                       sent, kTwoPm + 50 * kMinute, 10);
    EXPECT_EQ(texts(due), std::vector<std::string>{"Team meeting: 14:00 p.m., in 10 minutes"});
    EXPECT_EQ(due.now[0].key, "2027-01-04 15:00 before 17 Team meeting");
}

TEST(DueNotices, AClockSetBackAnnouncesNothingTwice) {
    SentSet sent;
    sent.add("2027-01-04 14:00 before 17 Team meeting");
    sent.add("2027-01-04 14:00 start 17 Team meeting");
    // At 13:55 the warning would be due again, but its key is still in the set.
    const DueNotices due =
        due_notices(plan_of({meeting_at(kTwoPm)}), sent, kTwoPm - 5 * kMinute, 10);
    EXPECT_TRUE(due.now.empty());
    EXPECT_EQ(due.next_at, kTwoPm);  // woken at the start, when nothing goes out either
}

}  // namespace
}  // namespace qv::notify
