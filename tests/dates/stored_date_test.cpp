/*
 * Checks the fixed text forms in which dates and times are stored: month/day/year with two digits
 * each, and four digits for a time. The century is not part of the text, so reader and writer must
 * be given the same one to get a date back. Both refuse what is not a real date, and the tests
 * compare empty results as well as values. Times are also checked in the twelve-hour form shown to
 * the user.
 */
#include "dates/stored_date.h"

#include <gtest/gtest.h>

#include "date_printers.h"

namespace qv {
namespace {

// Empty and unknown formats fall back to the month first.
TEST(DateOrder, FirstLetterOfTheDateFormat) {
    EXPECT_EQ(date_order_of("mdy"), DateOrder::MonthDayYear);
    EXPECT_EQ(date_order_of("dmy"), DateOrder::DayMonthYear);
    EXPECT_EQ(date_order_of("ymd"), DateOrder::YearMonthDay);
    EXPECT_EQ(date_order_of(""), DateOrder::MonthDayYear);
    EXPECT_EQ(date_order_of("xyz"), DateOrder::MonthDayYear);
}

// A text with the century to read it in. An empty date means that the text must be refused.
struct StoredDateCase {
    const char* text;
    int century;
    std::optional<Date> date;
};

// The year is the century plus the two digits, so "95" with 2000 gives 2095, and a leap day can be
// valid in one century and not in another. The layout is strict: "1/25/95 " has the right length
// but its digits and slashes are out of place.
TEST(StoredDate, ReadsOnlyRealDatesInTheExactForm) {
    const StoredDateCase cases[] = {
        {"12/25/95", 1900, Date{12, 25, 1995}},
        {"12/25/95", 2000, Date{12, 25, 2095}},
        {"01/01/00", 1900, Date{1, 1, 1900}},
        {"02/29/00", 2000, Date{2, 29, 2000}},
        {"02/29/00", 1900, std::nullopt},  // 1900 was no leap year
        {"02/29/96", 1900, Date{2, 29, 1996}},
        {"04/31/95", 1900, std::nullopt},
        {"00/10/95", 1900, std::nullopt},
        {"13/10/95", 1900, std::nullopt},
        {"10/00/95", 1900, std::nullopt},
        {"10/10/82", 1500, std::nullopt},  // skipped by the calendar switch of 1582
        {"10/15/82", 1500, Date{10, 15, 1582}},
        {"00/00/00", 1900, std::nullopt},  // a deleted occurrence's new date
        {"Eternity", 1900, std::nullopt},
        {"        ", 1900, std::nullopt},
        {"1/25/95 ", 1900, std::nullopt},
        {"12-25-95", 1900, std::nullopt},
        {"12/25/9", 1900, std::nullopt},
        {"12/25/955", 1900, std::nullopt},
        {"", 1900, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_stored_date(c.text, c.century), c.date) << c.text << " " << c.century;
    }
}

// Only the last two digits of the year are kept, so a year outside the century is refused: 2026
// written for 1900 would read back as 1926. Dates that do not exist are refused too.
TEST(StoredDate, WritesDatesOfTheCenturyOnly) {
    EXPECT_EQ(stored_date_text({12, 25, 1995}, 1900), "12/25/95");
    EXPECT_EQ(stored_date_text({1, 5, 1900}, 1900), "01/05/00");
    EXPECT_EQ(stored_date_text({3, 1, 1999}, 1900), "03/01/99");
    EXPECT_EQ(stored_date_text({3, 1, 2026}, 2000), "03/01/26");
    EXPECT_EQ(stored_date_text({3, 1, 2026}, 1900), std::nullopt);
    EXPECT_EQ(stored_date_text({3, 1, 1899}, 1900), std::nullopt);
    EXPECT_EQ(stored_date_text({2, 29, 1900}, 1900), std::nullopt);
    EXPECT_EQ(stored_date_text({13, 1, 1995}, 1900), std::nullopt);
}

TEST(StoredDate, EveryDayOfTwoCenturiesRoundTrips) {
    for (int century : {1900, 2000}) {
        // Stepping by day number visits just the real dates, 36524 in the first century and 36525
        // in the second, which has a leap day in its first year.
        for (JulianDay n = to_day_number({1, 1, century});
             n <= to_day_number({12, 31, century + 99}); ++n) {
            const Date date = from_day_number(n);
            const auto text = stored_date_text(date, century);
            ASSERT_TRUE(text.has_value());
            ASSERT_EQ(read_stored_date(*text, century), date) << *text;
        }
    }
}

// One stored time with its value and its displayed text. Text without a valid time is shown as
// nothing.
struct StoredTimeCase {
    const char* text;
    std::optional<TimeOfDay> time;
    const char* shown;
};

// Hours are padded with a blank to two places, noon is 12 p.m. and hour 0 shows as 12 a.m. "0000"
// counts as no time at all, so the first minutes of the day are readable only from "0001", as
// "0015" is here.
TEST(StoredTime, ReadsAndShowsOnTheTwelveHourClock) {
    const StoredTimeCase cases[] = {
        {"0930", TimeOfDay{9, 30}, " 9:30 a.m."},
        {"2130", TimeOfDay{21, 30}, " 9:30 p.m."},
        {"1200", TimeOfDay{12, 0}, "12:00 p.m."},
        {"1159", TimeOfDay{11, 59}, "11:59 a.m."},
        {"1000", TimeOfDay{10, 0}, "10:00 a.m."},
        {"2359", TimeOfDay{23, 59}, "11:59 p.m."},
        {"0015", TimeOfDay{0, 15}, "12:15 a.m."},
        {"0000", std::nullopt, ""},
        {"    ", std::nullopt, ""},
        {"2400", std::nullopt, ""},
        {"0975", std::nullopt, ""},
        {"930", std::nullopt, ""},
        {"09:30", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_stored_time(c.text), c.time) << c.text;
        EXPECT_EQ(time_display_text(c.text), c.shown) << c.text;
    }
}

// Every value is padded to two digits. Midnight is written as "0000", the text that the reader
// takes for no time.
TEST(StoredTime, WritesFourDigits) {
    EXPECT_EQ(stored_time_text({9, 5}), "0905");
    EXPECT_EQ(stored_time_text({23, 59}), "2359");
    EXPECT_EQ(stored_time_text({0, 0}), "0000");
}

}  // namespace
}  // namespace qv
