// Printer streams as the PDF renderer reads them: any bytes in any of the
// printer languages give at least one page, and small documents are drawn.
//
// The first byte picks the language and the paper.
#include <cstdlib>

#include "printed_pages/drawing.h"
#include "printed_pages/printout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qv::printout;
    if (size == 0) return 0;
    const Language languages[] = {Language::automatic, Language::escp_9pin, Language::escp_24pin,
                                  Language::pcl};
    ReadOptions options;
    options.language = languages[data[0] % 4];
    if (data[0] & 4) options.paper = data[0] & 8 ? kA4 : kLetter;
    const std::span<const std::uint8_t> stream(data + 1, size - 1);
    detect_language(stream);
    const Document document = read_printout(stream, options);
    if (document.pages.empty()) std::abort();
    for (const Page& page : document.pages) text_lines(page);
    if (document.pages.size() <= 2 && (data[0] & 16)) {
        std::size_t written = 0;
        write_pdf(document, [&](const unsigned char*, std::size_t n) {
            written += n;
            return true;
        });
    }
    return 0;
}
