#include "pages/moon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "dates/day_number.h"

namespace qv {
namespace {

struct MonthCase {
    int year, month;
    std::array<int, 2> new_moons, full_moons;  // unused slots 0
};

PhaseDays phase_days(std::array<int, 2> days) { return {days, (days[0] != 0) + (days[1] != 0)}; }

void expect_month(const MonthCase& c) {
    const MonthMoons moons = moon_phases_of_month(c.month, c.year);
    EXPECT_EQ(moons.new_moon_days, phase_days(c.new_moons)) << c.month << "/" << c.year << " new";
    EXPECT_EQ(moons.full_moon_days, phase_days(c.full_moons))
        << c.month << "/" << c.year << " full";
}

// Every month of 1800-2100 and of a few years from 1 to 3000, as computed by
// tools/moon_reference/moon_reference.py from the same series.
const MonthCase kReference[] = {
#include "moon_reference.inc"
};

TEST(MoonPhases, MatchEveryMonthOfTheReferenceTable) {
    ASSERT_GT(std::size(kReference), 3600u);
    int mismatches = 0;
    for (const MonthCase& c : kReference) {
        const MonthMoons moons = moon_phases_of_month(c.month, c.year);
        if (moons.new_moon_days == phase_days(c.new_moons) &&
            moons.full_moon_days == phase_days(c.full_moons))
            continue;
        if (++mismatches <= 10) expect_month(c);
    }
    EXPECT_EQ(mismatches, 0);
}

struct InstantCase {
    int year, index;
    std::int64_t day;
    double fraction;
};

// The 29 phase instants of a few years from 1 to 4000, from the same script.
const InstantCase kInstants[] = {
#include "moon_instants.inc"
};

// Tens of units in the last place of the day fraction: loose enough for the last-bit
// differences between sine implementations, tight enough to catch a change in
// the last digit of any term, or the single-precision quadratic coefficient
// taken in double precision.
constexpr double kInstantTolerance = 1e-10;  // days

TEST(MoonPhases, InstantsMatchTheReferenceTable) {
    ASSERT_EQ(std::size(kInstants) % kHalfLunationsOfYear, 0u);
    for (std::size_t first = 0; first < std::size(kInstants); first += kHalfLunationsOfYear) {
        const int year = kInstants[first].year;
        const auto instants = moon_phase_instants(year);
        for (int i = 0; i < kHalfLunationsOfYear; ++i) {
            const InstantCase& expected = kInstants[first + i];
            ASSERT_EQ(expected.index, i);
            const MoonPhaseInstant& got = instants[i];
            EXPECT_EQ(got.full, i % 2 == 1);
            const double apart =
                static_cast<double>(got.day - expected.day) + (got.fraction - expected.fraction);
            EXPECT_NEAR(apart, 0.0, kInstantTolerance) << year << " half lunation " << i;
        }
    }
}

// Months of note, checked against published dates of the phases (UT).
TEST(MoonPhases, MonthsOfNoteMatchTheAlmanac) {
    // clang-format off
    const MonthCase cases[] = {
        {2026, 3, {19, 0}, {3, 0}},
        {2026, 5, {16, 0}, {1, 31}},   // two full moons
        {2000, 7, {1, 31}, {16, 0}},   // two new moons in a 31-day month
        {2014, 1, {1, 30}, {16, 0}},
        {2014, 2, {0, 0}, {14, 0}},    // a February without a new moon
        {1999, 1, {17, 0}, {2, 31}},
        {1999, 2, {16, 0}, {0, 0}},    // a February without a full moon
        {2012, 8, {17, 0}, {2, 31}},
    };
    // clang-format on
    for (const MonthCase& c : cases) expect_month(c);
}

// Eclipses from published records (UT dates, Julian before 1582): a solar
// eclipse falls on a new moon, a lunar one on a full moon. The eclipses
// chosen have their greatest phase well away from midnight.
TEST(MoonPhases, EclipsesFallOnNewAndFullMoons) {
    struct Eclipse {
        int year, month, day;
    };
    // clang-format off
    const Eclipse solar[] = {
        {1560, 8, 21},   // seen by Tycho Brahe in Copenhagen
        {1652, 4, 8},    // Mirk Monday in Scotland
        {1715, 5, 3},    // Halley's eclipse over England
        {1806, 6, 16},   {1842, 7, 8},    {1851, 7, 28},   {1860, 7, 18},
        {1868, 8, 18},   // helium found in the Sun's spectrum
        {1900, 5, 28},   {1919, 5, 29},   // Eddington's test of relativity
        {1925, 1, 24},   {1927, 6, 29},   {1961, 2, 15},   {1973, 6, 30},
        {1991, 7, 11},   {1999, 8, 11},   {2006, 3, 29},   {2015, 3, 20},
        {2017, 8, 21},   {2024, 4, 8},    {2026, 8, 12},   {2027, 8, 2},
        {2045, 8, 12},
    };
    const Eclipse lunar[] = {
        {1982, 7, 6},    {2000, 1, 21},   {2010, 12, 21},  {2011, 6, 15},
        {2014, 4, 15},   {2018, 7, 27},   {2019, 1, 21},   {2022, 11, 8},
        {2025, 3, 14},   {2025, 9, 7},    {2026, 3, 3},
    };
    // clang-format on
    for (const Eclipse& e : solar) {
        EXPECT_TRUE(moon_phases_of_month(e.month, e.year).new_moon_days.contains(e.day))
            << "new moon " << e.month << "/" << e.day << "/" << e.year;
    }
    for (const Eclipse& e : lunar) {
        EXPECT_TRUE(moon_phases_of_month(e.month, e.year).full_moon_days.contains(e.day))
            << "full moon " << e.month << "/" << e.day << "/" << e.year;
    }
}

TEST(MoonPhases, JanuaryStartsFromTheLunationAtOrBeforeTheYear) {
    // The count of lunations is negative before 1900; rounding it down starts
    // at the new moon of mid-December, whose full moon is on 1 January.
    expect_month({1809, 1, {16, 0}, {1, 31}});
    expect_month({1808, 12, {17, 0}, {3, 0}});
    expect_month({1900, 1, {1, 31}, {15, 0}});  // the count starts at this new moon
}

TEST(MoonPhases, JulianDatesBeforeTheCalendarSwitch) {
    // The lunar eclipse of 1 March 1504 (Julian), seen in Jamaica on the
    // evening before.
    EXPECT_TRUE(moon_phases_of_month(3, 1504).full_moon_days.contains(1));
}

// The phases from September 1582 to February 1583 alternate and lie 13 to 16
// days apart on the program's calendar, across the days dropped in October 1582.
TEST(MoonPhases, FollowTheCalendarAcrossTheSwitch) {
    struct Phase {
        JulianDay day;
        bool full;
    };
    std::vector<Phase> phases;
    for (Date month : {Date{9, 1, 1582}, Date{10, 1, 1582}, Date{11, 1, 1582}, Date{12, 1, 1582},
                       Date{1, 1, 1583}, Date{2, 1, 1583}}) {
        const MonthMoons moons = moon_phases_of_month(month.month, month.year);
        for (const auto& [kind, full] :
             {std::pair{moons.new_moon_days, false}, std::pair{moons.full_moon_days, true}}) {
            for (int i = 0; i < kind.count; ++i) {
                const Date date{month.month, kind.days[i], month.year};
                ASSERT_EQ(from_day_number(to_day_number(date)), date) << "no such day";
                phases.push_back({to_day_number(date), full});
            }
        }
    }
    std::sort(phases.begin(), phases.end(),
              [](const Phase& a, const Phase& b) { return a.day < b.day; });
    ASSERT_EQ(phases.size(), 12u);
    for (std::size_t i = 1; i < phases.size(); ++i) {
        EXPECT_NE(phases[i].full, phases[i - 1].full) << i;
        EXPECT_GE(phases[i].day - phases[i - 1].day, 13) << i;
        EXPECT_LE(phases[i].day - phases[i - 1].day, 16) << i;
    }
    expect_month({1582, 10, {26, 0}, {1, 0}});
    expect_month({1582, 12, {25, 0}, {9, 0}});
}

TEST(PhaseDays, ContainsOnlyTheDaysHeld) {
    const MonthMoons february = moon_phases_of_month(2, 1999);
    EXPECT_TRUE(february.new_moon_days.contains(16));
    EXPECT_FALSE(february.new_moon_days.contains(0));
    EXPECT_FALSE(february.full_moon_days.contains(0));
    EXPECT_FALSE(february.full_moon_days.contains(16));
}

}  // namespace
}  // namespace qv
