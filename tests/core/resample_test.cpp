/*
 * Checks resize_lanczos against a slow reference that weighs every input pixel in double
 * precision, and shrink_to_fit against sizes worked out by hand. The reference runs from the
 * kernel through per-axis weight tables to unrounded output pixels, which are then compared with
 * the resampled bytes. Constant colours, an unchanged size, hidden colour beside a visible pixel
 * and refused input have answers known beforehand and need no reference. The random sizes come
 * from a generator with a fixed seed, so a failing round recurs.
 */
#include "data/resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "glass/errors.h"
#include "image_checks.h"

namespace glass {
namespace {

using testing::Pixel;
using testing::pixel_at;
using testing::random_picture;
using testing::same_pixels;

// The Lanczos kernel of a = 3, written as one fraction:
// sinc(x) * sinc(x / 3) = 3 sin(pi x) sin(pi x / 3) / (pi x)^2.
double kernel(double x) {
    // At zero the fraction below is 0 / 0, which is NaN, so its limit of 1 is returned directly.
    if (x == 0.0) {
        return 1.0;
    }
    // The fraction keeps rippling beyond 3, so the support has to be cut here; weights() relies on
    // this because it passes every input, however far away.
    if (std::abs(x) >= 3.0) {
        return 0.0;
    }
    const double px = std::numbers::pi * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// weights[i][k]: the share of input k in output i along one axis. Every input
// is weighed; the kernel itself is zero outside its support.
std::vector<std::vector<double>> weights(int in, int out) {
    const double scale = static_cast<double>(in) / out;
    // When shrinking, the kernel is stretched by the scale so that it covers all the inputs behind
    // an output; when enlarging it keeps its own width.
    const double widen = std::max(scale, 1.0);
    std::vector<std::vector<double>> table(out, std::vector<double>(in));
    for (int i = 0; i < out; ++i) {
        double sum = 0.0;
        for (int k = 0; k < in; ++k) {
            // Positions are pixel centres. From 8 to 4 the scale is 2, so output 0 is centred at
            // 1.0, input 0 at 0.5, and the kernel is taken at -0.5 / 2 = -0.25.
            table[i][k] = kernel((k + 0.5 - (i + 0.5) * scale) / widen);
            sum += table[i][k];
        }
        // Near a border part of the kernel falls outside the picture, and sampled weights rarely
        // add up to exactly 1. Dividing by their sum keeps a constant picture constant.
        for (double& w : table[i]) {
            w /= sum;
        }
    }
    return table;
}

// The exact (unrounded) R, G, B, A of every output pixel, filtered in two
// dimensions at once over premultiplied colour.
std::vector<std::array<double, 4>> resize_oracle(const RgbaImage& source, int width, int height) {
    const auto wx = weights(source.width, width);
    const auto wy = weights(source.height, height);
    std::vector<std::array<double, 4>> out;
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            std::array<double, 4> sum{};
            for (int y = 0; y < source.height; ++y) {
                for (int x = 0; x < source.width; ++x) {
                    const std::uint8_t* p = source.pixel(x, y);
                    const double w = wx[i][x] * wy[j][y];
                    for (int c = 0; c < 3; ++c) {
                        // Colour counts by its alpha: 200 at alpha 128 adds about 100.4 times the
                        // weight, and the division by the summed alpha below brings a lone such
                        // pixel back to 200.
                        sum[c] += w * p[c] * p[3] / 255.0;
                    }
                    sum[3] += w * p[3];
                }
            }
            for (int c = 0; c < 3; ++c) {
                // With no alpha there is no colour to recover, and dividing would give NaN.
                sum[c] = sum[3] == 0.0 ? 0.0 : sum[c] * 255.0 / sum[3];
            }
            out.push_back(sum);
        }
    }
    return out;
}

// The negative lobes of the kernel can push a filtered value below 0 or above 255.
double to_range(double v) {
    return std::clamp(v, 0.0, 255.0);
}

// Compares with the oracle after rounding. The resampler filters in single
// precision, so a value within a small margin of a half may round either way;
// the margin grows where a faint alpha magnifies the error of the colour.
::testing::AssertionResult matches_oracle(const RgbaImage& source, const RgbaImage& actual) {
    // An empty result would otherwise pass, since the loops would have nothing to compare.
    if (actual.width < 1 || actual.height < 1) {
        return ::testing::AssertionFailure() << "empty result";
    }
    const auto expected = resize_oracle(source, actual.width, actual.height);
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const auto& e = expected[static_cast<std::size_t>(y) * actual.width + x];
            const Pixel a = pixel_at(actual, x, y);
            const double alpha = to_range(e[3]);
            if (std::abs(alpha - 0.5) < 1e-3) {
                continue;  // may end up transparent or not
            }
            // An alpha that rounds to 0 must come out as four zero bytes, with no leftover colour.
            const bool transparent = alpha < 0.5;
            for (int c = 0; c < 4; ++c) {
                const double want = transparent ? 0.0 : to_range(e[c]);
                // At alpha 7 the colour margin is about 0.036. The floor of 1 under the alpha
                // keeps it from growing past 0.255.
                const double margin = c == 3 ? 1e-3 : 1e-3 * 255.0 / std::max(alpha, 1.0);
                if (std::abs(a[c] - want) > 0.5 + margin) {
                    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel " << c
                                                         << " is " << int(a[c]) << ", expected " << want;
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

struct SizeCase {
    int from_width, from_height, to_width, to_height;
};

// The sizes shrink, enlarge, and do both at once on different axes (30 x 10 to 7 x 25). Alpha 7 is
// the hard colour: 90 premultiplied is 2.47, and rounding that to 2 midway would bring back 73.
TEST(ResizeLanczosTest, AConstantPictureStaysConstant) {
    const std::array<SizeCase, 6> sizes = {{
        {400, 400, 201, 201},
        {21, 21, 57, 57},
        {40, 30, 13, 7},
        {30, 10, 7, 25},
        {5, 1, 1, 1},
        {1, 1, 9, 4},
    }};
    const std::array<Pixel, 3> colours = {{{200, 100, 50, 255}, {12, 34, 56, 128}, {90, 180, 45, 7}}};
    for (const SizeCase& s : sizes) {
        for (const Pixel& colour : colours) {
            SCOPED_TRACE(::testing::Message()
                         << s.from_width << " x " << s.from_height << " -> " << s.to_width << " x "
                         << s.to_height << ", alpha " << int(colour[3]));
            const RgbaImage source =
                RgbaImage::filled(s.from_width, s.from_height, colour[0], colour[1], colour[2], colour[3]);
            const RgbaImage expected =
                RgbaImage::filled(s.to_width, s.to_height, colour[0], colour[1], colour[2], colour[3]);
            EXPECT_TRUE(same_pixels(expected, resize_lanczos(source, s.to_width, s.to_height)));
        }
    }
}

TEST(ResizeLanczosTest, TheSameSizeKeepsEveryByte) {
    // Random bytes include transparent pixels with colour, which a round trip
    // through premultiplied colour would lose.
    const RgbaImage source = random_picture(17, 9, 11);
    EXPECT_TRUE(same_pixels(source, resize_lanczos(source, 17, 9)));
}

TEST(ResizeLanczosTest, HalvingAStepEdgeFollowsTheKernel) {
    // Black on the left half, white on the right, 2:1 across.
    RgbaImage edge = RgbaImage::filled(8, 2, 0, 0, 0, 255);
    for (int y = 0; y < 2; ++y) {
        for (int x = 4; x < 8; ++x) {
            // Three bytes are filled, so the alpha stays at 255.
            std::fill_n(edge.pixel(x, y), 3, 255);
        }
    }
    const RgbaImage half = resize_lanczos(edge, 4, 2);
    EXPECT_TRUE(matches_oracle(edge, half));
    // The overshoot of the kernel's negative lobes is clamped, and the two
    // halves mirror each other.
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(pixel_at(half, x, 0)[0] + pixel_at(half, 3 - x, 0)[0], 255) << "column " << x;
    }
    // The white inputs lie 1.75, 2.25 and 2.75 kernel units from this output. Their weights of
    // about -0.068, 0.030 and 0.007 add up to less than zero, which clamps to 0.
    EXPECT_EQ(pixel_at(half, 0, 0)[0], 0);
    EXPECT_GT(pixel_at(half, 2, 0)[0], 128);
}

TEST(ResizeLanczosTest, MatchesTheKernelOnRandomPictures) {
    std::mt19937 random(5);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 200; ++round) {
        const int w = between(1, 24);
        const int h = between(1, 24);
        RgbaImage source = random_picture(w, h, 100 + round);
        if (round % 3 == 0) {
            // Mostly opaque pictures too, so the colours are not all noise.
            for (std::size_t i = 3; i < source.pixels.size(); i += 4) {
                source.pixels[i] = 255;
            }
        }
        // One time in four a side keeps its length, so that one axis is often resampled alone.
        const int to_w = between(0, 3) == 0 ? w : between(1, 30);
        const int to_h = between(0, 3) == 0 ? h : between(1, 30);
        SCOPED_TRACE(::testing::Message()
                     << "round " << round << ": " << w << " x " << h << " -> " << to_w << " x " << to_h);
        // An unchanged size keeps the colour of transparent pixels, where matches_oracle() expects
        // zeros, so the two cannot be compared.
        if (to_w == w && to_h == h) {
            continue;
        }
        ASSERT_TRUE(matches_oracle(source, resize_lanczos(source, to_w, to_h)));
    }
}

TEST(ResizeLanczosTest, TransparentColourDoesNotBleed) {
    // A fully transparent red pixel beside an opaque blue one.
    RgbaImage source = RgbaImage::filled(2, 1, 255, 0, 0, 0);
    std::copy_n(Pixel{0, 0, 255, 255}.data(), 4, source.pixel(1, 0));
    for (const auto& [w, h] : {std::pair{6, 1}, {1, 1}, {5, 3}, {3, 1}}) {
        SCOPED_TRACE(::testing::Message() << w << " x " << h);
        const RgbaImage out = resize_lanczos(source, w, h);
        bool some_partly_transparent = false;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Pixel p = pixel_at(out, x, y);
                if (p[3] > 0) {
                    // Whatever the alpha, a visible pixel must be pure blue, because the red one
                    // contributes with weight zero.
                    EXPECT_EQ(p, (Pixel{0, 0, 255, p[3]})) << "pixel (" << x << ", " << y << ")";
                }
                // Shows that the two pixels were really mixed; a result of only clear and opaque
                // pixels would pass the colour check without testing it.
                some_partly_transparent |= p[3] > 0 && p[3] < 255;
            }
        }
        EXPECT_TRUE(some_partly_transparent);
    }
}

TEST(ResizeLanczosTest, RefusesSizesItCannotMake) {
    const RgbaImage source = RgbaImage::filled(4, 4, 1, 2, 3, 4);
    // The last two sizes are positive but far too large: 2^20 x 2^20 is 2^40 pixels, a product
    // that wraps to 0 in 32 bits.
    const std::array<std::pair<int, int>, 6> sizes = {
        {{0, 5}, {5, 0}, {-1, 5}, {5, INT_MIN}, {INT_MAX, INT_MAX}, {1 << 20, 1 << 20}}};
    for (const auto& [w, h] : sizes) {
        EXPECT_THROW(resize_lanczos(source, w, h), GlassError) << w << " x " << h;
    }
    EXPECT_THROW(resize_lanczos(RgbaImage(), 3, 3), GlassError);
    RgbaImage broken = source;
    // Seven bytes cannot hold 4 x 4 pixels of four bytes, so the picture must be refused before
    // its pixels are read.
    broken.pixels.resize(7);
    EXPECT_THROW(resize_lanczos(broken, 3, 3), GlassError);
}

struct FitCase {
    int width, height, box_width, box_height, fit_width, fit_height;
};

// The tighter side fills the box and the other is rounded: 401 x 400 gives 400 * 400 / 401 =
// 399.002, so 399. A side that would round to 0, as for 100000 x 1, stays at 1.
TEST(ShrinkToFitTest, KeepsProportionsAndNeverEnlarges) {
    const std::array<FitCase, 9> cases = {{
        {400, 400, 400, 400, 400, 400},
        {300, 200, 400, 400, 300, 200},
        {800, 400, 400, 400, 400, 200},
        {401, 400, 400, 400, 400, 399},
        {400, 401, 400, 400, 399, 400},
        // 400 / 1.4 = 285.7: 286 keeps the proportions better than 285.
        {700, 500, 400, 300, 400, 286},
        {500, 700, 400, 300, 214, 300},
        {100000, 1, 400, 400, 400, 1},
        {1, 100000, 400, 400, 1, 400},
    }};
    for (const FitCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << " x " << c.height << " in " << c.box_width << " x " << c.box_height);
        const RgbaImage source = RgbaImage::filled(c.width, c.height, 7, 8, 9, 255);
        const RgbaImage fitted = shrink_to_fit(source, c.box_width, c.box_height);
        EXPECT_EQ(fitted.width, c.fit_width);
        EXPECT_EQ(fitted.height, c.fit_height);
    }
}

// The box allows 12 / 30 = 0.4 across and 12 / 20 = 0.6 down; the smaller scale makes 12 x 8,
// which must equal a direct resize byte for byte.
TEST(ShrinkToFitTest, ShrinksWithLanczosAndCopiesWhatFits) {
    const RgbaImage big = random_picture(30, 20, 3);
    EXPECT_TRUE(same_pixels(resize_lanczos(big, 12, 8), shrink_to_fit(big, 12, 12)));
    const RgbaImage small = random_picture(12, 8, 4);
    EXPECT_TRUE(same_pixels(small, shrink_to_fit(small, 12, 8)));
    EXPECT_THROW(shrink_to_fit(small, 0, 8), GlassError);
    EXPECT_THROW(shrink_to_fit(small, 8, -3), GlassError);
}

}  // namespace
}  // namespace glass
