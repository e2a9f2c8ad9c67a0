/*
 * Checks that pictures survive the way to PNG and back, and that input which is no PNG, is damaged
 * or is too large is refused with a clear message. Input comes from three sources: the project's
 * own encoder for round trips, and two helpers that call libpng directly, so that a mistake shared
 * by encoder and decoder cannot hide. Refusals are compared as text through error_of. The last
 * test repeats the round trip and the refusals with files on disk.
 */
#include "files/png_file.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "glass/errors.h"
#include "image_checks.h"
#include "png_bomb.h"

namespace fs = std::filesystem;

namespace glass {
namespace {

using testing::one_pixel_png;
using testing::Pixel;
using testing::pixel_at;
using testing::random_picture;
using testing::same_pixels;

// PNG bytes in a format of libpng's choosing, made without the code under test.
std::vector<std::uint8_t> png_of(const std::vector<std::uint8_t>& samples, int width, int height,
                                 png_uint_32 format) {
    // Zeroing the structure matters, as libpng expects its opaque pointer to be null at the start,
    // and the version must be set before any call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    png_alloc_size_t size = 0;
    // Without a buffer the call only reports the size needed. The second call writes the data and
    // sets the size actually used, to which the result is then trimmed. A row stride of 0 means
    // tightly packed rows.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, samples.data(), 0, nullptr));
    std::vector<std::uint8_t> bytes(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, samples.data(), 0, nullptr));
    bytes.resize(size);
    return bytes;
}

// PNG bytes written by libpng's own writer in any colour type, bit depth
// and interlacing, with random samples.
std::vector<std::uint8_t> png_written(int width, int height, int bit_depth, int colour_type,
                                      bool interlaced) {
    std::vector<std::uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, std::size_t size) {
            // The pointer given to png_set_write_fn comes back here. libpng delivers the file in
            // pieces, so each one is appended.
            auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
            out->insert(out->end(), data, data + size);
        },
        nullptr);
    png_set_IHDR(png, info, width, height, bit_depth, colour_type,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // One entry for every index the bit depth can express, such as 4 at depth 2, so that random
    // samples never point outside the palette.
    std::vector<png_color> palette(std::size_t{1} << bit_depth);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        palette[i] = {static_cast<png_byte>(i), static_cast<png_byte>(3 * i), static_cast<png_byte>(7 * i)};
    }
    if (colour_type == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    png_write_info(png, info);
    png_set_interlace_handling(png);
    // Known only once the header is set. Rows are rounded up to whole bytes: 9 pixels of 1 bit
    // take 2 bytes.
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    std::vector<std::uint8_t> rows(row_bytes * height);
    unsigned seed = 7;
    for (std::uint8_t& b : rows) {
        // Unsigned arithmetic wraps by definition, so the samples are the same on every run. The
        // byte is taken from bit 16 up because the low bits of such a generator repeat quickly.
        seed = seed * 1103515245 + 12345;
        b = static_cast<std::uint8_t>(seed >> 16);
    }
    std::vector<png_bytep> row_pointers;
    for (int y = 0; y < height; ++y) {
        row_pointers.push_back(rows.data() + y * row_bytes);
    }
    png_write_image(png, row_pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// Turns the outcome into text that can be compared. Only GlassError is caught, so any other
// exception escapes and fails the test.
std::string error_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const GlassError& e) {
        return e.what();
    }
    return "no error";
}

TEST(PngFileTest, RoundTripKeepsEveryByte) {
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{37, 5}, std::pair{400, 400}}) {
        const RgbaImage picture = random_picture(width, height, width * 31 + height);
        EXPECT_TRUE(same_pixels(picture, decode_png(encode_png(picture), 400, 400)));
    }
}

TEST(PngFileTest, OtherColourTypesBecomeRgba) {
    // Samples run row by row, so in this 2 x 2 picture 77 is at (1, 0) and the third sample, 255,
    // at (0, 1). Formats without alpha become opaque.
    const RgbaImage grey = decode_png(png_of({0, 77, 255, 128}, 2, 2, PNG_FORMAT_GRAY), 10, 10);
    EXPECT_EQ(pixel_at(grey, 1, 0), (Pixel{77, 77, 77, 255}));
    EXPECT_EQ(pixel_at(grey, 0, 1), (Pixel{255, 255, 255, 255}));

    const RgbaImage rgb = decode_png(png_of({1, 2, 3, 250, 251, 252}, 2, 1, PNG_FORMAT_RGB), 10, 10);
    EXPECT_EQ(pixel_at(rgb, 0, 0), (Pixel{1, 2, 3, 255}));
    EXPECT_EQ(pixel_at(rgb, 1, 0), (Pixel{250, 251, 252, 255}));
}

TEST(PngFileTest, RefusesWhatIsNotAPictureItCanHold) {
    const std::vector<std::uint8_t> good = encode_png(RgbaImage::filled(30, 20, 1, 2, 3, 4));
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size()) / 2);
    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};

    // Width and height are each held against their own limit, and a picture exactly as large as
    // the limit is accepted.
    EXPECT_EQ(error_of([&] { decode_png(good, 29, 20); }),
              "the picture is 30 x 20 pixels, larger than 29 x 20");
    EXPECT_EQ(error_of([&] { decode_png(good, 30, 19); }),
              "the picture is 30 x 20 pixels, larger than 30 x 19");
    EXPECT_EQ(error_of([&] { decode_png(good, 30, 20); }), "no error");
    // Only the failure is checked here, not its wording.
    EXPECT_NE(error_of([&] { decode_png(cut, 100, 100); }), "no error");
    EXPECT_EQ(error_of([&] { decode_png(text, 100, 100); }),
              "not a PNG picture: it does not start with the PNG signature");
    EXPECT_EQ(error_of([&] { decode_png({}, 100, 100); }), "not a PNG picture: the file is empty");

    EXPECT_EQ(error_of([] { encode_png(RgbaImage{}); }), "cannot write a picture of 0 x 0 pixels as PNG");
    RgbaImage broken = RgbaImage::filled(2, 2, 0, 0, 0, 0);
    // Leaves 15 bytes where 2 x 2 pixels of 4 bytes need 16.
    broken.pixels.pop_back();
    EXPECT_NE(error_of([&] { encode_png(broken); }), "no error");
}

// Pixel data that inflates beyond the declared picture (a decompression
// bomb) is refused; the inflation stops one byte past what the picture needs.
TEST(PngFileTest, DataBeyondThePictureIsRefused) {
    // The 5 bytes are the filter byte that starts each PNG row and the four samples of one RGBA
    // pixel. This is the largest amount accepted, and one byte more is already refused.
    const RgbaImage pixel = decode_png(one_pixel_png(5), 1, 1);
    EXPECT_EQ(pixel, RgbaImage::filled(1, 1, 0, 0, 0, 0));
    const std::string refused = "its pixel data inflates to more than the 5 bytes a 1 x 1 picture needs";
    EXPECT_EQ(error_of([] { decode_png(one_pixel_png(6), 1, 1); }), refused);
    EXPECT_EQ(error_of([] { decode_png(one_pixel_png(std::size_t{1} << 24), 1, 1); }), refused);
}

// Every layout libpng writes still reads: the size the rows inflate to is
// right for each colour type, bit depth and Adam7 pass.
TEST(PngFileTest, EveryLayoutInflatesToItsSize) {
    struct Layout {
        int colour_type;
        std::vector<int> depths;
    };
    // These are the bit depths the PNG standard allows for each colour type.
    const std::vector<Layout> layouts = {{PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}},
                                         {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},
                                         {PNG_COLOR_TYPE_RGB, {8, 16}},
                                         {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
                                         {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}}};
    // Adam7 works on blocks of 8 x 8 pixels. A 1 x 1 picture leaves all passes but the first
    // empty, 8 x 8 fills one block exactly, and 9 x 17 runs over into further blocks.
    const std::vector<std::pair<int, int>> sizes = {{1, 1}, {3, 5}, {9, 17}, {33, 2}, {1, 9}, {8, 8}};
    for (const Layout& layout : layouts) {
        for (const int depth : layout.depths) {
            for (const auto& [w, h] : sizes) {
                for (const bool interlaced : {false, true}) {
                    SCOPED_TRACE(std::to_string(layout.colour_type) + " at " + std::to_string(depth) +
                                 " bits, " + std::to_string(w) + " x " + std::to_string(h) +
                                 (interlaced ? " interlaced" : ""));
                    const auto bytes = png_written(w, h, depth, layout.colour_type, interlaced);
                    // Checks that the layout is accepted, not what its pixels become.
                    EXPECT_EQ(error_of([&] { decode_png(bytes, 100, 100); }), "no error");
                }
            }
        }
    }
}

TEST(PngFileTest, FilesAreWrittenWholeAndReadBack) {
    const fs::path dir = fs::temp_directory_path() / ("png_file_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const RgbaImage picture = random_picture(13, 9, 5);
    write_png_file(dir / "a.png", picture);
    EXPECT_TRUE(same_pixels(picture, read_png_file(dir / "a.png", 100, 100)));

    // A failed write leaves the earlier file.
    EXPECT_THROW(write_png_file(dir / "a.png", RgbaImage{}), GlassError);
    EXPECT_TRUE(same_pixels(picture, read_png_file(dir / "a.png", 100, 100)));

    // Reading from a file puts the quoted path in front of the decoder's message.
    EXPECT_EQ(error_of([&] { read_png_file(dir / "a.png", 10, 10); }),
              "'" + (dir / "a.png").string() + "': the picture is 13 x 9 pixels, larger than 10 x 10");
    EXPECT_EQ(error_of([&] { read_png_file(dir / "none.png", 10, 10); }).rfind("cannot open '", 0), 0u);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace glass
