#include "pages/moon.h"

#include <cmath>
#include <cstdint>

#include "dates/day_number.h"

namespace qv {
namespace {

// Degrees to radians, with pi taken as 22/7.
constexpr double kRadiansPerDegree = (1.0 / 180.0) * (22.0 / 7.0);

// Two coefficients of the base day number have always been single precision;
// widening them keeps the days the program has always printed.
constexpr double kCubicDayTerm = -0.000000155f;
constexpr double kSquareDayTerm = 0.0001178f;
static_assert(kCubicDayTerm == -1.549999950611891e-07);
static_assert(kSquareDayTerm == 0.00011780000204453245);

// The instants are taken to the nearest minute: half a minute is added before
// the day is cut off.
constexpr double kHalfMinute = 0.00034722222222222224;

// Every conversion of a real number to an integer rounds down.
std::int64_t whole(double x) { return static_cast<std::int64_t>(std::floor(x)); }

double fraction_of(double x) { return x - std::floor(x); }

// The terms of the series that depend only on the year.
struct YearTerms {
    double t;  // Julian centuries from 1900 to the middle of the year
    double t2;
    double t3;
    std::int64_t day0;    // whole days of the first lunation's base day number
    double fraction0;     // its fraction, not yet reduced
    double sun_anomaly0;  // degrees, of the first lunation
    double moon_anomaly0;
    double moon_latitude0;
};

YearTerms terms_of_year(int year) {
    YearTerms y;
    // Mean lunations from the start of 1900 to the one at or before the start of the year.
    const double k0 = std::floor((static_cast<double>(year) - 1900.0) * 12.3685);
    y.t = (static_cast<double>(year) - 1899.5) * 0.01;
    y.t2 = y.t * y.t;
    y.t3 = y.t * y.t * y.t;
    y.day0 = static_cast<std::int64_t>(29 * k0 + 2415020);
    y.fraction0 = (kCubicDayTerm * y.t3 + kSquareDayTerm * y.t2) + (0.53058868 * k0 + 0.75933) +
                  (0.000335 * y.t2 - 0.000837 * y.t);
    // Whole revolutions of k0 removed before the angles grow large.
    y.sun_anomaly0 = fraction_of(0.08084821133 * k0) * 360 + 359.2242;
    y.sun_anomaly0 += -0.0000333 * y.t2;
    y.sun_anomaly0 += -0.00000347 * y.t3;
    y.moon_anomaly0 = fraction_of(0.07171366128 * k0) * 360 + 306.0253;
    y.moon_anomaly0 += 0.0107306 * y.t2;
    y.moon_anomaly0 += 0.00001236 * y.t3;
    y.moon_latitude0 = fraction_of(0.08519585128 * k0) * 360 + 21.2964;
    y.moon_latitude0 += -0.0016528 * y.t2;
    y.moon_latitude0 += -0.00000239 * y.t3;
    return y;
}

// The instant of half lunation i of the year: a new moon for even i, a full moon for odd.
MoonPhaseInstant half_lunation(const YearTerms& y, int i) {
    // Half a lunation, 14.765294 days, split into whole days and a fraction.
    const std::int64_t day = y.day0 + 14 * i;
    double f = y.fraction0 + 0.765294 * i;
    const double h = i * 0.5;
    const double m = (29.10535608 * h + y.sun_anomaly0) * kRadiansPerDegree;
    const double mp = (385.81691806 * h + y.moon_anomaly0) * kRadiansPerDegree;
    const double fa = (390.67050646 * h + y.moon_latitude0) * kRadiansPerDegree;
    // The corrections are summed one by one in this order; the order fixes the rounding.
    f += -0.4068 * std::sin(mp);
    f += (0.1734 - 0.000393 * y.t) * std::sin(m);
    f += 0.0161 * std::sin(2 * mp);
    f += 0.0104 * std::sin(2 * fa);
    f += -0.0074 * std::sin(m - mp);
    f += -0.0051 * std::sin(mp + m);
    f += 0.0021 * std::sin(2 * m);
    f += 0.001 * std::sin(2 * fa - mp);
    f += kHalfMinute;
    const std::int64_t whole_days = whole(f);
    return {day + whole_days, f - static_cast<double>(whole_days), i % 2 == 1};
}

struct CivilDay {
    std::int64_t year;
    int month;
    int day;
};

// The civil date of an instant. The calendar follows the instant, Julian before
// 15 October 1582 and Gregorian from then on, as every other date of the program.
CivilDay civil_day(const MoonPhaseInstant& instant) {
    double f = instant.fraction + 0.5;  // civil days begin at midnight
    std::int64_t z = instant.day;
    if (f >= 1) {
        f -= 1;
        z += 1;
    }
    std::int64_t a = z;
    if (z >= kGregorianSwitch) {
        // 2.7379070069885075e-05 is 1/36524.25.
        const std::int64_t alpha =
            whole(static_cast<double>(z) * 2.7379070069885075e-05 - 51.12264);
        a = z + 1 + alpha - alpha / 4;
    }
    const std::int64_t b = a + 1524;
    // The factors are 1/365.25 and 1/30.61.
    const std::int64_t c = whole(static_cast<double>(b) * 0.0027378507871321013 - 0.3343);
    const std::int64_t d = whole(365.25 * static_cast<double>(c));
    const std::int64_t e = whole(static_cast<double>(b - d) * 0.032669062397909183);
    const double day = static_cast<double>(b - d - whole(30.61 * static_cast<double>(e))) + f;
    const int month = static_cast<int>(e > 13 ? e - 13 : e - 1);
    return {month < 3 ? c - 4715 : c - 4716, month, static_cast<int>(whole(day))};
}

// A month holds at most two phases of a kind; the bound keeps the slots safe
// whatever the year asked.
void add_day(PhaseDays& phase, int day) {
    if (phase.count < static_cast<int>(phase.days.size())) phase.days[phase.count++] = day;
}

}  // namespace

std::array<MoonPhaseInstant, kHalfLunationsOfYear> moon_phase_instants(int year) {
    const YearTerms terms = terms_of_year(year);
    std::array<MoonPhaseInstant, kHalfLunationsOfYear> instants;
    for (int i = 0; i < kHalfLunationsOfYear; ++i) instants[i] = half_lunation(terms, i);
    return instants;
}

MonthMoons moon_phases_of_month(int month, int year) {
    MonthMoons moons;
    for (const MoonPhaseInstant& instant : moon_phase_instants(year)) {
        const CivilDay date = civil_day(instant);
        if (date.month != month || date.year != year) continue;
        add_day(instant.full ? moons.full_moon_days : moons.new_moon_days, date.day);
    }
    return moons;
}

}  // namespace qv
