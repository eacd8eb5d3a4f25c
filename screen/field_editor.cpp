/*
 * Runs a one-line text field on the screen from its first drawing to the key or click that ends
 * it. edit_field makes a FieldEdit, which copies the text into a buffer of fixed width, and run
 * feeds it input until a handler returns a step other than kContinue. Handlers change the buffer
 * and echo the changed cells at once, while the caller's text is written only at the end, and only
 * when the ending stores. The cursor and the end index are shared by the handlers, and each
 * handler must leave them fit for the next.
 */
#include "screen/field_editor.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <variant>

#include "platform/keys.h"

namespace qv {
namespace {

namespace scan = platform::scan;
namespace ch = platform::ch;

constexpr char kHomeExitMark = '\x01';
// No character has this value, so the first Esc of an edit cannot pass for the second of a pair.
constexpr int kNoKey = -1;
// Cursor shapes as scan lines of the character cell.
constexpr int kBlockStart = 1, kBlockEnd = 13, kLineStart = 5, kLineEnd = 8;
// Where the setup program shows insert mode, and in which colours.
constexpr int kInsertNoteRow = 24, kInsertNoteCol = 66;
constexpr std::string_view kInsertNote = "Insert Mode";
constexpr std::uint8_t kInsertNoteAttribute = 0x1F;

// kLeave ends the edit with the caller's text untouched; kStoreAndLeave copies the buffer back
// first.
enum class Step { kContinue, kLeave, kStoreAndLeave };

bool is_control_character(int c) { return c < 0x20 || c == 0x7F; }

// One edit: the edit buffer of width characters, the cursor p and the end
// index e (see FieldExit::end). Everything beyond e is blank.
class FieldEdit {
  public:
    FieldEdit(Ui& ui, const std::string& text, int width, int row, int col,
              const FieldOptions& options);
    FieldExit run(std::string& text);

  private:
    Step on_input(platform::Key key);
    Step on_extended(int code);
    void on_delete();
    void on_backspace();
    void on_character(char c);
    void toggle_insert();
    void show_insert_note(bool on);
    void draw(int shown_length);
    void show(int i);
    void leave();

    Ui& ui_;
    // Held by reference, so the options must outlive the edit; within edit_field they do.
    const FieldOptions& options_;
    const int width_;
    int row_ = 0, col_ = 0;  // the opening bracket, on the screen
    std::uint8_t attr_ = platform::kGreyOnBlack;
    std::string buffer_;
    bool home_exit_ = false;
    // The cursor stays between 0 and width_ - 1 but may stand beyond e_, since Right and Left move
    // over the whole field.
    int p_ = 0;
    int e_ = 0;
    int key_ = 0;
    bool insert_ = false;
    int previous_ = kNoKey;
};

FieldEdit::FieldEdit(Ui& ui, const std::string& text, int width, int row, int col,
                     const FieldOptions& options)
    : ui_(ui), options_(options), width_(width), buffer_(static_cast<std::size_t>(width), ' ') {
    // With no window open, row and col count from the corner of the screen and the field is grey
    // on black.
    if (!ui.windows.empty()) {
        row_ = ui.windows.top().top;
        col_ = ui.windows.top().left;
        attr_ = ui.windows.top_attribute();
    }
    row_ += row;
    col_ += col;

    // Only the characters before a NUL count, and no more than fit.
    const int length = static_cast<int>(std::min({text.find('\0'), text.size(), buffer_.size()}));
    std::copy_n(text.begin(), length, buffer_.begin());
    if (length > 0 && buffer_[0] == kHomeExitMark) {
        home_exit_ = true;
        buffer_[0] = ' ';
    }
    // The search stops short of index 0, so "a" and an empty field both start with e_ = 0, while
    // "ab  " starts with 1.
    for (int i = length - 1; i >= 1 && e_ == 0; --i) {
        if (buffer_[i] != ' ') e_ = i;
    }
    draw(length);
}

// The text in the window colour; the blanks after it are echoed like typed
// characters, so that nothing an earlier text left there stays in view.
void FieldEdit::draw(int shown_length) {
    platform::CellScreen& cells = ui_.cells;
    cells.put(row_, col_, '[', attr_);
    cells.put(row_, col_ + width_ + 1, ']', attr_);
    for (int i = 0; i < shown_length; ++i) {
        cells.put(row_, col_ + 1 + i, static_cast<std::uint8_t>(buffer_[i]), attr_);
    }
    for (int i = shown_length; i < width_; ++i) show(i);
}

// Echoes one character of the buffer; the cell keeps its attribute.
void FieldEdit::show(int i) {
    const int col = col_ + 1 + i;
    if (ui_.cells.contains(row_, col)) {
        ui_.cells.at(row_, col).ch = static_cast<std::uint8_t>(buffer_[i]);
    }
}

FieldExit FieldEdit::run(std::string& text) {
    Step step = Step::kContinue;
    std::optional<platform::Click> click;
    while (step == Step::kContinue) {
        ui_.windows.set_cursor(row_, col_ + 1 + p_);
        const platform::Input input = ui_.input.next();
        if (const auto* at = std::get_if<platform::Click>(&input)) {
            // The step is still kContinue after a click, so click_stores alone decides below
            // whether the text is kept.
            click = *at;
            break;
        }
        step = on_input(std::get<platform::Key>(input));
    }
    const bool clicked = click.has_value();
    const bool store = step == Step::kStoreAndLeave || (clicked && options_.click_stores);
    if (store) {
        if (text.size() < buffer_.size()) text.resize(buffer_.size(), ' ');
        // Only the first width characters are replaced; a longer text keeps its tail.
        text.replace(0, buffer_.size(), buffer_);
    }
    leave();
    return FieldExit{key_, e_, clicked, click.value_or(platform::Click{}), store};
}

Step FieldEdit::on_input(platform::Key key) {
    const int c = key.ch;
    const int previous = previous_;
    // Set for every key, with 0 for extended ones, so any key between two Esc presses breaks the
    // pair.
    previous_ = c;
    switch (c) {
        case ch::kEsc:
            // In control-code mode the first Esc is typed into the buffer and the second leaves
            // without storing, so the caller's text never receives that first one.
            if (!options_.control_codes || previous == ch::kEsc) {
                key_ = c;
                return Step::kLeave;
            }
            on_character(static_cast<char>(c));
            return Step::kContinue;
        case ch::kCtrlE:
            // The field's own handler goes before the one of the ui; with neither set, the key
            // does nothing.
            if (options_.change_colours) {
                options_.change_colours();
            } else if (ui_.change_colours) {
                ui_.change_colours();
            }
            return Step::kContinue;
        case 0:
            return on_extended(key.scan);
        case ch::kTab:
            key_ = c;
            return options_.setup_program ? Step::kLeave : Step::kStoreAndLeave;
        case ch::kEnter:
            key_ = c;
            return Step::kStoreAndLeave;
        case ch::kBackspace:
            on_backspace();
            return Step::kContinue;
        default:
            // Control characters would reach the files and the printer raw;
            // only a control string takes them.
            if (!options_.control_codes && is_control_character(c)) {
                ui_.bell();
                return Step::kContinue;
            }
            on_character(static_cast<char>(c));
            return Step::kContinue;
    }
}

Step FieldEdit::on_extended(int code) {
    // Set before the switch, so that keys which end the edit from here report their scan code.
    key_ = code;
    switch (code) {
        case scan::kHome:
            if (home_exit_) return Step::kLeave;
            p_ = 0;
            return Step::kContinue;
        case scan::kIns:
            toggle_insert();
            return Step::kContinue;
        case scan::kRight:
            // Right from the last column wraps to the first, and Left wraps the other way; in a
            // field of width 1 the cursor stays at 0.
            p_ = p_ == width_ - 1 ? 0 : p_ + 1;
            break;
        case scan::kLeft:
            p_ = p_ == 0 ? width_ - 1 : p_ - 1;
            break;
        case scan::kEnd:
            // An emptied field has e = -1; the cursor stays inside it.
            p_ = std::max(e_, 0);
            return Step::kContinue;
        case scan::kDel:
            on_delete();
            return Step::kContinue;
        default:
            // Any other extended key, such as Up or F5, stores the text and leaves its meaning to
            // the caller.
            return Step::kStoreAndLeave;
    }
    // Right and Left move, except that they leave a one-character field.
    if (width_ == 1 && !options_.setup_program) return Step::kStoreAndLeave;
    key_ = 0;
    return Step::kContinue;
}

void FieldEdit::toggle_insert() {
    insert_ = !insert_;
    if (options_.setup_program) {
        show_insert_note(insert_);
    } else if (insert_) {
        ui_.windows.set_cursor_shape(kBlockStart, kBlockEnd);
    } else {
        ui_.windows.set_cursor_shape(kLineStart, kLineEnd);
    }
}

void FieldEdit::show_insert_note(bool on) {
    const std::string_view text = on ? kInsertNote : "           ";
    ui_.windows.write_at(text, static_cast<int>(text.size()), kInsertNoteRow, kInsertNoteCol,
                         on ? kInsertNoteAttribute : platform::kGreyOnBlack);
}

void FieldEdit::on_delete() {
    // Beyond the end there is nothing to delete. This also catches e_ = -1, which would be no
    // valid index below.
    if (e_ < p_) {
        ui_.bell();
        return;
    }
    // The tail moves left by one and its old last place is blanked: "abcd" with the cursor on b
    // becomes "acd " and e_ goes from 3 to 2.
    for (int i = p_; i < e_; ++i) {
        buffer_[i] = buffer_[i + 1];
        show(i);
    }
    buffer_[e_] = ' ';
    show(e_);
    // Del stops at 0, unlike Backspace, which can bring the end to -1.
    if (e_ > 0) --e_;
}

void FieldEdit::on_backspace() {
    if (p_ == 0) return;
    --p_;
    // Beyond the end there is only blank to take away: the cursor just moves.
    if (e_ < p_) return;
    for (int i = p_; i < e_; ++i) {
        buffer_[i] = buffer_[i + 1];
        show(i);
    }
    buffer_[e_] = ' ';
    show(e_);
    // With one character left, p_ goes from 1 to 0, e_ is 0 and the cell is blanked; e_ then
    // becomes -1, the mark of an emptied field.
    --e_;
}

void FieldEdit::on_character(char c) {
    if (insert_) {
        // The shift below writes to e_ + 1, which would be past the buffer if the end already
        // stood in the last column.
        if (e_ == width_ - 1) {
            ui_.bell();
            return;
        }
        // Copying runs from the end backwards, so that no character is overwritten before it has
        // moved. With the cursor beyond the end, nothing moves.
        for (int i = e_; i >= p_; --i) {
            buffer_[i + 1] = buffer_[i];
            show(i + 1);
        }
        ++e_;
    }
    buffer_[p_] = c;
    show(p_);
    // In the last column the cursor stays put, and further typing in overwrite mode replaces that
    // one character.
    if (p_ < width_ - 1) ++p_;
    // Typing carries the end along with the cursor: a first character in an empty field leaves
    // both at 1, or at 0 when the width is 1.
    if (e_ < p_) e_ = p_;
}

void FieldEdit::leave() {
    if (insert_ && options_.setup_program) {
        show_insert_note(false);
    } else if (insert_) {
        // Insert mode ends with the edit, since each FieldEdit starts with it off; a block cursor
        // left behind would be wrong for the next field.
        ui_.windows.set_cursor_shape(kLineStart, kLineEnd);
    }
    // Only the brackets are blanked; the characters stay on the screen as last echoed, even when
    // they were not stored.
    ui_.cells.put(row_, col_, ' ', attr_);
    ui_.cells.put(row_, col_ + width_ + 1, ' ', attr_);
}

}  // namespace

FieldExit edit_field(Ui& ui, std::string& text, int width, int row, int col,
                     const FieldOptions& options) {
    FieldEdit edit(ui, text, width, row, col, options);
    return edit.run(text);
}

}  // namespace qv
