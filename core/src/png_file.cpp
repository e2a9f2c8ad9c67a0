/*
 * Turns RGBA pictures into PNG bytes and back with libpng, working in memory and leaving file
 * access to read_file_bytes and write_file_atomically. Writing goes through the row API:
 * encode_png checks the picture, allocates one buffer and hands it to write_png_rows, whose
 * callbacks fill it. Reading uses libpng's simplified API and looks at the size in the header
 * before room for the pixels is made. Failures come out as GlassError; on the writing side they
 * first travel by longjmp, so no C++ exception crosses libpng's frames.
 */
#include "glass/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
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
    // Only the address is held, so the image must be declared before its guard.
    png_image* image;
    ~ImageGuard() { png_image_free(image); }
};

// Where libpng's writer puts the file: a buffer of fixed capacity, so the
// callbacks never allocate (and never throw through libpng's C frames).
struct PngSink {
    // Not owned: encode_png keeps the buffer alive until the written part is copied out.
    std::uint8_t* data = nullptr;
    std::size_t capacity = 0;
    // Bytes written so far. It never passes capacity, which keeps the subtraction in sink_bytes
    // from wrapping.
    std::size_t size = 0;
    // The first text stands when write_png_rows fails without an error reported by libpng.
    char message[160] = "unknown failure";
};

void sink_bytes(png_structp png, png_bytep bytes, std::size_t count) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    // png_error does not return, so the copy below runs only when the bytes fit.
    if (count > sink->capacity - sink->size) {
        png_error(png, "the encoded picture outgrew its buffer");
    }
    std::memcpy(sink->data + sink->size, bytes, count);
    sink->size += count;
}

// Memory needs no flush, but a null callback would make libpng use its own, which takes the io
// pointer for a FILE.
void sink_flush(png_structp) {}

// libpng requires that an error handler never returns. The message is copied first, cut to the
// sink's array, because the jump abandons the frames it came from.
[[noreturn]] void on_png_error(png_structp png, png_const_charp message) {
    auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", message);
    png_longjmp(png, 1);
}

// Drops warnings, which libpng would print to stderr if given no handler.
void on_png_warning(png_structp, png_const_charp) {}

// Only plain C objects live in this frame, so libpng's longjmp on an error
// skips no destructor. Level 1 with the Up filter: the pictures are written
// to be looked at once, and on a 400 x 400 picture this is three times
// faster than the default level for about a quarter more bytes.
bool write_png_rows(const std::uint8_t* pixels, int width, int height, PngSink* sink) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, sink, on_png_error, on_png_warning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // The jump from on_png_error lands here. Neither pointer changes between setjmp and a jump, so
    // both still hold their values and can be destroyed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, sink, sink_bytes, sink_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        png_write_row(png, pixels + static_cast<std::size_t>(y) * stride);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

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
    // write_png_rows reads height rows of stride bytes without a check of its own, so the array's
    // size has to be settled here.
    if (picture.pixels.size() != stride * static_cast<std::size_t>(picture.height)) {
        throw GlassError("the picture holds " + std::to_string(picture.pixels.size()) +
                         " bytes, not the 4 * " + size_text(picture.width, picture.height) +
                         " its size needs");
    }
    // Filtered rows, deflate's worst growth, the chunk headers and the file's
    // fixed parts all fit well inside this.
    const std::size_t raw = (stride + 1) * static_cast<std::size_t>(picture.height);
    PngSink sink{};
    std::unique_ptr<std::uint8_t[]> buffer;
    try {
        sink.capacity = raw + raw / 16 + 4096;
        buffer = std::make_unique_for_overwrite<std::uint8_t[]>(sink.capacity);
    } catch (const std::bad_alloc&) {
        throw GlassError("not enough memory to encode a " + size_text(picture.width, picture.height) +
                         " picture");
    }
    sink.data = buffer.get();
    if (!write_png_rows(picture.pixels.data(), picture.width, picture.height, &sink)) {
        throw GlassError(std::string("cannot encode the picture as PNG: ") + sink.message);
    }
    // The buffer was never initialised, so only the part the sink filled is copied.
    return std::vector<std::uint8_t>(sink.data, sink.data + sink.size);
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
    // Only the header has been read so far, so an oversized picture is refused before its pixels
    // cost any memory.
    if (image.width > static_cast<png_uint_32>(max_width) ||
        image.height > static_cast<png_uint_32>(max_height)) {
        throw GlassError("the picture is " + size_text(image.width, image.height) + " pixels, larger than " +
                         size_text(max_width, max_height));
    }
    // Asks libpng to convert whatever the file holds to four bytes a pixel; it must be set before
    // the read is finished.
    image.format = PNG_FORMAT_RGBA;
    RgbaImage picture =
        RgbaImage::filled(static_cast<int>(image.width), static_cast<int>(image.height), 0, 0, 0, 0);
    // A row stride of 0 means rows packed without gaps, as RgbaImage keeps them.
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
