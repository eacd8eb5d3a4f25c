// The bytes of one fixed-size record of the events file, and the few ways its
// fields are encoded: fixed-width text, and little-endian 16- and 32-bit
// signed integers. The record types of records.h build on it and give every
// field a name, so that each offset is written down once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace qv {

template <std::size_t N>
class RecordBytes {
  public:
    static constexpr std::size_t kSize = N;

    RecordBytes() = default;
    explicit RecordBytes(std::span<const std::uint8_t, N> bytes) {
        std::memcpy(bytes_.data(), bytes.data(), N);
    }

    const std::array<std::uint8_t, N>& bytes() const { return bytes_; }
    std::array<std::uint8_t, N>& bytes() { return bytes_; }

    friend bool operator==(const RecordBytes&, const RecordBytes&) = default;

  protected:
    std::string_view text(std::size_t offset, std::size_t width) const {
        return {reinterpret_cast<const char*>(bytes_.data()) + offset, width};
    }

    // The text of a field up to its first NUL.
    std::string_view text_to_nul(std::size_t offset, std::size_t width) const {
        const std::string_view all = text(offset, width);
        return all.substr(0, all.find('\0'));
    }

    // Writes exactly width bytes: the text, cut or padded with pad.
    void set_text(std::size_t offset, std::size_t width, std::string_view value, char pad = ' ') {
        for (std::size_t i = 0; i < width; ++i)
            bytes_[offset + i] = static_cast<std::uint8_t>(i < value.size() ? value[i] : pad);
    }

    std::int16_t int16_at(std::size_t offset) const {
        return static_cast<std::int16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
    }
    void set_int16_at(std::size_t offset, std::int16_t value) {
        const auto bits = static_cast<std::uint16_t>(value);
        bytes_[offset] = static_cast<std::uint8_t>(bits);
        bytes_[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
    }

    std::int32_t int32_at(std::size_t offset) const {
        std::uint32_t bits = 0;
        for (std::size_t i = 4; i-- > 0;) bits = bits << 8 | bytes_[offset + i];
        return static_cast<std::int32_t>(bits);
    }
    void set_int32_at(std::size_t offset, std::int32_t value) {
        auto bits = static_cast<std::uint32_t>(value);
        for (std::size_t i = 0; i < 4; ++i, bits >>= 8)
            bytes_[offset + i] = static_cast<std::uint8_t>(bits);
    }

    std::array<std::uint8_t, N> bytes_{};
};

}  // namespace qv
