// Times as the user types them: a start time, or a range "start-end", each
// as hours ("9"), hours and minutes ("9:30", "9.30"), or hhmm ("0930"), with
// an optional a.m. or p.m. mark ("9:30p", "12a", "9 a.m.").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// Stored start and end times, "hhmm" each; "0000" for no time.
struct TimeRange {
    std::string start;
    std::string end;
    friend bool operator==(const TimeRange&, const TimeRange&) = default;
};

// The times typed into a time field, or nothing when a part is not a time.
// Without '-' only the first 7 characters count and the end is "0000"; each
// part counts for at most 9 characters and ends at 'a' or 'p' (either case)
// or a carriage return; ':' or '.' is followed by minutes.
// A value up to 23 is hours; a larger one is already hhmm. A result below
// 01:00 is accepted only from a part that begins with '0' ("0", "0030").
// p.m. adds 12 hours below noon; a.m. refuses hours above 12 and turns 12
// into 0, so "12a" is "0000", no time. Minutes and hours must form a real
// time: "9:75", "0975" and "24" are refused.
std::optional<TimeRange> read_typed_time(std::string_view text);

}  // namespace qv
