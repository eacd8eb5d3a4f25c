// Hooking the printer filter into a printer output, its control call and the
// print screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/printer_port.h"
#include "print_driver/filter.h"
#include "print_driver/glyph_font.h"
#include "support/hex.h"

namespace qv {
namespace {

using testing::hex;
using testing::times;

// Runs the filter inside a printer output and compares, in hex, what arrives behind it. A byte put
// to a port goes to the stage in its slot, which hands its own output to the next sink. Installing
// puts the filter in that slot and remembers the stage found there, and removing restores it, so
// the tests install before they print or make control calls. The screen tests send a small
// prepared screen the same way. This constant is ESC Y, the column count 12 with its low byte
// first, and the 12 columns of │.
const std::string kBarDrawn = "1B 59 0C 00 00 00 00 00 00 00 FF 00 00 00 00 00";

// A printer output with one stage slot, collecting what reaches the device.
struct FakePort final : StageSlot, platform::ByteSink {
    // Not owned: the tests point it at stages that are their own local objects. Null means that
    // bytes go straight to the device.
    platform::ByteStage* current = nullptr;
    platform::ByteCollector device;

    platform::ByteStage* stage() const override { return current; }
    void set_stage(platform::ByteStage* stage) override { current = stage; }
    void put(std::uint8_t b) override {
        if (current != nullptr) {
            // The stage writes to device and not to this port; its output would otherwise come
            // back into put and run through the stage again.
            current->put(b, device);
        } else {
            device.put(b);
        }
    }
    // Clears the device first, so the result holds the output of this text alone. The stage keeps
    // its state from one call to the next.
    std::string printed(std::string_view text) {
        device.bytes.clear();
        put_all(text);
        return hex(device.bytes);
    }
};

// A stage already in the port: doubles every byte.
struct Doubler final : platform::ByteStage {
    void put(std::uint8_t b, platform::ByteSink& next) override {
        next.put(b);
        next.put(b);
    }
};

// Doubler sits behind the filter, so the expected bytes come in pairs. The 14 zeros are the high
// byte of the count and the six blank columns before the stroke, seven bytes sent twice; the 10
// after FF are the last five columns.
TEST(FilterHook, InstallTakesThePortsStageAndRemovePutsItBack) {
    FakePort port;
    Doubler doubler;
    port.current = &doubler;
    PrinterFilter filter;
    EXPECT_EQ(filter.install(0, port), InstallResult::installed);
    EXPECT_EQ(port.current, &filter);
    // The filter's bytes go on through the stage it found.
    EXPECT_EQ(port.printed("A\xb3"
                           "B"),
              "41 41 " + times(2, "1B") + " " + times(2, "59") + " " + times(2, "0C") + " " +
                  times(14, "00") + " " + times(2, "FF") + " " + times(10, "00") + " 42 42");
    EXPECT_EQ(filter.remove(port), RemoveResult::removed);
    EXPECT_EQ(port.current, &doubler);
    EXPECT_EQ(filter.remove(port), RemoveResult::not_installed);
}

// The second install must not record the filter as the stage it found. The slot was empty at
// first, so a null stage after remove shows that the first record was kept.
TEST(FilterHook, SecondInstallOnlyReplacesTheTable) {
    FakePort port;
    PrinterFilter filter;
    EXPECT_EQ(filter.install(0, port), InstallResult::installed);
    EXPECT_EQ(filter.install(1, port), InstallResult::already_installed);
    EXPECT_EQ(filter.table().char_height(), 20);
    EXPECT_EQ(port.current, &filter);
    EXPECT_EQ(filter.remove(port), RemoveResult::removed);
    EXPECT_EQ(port.current, nullptr);
}

// The filter takes itself out only while it is the stage in the slot. Writing the old stage back
// over a later one would cut that one off.
TEST(FilterHook, RemoveLeavesAStageHookedInSince) {
    FakePort port;
    Doubler later;
    PrinterFilter filter;
    filter.install(0, port);
    port.current = &later;
    EXPECT_EQ(filter.remove(port), RemoveResult::hooked_over);
    EXPECT_EQ(port.current, &later);
    // With the filter in front again remove succeeds, which shows that the refused call left it
    // installed.
    port.current = &filter;
    EXPECT_EQ(filter.remove(port), RemoveResult::removed);
}

TEST(FilterHook, InstallationKeepsTheWorkingState) {
    FakePort port;
    PrinterFilter filter;
    filter.install(0, port);
    // ESC E switches emphasized on, and ESC 3 with "<" sets the spacing to 60. The first must
    // survive the new installation and the second must not. The literal is split because E and 3
    // would otherwise be read as further digits of the hex escape.
    port.printed(
        "\x1b"
        "E\x1b"
        "3<");
    filter.remove(port);
    filter.install(1, port);
    EXPECT_EQ(filter.attributes(), attribute::kEmphasized);
    EXPECT_EQ(filter.table().line_spacing(), 30);  // the new table's spacing
}

TEST(FilterHook, ControlCallDisablesAndEnables) {
    FakePort port;
    PrinterFilter filter;
    filter.install(0, port);
    struct Step {
        std::uint16_t ax;
        std::int16_t bx;
        std::optional<ControlAnswer> answer;
        std::string printed;  // "A│B" afterwards
    };
    const std::string drawn = "41 " + kBarDrawn + " 42";
    // The steps share one filter, so their order matters. BX 0 leaves the state as it is and
    // reports it, -1 disables, and 7 does not enable again. The call with another AX gets no
    // answer, and its BX of 1 has no effect, as the still undrawn B3 shows. The third number of
    // the answer is 1 while the filter draws.
    const Step steps[] = {
        {0xCAFE, 0, ControlAnswer{0xFEED, 0, 1, 0}, drawn},
        {0xCAFE, -1, ControlAnswer{0xFEED, 0, 0, 0}, "41 B3 42"},
        {0xCAFE, 7, ControlAnswer{0xFEED, 0, 0, 0}, "41 B3 42"},
        {0x0200, 1, std::nullopt, "41 B3 42"},
        {0xCAFE, 1, ControlAnswer{0xFEED, 0, 1, 0}, drawn},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(filter.control_call(step.ax, step.bx), step.answer) << step.bx;
        // Printing after the call checks that the reported state is the one the filter works by.
        EXPECT_EQ(port.printed("A\xb3"
                               "B"),
                  step.printed)
            << step.bx;
    }
}

// The filter hooks into the printer ports: a job written to a file target
// arrives drawn, and closing the port sends what is still queued.
TEST(FilterHook, PrinterPortJobPassesThroughTheFilter) {
    const auto path = std::filesystem::path(QV_BINARY_DIR) / "filter_hook_port.prt";
    // A file left by an earlier run must not be what the read below finds.
    std::filesystem::remove(path);
    PrinterFilter filter;
    // Without a port argument the filter goes into the stage slot of PrinterPort, which belongs to
    // the class and not to one port object.
    ASSERT_EQ(filter.install(0), InstallResult::installed);
    EXPECT_EQ(platform::PrinterPort::stage(), &filter);
    {
        platform::PrinterPort port({platform::PrinterTarget::Kind::Path, path.string()});
        ASSERT_TRUE(port.open());
        port.write("A\xb3");
        // The job ends on a stroke. A drawing's column count covers a whole run of glyphs, so the
        // filter cannot send it before it knows that the run is over; here closing tells it.
        EXPECT_TRUE(port.close());
    }
    // The slot outlives this test, so the local filter must leave it before it is destroyed.
    EXPECT_EQ(filter.remove(), RemoveResult::removed);
    EXPECT_EQ(platform::PrinterPort::stage(), nullptr);
    // Binary mode keeps the platform from translating any of the printer bytes.
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(hex({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}),
              "41 " + kBarDrawn);
}

// ---- Print screen ----------------------------------------------------------------------

std::string glyph_columns(std::uint8_t c) {
    const GlyphFont& font = glyph_font(6);  // 12 columns
    const GlyphShape shape = glyph_shape(font, glyph_number(c));
    std::string text;
    for (int col = 0; col < font.width; ++col) {
        // Negative in the leading blanks and past the data in the trailing ones; both give 00.
        // With leading 6 and one data byte, column 6 has i = 0 and the other columns are blank.
        const int i = col - shape.leading;
        const std::uint8_t bits =
            i >= 0 && i < static_cast<int>(shape.data.size()) ? shape.data[i] : 0;
        text += (col ? " " : "") + hex({&bits, 1});
    }
    return text;
}

std::string blank_rows(int rows) {
    std::string text;
    // Each row begins with the separating space, so the result can be appended directly to other
    // hex text.
    for (int r = 0; r < rows; ++r) text += " " + times(80, "20") + " 0D 0A";
    return text;
}

// Row 0 holds "A", blanks, then ESC, CR, LF and ☺ in its last four cells.
platform::CellScreen test_screen() {
    platform::CellScreen screen;
    screen.clear();
    screen.at(0, 0).ch = 'A';
    const std::uint8_t tail[4] = {0x1B, 0x0D, 0x0A, 0x01};
    for (int i = 0; i < 4; ++i) screen.at(0, 76 + i).ch = tail[i];
    return screen;
}

TEST(FilterScreen, TextScreenCellsAreDrawnNeverObeyed) {
    FakePort port;
    PrinterFilter filter;
    filter.install(0, port);
    filter.print_screen(test_screen(), port);
    // The first row is 1 + 75 + 4 = 80 cells. The last four are drawn in one command of 4 * 12 =
    // 48 columns, hex 30, although three of them are control codes. The CR LF pairs around the
    // rows still pass as line ends.
    EXPECT_EQ(hex(port.device.bytes), "0D 0A 41 " + times(75, "20") + " 1B 59 30 00 " +
                                          glyph_columns(0x1B) + " " + glyph_columns(0x0D) + " " +
                                          glyph_columns(0x0A) + " " + glyph_columns(0x01) +
                                          " 0D 0A" + blank_rows(24));
}

// Outside the text modes, or with the check skipped, the cells go through
// ordinary filtering: the ESC cell starts a command.
TEST(FilterScreen, OtherModesGetOrdinaryFiltering) {
    struct Case {
        ScreenMode mode;
        bool skip;
    };
    // The first two differ from the 80-column text screen in mode or width; the third is that
    // screen with the check switched off.
    const Case cases[] = {{{4, 40}, false}, {{6, 80}, false}, {{3, 80}, true}};
    for (const Case& c : cases) {
        FakePort port;
        PrinterFilter filter;
        filter.install(0, port);
        filter.set_skip_screen_check(c.skip);
        filter.print_screen(test_screen(), port, c.mode);
        // ESC takes the CR cell as its command byte, the LF cell passes as a line end, and ☺ is
        // left to be drawn alone, 12 columns.
        EXPECT_EQ(hex(port.device.bytes), "0D 0A 41 " + times(75, "20") + " 1B 0D 0A 1B 59 0C 00 " +
                                              glyph_columns(0x01) + " 0D 0A" + blank_rows(24))
            << int(c.mode.mode);
    }
}

// Without the leading CR LF counted as a line end, the first two bytes are
// taken for cells of the first row.
TEST(FilterScreen, LeadingLineEndSwitch) {
    FakePort port;
    PrinterFilter filter;
    filter.install(0, port);
    filter.set_leading_line_end(false);
    filter.print_screen(test_screen(), port);
    // Hex 18 is 24 columns: the CR and the LF drawn as two glyphs, ended by the "A" after them.
    // Eleven characters of hex text are four bytes.
    EXPECT_EQ(hex(port.device.bytes).substr(0, 11), "1B 59 18 00");
}

TEST(FilterScreen, PlainScreenPrinterSendsEveryRow) {
    platform::CellScreen screen = test_screen();
    screen.at(24, 79).ch = 0;
    platform::ByteCollector out;
    print_screen_cells(screen, out);
    // The leading CR LF, then 25 rows of 80 cells and their own CR LF, 2052 bytes in all. The
    // fixed offsets below rely on this size.
    ASSERT_EQ(out.bytes.size(), 2u + 25 * 82);
    EXPECT_EQ(hex({out.bytes.data(), 3}), "0D 0A 41");
    // Offset 78 is the leading pair plus 76 cells. No filter is involved here, so the control
    // codes go out as they are.
    EXPECT_EQ(hex({out.bytes.data() + 78, 4}), "1B 0D 0A 01");
    EXPECT_EQ(hex({out.bytes.data() + out.bytes.size() - 3, 3}), "20 0D 0A");  // NUL as a blank
}

}  // namespace
}  // namespace qv
