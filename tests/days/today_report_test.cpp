// The today report's text, byte for byte: the day's events by time, the
// heading, and the upcoming lines in the calendar language.
#include "days/today_report.h"

#include <gtest/gtest.h>

#include "support/loaded_table.h"
#include "support/repeat_codes.h"

namespace qv {
namespace {
using testing::no_repeat;
using testing::yearly;

using testing::date;
using testing::EventFields;
using testing::make_event;

// Descriptions are stored blank-padded to 32 characters, and printed so.
std::string padded(std::string text) {
    // Also cuts a text longer than 32 characters.
    text.resize(32, ' ');
    return text;
}

EventFields once(std::string description, std::string start, std::string time = "0000",
                 std::string warning = "10") {
    // Numbers stay unique over the whole program, including the events of kWeek, which are made
    // before the first test runs.
    static std::int32_t number = 1;
    EventFields fields;
    fields.type = EventType::NonRepeating;
    fields.codes = no_repeat();
    fields.description = std::move(description);
    fields.start = std::move(start);
    fields.start_time = std::move(time);
    fields.warning = std::move(warning);
    fields.number = number++;
    return fields;
}

// Keeps the start date, from which the rule then counts: the birthday stored for 2020 comes up
// again in 2026.
EventFields repeating(EventFields fields, std::string codes) {
    fields.type = EventType::Repeating;
    fields.codes = std::move(codes);
    return fields;
}

class TodayReport : public testing::LoadedTable {
  protected:
    // Loads the events anew for each report, so a test can ask for several days in turn.
    std::string report(const std::vector<EventFields>& events_fields, const char* day) {
        std::vector<EventRecord> events;
        for (const EventFields& fields : events_fields) events.push_back(make_event(fields));
        load(events);
        GatherPrompts quiet;
        return today_report_text(gather, date(day), parameters, quiet);
    }
    GatherDay gather{table, parameters};
};

const std::vector<EventFields> kWeek{
    once("Dentist", "03/15/26", "0930"),
    once("Team meeting", "03/15/26", "1430"),
    repeating(once("Mother's birthday", "03/15/20"), yearly()),
    once("Tax return", "03/17/26"),
    repeating(once("Easter Sunday", "01/01/26", "0000", "30"), "~ 000000"),
};

// The time takes 13 characters, and an untimed event has blanks there so that the descriptions
// line up. Afternoon hours stay on the 24-hour clock, as in "14:30 p.m.". Easter 2026 is 5 April,
// 16 days to the end of March plus five, hence [21].
TEST_F(TodayReport, ListsTheDayByTimeThenTheUpcomingEvents) {
    EXPECT_EQ(report(kWeek, "2026-03-15"),
              "Events for March  15, 2026"
              "\n             " +
                  padded("Mother's birthday") + "\n  9:30 a.m.  " + padded("Dentist") +
                  "\n 14:30 p.m.  " + padded("Team meeting") +
                  "\n\n"
                  "Upcoming events for the next 99 days\n"
                  "Mar 17 [02] " +
                  padded("Tax return") +
                  "\n"
                  "Apr 05 [21] " +
                  padded("Easter Sunday") + "\n");
}

TEST_F(TodayReport, OtherLanguagesPutTheDayFirst) {
    parameters.set_field(Field::CalendarLanguage, "Fra");
    // The language field is set first and then put into effect by this call. The words "Events
    // for" stay English; the month names and the order of day and month change.
    parameters.select_language();
    const std::string text = report(kWeek, "2026-03-15");
    EXPECT_EQ(text.substr(0, 24), "Events for Mars  15, 202");
    EXPECT_NE(text.find("\n17 Mar [02] " + padded("Tax return") + "\n05 Avr [21] "),
              std::string::npos);
}

TEST_F(TodayReport, AnEmptyDayStillHasItsHeadings) {
    EXPECT_EQ(report({}, "2028-02-29"),
              "Events for February  29, 2028\n\nUpcoming events for the next 99 days\n");
}

// A parameter of 0 hands the decision to each event. Near is five days ahead with a warning of 05,
// so the limit itself counts as inside; Far is ten days ahead and is left out. The heading still
// prints the 0.
TEST_F(TodayReport, ZeroEarlyWarningUsesEachEventsOwnWarning) {
    parameters.set_field(Field::EarlyWarning, "0");
    EXPECT_EQ(
        report({once("Near", "03/20/26", "0000", "05"), once("Far", "03/25/26", "0000", "05")},
               "2026-03-15"),
        "Events for March  15, 2026\n\nUpcoming events for the next 0 days\n"
        "Mar 20 [05] " +
            padded("Near") + "\n");
}

// Two events on each of 16 days make 32. The days from the 16th to the 24th fill 18 lines, so A25
// is the nineteenth and B25 is the first one left out.
TEST_F(TodayReport, ShowsTheFirstNineteenUpcomingEvents) {
    std::vector<EventFields> events_fields;
    for (int day = 16; day <= 31; ++day) {
        events_fields.push_back(
            once("A" + std::to_string(day), "03/" + std::to_string(day) + "/26"));
        events_fields.push_back(
            once("B" + std::to_string(day), "03/" + std::to_string(day) + "/26"));
    }
    const std::string text = report(events_fields, "2026-03-15");
    // Each upcoming line has one '[', so counting them counts the lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '['), 19);
    EXPECT_NE(text.find("Mar 25 [10] " + padded("A25") + "\n"), std::string::npos);
    EXPECT_EQ(text.find("B25"), std::string::npos);
}

TEST_F(TodayReport, ADescriptionEndsAtItsNul) {
    EventRecord record = make_event(once("Short", "03/15/26", "0800"));
    constexpr std::size_t kDescriptionAt = 53;  // where the record keeps its description
    // Puts zeros over the blanks after the five letters of "Short". The report then prints the
    // bare word, without the padding the other descriptions keep.
    for (std::size_t i = kDescriptionAt + 5; i < kDescriptionAt + 32; ++i) record.bytes()[i] = 0;
    load({record});
    GatherPrompts quiet;
    EXPECT_EQ(today_report_text(gather, date("2026-03-15"), parameters, quiet),
              "Events for March  15, 2026\n  8:00 a.m.  Short\n\n"
              "Upcoming events for the next 99 days\n");
}

// 2027 has no 29 February, so Leap is missing from the report of 31 December 2026, although the
// end of that February lies within 99 days. From 1 January 2028 the leap day is 59 days ahead: 30
// days left in January plus 29.
TEST_F(TodayReport, YearEndAndLeapDayDates) {
    const std::vector<EventFields> events_fields{
        once("New year", "01/01/27"), repeating(once("Leap", "02/29/24", "0000", "99"), yearly())};
    const std::string text = report(events_fields, "2026-12-31");
    EXPECT_NE(text.find("Events for December  31, 2026\n\n"), std::string::npos);
    EXPECT_NE(text.find("Jan 01 [01] " + padded("New year") + "\n"), std::string::npos);
    EXPECT_EQ(text.find("Leap"), std::string::npos);
    EXPECT_NE(report(events_fields, "2028-01-01").find("Feb 29 [59] " + padded("Leap")),
              std::string::npos);
}

// Each title fills 34 characters, with an odd blank going to the right: the 19 of the Spanish text
// leave 15, split into 7 and 8. Accented letters must be single bytes for this count to hold.
TEST(UpcomingWindowTitle, IsCentredInEachLanguage) {
    EXPECT_EQ(upcoming_window_title(Language::French), "        Ev\x82nements \x85 Venir        ");
    EXPECT_EQ(upcoming_window_title(Language::Spanish), "       Actividades Futuras        ");
    EXPECT_EQ(upcoming_window_title(Language::German), "        Zuk\x81nftige Termine        ");
}

}  // namespace
}  // namespace qv
