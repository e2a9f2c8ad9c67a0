/*
 * Checks how a glass buffer, a grid of signed offset pairs, moves the pixels of a picture, and how
 * a foreground is blended on top. The compose tests compare the result with hand-placed pixels or
 * with compose_oracle, a slow second computation of the same rule. The size passed as arguments,
 * not the one in the buffer, decides where a pair lands, so short, long and cut buffers can be
 * tried. Random data comes from fixed seeds, which makes a failing round repeatable.
 */
#include "data/compositor.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "fields/glass_generator.h"
#include "glass/errors.h"
#include "image_checks.h"

namespace glass {
namespace {

using testing::Pixel;
using testing::pixel_at;
using testing::random_picture;
using testing::same_pixels;

// Compose written out directly from the rule, one glass pixel at a time,
// reading the pair bytes by their offset.
RgbaImage compose_oracle(const RgbaImage& pattern, const std::vector<std::uint8_t>& glass, long long W,
                         long long H, long long cx, long long cy) {
    // Starts as a copy, so each glass pixel skipped below leaves the pattern's own colour. Reads
    // go to pattern and writes to out, which keeps the result independent of the loop order.
    RgbaImage out = pattern;
    for (long long y = 0; y < H; ++y) {
        for (long long x = 0; x < W; ++x) {
            // Integer halves put glass pixel (W / 2, H / 2) on the centre. With W = 21 and cx =
            // 200, x = 0 lands on column 190 and x = 10 on column 200.
            const long long X = x + cx - W / 2;
            const long long Y = y + cy - H / 2;
            // Pairs follow 14 header bytes row by row, two bytes each. In a 2 x 2 glass the pair
            // of (1, 1) sits at 14 + 2 * 3 = 20, so a buffer of 21 bytes holds only its first half
            // and the check below skips it.
            const long long at = 14 + 2 * (y * W + x);
            if (at + 1 >= static_cast<long long>(glass.size())) {
                continue;
            }
            // The byte is read as signed: 0xff takes the source one column to the left, not 255 to
            // the right.
            const long long sx = X + static_cast<std::int8_t>(glass[at]);
            const long long sy = Y + static_cast<std::int8_t>(glass[at + 1]);
            // A source off the picture is not clamped to the nearest edge: the target keeps its
            // colour.
            if (sx < 0 || sx >= pattern.width || sy < 0 || sy >= pattern.height) {
                continue;
            }
            if (X < 0 || X >= pattern.width || Y < 0 || Y >= pattern.height) {
                continue;
            }
            for (int c = 0; c < 4; ++c) {
                out.pixel(static_cast<int>(X), static_cast<int>(Y))[c] =
                    pattern.pixel(static_cast<int>(sx), static_cast<int>(sy))[c];
            }
        }
    }
    return out;
}

GlassBuffer glass_with_pairs(int width, int height, std::initializer_list<std::array<int, 4>> pairs) {
    GlassBuffer glass = GlassBuffer::zeroed(width, height);
    for (const auto& [x, y, dx, dy] : pairs) {
        glass.set_pair(x, y, dx, dy);
    }
    return glass;
}

TEST(PreparePatternTest, CutsOrExtendsToTheSize) {
    std::vector<std::uint8_t> bytes(30);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Values 1 to 30 leave out zero, so a copied byte can't be mistaken for the zero filling.
        bytes[i] = static_cast<std::uint8_t>(i + 1);
    }
    // 3 x 2 pixels need 24 bytes.
    for (std::size_t length : {0u, 10u, 24u, 30u}) {
        SCOPED_TRACE(length);
        const RgbaImage picture = prepare_pattern(std::span(bytes).first(length), 3, 2);
        EXPECT_EQ(picture.width, 3);
        EXPECT_EQ(picture.height, 2);
        ASSERT_EQ(picture.pixels.size(), 24u);
        for (std::size_t i = 0; i < 24; ++i) {
            // For length 10, bytes 0 to 9 must be 1 to 10 and bytes 10 to 23 zero; for length 30
            // the last six bytes are dropped.
            EXPECT_EQ(picture.pixels[i], i < length ? bytes[i] : 0) << "byte " << i;
        }
    }
    EXPECT_TRUE(prepare_pattern(bytes, 0, 0).empty());
    EXPECT_THROW(prepare_pattern(bytes, -1, 2), GlassError);
}

TEST(ComposeTest, ZeroPairsLeaveThePatternUnchanged) {
    const RgbaImage pattern = random_picture(400, 400, 1);
    EXPECT_TRUE(same_pixels(pattern, compose(pattern, GlassBuffer::zeroed(201, 201), 201, 201, 200, 200)));
}

// A circle of radius 10 at (200, 200): glass pixel (0, 10) holds (7, 0) and
// the last row's middle pixel (10, 20) holds (0, -7).
TEST(ComposeTest, PlacesTheGlassAroundTheCentre) {
    const RgbaImage pattern = random_picture(400, 400, 2);
    const GlassBuffer glass = glass_with_pairs(21, 21, {{0, 10, 7, 0}, {10, 20, 0, -7}});
    const RgbaImage picture = compose(pattern, glass, 21, 21, 200, 200);

    RgbaImage expected = pattern;
    // Glass pixel (0, 10) lands on column 0 + 200 - 10 = 190 and reads column 197; (10, 20) lands
    // on row 210 and reads row 203.
    std::copy_n(pattern.pixel(197, 200), 4, expected.pixel(190, 200));
    std::copy_n(pattern.pixel(200, 203), 4, expected.pixel(200, 210));
    EXPECT_TRUE(same_pixels(expected, picture));
}

TEST(ComposeTest, TakesColoursFromTheUnchangedPattern) {
    // Pixel 2 reads pixel 1, which itself reads pixel 0: pixel 2 must show
    // pixel 1 as the pattern has it.
    RgbaImage pattern = RgbaImage::filled(3, 1, 0, 0, 0, 255);
    for (int x = 0; x < 3; ++x) {
        pattern.pixel(x, 0)[0] = static_cast<std::uint8_t>(10 * (x + 1));
    }
    // Size 3 x 1 with centre (1, 0) maps glass pixel x to picture column x. Working in place from
    // left to right would first put 10 into pixel 1 and then show 10, not 20, in pixel 2.
    const GlassBuffer glass = glass_with_pairs(3, 1, {{1, 0, -1, 0}, {2, 0, -1, 0}});
    const RgbaImage picture = compose(pattern, glass, 3, 1, 1, 0);
    EXPECT_EQ(pixel_at(picture, 0, 0), (Pixel{10, 0, 0, 255}));
    EXPECT_EQ(pixel_at(picture, 1, 0), (Pixel{10, 0, 0, 255}));
    EXPECT_EQ(pixel_at(picture, 2, 0), (Pixel{20, 0, 0, 255}));
}

TEST(ComposeTest, NeverReadsPastAShortBuffer) {
    const RgbaImage pattern = random_picture(400, 400, 3);
    // The 1 x 1 glass that a switch to the circle leaves behind, composed as
    // if it were the 201 x 201 glass of radius 100.
    const GlassBuffer one = glass_with_pairs(1, 1, {{0, 0, 5, 5}});
    // The single pair is the first in the data whatever the width, so it belongs to glass pixel
    // (0, 0). That lands on 200 - 201 / 2 = 100 and reads (105, 105); the remaining pixels have no
    // pair.
    RgbaImage expected = pattern;
    std::copy_n(pattern.pixel(105, 105), 4, expected.pixel(100, 100));
    EXPECT_TRUE(same_pixels(expected, compose(pattern, one, 201, 201, 200, 200)));

    // A buffer shorter than its header, and one whose header announces the
    // largest glass but holds no pair.
    EXPECT_TRUE(same_pixels(pattern, compose(pattern, GlassBuffer(), 201, 201, 200, 200)));
    // A glass of 65535 x 65535 pairs would take 8589672450 bytes, so offsets computed in 32 bits
    // would wrap around here.
    EXPECT_TRUE(same_pixels(pattern, compose(pattern, GlassBuffer::zeroed(0, 0), 65535, 65535, 200, 200)));
    std::vector<std::uint8_t> odd = GlassBuffer::zeroed(2, 2).vector();
    odd.resize(odd.size() - 1);
    odd[14 + 4] = 1;     // the pair of pixel (0, 1) is whole,
    odd[14 + 6] = 0xff;  // that of (1, 1) is cut after its first byte
    const RgbaImage picture = compose(pattern, GlassBuffer::from_bytes(odd), 2, 2, 1, 1);
    EXPECT_TRUE(same_pixels(compose_oracle(pattern, odd, 2, 2, 1, 1), picture));
    // Checked without the oracle too: glass pixel (0, 1) lands on (0, 1) and its dx of 1 reads (1,
    // 1).
    EXPECT_EQ(pixel_at(picture, 0, 1), pixel_at(pattern, 1, 1));
}

// Random glasses, sizes, centres (many partly or wholly off the picture) and
// buffer lengths (whole, cut short, too long) against the direct rule.
TEST(ComposeTest, MatchesTheDirectRule) {
    std::mt19937 random(7);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 400; ++round) {
        const RgbaImage pattern = random_picture(between(1, 40), between(1, 40), round);
        const int W = between(0, 50);
        const int H = between(0, 50);
        // About one round in four allows offsets up to 127, which often leave a picture of at most
        // 40 pixels a side; the reach of 8 in the others keeps more sources inside.
        const int reach = between(0, 3) == 0 ? 127 : 8;
        std::vector<std::uint8_t> glass = GlassBuffer::zeroed(W, H).vector();
        for (std::size_t i = 14; i < glass.size(); ++i) {
            glass[i] = static_cast<std::uint8_t>(between(-reach, reach));
        }
        switch (between(0, 2)) {
            case 0:
                // The cut may fall inside the header or leave no bytes at all.
                glass.resize(between(0, static_cast<int>(glass.size())));
                break;
            case 1:
                glass.resize(glass.size() + between(1, 9), 3);
                break;
            default:
                break;
        }
        const int cx = between(-60, 100);
        const int cy = between(-60, 100);
        SCOPED_TRACE(::testing::Message()
                     << "round " << round << ": " << W << " x " << H << " at (" << cx << ", " << cy << "), "
                     << glass.size() << " bytes over " << pattern.width << " x " << pattern.height);
        const RgbaImage picture = compose(pattern, GlassBuffer::from_bytes(glass), W, H, cx, cy);
        ASSERT_TRUE(same_pixels(compose_oracle(pattern, glass, W, H, cx, cy), picture));
    }
}

// Backgrounds of other sizes than the pattern's, a real glass placed in the
// middle, across each edge and corner, and wholly outside.
TEST(ComposeTest, OverBackgroundsOfAnySize) {
    const GlassBuffer circle = GlassGenerator::generate_round_glass(100, 0.2, 1.0);
    const GlassBuffer rect = GlassGenerator::generate_round_rect_glass(20, 200, 150, 0.2, 0.6);
    struct Case {
        int width;
        int height;
        std::vector<std::pair<int, int>> centres;
    };
    // A glass 201 wide centred on column -101 covers -201 to -1 and misses the picture by one
    // pixel, while at 1650 it starts at 1550 and crosses the right edge of the 1600 wide one.
    const std::vector<Case> cases = {
        {1600, 1200, {{800, 600}, {0, 0}, {1599, 1199}, {1650, 40}, {-101, 600}}},
        {400, 400, {{200, 200}, {30, 390}, {-50, -50}}},
        {120, 700, {{60, 350}, {119, 0}, {-30, 690}}},
        {1, 1, {{0, 0}}},
    };
    for (const auto& c : cases) {
        const RgbaImage background = random_picture(c.width, c.height, c.width + c.height);
        for (const GlassBuffer* glass : {&circle, &rect}) {
            for (const auto& [cx, cy] : c.centres) {
                SCOPED_TRACE(::testing::Message()
                             << glass->width() << " x " << glass->height() << " at (" << cx << ", " << cy
                             << ") over " << c.width << " x " << c.height);
                ASSERT_TRUE(same_pixels(
                    compose_oracle(background, glass->vector(), glass->width(), glass->height(), cx, cy),
                    compose(background, *glass, glass->width(), glass->height(), cx, cy)));
            }
        }
    }
}

// Dropping one byte leaves 63 of the 64 that 4 x 4 pixels need. The 1 x 1 glass at the origin
// touches only the first pixel, so the refusal must come from a check of the whole picture.
TEST(ComposeTest, RefusesAPictureWhoseBytesDoNotMatchItsSize) {
    RgbaImage broken = RgbaImage::filled(4, 4, 0, 0, 0, 255);
    broken.pixels.pop_back();
    EXPECT_THROW(compose(broken, GlassBuffer::zeroed(1, 1), 1, 1, 0, 0), GlassError);
}

struct BlendCase {
    const char* name;
    Pixel foreground;
    Pixel background;
    Pixel expected;
};

// The blend is cut to an integer, not rounded: blue in the half case is 30 * 127 / 255 = 14.94 and
// gives 14. The expected alpha is the background's in each case.
TEST(ApplyForegroundTest, BlendsColourAndKeepsThePicturesAlpha) {
    const std::array<BlendCase, 5> cases = {{
        {"opaque replaces the colour", {9, 8, 7, 255}, {100, 110, 120, 77}, {9, 8, 7, 77}},
        {"transparent leaves the pixel", {9, 8, 7, 0}, {100, 110, 120, 77}, {100, 110, 120, 77}},
        // 200 * a + 10 * (1 - a) with a = 128 / 255 is 105.37, and so on.
        {"half covers, truncated", {200, 100, 0, 128}, {10, 20, 30, 255}, {105, 60, 14, 255}},
        {"faint", {255, 0, 90, 1}, {0, 255, 90, 200}, {1, 254, 90, 200}},
        // 255 * a + 255 * (1 - a) is 254.99999999999997 for a = 43 / 255.
        {"white over white, evaluated as written",
         {255, 255, 255, 43},
         {255, 255, 255, 255},
         {254, 254, 254, 255}},
    }};
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        RgbaImage picture =
            RgbaImage::filled(1, 1, c.background[0], c.background[1], c.background[2], c.background[3]);
        const RgbaImage foreground =
            RgbaImage::filled(1, 1, c.foreground[0], c.foreground[1], c.foreground[2], c.foreground[3]);
        apply_foreground(picture, foreground, 0, 0);
        EXPECT_EQ(pixel_at(picture, 0, 0), c.expected);
    }
}

TEST(ApplyForegroundTest, SkipsPixelsOutsideThePicture) {
    // A 4 x 4 opaque foreground whose pixels are numbered, hanging over every
    // side of a 2 x 2 picture.
    RgbaImage foreground = RgbaImage::filled(4, 4, 0, 0, 0, 255);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            foreground.pixel(x, y)[0] = static_cast<std::uint8_t>(10 * x + y);
        }
    }
    RgbaImage picture = RgbaImage::filled(2, 2, 0, 0, 0, 9);
    // Picture pixel (x, y) meets foreground pixel (x + 1, y + 1), so (1, 0) shows 10 * 2 + 1 = 21.
    // Swapped axes would give 12 there.
    apply_foreground(picture, foreground, -1, -1);
    EXPECT_EQ(pixel_at(picture, 0, 0), (Pixel{11, 0, 0, 9}));
    EXPECT_EQ(pixel_at(picture, 1, 0), (Pixel{21, 0, 0, 9}));
    EXPECT_EQ(pixel_at(picture, 0, 1), (Pixel{12, 0, 0, 9}));
    EXPECT_EQ(pixel_at(picture, 1, 1), (Pixel{22, 0, 0, 9}));

    const RgbaImage before = picture;
    // An offset of -4 puts the last foreground column or row at -1, and 2 puts the first just past
    // the far edge, so these four are the nearest misses on each side.
    for (const auto& [left, top] : {std::pair{-4, 0}, {2, 0}, {0, -4}, {0, 2}, {-2000000000, 2000000000}}) {
        apply_foreground(picture, foreground, left, top);
    }
    EXPECT_TRUE(same_pixels(before, picture));
}

}  // namespace
}  // namespace glass
