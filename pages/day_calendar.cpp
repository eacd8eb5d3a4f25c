/*
 * Builds the printed page of one day as a single string of text, box characters and driver
 * strings: a heading, an hour grid in two halves, and beneath it the other events beside the
 * upcoming ones. print() fixes the order: half_ and the column moves come first, then place()
 * sorts the entries into cells_ and others_, which grid() and lists() read. Everything is appended
 * to page_, so the order of the calls is the order on the page, and day_page() makes a new DayPage
 * for each page. Grid and lists share their borders at columns 0, 38 and 76.
 */
#include "pages/day_calendar.h"

#include <algorithm>
#include <cstdio>

#include "days/today_report.h"

namespace qv {
namespace {

// Hour and minutes take 5 characters, then come a blank, 30 of description and a closing blank, 37
// in all; with three border characters a line is 77 wide, columns 0 to 76.
constexpr int kHalfWidth = 37;
// Indexed by slots per hour, then by slot. The rows for 0 and 3 hold null pointers, which place()
// tests for and grid_slots() keeps away from cell().
constexpr const char* kSlotMinutes[5][4] = {
    {}, {":00"}, {":00", ":30"}, {}, {":00", ":15", ":30", ":45"}};
constexpr const char* kOtherEventsTitles[kLanguageCount] = {
    "           Other Events           ", "         Autres Ev\x82nements        ",
    "         Otras Actividades        ", "          Andere Termine          "};

template <typename... Args>
std::string format(const char* pattern, Args... args) {
    char text[256];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

// Leading blanks are skipped and text without digits gives 0, so a blank time reads as hour 0. The
// bound on value ends the number after at most four significant digits.
int number_at_start(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    int value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 1000; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The 32 characters of a description, blanks for its NULs.
std::string padded(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    for (char& c : out) {
        if (c == '\0') c = ' ';
    }
    out.resize(width, ' ');
    return out;
}

class DayPage {
  public:
    DayPage(const DayPageSettings& settings, const PrintDriver& driver)
        : s_(settings), d_(driver), laser_(driver.tab_logic() != TabLogic::DotMatrix) {}

    std::string print(const Date& day, const DayList& events, const UpcomingList& upcoming);

  private:
    void line_end() { page_ += s_.text_mode ? "\r\n\r" : "\n\r"; }
    void box(BoxChar which) { page_ += static_cast<char>(d_.box_char(which)); }
    void send(DriverString which) { page_ += d_.string(which); }
    // A border of two halves; blank halves make the slot divider.
    void rule(BoxChar left, BoxChar middle, BoxChar right, bool blank) {
        box(left);
        half_rule(blank);
        box(middle);
        half_rule(blank);
        box(right);
    }
    void half_rule(bool blank) {
        for (int i = 0; i < kHalfWidth; ++i) {
            if (blank) {
                page_ += ' ';
            } else {
                box(BoxChar::Horizontal);
            }
        }
    }
    // On a Dot Matrix page this is a single tab, so it relies on the stops set in print() and on
    // the text before it not having passed the column.
    void move(int column) {
        if (laser_) {
            page_ += column == 38 ? middle_move_ : right_move_;
        } else {
            page_ += '\t';
        }
    }
    void heading(const Date& day);
    void place(const DayList& events);
    void grid(const DayList& events);
    void cell(const DayList& events, int hour, int slot);
    int grid_slots() const;
    std::size_t list_room() const;
    void lists(const Date& day, const DayList& events, const UpcomingList& upcoming);

    const DayPageSettings& s_;
    const PrintDriver& d_;
    bool laser_;
    std::string middle_move_, right_move_;
    std::string page_;
    int half_ = 0;
    // The entry index for each slot, hour after hour from start_hour, -1 when empty; others_ holds
    // entry indexes in rising order.
    std::vector<int> cells_;
    std::vector<std::size_t> others_;
};

void DayPage::heading(const Date& day) {
    const DateNames& names = s_.names;
    const std::string weekday(names.weekday_word(weekday_of(day)));
    const std::string month(names.months[day.month - 1]);
    switch (names.language) {
        case Language::French:
            page_ += format("%s, le %d %s, %d", weekday.c_str(), day.day, month.c_str(), day.year);
            break;
        case Language::German:
            page_ += format("%s, der %d %s, %d", weekday.c_str(), day.day, month.c_str(), day.year);
            break;
        default:
            page_ += format("%s, %s%d, %d", weekday.c_str(), month.c_str(), day.day, day.year);
    }
}

// Each entry into the cell of its start time, or to the other events: those
// without a slot, and one that a later entry for the same cell displaces.
void DayPage::place(const DayList& events) {
    const int n = s_.slots_per_hour;
    const int hours = std::max(2 * half_, s_.end_hour - s_.start_hour);
    cells_.assign(static_cast<std::size_t>(std::max(hours * n, 0)), -1);
    others_.clear();
    std::vector<bool> displaced(events.size(), false);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::string_view time = events[i].time();
        const int h = number_at_start(time.substr(0, 2));
        const std::string_view minutes = time.substr(2, 2);
        int placed = -1;
        if (n >= 1 && n <= 4 && h >= s_.start_hour && h < s_.end_hour) {
            for (int slot = 0; slot < n; ++slot) {
                const char* text = kSlotMinutes[n][slot];
                // Only an exact start matches: with two slots an hour, minutes "30" get a cell,
                // while "20" sends the entry to the other events.
                if (text != nullptr && minutes == std::string_view(text + 1, 2)) placed = slot;
            }
        }
        if (placed < 0) {
            others_.push_back(i);
            continue;
        }
        int& cell = cells_[static_cast<std::size_t>((h - s_.start_hour) * n + placed)];
        if (cell >= 0) displaced[static_cast<std::size_t>(cell)] = true;
        cell = static_cast<int>(i);
    }
    // Displaced entries join the other events in the day's order.
    std::vector<std::size_t> merged;
    // others_ is already in rising order, so one cursor is enough. If entries 0 and 2 start at
    // 9:00 and entry 1 has no slot, the cell keeps 2 and the list becomes 0, 1.
    std::size_t o = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const bool other = o < others_.size() && others_[o] == i;
        if (other) ++o;
        if (other || displaced[i]) merged.push_back(i);
    }
    others_ = merged;
}

void DayPage::cell(const DayList& events, int hour, int slot) {
    const int n = s_.slots_per_hour;
    const int shown = hour > 12 ? hour - 12 : hour;
    std::string text = format("%2d%s ", shown, kSlotMinutes[n][slot]);
    const std::size_t index = static_cast<std::size_t>((hour - s_.start_hour) * n + slot);
    const int entry = index < cells_.size() ? cells_[index] : -1;
    text += entry >= 0 ? padded(events[static_cast<std::size_t>(entry)].description(), 30)
                       : std::string(30, ' ');
    page_ += text + " ";
    box(BoxChar::Vertical);
}

// The slot lines of an hour: 1, 2 or 4; 0 (the hour is a separator alone)
// for any other setting.
int DayPage::grid_slots() const {
    const int n = s_.slots_per_hour;
    return n == 1 || n == 2 || n == 4 ? n : 0;
}

void DayPage::grid(const DayList& events) {
    const int n = grid_slots();
    for (int h = s_.start_hour; h < s_.start_hour + half_; ++h) {
        for (int slot = 0; slot < n; ++slot) {
            line_end();
            box(BoxChar::Vertical);
            cell(events, h, slot);
            cell(events, h + half_, slot);
            // Slots of one hour are parted by a blank divider, and the solid rule follows the last
            // one. The rule after the final hour is also the line above the list titles, so
            // lists() draws none there.
            if (slot + 1 < n) {
                line_end();
                rule(BoxChar::LeftTee, BoxChar::Cross, BoxChar::RightTee, true);
            }
        }
        line_end();
        rule(BoxChar::LeftTee, BoxChar::Cross, BoxChar::RightTee, false);
    }
}

// The list rows that fit the driver's page: its lines less the heading, the
// borders, the grid and the titles; one at least, to count what is left out.
std::size_t DayPage::list_room() const {
    constexpr int kFrameLines = 5;  // heading, top border, titles, separator, bottom border
    const int n = grid_slots();
    // Must match what grid() draws: n slot lines, n - 1 dividers and a rule per hour, or the rule
    // alone. With half_ 5 and two slots that is 20 lines, and a 66-line page leaves 41 list rows.
    const int grid_lines = half_ * (n > 0 ? 2 * n : 1);
    return static_cast<std::size_t>(std::max(1, d_.page_lines() - kFrameLines - grid_lines));
}

void DayPage::lists(const Date& day, const DayList& events, const UpcomingList& upcoming) {
    line_end();
    box(BoxChar::Vertical);
    page_ += format("%37s", kOtherEventsTitles[index_of(s_.names.language)]);
    box(BoxChar::Vertical);
    page_ += format("%37s", std::string(upcoming_window_title(s_.names.language)).c_str());
    box(BoxChar::Vertical);
    line_end();
    rule(BoxChar::LeftTee, BoxChar::Cross, BoxChar::RightTee, false);
    line_end();
    const JulianDay day_number = to_day_number(day);
    // Each list shows what the page has room for; when some of it is left
    // out, its last row counts the rest.
    const std::size_t room = list_room();
    const std::size_t shown_others = std::min(others_.size(), room);
    const std::size_t shown_upcoming = std::min({upcoming.size(), kMostUpcomingRows, room});
    const std::size_t rows = std::max(shown_others, shown_upcoming);
    for (std::size_t r = 0; r < rows; ++r) {
        box(BoxChar::Vertical);
        send(DriverString::CompressedPrint);
        // The last row gives up its entry to the count, so r entries stand above it: 10 others in
        // 4 rows print three and then "+7 more".
        if (r + 1 == shown_others && others_.size() > shown_others) {
            page_ += padded(format("+%d more", static_cast<int>(others_.size() - r)), 39);
        } else if (r < shown_others) {
            const DayEntry& entry = events[others_[r]];
            const int h = number_at_start(entry.time().substr(0, 2));
            const int m = number_at_start(entry.time().substr(2, 2));
            // Both cases take seven characters, so the descriptions line up: 14 and 30 give "
            // 2:30p ". Hour 0 prints as blanks.
            page_ += h > 0 ? format("%2d:%02d%c ", h > 12 ? h - 12 : h, m, h < 12 ? 'a' : 'p')
                           : std::string(7, ' ');
            page_ += padded(entry.description(), 32);
        } else {
            page_ += std::string(39, ' ');
        }
        send(DriverString::UnCompressed);
        // The compressed text does not end on a column of normal print, so the border is placed by
        // a move, not by counting blanks.
        move(38);
        box(BoxChar::Vertical);
        if (r < shown_upcoming) {
            const UpcomingEntry& entry = upcoming[r];
            const Date when = from_day_number(day_number + entry.days_ahead);
            const std::string month(s_.names.months[when.month - 1].substr(0, 3));
            const std::string description(entry.description());  // up to its first NUL
            send(DriverString::CompressedPrint);
            if (r + 1 == shown_upcoming && upcoming.size() > shown_upcoming) {
                page_ += format("+%d more", static_cast<int>(upcoming.size() - r));
            } else if (s_.names.language == Language::English) {
                // Up to 45 characters with two-digit days, more than the 37 columns of a half,
                // hence the compressed print.
                page_ += format("%.3s %2.2d    %.30s [%2.2d]", month.c_str(), when.day,
                                description.c_str(), entry.days_ahead);
            } else {
                page_ += format("%2.2d %.3s    %.30s [%2.2d]", when.day, month.c_str(),
                                description.c_str(), entry.days_ahead);
            }
            send(DriverString::UnCompressed);
        }
        move(76);
        box(BoxChar::Vertical);
        line_end();
    }
}

std::string DayPage::print(const Date& day, const DayList& events, const UpcomingList& upcoming) {
    // Rounded up, so an odd span gets an extra hour on the right: 8 to 17 gives 5 rows, 8-12
    // beside 13-17. place() sizes cells_ by it, so it must be set first.
    half_ = (s_.end_hour - s_.start_hour + 1) / 2;
    send(DriverString::InitString1);
    send(DriverString::InitString2);
    if (laser_) {
        middle_move_ = d_.tab_advance_to(38);
        right_move_ = d_.tab_advance_to(76);
    } else {
        send(DriverString::TabAdvance);
        // The bytes are 38 and 76, the columns move() is called with, and a closing 0. That NUL is
        // part of the page, so the result has to be written by its length, not as a C string.
        page_ += '\x26';
        page_ += '\x4c';
        page_ += '\0';
    }
    heading(day);
    line_end();
    rule(BoxChar::TopLeft, BoxChar::TopTee, BoxChar::TopRight, false);
    place(events);
    grid(events);
    lists(day, events, upcoming);
    rule(BoxChar::BottomLeft, BoxChar::BottomTee, BoxChar::BottomRight, false);
    line_end();
    send(DriverString::FormFeed);
    return page_;
}

}  // namespace

std::string day_page(const Date& day, const DayList& events, const UpcomingList& upcoming,
                     const DayPageSettings& settings, const PrintDriver& driver) {
    return DayPage(settings, driver).print(day, events, upcoming);
}

}  // namespace qv
