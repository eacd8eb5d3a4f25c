/*
 * Shows the prompts that gathering a day asks for: two wait for a key, while "Computing" stays
 * open from catch_up_started() to catch_up_finished().
 */
#include "views/prompt_windows.h"

#include "views/phrase_screens.h"

namespace qv {

void PromptWindows::dangling_link(const EventRecord& record) {
    show_dangling_link(ui_, record.description());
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
    // Remembers whether the window really opened, because close() names no window and an unmatched
    // call would take down another one.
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
