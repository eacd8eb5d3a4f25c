// The main screen: the shaded background, the status line with today's date,
// the "Available Options" window, and the month panel of the selected date.
#pragma once

#include <optional>
#include <string>

#include "dates/day_number.h"
#include "dates/names.h"
#include "parameters/system_parameters.h"
#include "platform/keys.h"
#include "screen/window_stack.h"

namespace qv {

inline constexpr const char* kVersionBanner = "  Quorvel 5.0c ";

struct Today {
    Date date;
    int day_of_year = 1;
    Weekday weekday = 0;
};

// "  Sunday  March 15,2026" in English; " Mercredi 15 Mars 1995" in the others.
std::string status_date_text(const Today& today, const DateNames& names);
// Two-digit year, '.', day of the year in three digits: "26.074".
std::string date_stamp(const Today& today);

void draw_status_line(WindowStack& windows, const Today& today, const DateNames& names);
void open_options_window(WindowStack& windows);

// The key a click on the function keys at the foot of the options window
// stands for; and on the arrows under the month panel, shown with a mouse.
std::optional<platform::Key> function_key_at(platform::Click click);
std::optional<platform::Key> panel_key_at(platform::Click click);

// The month panel; it remembers the column of day 1 for mouse hits.
class MonthPanel {
  public:
    // Closes the panel shown before, if any, and opens it for the date.
    void draw(WindowStack& windows, const Date& selected, const SystemParameters& parameters,
              bool mouse_present);
    // The panel is no longer on the stack (the main screen is being rebuilt).
    void forget() { open_ = false; }

    int first_weekday_offset() const { return offset_; }
    // Days in the month shown, leap years counted.
    int month_length() const { return length_; }

  private:
    bool open_ = false;
    int offset_ = 0;
    int length_ = 31;
};

// The year the panel shows for a selected year: never below year 1.
inline int displayed_year(int year) { return year < 1 ? 1 : year; }

}  // namespace qv
