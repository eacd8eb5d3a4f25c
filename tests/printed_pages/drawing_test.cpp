// Pages drawn: the PDF's text read back by pdftotext stands in its lines,
// and the PNG picture has its rules where the line-drawing characters join.
#include "printed_pages/drawing.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "printed_pages/printout.h"
#include "support/streams.h"

namespace qv::testing {
namespace {

namespace fs = std::filesystem;
using printout::Document;

// Its TearDown runs once, after the last test, when no drawing needs the cached data any longer.
class ReleaseCaches : public ::testing::Environment {
    void TearDown() override { printout::release_drawing_caches(); }
};
// The initialiser registers the environment before main starts the tests. GoogleTest takes
// ownership of the object, so nothing here deletes it.
const auto* const kReleaseCaches = ::testing::AddGlobalTestEnvironment(new ReleaseCaches);

// Gives each test its own directory. The path ends in a slash, so file names are simply appended
// to it.
class DrawingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/qv-printout-XXXXXX";
        dir_ = std::string(::mkdtemp(name)) + "/";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string pdf_of(const Document& document) {
        const std::string path = dir_ + "out.pdf";
        std::ofstream out(path, std::ios::binary);
        // The writer hands over its bytes in pieces, and the stream's state after each piece is
        // the answer, so a full disk makes write_pdf fail. The stream is closed on leaving the
        // function, which is why callers can open the returned path at once.
        EXPECT_TRUE(printout::write_pdf(document, [&](const unsigned char* data, std::size_t size) {
            out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
            return out.good();
        }));
        return path;
    }

    // pdftotext's lines of the PDF, each with its runs of blanks made one.
    static std::vector<std::string> text_of(const std::string& pdf) {
        std::vector<std::string> lines;
        FILE* pipe = ::popen(("pdftotext -layout '" + pdf + "' - 2>/dev/null").c_str(), "r");
        if (!pipe) return lines;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            // Extraction word by word drops the line end and the padding that -layout adds: "
            // nine    little " becomes "nine little". Lines without a word are left out.
            std::istringstream words(buffer);
            std::string word, line;
            while (words >> word) line += (line.empty() ? "" : " ") + word;
            if (!line.empty()) lines.push_back(line);
        }
        ::pclose(pipe);
        return lines;
    }

    std::string dir_;
};

TEST_F(DrawingTest, PdfTextIsRealTextInItsLines) {
    // The shell's exit status tells whether the tool is installed; a machine without it skips the
    // test and does not fail it.
    if (std::system("command -v pdftotext >/dev/null") != 0) GTEST_SKIP() << "no pdftotext";
    // The rules of the boxes are absent from this list, so they must not come back as characters
    // among the words.
    const std::vector<std::string> expected{
        "This is Double", "This is normal",    "This is comprs",   "This is normal",
        "This should be", "nine little boxes", "of straight lines"};
    for (const std::string& driver : shipped_driver_names()) {
        const Document document = printout::read_printout(driver_test_page(shipped_driver(driver)));
        std::vector<std::string> lines = text_of(pdf_of(document));
        std::erase(lines, "\f");
        EXPECT_EQ(lines, expected) << driver;
    }
}

TEST_F(DrawingTest, PdfHasOnePageForEachPage) {
    if (std::system("command -v pdfinfo >/dev/null") != 0) GTEST_SKIP() << "no pdfinfo";
    // Each form feed closes a page, and the one after C must not open an empty fourth.
    const std::string pdf = pdf_of(printout::read_printout(bytes_of("A\fB\fC\f")));
    FILE* pipe = ::popen(("pdfinfo '" + pdf + "'").c_str(), "r");
    ASSERT_TRUE(pipe);
    char buffer[256];
    std::string info;
    while (std::fgets(buffer, sizeof buffer, pipe)) info += buffer;
    ::pclose(pipe);
    std::istringstream fields(info.substr(info.find("Pages:") + 6));
    int pages = 0;
    fields >> pages;
    EXPECT_EQ(pages, 3) << info;
    // Letter paper in points: 8.5 x 72 = 612 and 11 x 72 = 792.
    EXPECT_NE(info.find("612 x 792 pts"), std::string::npos) << info;
}

TEST_F(DrawingTest, PngShowsRulesWhereBoxCharactersJoin) {
    constexpr double kDpi = 100;
    const Document document =
        printout::read_printout(driver_test_page(shipped_driver("HPLJIIPP.PD5")));
    const std::string path = dir_ + "page.png";
    ASSERT_TRUE(printout::write_png(document.pages[0], path, kDpi));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    // At 100 dots per inch the paper of 8.5 x 11 in gives 850 x 1100 pixels.
    EXPECT_EQ(cairo_image_surface_get_width(png), 850);
    EXPECT_EQ(cairo_image_surface_get_height(png), 1100);
    // Takes inches from the top left corner, the unit of the cells, and cuts them down to a whole
    // pixel. Rows are found through the stride, since cairo may pad them.
    const auto dark = [&](double x, double y) {
        const int px = static_cast<int>(x * kDpi), py = static_cast<int>(y * kDpi);
        const unsigned char* row =
            cairo_image_surface_get_data(png) + py * cairo_image_surface_get_stride(png);
        return row[4 * px + 1] < 128;  // green of BGRx
    };
    const printout::TextCell* top_left = nullptr;
    const printout::TextCell* bottom_left = nullptr;
    for (const auto& cell : document.pages[0].cells) {
        // Codes 218 and 192 are the box's upper and lower left corners. The pointers stay valid
        // because the document is const and outlives them.
        if (cell.code == 218) top_left = &cell;
        if (cell.code == 192) bottom_left = &cell;
    }
    ASSERT_TRUE(top_left && bottom_left);
    const double rule_x = top_left->x + top_left->width / 2;
    // Steps of 0.01 in are one pixel at this density. The walk runs from one corner's stroke to
    // the other's, across the borders between text lines, so a gap where two characters should
    // join is found.
    for (double y = top_left->stroke_centre; y <= bottom_left->stroke_centre; y += 0.01) {
        EXPECT_TRUE(dark(rule_x, y)) << "left rule at " << y;
        // Guards against a picture that is dark all over, which would pass the check above: two
        // points to the right of the rule must not both be dark.
        EXPECT_FALSE(dark(rule_x + 0.05, y + 0.001) && dark(rule_x + 0.15, y + 0.05)) << y;
    }
    // A row has 40 characters, so from the middle of the first to the middle of the last are 39
    // steps of 0.1 in, 3.9 in.
    for (double x = rule_x; x <= rule_x + 3.9; x += 0.01) {
        EXPECT_TRUE(dark(x, top_left->stroke_centre)) << "top rule at " << x;
    }
    cairo_surface_destroy(png);
}

// The moon marks of a laser month page, ☺ and ☻ sent as transparent print
// data, are drawn as the faces: ink in their cells, more in the dark one.
TEST_F(DrawingTest, PngDrawsTransparentPrintData) {
    constexpr double kDpi = 200;
    // Each ESC &p1X announces one byte of data, so 01 and 02 are to be printed although they are
    // control codes.
    const Document document = printout::read_printout(bytes_of("\x1b"
                                                               "E\x1b&p1X\x01\x1b&p1X\x02"),
                                                      {printout::Language::pcl, {}});
    const auto& cells = document.pages[0].cells;
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].code, 1);
    EXPECT_EQ(cells[1].code, 2);
    const std::string path = dir_ + "marks.png";
    ASSERT_TRUE(printout::write_png(document.pages[0], path, kDpi));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    // Counts the dark pixels in a box of the cell's width, reaching from one type size above the
    // baseline down to it.
    const auto ink = [&](const printout::TextCell& cell) {
        int dark = 0;
        for (int py = static_cast<int>((cell.baseline - cell.size) * kDpi);
             py <= static_cast<int>(cell.baseline * kDpi); ++py) {
            const unsigned char* row =
                cairo_image_surface_get_data(png) + py * cairo_image_surface_get_stride(png);
            for (int px = static_cast<int>(cell.x * kDpi);
                 px < static_cast<int>((cell.x + cell.width) * kDpi); ++px) {
                if (row[4 * px + 1] < 128) ++dark;
            }
        }
        return dark;
    };
    const int light_face = ink(cells[0]), dark_face = ink(cells[1]);
    // The lower bound rules out an empty cell or a few stray dots; the comparison below rules out
    // the same face drawn twice.
    EXPECT_GT(light_face, 20);
    EXPECT_GT(dark_face, light_face);
    cairo_surface_destroy(png);
}

// Pages go into the PDF as they come: each page read is handed on at once
// (the reader keeps none), and the PDF has its bytes written before the next
// page is added, so neither grows with the number of pages.
TEST_F(DrawingTest, PagesAreReadAndWrittenOneAtATime) {
    std::size_t written = 0;
    printout::PdfWriter pdf([&](const unsigned char*, std::size_t size) {
        written += size;
        return true;
    });
    std::vector<std::size_t> written_before;  // as each page arrived
    std::string texts;
    const auto report =
        printout::read_printout(bytes_of("one\fsecond\fthird\f"), {}, [&](printout::Page&& page) {
            // Noted before the page is added, so each entry covers the earlier pages only: entry 1
            // is taken with the first page added, entry 2 with the second.
            written_before.push_back(written);
            for (const auto& cell : page.cells) texts += static_cast<char>(cell.code);
            texts += '/';
            pdf.add(page);
        });
    EXPECT_EQ(report.unknown_commands, 0);
    // The slash is added once per page, so this also shows the order of the pages and that the
    // last form feed brings no empty one.
    EXPECT_EQ(texts, "one/second/third/");
    ASSERT_EQ(written_before.size(), 3u);
    EXPECT_LT(written_before[1], written_before[2]) << "the second page was written at once";
    EXPECT_TRUE(pdf.finish());
    // Finishing has to write too, after the third page's entry was taken.
    EXPECT_GT(written, written_before[2]);
}

TEST_F(DrawingTest, FailedWritesAreReported) {
    const Document document = printout::read_printout(bytes_of("A"));
    // This sink refuses every piece, and the failure must come back through write_pdf's result.
    EXPECT_FALSE(
        printout::write_pdf(document, [](const unsigned char*, std::size_t) { return false; }));
    // The directory does not exist and is not created, so the picture cannot be saved.
    EXPECT_FALSE(printout::write_png(document.pages[0], dir_ + "missing/page.png", 50));
}

}  // namespace
}  // namespace qv::testing
