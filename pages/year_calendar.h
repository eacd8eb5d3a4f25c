// The year on one page: six rows of two month grids (January and February at
// the top, November and December at the bottom), plain text between the
// driver's two initialisation strings and its form feed, no events. Lines
// end with LF CR and are written without text-mode conversion.
#pragma once

#include <string>

#include "dates/names.h"
#include "print_driver/driver.h"

namespace qv {

// The page's bytes for a full year.
std::string year_page(int year, int first_day_of_week, const DateNames& names,
                      const PrintDriver& driver);

}  // namespace qv
