#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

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

}  // namespace glass::testing
