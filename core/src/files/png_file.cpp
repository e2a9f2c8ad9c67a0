#include "files/png_file.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "files/text_file.h"
#include "glass/errors.h"
#include "glass/file_write.h"

namespace glass {
namespace {

// Frees what libpng holds for an image on every way out.
struct ImageGuard {
    png_image* image;
    // png_image_free does nothing once libpng has released its state, so this also suits the path
    // where the read has already finished.
    ~ImageGuard() { png_image_free(image); }
};

// Where libpng's writer puts the file: a buffer of fixed capacity, so the
// callbacks never allocate (and never throw through libpng's C frames).
struct PngSink {
    // Borrowed from encode_png, which owns the buffer. `size` never exceeds `capacity`, and
    // sink_bytes relies on that.
    std::uint8_t* data = nullptr;
    std::size_t capacity = 0;
    std::size_t size = 0;
    // The initial text is what gets reported when libpng fails without calling the error callback,
    // as when a struct cannot be created.
    char message[160] = "unknown failure";
};

void sink_bytes(png_structp png, png_bytep bytes, std::size_t count) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    // Compared by subtraction because size + count could wrap. png_error does not return, so the
    // copy below runs only when the bytes fit.
    if (count > sink->capacity - sink->size) {
        png_error(png, "the encoded picture outgrew its buffer");
    }
    std::memcpy(sink->data + sink->size, bytes, count);
    sink->size += count;
}

// The bytes are already in memory. The empty function is still needed: given a null flush
// callback, libpng may fall back to its own, which treats the sink as a stdio FILE.
void sink_flush(png_structp) {}

// libpng requires that an error callback never returns. The text is copied, cut to fit if need be,
// before the jump to the setjmp in write_png_rows.
[[noreturn]] void on_png_error(png_structp png, png_const_charp message) {
    auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", message);
    png_longjmp(png, 1);
}

// Drops warnings, which libpng would otherwise print to standard error.
void on_png_warning(png_structp, png_const_charp) {}

// Only plain C objects live in this frame, so libpng's longjmp on an error
// skips no destructor. Level 1 with the Up filter: the pictures are written
// to be looked at once, and on a 400 x 400 picture this is three times
// faster than the default level for about a quarter more bytes.
bool write_png_rows(const std::uint8_t* pixels, int width, int height, PngSink* sink) {
    // The sink is registered here as the error pointer and again below as the output pointer, so
    // both callbacks reach the same object.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, sink, on_png_error, on_png_warning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Must come before the calls below that can raise an error, since the error callback jumps
    // here. Neither `png` nor `info` changes between this point and such a jump, so both still
    // hold valid values for the clean-up.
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

// Each byte is widened before its shift, as a promoted int would overflow for a first byte of 0x80
// or more. 00 00 01 90 gives 400.
std::uint32_t big_endian(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

// The bytes the rows of a picture take once inflated: a filter byte and the
// packed pixels per row, over the seven passes of Adam7 when interlaced.
unsigned long long inflated_rows_size(std::uint32_t width, std::uint32_t height, int bit_depth,
                                      int colour_type, bool interlaced) {
    // Greyscale (0) and palette (3) pictures carry one sample per pixel and take the default
    // branch.
    int channels = 1;
    switch (colour_type) {
        case 2:
            channels = 3;
            break;
        case 4:
            channels = 2;
            break;
        case 6:
            channels = 4;
            break;
        default:
            break;
    }
    const unsigned long long bits =
        static_cast<unsigned long long>(channels) * static_cast<unsigned>(bit_depth);
    const auto rows = [bits](unsigned long long w, unsigned long long h) {
        // A pass without pixels has no filter bytes either, hence the zero. Pixels are packed and
        // rounded up to whole bytes: 10 pixels of 1 bit take 2 bytes plus the filter byte, 3 per
        // row. A plain 400 x 400 RGBA picture at 8 bits needs 400 * 1601 = 640,400.
        return w == 0 || h == 0 ? 0 : h * (1 + (w * bits + 7) / 8);
    };
    if (!interlaced) {
        return rows(width, height);
    }
    // The first column and row of a pass, then the steps between its pixels.
    struct Pass {
        unsigned x0, y0, dx, dy;
    };
    constexpr Pass passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    unsigned long long total = 0;
    for (const Pass& p : passes) {
        // Rounds up the number of columns the pass touches: for width 10 in the second pass, (10 -
        // 4 + 7) / 8 = 1. The comparison comes first because the subtraction is unsigned and would
        // wrap for a width below x0.
        const unsigned long long w = width > p.x0 ? (width - p.x0 + p.dx - 1) / p.dx : 0;
        const unsigned long long h = height > p.y0 ? (height - p.y0 + p.dy - 1) / p.dy : 0;
        total += rows(w, h);
    }
    return total;
}

// Refuses pixel data that inflates beyond what the declared picture needs,
// inflating no further than one byte past that: a small file whose data
// inflates to gigabytes (a decompression bomb) costs no more than an honest
// picture of its size. Anything else wrong is left for libpng to name.
void check_inflated_size(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t signature = 8;
    // Signature, chunk length and type, and the 13 bytes of IHDR data make 29 bytes. The last
    // field used below, the interlace flag, sits at offset 28, so this one test covers the header
    // reads.
    if (bytes.size() < signature + 8 + 13 ||
        std::string_view(reinterpret_cast<const char*>(bytes.data() + 12), 4) != "IHDR") {
        return;
    }
    const std::uint8_t* ihdr = bytes.data() + 16;
    const std::uint32_t width = big_endian(ihdr);
    const std::uint32_t height = big_endian(ihdr + 4);
    const unsigned long long needed = inflated_rows_size(width, height, ihdr[8], ihdr[9], ihdr[12] == 1);

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return;
    }
    // Releases zlib's state on the early returns and on the throw alike.
    struct End {
        z_stream* stream;
        ~End() { inflateEnd(stream); }
    } end{&stream};
    // The inflated bytes are thrown away; only their number matters.
    unsigned char scratch[1 << 14];
    unsigned long long inflated = 0;
    std::size_t at = signature;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, so 12 bytes
    // besides the data. This condition also keeps the subtraction in the length test below from
    // wrapping.
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = big_endian(bytes.data() + at);
        const std::string_view type(reinterpret_cast<const char*>(bytes.data() + at + 4), 4);
        if (length > bytes.size() - at - 12 || type == "IEND") {
            return;
        }
        // The IDAT chunks of a PNG form one zlib stream cut into pieces, so the inflate state
        // carries over from chunk to chunk and must not be reset here.
        if (type == "IDAT") {
            stream.next_in = const_cast<std::uint8_t*>(bytes.data() + at + 8);
            stream.avail_in = length;
            while (stream.avail_in > 0) {
                stream.next_out = scratch;
                stream.avail_out = sizeof scratch;
                const int status = inflate(&stream, Z_NO_FLUSH);
                // Counted before the status is looked at, so the output of the call that ends the
                // stream is compared with the limit as well.
                inflated += sizeof scratch - stream.avail_out;
                if (inflated > needed) {
                    throw GlassError("its pixel data inflates to more than the " + std::to_string(needed) +
                                     " bytes a " + size_text(width, height) + " picture needs");
                }
                if (status != Z_OK) {
                    return;
                }
            }
        }
        at += 12 + length;
    }
}

}  // namespace

std::vector<std::uint8_t> encode_png(const RgbaImage& picture) {
    if (picture.empty()) {
        throw GlassError("cannot write a picture of " + size_text(picture.width, picture.height) +
                         " pixels as PNG");
    }
    const std::size_t stride = static_cast<std::size_t>(picture.width) * 4;
    // write_png_rows walks height * stride bytes from a bare pointer, so a mismatch has to be
    // caught here.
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
        // For 400 x 400 this is 640,400 + 40,025 + 4,096 = 684,521 bytes. The buffer is left
        // uninitialised, since only the part the sink has filled is copied out.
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
    return std::vector<std::uint8_t>(sink.data, sink.data + sink.size);
}

void write_png_file(const std::filesystem::path& path, const RgbaImage& picture) {
    // The encoding finishes before the writer is called, so a picture that cannot be encoded never
    // touches the file.
    write_file_atomically(path, encode_png(picture));
}

RgbaImage decode_png(std::span<const std::uint8_t> bytes, int max_width, int max_height) {
    static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.empty()) {
        throw GlassError("not a PNG picture: the file is empty");
    }
    // The length test must come first, as std::equal reads eight bytes from the input.
    if (bytes.size() < sizeof signature ||
        !std::equal(signature, signature + sizeof signature, bytes.begin())) {
        throw GlassError("not a PNG picture: it does not start with the PNG signature");
    }
    png_image image{};
    // libpng checks this field and refuses the image when it does not match.
    image.version = PNG_IMAGE_VERSION;
    ImageGuard guard{&image};
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        throw GlassError(std::string("not a PNG picture: ") + image.message);
    }
    // Passing this test also makes the casts to int below exact, since neither side can then
    // exceed an int limit.
    if (image.width > static_cast<png_uint_32>(max_width) ||
        image.height > static_cast<png_uint_32>(max_height)) {
        throw GlassError("the picture is " + size_text(image.width, image.height) + " pixels, larger than " +
                         size_text(max_width, max_height));
    }
    check_inflated_size(bytes);
    // Set after the header is read, which fills in the file's own format, and before the pixels
    // are, so that libpng converts to 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    RgbaImage picture =
        RgbaImage::filled(static_cast<int>(image.width), static_cast<int>(image.height), 0, 0, 0, 0);
    // A row stride of 0 means tightly packed rows, which is how RgbaImage lays out its pixels. No
    // background is given because alpha is kept, and no colour map because the output is not
    // indexed.
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
        throw GlassError(std::string("cannot decode the PNG picture: ") + image.message);
    }
    return picture;
}

RgbaImage read_png_file(const std::filesystem::path& path, int max_width, int max_height) {
    // Stays outside the try block because its messages already name the path; those of decode_png
    // do not, and gain it below.
    const std::vector<std::uint8_t> bytes = read_file_bytes(path);
    try {
        return decode_png(bytes, max_width, max_height);
    } catch (const GlassError& e) {
        throw GlassError("'" + path.string() + "': " + e.what());
    }
}

}  // namespace glass
