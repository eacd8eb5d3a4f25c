// Streams cut off anywhere and streams of garbage: the reader never fails,
// gives at least one page, and puts nothing outside the paper; the drawing
// of such pages succeeds.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "printed_pages/drawing.h"
#include "printed_pages/printout.h"
#include "support/streams.h"

namespace qv::testing {
namespace {

using printout::Document;
using printout::Language;

// An ASSERT macro returns only from this function, so a document reports its first fault and the
// calling test carries on.
void expect_sound(const Document& document, const std::string& what) {
    ASSERT_FALSE(document.pages.empty()) << what;
    for (const auto& page : document.pages) {
        ASSERT_TRUE(page.width > 0 && page.height > 0) << what;
        for (const auto& cell : page.cells) {
            // For width, size and line pitch this is the only check; the positions are also held
            // to the paper below.
            ASSERT_TRUE(std::isfinite(cell.x) && std::isfinite(cell.baseline) &&
                        std::isfinite(cell.width) && std::isfinite(cell.size) &&
                        std::isfinite(cell.line_pitch))
                << what;
            // Only the left edge of a cell is tested across the page. Downwards a baseline may
            // pass the bottom by 0.2 inch, and a dot, further down, by 1 inch.
            ASSERT_TRUE(cell.x >= 0 && cell.x <= page.width && cell.baseline >= 0 &&
                        cell.baseline <= page.height + 0.2)
                << what << " cell at " << cell.x << ", " << cell.baseline;
        }
        for (const auto& dot : page.dots) {
            ASSERT_TRUE(dot.x >= 0 && dot.x <= page.width && dot.y >= 0 && dot.y <= page.height + 1)
                << what << " dot at " << dot.x << ", " << dot.y;
        }
        for (const auto& rule : page.rules) {
            // Rules must fit with their whole extent; 1e-9 allows for rounding in the sums.
            ASSERT_TRUE(rule.x >= 0 && rule.x + rule.width <= page.width + 1e-9 && rule.y >= 0 &&
                        rule.y + rule.height <= page.height + 1e-9)
                << what;
        }
    }
}

TEST(Robustness, StreamsCutOffAnywhereGiveWhatWasRead) {
    for (const std::string& driver : shipped_driver_names()) {
        const Bytes stream = driver_test_page(shipped_driver(driver));
        // Told once, from the whole stream. A short prefix may lack the telling commands and be
        // read as another language, and its cell count could not be compared with the others.
        const Language language = printout::detect_language(stream);
        std::size_t cells_before = 0;
        // Keeps the number of cuts bounded: 1200 bytes are cut at every second byte, fewer than
        // 1000 at every byte. The first cut, at length 0, is an empty stream.
        const std::size_t step = std::max<std::size_t>(1, stream.size() / 500);
        for (std::size_t length = 0; length <= stream.size(); length += step) {
            const std::span<const std::uint8_t> prefix(stream.data(), length);
            const Document document = printout::read_printout(prefix, {language, std::nullopt});
            expect_sound(document, driver + " cut at " + std::to_string(length));
            // Counted on the first page only: bytes added later may fill further pages but must
            // not take back what is already printed.
            const std::size_t cells = document.pages[0].cells.size();
            EXPECT_GE(cells, cells_before) << driver << " cut at " << length;  // only ever more
            cells_before = cells;
        }
    }
}

TEST(Robustness, GarbageNeverBreaksTheReaderOrTheDrawing) {
    // The fixed seed repeats the same garbage on every run, so a round number in a failure message
    // is enough to find the stream again. Adding or removing a call to random() changes all
    // streams after it.
    std::mt19937 random(14);
    // Bytes with many escapes, command letters and digits, so that commands
    // and their parameters are met often.
    const std::string alphabet =
        "\x1b\x1b\x1b\x0c\n\r\t\x0e\x0f&(*%ls0123456789+-.ABCDEKLYZ^@WaHVXRPp!x3J";
    for (int round = 0; round < 300; ++round) {
        Bytes garbage(1 + random() % 3000);
        for (auto& b : garbage) {
            // About one byte in three is arbitrary, the rest come from the alphabet, where ESC
            // stands three times to be drawn more often.
            b = random() % 3 == 0 ? static_cast<std::uint8_t>(random())
                                  : static_cast<std::uint8_t>(alphabet[random() % alphabet.size()]);
        }
        // The same bytes go through detection and through each reader, as what is text to one may
        // be a command to another.
        for (const Language language :
             {Language::automatic, Language::escp_9pin, Language::escp_24pin, Language::pcl}) {
            const Document document = printout::read_printout(garbage, {language, std::nullopt});
            expect_sound(document, "round " + std::to_string(round));
            // Drawing is tried in rounds 0, 30, up to 270, with four languages each: 40 documents.
            // The sink discards the bytes and reports success, so a false result comes from the
            // drawing itself.
            if (round % 30 == 0) {
                EXPECT_TRUE(printout::write_pdf(
                    document, [](const unsigned char*, std::size_t) { return true; }));
            }
        }
    }
}

TEST(Robustness, EmptyStreamIsOneBlankPage) {
    const Document document = printout::read_printout({});
    // One page and not none, which the access to pages[0] below depends on.
    ASSERT_EQ(document.pages.size(), 1u);
    EXPECT_TRUE(document.pages[0].empty());
}

}  // namespace
}  // namespace qv::testing
