// The "Computing" screen of a repeating event: its next occurrences, ten to
// a page, each marked when deleted or rescheduled, where single occurrences
// are deleted (D), moved to another date or time (R) and restored (U).
#pragma once

#include <cstddef>

#include "views/event_screens.h"

namespace qv {

void computing_screen(EventScreens& screens, std::size_t index);

}  // namespace qv
