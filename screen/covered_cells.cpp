/*
 * Finds what a print has covered by comparing the screen before and after it.
 */
#include "screen/covered_cells.h"

namespace qv {

void CoveredCells::print_over(platform::CellScreen& cells, const std::function<void()>& print) {
    const auto before = cells.cells();
    print();
    const auto& after = cells.cells();
    // emplace leaves an index that is already kept as it is, so the oldest state survives later
    // prints.
    for (std::size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i]) saved_.emplace(i, before[i]);
}

void CoveredCells::restore(platform::CellScreen& cells) {
    for (const auto& [index, cell] : saved_) cells.cells()[index] = cell;
    saved_.clear();
}

}  // namespace qv
