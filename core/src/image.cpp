/*
 * Makes an RGBA picture of a single colour, four bytes a pixel, and reports a negative size or a
 * failed allocation as GlassError.
 */
#include "glass/image.h"

#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>

#include "glass/errors.h"

namespace glass {

RgbaImage RgbaImage::filled(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                            std::uint8_t a) {
    if (width < 0 || height < 0) {
        throw GlassError("picture size cannot be negative: " + std::to_string(width) + " x " +
                         std::to_string(height));
    }
    RgbaImage image;
    image.width = width;
    image.height = height;
    // Widened before multiplying: 50000 x 50000 is 2,500,000,000, more than a 32-bit int holds. A
    // side of 0 gives an empty picture.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    try {
        image.pixels.resize(count * 4);
    } catch (const std::bad_alloc&) {
        throw GlassError("not enough memory for a " + std::to_string(width) + " x " + std::to_string(height) +
                         " picture");
    } catch (const std::length_error&) {
        // resize throws length_error instead of bad_alloc when the size is beyond what a vector
        // can ever hold.
        throw GlassError("not enough memory for a " + std::to_string(width) + " x " + std::to_string(height) +
                         " picture");
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* p = image.pixels.data() + i * 4;
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    }
    return image;
}

}  // namespace glass
