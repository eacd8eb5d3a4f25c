// Line-drawing characters as strokes: the arms of every box character meet
// those of its neighbours at the cell edges, single to single and double to
// double, so that any grid of them is drawn without gaps.
#include "printed_pages/line_drawing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv::printout {
namespace {

// Row 0, column 0 spans x from 1 to 1.1 and y from 0.9375 to 1.0625: x is the left edge, and
// stroke_centre lies halfway down the line pitch. The edge constants 1.1 and 1.0625 in the tests
// below follow from these numbers and have to change with them.
TextCell cell_at(std::uint8_t code, int column, int row) {
    TextCell cell;
    cell.code = code;
    cell.width = 0.1;
    cell.line_pitch = 0.125;
    cell.x = 1 + column * cell.width;
    cell.stroke_centre = 1 + row * cell.line_pitch;
    cell.baseline = cell.stroke_centre + 0.04;
    return cell;
}

// Where strokes end on one edge of a cell: their offsets along that edge.
std::vector<double> ends_on_edge(const std::vector<Stroke>& strokes, double edge,
                                 bool vertical_edge) {
    std::vector<double> ends;
    for (const Stroke& s : strokes) {
        // A stroke may touch the edge with its first or its second point, so both are tried.
        for (const auto& [x, y] : {std::pair{s.x0, s.y0}, std::pair{s.x1, s.y1}}) {
            if (std::abs((vertical_edge ? x : y) - edge) < 1e-9)
                ends.push_back(vertical_edge ? y : x);
        }
    }
    // Sorted, so that two cells compare equal whatever order their strokes were added in.
    std::sort(ends.begin(), ends.end());
    return ends;
}

TEST(LineDrawing, ArmsOfEveryPairOfNeighboursMeet) {
    for (int a = 179; a <= 218; ++a) {
        for (int b = 179; b <= 218; ++b) {
            // Dereferencing needs a code from 179 to 218; box_arms gives nothing for the codes on
            // either side, 178 and 219.
            const Arms left = *box_arms(static_cast<std::uint8_t>(a));
            const Arms right = *box_arms(static_cast<std::uint8_t>(b));
            std::vector<Stroke> sa, sb;
            box_strokes(cell_at(static_cast<std::uint8_t>(a), 0, 0), left, sa);
            box_strokes(cell_at(static_cast<std::uint8_t>(b), 1, 0), right, sb);
            const double edge = 1.1;
            // Only arms of the same kind have to meet. A single arm beside a double one would give
            // one end against two. Where both are none, the two lists still have to agree.
            if (left.right == right.left) {
                EXPECT_EQ(ends_on_edge(sa, edge, true), ends_on_edge(sb, edge, true))
                    << a << " " << b;
            }
            // The same characters stacked.
            std::vector<Stroke> above, below;
            box_strokes(cell_at(static_cast<std::uint8_t>(a), 0, 0), left, above);
            box_strokes(cell_at(static_cast<std::uint8_t>(b), 0, 1), right, below);
            // The shared edge is half a line pitch below the upper centre, 1 + 0.125 / 2 = 1.0625,
            // and the offsets compared are now x values.
            if (left.down == right.up) {
                EXPECT_EQ(ends_on_edge(above, 1.0625, false), ends_on_edge(below, 1.0625, false))
                    << a << " " << b;
            }
        }
    }
}

TEST(LineDrawing, ArmsFollowTheCharacterShapes) {
    const auto arms = [](std::uint8_t code) { return *box_arms(code); };
    EXPECT_EQ(arms(179).up, Line::single);
    EXPECT_EQ(arms(179).left, Line::none);
    EXPECT_EQ(arms(218).down, Line::single);
    EXPECT_EQ(arms(218).right, Line::single);
    EXPECT_EQ(arms(218).up, Line::none);
    EXPECT_EQ(arms(201).right, Line::double_);
    EXPECT_EQ(arms(209).down, Line::single);  // ╤
    EXPECT_EQ(arms(209).left, Line::double_);
    EXPECT_FALSE(box_arms(178));
    EXPECT_FALSE(box_arms(219));
    EXPECT_FALSE(box_arms('-'));
}

TEST(LineDrawing, CornerOfDoubleLinesIsClosed) {
    std::vector<Stroke> strokes;
    box_strokes(cell_at(201, 0, 0), *box_arms(201), strokes);  // ╔
    // Two arms, right and down, of two lines each.
    ASSERT_EQ(strokes.size(), 4u);
    // The outer lines meet at one corner, the inner lines at another.
    std::vector<std::pair<double, double>> starts;
    for (const Stroke& s : strokes) starts.push_back({s.x0, s.y0});
    // Sorting by x puts the two outer lines, further left, before the two inner ones. This works
    // only while box_strokes starts each stroke of this corner at the corner and ends it at the
    // cell edge.
    std::sort(starts.begin(), starts.end());
    EXPECT_NEAR(starts[0].first, starts[1].first, 1e-9);
    EXPECT_NEAR(starts[0].second, starts[1].second, 1e-9);
    EXPECT_NEAR(starts[2].first, starts[3].first, 1e-9);
    EXPECT_NEAR(starts[2].second, starts[3].second, 1e-9);
}

TEST(LineDrawing, JoinedStrokesAreOneRulePerLine) {
    std::vector<Stroke> strokes;
    for (int column = 0; column < 5; ++column)
        box_strokes(cell_at(196, column, 0), *box_arms(196), strokes);
    box_strokes(cell_at(196, 7, 0), *box_arms(196), strokes);  // after a gap
    const auto rules = joined(strokes);
    // Columns 0 to 4 touch and become one rule from 1 to 1 + 5 * 0.1 = 1.5. Columns 5 and 6 are
    // left out, so column 7 starts a second rule at 1.7.
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_NEAR(rules[0].x0, 1, 1e-9);
    EXPECT_NEAR(rules[0].x1, 1.5, 1e-9);
    EXPECT_NEAR(rules[1].x0, 1.7, 1e-9);
}

TEST(LineDrawing, BlocksFillTheirPartOfTheCell) {
    const TextCell full = cell_at(219, 0, 0);
    const Block block = *block_of(full);
    EXPECT_NEAR(block.height, full.line_pitch, 1e-9);
    EXPECT_NEAR(block.width, full.width, 1e-9);
    EXPECT_DOUBLE_EQ(block.grey, 0);
    const Block lower = *block_of(cell_at(220, 0, 0));
    // y grows downwards, so the lower half starts half a block height below the top of the full
    // one.
    EXPECT_NEAR(lower.y, block.y + block.height / 2, 1e-9);
    // Grey 0 is solid black and larger values are lighter.
    EXPECT_GT(block_of(cell_at(176, 0, 0))->grey, block_of(cell_at(178, 0, 0))->grey);
    EXPECT_FALSE(block_of(cell_at('A', 0, 0)));
}

}  // namespace
}  // namespace qv::printout
