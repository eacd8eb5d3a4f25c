// The system defaults screen: the sixteen default fields of the parameters,
// each edited in four characters and checked before it is stored.
#pragma once

#include <optional>

#include "parameters/system_parameters.h"
#include "screen/ui.h"

namespace qv {

struct DefaultsOutcome {
    bool saved = false;   // ended with F5; otherwise the fields stored meanwhile are to be dropped
    bool redraw = false;  // "Calendar Language" or "1st Day of Week" was accepted
    // The language "Calendar Language" named when it was accepted last.
    std::optional<Language> new_language;
};

// Fields change in parameters as each is accepted; the caller writes the
// parameter file after F5 (rewriting the yes/no fields first when the
// language changed) or reads it back after Esc.
DefaultsOutcome defaults_screen(Ui& ui, SystemParameters& parameters);

}  // namespace qv
