/*
 * Checks how the events of a day are laid out on the 18 rows of the agenda page. Each test builds
 * day lines, passes them to agenda_page with a view, and reads back the drawn rows, the event
 * behind a row and the counts of events that did not fit. The view gives the minutes per slot, the
 * first minute shown, the clock and the scroll position; zero minutes per slot selects a plain
 * list. Timed events fill the page from the top and untimed ones from the bottom.
 */
#include "days/agenda_page.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qv {
namespace {

// Builds an event for the tests; 0:00 stands for an untimed one. The description is copied without
// a terminator and must fit its array.
DayLine line(int hour, int minute, const char* description) {
    DayLine l;
    l.hour = hour;
    l.minute = minute;
    std::memcpy(l.description.data(), description, std::strlen(description));
    const char* meridiem = hour < 12 ? "a.m." : "p.m.";
    std::memcpy(l.meridiem.data(), meridiem, 4);
    return l;
}

// Row r as drawn: each text at its column of a blank line.
std::string row_text(const AgendaPage& page, int r) {
    std::string text(40, ' ');
    for (const AgendaText& t : page.rows[static_cast<std::size_t>(r)].texts)
        text.replace(static_cast<std::size_t>(t.column), t.text.size(), t.text);
    // Cuts the trailing blanks. On a blank row the search returns npos, and npos + 1 wraps to 0,
    // which gives an empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Row r shows 480 + 30 * (r - 1) minutes, so row 18 is 990, or 16:30. The event at 17:00 falls
// past it and is counted below.
TEST(AgendaPage, HalfHourSlotsFromEightRunTo1630) {
    const AgendaPage page = agenda_page({line(9, 0, "Dentist"), line(17, 0, "Late")}, {30, 480});
    EXPECT_EQ(row_text(page, 1), " 8:00");
    EXPECT_EQ(row_text(page, 3), " 9:00  Dentist");
    EXPECT_EQ(row_text(page, 4), " 9:30");
    EXPECT_EQ(row_text(page, 10), "12:30");
    EXPECT_EQ(row_text(page, 11), " 1:00");  // 12-hour clock without a.m./p.m.
    EXPECT_EQ(row_text(page, 18), " 4:30");
    EXPECT_EQ(page.rows[18].minutes, 16 * 60 + 30);
    EXPECT_EQ(page.above, 0);
    EXPECT_EQ(page.below, 1);
    EXPECT_EQ(agenda_counts_text(page.above, page.below), "0 \x18, 1 \x19");
}

// An event off the slot times, or a second one at the same time, gets an extra row marked "**" and
// pushes later slots down. The two extra rows here make row 18 show 23:00 instead of 1:00 of the
// next day.
TEST(AgendaPage, EventsBetweenSlotsAndAtTheSameTimeGetTheirOwnRows) {
    const AgendaPage page = agenda_page(
        {line(9, 0, "First"), line(9, 20, "Between"), line(10, 0, "A"), line(10, 0, "B")},
        {60, 480, true});
    EXPECT_EQ(row_text(page, 1), " 8:00");
    EXPECT_EQ(row_text(page, 2), " 9:00  First");
    EXPECT_EQ(row_text(page, 3), " 9:20** Between");
    EXPECT_EQ(page.rows[3].minutes, 9 * 60 + 20);
    EXPECT_EQ(page.rows[3].line, 1u);
    EXPECT_EQ(row_text(page, 4), "10:00  A");
    EXPECT_EQ(row_text(page, 5), "10:00** B");
    EXPECT_EQ(row_text(page, 6), "11:00");
    EXPECT_EQ(row_text(page, 18), "23:00");  // the 24-hour clock
}

// The two untimed events take rows 18 and 17, leaving row 16 as the last slot row at 480 + 15 * 30
// = 930 minutes. The event at 7:00 lies before the first slot and is counted above.
TEST(AgendaPage, UntimedEventsFillTheRowsFromTheBottom) {
    const AgendaPage page = agenda_page(
        {line(0, 0, "Birthday"), line(0, 0, "Holiday"), line(7, 0, "Early")}, {30, 480});
    EXPECT_EQ(page.last_row, 16);
    EXPECT_EQ(row_text(page, 18), "       Birthday");
    EXPECT_TRUE(page.rows[18].texts[0].highlighted);
    EXPECT_EQ(page.rows[18].line, 0u);
    EXPECT_EQ(row_text(page, 17), "       Holiday");
    EXPECT_EQ(row_text(page, 16), " 3:30");
    EXPECT_EQ(page.above, 1);
}

// Untimed lines beyond the 17 rows below the first are counted where they
// wait: above the top row that shows one, or below the bottom row once the
// view passes over the first ones.
TEST(AgendaPage, ManyUntimedEventsKeepOneSlotRowAndAreCounted) {
    DayLines lines;
    for (int i = 0; i < 20; ++i)
        lines.push_back(line(0, 0, ("All day " + std::to_string(i)).c_str()));
    const AgendaPage page = agenda_page(lines, {30, 480});
    EXPECT_EQ(page.last_row, 1);
    EXPECT_EQ(row_text(page, 1), " 8:00");
    EXPECT_EQ(row_text(page, 18), "       All day 0");
    EXPECT_EQ(row_text(page, 2), "       All day 16");
    EXPECT_EQ(page.above, 3);
    EXPECT_EQ(page.below, 0);

    const struct {
        int first_untimed;
        int bottom_line, top_line, above, below;
    } cases[] = {{2, 2, 18, 1, 2}, {3, 3, 19, 0, 3}, {9, 3, 19, 0, 3}, {-1, 0, 16, 3, 0}};
    for (const auto& c : cases) {
        AgendaView view{30, 480};
        view.first_untimed = c.first_untimed;
        const AgendaPage passed = agenda_page(lines, view);
        EXPECT_EQ(passed.rows[18].line, static_cast<std::size_t>(c.bottom_line)) << c.first_untimed;
        EXPECT_EQ(passed.rows[2].line, static_cast<std::size_t>(c.top_line)) << c.first_untimed;
        EXPECT_EQ(passed.above, c.above) << c.first_untimed;
        EXPECT_EQ(passed.below, c.below) << c.first_untimed;
        EXPECT_EQ(passed.untimed_above, c.above) << c.first_untimed;
        EXPECT_EQ(passed.untimed_below, c.below) << c.first_untimed;
    }
}

// Row 5 would be 20:00 plus four hours. It keeps its minute value of 1440 but has no text.
TEST(AgendaPage, RowsPastMidnightStayBlank) {
    const AgendaPage page = agenda_page({}, {60, 20 * 60});
    EXPECT_EQ(row_text(page, 4), "11:00");
    EXPECT_EQ(row_text(page, 5), "");
    EXPECT_EQ(page.rows[5].minutes, 24 * 60);
}

TEST(AgendaPage, ListModeScrollsAndCountsWhatItCannotShow) {
    DayLines lines;
    lines.push_back(line(0, 0, "Untimed"));
    for (int i = 0; i < 24; ++i) lines.push_back(line(i / 2 + 8, (i % 2) * 30, "Slot"));
    const AgendaPage first = agenda_page(lines, {0, 480});
    EXPECT_EQ(row_text(first, 1), "Untimed");
    EXPECT_EQ(row_text(first, 2), " 8:00a.m. Slot");
    EXPECT_EQ(row_text(first, 18), " 4:00p.m. Slot");
    EXPECT_EQ(first.above, 0);
    EXPECT_EQ(first.below, 7);
    const AgendaPage scrolled = agenda_page(lines, {0, 480, false, 7});
    EXPECT_EQ(scrolled.above, 7);
    EXPECT_EQ(scrolled.below, 0);
    EXPECT_EQ(row_text(scrolled, 18), " 7:30p.m. Slot");
    EXPECT_EQ(scrolled.rows[18].line, 24u);
}

}  // namespace
}  // namespace qv
