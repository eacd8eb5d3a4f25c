// The events file statistics window (option 2) and the diagnostic view of the
// events file header (Ctrl+N).
#pragma once

#include <string>

#include "events/events_table.h"
#include "screen/ui.h"

namespace qv {

// Shows the counts and edits the file's text; F5 stores it.
void file_statistics(Ui& ui, EventsTable& events, const std::string& file_name);

// The header words and double words as the table holds them; waits for a key.
void header_view(Ui& ui, const EventsTable& events);

}  // namespace qv
