/*
 * Composes a month's page byte by byte and sends it in printing order, so nothing can be corrected
 * afterwards. print_month first sets the members later steps read: the month's length and first
 * column, the moons, and the row for the small calendars. For each week row, fill_row gathers and
 * fits the events into boxes_, then print_row goes through the boxes line by line, left to right.
 * A laser printer is told its columns outright; for dot matrix the code counts TABs, and two flags
 * record where printed text has already moved the head.
 */
#include "pages/month_calendar.h"

#include <algorithm>
#include <cstdio>

namespace qv {
namespace {

constexpr std::uint8_t kTab = 0x09;
constexpr std::size_t kMaxTitle = 59;
constexpr int kSmallCalendarWidth = 20;
constexpr int kBothCalendarsWidth = 45;  // compressed characters the two small calendars need
constexpr int kWeekdayNameWidth = 10;
constexpr int kTabTextAt = 3;  // the three digits of "Tab / Advance"
constexpr int kSmallCalendarTitleOffset[12] = {4, 4, 5, 5, 6, 6, 6, 5, 3, 4, 4, 4};

// Cuts trailing blanks but keeps leading ones; text of nothing but blanks gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// Folds A-Z only, so a letter outside ASCII has to match exactly in starts_like().
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether a yes/no field starts with the first letter of a word of the language.
bool starts_like(const SystemParameters& parameters, Field field, std::string_view word) {
    const std::string value = parameters.field(field);
    return !value.empty() && !word.empty() && lower(value[0]) == lower(word[0]);
}

std::string three_digits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", value);
    return text;
}

std::string two_digits_right(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%2d", value);
    return text;
}

// Days of the year before the month begins; adding the day of the month gives the day of the year.
// March of a leap year: 59 + 1 = 60, so 5 March is day 65.
int day_of_year_base(int month, int year) {
    return kDaysBeforeMonth[month - 1] + (month > 2 && is_leap_year(year) ? 1 : 0);
}

}  // namespace

MonthCalendarSettings month_calendar_settings(const SystemParameters& parameters,
                                              std::string_view file_text) {
    MonthCalendarSettings s;
    const Language language = parameters.language();
    s.names = date_names(language);
    // % keeps the sign of a negative number, hence the + 7 before the second %: -1 becomes 6, and
    // 8 becomes 1.
    s.first_day_of_week = ((parameters.number(Field::FirstDayOfWeek) % 7) + 7) % 7;
    // The two tests lean opposite ways: an empty or unrecognised field leaves the day of the year
    // off but turns compressed print on.
    s.julian = starts_like(parameters, Field::JulianDate, yes_word(language));
    s.compressed = !starts_like(parameters, Field::CompressedPrint, no_word(language));
    s.time_format = parameters.number(Field::PrintTimeFormat);
    const std::string lunar = parameters.field(Field::LunarCycle);
    // Case matters: 'G' picks control codes, which moon_mark() wraps for a laser, and 'L' plain
    // letters. Other values, an empty field included, leave both marks blank, and a blank mark
    // still takes a column.
    const char cycle = lunar.empty() ? ' ' : lunar[0];
    if (cycle == 'G') {
        s.new_moon_mark = 2;
        s.full_moon_mark = 1;
    } else if (cycle == 'L') {
        s.new_moon_mark = 'N';
        s.full_moon_mark = 'F';
    }
    s.file_text = std::string(file_text);
    return s;
}

// Writes into blank lines of fixed width, so the lines keep 20 characters whatever the length of
// the names; put drops what would run past the end.
SmallCalendar small_calendar(int month, int year, int first_day_of_week, const DateNames& names) {
    SmallCalendar lines;
    for (auto& line : lines) line.assign(kSmallCalendarWidth, ' ');
    const auto put = [](std::string& line, int at, std::string_view text) {
        for (std::size_t i = 0; i < text.size() && at + i < line.size(); ++i)
            line[at + i] = text[i];
    };
    put(lines[0], kSmallCalendarTitleOffset[month - 1],
        std::string(names.months[month - 1]) + std::to_string(year));
    for (int w = 0; w < 7; ++w) {
        // The initial is the first non-blank among the name's first five characters; 3 * w + 1
        // sets it above the units digit of the day numbers.
        const std::string_view name = names.weekdays[(w + first_day_of_week) % 7].substr(0, 5);
        const auto letter = name.find_first_not_of(' ');
        if (letter != std::string_view::npos) lines[1][3 * w + 1] = name[letter];
    }
    const int length = days_in_month(month, year);
    // Blank columns before day 1. With weeks starting on Monday (1), a month that begins on a
    // Wednesday (3) starts in column (3 - 1 + 7) % 7 = 2; the + 7 keeps the difference from going
    // negative.
    int column = (weekday_of(Date{month, 1, year}) - first_day_of_week + 7) % 7;
    int line = 2;
    for (int day = 1; day <= length && line < 8; ++day) {
        put(lines[line], 3 * column, two_digits_right(day));
        if (++column == 7) {
            column = 0;
            ++line;
        }
    }
    return lines;
}

// A leading '+' moves the file's text in front of the month: "+Club" gives "Club  March 2026".
// Otherwise the text follows the year with no separator added, so it has to bring its own: " Club"
// gives "March 2026 Club".
std::string month_title(int month, int year, const MonthCalendarSettings& settings) {
    const std::string_view name = trimmed(settings.names.months[month - 1]);
    const std::string_view text = settings.file_text;
    std::string title;
    if (!text.empty() && text.front() == '+') {
        std::string_view own = text.substr(1);
        if (!own.empty() && own.back() == ' ') own.remove_suffix(1);
        title = std::string(own) + "  " + std::string(name) + " " + std::to_string(year);
    } else {
        title = std::string(name) + " " + std::to_string(year) + std::string(text);
    }
    if (title.size() > kMaxTitle) title.resize(kMaxTitle);
    return title;
}

// Seven boxes share the width with eight vertical lines, hence (width - 8) / 7: 80 columns give
// boxes of 10, and fewer than 15 give none. The constructor computes the same widths without
// checking them.
std::string month_driver_problem(const PrintDriver& driver, bool compressed) {
    if ((driver.normal_width() - 8) / 7 < 1) return "its Normal Width leaves no room in a box";
    if (compressed && (driver.compressed_width() - 8) / 7 < 1) {
        return "its Compressed Width leaves no room in a box";
    }
    if (driver.box_height() < 1) return "its Lines per Box is below 1";
    return {};
}

// The driver is copied, but the settings, day source, prompt and observer are kept by reference
// and must outlive the printer. text_width_ is set from the two box widths, so it has to stay
// declared after them in the class.
MonthCalendarPrinter::MonthCalendarPrinter(const PrintDriver& driver,
                                           const MonthCalendarSettings& settings, DaySource& days,
                                           OverfullDayPrompt& overfull,
                                           MonthPrintObserver& observer)
    : driver_(driver),
      settings_(settings),
      days_source_(days),
      overfull_(overfull),
      observer_(observer),
      laser_(driver.tab_logic() != TabLogic::DotMatrix),
      lines_per_box_(driver.box_height()),
      box_width_((driver.normal_width() - 8) / 7),
      compressed_box_width_((driver.compressed_width() - 8) / 7),
      text_width_(settings.compressed ? compressed_box_width_ : box_width_) {
    // title() and tab_to() overwrite the three digits in a copy of this string, so it is kept as
    // raw bytes of fixed size.
    const auto& bytes = driver_.bytes();
    const std::size_t at =
        PrintDriver::kStringsAt +
        PrintDriver::kStringSize * static_cast<std::size_t>(DriverString::TabAdvance);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), tab_advance_.size(),
                tab_advance_.begin());
}

// ---- bytes

void MonthCalendarPrinter::put(std::uint8_t byte) { out_->put(byte); }

void MonthCalendarPrinter::send(std::string_view bytes) { out_->put_all(bytes); }

void MonthCalendarPrinter::repeat(BoxChar which, int count) {
    for (int i = 0; i < count; ++i) box_char(which);
}

// A count of zero or less prints nothing; title() relies on this when a double-width title is
// wider than the page.
void MonthCalendarPrinter::blanks(int count) {
    for (int i = 0; i < count; ++i) put(' ');
}

// LF CR through a DOS text stream.
void MonthCalendarPrinter::line_end() { send("\r\n\r"); }

// ---- the page

void MonthCalendarPrinter::print_month(int month, int year, platform::ByteSink& out) {
    out_ = &out;
    aborted_ = false;
    const std::string abbreviation = std::string(settings_.names.months[month - 1].substr(0, 3));
    observer_.status(0, "Generating " + abbreviation + " " + std::to_string(year));
    observer_.status(2, "Creating Small Calendars");
    const int previous_month = month == 1 ? 12 : month - 1;
    const int previous_year = month == 1 ? year - 1 : year;
    const int next_month = month == 12 ? 1 : month + 1;
    const int next_year = month == 12 ? year + 1 : year;
    previous_ =
        small_calendar(previous_month, previous_year, settings_.first_day_of_week, settings_.names);
    next_ = small_calendar(next_month, next_year, settings_.first_day_of_week, settings_.names);

    // Set before the frame is printed, because heading_separator() reads the first column, and
    // week_rows() later reads both.
    days_ = days_in_month(month, year);
    first_column_ = (weekday_of(Date{month, 1, year}) - settings_.first_day_of_week + 7) % 7;
    page_start();
    title(month, year);
    top_border();
    weekday_heading();
    heading_separator();

    observer_.status(2, "Calculating Moons");
    moons_ = moon_phases_of_month(month, year);
    day_of_year_base_ = day_of_year_base(month, year);

    const std::vector<Row> rows = week_rows();
    // Where the small calendars go: the empty boxes before day 1 when both
    // fit there, else those after the last day when the first fits.
    const int c = compressed_box_width_;
    // Asks for one box more than the whole boxes 45 characters fill: c = 17 gives 45 / 17 = 2, so
    // day 1 must be in column 3 or later. c can be 0 here, since month_driver_problem() checks the
    // compressed width only when compressed print is on.
    calendars_in_first_row_ = c > 0 && kBothCalendarsWidth / c < first_column_;
    const int last_empty = 7 - std::min(rows.back().days, 7);
    // 1 is the first day of the first row. The last row needs room for just one calendar: with c =
    // 17, two empty boxes give 34 >= 20. -1 matches no row, and the page goes without small
    // calendars.
    calendar_row_ = calendars_in_first_row_ ? 1
                    : last_empty > 0 && last_empty * c >= kSmallCalendarWidth
                        ? rows.back().first_day
                        : -1;
    for (std::size_t r = 0; r < rows.size() && !aborted_; ++r) {
        observer_.status(
            2, "Processing week " + std::to_string(r + 1) + " of " + std::to_string(rows.size()));
        fill_row(rows[r], month, year);
        print_row(rows[r]);
    }
    // Goes out after an abort as well, so that what is printed next does not continue below an
    // unfinished grid.
    send(DriverString::FormFeed);
    out_ = nullptr;
}

void MonthCalendarPrinter::page_start() {
    send(DriverString::InitString1);
    send(DriverString::InitString2);
    // A laser gets its columns one by one from tab_to(). For dot matrix the tab string is followed
    // by one byte per stop and a 0 that ends the list; position() later counts on these stops.
    if (laser_) return;
    send(DriverString::TabAdvance);
    for (int i = 1; i < PrintDriver::kTabPositions; ++i) {
        put(static_cast<std::uint8_t>(driver_.tab_position(i) & 0xFF));
    }
    put(0);
}

void MonthCalendarPrinter::title(int month, int year) {
    const std::string text = month_title(month, year, settings_);
    const int length = static_cast<int>(text.size());
    const int normal_width = driver_.normal_width();
    if (laser_) {
        // Centred by the number of letters and held to 0-99, as the first of the three digits is
        // fixed at '0'. A 10-letter title on 80 columns goes to (80 - 10) / 2 = 35, sent as "035".
        const int column = std::clamp((normal_width - length) / 2, 0, 99);
        std::array<std::uint8_t, PrintDriver::kStringSize> command = tab_advance_;
        command[kTabTextAt] = '0';
        command[kTabTextAt + 1] = static_cast<std::uint8_t>('0' + column / 10);
        command[kTabTextAt + 2] = static_cast<std::uint8_t>('0' + column % 10);
        const auto* chars = reinterpret_cast<const char*>(command.data());
        // The stored string ends at its first 0 byte; without one the whole array is sent.
        send(std::string_view(chars,
                              std::find(command.begin(), command.end(), 0) - command.begin()));
        send(DriverString::ItalicOn);
    } else {
        blanks((normal_width - 2 * length) / 2);  // double-width letters take two columns
    }
    send(DriverString::DoubleWidth);
    send(text);
    send(DriverString::UndoDoubleWidth);
    if (laser_) send(DriverString::ItalicOff);
    line_end();
}

void MonthCalendarPrinter::top_border() {
    box_char(BoxChar::TopLeft);
    for (int c = 0; c < 7; ++c) {
        repeat(BoxChar::Horizontal, box_width_);
        if (c < 6) box_char(BoxChar::TopTee);
    }
    box_char(BoxChar::TopRight);
    line_end();
}

void MonthCalendarPrinter::weekday_heading() {
    const int b = box_width_;
    // A box narrower than the names shows as much of each as it holds.
    const int lead = std::max((b - kWeekdayNameWidth) / 2, 0);
    for (int c = 0; c < 7; ++c) {
        box_char(BoxChar::Vertical);
        const std::string_view name =
            settings_.names.weekdays[(c + settings_.first_day_of_week) % 7].substr(
                0, static_cast<std::size_t>(b));
        blanks(lead);
        send(name.substr(0, static_cast<std::size_t>(std::max(b - lead, 0))));
        // Fills the box up to its width: with b = 14, a 10-character name has 2 blanks before it
        // and 2 after.
        blanks(b - lead - static_cast<int>(name.size()));
    }
    box_char(BoxChar::Vertical);
    line_end();
}

void MonthCalendarPrinter::heading_separator() {
    for (int c = 0; c < 7; ++c) {
        // Before day 1 no box side continues below, hence a tee pointing up; from day 1 on the
        // sides cross. Column 0 keeps its left tee because lead_in() draws the grid's edge even
        // beside empty boxes. The tee after two more characters starts the right side of the
        // day-number tab.
        box_char(c == 0              ? BoxChar::LeftTee
                 : c < first_column_ ? BoxChar::BottomTee
                                     : BoxChar::Cross);
        repeat(BoxChar::Horizontal, 2);
        box_char(c >= first_column_ ? BoxChar::TopTee : BoxChar::Horizontal);
        repeat(BoxChar::Horizontal, box_width_ - 3);
    }
    box_char(BoxChar::RightTee);
    line_end();
}

// ---- week rows

std::vector<MonthCalendarPrinter::Row> MonthCalendarPrinter::week_rows() {
    std::vector<Row> rows;
    // Counts up to the smallest number of rows that holds the month. For 31 days from column 5,
    // five rows hold 2 + 7 * 4 = 30, one short, so six are needed.
    int rows_needed = 1;
    while (7 - first_column_ + 7 * (rows_needed - 1) < days_) ++rows_needed;
    collapsed_ = rows_needed == 6;
    const int printed = collapsed_ ? 5 : rows_needed;
    int first = 1;
    for (int r = 0; r < printed; ++r) {
        Row row{first, r == 0 ? 7 - first_column_ : std::min(7, days_ - first + 1), r == 0};
        // The fifth row takes in the sixth. With day 1 in column 6 it starts on the 23rd, and in a
        // 31-day month has 9 days, the 30th and 31st sharing the boxes of the 23rd and 24th.
        // Otherwise it starts on the 24th and has 8.
        if (collapsed_ && r == 4) row.days = std::min(first == 23 ? 9 : 8, days_ - first + 1);
        rows.push_back(row);
        first += row.days;
    }
    return rows;
}

void MonthCalendarPrinter::fill_row(const Row& row, int month, int year) {
    for (auto& box : boxes_) {
        box.events.clear();
        box.lines.clear();
    }
    for (int position = 0; position < row.days; ++position) {
        const Date day{month, row.first_day + position, year};
        // Positions 7 and 8 of a collapsed row land in boxes_[7] and boxes_[8], the lower halves.
        // The first row has at most 7 days, so its shift by first_column_ stays within 0-6.
        const int index = row.first ? first_column_ + position : position;
        Box& box = boxes_[static_cast<std::size_t>(index)];
        // Kept with the box because event_line() looks events up here by line.event, after the
        // source has already been asked for the row's other days.
        box.events = days_source_.lines_of(day);
        BoxPart part = BoxPart::Whole;
        // In a row of 9 days, positions 0 and 1 get upper halves, 7 and 8 lower ones, and 2 to 6
        // whole boxes.
        if (row.days >= 8 && position < row.days - 7) part = BoxPart::UpperHalf;
        if (position >= 7) part = BoxPart::LowerHalf;
        DayFit fit(box.events, text_width_, box_allowance(lines_per_box_, part),
                   settings_.time_format);
        fit_day_events(day, fit, overfull_);
        box.lines = fit.lines();
    }
}

bool MonthCalendarPrinter::calendars_in(const Row& row) const {
    return row.first_day == calendar_row_;
}

// Left of the first box: in the first row the grid's left edge and, when
// they go there, a line of the small calendars.
void MonthCalendarPrinter::lead_in(const Row& row, int line) {
    const int empty = 7 - std::min(row.days, 7);
    // Both flags describe a single line; a skip left over from the line above would swallow a TAB
    // this line needs.
    calendar_line_printed_ = false;
    skip_next_tab_ = false;
    // In these cases the first day box draws the grid's left edge itself.
    if (!row.first || empty == 0) return;
    box_char(BoxChar::Vertical);
    if (calendars_in(row) && line < 8) {
        small_calendar_line(empty, line, 0);
        calendar_line_printed_ = true;
    }
}

// Moves the head to an absolute column, whatever the line already holds, by writing the tab
// position over the digits of the stored string. Callers check laser_ first.
void MonthCalendarPrinter::tab_to(int tab) {
    std::array<std::uint8_t, PrintDriver::kStringSize> command = tab_advance_;
    const std::string digits = three_digits(driver_.tab_position(tab));
    for (int i = 0; i < 3; ++i) command[kTabTextAt + i] = static_cast<std::uint8_t>(digits[i]);
    const auto* chars = reinterpret_cast<const char*>(command.data());
    send(std::string_view(chars, std::find(command.begin(), command.end(), 0) - command.begin()));
}

// The first row's empty boxes come before its days, so in a month starting in column 4 box 0
// stands at tab 4. Dot matrix reaches it with 4 TABs, or 2 after a line of small calendars, and
// each later box with one more.
void MonthCalendarPrinter::position(const Row& row, int box) {
    const int empty = 7 - std::min(row.days, 7);
    if (laser_) {
        tab_to(row.first ? empty + box : box);
        return;
    }
    if (box == 0) {
        // The line end before this has left the head at the first box.
        if (!row.first) return;
        // The two small calendars have taken the head past two stops.
        for (int i = 0; i < std::max(calendar_line_printed_ ? empty - 2 : empty, 0); ++i) put(kTab);
        return;
    }
    // The text of the previous box ended on this stop, so a TAB would carry the head one box too
    // far.
    if (skip_next_tab_) {
        skip_next_tab_ = false;
        return;
    }
    put(kTab);
}

// A graphic mark (☺ or ☻, control codes 1 and 2) goes to a laser printer as
// transparent print data, which PCL prints from the symbol set (PC-8 has the
// faces) instead of taking the byte for a control code.
void MonthCalendarPrinter::moon_mark(std::uint8_t mark) {
    constexpr std::string_view kOneTransparentByte = "\x1b&p1X";
    if (laser_ && mark < ' ') send(kOneTransparentByte);
    put(mark);
}

// print_row() passes julian as false for the lower day of a shared box, which then goes without
// its day of the year. With a base of 59, day 5 shows 064.
void MonthCalendarPrinter::day_number_tab(int day, bool julian) {
    box_char(BoxChar::Vertical);
    send(two_digits_right(day));
    box_char(BoxChar::Vertical);
    if (moons_.new_moon_days.contains(day)) moon_mark(settings_.new_moon_mark);
    if (moons_.full_moon_days.contains(day)) moon_mark(settings_.full_moon_mark);
    if (julian && settings_.julian) {
        put(' ');
        send(three_digits(day_of_year_base_ + day));
    }
}

void MonthCalendarPrinter::print_row(const Row& row) {
    const int boxes = std::min(row.days, 7);
    const int half = (lines_per_box_ - 2) / 2;
    // The day-number line and the tab line.
    for (int line = 0; line < 2; ++line) {
        lead_in(row, line);
        for (int q = 0; q < boxes; ++q) {
            position(row, q);
            if (line == 0) {
                day_number_tab(row.first_day + q, true);
            } else {
                box_char(BoxChar::LeftTee);
                repeat(BoxChar::Horizontal, 2);
                box_char(BoxChar::BottomRight);
            }
        }
        row_line_end(row, line, true);
    }
    for (int p = 0; p < lines_per_box_; ++p) {
        lead_in(row, p + 2);
        for (int q = 0; q < boxes; ++q) {
            // Not asked again after the first yes. The row stops in mid-line without its bottom
            // border, and print_month() leaves out the remaining rows.
            if (!aborted_ && observer_.abort_requested()) aborted_ = true;
            if (aborted_) return;  // the rest of the page is not printed
            position(row, q);
            // True where the day one week later is in the same row: q = 0 and 1 for 9 days, q = 0
            // for 8.
            const bool shared = row.days - q >= 8;
            if (shared && p == half) {
                box_char(BoxChar::LeftTee);
                repeat(BoxChar::Horizontal, 2);
                box_char(BoxChar::TopRight);
            } else if (shared && p == half + 1) {
                day_number_tab(row.first_day + q + 7, false);
            } else if (shared && p == half + 2) {
                box_char(BoxChar::LeftTee);
                repeat(BoxChar::Horizontal, 2);
                box_char(BoxChar::BottomRight);
            } else {
                box_char(BoxChar::Vertical);
            }
            body_box(row, q, p);
        }
        row_line_end(row, p + 2, false);
    }
    bottom_border(row);
}

// The event text of a box on body line p. The upper day of a shared box has
// the lines above the lower day's tab; the lower day those below it.
void MonthCalendarPrinter::body_box(const Row& row, int q, int p) {
    const int half = (lines_per_box_ - 2) / 2;
    const bool shared = row.days - q >= 8;
    // q counts from the row's first day while boxes_ goes by grid column, so the first row adds
    // its empty columns back.
    const int index = row.first ? 7 - std::min(row.days, 7) + q : q;
    const Box* box = &boxes_[static_cast<std::size_t>(index)];
    int line = p;
    if (shared && p >= half) {
        if (p < half + 3) return;
        box = &boxes_[static_cast<std::size_t>(q + 7)];
        line = p - half - 3;
    }
    if (line < static_cast<int>(box->lines.size()) && box->lines[line].length > 0) {
        event_line(*box, static_cast<std::size_t>(line));
    }
}

void MonthCalendarPrinter::event_line(const Box& box, std::size_t line_index) {
    const BoxLine& line = box.lines[line_index];
    const DayLine& event = box.events[static_cast<std::size_t>(line.event)];
    if (settings_.compressed) send(DriverString::CompressedPrint);
    int printed = 0;
    const bool time_fits = time_width(settings_.time_format) <= text_width_;
    // The time stands before the beginning of a text, not on its continuation lines, and is left
    // out when it is wider than the box.
    if (line.start == 0 && (event.show_time == 'y' || event.show_time == 'Y') && time_fits) {
        const std::string time = format_event_time(event, settings_.time_format, true);
        // After a line holding the time alone, the first line of the text also has start 0;
        // without this check the time would be printed twice.
        const bool printed_before = line_index > 0 &&
                                    box.lines[line_index - 1].length == kTimeOnlyLine &&
                                    box.lines[line_index - 1].event == line.event;
        if (!time.empty() && !printed_before) {
            send(time);
            printed += static_cast<int>(time.size());
        }
    }
    if (line.length != kTimeOnlyLine) {
        const std::string_view text = event.description_text();
        // substr throws when the start is past the end, so a line starting beyond the text prints
        // an empty part instead.
        const std::string_view part = line.start < static_cast<int>(text.size())
                                          ? text.substr(static_cast<std::size_t>(line.start),
                                                        static_cast<std::size_t>(line.length))
                                          : std::string_view{};
        const std::string_view letters = event.special_print_text();
        // Each letter counts only in its own position and in lower case: "b u" is bold and
        // underlined.
        const bool bold = letters[0] == 'b', italic = letters[1] == 'i',
                   underline = letters[2] == 'u';
        if (bold) send(DriverString::BoldOn);
        if (italic) send(DriverString::ItalicOn);
        if (underline) send(DriverString::UnderlineOn);
        send(part);
        if (bold) send(DriverString::BoldOff);
        if (italic) send(DriverString::ItalicOff);
        if (underline) send(DriverString::UnderlineOff);
        // Only text is counted, not the control strings, because the comparison below is about
        // columns filled.
        printed += static_cast<int>(part.size());
    }
    // A line that fills its box in normal type leaves the head on the next stop.
    if (!laser_ && !settings_.compressed && printed == text_width_) skip_next_tab_ = true;
    // Back to normal type before the next box side is drawn.
    if (settings_.compressed) send(DriverString::UnCompressed);
}

// After the last box of a line: the right side of the last day box, the
// small calendars in the last row, and the grid's right edge.
void MonthCalendarPrinter::row_line_end(const Row& row, int line, bool heading_lines) {
    const int boxes = std::min(row.days, 7);
    const int empty = 7 - boxes;
    const bool calendars = calendars_in(row) && !row.first && line < 8;
    if (heading_lines) {
        if (!laser_) {
            put(kTab);
            box_char(BoxChar::Vertical);
        }
        // The first row does not come in here, as its last box ends at the grid's edge. A later
        // row of seven boxes can; on a laser its side then falls on tab 7, the same column as the
        // edge below.
        if (row.first_day > 5) {
            if (laser_) {
                tab_to(boxes);
                box_char(BoxChar::Vertical);
            }
            if (calendars) small_calendar_line(empty, line, boxes);
        }
        if (laser_) {
            tab_to(7);
            box_char(BoxChar::Vertical);
        } else if (boxes < 7 && !row.first) {
            for (int i = 0; i < 7 - boxes; ++i) put(kTab);
            box_char(BoxChar::Vertical);
        }
    } else {
        // Only a last row with empty boxes comes in: the side of its last day is not the grid's
        // edge and has to be drawn separately.
        if (row.first_day > 1 && boxes < 7) {
            if (laser_) {
                tab_to(boxes);
            } else if (!skip_next_tab_) {
                // A text that filled the last day box has taken the head to
                // the stop where its right side goes.
                put(kTab);
            }
            box_char(BoxChar::Vertical);
            if (calendars) small_calendar_line(empty, line, boxes);
        }
        if (laser_) {
            tab_to(7);
        } else {
            // In the first row empty and boxes add up to 7, which leaves one TAB as for a full
            // row; a last row of 5 days gets 2, one for each empty box.
            const int tabs = boxes == 7 ? 1 : row.first ? 8 - empty - boxes : 7 - boxes;
            for (int i = 0; i < tabs; ++i) put(kTab);
        }
        box_char(BoxChar::Vertical);
    }
    line_end();
}

void MonthCalendarPrinter::bottom_border(const Row& row) {
    const int a = row.first_day;
    const int empty = 7 - std::min(row.days, 7);
    // Days in lower halves have no box of their own in the grid, so the border is drawn as if the
    // month ended before them: 9 days in the row of a 31-day month give d = 29.
    const int d = row.days > 7 ? days_ - (row.days - 7) : days_;
    for (int c = 0; c < 7; ++c) {
        BoxChar junction;
        if (c == 0) {
            junction = a + 7 > d ? BoxChar::BottomLeft : BoxChar::LeftTee;
        } else if (row.first && c < empty) {
            // The empty boxes above have no sides, but the second week's boxes below do.
            junction = BoxChar::TopTee;
        } else if (c + a > d + 1) {
            // Junction c is the left side of day a + c, or the right side of day d when a + c is d
            // + 1. In a last row from the 29th to the 31st, c = 3 gives 32 and a bottom tee
            // closing the 31st; from c = 4 the line runs straight.
            junction = BoxChar::Horizontal;
        } else if (c + a + 7 > d + 1) {
            junction = BoxChar::BottomTee;
        } else {
            junction = BoxChar::Cross;
        }
        box_char(junction);
        for (int i = 0; i < box_width_; ++i) {
            // The third character is a tee where the box below has the right side of its
            // day-number tab.
            box_char(i == 2 && a + c + 7 <= d ? BoxChar::TopTee : BoxChar::Horizontal);
        }
    }
    if (laser_) {
        tab_to(7);
    } else {
        put(kTab);
    }
    box_char(a + 7 > d ? BoxChar::BottomRight : BoxChar::RightTee);
    line_end();
}

// Line `line` of both small calendars, the second after box `box` when there
// is room for both.
void MonthCalendarPrinter::small_calendar_line(int empty_boxes, int line, int box) {
    const int c = compressed_box_width_;
    // Centres the calendar in a compressed box: c = 24 gives 2 blanks before it. A box of 20 or
    // less gets none, and the calendar may run on into the next empty box.
    const int pad = c > kSmallCalendarWidth ? (c - kSmallCalendarWidth) / 2 : 0;
    send(DriverString::CompressedPrint);
    blanks(pad);
    send(previous_[static_cast<std::size_t>(line)]);
    send(DriverString::UnCompressed);
    // Only a laser printer can be sent to a column; the dot-matrix string
    // sets the tab stops.
    if (laser_ && c > kSmallCalendarWidth) {
        tab_to(box + 1);
    } else {
        blanks(2);
    }
    send(DriverString::CompressedPrint);
    blanks(pad);
    // The last row may hold one calendar only: two empty boxes of 17 give 34, below 45, and the
    // next month is left out. In the first row print_month() has already made sure of the room.
    if (empty_boxes * c >= kBothCalendarsWidth) send(next_[static_cast<std::size_t>(line)]);
    send(DriverString::UnCompressed);
}

}  // namespace qv
