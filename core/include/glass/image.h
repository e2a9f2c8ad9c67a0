#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glass {

// An RGBA picture: four bytes R, G, B, A per pixel, rows from the top, each
// row from the left, no padding.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    static RgbaImage filled(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                            std::uint8_t a);

    bool empty() const { return width <= 0 || height <= 0; }
    std::size_t offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
               4;
    }
    std::uint8_t* pixel(int x, int y) { return pixels.data() + offset(x, y); }
    const std::uint8_t* pixel(int x, int y) const { return pixels.data() + offset(x, y); }

    friend bool operator==(const RgbaImage&, const RgbaImage&) = default;
};

}  // namespace glass
