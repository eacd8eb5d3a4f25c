// The test page of every shipped driver, as its printer prints it: the text
// in its lines, the boxes closed (as strokes from the line-drawing
// characters, or as the filter's dots), everything on the paper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "platform/cp437.h"
#include "printed_pages/line_drawing.h"
#include "printed_pages/printout.h"
#include "support/streams.h"

namespace qv::testing {
namespace {

using printout::Document;
using printout::Page;

const std::vector<std::string> kBoxLines = {
    "┌────────────┬────────────┬────────────┐", "│   This     │  should    │    be      │",
    "├────────────┼────────────┼────────────┤", "│   nine     │  little    │   boxes    │",
    "├────────────┼────────────┼────────────┤", "│    of      │ straight   │   lines    │",
    "└────────────┴────────────┴────────────┘"};

bool filtered(const std::string& driver) { return driver.rfind("EPSON", 0) == 0; }

// The text of a box line where the filter draws the box characters: blanks
// in their place, the line starting at its first letter.
std::string without_box_characters(const std::string& utf8) {
    std::string cp437 = platform::utf8_to_cp437(utf8);
    for (char& c : cp437) {
        if (static_cast<std::uint8_t>(c) >= 176) c = ' ';
    }
    cp437.erase(0, cp437.find_first_not_of(' '));
    cp437.erase(cp437.find_last_not_of(' ') + 1);
    return cp437;
}

std::vector<std::string> expected_lines(const std::string& driver) {
    std::vector<std::string> lines{"This is Double", "This is normal", "This is comprs",
                                   "This is normal"};
    for (const std::string& line : kBoxLines) {
        if (!filtered(driver)) {
            lines.push_back(line);
        } else if (const std::string text = without_box_characters(line); !text.empty()) {
            lines.push_back(text);
        }
    }
    return lines;
}

Document printed(const std::string& driver) {
    return printout::read_printout(driver_test_page(shipped_driver(driver)));
}

void expect_on_paper(const Page& page, const std::string& driver) {
    for (const auto& cell : page.cells) {
        EXPECT_GE(cell.x, 0) << driver;
        EXPECT_LE(cell.x + cell.width, page.width) << driver;
        EXPECT_GE(cell.baseline - cell.size, 0) << driver;
        EXPECT_LE(cell.baseline, page.height) << driver;
    }
    for (const auto& dot : page.dots) {
        EXPECT_TRUE(dot.x >= 0 && dot.x <= page.width && dot.y >= 0 && dot.y <= page.height)
            << driver;
    }
}

TEST(ShippedDrivers, TestPagePrintsItsTextInItsLines) {
    for (const std::string& driver : shipped_driver_names()) {
        const Document document = printed(driver);
        ASSERT_EQ(document.pages.size(), 1u) << driver;
        EXPECT_EQ(document.report.unknown_commands, 0) << driver;
        EXPECT_FALSE(document.report.truncated) << driver;
        EXPECT_EQ(document.report.overflowing_pages, 0) << driver;
        EXPECT_EQ(utf8_lines(document.pages[0]), expected_lines(driver)) << driver;
        expect_on_paper(document.pages[0], driver);
    }
}

TEST(ShippedDrivers, LandscapeDriverPrintsAcrossTheLongSide) {
    const Page page = printed("HPLJIIPL.PD5").pages[0];
    EXPECT_DOUBLE_EQ(page.width, 11);
    EXPECT_DOUBLE_EQ(page.height, 8.5);
    EXPECT_DOUBLE_EQ(printed("HPLJIIPP.PD5").pages[0].width, 8.5);
}

TEST(ShippedDrivers, DoubleWidthAndCompressedLinesHaveTheirPitch) {
    for (const std::string& driver : shipped_driver_names()) {
        const Document document = printed(driver);
        const auto& cells = document.pages[0].cells;
        std::map<long, double> width_of_line;  // by baseline
        for (const auto& cell : cells)
            width_of_line.emplace(std::lround(cell.baseline * 1000), cell.width);
        std::vector<double> widths;
        for (const auto& [baseline, width] : width_of_line) widths.push_back(width);
        ASSERT_GE(widths.size(), 4u) << driver;
        // The PCL drivers print their "double width" in bold at the normal pitch.
        EXPECT_NEAR(widths[0], filtered(driver) || driver[0] == 'R' ? 0.2 : 0.1, 1e-9) << driver;
        EXPECT_NEAR(widths[1], 0.1, 1e-9) << driver;
        EXPECT_LT(widths[2], 0.065) << driver;
        EXPECT_NEAR(widths[3], 0.1, 1e-9) << driver;
    }
}

// The strokes of the nine boxes, joined: every rule is one stroke, corner to corner.
TEST(ShippedDrivers, BoxCharactersMakeClosedBoxes) {
    for (const std::string& driver : shipped_driver_names()) {
        if (filtered(driver)) continue;
        std::vector<printout::Stroke> strokes;
        const Document document = printed(driver);
        for (const auto& cell : document.pages[0].cells) {
            if (const auto arms = printout::box_arms(cell.code))
                printout::box_strokes(cell, *arms, strokes);
        }
        const auto rules = printout::joined(strokes);
        std::vector<printout::Stroke> across, down;
        for (const auto& s : rules) (s.y0 == s.y1 ? across : down).push_back(s);
        ASSERT_EQ(across.size(), 4u) << driver;
        ASSERT_EQ(down.size(), 4u) << driver;
        for (const auto& a : across) {
            EXPECT_NEAR(a.x0, down.front().x0, 1e-6) << driver;
            EXPECT_NEAR(a.x1, down.back().x0, 1e-6) << driver;
        }
        for (const auto& d : down) {
            EXPECT_NEAR(d.y0, across.front().y0, 1e-6) << driver;
            EXPECT_NEAR(d.y1, across.back().y0, 1e-6) << driver;
        }
    }
}

// Where the filter draws the boxes, the dots of the left rule follow one
// another without a gap from the top rule to the bottom one.
TEST(ShippedDrivers, FilterDrawsUnbrokenRules) {
    for (const std::string& driver : shipped_driver_names()) {
        if (!filtered(driver)) continue;
        const Page page = printed(driver).pages[0];
        ASSERT_FALSE(page.dots.empty()) << driver;
        const double left =
            std::min_element(page.dots.begin(), page.dots.end(), [](auto& a, auto& b) {
                return a.x < b.x;
            })->x;
        std::vector<double> ys;
        for (const auto& dot : page.dots) {
            if (std::abs(dot.x - left) < 1e-6) ys.push_back(dot.y);
        }
        std::sort(ys.begin(), ys.end());
        ASSERT_GT(ys.size(), 20u) << driver;
        for (std::size_t i = 1; i < ys.size(); ++i) {
            EXPECT_LE(ys[i] - ys[i - 1], page.dots.front().diameter * 1.001)
                << driver << " at " << ys[i];
        }
    }
}

// A line the filter draws advances the paper by the line spacing, as the same
// line printed as characters does: the filtered test page's last line of text
// stands where the unfiltered page's does (within the 24-pin table's 22/180
// inch for an eighth of an inch), not 3/216 inch higher for every line.
TEST(ShippedDrivers, FilteredLinesAdvanceTheLineSpacing) {
    const auto last_baseline = [](const Page& page) {
        double lowest = 0;
        for (const auto& cell : page.cells) {
            if (std::isalpha(cell.code)) lowest = std::max(lowest, cell.baseline);
        }
        return lowest;
    };
    for (const std::string& driver : shipped_driver_names()) {
        if (!filtered(driver)) continue;
        PrintDriver plain = shipped_driver(driver);
        plain.set_printer_filter_mode(PrinterFilterMode::Disabled);
        const double expected =
            last_baseline(printout::read_printout(driver_test_page(plain)).pages[0]);
        EXPECT_NEAR(last_baseline(printed(driver).pages[0]), expected, 0.02) << driver;
    }
}

}  // namespace
}  // namespace qv::testing
