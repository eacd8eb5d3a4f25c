/*
 * Turns the codes of line-drawing and block characters into geometry: strokes for 179 to 218,
 * rectangles for 176 to 178 and 219 to 223. box_arms looks up which arms leave the cell's centre,
 * box_strokes turns those arms into strokes that run out to the cell's edges, and joined merges
 * strokes that touch along one line, so that a rule across many cells becomes a single stroke.
 * block_of works from the cell alone. Nothing is kept from one call to the next.
 */
#include "printed_pages/line_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace qv::printout {
namespace {

constexpr Line N = Line::none, S = Line::single, D = Line::double_;

// Up, down, left, right of 179 to 218, in code order.
constexpr std::array<Arms, 40> kBoxArms{{
    {S, S, N, N},  // 179 │
    {S, S, S, N},  // 180 ┤
    {S, S, D, N},  // 181 ╡
    {D, D, S, N},  // 182 ╢
    {N, D, S, N},  // 183 ╖
    {N, S, D, N},  // 184 ╕
    {D, D, D, N},  // 185 ╣
    {D, D, N, N},  // 186 ║
    {N, D, D, N},  // 187 ╗
    {D, N, D, N},  // 188 ╝
    {D, N, S, N},  // 189 ╜
    {S, N, D, N},  // 190 ╛
    {N, S, S, N},  // 191 ┐
    {S, N, N, S},  // 192 └
    {S, N, S, S},  // 193 ┴
    {N, S, S, S},  // 194 ┬
    {S, S, N, S},  // 195 ├
    {N, N, S, S},  // 196 ─
    {S, S, S, S},  // 197 ┼
    {S, S, N, D},  // 198 ╞
    {D, D, N, S},  // 199 ╟
    {D, N, N, D},  // 200 ╚
    {N, D, N, D},  // 201 ╔
    {D, N, D, D},  // 202 ╩
    {N, D, D, D},  // 203 ╦
    {D, D, N, D},  // 204 ╠
    {N, N, D, D},  // 205 ═
    {D, D, D, D},  // 206 ╬
    {S, N, D, D},  // 207 ╧
    {D, N, S, S},  // 208 ╨
    {N, S, D, D},  // 209 ╤
    {N, D, S, S},  // 210 ╥
    {D, N, N, S},  // 211 ╙
    {S, N, N, D},  // 212 ╘
    {N, S, N, D},  // 213 ╒
    {N, D, N, S},  // 214 ╓
    {D, D, S, S},  // 215 ╫
    {S, S, D, D},  // 216 ╪
    {S, N, S, N},  // 217 ┘
    {N, S, N, S},  // 218 ┌
}};

// The order matters: opposite directions differ in the lowest bit alone, and the vertical pair
// comes before the horizontal one. opposite, sides and the loop in box_strokes rely on this.
enum Direction { kUp, kDown, kLeft, kRight };

Line arm(const Arms& a, int direction) {
    switch (direction) {
        case kUp:
            return a.up;
        case kDown:
            return a.down;
        case kLeft:
            return a.left;
        default:
            return a.right;
    }
}

int opposite(int direction) { return direction ^ 1; }

// The two sides of an arm, toward which its double lines lie.
std::array<int, 2> sides(int direction) {
    // The side of smaller coordinates, left or up, comes first; box_strokes therefore gives side_a
    // the negative offset.
    return direction <= kDown ? std::array<int, 2>{kLeft, kRight} : std::array<int, 2>{kUp, kDown};
}

}  // namespace

std::optional<Arms> box_arms(std::uint8_t code) {
    // Keeps the index inside the 40 entries: 179 gives 0 and 218 gives 39.
    if (code < 179 || code > 218) return std::nullopt;
    return kBoxArms[static_cast<std::size_t>(code - 179)];
}

// Appends to out without clearing it. Vertical arms reach half the line pitch from the centre, not
// half the height of the type, so that cells one line apart meet.
void box_strokes(const TextCell& cell, const Arms& arms, std::vector<Stroke>& out) {
    const double cx = cell.x + cell.width / 2, cy = cell.stroke_centre;
    // Half the gap of a double line, the same in every cell of a pitch.
    const double gap = std::min(0.02, 0.35 * std::min(cell.width, cell.line_pitch));
    for (int direction = kUp; direction <= kRight; ++direction) {
        const Line line = arm(arms, direction);
        if (line == Line::none) continue;
        const bool across = direction >= kLeft;
        const double ux = direction == kLeft ? -1 : direction == kRight ? 1 : 0;
        const double uy = direction == kUp ? -1 : direction == kDown ? 1 : 0;
        const double reach = across ? cell.width / 2 : cell.line_pitch / 2;
        const auto [side_a, side_b] = sides(direction);
        // A stroke at `offset` toward side_b, from t (along the arm) to the edge.
        const auto stroke = [&](double t, double offset, double weight) {
            const double ox = across ? 0 : offset, oy = across ? offset : 0;
            out.push_back({cx + ux * t + ox, cy + uy * t + oy, cx + ux * reach + ox,
                           cy + uy * reach + oy, weight});
        };
        if (line == Line::single) {
            const bool double_a = arm(arms, side_a) == Line::double_;
            const bool double_b = arm(arms, side_b) == Line::double_;
            double t = 0;
            // Code 199 (D, D, N, S): the right arm lies between two double arms and starts gap
            // right of the centre, on the nearer line. Code 214 (N, D, N, S): with one double side
            // and no left arm, it starts gap left of the centre and caps both lines. In code 210
            // the left arm exists, so t stays 0.
            if (double_a && double_b)
                t = gap;  // stops at the near line of a double
            else if ((double_a || double_b) && arm(arms, opposite(direction)) == Line::none)
                t = -gap;  // closes the double lines' ends
            stroke(t, 0, kSingleWeight);
            continue;
        }
        // In code 201 (N, D, N, D) the right arm's upper line starts gap left of the centre and
        // its lower line gap right of it, where the down arm's two lines start as well. The
        // opposite arm is tested before the other side, so in code 203 the upper line starts at
        // the centre and meets the left arm's.
        for (const int side : {side_a, side_b}) {
            const int other = side == side_a ? side_b : side_a;
            double t = 0;
            if (arm(arms, side) == Line::double_)
                t = gap;  // the inner corner
            else if (arm(arms, opposite(direction)) == Line::double_)
                t = 0;
            else if (arm(arms, other) == Line::double_)
                t = -gap;  // the outer corner
            stroke(t, side == side_a ? -gap : gap, kDoubleWeight);
        }
    }
}

// A stroke that is not horizontal is taken as vertical at its x0. The result comes grouped,
// vertical lines first, not in the order of the input.
std::vector<Stroke> joined(std::vector<Stroke> strokes) {
    // Grouped by direction, the line they lie on and their weight; compared on
    // a grid of a millionth of an inch, the sums of cell positions being inexact.
    struct Group {
        double at = 0, weight = 0;
        std::vector<std::pair<double, double>> pieces;
    };
    std::map<std::tuple<bool, long, long>, Group> lines;
    for (const Stroke& s : strokes) {
        const bool across = std::abs(s.y1 - s.y0) < 1e-9;
        const double at = across ? s.y0 : s.x0;
        Group& group = lines[{across, std::lround(at * 1e6), std::lround(s.weight * 1e6)}];
        group.at = at;
        group.weight = s.weight;
        group.pieces.push_back(across ? std::pair{std::min(s.x0, s.x1), std::max(s.x0, s.x1)}
                                      : std::pair{std::min(s.y0, s.y1), std::max(s.y0, s.y1)});
    }
    std::vector<Stroke> out;
    for (auto& entry : lines) {
        // Not a structured binding: clang 14 cannot capture one in the lambda.
        Group& group = entry.second;
        const bool across = std::get<0>(entry.first);
        const auto emit = [&](double from, double to) {
            out.push_back(across ? Stroke{from, group.at, to, group.at, group.weight}
                                 : Stroke{group.at, from, group.at, to, group.weight});
        };
        auto& pieces = group.pieces;
        std::sort(pieces.begin(), pieces.end());
        double from = pieces.front().first, to = pieces.front().second;
        // Sorted by start, the pieces merge in one pass: 0.25 to 0.35 and 0.35 to 0.45 become 0.25
        // to 0.45. The first piece meets itself and changes nothing.
        for (const auto& [a, b] : pieces) {
            if (a > to + 1e-6) {
                emit(from, to);
                from = a;
            }
            // A piece may end inside the run so far, which must not shrink.
            to = std::max(to, b);
        }
        emit(from, to);
    }
    return out;
}

std::optional<Block> block_of(const TextCell& cell) {
    // The block fills the whole line pitch, centred on the strokes: at 1/6 inch it begins 1/12
    // inch above them, so blocks on successive lines touch.
    const double top = cell.stroke_centre - cell.line_pitch / 2;
    const double w = cell.width, h = cell.line_pitch;
    switch (cell.code) {
        case 176:
            return Block{cell.x, top, w, h, 0.75};
        case 177:
            return Block{cell.x, top, w, h, 0.5};
        case 178:
            return Block{cell.x, top, w, h, 0.25};
        case 219:
            return Block{cell.x, top, w, h, 0};
        case 220:
            return Block{cell.x, top + h / 2, w, h / 2, 0};
        case 221:
            return Block{cell.x, top, w / 2, h, 0};
        case 222:
            return Block{cell.x + w / 2, top, w / 2, h, 0};
        case 223:
            return Block{cell.x, top, w, h / 2, 0};
        default:
            return std::nullopt;
    }
}

}  // namespace qv::printout
