// Golden hex for the printer tests: bytes as "1B 33 30".
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace qv::testing {

inline std::string hex(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (const std::uint8_t b : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X ", b);
        text += digits;
    }
    if (!text.empty()) text.pop_back();
    return text;
}

// One hex byte n times, apart by blanks.
inline std::string times(int n, const std::string& byte) {
    std::string text;
    for (int i = 0; i < n; ++i) text += (i ? " " : "") + byte;
    return text;
}

}  // namespace qv::testing
