// CALGET, the one-line field editor. It draws a field between brackets in the
// window on top, lets the user move, type, insert and delete in it, and ends
// on a key that leaves the field or on a mouse click. The caller decides from
// the ending key what comes next (another field, save, leave, help); the
// editor knows nothing of dates, numbers or yes/no answers.
//
// The field's text is code page 437. Only its characters up to the first NUL,
// and at most width of them, are shown and edited. A text whose first
// character is 0x01 sets the home-exit flag: Home then leaves the field, and
// that character is shown and edited as a blank.
#pragma once

#include <functional>
#include <string>

#include "screen/ui.h"

namespace qv {

// The result of an edit that a mouse click ended.
inline constexpr int kFieldClicked = 100;

struct FieldOptions {
    // Control-code mode (printer control strings): one Esc is typed into the
    // field as the character 27; Esc twice in a row leaves.
    bool control_codes = false;
    // Ctrl+E changes the colours of the window on top, through this when set,
    // otherwise through ui.change_colours; editing then goes on.
    std::function<void()> change_colours;
    // A click stores the text as Enter does, for screens where a click moves
    // on from the field and what was typed must not be lost.
    bool click_stores = false;
    // The setup program's editor, keyboard only: Esc and Tab leave without
    // storing, Right and Left only move (also in a field of width 1), and
    // insert mode is shown by "Insert Mode" at the bottom right of the screen
    // instead of by the cursor's shape.
    bool setup_program = false;
};

struct FieldExit {
    // The ending key: the character for Enter (13), Tab (9) and Esc (27), the
    // scan code for an extended key (Home 71 with the home-exit flag, Right 77
    // and Left 75 in a field of width 1, Up 72, F5 63, ...). A click leaves it
    // as the edit last set it; look at clicked.
    int key = 0;
    // The end index: at entry the last non-blank position after the first
    // (0 when there is none); typing beyond it carries it to the cursor,
    // deleting brings it back, and emptying the field can make it -1.
    int end = 0;
    bool clicked = false;
    // Where the click fell, when clicked.
    platform::Click click;
    // Whether the edited characters went back into the text.
    bool stored = false;
    // The editor's result: 100 for a click, otherwise the end index.
    int result() const { return clicked ? kFieldClicked : end; }
};

// Edits text in a field of width characters (1 or more) whose opening bracket
// stands at row, col of the top window's interior. Exits on Enter, Tab, Right
// or Left in a one-character field and on extended keys other than the moves
// store exactly width characters (blank-padded) into the front of text,
// growing it to width when shorter; Esc, Home with the home-exit flag and a
// click (unless click_stores) leave text as it was (see
// FieldOptions::setup_program for the setup program's keys). The exit says
// which key or click ended the edit.
FieldExit edit_field(Ui& ui, std::string& text, int width, int row, int col,
                     const FieldOptions& options = {});

}  // namespace qv
