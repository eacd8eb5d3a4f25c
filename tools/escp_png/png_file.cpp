// PNG with stored deflate blocks: signature, IHDR, one IDAT holding a zlib
// stream of uncompressed blocks, IEND.
#include "png_file.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace qv::escp {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Starts at an offset so that chunk() can sum bytes already in the output without copying them.
// The table is built once, on the first call.
std::uint32_t crc32(const Bytes& bytes, std::size_t from) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < bytes.size(); ++i) c = table[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// PNG and zlib both store these numbers with the highest byte first.
void put32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(Bytes& out, const char* type, const Bytes& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because the checksum covers the type and data but not the
    // length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, crc32(out, start));
}

Bytes zlib_stored(const Bytes& raw) {
    Bytes z = {0x78, 0x01};
    std::size_t at = 0;
    do {
        // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465. The
        // loop runs at least once, which gives empty input the final block a stream needs.
        const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<std::uint8_t>(n & 0xFF));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        // The length is repeated with its bits inverted, low byte first again: 4465 is 71 11 in
        // hex, followed by 8E EE.
        z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
        z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
    } while (at < raw.size());
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : raw) {
        // Adler-32 over the raw bytes, not the block headers. Reducing at every step keeps both
        // sums below 65521, so they fit the two halves of the final word.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, b << 16 | a);
    return z;
}

}  // namespace

bool write_png(const std::string& path, const GreyImage& image) {
    Bytes raw;
    raw.reserve(std::size_t(image.width + 1) * image.height);
    for (int y = 0; y < image.height; ++y) {
        // Each row starts with its filter type, hence width + 1 bytes a row in the reservation
        // above.
        raw.push_back(0);  // no filter
        const auto row = image.pixels.begin() + std::ptrdiff_t(y) * image.width;
        raw.insert(raw.end(), row, row + image.width);
    }
    Bytes header;
    put32(header, static_cast<std::uint32_t>(image.width));
    put32(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, no interlace
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk(file, "IHDR", header);
    chunk(file, "IDAT", zlib_stored(raw));
    chunk(file, "IEND", {});
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return out.good();
}

}  // namespace qv::escp
