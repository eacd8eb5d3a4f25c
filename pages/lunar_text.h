// The lunar predictions screen without its drawing: the window's place and
// texts, the row of each month, and the paging, eight months to a page. The
// screen opens the window, writes the heading on row 0, the rows of the page
// on rows 1 to 8 and the key line on row 9, and turns keys into page moves.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "pages/moon.h"

namespace qv {

struct LunarWindow {
    static constexpr int kTop = 2, kLeft = 34, kBottom = 13, kRight = 78;
    static constexpr int kColourSlot = 31;
    static constexpr int kHelpTopic = 59;
    static constexpr std::string_view kTitle = "Lunar Predictions";
    static constexpr std::string_view kHeading = " Month      New Moon     Full Moon";
    static constexpr int kKeysRow = 9;
    static constexpr std::string_view kKeys = "F1->Help    PgUp   PgDn   Esc->Quit";
    static constexpr int kMonthsPerPage = 8;
};

// A month 1-12 of a full year.
struct YearMonth {
    int month = 1;
    int year = 1;
    friend bool operator==(const YearMonth&, const YearMonth&) = default;
};

// The month a number of months after (or, when negative, before) another.
YearMonth add_months(YearMonth from, int months);

// The row of a month: month, year, the new-moon days and the full-moon days,
// "03 2026     19           03". A phase missing from the month shows as 0;
// a second phase of a kind follows the first after ", ". A month cannot hold
// two phases of each kind; such a row would be empty.
std::string lunar_row_text(YearMonth month, const MonthMoons& moons);

// Eight months from a first month, moved a page at a time.
class LunarPages {
  public:
    explicit LunarPages(YearMonth first) : first_(first) {}

    YearMonth first_month() const { return first_; }

    // The rows of the page, one per month from the first.
    std::array<std::string, LunarWindow::kMonthsPerPage> rows() const;

    // PgDn and every key without a task of its own show the next eight months.
    void next_page() { first_ = add_months(first_, LunarWindow::kMonthsPerPage); }
    // PgUp shows the eight months before the page.
    void previous_page() { first_ = add_months(first_, -LunarWindow::kMonthsPerPage); }

  private:
    YearMonth first_;
};

}  // namespace qv
