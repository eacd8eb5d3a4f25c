// The checks of the system defaults screen: whether a typed default field is
// taken and what is stored for it. Pure: the screen shows the results.
#pragma once

#include <string>
#include <string_view>

#include "parameters/system_parameters.h"

namespace qv {

enum class FieldVerdict {
    Accepted,
    Rejected,
    // "Immediate Purge" yes needs "Auto Sort Data" yes.
    PurgeNeedsSort,
    // A new "Current Century" re-dates every event; with "Immediate Purge"
    // yes the next save would drop every event that then lies in the past.
    CenturyWithPurge,
};

struct FieldCheck {
    FieldVerdict verdict = FieldVerdict::Rejected;
    // What the screen shows after the check, and what is stored when accepted.
    std::string text;
};

// Checks the four-character edit text of default field index (0-15) against
// the fields stored now. Yes and no are the words of `words`, the language in
// use when the screen opened.
FieldCheck check_default_field(int index, std::string_view typed, Language words,
                               const SystemParameters& stored);

}  // namespace qv
