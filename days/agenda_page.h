// What the day agenda shows on its 18 rows, worked out from the day's lines
// (GatherDay in the agenda's mode) without drawing anything.
//
// Slot mode: rows of time slots from the top slot on, each event beside its
// slot; an event between two slots gets its own "**" row; untimed events
// fill the rows from the bottom up, the first of them on the bottom row; when
// they are more than the rows below the first, the view says how many are
// passed over at the bottom. List mode (no slots): one row per line,
// scrolled by the first line shown. Either way the lines that do not fit are
// counted above and below the window, so that none is lost silently.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "days/gather_day.h"

namespace qv {

inline constexpr int kAgendaRows = 18;
inline constexpr int kMinutesPerDay = 24 * 60;

struct AgendaView {
    int slot_length = 30;   // minutes; 0 is list mode
    int top_minutes = 480;  // the first slot row's time, minutes from midnight
    bool clock_24 = false;  // else hours 1-12, hour 0 shown as 12
    int first_line = 0;     // list mode: the first line shown
    // Slot mode, when more untimed lines come than the rows below the first
    // hold: how many of them are passed over at the bottom row.
    int first_untimed = 0;
};

struct AgendaText {
    int column = 0;
    std::string text;
    bool highlighted = false;
    friend bool operator==(const AgendaText&, const AgendaText&) = default;
};

struct AgendaRow {
    std::vector<AgendaText> texts;
    // The time the row stands for (past 23:59 for rows after the day's end).
    int minutes = 0;
    // The day line shown on the row, if any (an index into the lines).
    std::optional<std::size_t> line;
};

struct AgendaPage {
    std::array<AgendaRow, kAgendaRows + 1> rows;  // rows 1-18; row 0 unused
    int last_row = kAgendaRows;                   // R: the last row of slots or lines
    int above = 0;
    int below = 0;
    // Slot mode: the untimed lines not shown above the top one shown and
    // below the bottom one (counted in above and below too).
    int untimed_above = 0;
    int untimed_below = 0;
};

AgendaPage agenda_page(const DayLines& lines, const AgendaView& view);

// The hour as the chosen clock shows it.
int clock_hour(int hour, bool clock_24);

// "%d ↑, %d ↓": the lines above and below the window.
std::string agenda_counts_text(int above, int below);

}  // namespace qv
