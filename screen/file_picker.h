// The file picker: a window listing the files of a directory that match a
// DOS pattern (at most 18, DOS names only, found without regard to case),
// from which the user chooses one with the arrows and a key or a click.
#pragma once

#include <string>
#include <string_view>

#include "screen/ui.h"

namespace qv {

struct FilePick {
    enum class End { Cancelled, Chosen, ChosenWithF2 };
    End end = End::Cancelled;
    std::string name;  // the chosen name, as the directory spells it
    bool chosen() const { return end != End::Cancelled; }
};

struct PickerRequest {
    std::string directory;    // "" for the current one
    std::string_view pattern;   // "*.pd5"
    std::string_view current;   // shown highlighted (compared without regard to case)
    int help_topic = 0;
    std::string_view title;
};

FilePick pick_file(Ui& ui, const PickerRequest& request);

}  // namespace qv
