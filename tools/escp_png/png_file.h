// A grey-scale picture and its PNG file, written without compression so that
// nothing beyond the standard library is needed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::escp {

struct GreyImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // row after row, 0 black, 255 white

    GreyImage(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h, 255) {}
    void darken(int x, int y, std::uint8_t grey) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        std::uint8_t& p = pixels[std::size_t(y) * width + x];
        if (grey < p) p = grey;
    }
};

// The PNG file of the picture; false when it cannot be written.
bool write_png(const std::string& path, const GreyImage& image);

}  // namespace qv::escp
