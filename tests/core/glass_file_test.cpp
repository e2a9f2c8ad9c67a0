/*
 * Tests the reading of glass files and two views of a loaded glass, its statistics and its
 * displacement map. The reader tests build bytes in memory, often with one thing broken, and turn
 * the returned variant into a string, so that exact messages can be compared. Files go to a
 * directory that the fixture creates before each test and removes after it. The statistics and map
 * tests need no files and set single pairs in a zeroed glass.
 */
#include "glass/glass_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fields/glass_generator.h"
#include "glass/errors.h"

namespace fs = std::filesystem;

namespace glass {
namespace {

// Radius 100 gives a 201 x 201 glass, hence the 14 + 2 * 201 * 201 = 80,816 bytes that the
// messages below expect.
std::vector<std::uint8_t> circle_bytes() {
    return GlassGenerator::generate_round_glass(100, 0.2, 1.0).vector();
}

// A header of any claimed size, followed by `pairs` bytes of zero.
std::vector<std::uint8_t> header_bytes(int width, int height, std::size_t pair_bytes) {
    // The zero fill also supplies the first magic byte and bytes 6 to 9, which are zero in a good
    // header.
    std::vector<std::uint8_t> bytes(14 + pair_bytes, 0);
    bytes[1] = 0x88;
    // Header words are little-endian: a width of 300, 0x012C, is stored as 0x2C, 0x01.
    bytes[2] = width & 0xff;
    bytes[3] = width >> 8;
    bytes[4] = height & 0xff;
    bytes[5] = height >> 8;
    bytes[10] = (width / 2) & 0xff;
    bytes[11] = (width / 2) >> 8;
    bytes[12] = (height / 2) & 0xff;
    bytes[13] = (height / 2) >> 8;
    return bytes;
}

// The bytes come in by value, so the shared circle stays intact for the cases that follow.
std::vector<std::uint8_t> changed(std::vector<std::uint8_t> bytes,
                                  const std::function<void(std::vector<std::uint8_t>&)>& change) {
    change(bytes);
    return bytes;
}

std::string outcome(const GlassFileResult& result) {
    if (const auto* error = std::get_if<GlassFileError>(&result)) {
        return error->message;
    }
    return "ok";
}

class GlassFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("glass_file_test_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path write(const std::vector<std::uint8_t>& bytes) {
        const fs::path path = dir_ / "glass.bin";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before a reader opens the path. A second call in the same test replaces the
        // contents.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }

    fs::path dir_;
};

// Every reader (span, file, stream) gives the same verdict on the same bytes.
TEST_F(GlassFileTest, GoodAndBrokenFiles) {
    const std::vector<std::uint8_t> circle = circle_bytes();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string expected;
    };
    // The limit is on pixels, not on sides: 65535 x 257 is already too many. A bare header
    // claiming 4096 x 4096 passes it and fails on length, 14 + 2 * 16,777,216 = 33,554,446, while
    // larger claims are refused before the length is compared. In the last case the centre word
    // becomes 0x0196, which is 256 + 150 = 406.
    const std::vector<Case> cases = {
        {"circle", circle, "ok"},
        {"0 x 0", header_bytes(0, 0, 0), "ok"},
        {"1 x 1", header_bytes(1, 1, 2), "ok"},
        {"a row of no height", header_bytes(7, 0, 0), "ok"},
        {"empty", {}, "length 0 bytes, shorter than the 14-byte header"},
        {"short header", std::vector<std::uint8_t>(circle.begin(), circle.begin() + 9),
         "length 9 bytes, shorter than the 14-byte header"},
        {"short", std::vector<std::uint8_t>(circle.begin(), circle.end() - 6),
         "length 80,810 bytes, expected 80,816 for 201 x 201"},
        {"long", changed(circle, [](auto& b) { b.push_back(0); }),
         "length 80,817 bytes, expected 80,816 for 201 x 201"},
        {"header alone for the largest glass", header_bytes(4096, 4096, 0),
         "length 14 bytes, expected 33,554,446 for 4096 x 4096"},
        {"header alone for a huge glass", header_bytes(65535, 65535, 0),
         "a 65535 x 65535 glass has 4,294,836,225 pixels; at most 16,777,216 (4096 x 4096) are read"},
        {"one column over the largest glass", header_bytes(4097, 4096, 0),
         "a 4097 x 4096 glass has 16,781,312 pixels; at most 16,777,216 (4096 x 4096) are read"},
        {"a strip of the widest side", header_bytes(65535, 257, 0),
         "a 65535 x 257 glass has 16,842,495 pixels; at most 16,777,216 (4096 x 4096) are read"},
        {"wrong magic", changed(circle, [](auto& b) { b[1] = 0x89; }),
         "magic bytes 0x00 0x89 at offset 0, expected 0x00 0x88"},
        {"wrong first byte", changed(circle, [](auto& b) { b[0] = 0xFF; }),
         "magic bytes 0xFF 0x88 at offset 0, expected 0x00 0x88"},
        {"reserved byte", changed(circle, [](auto& b) { b[8] = 1; }),
         "reserved byte at offset 8 is 0x01, expected 0x00"},
        {"odd centre column", changed(circle, [](auto& b) { b[10] = 101; }),
         "centre column at offset 10 is 101, expected 100 for width 201"},
        {"centre row", changed(header_bytes(4, 3, 24), [](auto& b) { b[12] = 0; }),
         "centre row at offset 12 is 0, expected 1 for height 3"},
        {"centre's high byte", changed(header_bytes(300, 1, 600), [](auto& b) { b[11] = 1; }),
         "centre column at offset 10 is 406, expected 150 for width 300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The span reader sees exactly the bytes, so reading past them shows
        // under the address sanitizer.
        const GlassFileResult from_span = read_glass_bytes(std::span(c.bytes.data(), c.bytes.size()));
        EXPECT_EQ(outcome(from_span), c.expected);
        EXPECT_EQ(outcome(read_glass_file(write(c.bytes))), c.expected);
        // An accepted glass must hold the input bytes unchanged, header included.
        if (const auto* glass = std::get_if<GlassBuffer>(&from_span)) {
            EXPECT_EQ(glass->vector(), c.bytes);
        }
    }
}

TEST_F(GlassFileTest, StreamFromTheCurrentPosition) {
    const std::vector<std::uint8_t> circle = circle_bytes();
    // These three bytes are no valid magic, so a reader that went back to the start of the file
    // would fail.
    std::vector<std::uint8_t> bytes = {1, 2, 3};
    bytes.insert(bytes.end(), circle.begin(), circle.end());
    std::FILE* stream = std::fopen(write(bytes).c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(std::fseek(stream, 3, SEEK_SET), 0);
    const GlassFileResult result = read_glass_stream(stream);
    std::fclose(stream);
    // std::get below would throw on an error result, so the test stops here and shows the message
    // instead.
    ASSERT_EQ(outcome(result), "ok");
    EXPECT_EQ(std::get<GlassBuffer>(result).vector(), circle);
}

TEST_F(GlassFileTest, MissingFileGivesTheReason) {
    EXPECT_EQ(outcome(read_glass_file(dir_ / "none.bin")), "cannot open: No such file or directory");
}

// Nothing writes into the FIFO: the reader must answer without waiting.
TEST_F(GlassFileTest, OnlyRegularFilesAreOpened) {
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(outcome(read_glass_file(dir_ / "fifo")), "cannot open: it is a FIFO, not a regular file");
    // This device delivers zero bytes without end, so reading to the end of it would not return.
    EXPECT_EQ(outcome(read_glass_file("/dev/zero")),
              "cannot open: it is a character device, not a regular file");
}

// A header that claims more than the largest glass is refused before the
// stream is read any further.
TEST_F(GlassFileTest, HugeHeaderStopsTheStream) {
    std::vector<std::uint8_t> bytes = header_bytes(65535, 65535, 1000);
    bytes[20] = 7;
    std::FILE* stream = std::fopen(write(bytes).c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(outcome(read_glass_stream(stream)),
              "a 65535 x 65535 glass has 4,294,836,225 pixels; at most 16,777,216 (4096 x 4096) are read");
    // Only the 14 header bytes were consumed, and the stream is still open: closing it is left to
    // the caller.
    EXPECT_EQ(std::ftell(stream), 14);
    std::fclose(stream);
}

TEST(GlassStatisticsTest, CountsRangesAndTheLargestDisplacement) {
    GlassBuffer glass = GlassBuffer::zeroed(3, 2);
    glass.set_pair(1, 0, 3, -4);  // length 5, the first of two
    glass.set_pair(2, 0, 1, 0);
    glass.set_pair(0, 1, -5, 0);  // also length 5, later
    glass.set_pair(2, 1, 0, 2);
    // Both (3, -4) and (-5, 0) have length 5. The one met first, row by row, is reported, so a
    // later equal length must not replace it.
    const GlassStatistics s = glass_statistics(glass);
    EXPECT_EQ(s.width, 3);
    EXPECT_EQ(s.height, 2);
    EXPECT_EQ(s.center_x, 1);
    EXPECT_EQ(s.center_y, 1);
    EXPECT_EQ(s.pixels, 6);
    EXPECT_EQ(s.nonzero_pixels, 4);
    EXPECT_EQ(s.dx_min, -5);
    EXPECT_EQ(s.dx_max, 3);
    EXPECT_EQ(s.dy_min, -4);
    EXPECT_EQ(s.dy_max, 2);
    EXPECT_EQ(s.largest_length, 5.0);
    EXPECT_EQ(s.largest_x, 1);
    EXPECT_EQ(s.largest_y, 0);
    EXPECT_EQ(s.largest_dx, 3);
    EXPECT_EQ(s.largest_dy, -4);
}

TEST(GlassStatisticsTest, RangesIncludeZeroPairsAndExtremes) {
    GlassBuffer glass = GlassBuffer::zeroed(2, 1);
    glass.set_pair(0, 0, -128, -128);
    // With both pairs negative the maxima are -7 and -9; a search that started at 0 would report
    // 0.
    glass.set_pair(1, 0, -7, -9);
    const GlassStatistics s = glass_statistics(glass);
    EXPECT_EQ(s.dx_min, -128);
    EXPECT_EQ(s.dx_max, -7);
    EXPECT_EQ(s.dy_max, -9);
    EXPECT_EQ(s.largest_length, std::sqrt(2.0 * 128 * 128));

    const GlassStatistics flat = glass_statistics(GlassBuffer::zeroed(4, 4));
    EXPECT_EQ(flat.nonzero_pixels, 0);
    EXPECT_EQ(flat.dx_min, 0);
    EXPECT_EQ(flat.dx_max, 0);
    EXPECT_EQ(flat.largest_length, 0.0);
}

TEST(GlassStatisticsTest, EmptyAndIncompleteGlasses) {
    const GlassStatistics none = glass_statistics(GlassBuffer::zeroed(0, 0));
    EXPECT_EQ(none.pixels, 0);
    EXPECT_EQ(none.nonzero_pixels, 0);

    // A 3 x 3 glass has 14 + 18 = 32 bytes; dropping one leaves the last pair without its dy.
    std::vector<std::uint8_t> cut = GlassBuffer::zeroed(3, 3).vector();
    cut.pop_back();
    EXPECT_THROW(glass_statistics(GlassBuffer::from_bytes(cut)), GlassError);
    EXPECT_THROW(displacement_map(GlassBuffer::from_bytes(cut)), GlassError);
}

TEST(DisplacementMapTest, OffsetsAroundMidGrey) {
    GlassBuffer glass = GlassBuffer::zeroed(3, 2);
    glass.set_pair(0, 0, -128, 127);
    glass.set_pair(2, 1, 5, -3);
    // Red is dx + 128 and green dy + 128, so -128..127 covers 0..255 exactly: 5 gives 133 and -3
    // gives 125. Blue stays 128 and alpha 255.
    const RgbaImage map = displacement_map(glass);
    ASSERT_EQ(map.width, 3);
    ASSERT_EQ(map.height, 2);
    auto pixel = [&](int x, int y) {
        const std::uint8_t* p = map.pixel(x, y);
        // Widened to int so that a failure prints numbers, not characters.
        return std::vector<int>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{0, 255, 128, 255}));
    EXPECT_EQ(pixel(1, 0), (std::vector<int>{128, 128, 128, 255}));
    EXPECT_EQ(pixel(2, 1), (std::vector<int>{133, 125, 128, 255}));
    EXPECT_TRUE(displacement_map(GlassBuffer::zeroed(0, 0)).pixels.empty());
}

}  // namespace
}  // namespace glass
