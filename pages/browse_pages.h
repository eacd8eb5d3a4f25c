// A calendar file read back for the screen: its pages (split at form feeds)
// and lines (split at line feeds), and the cleaning that turns a printed
// month page line back into a screen line: the printer's attribute strings
// removed, the tabs of a Dot Matrix page laid out on the driver's tab stops,
// the column moves of a Laser page carried out, and text that ran into the
// next box cut with an arrow before the edge.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dates/names.h"
#include "print_driver/driver.h"

namespace qv {

inline constexpr std::uint8_t kOverflowMark = 0x1A;  // an arrow in code page 437
inline constexpr std::size_t kMostLineCharacters = 499;

class BrowseDocument {
  public:
    // The file's bytes and the box corner that marks a month page.
    BrowseDocument(std::string bytes, std::uint8_t top_left_corner);

    std::size_t pages() const { return page_starts_.size(); }
    bool month_page(std::size_t page) const;
    // The lines of a page, each without its line-break bytes; text after
    // the page's last line feed is not a line.
    std::vector<std::string> lines(std::size_t page) const;

  private:
    std::string_view page_bytes(std::size_t page) const;

    std::string bytes_;
    std::uint8_t corner_;
    std::vector<std::size_t> page_starts_;
};

// Cleans the lines of one month page as they are drawn, top to bottom.
class BrowseLineCleaner {
  public:
    BrowseLineCleaner(const PrintDriver& driver, std::string file_text, const DateNames& names);

    // Line of screen row r (0-21) of a drawing whose first scrolled line is `top`.
    std::string clean(std::string line, int row, int top);

  private:
    void title(std::string& line) const;
    void remove_strings(std::string& line, bool title_row) const;
    void lay_out_tabs(std::string& line, int row, int top) const;
    void carry_out_moves(std::string& line) const;
    static void remove_transparent_print(std::string& line);
    bool box_char(std::uint8_t c) const;
    bool edge_at(const std::string& line, std::size_t i) const;

    PrintDriver driver_;
    std::string file_text_;
    DateNames names_;
    int first_row_boxes_ = 7;  // boxes of the first week row, read on row 4
};

}  // namespace qv
