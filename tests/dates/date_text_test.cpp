/*
 * Checks how date text becomes dates, weekday moves and display text, and back again. Most tests
 * walk a table of inputs and expected results, where an empty optional means the text must be
 * refused. Typed text is read with a date order, a century, the names of a language and the date
 * currently selected; stored text holds month, day and a two-digit year, and is only rearranged
 * for display. One test joins both paths, from typing to storing to showing. The printers of
 * date_printers.h make failed comparisons readable.
 */
#include "dates/date_text.h"

#include <gtest/gtest.h>

#include "date_printers.h"

namespace qv {
namespace {

constexpr DateOrder kOrders[] = {DateOrder::MonthDayYear, DateOrder::DayMonthYear,
                                 DateOrder::YearMonthDay};

// The stored text has the month first, and the order only decides where its three parts go:
// "12/05/95" becomes "05/12/95" with the day first. Blank parts move like digits while the slashes
// stay, so a blank date still shows "  /  /  ", but empty text stays empty.
TEST(DateDisplay, StoredDateInEachOrder) {
    EXPECT_EQ(date_display_text("12/05/95", DateOrder::MonthDayYear), "12/05/95");
    EXPECT_EQ(date_display_text("12/05/95", DateOrder::DayMonthYear), "05/12/95");
    EXPECT_EQ(date_display_text("12/05/95", DateOrder::YearMonthDay), "95/12/05");
    EXPECT_EQ(date_display_text("        ", DateOrder::DayMonthYear), "  /  /  ");
    EXPECT_EQ(date_display_text("", DateOrder::DayMonthYear), "");
}

// The century is added to the two stored digits and the sum is written with at least four digits,
// so century 0 and "26" give "0026".
TEST(DateDisplay, EventListWidensTheYear) {
    EXPECT_EQ(list_date_text("12/05/95", DateOrder::MonthDayYear, 1900), "12/05/1995");
    EXPECT_EQ(list_date_text("12/05/95", DateOrder::DayMonthYear, 1900), "05/12/1995");
    EXPECT_EQ(list_date_text("12/05/95", DateOrder::YearMonthDay, 1900), "1995/12/05");
    EXPECT_EQ(list_date_text("03/01/26", DateOrder::MonthDayYear, 2000), "03/01/2026");
    EXPECT_EQ(list_date_text("03/01/26", DateOrder::YearMonthDay, 0), "0026/03/01");
    // The century is a number: 100 + 26 is the year 126.
    EXPECT_EQ(list_date_text("03/01/26", DateOrder::MonthDayYear, 100), "03/01/0126");
}

// One row of the typed date tables. An empty date means that the reader must refuse the text.
struct TypedDateCase {
    const char* text;
    DateOrder order;
    int century;
    Language language;
    std::optional<Date> date;
};

// Short names keep the table rows narrow. The later tests of this file use them too.
constexpr auto M = DateOrder::MonthDayYear;
constexpr auto D = DateOrder::DayMonthYear;
constexpr auto Y = DateOrder::YearMonthDay;
constexpr auto En = Language::English;
constexpr auto Fr = Language::French;
constexpr auto Es = Language::Spanish;
constexpr auto De = Language::German;
// The year matters: 1995 lies in the century 1900 but not in 2000, and the test of "*" needs both
// situations.
constexpr Date kSelected{3, 15, 1995};

// The same digits mean different dates in each order: "05/12/95" is 5 December with the day first
// and May 12 with the month first. A short year is added to the century, so "5" gives 1905, while
// a four-digit year is taken whole and must lie in the century. Without slashes the parts are read
// at fixed places, two digits each with one character between them, so "122595" yields the day
// from its fourth and fifth characters.
TEST(TypedDate, DigitsInTheDateOrder) {
    const TypedDateCase cases[] = {
        {"05/12/95", D, 1900, En, Date{12, 5, 1995}},
        {"05/12/95", M, 1900, En, Date{5, 12, 1995}},
        {"05/12/95", Y, 1900, En, std::nullopt},  // day 95
        {"95/12/05", Y, 1900, En, Date{12, 5, 1995}},
        {"1/5/95", M, 1900, En, Date{1, 5, 1995}},
        {"12/25/5", M, 1900, En, Date{12, 25, 1905}},
        {"12-25-95", M, 1900, En, Date{12, 25, 1995}},  // fixed places without '/'
        {"12 25 95", M, 1900, En, Date{12, 25, 1995}},
        {"122595", M, 1900, En, std::nullopt},  // day "59"
        {"12/25/2026", M, 2000, En, Date{12, 25, 2026}},
        {"12/25/26", M, 2000, En, Date{12, 25, 2026}},
        // Leap days by the full year.
        {"29/02/00", D, 1900, En, std::nullopt},
        {"29/02/00", D, 2000, En, Date{2, 29, 2000}},
        {"02/29/96", M, 1900, En, Date{2, 29, 1996}},
        {"02/29/95", M, 1900, En, std::nullopt},
        {"00/02/95", D, 1900, En, std::nullopt},
        {"31/04/95", D, 1900, En, std::nullopt},
        {"13/01/95", M, 1900, En, std::nullopt},
        // The days the calendar switch of 1582 skipped do not exist.
        {"10/04/82", M, 1500, En, Date{10, 4, 1582}},
        {"10/05/82", M, 1500, En, std::nullopt},
        {"10/14/1582", M, 1500, En, std::nullopt},
        {"10/15/82", M, 1500, En, Date{10, 15, 1582}},
        {"10/05/83", M, 1500, En, Date{10, 5, 1583}},
        // Years outside the century cannot be stored.
        {"12/25/1899", M, 1900, En, std::nullopt},
        {"12/25/2000", M, 1900, En, std::nullopt},
        {"12/25/100", M, 1900, En, std::nullopt},
        {"12/25/-5", M, 1900, En, std::nullopt},
        // Missing or empty parts.
        {"12/25", M, 1900, En, std::nullopt},
        {"12/25/", M, 1900, En, std::nullopt},
        {"/25/95", M, 1900, En, std::nullopt},
        {"12/25/xx", M, 1900, En, std::nullopt},
        {"12", M, 1900, En, std::nullopt},
        {"", M, 1900, En, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_typed_date(c.text, c.order, c.century, date_names(c.language), kSelected),
                  c.date)
            << c.text << " order " << static_cast<char>(c.order) << " century " << c.century;
    }
}

// A month is known by its first three letters in the chosen language, in either case, and the
// first month that matches wins. That is why French "jui" gives June even when "juillet" is
// written out, and July has to be typed as a number. Names of another language are refused:
// Spanish wants "dic", not "dec", and German wants "okt", not "oct". Day, name and year must all
// be present.
TEST(TypedDate, MonthNamesOfTheLanguage) {
    const TypedDateCase cases[] = {
        {"25DEC95", M, 1900, En, Date{12, 25, 1995}},
        {"25 dec 95", M, 1900, En, Date{12, 25, 1995}},
        {"1jan00", M, 1900, En, Date{1, 1, 1900}},
        {"5dec1995", M, 1900, En, Date{12, 5, 1995}},  // a four-digit year is a full year
        {"5dec1995", M, 2000, En, std::nullopt},
        {"25december", M, 1900, En, std::nullopt},  // the year starts after three letters
        {"25dec", M, 1900, En, std::nullopt},
        {"dec95", M, 1900, En, std::nullopt},
        {"30feb96", M, 1900, En, std::nullopt},
        {"12jui95", D, 1900, Fr, Date{6, 12, 1995}},   // "Juin " comes before "Juillet "
        {"12juil95", D, 1900, Fr, Date{6, 12, 1995}},  // jui still means June
        {"12juillet95", D, 1900, Fr, Date{6, 12, 1995}},
        {"12jul95", D, 1900, Fr, std::nullopt},
        {"12/07/95", D, 1900, Fr, Date{7, 12, 1995}},
        {"3fev95", M, 1900, Fr, Date{2, 3, 1995}},
        {"3aou95", M, 1900, Fr, Date{8, 3, 1995}},
        {"5dic95", M, 1900, Es, Date{12, 5, 1995}},
        {"5ene95", M, 1900, Es, Date{1, 5, 1995}},
        {"5dec95", M, 1900, Es, std::nullopt},
        {"3m\x84r95", M, 1900, De, Date{3, 3, 1995}},
        {"3M\x84R95", M, 1900, De, Date{3, 3, 1995}},
        {"3okt95", M, 1900, De, Date{10, 3, 1995}},
        {"3dez95", M, 1900, De, Date{12, 3, 1995}},
        {"3oct95", M, 1900, De, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_typed_date(c.text, c.order, c.century, date_names(c.language), kSelected),
                  c.date)
            << c.text << " language " << index_of(c.language);
    }
}

// With the month spelled out there is nothing left for the order to decide, so the day always
// stands before the name.
TEST(TypedDate, MonthNameFormIgnoresTheOrder) {
    for (DateOrder order : kOrders) {
        // The parentheses keep the commas inside the braces from being taken as separators of
        // macro arguments.
        EXPECT_EQ(read_typed_date("25dec95", order, 1900, date_names(En), kSelected),
                  (Date{12, 25, 1995}));
    }
}

// A leading "*" settles the result and whatever follows it is ignored. The selected date must
// still fit the century: 1995 is refused with century 2000, because its two stored digits would
// read back as 2095.
TEST(TypedDate, StarIsTheSelectedDate) {
    for (DateOrder order : kOrders) {
        EXPECT_EQ(read_typed_date("*", order, 1900, date_names(En), kSelected), kSelected);
        EXPECT_EQ(read_typed_date("*12", order, 1900, date_names(En), kSelected), kSelected);
        EXPECT_EQ(read_typed_date("*", order, 2000, date_names(En), kSelected), std::nullopt);
    }
}

// Follows one date through the whole path: typed with the day first, stored with the month first,
// then shown as it was typed.
TEST(TypedDate, ReadDatesAreStoredAndShownInTheOrder) {
    const auto date = read_typed_date("05/12/95", D, 1900, date_names(En), kSelected);
    ASSERT_TRUE(date.has_value());
    const auto stored = stored_date_text(*date, 1900);
    EXPECT_EQ(stored, "12/05/95");
    EXPECT_EQ(date_display_text(*stored, D), "05/12/95");
}

// Month names carry a trailing blank of their own and the text adds another, hence the two blanks
// after most names. "Septiembre" fills its ten characters and has no such blank, so only one
// follows it.
TEST(LongDate, MonthFirstInEnglishOnly) {
    const std::pair<Language, const char*> cases[] = {
        {En, "December  25, 1995"},
        {Fr, "25 Decembre  1995"},
        {Es, "25 Diciembre  1995"},
        {De, "25 Dezember  1995"},
    };
    for (const auto& [language, text] : cases) {
        EXPECT_EQ(long_date_text({12, 25, 1995}, date_names(language)), text);
    }
    EXPECT_EQ(long_date_text({9, 1, 2026}, date_names(Es)), "1 Septiembre 2026");
    EXPECT_EQ(long_date_text({3, 5, 1995}, date_names(De)), "5 M\x84rz  1995");
}

// One row of the weekday table. The move counts from the weekday shown, with 0 for Sunday, and is
// empty when the text is no such command.
struct WeekdayMoveCase {
    const char* text;
    Weekday shown;
    std::optional<WeekdayMove> move;
};

// "n" moves forward and "l" back, in either case, with any number of blanks before the day. From
// Wednesday (3), "n fr" is 5 - 3 = 2 days and "n t" is 2 - 3 + 7 = 6. Naming the weekday already
// shown moves a whole week, never zero days. Single letters have fixed meanings where names
// collide: "t" is Tuesday, "h" Thursday, "s" Sunday and "a" Saturday.
TEST(WeekdayMove, NextAndLastWeekday) {
    constexpr Weekday kWednesday = 3;
    const WeekdayMoveCase cases[] = {
        {"n fr", kWednesday, WeekdayMove{2, 5}},  {"l we", kWednesday, WeekdayMove{-7, 3}},
        {"n we", kWednesday, WeekdayMove{7, 3}},  {"N TH", kWednesday, WeekdayMove{1, 4}},
        {"n h", kWednesday, WeekdayMove{1, 4}},   {"n t", kWednesday, WeekdayMove{6, 2}},
        {"ntu", kWednesday, WeekdayMove{6, 2}},   {"n s", kWednesday, WeekdayMove{4, 0}},
        {"n sun", kWednesday, WeekdayMove{4, 0}}, {"n   sat", kWednesday, WeekdayMove{3, 6}},
        {"n a", kWednesday, WeekdayMove{3, 6}},   {"L mo", kWednesday, WeekdayMove{-2, 1}},
        {"l sa", kWednesday, WeekdayMove{-4, 6}}, {"l su", 0, WeekdayMove{-7, 0}},
        {"n su", 6, WeekdayMove{1, 0}},           {"x fr", kWednesday, std::nullopt},
        {"n", kWednesday, std::nullopt},          {"n   ", kWednesday, std::nullopt},
        {"n xy", kWednesday, std::nullopt},       {"n 1", kWednesday, std::nullopt},
        {"", kWednesday, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(read_weekday_move(c.text, c.shown), c.move) << c.text;
}

TEST(WeekdayMove, EveryPairLandsOnTheNamedDayWithinAWeek) {
    // Indexed by weekday number from Sunday, so the position of each name is the expected result.
    const char* names[] = {"su", "m", "tu", "w", "th", "f", "sa"};
    for (Weekday shown = 0; shown < 7; ++shown) {
        for (Weekday named = 0; named < 7; ++named) {
            const auto next = read_weekday_move(std::string("n ") + names[named], shown);
            const auto last = read_weekday_move(std::string("l ") + names[named], shown);
            // Stops the test here, since the lines below dereference both results.
            ASSERT_TRUE(next && last);
            EXPECT_TRUE(next->days >= 1 && next->days <= 7);
            EXPECT_TRUE(last->days >= -7 && last->days <= -1);
            EXPECT_EQ((shown + next->days) % 7, named);
            // The added 7 keeps the left side from going negative, where % would give a negative
            // remainder: from Sunday, one day back is (0 - 1 + 7) % 7 = 6, Saturday.
            EXPECT_EQ((shown + last->days + 7) % 7, named);
            EXPECT_EQ(next->weekday, named);
        }
    }
}

}  // namespace
}  // namespace qv
