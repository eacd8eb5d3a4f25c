// The daily calendar page, as the bytes a printer receives: the date, a grid
// of the working day's time slots in two columns (morning on the left,
// afternoon on the right) with each event in the slot of its start time, and
// under it two lists side by side, the day's "Other Events" (those that found
// no slot) and the "Upcoming Events" of the following days. The page is 77
// columns wide whatever the driver: borders at columns 0, 38 and 76.
#pragma once

#include <string>

#include "dates/names.h"
#include "days/gather_day.h"
#include "print_driver/driver.h"

namespace qv {

inline constexpr const char* kDayFile = "calpday.prt";

struct DayPageSettings {
    DateNames names;
    int start_hour = 8;  // the working day, start S to end E
    int end_hour = 17;
    int slots_per_hour = 2;  // 0, 1, 2 or 4
    // LF CR on the printer; through a DOS text stream (a file) CR LF CR.
    bool text_mode = false;
};

// The most upcoming events the page lists; more are counted on its last row.
inline constexpr std::size_t kMostUpcomingRows = 40;

// The page of a day from its gathered lists, on one page of the driver's
// length (PrintDriver::page_lines): the lists show the rows that fit, each
// counting on its last row the entries left out ("+5 more").
std::string day_page(const Date& day, const DayList& events, const UpcomingList& upcoming,
                     const DayPageSettings& settings, const PrintDriver& driver);

}  // namespace qv
