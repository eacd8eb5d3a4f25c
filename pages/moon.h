// New and full moons of a month, for the moon marks of the monthly calendar
// and the lunar predictions screen.
//
// The instants come from the classical series for the mean lunation with its
// periodic corrections (Meeus' method for the phases of the Moon), counted in
// mean lunations from the start of 1900: 29 half lunations from the one at or
// before the start of the year, each corrected by eight sine terms, then
// converted to a calendar date. Only the day is kept. The arithmetic is kept
// exactly as the program has always done it (double precision, two constants
// of single precision, pi taken as 22/7), so the days are those this series
// gives, not those of a better ephemeris.
//
// The 29 half lunations cover every phase of the year for the years 1 to 4127;
// later years drift out of the window and lose phases.
#pragma once

#include <array>
#include <cstdint>

namespace qv {

// The days of one month on which one kind of phase falls. A month holds at
// most two phases of a kind; unused slots hold 0.
struct PhaseDays {
    std::array<int, 2> days{};
    int count = 0;

    // Whether the phase falls on a day (1-31) of the month.
    bool contains(int day) const { return day > 0 && (days[0] == day || days[1] == day); }
    friend bool operator==(const PhaseDays&, const PhaseDays&) = default;
};

struct MonthMoons {
    PhaseDays new_moon_days;
    PhaseDays full_moon_days;
    friend bool operator==(const MonthMoons&, const MonthMoons&) = default;
};

// A phase of the moon: a Julian date held as the day number, whose day begins
// at noon, and the fraction of a day after it.
struct MoonPhaseInstant {
    std::int64_t day;
    double fraction;
    bool full;  // a full moon, else a new moon
};

inline constexpr int kHalfLunationsOfYear = 29;

// The phases the months of a year are taken from: new moon, full moon, new
// moon, ..., fourteen and a half lunations from the one at or before the start
// of the year, reaching past its end.
std::array<MoonPhaseInstant, kHalfLunationsOfYear> moon_phase_instants(int year);

// The new and full moons of a month (1-12) of a full year, in the calendar
// the program uses: Julian dates before 15 October 1582, Gregorian from then on.
MonthMoons moon_phases_of_month(int month, int year);

}  // namespace qv
