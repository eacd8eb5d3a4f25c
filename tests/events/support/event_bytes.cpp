/*
 * Builds records by appending their fields in stored order, so a field's offset is the sum of the
 * widths before it. Dates, times and the expiry are appended as given and must come in their exact
 * widths; the description and the header text are fitted to theirs. ScratchDir owns a temporary
 * directory from its constructor to its destructor.
 */
#include "support/event_bytes.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace qv::test {
namespace {

// Longer text is cut to the width, so a record keeps its size.
std::string padded(std::string text, std::size_t width, char pad) {
    text.resize(width, pad);
    return text;
}

}  // namespace

std::string le16(int value) {
    // The conversion wraps modulo 65536, so -1 is stored as FF FF.
    const auto bits = static_cast<std::uint16_t>(value);
    return {static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
}

std::string le32(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    return le16(static_cast<int>(bits & 0xFFFF)) + le16(static_cast<int>(bits >> 16));
}

std::string event_bytes(const EventLayout& fields) {
    const bool repeating = fields.type == 2 || fields.type == 3 || fields.type == 7;
    std::string bytes(1, static_cast<char>(fields.type));
    bytes += fields.date + fields.start_time + "0000";
    bytes += '\0';
    bytes += le32(fields.number) + le32(0);
    bytes += "   ";
    bytes += repeating ? "ynnnn" : "nnnnn";
    // Both forms are eight characters wide, so the fields after them do not shift.
    bytes += repeating ? "d 001000" : "  000000";
    bytes += fields.expiry + "00" + fields.display_on;
    bytes += padded(fields.description, 32, ' ');
    bytes += '\0';
    return bytes;
}

std::string reschedule_bytes(std::uint8_t state, std::int32_t number, const std::string& occurrence,
                             const std::string& new_date) {
    std::string bytes(1, static_cast<char>(state));
    bytes += occurrence + new_date + "0000" + "0000";
    bytes += '\0';
    return bytes + le32(number);
}

std::string header_bytes(const HeaderLayout& fields) {
    // Six words, then 8 + 4 + 16 + 31 bytes, make the 71.
    std::string bytes = le16(fields.events + 32) + le16(fields.deleted + 32) +
                        le16(fields.special) + le16(fields.reschedules) + le16(fields.version) +
                        le16(fields.size_hint);
    bytes += std::string(8, '\0');
    bytes += le32(fields.next_event_number);
    bytes += std::string(16, '\0');
    return bytes + padded(fields.text, 31, '\0');
}

ScratchDir::ScratchDir() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char name[] = "/tmp/qv-events-XXXXXX";
    dir_ = ::mkdtemp(name);
    dir_ += '/';
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // A test may have taken permissions away, and a directory its owner cannot write to cannot be
    // emptied. The error codes keep the destructor from throwing.
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(dir_, ignored);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
    // The temporary stream closes at the end of the statement, so the file can be read back on
    // return.
    std::ofstream(path(name), std::ios::binary) << bytes;
}

std::string ScratchDir::read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace qv::test
