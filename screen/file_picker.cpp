/*
 * Lists matching file names in a window and waits until a key or a click settles on a name, a new
 * file or nothing. pick_file builds a Picker for one call: its constructor reads the directory,
 * and run() opens the window, draws the names and key lines, then hands each input to on_key or
 * on_click. Both give an empty optional to keep waiting and a FilePick to finish. current_ is both
 * the row of the bracketed field and the index into names_, so it must stay inside the list.
 */
#include "screen/file_picker.h"

#include <strings.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/files.h"
#include "platform/keys.h"
#include "screen/key_line.h"

namespace qv {
namespace {

namespace scan = platform::scan;
namespace ch = platform::ch;

// Eighteen names just fit the 25 rows: with the new-file line the frame's bottom is 2 + 18 + 3 + 1
// = 24, the last row.
constexpr std::size_t kMaxNames = 18;
constexpr int kTop = 2, kLeft = 30, kRight = 50;
constexpr int kNameCol = 6, kFieldCol = 1;
constexpr const char* kNoneFound = "No file found";

using platform::folded_extended;

// The key line under the names, and the line of a new file under it, whose
// whole row has always been taken.
constexpr KeyBinding<> kKeys[] = {
    {"F1 Help", 0, platform::extended_key(scan::kF1)},
    {"Esc Quit", 9, platform::character_key(ch::kEsc)},
};
// The interior columns run from 0 to 50 - 30 - 2 = 18.
constexpr KeyBinding<> kNewFileKeys[] = {
    {"Ins New file", 0, platform::extended_key(scan::kIns), 0, kRight - kLeft - 2},
};

std::vector<std::string> matching_names(const PickerRequest& request) {
    std::vector<std::string> names;
    for (std::string& name : platform::find_files(request.directory, request.pattern)) {
        // A name the fixed-size name fields cannot hold is not offered.
        if (!platform::is_dos_file_name(name)) continue;
        names.push_back(std::move(name));
        // The limit counts accepted names, so a skipped one takes no place.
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
    // An empty list still takes one row, where run() writes kNoneFound.
    int rows() const { return std::max<int>(1, static_cast<int>(names_.size())); }
    void draw_field(bool on);
    // Needs a non-empty list; on_key and on_click make sure of that before they call it.
    FilePick chosen(FilePick::End end) const { return {end, names_[current_]}; }
    // The result for a key; nothing to go on.
    std::optional<FilePick> on_key(int folded);
    std::optional<FilePick> on_click(platform::Click click);
    KeyLine<> key_line() const { return {rows() + 1, kKeys}; }
    KeyLine<> new_file_line() const { return {rows() + 2, kNewFileKeys}; }

    Ui& ui_;
    const PickerRequest& request_;
    std::vector<std::string> names_;
    int current_ = 0;
};

// Works on the row of current_, so a move must erase first, then change current_, then draw;
// otherwise the old brackets would stay.
void Picker::draw_field(bool on) {
    const char* brackets = on ? "[ ]" : "   ";
    ui_.windows.write(current_ + 1, kFieldCol, brackets);
    if (on) ui_.windows.set_cursor_in_window(current_ + 1, kFieldCol + 1);
}

std::optional<FilePick> Picker::on_key(int folded) {
    const int count = static_cast<int>(names_.size());
    if (folded == ch::kEsc) return FilePick{};
    if (folded == folded_extended(scan::kF1)) {
        ui_.show_help(request_.help_topic);
        return std::nullopt;
    }
    if (folded == folded_extended(scan::kIns) && request_.offer_new_file) {
        return FilePick{FilePick::End::NewFile, {}};
    }
    if (folded == ch::kCtrlE) {
        ui_.change_colours();
        return std::nullopt;
    }
    // The code below divides by count and indexes names_, so an empty list has to stop here. The
    // keys that need no name are handled above.
    if (count == 0) return std::nullopt;
    switch (folded) {
        case folded_extended(scan::kUp):
            draw_field(false);
            // Adding count keeps the remainder from going negative: from row 0 of 5 names, (0 + 5
            // - 1) % 5 = 4, the last one.
            current_ = (current_ + count - 1) % count;
            draw_field(true);
            return std::nullopt;
        case folded_extended(scan::kDown):
            draw_field(false);
            current_ = (current_ + 1) % count;
            draw_field(true);
            return std::nullopt;
        case folded_extended(scan::kF2):
            return chosen(FilePick::End::ChosenWithF2);
        case ch::kEnter:
            return chosen(FilePick::End::Chosen);
        default:
            break;
    }
    // A visible ASCII character picks the current name just as Enter does; a blank (32) falls
    // outside the range.
    if (folded >= 33 && folded <= 126) return chosen(FilePick::End::Chosen);
    return std::nullopt;
}

std::optional<FilePick> Picker::on_click(platform::Click click) {
    // The interior starts one row below the frame and the names at interior row 1, so name 0 is on
    // screen row 4.
    const int first_name_row = kTop + 2;
    const int index = click.row - first_name_row;
    if (index >= 0 && index < static_cast<int>(names_.size()) && click.col > kLeft &&
        click.col < kRight) {
        current_ = index;
        return chosen(FilePick::End::Chosen);
    }
    const Window& window = ui_.windows.top();
    if (const auto key = key_line().command_at(window, click)) return on_key(key->folded());
    // Tested even when the line is not drawn, where its row is the bottom frame; on_key checks
    // offer_new_file before it takes Ins.
    if (const auto key = new_file_line().command_at(window, click)) return on_key(key->folded());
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
    // For example, attribute 0x6E highlights to 0x66, equal halves, so the name is written
    // reversed as 0xE6.
    const int highlight = (bright >> 4) == (bright & 0x0F) ? kReversed : kHighlighted;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        // Marks the caller's current name, which need not be the bracketed row: current_ starts at
        // 0 regardless.
        const bool current =
            strcasecmp(names_[i].c_str(), std::string(request_.current).c_str()) == 0;
        windows.write(static_cast<int>(i) + 1, kNameCol, names_[i], current ? highlight : kNormal);
    }
    if (names_.empty()) windows.write(1, kNameCol - 4, kNoneFound);
    key_line().draw(windows);
    if (request_.offer_new_file) new_file_line().draw(windows);
    if (!names_.empty()) draw_field(true);

    std::optional<FilePick> result;
    while (!result) {
        const platform::Input input = ui_.input.next();
        if (const auto* key = std::get_if<platform::Key>(&input)) {
            result = on_key(key->folded());
        } else {
            result = on_click(std::get<platform::Click>(input));
        }
    }
    windows.close();
    return *result;
}

}  // namespace

FilePick pick_file(Ui& ui, const PickerRequest& request) { return Picker(ui, request).run(); }

}  // namespace qv
