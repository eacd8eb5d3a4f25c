/*
 * Lays out a day's lines on the agenda rows, either beside time slots or as a plain scrolled list,
 * and counts the lines left out above and below. The slot layout needs untimed lines first and the
 * timed ones in rising order, since it walks them once with a single index. A positive slot length
 * picks that layout; otherwise the list is used.
 */
#include "days/agenda_page.h"

#include <algorithm>
#include <cstdio>

namespace qv {
namespace {

constexpr int kTimeColumn = 0, kDescriptionColumn = 7;

int minutes_of(const DayLine& line) { return line.hour * 60 + line.minute; }
// Midnight stands for "no time", so 0:00 cannot be told from an untimed line.
bool untimed(const DayLine& line) { return line.hour == 0 && line.minute == 0; }

std::string time_text(int minutes, bool clock_24) {
    char text[16];
    std::snprintf(text, sizeof text, "%2d:%2.2d", clock_hour(minutes / 60, clock_24), minutes % 60);
    return text;
}

std::string description_of(const DayLine& line) { return std::string(line.description_text()); }

// Untimed lines are placed first because each one lowers last_row, and the slots then use only the
// rows from 1 to last_row.
void slot_page(const DayLines& lines, const AgendaView& view, AgendaPage& page) {
    // Untimed lines come first in a day's order; they fill the rows from the
    // bottom, always leaving the first row for the slots.
    std::size_t untimed_count = 0;
    while (untimed_count < lines.size() && untimed(lines[untimed_count])) ++untimed_count;
    constexpr std::size_t kUntimedRows = kAgendaRows - 1;
    const std::size_t first =
        untimed_count > kUntimedRows
            ? std::min(static_cast<std::size_t>(std::max(view.first_untimed, 0)),
                       untimed_count - kUntimedRows)
            : 0;
    const std::size_t end = std::min(untimed_count, first + kUntimedRows);
    for (std::size_t i = first; i < end; ++i) {
        AgendaRow& row = page.rows[static_cast<std::size_t>(page.last_row--)];
        row.texts.push_back({kDescriptionColumn, description_of(lines[i]), true});
        row.line = i;
    }
    // Lower indexes sit nearer the bottom, so the lines passed over at the start count as below.
    page.untimed_below = static_cast<int>(first);
    page.untimed_above = static_cast<int>(untimed_count - end);
    page.below += page.untimed_below;
    page.above += page.untimed_above;

    std::size_t next = untimed_count;
    for (; next < lines.size() && minutes_of(lines[next]) < view.top_minutes; ++next) ++page.above;

    int slot = view.top_minutes;
    // Only this step moves the slot on, so a "**" row uses up a row but no slot. Past the day's
    // end the row keeps its minutes but gets no time text.
    auto print_slot = [&](AgendaRow& row) {
        row.minutes = slot;
        if (slot < kMinutesPerDay)
            row.texts.push_back({kTimeColumn, time_text(slot, view.clock_24)});
        slot += view.slot_length;
    };
    for (int r = 1; r <= page.last_row; ++r) {
        AgendaRow& row = page.rows[static_cast<std::size_t>(r)];
        // With 30-minute slots, two events at 9:00 show as follows: the first takes the 9:00 slot,
        // which moves the slot to 9:30, and the second is now earlier than the slot and gets a
        // "**" row.
        if (next < lines.size() && minutes_of(lines[next]) == slot) {
            row.texts.push_back({kDescriptionColumn, description_of(lines[next])});
            row.line = next++;
            print_slot(row);
        } else if (next < lines.size() && minutes_of(lines[next]) < slot) {
            const DayLine& line = lines[next];
            row.minutes = minutes_of(line);
            row.texts.push_back({kTimeColumn, time_text(row.minutes, view.clock_24) + "** " +
                                                  description_of(line)});
            row.line = next++;
        } else {
            print_slot(row);
        }
    }
    page.below += static_cast<int>(lines.size() - next);
}

void list_page(const DayLines& lines, const AgendaView& view, AgendaPage& page) {
    const int count = static_cast<int>(lines.size());
    // A start past the end is pulled back to count, which leaves the rows empty and counts every
    // line as above.
    const int first = std::max(0, std::min(view.first_line, count));
    page.above = first;
    // At least 1, even for a day without lines.
    page.last_row = std::max(1, std::min(kAgendaRows, count - first));
    for (int r = 1; r <= kAgendaRows && first + r - 1 < count; ++r) {
        const std::size_t index = static_cast<std::size_t>(first + r - 1);
        const DayLine& line = lines[index];
        AgendaRow& row = page.rows[static_cast<std::size_t>(r)];
        row.line = index;
        row.minutes = minutes_of(line);
        std::string text = description_of(line);
        if (!untimed(line))
            text = time_text(row.minutes, view.clock_24) + std::string(line.meridiem_text()) + " " +
                   text;
        row.texts.push_back({kTimeColumn, text});
    }
    page.below = std::max(0, count - first - kAgendaRows);
}

}  // namespace

int clock_hour(int hour, bool clock_24) {
    if (clock_24) return hour;
    if (hour == 0) return 12;
    return hour > 12 ? hour - 12 : hour;
}

std::string agenda_counts_text(int above, int below) {
    // Bytes 0x18 and 0x19 are the up and down arrows of code page 437.
    return std::to_string(above) + " \x18, " + std::to_string(below) + " \x19";
}

AgendaPage agenda_page(const DayLines& lines, const AgendaView& view) {
    AgendaPage page;
    if (view.slot_length > 0) {
        slot_page(lines, view, page);
    } else {
        list_page(lines, view, page);
    }
    return page;
}

}  // namespace qv
