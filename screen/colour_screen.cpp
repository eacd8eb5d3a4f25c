/*
 * Edits six shared window colours as pairs of hexadecimal digits, each beside a sample line in its
 * colour. The colours are copied into a working array, the loop edits one row at a time through
 * edit_field, and an accepted pair goes into the array and shows in that row's sample. Nothing
 * reaches the store function until F5 ends the loop, so Esc needs no undoing.
 */
#include "screen/colour_screen.h"

#include <array>
#include <string>

#include "platform/keys.h"
#include "screen/field_editor.h"
#include "screen/key_line.h"

namespace qv {
namespace {

namespace scan = platform::scan;
namespace ch = platform::ch;

struct NamedSlot {
    const char* label;
    int slot;
};
// The position in this table is both the row in the window and the index into the working colours;
// the slot number serves only to read and store the colour.
constexpr std::array<NamedSlot, 6> kNamedSlots{{
    {"Main Screen Colour   => ", slot::kBackground},
    {"General Info Line    => ", slot::kStatusLine},
    {"Options Window       => ", slot::kOptions},
    {"General Info Windows => ", slot::kGeneralInfo},
    {"Warning Windows      => ", slot::kWarning},
    {"Error Windows        => ", slot::kError},
}};
constexpr int kSlots = static_cast<int>(kNamedSlots.size());

constexpr const char* kDigits = "0123456789ABCDEF";
constexpr const char* kLowerDigits = "0123456789abcdef";
constexpr int kHelpTopic = 15;
constexpr int kFieldCol = 25, kDigitsCol = 26;
constexpr int kSampleScreenRow = 4, kSampleScreenCol = 42;
constexpr int kChartScreenRow = 14, kChartScreenCol = 8;

// The colour digits of a word: background first, each nibble taken unsigned.
std::string colour_digits(std::uint16_t word) {
    const unsigned attr = word >> 8;
    // The word 0x1F00 has the attribute 0x1F and gives "1F".
    return {kDigits[attr >> 4], kDigits[attr & 0x0F]};
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Every background 0-7 with every foreground, in its own attribute.
void draw_chart(platform::CellScreen& cells) {
    for (int b = 0; b < 8; ++b) {
        for (int f = 0; f < 16; ++f) {
            // Each pair takes four columns: background 1 with foreground 10 shows as " 1a " in row
            // 15 from column 48.
            const auto attr = static_cast<std::uint8_t>(b << 4 | f);
            const char cell[4] = {' ', kLowerDigits[b], kLowerDigits[f], ' '};
            for (int i = 0; i < 4; ++i) {
                cells.put(kChartScreenRow + b, kChartScreenCol + 4 * f + i,
                          static_cast<std::uint8_t>(cell[i]), attr);
            }
        }
    }
}

// Each label gives the ending key of the field editor that it stands for.
constexpr KeyBinding<int> kKeys[] = {
    {"F1 -> Help", 0, scan::kF1},
    {"F5 -> save", 14, scan::kF5},
    {"Esc -> quit", 28, ch::kEsc},
};
constexpr KeyLine kKeyLine{18, kKeys};

}  // namespace

bool window_colours_screen(Ui& ui, const Palette& current, const StoreColour& store) {
    WindowStack& windows = ui.windows;
    if (!windows.open(3, 6, 23, 74, "Set Window Colours", slot::kGeneralInfo)) return false;
    std::array<std::uint16_t, kSlots> working{};
    std::string text;
    // The sample of slot r in its working colour; the field text becomes its digits.
    const auto draw_sample = [&](int r) {
        windows.write_at("Looks like this", 15, kSampleScreenRow + r, kSampleScreenCol,
                         static_cast<std::uint8_t>(working[r] >> 8));
        // Resetting the text here matters in the loop: digits that were refused or never stored
        // give way to the last accepted pair before the field is edited again.
        text = colour_digits(working[r]);
    };
    for (int r = 0; r < kSlots; ++r) {
        windows.write(r, 1, kNamedSlots[r].label);
        working[r] = current.colour(kNamedSlots[r].slot);
        draw_sample(r);
        // The digits stand one column right of kFieldCol, where the editor will put its opening
        // bracket, so they do not move when the row is edited.
        windows.write(r, kDigitsCol, text);
    }
    windows.write(7, 1, "Enter colours in the format 'XY' where X is the");
    windows.write(8, 1, "background color and Y is the foreground colour");
    kKeyLine.draw(windows);
    draw_chart(ui.cells);

    int r = 0;
    int key = 0;
    while (key != ch::kEsc && key != scan::kF5) {
        draw_sample(r);
        const FieldExit exit = edit_field(ui, text, 2, r, kFieldCol);
        key = exit.key;
        if (exit.clicked) {
            // A click on a key label becomes the key it names; a click elsewhere gives 0 and
            // starts the row again. No click stores the text, so digits typed before it are
            // dropped.
            key = kKeyLine.command_at(windows.top(), exit.click).value_or(0);
            if (key == 0) continue;
        }
        if (key == scan::kF1) ui.show_help(kHelpTopic);
        const int high = hex_value(text[0]), low = hex_value(text[1]);
        if (high < 0 || low < 0) {
            ui.bell();
            // Clearing the key keeps the loop going, so F5 over a bad pair such as "G1" beeps and
            // does not save.
            key = 0;
            continue;
        }
        if (key == ch::kEsc || key == scan::kF5) break;  // what was typed is not applied
        // The digits go into the high byte and the low byte becomes 0: "1F" gives 1 * 4096 + 15 *
        // 256 = 0x1F00.
        working[r] = static_cast<std::uint16_t>(high * 4096 + low * 256);
        // Adding kSlots first keeps the remainder from going negative: from row 0, Up leads to row
        // 5. Enter changes no row, so the same row comes up again with its new sample.
        if (key == scan::kUp || key == scan::kShiftTab) r = (r + kSlots - 1) % kSlots;
        if (key == scan::kDown || key == ch::kTab) r = (r + 1) % kSlots;
    }
    windows.close();
    if (key != scan::kF5) return false;
    // Every slot is stored, also those left unchanged, which get back the word read at the start.
    for (int i = 0; i < kSlots; ++i) store(kNamedSlots[i].slot, working[i]);
    return true;
}

}  // namespace qv
