#include "glass/png_file.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "glass/errors.h"
#include "image_checks.h"

namespace fs = std::filesystem;

namespace glass {
namespace {

using testing::Pixel;
using testing::pixel_at;
using testing::random_picture;
using testing::same_pixels;

// PNG bytes in a format of libpng's choosing, made without the code under test.
std::vector<std::uint8_t> png_of(const std::vector<std::uint8_t>& samples, int width, int height,
                                 png_uint_32 format) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, samples.data(), 0, nullptr));
    std::vector<std::uint8_t> bytes(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, samples.data(), 0, nullptr));
    bytes.resize(size);
    return bytes;
}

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

    EXPECT_EQ(error_of([&] { decode_png(good, 29, 20); }),
              "the picture is 30 x 20 pixels, larger than 29 x 20");
    EXPECT_EQ(error_of([&] { decode_png(good, 30, 19); }),
              "the picture is 30 x 20 pixels, larger than 30 x 19");
    EXPECT_EQ(error_of([&] { decode_png(good, 30, 20); }), "no error");
    EXPECT_NE(error_of([&] { decode_png(cut, 100, 100); }), "no error");
    EXPECT_EQ(error_of([&] { decode_png(text, 100, 100); }).rfind("not a PNG picture: ", 0), 0u);
    EXPECT_EQ(error_of([&] { decode_png({}, 100, 100); }).rfind("not a PNG picture: ", 0), 0u);

    EXPECT_EQ(error_of([] { encode_png(RgbaImage{}); }), "cannot write a picture of 0 x 0 pixels as PNG");
    RgbaImage broken = RgbaImage::filled(2, 2, 0, 0, 0, 0);
    broken.pixels.pop_back();
    EXPECT_NE(error_of([&] { encode_png(broken); }), "no error");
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

    EXPECT_EQ(error_of([&] { read_png_file(dir / "a.png", 10, 10); }),
              "'" + (dir / "a.png").string() + "': the picture is 13 x 9 pixels, larger than 10 x 10");
    EXPECT_EQ(error_of([&] { read_png_file(dir / "none.png", 10, 10); }).rfind("cannot open '", 0), 0u);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace glass
