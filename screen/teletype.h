// Console output into the cell screen: text written at the cursor the way the
// PC console prints it, keeping each cell's attribute, with line feed,
// carriage return, backspace and bell, scrolling at the bottom.
#pragma once

#include <functional>
#include <string_view>

#include "platform/cells.h"

namespace qv {

class Teletype {
  public:
    Teletype(platform::CellScreen& cells, std::function<void()> bell)
        : cells_(cells), bell_(std::move(bell)) {}

    void write(std::string_view text);
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

  private:
    void scroll_up();
    platform::CellScreen& cells_;
    std::function<void()> bell_;
};

}  // namespace qv
