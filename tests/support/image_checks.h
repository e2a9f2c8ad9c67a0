#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "glass/image.h"

namespace glass::testing {

using Pixel = std::array<std::uint8_t, 4>;

// The four bytes of pixel (x, y).
Pixel pixel_at(const RgbaImage& image, int x, int y);

// A width x height picture of random bytes, the same for the same seed.
RgbaImage random_picture(int width, int height, std::uint32_t seed);

// Same size and same bytes; otherwise says how many pixels differ and which
// one differs first.
::testing::AssertionResult same_pixels(const RgbaImage& expected, const RgbaImage& actual);

// A grid of cells on or off, as a picture's paint or a glass's offsets
// cover it.
struct Mask {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> on;
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height &&
               on[static_cast<std::size_t>(y) * width + x] != 0;
    }
};

// Where a picture shows paint (alpha above 0), and the top left corner of
// the box around it: (width, height) when it shows none.
struct Painted {
    Mask mask;
    int min_x = 0;
    int min_y = 0;
};
Painted painted(const RgbaImage& picture);

// Each cell on where any cell within `by` (a square) is on.
Mask grown(const Mask& m, int by);
// Each cell on where every cell within `by` (a square) is on.
Mask shrunk(const Mask& m, int by);

// For each cell, how many cells away (in the larger of the two directions)
// the nearest cell that is on lies: 0 on a cell that is on, width + height
// where none is.
std::vector<int> distances(const Mask& m);

// Connected regions (four neighbours) of at least `least` cells, each as its
// cells.
std::vector<std::vector<std::pair<int, int>>> regions(const Mask& m, std::size_t least = 1);

}  // namespace glass::testing
