// Printed pages drawn with cairo: a PDF of every page, or a PNG picture of
// one. Text is real text in DejaVu Sans Mono, each character stretched to its
// cell so that columns stay where the printer put them (a PDF can be searched
// and copied); line-drawing characters are strokes that join cell to cell;
// bit-image dots are round dots; rules and raster graphics are filled.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "printed_pages/page.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace qv::printout {

// Draws a page onto a context whose user unit is one inch.
void draw_page(cairo_t* cr, const Page& page);

// Writes the PDF in pieces; false from the writer stops the writing.
using WriteBytes = std::function<bool(const unsigned char* data, std::size_t size)>;

// A PDF written page by page: each page is drawn into it as it comes, one
// PDF page at its paper size, and need not be kept.
class PdfWriter {
  public:
    explicit PdfWriter(WriteBytes write);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    void add(const Page& page);
    // Ends the PDF; false when writing failed (or memory ran out).
    bool finish();
    // Why it failed: the drawing ran out of memory.
    bool out_of_memory() const { return out_of_memory_; }

  private:
    WriteBytes write_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    bool out_of_memory_ = false;
};

// The PDF of the document, one PDF page per page at its paper size; false
// when writing failed.
bool write_pdf(const Document& document, const WriteBytes& write);

// A PNG picture of a page at the resolution, on white; false when the file
// cannot be written.
bool write_png(const Page& page, const std::string& path, double dots_per_inch);

// Frees the fonts and caches that drawing keeps for the rest of the run;
// called at the end of a program so that leak checkers see a clean exit.
void release_drawing_caches();

}  // namespace qv::printout
