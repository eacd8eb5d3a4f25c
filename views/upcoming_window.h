// The "Upcoming Events" window of the main menu (F2): the upcoming events of
// the selected day in a framed window at the right of the screen, until a
// key other than F1 (help) or Ctrl+E (colours) is pressed.
#pragma once

#include "days/gather_day.h"
#include "parameters/system_parameters.h"
#include "screen/ui.h"

namespace qv {

inline constexpr int kUpcomingHelpTopic = 36;
inline constexpr int kUpcomingWindowSlot = 32;

// Gathers the day (full year) looking ahead as far as the "Early Warning"
// parameter says and shows the window.
void show_upcoming_window(Ui& ui, GatherDay& gather, const Date& day,
                          const SystemParameters& parameters);

}  // namespace qv
