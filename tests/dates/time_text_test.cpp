/*
 * Checks how typed times become the stored four digits, for a single time and for a range with a
 * hyphen. Both tests compare the whole TimeRange, so a single time must also leave its end at
 * "0000". Text that is no possible time gives no range at all, even if one half of it could be
 * read.
 */
#include "dates/time_text.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

struct TypedTimeCase {
    const char* text;
    std::optional<TimeRange> times;
};

TEST(TypedTime, HoursMinutesAndMarks) {
    // Without a separator the last two digits are the minutes once there are more than two: "930"
    // is 9:30, while "9" is an hour. After a separator one digit is enough, so "9:5" is 9:05.
    const TypedTimeCase cases[] = {
        {"9", TimeRange{"0900", "0000"}},
        {" 9", TimeRange{"0900", "0000"}},
        {"9:30p", TimeRange{"2130", "0000"}},
        {"9.30", TimeRange{"0930", "0000"}},
        {"9:5", TimeRange{"0905", "0000"}},
        {"930", TimeRange{"0930", "0000"}},
        {"2359", TimeRange{"2359", "0000"}},
        {"11:59P", TimeRange{"2359", "0000"}},
        {"1p", TimeRange{"1300", "0000"}},
        {"12p", TimeRange{"1200", "0000"}},
        {"12a", TimeRange{"0000", "0000"}},  // midnight is no time
        {"12:30a", TimeRange{"0030", "0000"}},
        {"9 a.m.", TimeRange{"0900", "0000"}},
        {"9:30 p.m.", TimeRange{"2130", "0000"}},
        {"10:30 pm", TimeRange{"2230", "0000"}},
        {"0p", TimeRange{"1200", "0000"}},
        {"9\r", TimeRange{"0900", "0000"}},
        // Below one o'clock only from a leading '0'.
        {"0", TimeRange{"0000", "0000"}},
        {"00", TimeRange{"0000", "0000"}},
        {"0030", TimeRange{"0030", "0000"}},
        {"0:45", TimeRange{"0045", "0000"}},
        {"30", std::nullopt},
        {"x", std::nullopt},
        {"a", std::nullopt},
        {":30", std::nullopt},
        {"", std::nullopt},
        // Impossible times.
        {"24", std::nullopt},
        {"2400", std::nullopt},
        {"9:75", std::nullopt},
        {"0975", std::nullopt},
        {"0930:45", std::nullopt},
        {"13a", std::nullopt},
        {"12345678", std::nullopt},
        // Only the first 7 characters of a single time count.
        {"1:00   p", TimeRange{"0100", "0000"}},
        {"0000000009", TimeRange{"0000", "0000"}},
    };
    for (const auto& c : cases) EXPECT_EQ(read_typed_time(c.text), c.times) << c.text;
}

TEST(TypedTime, Ranges) {
    // A mark belongs to its own part: in "9-5p" the start stays 0900 and the end becomes 1700. The
    // end may lie before the start, as in 0900 to 0100.
    const TypedTimeCase cases[] = {
        {"0930-1045", TimeRange{"0930", "1045"}},
        {"9-5p", TimeRange{"0900", "1700"}},
        {"9:30-10:45a", TimeRange{"0930", "1045"}},
        {"11a-1p", TimeRange{"1100", "1300"}},
        {"9-1:00     p", TimeRange{"0900", "0100"}},  // a part counts for 9 characters
        {"9-", std::nullopt},
        {"-5", std::nullopt},
        {"9-24", std::nullopt},
        {"25-9", std::nullopt},
        {"9-9:75", std::nullopt},
        {"9-10:-5", std::nullopt},
        {"9--9", std::nullopt},
        {"0--30000000", std::nullopt},  // no number of hours below 0
        {"0--999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(read_typed_time(c.text), c.times) << c.text;
}

}  // namespace
}  // namespace qv
