// The weekly calendar page, as the bytes a printer receives: a title with the
// week's dates, then three rows of two boxes (Monday and Tuesday, Wednesday
// and Thursday, Friday and the weekend, Saturday above Sunday in the last
// box). Each box has the day's heading and one line per event, its time in
// front or, untimed, in bold. The page has a fixed layout of 80 columns: the
// middle border at column 39 and the right one at 78 (Laser), or tab stops at
// 38 and 76 (Dot Matrix). Lines end with LF CR through a DOS text stream.
#pragma once

#include <string>

#include "pages/month_calendar.h"

namespace qv {

inline constexpr const char* kWeekFile = "testweek.prt";

// The Monday of the week (Monday to Sunday) holding a day.
Date monday_of(const Date& day);

// The title line's text: the language's title and the week's dates.
std::string week_title(const Date& monday, const DateNames& names);

class WeekCalendarPrinter {
  public:
    // The driver's widths play no part; its strings and box characters do.
    WeekCalendarPrinter(const PrintDriver& driver, const MonthCalendarSettings& settings,
                        DaySource& days, MonthPrintObserver& observer)
        : driver_(driver), settings_(settings), days_(days), observer_(observer) {}

    // Prints the page of the week holding a day.
    void print_week(const Date& day, platform::ByteSink& out);

  private:
    void send(std::string_view bytes) { out_->put_all(bytes); }
    void send(DriverString which) { send(driver_.string(which)); }
    void box_char(BoxChar which) { out_->put(driver_.box_char(which)); }
    void rule(BoxChar left, BoxChar middle, BoxChar right);
    void line_end() { send("\r\n\r"); }
    void to_middle();
    void to_right();
    void heading(const Date& day);
    void entry(const DayLines& lines, std::size_t index, std::size_t room);
    void box_row(const Date& left, const Date& right, bool weekend);

    const PrintDriver& driver_;
    const MonthCalendarSettings& settings_;
    DaySource& days_;
    MonthPrintObserver& observer_;
    platform::ByteSink* out_ = nullptr;
    bool laser_ = true;
    int half_ = 38;
    std::string middle_move_, right_move_;
    DayLines left_, right_, sunday_;
};

}  // namespace qv
