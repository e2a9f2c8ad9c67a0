/*
 * Builds repeatable noise pictures and compares two pictures for gtest. The comparison checks
 * dimensions, then buffer lengths, then pixels, because the pixel loop reads both pictures within
 * the expected one's bounds. Its failure text shows the same pixel values that were compared.
 */
#include "image_checks.h"

#include <random>
#include <string>

namespace glass::testing {
namespace {

std::string describe(const Pixel& p) {
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ", " +
           std::to_string(p[3]) + ")";
}

}  // namespace

Pixel pixel_at(const RgbaImage& image, int x, int y) {
    const std::uint8_t* p = image.pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

RgbaImage random_picture(int width, int height, std::uint32_t seed) {
    // The standard fixes this engine's sequence but not the distribution's, so one seed can give
    // other bytes under another standard library.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    RgbaImage image = RgbaImage::filled(width, height, 0, 0, 0, 0);
    for (auto& b : image.pixels) {
        b = static_cast<std::uint8_t>(byte(random));
    }
    return image;
}

::testing::AssertionResult same_pixels(const RgbaImage& expected, const RgbaImage& actual) {
    if (expected.width != actual.width || expected.height != actual.height) {
        return ::testing::AssertionFailure() << "size " << actual.width << " x " << actual.height
                                             << ", expected " << expected.width << " x " << expected.height;
    }
    // The buffer is a separate member from width and height, so equal dimensions do not prove
    // equal lengths.
    if (expected.pixels.size() != actual.pixels.size()) {
        return ::testing::AssertionFailure()
               << actual.pixels.size() << " bytes, expected " << expected.pixels.size();
    }
    long long differing = 0;
    std::string first;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const Pixel e = pixel_at(expected, x, y);
            const Pixel a = pixel_at(actual, x, y);
            // The count rises only on a mismatch, and the postfix form yields 0 just once, so
            // `first` keeps the topmost, then leftmost, difference.
            if (e != a && differing++ == 0) {
                first = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + describe(a) +
                        ", expected " + describe(e);
            }
        }
    }
    if (differing > 0) {
        return ::testing::AssertionFailure() << differing << " pixels differ; first: " << first;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace glass::testing
