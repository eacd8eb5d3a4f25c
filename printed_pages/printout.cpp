/*
 * Chooses the reader that turns a printer's byte stream into pages, and turns a page back into
 * plain lines of text. A language named in the options goes straight to its reader. With
 * automatic, the escape sequences are scanned for one that settles the language, and a stream
 * taken for ESC/P is then read twice, first to learn whether it needs 24 pins. The form returning
 * a Document wraps the one that hands on pages singly.
 */
#include "printed_pages/printout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>

#include "printed_pages/readers.h"

namespace qv::printout {
namespace {

constexpr std::uint8_t kEsc = 27;

bool lower_letter(std::uint8_t c) { return c >= 'a' && c <= 'z'; }
bool digit(std::uint8_t c) { return c >= '0' && c <= '9'; }

enum class Hint { none, pcl, escp };

// What the escape sequence at bytes[at] (just after ESC) says of the language.
Hint hint_at(std::span<const std::uint8_t> bytes, std::size_t at) {
    // Past the end this gives -1, which equals no byte value, so a sequence cut short fails the
    // tests below without reading outside the span.
    const auto byte = [&](std::size_t i) -> int {
        return at + i < bytes.size() ? bytes[at + i] : -1;
    };
    const int c = byte(0);
    if (c < 0) return Hint::none;
    // PCL: ESC & l 8 D, ESC * p 0 X, ESC ( s 3 B, ESC ( 1 0 U, ESC % - 1 2 3 4 5 X.
    if ((c == '&' || c == '*' || c == '(' || c == ')') && byte(1) >= 0 &&
        lower_letter(static_cast<std::uint8_t>(byte(1)))) {
        // The third byte must be an ASCII sign, point or digit: ESC ( t in ESC/P is followed by a
        // binary count, where 3 is byte 3 and not '3' (51).
        const int v = byte(2);
        if (v == '+' || v == '-' || v == '.' || (v >= 0 && digit(static_cast<std::uint8_t>(v)))) {
            return Hint::pcl;
        }
    }
    if ((c == '(' || c == ')') && byte(1) >= 0 && digit(static_cast<std::uint8_t>(byte(1)))) {
        return Hint::pcl;
    }
    if (c == '%' &&
        (byte(1) == '-' || (byte(1) >= 0 && digit(static_cast<std::uint8_t>(byte(1)))))) {
        return Hint::pcl;
    }
    // ESC/P: commands PCL does not have.
    static constexpr std::string_view kEscpCommands =
        "@x0123ADKLYZ^W!-45GHMPgJjlQC$\\\x0e\x0f\x12\x14";
    // ESC E passes none of these tests, as both languages have it, so the scan goes on to the next
    // ESC.
    if (kEscpCommands.find(static_cast<char>(c)) != std::string_view::npos) return Hint::escp;
    return Hint::none;
}

}  // namespace

Language detect_language(std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != kEsc) continue;
        switch (hint_at(bytes, i + 1)) {
            case Hint::pcl:
                return Language::pcl;
            case Hint::escp:
                return Language::escp_9pin;
            case Hint::none:
                break;
        }
    }
    // Plain text without a telling sequence, and an empty stream, end up here.
    return Language::escp_9pin;
}

ReadReport read_printout(std::span<const std::uint8_t> bytes, const ReadOptions& options,
                         const PageHandler& printed) {
    Language language = options.language;
    if (language == Language::automatic) language = detect_language(bytes);
    // The paper stays optional for PCL, so that a size set by the stream can still apply; ESC/P
    // gets Letter when none is given.
    if (language == Language::pcl) return detail::read_pcl(bytes, options.paper, printed);
    const Paper paper = options.paper.value_or(kLetter);
    bool pins24 = language == Language::escp_24pin;
    // A stream with commands only 24-pin printers know was made for one: a
    // first reading, whose pages are dropped, tells.
    if (options.language == Language::automatic) {
        const PageHandler dropped = [](Page&&) {};
        pins24 = detail::read_escp(bytes, false, paper, dropped).uses_24pin_commands;
    }
    return detail::read_escp(bytes, pins24, paper, printed).report;
}

Document read_printout(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
    Document document;
    document.report = read_printout(
        bytes, options, [&document](Page&& page) { document.pages.push_back(std::move(page)); });
    return document;
}

std::optional<Paper> paper_by_name(std::string_view name) {
    std::string lower;
    // The cast to unsigned char matters: std::tolower is undefined for negative values other than
    // EOF.
    for (const char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "letter") return kLetter;
    if (lower == "a4") return kA4;
    return std::nullopt;
}

std::vector<std::string> text_lines(const Page& page) {
    std::map<long, std::vector<const TextCell*>> rows;  // by baseline in 1/1000 inch
    for (const TextCell& cell : page.cells) {
        rows[std::lround(cell.baseline * 1000)].push_back(&cell);
    }
    std::vector<std::string> lines;
    for (auto& [baseline, cells] : rows) {
        // Stable, so characters struck over each other at the same x keep their order in
        // page.cells.
        std::stable_sort(cells.begin(), cells.end(),
                         [](const TextCell* a, const TextCell* b) { return a->x < b->x; });
        std::string line;
        // Starting at the first cell's x leaves the left margin out of the line.
        double end = cells.front()->x;
        for (const TextCell* cell : cells) {
            const double gap = cell->x - end;
            // With width 0.1, a cell at 1.3 after an end of 1.0 gets three spaces; gaps up to half
            // a width, and overlaps, get none.
            if (cell->width > 0 && gap > cell->width / 2) {
                line.append(static_cast<std::size_t>(std::lround(gap / cell->width)), ' ');
            }
            line += static_cast<char>(cell->code);
            end = cell->x + cell->width;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace qv::printout
