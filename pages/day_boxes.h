// Fitting a day's events into the lines of a day box: an event goes on one
// line when it fits, otherwise its description is wrapped at a blank, '/' or
// '-', with room for its time on the first line and no more lines than the
// event's own limit. A day that needs more lines than its box allows is shown
// to the user ("Too many events scheduled!"), who may leave events out, limit
// their lines or drop their times; the day is laid out again after each change.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "dates/day_number.h"
#include "days/gather_day.h"

namespace qv {

// The length of a line that carries only the event's time; its description
// starts on the next line.
inline constexpr int kTimeOnlyLine = 999;

// One line of a day box: characters [start, start + length) of the
// description of the day's event `event`. Length 0 is an empty line.
struct BoxLine {
    int event = 0;
    int start = 0;
    int length = 0;
    friend bool operator==(const BoxLine&, const BoxLine&) = default;
};

// The text of an event's time in a "Print Time Format" (1 "2:30 ", 2 "14:30 ",
// 3 "2:30pm ", 4 "230p "); with the box flag an hour below 10 is
// right-aligned in two characters.
std::string format_event_time(int hour, int minute, int format, bool box);
// Empty for an event without a time.
std::string format_event_time(const DayLine& line, int format, bool box);

// The width a box line keeps for the time in a format: 6 or 8, 0 for an
// unknown format.
int time_width(int format);

// The lines a box allows: the whole box, or in a collapsed fifth row the
// upper or the lower half of a shared box.
enum class BoxPart { Whole, UpperHalf, LowerHalf };
int box_allowance(int lines_per_box, BoxPart part);

// One day being fitted into its box.
class DayFit {
  public:
    // width: the characters of a box line; format: "Print Time Format".
    DayFit(DayLines& events, int width, int allowance, int format)
        : events_(events),
          width_(std::max(width, 1)),
          allowance_(allowance),
          time_width_(time_width(format)) {}

    // Lays the events out again (after a change of their limits or times)
    // and returns the lines the day needs. Trailing blanks leave the
    // descriptions.
    int lay_out();

    DayLines& events() { return events_; }
    const std::vector<BoxLine>& lines() const { return lines_; }
    // The lines the last layout gave an event.
    int lines_of(std::size_t event) const { return lines_of_[event]; }
    int total() const { return total_; }
    int allowance() const { return allowance_; }
    bool overfull() const { return total_ > allowance_; }

  private:
    void lay_out_event(int index, DayLine& event);
    void add(int index, int start, int length);

    DayLines& events_;
    int width_;
    int allowance_;
    int time_width_;
    std::vector<BoxLine> lines_;
    std::vector<int> lines_of_;
    int total_ = 0;
};

// Shown when a day needs more lines than its box allows. It may change the
// events' `line_limit` and `show_time` and lay the day out again through the
// fit, as often as the user wants; the layout then stands as it is.
class OverfullDayPrompt {
  public:
    virtual void too_many_events(const Date& day, DayFit& fit) = 0;

  protected:
    ~OverfullDayPrompt() = default;
};

// Lays out one day and, when it does not fit, asks the prompt. The total
// number of lines the day needs in the end.
int fit_day_events(const Date& day, DayFit& fit, OverfullDayPrompt& prompt);

}  // namespace qv
