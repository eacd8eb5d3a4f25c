/*
 * Shows the files that match a pattern in a window and returns the one the user picks. The Picker
 * collects the names when it is built; run() sizes and draws the window, then feeds keys to
 * on_key() and clicks to on_click() until one of them gives a result. Both work on current_, the
 * row with the brackets, and on_click() passes the help and new-file lines on to on_key() so that
 * a click and its key behave alike. A default FilePick stands for leaving without a choice.
 */
#include "screen/file_picker.h"

#include <strings.h>

#include <algorithm>
#include <optional>

#include <vector>

#include "platform/files.h"
#include "platform/keys.h"

namespace qv {
namespace {

namespace scan = platform::scan;
namespace ch = platform::ch;

// Each name takes one row, so this bounds the window: with 18 names and the new-file line its
// bottom is 2 + 18 + 3 + 1 = 24.
constexpr std::size_t kMaxNames = 18;
constexpr int kTop = 2, kLeft = 30, kRight = 50;
constexpr int kNameCol = 6, kFieldCol = 1;
constexpr const char* kKeyLine = "F1 Help  Esc Quit";
constexpr const char* kNoneFound = "No file found";
constexpr const char* kNewFileLine = "Ins New file";
// Screen columns of the key line's two parts.
constexpr int kHelpFrom = 31, kHelpTo = 37, kQuitFrom = 40, kQuitTo = 47;
// Added to the scan code of an extended key, so that Up, scan code 72, is compared as 172 and not
// taken for the letter 'H'.
constexpr int kExtended = 100;

std::vector<std::string> matching_names(const PickerRequest& request) {
    std::vector<std::string> names;
    for (std::string& name : platform::find_files(request.directory, request.pattern)) {
        // A name the fixed-size name fields cannot hold is not offered.
        if (!platform::is_dos_file_name(name)) continue;
        names.push_back(std::move(name));
        if (names.size() == kMaxNames) break;
    }
    return names;
}

class Picker {
public:
    Picker(Ui& ui, const PickerRequest& request)
        : ui_(ui), request_(request), names_(matching_names(request)) {}
    FilePick run();

private:
    // An empty list still needs one row, for the "No file found" line.
    int rows() const { return std::max<int>(1, static_cast<int>(names_.size())); }
    void draw_field(bool on);
    // Needs at least one name: on_key() turns back earlier when the list is empty, and on_click()
    // checks the index first.
    FilePick chosen(FilePick::End end) const { return {end, names_[current_]}; }
    // The result for a key; nothing to go on.
    std::optional<FilePick> on_key(int folded);
    std::optional<FilePick> on_click(int row, int col);

    Ui& ui_;
    const PickerRequest& request_;
    std::vector<std::string> names_;
    int current_ = 0;
};

void Picker::draw_field(bool on) {
    const char* brackets = on ? "[ ]" : "   ";
    ui_.windows.write(current_ + 1, kFieldCol, brackets);
    if (on) ui_.windows.set_cursor_in_window(current_ + 1, kFieldCol + 1);
}

std::optional<FilePick> Picker::on_key(int folded) {
    const int count = static_cast<int>(names_.size());
    if (folded == ch::kEsc) return FilePick{};
    if (folded == kExtended + scan::kF1) {
        ui_.show_help(request_.help_topic);
        return std::nullopt;
    }
    if (folded == kExtended + scan::kIns && request_.offer_new_file) {
        return FilePick{FilePick::End::NewFile, {}};
    }
    if (folded == ch::kCtrlE) {
        ui_.change_colours();
        return std::nullopt;
    }
    // The keys above work without any names; everything below indexes the list or divides by its
    // count.
    if (count == 0) return std::nullopt;
    switch (folded) {
        case kExtended + scan::kUp:
            draw_field(false);
            // Adding count before subtracting keeps the remainder from going negative: with 5
            // names, Up from 0 gives 9 % 5 = 4.
            current_ = (current_ + count - 1) % count;
            draw_field(true);
            return std::nullopt;
        case kExtended + scan::kDown:
            draw_field(false);
            current_ = (current_ + 1) % count;
            draw_field(true);
            return std::nullopt;
        case kExtended + scan::kF2: return chosen(FilePick::End::ChosenWithF2);
        case ch::kEnter: return chosen(FilePick::End::Chosen);
        default: break;
    }
    // Any printable character except the blank picks the current name, as Enter does.
    if (folded >= 33 && folded <= 126) return chosen(FilePick::End::Chosen);
    return std::nullopt;
}

std::optional<FilePick> Picker::on_click(int row, int col) {
    // Name i is written at interior row i + 1, and the interior starts one row below kTop, so the
    // first name is on screen row 4.
    const int first_name_row = kTop + 2;
    const int index = row - first_name_row;
    if (index >= 0 && index < static_cast<int>(names_.size()) && col > kLeft && col < kRight) {
        current_ = index;
        return chosen(FilePick::End::Chosen);
    }
    // The key line follows the names directly: with 5 names it is on screen row 9 and the new-file
    // line on row 10.
    if (row == first_name_row + rows()) {
        if (col >= kHelpFrom && col <= kHelpTo) return on_key(kExtended + scan::kF1);
        if (col >= kQuitFrom && col <= kQuitTo) return FilePick{};
    }
    if (row == first_name_row + rows() + 1 && col > kLeft && col < kRight) {
        // on_key() checks offer_new_file, so a click on this row does nothing when that line was
        // not offered.
        return on_key(kExtended + scan::kIns);
    }
    return std::nullopt;
}

FilePick Picker::run() {
    WindowStack& windows = ui_.windows;
    const int extra_rows = request_.offer_new_file ? 1 : 0;
    if (!windows.open(kTop, kLeft, kTop + rows() + 3 + extra_rows, kRight, request_.title, 21)) {
        return {};
    }
    // A highlight that would put the text in its background colour (yellow
    // on brown becomes brown on brown) is shown reversed instead.
    const std::uint8_t attr = windows.top_attribute();
    const std::uint8_t bright = highlighted_attribute(attr);
    // Equal nibbles mean text and background have the same colour, as in 0x66.
    const int highlight = (bright >> 4) == (bright & 0x0F) ? kReversed : kHighlighted;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        // Case is ignored in the comparison. The match affects the colour alone: the brackets
        // start at the first name, whichever one is highlighted.
        const bool current = strcasecmp(names_[i].c_str(), std::string(request_.current).c_str()) == 0;
        windows.write(static_cast<int>(i) + 1, kNameCol, names_[i], current ? highlight : kNormal);
    }
    if (names_.empty()) windows.write(1, kNameCol - 4, kNoneFound);
    windows.write(rows() + 1, 0, kKeyLine);
    if (request_.offer_new_file) windows.write(rows() + 2, 0, kNewFileLine);
    if (!names_.empty()) draw_field(true);

    std::optional<FilePick> result;
    while (!result) {
        if (ui_.input.wait() == kKeyArrived) {
            result = on_key(ui_.input.folded());
        } else {
            // After a click, last_char holds the row and last_ext the column.
            result = on_click(ui_.input.last_char, ui_.input.last_ext);
        }
    }
    windows.close();
    return *result;
}

}  // namespace

FilePick pick_file(Ui& ui, const PickerRequest& request) { return Picker(ui, request).run(); }

}  // namespace qv
