// Cells that console text printed outside the windows has written over, kept
// as they were before it, so that the screen under the text can be put back
// when the text has had its say (the way a window gives back what it covered).
#pragma once

#include <cstddef>
#include <functional>
#include <map>

#include "platform/cells.h"

namespace qv {

class CoveredCells {
  public:
    // Runs print and keeps each cell it changed as it was before; a cell
    // printed over twice keeps its state from before the first time.
    void print_over(platform::CellScreen& cells, const std::function<void()>& print);
    // Puts the kept cells back and forgets them.
    void restore(platform::CellScreen& cells);
    bool empty() const { return saved_.empty(); }

  private:
    std::map<std::size_t, platform::Cell> saved_;  // by index into the screen
};

}  // namespace qv
