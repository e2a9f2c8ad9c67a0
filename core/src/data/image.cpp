/*
 * Makes pictures of a single colour and reports a negative size or a failed allocation as a
 * GlassError.
 */
#include "glass/image.h"

#include <cstddef>
#include <exception>
#include <string>

#include "glass/errors.h"

namespace glass {

RgbaImage RgbaImage::filled(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                            std::uint8_t a) {
    // This has to come before the casts to size_t, which would turn -1 into an enormous count.
    if (width < 0 || height < 0) {
        throw GlassError("picture size cannot be negative: " + std::to_string(width) + " x " +
                         std::to_string(height));
    }
    RgbaImage image;
    image.width = width;
    image.height = height;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    try {
        // resize sets the new bytes to zero, which the shortcut for an all-zero colour depends on.
        image.pixels.resize(count * 4);
    } catch (const std::exception&) {  // bad_alloc, or length_error past max_size()
        throw GlassError("not enough memory for a " + std::to_string(width) + " x " + std::to_string(height) +
                         " picture");
    }
    // The combined bits are zero only when all four channels are.
    if ((r | g | b | a) == 0) {
        return image;  // already zeroed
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
