// qv_render_pages STREAM [RUNS]: how long qv5pdf's work takes for a printer
// stream (twelve month pages, say): reading it into pages, and drawing the
// PDF (into memory), each RUNS times (default 21); prints the median and the
// fastest run of each in milliseconds, with the pages and what they hold.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "printed_pages/drawing.h"
#include "printed_pages/printout.h"

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void print(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-22s median %8.2f ms   fastest %8.2f ms\n", what, times[times.size() / 2],
                times.front());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: qv_render_pages STREAM [RUNS]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    const int runs = argc == 3 ? std::max(1, std::atoi(argv[2])) : 21;

    std::vector<double> reading, drawing, whole;
    std::size_t pdf_size = 0;
    qv::printout::Document document;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        document = qv::printout::read_printout(bytes);
        const auto read = Clock::now();
        pdf_size = 0;
        qv::printout::write_pdf(document, [&](const unsigned char*, std::size_t size) {
            pdf_size += size;
            return true;
        });
        const auto drawn = Clock::now();
        reading.push_back(milliseconds(read - start));
        drawing.push_back(milliseconds(drawn - read));
        whole.push_back(milliseconds(drawn - start));
    }
    std::size_t cells = 0, dots = 0;
    for (const auto& page : document.pages) {
        cells += page.cells.size();
        dots += page.dots.size();
    }
    std::printf("%s: %zu bytes, %zu pages, %zu characters, %zu dots, PDF of %zu bytes\n", argv[1],
                bytes.size(), document.pages.size(), cells, dots, pdf_size);
    print("reading the stream", reading);
    print("drawing the PDF", drawing);
    print("both", whole);
    qv::printout::release_drawing_caches();
    return 0;
}
