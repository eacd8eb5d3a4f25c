// The monthly calendar page, as the bytes a printer receives: a title in
// double width, a grid of seven columns with the weekday names, and five or
// six week rows of day boxes. Each box has the day number in a tab at its top
// left, the moon marks and the day of the year beside it, and the day's
// events as laid out by the day-box fitting. The empty boxes before the first
// and after the last day hold small calendars of the months around. A month
// that would need six rows is printed in five: its last days share the boxes
// of the days one week earlier, each day taking half of the box.
//
// Everything printer-specific comes from the print driver: box characters,
// widths, lines per box, tab positions, and the control strings. "Tab Logic"
// Laser positions the head with the "Tab / Advance" string and a three-digit
// column; Dot Matrix sets tab stops at the top of the page and moves with TAB
// characters. Every line ends with LF CR, written as a DOS text stream writes
// it (CR LF CR); control strings go out as they are stored.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dates/names.h"
#include "days/gather_day.h"
#include "pages/day_boxes.h"
#include "pages/moon.h"
#include "parameters/system_parameters.h"
#include "platform/byte_sink.h"
#include "print_driver/driver.h"

namespace qv {

// What the parameters and the events file say about a monthly calendar.
struct MonthCalendarSettings {
    DateNames names;
    int first_day_of_week = 0;  // 0 Sunday ... 6 Saturday
    bool julian = false;        // the day of the year beside each day number
    bool compressed = false;    // event texts in compressed print
    int time_format = 1;        // "Print Time Format"
    std::uint8_t new_moon_mark = ' ';
    std::uint8_t full_moon_mark = ' ';
    std::string file_text;  // the events file's text, for the title
};

MonthCalendarSettings month_calendar_settings(const SystemParameters& parameters,
                                              std::string_view file_text);

// The small calendar of a month: 8 lines of 20 characters (the name and
// year, the weekday initials, six weeks).
using SmallCalendar = std::array<std::string, 8>;
SmallCalendar small_calendar(int month, int year, int first_day_of_week, const DateNames& names);

// The title of a month's page, at most 59 characters.
std::string month_title(int month, int year, const MonthCalendarSettings& settings);

// Why a driver cannot print a monthly calendar; empty when it can.
std::string month_driver_problem(const PrintDriver& driver, bool compressed);

// The events of each printed day, in the order they are printed.
class DaySource {
  public:
    virtual const DayLines& lines_of(const Date& day) = 0;

  protected:
    ~DaySource() = default;
};

// The days as the gathering finds them for a calendar (the monthly one
// unless told otherwise).
class GatheredDays final : public DaySource {
  public:
    GatheredDays(GatherDay& gather, GatherPrompts& prompts,
                 GatherMode mode = GatherMode::MonthlyCalendar)
        : gather_(gather), prompts_(prompts), mode_(mode) {}
    const DayLines& lines_of(const Date& day) override {
        gather_.gather(day, mode_, prompts_, quiet_);
        return gather_.day_lines();
    }

  private:
    GatherDay& gather_;
    GatherPrompts& prompts_;
    GatherMode mode_;
    QuietDays quiet_;  // the table stays as it is while the days are printed
};

// What the printing tells and asks while it goes.
class MonthPrintObserver {
  public:
    // Progress on a row (0-2) of the generation window.
    virtual void status(int /*row*/, std::string_view /*text*/) {}
    // Asked before each box of a body line: true stops the page.
    virtual bool abort_requested() { return false; }

  protected:
    ~MonthPrintObserver() = default;
};

class MonthCalendarPrinter {
  public:
    // The driver must be one month_driver_problem() accepts.
    MonthCalendarPrinter(const PrintDriver& driver, const MonthCalendarSettings& settings,
                         DaySource& days, OverfullDayPrompt& overfull,
                         MonthPrintObserver& observer);

    // Prints the page of a month (1-12) of a full year.
    void print_month(int month, int year, platform::ByteSink& out);

  private:
    struct Row {
        int first_day = 1;
        int days = 7;
        bool first = false;
    };
    struct Box {
        DayLines events;
        std::vector<BoxLine> lines;
    };

    // Bytes.
    void send(std::string_view bytes);
    void send(DriverString which) { send(driver_.string(which)); }
    void put(std::uint8_t byte);
    void box_char(BoxChar which) { put(driver_.box_char(which)); }
    void repeat(BoxChar which, int count);
    void blanks(int count);
    void line_end();

    // The page's frame.
    void page_start();
    void title(int month, int year);
    void top_border();
    void weekday_heading();
    void heading_separator();

    // Week rows.
    std::vector<Row> week_rows();
    void fill_row(const Row& row, int month, int year);
    void print_row(const Row& row);
    void lead_in(const Row& row, int line);
    void position(const Row& row, int box);
    void tab_to(int tab);
    void day_number_tab(int day, bool julian);
    void moon_mark(std::uint8_t mark);
    void body_box(const Row& row, int box, int line);
    void event_line(const Box& box, std::size_t line_index);
    void row_line_end(const Row& row, int line, bool heading_lines);
    void bottom_border(const Row& row);
    void small_calendar_line(int empty_boxes, int line, int box);
    bool calendars_in(const Row& row) const;

    PrintDriver driver_;
    const MonthCalendarSettings& settings_;
    DaySource& days_source_;
    OverfullDayPrompt& overfull_;
    MonthPrintObserver& observer_;
    platform::ByteSink* out_ = nullptr;

    // Of the driver.
    bool laser_;
    int lines_per_box_, box_width_, compressed_box_width_, text_width_;
    std::array<std::uint8_t, PrintDriver::kStringSize> tab_advance_{};

    // Of the page.
    int days_ = 0, first_column_ = 0, day_of_year_base_ = 0;
    bool collapsed_ = false;
    MonthMoons moons_;
    SmallCalendar previous_, next_;
    bool calendars_in_first_row_ = false;
    int calendar_row_ = -1;  // the first day of the row holding the small calendars
    bool aborted_ = false;

    // Of the row: boxes 0-6, and 7-8 for the lower halves of shared boxes.
    std::array<Box, 9> boxes_;
    bool skip_next_tab_ = false;
    bool calendar_line_printed_ = false;  // at the start of the current line
};

}  // namespace qv
