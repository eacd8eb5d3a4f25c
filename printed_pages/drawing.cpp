/*
 * Draws a page of text cells, dots and rules with cairo, and writes pages out as a PDF stream or a
 * PNG file. Page coordinates are inches, and both writers scale the context before they call the
 * common page drawing. Cells are gone through twice: once for line characters, blocks and
 * underlines, once for type. Neighbouring cells, strokes and dots are merged first, so that fewer
 * and longer pieces reach cairo. Cairo keeps its errors in the context and surface, and the
 * writers read them at the end.
 */
#include "printed_pages/drawing.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/cp437.h"
#include "printed_pages/line_drawing.h"

namespace qv::printout {
namespace {

constexpr const char* kFontFamily = "DejaVu Sans Mono";
constexpr double kFontAdvance = 0.6021;   // DejaVu Sans Mono's advance, in em
constexpr double kUnderlineDrop = 0.018;  // below the baseline, inches
constexpr double kUnderlineWeight = 0.008;

// The second cell must begin where the first ends, within a millionth of an inch. Width and size
// must agree too, because draw_run makes one font matrix from the first cell of the run.
bool same_run(const TextCell& a, const TextCell& b) {
    return std::abs(a.baseline - b.baseline) < 1e-6 && a.style == b.style &&
           std::abs(a.width - b.width) < 1e-9 && std::abs(a.size - b.size) < 1e-9 &&
           std::abs(a.x + a.width - b.x) < 1e-6;
}

// The four faces of the font, made once per page drawing.
class Faces {
  public:
    // The index is the style bits themselves, so face() can mask a style and look it up directly.
    // This needs bold and italic to be the two lowest bits.
    Faces() {
        for (int s = 0; s < 4; ++s) {
            faces_[s] = cairo_toy_font_face_create(
                kFontFamily,
                s & style::kItalic ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
                s & style::kBold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        }
    }
    ~Faces() {
        for (cairo_font_face_t* face : faces_) cairo_font_face_destroy(face);
    }
    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;

    cairo_font_face_t* face(std::uint8_t style) const {
        return faces_[style & (style::kBold | style::kItalic)];
    }

  private:
    cairo_font_face_t* faces_[4] = {};
};

// Cells that follow one another on a line in one style, as one piece of text.
void draw_run(cairo_t* cr, const Faces& faces, const TextCell* first, std::size_t count) {
    std::string utf8;
    for (std::size_t i = 0; i < count; ++i)
        platform::append_utf8(utf8, platform::cp437_to_unicode(first[i].code));
    cairo_set_font_face(cr, faces.face(first->style));
    cairo_matrix_t matrix;
    // The horizontal scale makes the font's advance equal the cell width, whatever the height: a
    // cell 0.1 inch wide gives 0.1 / 0.6021 = 0.166, and 0.166 em-widths of 0.6021 are 0.1 inch
    // again.
    cairo_matrix_init_scale(&matrix, first->width / kFontAdvance, first->size);
    cairo_set_font_matrix(cr, &matrix);
    // Borrowed from the context, so it is not destroyed here; the glyph and cluster arrays are
    // allocated by cairo and freed below.
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    cairo_glyph_t* glyphs = nullptr;
    int glyph_count = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int cluster_count = 0;
    cairo_text_cluster_flags_t flags{};
    const cairo_status_t status = cairo_scaled_font_text_to_glyphs(
        font, first->x, first->baseline, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
        &glyph_count, &clusters, &cluster_count, &flags);
    if (status == CAIRO_STATUS_SUCCESS) {
        // One glyph a character: each stands at the left edge of its cell.
        if (static_cast<std::size_t>(glyph_count) == count) {
            for (std::size_t i = 0; i < count; ++i) {
                glyphs[i].x = first[i].x;
                glyphs[i].y = first[i].baseline;
            }
        }
        // The clusters tie the glyphs to their UTF-8 text, which lets a PDF keep the text
        // selectable.
        cairo_show_text_glyphs(cr, utf8.data(), static_cast<int>(utf8.size()), glyphs, glyph_count,
                               clusters, cluster_count, flags);
    }
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);
}

void draw_text(cairo_t* cr, const std::vector<TextCell>& cells) {
    const Faces faces;
    std::vector<TextCell> run;
    const auto flush = [&] {
        if (!run.empty()) draw_run(cr, faces, run.data(), run.size());
        run.clear();
    };
    for (const TextCell& cell : cells) {
        // A shape, or a cell too small to hold type (a motion index of 0).
        if (drawn_as_shape(cell.code) || cell.width < 1e-4 || cell.size < 1e-4) {
            flush();
            continue;
        }
        if (!run.empty() && !same_run(run.back(), cell)) flush();
        run.push_back(cell);
    }
    // The last run has no later cell to end it.
    flush();
}

void stroke_lines(cairo_t* cr, const std::vector<Stroke>& strokes, cairo_line_cap_t cap) {
    cairo_set_line_cap(cr, cap);
    // Strokes are grouped by weight in millionths of an inch, since one cairo path has one line
    // width: 0.008 becomes key 8000. The pointers hold because the strokes do not change
    // meanwhile.
    std::map<long, std::vector<const Stroke*>> by_weight;
    for (const Stroke& s : strokes) by_weight[std::lround(s.weight * 1e6)].push_back(&s);
    for (const auto& [weight, group] : by_weight) {
        cairo_set_line_width(cr, weight / 1e6);
        for (const Stroke* s : group) {
            cairo_move_to(cr, s->x0, s->y0);
            cairo_line_to(cr, s->x1, s->y1);
        }
        cairo_stroke(cr);
    }
}

// Line drawing, underlines and blocks of the text cells.
void draw_shapes(cairo_t* cr, const std::vector<TextCell>& cells) {
    // Strokes are collected over all cells so that they can be joined across cell borders. Blocks
    // are filled at once and therefore lie beneath the strokes.
    std::vector<Stroke> strokes, underlines;
    for (const TextCell& cell : cells) {
        if (cell.style & style::kUnderline) {
            const double y = cell.baseline + kUnderlineDrop;
            underlines.push_back({cell.x, y, cell.x + cell.width, y, kUnderlineWeight});
        }
        if (const auto arms = box_arms(cell.code)) {
            box_strokes(cell, *arms, strokes);
        } else if (const auto block = block_of(cell)) {
            cairo_set_source_rgb(cr, block->grey, block->grey, block->grey);
            cairo_rectangle(cr, block->x, block->y, block->width, block->height);
            cairo_fill(cr);
        }
    }
    // A block may have left its grey as the source colour.
    cairo_set_source_rgb(cr, 0, 0, 0);
    // Square caps reach half a line width past each end and so fill the corners where strokes
    // meet; underlines stop exactly at the cell edges.
    stroke_lines(cr, joined(std::move(strokes)), CAIRO_LINE_CAP_SQUARE);
    stroke_lines(cr, joined(std::move(underlines)), CAIRO_LINE_CAP_BUTT);
}

// Dots that touch along a row (or, left over, down a column) are drawn as
// one round-capped stroke: the same ink, far fewer shapes. Positions are
// compared on a grid finer than any printer's, as passes over a line reach
// the same dot by different sums.
void draw_dots(cairo_t* cr, const std::vector<Dot>& dots) {
    if (dots.empty()) return;
    constexpr double kGrid = 14400;  // per inch
    struct Key {
        long size, y, x;
        // Compares in the order the members are declared, size, then y, then x, so sorting puts
        // the dots of a row side by side. Reordering the members would break the runs below.
        auto operator<=>(const Key&) const = default;
    };
    std::vector<Key> keys;
    keys.reserve(dots.size());
    for (const Dot& d : dots) {
        keys.push_back(
            {std::lround(d.diameter * kGrid), std::lround(d.y * kGrid), std::lround(d.x * kGrid)});
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // The extra unit absorbs the rounding of the two positions: dots 1/72 inch across measure 200
    // units and join up to 201 units apart.
    const auto touching = [](const Key& a, long distance) { return distance <= a.size + 1; };

    std::vector<Stroke> runs;
    std::vector<Key> single;  // by size, x and y
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t j = i;
        // The distance is taken from the last dot joined, not the first, so a run can grow to any
        // length.
        while (j + 1 < keys.size() && keys[j + 1].size == keys[i].size &&
               keys[j + 1].y == keys[i].y && touching(keys[i], keys[j + 1].x - keys[j].x)) {
            ++j;
        }
        if (j > i) {
            runs.push_back({keys[i].x / kGrid, keys[i].y / kGrid, keys[j].x / kGrid,
                            keys[i].y / kGrid, keys[i].size / kGrid});
        } else {
            single.push_back({keys[i].size, keys[i].x, keys[i].y});
        }
        i = j + 1;
    }
    // With x and y swapped, the same ordering now brings the dots of a column together. Dots
    // already in a row run take no part.
    std::sort(single.begin(), single.end());
    for (std::size_t i = 0; i < single.size();) {
        std::size_t j = i;
        while (j + 1 < single.size() && single[j + 1].size == single[i].size &&
               single[j + 1].y == single[i].y &&
               touching(single[i], single[j + 1].x - single[j].x)) {
            ++j;
        }
        // Here y holds the column and x the place down it.
        runs.push_back({single[i].y / kGrid, single[i].x / kGrid, single[i].y / kGrid,
                        single[j].x / kGrid, single[i].size / kGrid});
        i = j + 1;
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    // A dot that joined nothing is a stroke of zero length, which cairo draws as a disc only with
    // round caps.
    stroke_lines(cr, runs, CAIRO_LINE_CAP_ROUND);
}

void draw_rules(cairo_t* cr, const std::vector<Rule>& rules) {
    for (const Rule& r : rules) {
        cairo_set_source_rgb(cr, r.grey, r.grey, r.grey);
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_fill(cr);
    }
}

// A refused write becomes a cairo error on the surface, where PdfWriter::finish() finds it.
cairo_status_t write_piece(void* closure, const unsigned char* data, unsigned int length) {
    const auto& write = *static_cast<const WriteBytes*>(closure);
    return write(data, length) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

// Expects a context already scaled to inches. Later layers cover earlier ones: rules, dots,
// shapes, then type. The save and restore keep the clip to the page from reaching the caller's
// next drawing.
void draw_page(cairo_t* cr, const Page& page) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, page.width, page.height);
    cairo_clip(cr);
    draw_rules(cr, page.rules);
    draw_dots(cr, page.dots);
    draw_shapes(cr, page.cells);
    cairo_set_source_rgb(cr, 0, 0, 0);
    draw_text(cr, page.cells);
    cairo_restore(cr);
}

namespace {
constexpr double kPoints = 72;
}  // namespace

// Cairo is given the address of write_, so the writer must stay at the same place in memory while
// its surface lives.
PdfWriter::PdfWriter(WriteBytes write) : write_(std::move(write)) {
    // Each page sets its own size before it is drawn.
    surface_ =
        cairo_pdf_surface_create_for_stream(write_piece, &write_, 8.5 * kPoints, 11 * kPoints);
    cr_ = cairo_create(surface_);
}

// If finish() was not called, destroying the surface finishes it and may still call write_, which
// outlives this body.
PdfWriter::~PdfWriter() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void PdfWriter::add(const Page& page) {
    // A cairo error is permanent in the context, so pages after a failure are skipped and finish()
    // reports it.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) return;
    cairo_pdf_surface_set_size(surface_, page.width * kPoints, page.height * kPoints);
    // The context is shared by all pages; without the reset the scales would multiply, 72 and then
    // 5184 on the second page.
    cairo_identity_matrix(cr_);
    cairo_scale(cr_, kPoints, kPoints);
    draw_page(cr_, page);
    cairo_show_page(cr_);
}

bool PdfWriter::finish() {
    // Finishing the surface writes out what is left, so a failed write may show only in the
    // surface status afterwards. The context's earlier error takes precedence.
    cairo_status_t status = cairo_status(cr_);
    cairo_surface_finish(surface_);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface_);
    out_of_memory_ = status == CAIRO_STATUS_NO_MEMORY;
    return status == CAIRO_STATUS_SUCCESS;
}

bool write_pdf(const Document& document, const WriteBytes& write) {
    PdfWriter pdf(write);
    for (const Page& page : document.pages) pdf.add(page);
    return pdf.finish();
}

bool write_png(const Page& page, const std::string& path, double dots_per_inch) {
    // At least one pixel each way, even for an empty page; 8.5 inches at 300 dots per inch give
    // 2550.
    const int width = std::max(1, static_cast<int>(std::lround(page.width * dots_per_inch)));
    const int height = std::max(1, static_cast<int>(std::lround(page.height * dots_per_inch)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    // A new image is all zero, which is black in this format, so the paper is painted first.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, dots_per_inch, dots_per_inch);
    draw_page(cr, page);
    cairo_destroy(cr);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS &&
                    cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace qv::printout

namespace qv::printout {

// For use when no cairo object is alive any more. Cairo goes first because its font caches hold
// fontconfig objects, which must be released before fontconfig shuts down.
void release_drawing_caches() {
    cairo_debug_reset_static_data();
    FcFini();
}

}  // namespace qv::printout
