// The file picker: a window listing the files of a directory that match a
// DOS pattern (at most 18, DOS names only, found without regard to case),
// from which the user chooses one with the arrows and a key or a click.
#pragma once

#include <string>
#include <string_view>

#include "screen/ui.h"

namespace qv {

struct FilePick {
    // NewFile: Ins asked for a file that is not listed (when offered).
    enum class End { Cancelled, Chosen, ChosenWithF2, NewFile };
    End end = End::Cancelled;
    std::string name;  // the chosen name, as the directory spells it
    bool chosen() const { return end == End::Chosen || end == End::ChosenWithF2; }
};

struct PickerRequest {
    std::string directory;     // "" for the current one
    std::string_view pattern;  // "*.pd5"
    std::string_view current;  // shown highlighted (compared without regard to case)
    int help_topic = 0;
    std::string_view title;
    // Offers Ins for a new file, on a line below the key line.
    bool offer_new_file = false;
};

FilePick pick_file(Ui& ui, const PickerRequest& request);

}  // namespace qv
