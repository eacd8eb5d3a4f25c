// Repeat codes by name, for tests that build event records: the first eight
// bytes of a repeat block (unit, second unit or blank, count as three digits,
// ordinal as three characters), as the phrase parser stores them.
// every_days(1) is "d 001000", monthly() "h 000000".
#pragma once

#include <cstdio>
#include <string>

namespace qv::testing {

inline std::string repeat_codes(char unit, char second, int count, int ordinal = 0) {
    char codes[16];
    std::snprintf(codes, sizeof codes, "%c%c%03d%03d", unit, second, count, ordinal);
    return codes;
}
// An event that does not repeat.
inline std::string no_repeat() { return repeat_codes(' ', ' ', 0); }
inline std::string every_days(int count) { return repeat_codes('d', ' ', count); }
// Weeks are stored as days: every 2 weeks is every 14 days.
inline std::string every_weeks(int count) { return every_days(7 * count); }
inline std::string every_workdays(int count) { return repeat_codes('k', ' ', count); }
// Every month or year on the day of the start.
inline std::string monthly() { return repeat_codes('h', ' ', 0); }
inline std::string every_months(int count) { return repeat_codes('h', ' ', count); }
inline std::string yearly() { return repeat_codes('y', ' ', 0); }
inline std::string every_years(int count) { return repeat_codes('y', ' ', count); }

}  // namespace qv::testing
