// Printer byte streams read into printed pages, as the printer would print
// them: ESC/P for 9-pin and 24-pin dot-matrix printers, and PCL 5 for laser
// printers. Reading is pure (bytes in, pages out) and never fails: a stream
// that is cut off or holds garbage gives the pages of what could be read,
// and the report counts what was skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "printed_pages/page.h"

namespace qv::printout {

enum class Language { automatic, escp_9pin, escp_24pin, pcl };

struct Paper {
    double width = 8.5;  // inches, portrait
    double height = 11;
};
inline constexpr Paper kLetter{8.5, 11};
inline constexpr Paper kA4{8.27, 11.69};

struct ReadOptions {
    Language language = Language::automatic;
    // The paper in the printer; without it a stream's own page size applies
    // (Letter unless a PCL stream asks for another).
    std::optional<Paper> paper;
};

// The language a stream is written in, from its first commands that only one
// language has: PCL or 9-pin ESC/P (the reader tells 24-pin streams apart).
Language detect_language(std::span<const std::uint8_t> bytes);

// The pages a printer prints from the stream: any bytes at all (the entry
// point for fuzzing).
Document read_printout(std::span<const std::uint8_t> bytes, const ReadOptions& options = {});

// The same pages, each handed on as soon as it is finished and kept by no
// one else, so that a stream of any number of pages takes the memory of one;
// at least one page. Returns what was skipped.
ReadReport read_printout(std::span<const std::uint8_t> bytes, const ReadOptions& options,
                         const PageHandler& printed);

// "letter", "a4" (in any case); nothing for another name.
std::optional<Paper> paper_by_name(std::string_view name);

}  // namespace qv::printout
