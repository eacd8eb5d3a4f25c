#include "views/prompt_windows.h"

namespace qv {

void PromptWindows::dangling_link(const EventRecord& record) {
    WindowStack& w = ui_.windows;
    if (!w.open(9, 10, 16, 70, "Problem!", slot::kWarning)) return;
    w.write(0, 1, "We have a problem with the record described as");
    w.write(1, 1, record.description(), kHighlighted);
    w.write(2, 1, "It is supposed to recur before or after another");
    w.write(3, 1, "event that event cannot be found. I will change");
    w.write(4, 1, "this one so it won't cause a problem.");
    ui_.input.read_key();
    w.close();
}

void PromptWindows::out_of_control() {
    ui_.bell();
    WindowStack& w = ui_.windows;
    if (!w.open(10, 20, 15, 60, "Out of Control?", slot::kWarning)) return;
    w.write(1, 1, "I believe we are in a loop.");
    w.write(2, 1, "breaking out now. (press any key)");
    ui_.input.read_key();
    w.close();
}

void PromptWindows::catch_up_started() {
    WindowStack& w = ui_.windows;
    computing_shown_ = w.open(10, 8, 14, 71, "Computing", slot::kGeneralInfo);
    if (!computing_shown_) return;
    w.write(1, 0, "A rather lengthy operation is in progress. Please be patient.");
    ui_.present();
}

void PromptWindows::catch_up_finished() {
    if (computing_shown_) ui_.windows.close();
    computing_shown_ = false;
}

}  // namespace qv
