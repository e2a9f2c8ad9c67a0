#include "glass/png_file.h"

#include <png.h>

#include <memory>
#include <new>
#include <string>

#include "glass/errors.h"
#include "glass/glass_export.h"
#include "glass/text_file.h"

namespace glass {
namespace {

// Frees what libpng holds for an image on every way out.
struct ImageGuard {
    png_image* image;
    ~ImageGuard() { png_image_free(image); }
};

std::string size_text(long long width, long long height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

std::vector<std::uint8_t> encode_png(const RgbaImage& picture) {
    if (picture.empty()) {
        throw GlassError("cannot write a picture of " + size_text(picture.width, picture.height) +
                         " pixels as PNG");
    }
    const std::size_t stride = static_cast<std::size_t>(picture.width) * 4;
    if (picture.pixels.size() != stride * static_cast<std::size_t>(picture.height)) {
        throw GlassError("the picture holds " + std::to_string(picture.pixels.size()) +
                         " bytes, not the 4 * " + size_text(picture.width, picture.height) +
                         " its size needs");
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    // Pictures here are checked and thrown away; speed matters more than size.
    image.flags = PNG_IMAGE_FLAG_FAST;
    ImageGuard guard{&image};

    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.pixels.data(), 0, nullptr)) {
        throw GlassError(std::string("cannot encode the picture as PNG: ") + image.message);
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        throw GlassError("not enough memory to encode a " + size_text(picture.width, picture.height) +
                         " picture");
    }
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.pixels.data(), 0, nullptr)) {
        throw GlassError(std::string("cannot encode the picture as PNG: ") + image.message);
    }
    bytes.resize(size);
    return bytes;
}

void write_png_file(const std::filesystem::path& path, const RgbaImage& picture) {
    write_file_atomically(path, encode_png(picture));
}

RgbaImage decode_png(std::span<const std::uint8_t> bytes, int max_width, int max_height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ImageGuard guard{&image};
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        throw GlassError(std::string("not a PNG picture: ") + image.message);
    }
    if (image.width > static_cast<png_uint_32>(max_width) ||
        image.height > static_cast<png_uint_32>(max_height)) {
        throw GlassError("the picture is " + size_text(image.width, image.height) + " pixels, larger than " +
                         size_text(max_width, max_height));
    }
    image.format = PNG_FORMAT_RGBA;
    RgbaImage picture =
        RgbaImage::filled(static_cast<int>(image.width), static_cast<int>(image.height), 0, 0, 0, 0);
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
        throw GlassError(std::string("cannot decode the PNG picture: ") + image.message);
    }
    return picture;
}

RgbaImage read_png_file(const std::filesystem::path& path, int max_width, int max_height) {
    const std::vector<std::uint8_t> bytes = read_file_bytes(path);
    try {
        return decode_png(bytes, max_width, max_height);
    } catch (const GlassError& e) {
        throw GlassError("'" + path.string() + "': " + e.what());
    }
}

}  // namespace glass
