// Fitting events into day boxes and the time text of printed events.
#include "pages/day_boxes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qv {
namespace {

DayLine line(std::string_view description, int hour = 0, int minute = 0) {
    DayLine l;
    std::memcpy(l.description.data(), description.data(),
                std::min(description.size(), l.description.size()));
    l.hour = hour;
    l.minute = minute;
    return l;
}

// Each line of the box as its text: "time-only" for a line of the time alone.
std::vector<std::string> box_texts(const DayFit& fit, const DayLines& events) {
    std::vector<std::string> texts;
    for (const BoxLine& l : fit.lines()) {
        if (l.length == kTimeOnlyLine) {
            texts.push_back("time-only");
            continue;
        }
        const std::string_view d = events[l.event].description_text();
        texts.emplace_back(d.substr(l.start, l.length));
    }
    return texts;
}

TEST(FormatEventTime, EveryFormatWithAndWithoutTheBoxFlag) {
    const struct {
        int hour, minute, format;
        bool box;
        const char* text;
    } cases[] = {
        {14, 30, 1, true, " 2:30 "}, {14, 30, 2, true, "14:30 "},    {14, 30, 3, true, " 2:30pm "},
        {14, 30, 4, true, " 230p "}, {9, 0, 4, true, " 9a "},        {14, 30, 1, false, "2:30 "},
        {0, 15, 1, false, "0:15 "},  {0, 15, 3, true, " 0:15am "},   {12, 5, 1, true, "12:05 "},
        {12, 30, 4, true, "1230p "}, {11, 59, 3, false, "11:59am "}, {23, 0, 2, false, "23:00 "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_event_time(c.hour, c.minute, c.format, c.box), c.text)
            << c.hour << ":" << c.minute << " format " << c.format;
    }
    EXPECT_EQ(format_event_time(line("Untimed"), 1, true), "");
}

// Format 4 prints up to six characters (" 230p "), so it keeps six as the others.
TEST(TimeWidth, KeepsRoomForTheLongestTimeOfEachFormat) {
    EXPECT_EQ(time_width(1), 6);
    EXPECT_EQ(time_width(2), 6);
    EXPECT_EQ(time_width(3), 8);
    EXPECT_EQ(time_width(4), 6);
    EXPECT_EQ(time_width(0), 0);
    EXPECT_EQ(time_width(7), 0);
}

TEST(BoxAllowance, HalvesOfASharedBoxLeaveRoomForTheTabBetweenThem) {
    EXPECT_EQ(box_allowance(13, BoxPart::Whole), 13);
    EXPECT_EQ(box_allowance(13, BoxPart::UpperHalf), 5);
    EXPECT_EQ(box_allowance(13, BoxPart::LowerHalf), 5);
    EXPECT_EQ(box_allowance(12, BoxPart::UpperHalf), 5);
    EXPECT_EQ(box_allowance(12, BoxPart::LowerHalf), 4);
    EXPECT_EQ(box_allowance(1, BoxPart::UpperHalf), 0);
}

TEST(DayFit, WrapsAtBlanksSlashesAndDashesWithinTheWidth) {
    const struct {
        const char* description;
        int hour;
        std::vector<std::string> lines;
    } cases[] = {
        {"Short", 0, {"Short"}},
        {"Ten chars!", 0, {"Ten chars!"}},
        {"Dinner at the club", 0, {"Dinner at", " the club"}},
        {"Dinner/dance at club", 0, {"Dinner/", "dance at", " club"}},
        {"Long-distance call", 0, {"Long-", "distance", " call"}},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", 0, {"ABCDEFGHIJ", "KLMNOPQRST", "UVWXYZ0123", "45"}},
        // A timed event keeps six characters for its time on the first line.
        {"Tea", 9, {"Tea"}},
        {"Meet Bob there", 9, {"Meet", " Bob there"}},
        // A first word longer than the room beside the time: the time goes alone.
        {"Conference", 9, {"time-only", "Conference"}},
        // A '/' just past the room beside the time is no break: "Call/" and the
        // time would be one character wider than the box.
        {"Call/back", 10, {"time-only", "Call/back"}},
        {"Trailing    ", 0, {"Trailing"}},
    };
    for (const auto& c : cases) {
        DayLines events{line(c.description, c.hour)};
        DayFit fit(events, 10, 13, 1);
        EXPECT_EQ(fit.lay_out(), static_cast<int>(c.lines.size())) << c.description;
        EXPECT_EQ(box_texts(fit, events), c.lines) << c.description;
    }
}

TEST(DayFit, HonoursLineLimitsAndLeavesDeletedEventsOut) {
    DayLines events{line("One two three four five six seven"), line("Gone"), line("Kept")};
    events[0].line_limit = 1;
    events[1].line_limit = 0;
    DayFit fit(events, 10, 13, 1);
    EXPECT_EQ(fit.lay_out(), 2);
    EXPECT_EQ(box_texts(fit, events), (std::vector<std::string>{"One two", "Kept"}));
    EXPECT_EQ(fit.lines_of(0), 1);
    EXPECT_EQ(fit.lines_of(1), 0);
}

// Removing the time does not give its room back: the layout is the same.
TEST(DayFit, RemovedTimeKeepsItsRoom) {
    DayLines events{line("Meet Bob there", 9)};
    DayFit fit(events, 10, 13, 1);
    const int before = fit.lay_out();
    events[0].show_time = 'R';
    EXPECT_EQ(fit.lay_out(), before);
}

// A time wider than the box gets no room and no line of its own.
TEST(DayFit, TimeWiderThanTheBoxIsLeftOut) {
    DayLines events{line("Dentist at noon", 12)};
    DayFit fit(events, 5, 13, 3);
    fit.lay_out();
    EXPECT_EQ(box_texts(fit, events), (std::vector<std::string>{"Denti", "st at", " noon"}));
}

class CountingPrompt : public OverfullDayPrompt {
  public:
    void too_many_events(const Date& day, DayFit& fit) override {
        ++shown;
        shown_day = day;
        fit.events()[0].line_limit = 0;  // the user presses D on the first event
        fit.lay_out();
    }
    int shown = 0;
    Date shown_day;
};

TEST(FitDayEvents, AsksOnlyWhenTheDayNeedsMoreLinesThanTheBoxAllows) {
    CountingPrompt prompt;
    DayLines events{line("A"), line("B"), line("C")};
    DayFit roomy(events, 10, 3, 1);
    EXPECT_EQ(fit_day_events({5, 1, 2026}, roomy, prompt), 3);
    EXPECT_EQ(prompt.shown, 0);

    DayFit tight(events, 10, 2, 1);
    EXPECT_EQ(fit_day_events({5, 1, 2026}, tight, prompt), 2);
    EXPECT_EQ(prompt.shown, 1);
    EXPECT_EQ(prompt.shown_day, (Date{5, 1, 2026}));

    DayLines none;
    DayFit empty(none, 10, 0, 1);
    EXPECT_EQ(fit_day_events({5, 2, 2026}, empty, prompt), 0);
    EXPECT_EQ(prompt.shown, 1);
}

}  // namespace
}  // namespace qv
