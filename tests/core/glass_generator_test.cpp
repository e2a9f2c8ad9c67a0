/*
 * Tests the generators that compute glasses: circle, rounded rectangle, ring, and the conversion
 * of a ratio field. Pixels are checked against worked numbers, and shapes against each other,
 * since the rounded rectangle is put together from cells of a corner circle. Offsets are cut
 * toward zero to a signed byte, and one that doesn't fit is refused, not clamped. Errors come in
 * two kinds: RangeError for sides or offsets beyond the format, and a general GlassError for other
 * refusals, such as a glass over the cell limit.
 */
#include "fields/glass_generator.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "glass/errors.h"

namespace glass {
namespace {

using Pair = std::pair<int, int>;

struct PixelCase {
    int x;
    int y;
    Pair expected;
};

bool all_zero(const GlassBuffer& g) {
    for (int y = 0; y < g.height(); ++y) {
        for (int x = 0; x < g.width(); ++x) {
            if (g.pair(x, y) != Pair{0, 0}) {
                return false;
            }
        }
    }
    return true;
}

void expect_header(const GlassBuffer& g, int w, int h) {
    // A failed ASSERT in a helper leaves only the helper, not the calling test; it is here to
    // guard the byte reads below.
    ASSERT_GE(g.size(), GlassBuffer::header_size);
    const auto b = g.bytes();
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[1], 0x88);
    EXPECT_EQ(g.width(), w);
    EXPECT_EQ(g.height(), h);
    EXPECT_EQ(b[6] | b[7] | b[8] | b[9], 0);
    EXPECT_EQ(g.center_x(), w / 2);
    EXPECT_EQ(g.center_y(), h / 2);
    EXPECT_EQ(g.size(), 14u + 2u * static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
}

int largest_component(const GlassBuffer& g) {
    int largest = 0;
    for (int y = 0; y < g.height(); ++y) {
        for (int x = 0; x < g.width(); ++x) {
            const auto [dx, dy] = g.pair(x, y);
            largest = std::max({largest, std::abs(dx), std::abs(dy)});
        }
    }
    return largest;
}

// ---------------------------------------------------------------- circle

TEST(RoundGlass, RadiusZeroIsOnePixelBuffer) {
    // The side is 2 * 0 + 1 = 1, so the glass is the 14-byte header and a single zero pair, 16
    // bytes.
    const GlassBuffer g = GlassGenerator::generate_round_glass(0, 0.2, 1.0);
    const std::vector<std::uint8_t> expected = {0x00, 0x88, 0x01, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(g.vector(), expected);
}

TEST(RoundGlass, WorkedValuesAtFullArea) {
    const GlassBuffer g = GlassGenerator::generate_round_glass(10, 0.2, 1.0);
    EXPECT_EQ(g.size(), 896u);
    expect_header(g, 21, 21);
    // The four edge pixels are moved 0.7 of the radius toward the centre, 0.7 * 10 = 7, which
    // makes the sign positive at the left and top. The corner (0, 0) is about 14.1 from the
    // centre, outside the circle, and stays zero.
    const std::array<PixelCase, 8> cases{{
        {0, 10, {7, 0}},
        {20, 10, {-7, 0}},
        {10, 0, {0, 7}},
        {10, 20, {0, -7}},
        {3, 3, {4, 4}},
        {5, 10, {1, 0}},
        {10, 10, {0, 0}},
        {0, 0, {0, 0}},
    }};
    for (const auto& c : cases) {
        EXPECT_EQ(g.pair(c.x, c.y), c.expected) << "pixel (" << c.x << ", " << c.y << ")";
    }
}

TEST(RoundGlass, WorkedValuesAtHalfArea) {
    const GlassBuffer g = GlassGenerator::generate_round_glass(10, 0.2, 0.5);
    // Halving the area moves the start of the effect outward: five pixels from the centre the
    // offset drops from 1 to 0, while the edge keeps its 7.
    const std::array<PixelCase, 3> cases{{{5, 10, {0, 0}}, {3, 10, {1, 0}}, {0, 10, {7, 0}}}};
    for (const auto& c : cases) {
        EXPECT_EQ(g.pair(c.x, c.y), c.expected) << "pixel (" << c.x << ", " << c.y << ")";
    }
}

TEST(RoundGlass, NoAreaOrNoStrengthGivesZeroOffsets) {
    EXPECT_TRUE(all_zero(GlassGenerator::generate_round_glass(50, 0.2, 0.0)));
    EXPECT_TRUE(all_zero(GlassGenerator::generate_round_glass(50, 0.0, 1.0)));
}

TEST(RoundGlass, LargestRadiusAtFullStrength) {
    const GlassBuffer g = GlassGenerator::generate_round_glass(182, 0.2, 0.01);
    EXPECT_EQ(largest_component(g), 127);
    EXPECT_EQ(g.pair(0, 182), Pair(127, 0));
    // 0.7 * 182 = 127.4 is cut to 127, but 0.7 * 183 = 128.1 does not fit a signed byte. -128
    // would fit, so the left and top edges, where offsets are positive, set the limit.
    EXPECT_THROW(GlassGenerator::generate_round_glass(183, 0.2, 0.01), RangeError);
    // Slider value v fails from the smallest r with 0.007 * v * r >= 128.
    EXPECT_NO_THROW(GlassGenerator::generate_round_glass(365, 0.1, 1.0));
    EXPECT_THROW(GlassGenerator::generate_round_glass(366, 0.1, 1.0), RangeError);
}

// The cell limit is checked before anything is allocated: radius 30000 at
// strength 0 would be a valid 7 GB glass otherwise.
TEST(GlassCellLimit, EveryGeneratorRefusesGlassesBeyondIt) {
    // A circle of radius 2048 has the side 4097, and a ring of radius 2048 and stroke 2 the side
    // 4099. Strength and area are 0, so no offset can be the reason for the refusal.
    const std::function<GlassBuffer()> too_big[] = {
        [] { return GlassGenerator::generate_round_glass(30000, 0.0, 0.0); },
        [] { return GlassGenerator::generate_round_glass(2048, 0.0, 0.0); },
        [] { return GlassGenerator::generate_round_rect_glass(0, 60000, 60000, 0.0, 0.0); },
        [] { return GlassGenerator::generate_round_rect_glass(10, 4097, 4096, 0.0, 0.0); },
        [] { return GlassGenerator::generate_ring_glass(2048, 2, 0.0, 0.0); },
    };
    for (const auto& make : too_big) {
        try {
            make();
            ADD_FAILURE() << "made a glass beyond the limit";
        } catch (const RangeError& e) {
            // RangeError is itself a GlassError, so it has to be caught first. The cell limit must
            // be reported as the general kind, because these sides do fit the header.
            ADD_FAILURE() << e.what();
        } catch (const GlassError& e) {
            EXPECT_NE(std::string(e.what()).find("at most 16777216 (4096 x 4096) are made"),
                      std::string::npos)
                << e.what();
        }
    }
    // The largest sizes that pass: 4095 x 4095, and exactly 4096 x 4096, so the limit itself is
    // allowed.
    EXPECT_EQ(GlassGenerator::generate_round_glass(2047, 0.0, 0.0).width(), 4095);
    EXPECT_EQ(GlassGenerator::generate_round_rect_glass(10, 4096, 4096, 0.0, 0.0).width(), 4096);
}

TEST(RoundGlass, SidesOutsideTheHeaderAreRangeErrors) {
    // 32768 gives a side of 65537, past the 65535 that a 16-bit header word holds. It is past the
    // cell limit too, so the RangeError shows that the sides are checked first.
    for (long long radius : {-1LL, -100LL, 32768LL, std::numeric_limits<long long>::max(),
                             std::numeric_limits<long long>::min()}) {
        EXPECT_THROW(GlassGenerator::generate_round_glass(radius, 0.0, 0.0), RangeError) << radius;
    }
}

// ---------------------------------------------------------------- rounded rectangle

TEST(RoundRectGlass, DefaultPanelValues) {
    const GlassBuffer g = GlassGenerator::generate_round_rect_glass(20, 200, 150, 0.2, 1.0);
    expect_header(g, 200, 150);
    EXPECT_EQ(g.size(), 14u + 60000u);
    // Along a straight side the offsets repeat those of the corner circle's centre line, 0.7 * 20
    // = 14 at the edge. The middle is farther than 20 from every side and stays zero.
    const std::array<PixelCase, 6> cases{{
        {0, 75, {14, 0}},
        {199, 75, {-14, 0}},
        {100, 0, {0, 14}},
        {100, 149, {0, -14}},
        {100, 75, {0, 0}},
        {0, 0, {0, 0}},
    }};
    for (const auto& c : cases) {
        EXPECT_EQ(g.pair(c.x, c.y), c.expected) << "pixel (" << c.x << ", " << c.y << ")";
    }
}

// The corner circle of radius R is the rounded rectangle of side 2R + 1 with
// that corner radius; the assembly copies its cells.
struct AssemblyCase {
    int width;
    int height;
    int radius;
    int corner;                            // the corner radius actually used
    std::vector<std::array<int, 2>> cols;  // output column -> circle column
    std::vector<std::array<int, 2>> rows;  // output row -> circle row
};

TEST(RoundRectGlass, AssemblyTakesTheCornerCircleCells) {
    // A radius is first cut to half the longer side, 60 to 50 in the first case. Where it still
    // exceeds half of a side, the far quarter keeps its full size and the near one gets the rest:
    // at height 150 and radius 90, rows 60 to 149 take circle rows 91 to 180, which leaves 60 rows
    // for the top.
    const std::vector<AssemblyCase> cases = {
        // Larger than half the longer side: no edges, quarters without the centre line.
        {100, 100, 60, 50, {{0, 0}, {49, 49}, {50, 51}, {99, 100}}, {{0, 0}, {49, 49}, {50, 51}, {99, 100}}},
        // Exceeds half the height: circle rows 60..90 are unused.
        {200,
         150,
         90,
         90,
         {{0, 0}, {89, 89}, {90, 90}, {109, 90}, {110, 91}, {199, 180}},
         {{0, 0}, {59, 59}, {60, 91}, {149, 180}}},
        {150,
         300,
         100,
         100,
         {{0, 0}, {49, 49}, {50, 101}, {149, 200}},
         {{0, 0}, {99, 99}, {100, 100}, {199, 100}, {200, 101}, {299, 200}}},
        {200,
         150,
         20,
         20,
         {{0, 0}, {19, 19}, {20, 20}, {179, 20}, {180, 21}, {199, 40}},
         {{0, 0}, {19, 19}, {20, 20}, {129, 20}, {130, 21}, {149, 40}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " r " +
                     std::to_string(c.radius));
        const GlassBuffer g =
            GlassGenerator::generate_round_rect_glass(c.radius, c.width, c.height, 0.2, 1.0);
        // In a square of side 2R + 1 each output cell is its own circle cell, and half the side
        // rounds down to R, so the radius is not cut.
        const GlassBuffer circle =
            GlassGenerator::generate_round_rect_glass(c.corner, 2 * c.corner + 1, 2 * c.corner + 1, 0.2, 1.0);
        expect_header(g, c.width, c.height);
        for (const auto& [y, sy] : c.rows) {
            for (const auto& [x, sx] : c.cols) {
                EXPECT_EQ(g.pair(x, y), circle.pair(sx, sy)) << "pixel (" << x << ", " << y << ")";
            }
        }
    }
}

TEST(RoundRectGlass, CornerCircleIsTheCircleProfile) {
    // The profile of the corner circle matches the circle generator's.
    const GlassBuffer rect = GlassGenerator::generate_round_rect_glass(30, 61, 61, 0.15, 0.6);
    const GlassBuffer circle = GlassGenerator::generate_round_glass(30, 0.15, 0.6);
    EXPECT_EQ(rect.vector(), circle.vector());
}

TEST(RoundRectGlass, RadiusZeroAndOddWidth) {
    EXPECT_TRUE(all_zero(GlassGenerator::generate_round_rect_glass(0, 40, 30, 0.2, 1.0)));
    const GlassBuffer odd = GlassGenerator::generate_round_rect_glass(20, 201, 150, 0.2, 1.0);
    EXPECT_EQ(odd.center_x(), 100);
    EXPECT_EQ(odd.bytes()[2], 201);
}

TEST(RoundRectGlass, LargestCornerAtFullStrength) {
    // Half of 400 is 200, so neither 182 nor 183 is cut, and the limit is the same as for the
    // circle.
    EXPECT_EQ(largest_component(GlassGenerator::generate_round_rect_glass(182, 400, 400, 0.2, 0.5)), 127);
    EXPECT_THROW(GlassGenerator::generate_round_rect_glass(183, 400, 400, 0.2, 0.5), RangeError);
}

TEST(RoundRectGlass, RefusedArguments) {
    struct Refused {
        long long radius, width, height;
        bool range;  // RangeError rather than a general GlassError
    };
    // 120 is under half the longer side, 150, so it isn't cut, but it is more than the width of
    // 100. 65536 is one more than a header word can hold.
    const std::array<Refused, 7> cases{{
        {120, 100, 300, false},  // corner larger than the shorter side
        {-1, 100, 100, false},
        {5, 0, 100, false},
        {5, 100, 0, false},
        {5, -3, 100, false},
        {5, 70000, 10, true},
        {5, 10, 65536, true},
    }};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.radius) + " " + std::to_string(c.width) + " x " +
                     std::to_string(c.height));
        if (c.range) {
            EXPECT_THROW(GlassGenerator::generate_round_rect_glass(c.radius, c.width, c.height, 0.2, 1.0),
                         RangeError);
        } else {
            // EXPECT_THROW with GlassError would also accept a RangeError, so separate handlers
            // tell the two kinds apart.
            try {
                GlassGenerator::generate_round_rect_glass(c.radius, c.width, c.height, 0.2, 1.0);
                ADD_FAILURE() << "expected an error";
            } catch (const RangeError&) {
                ADD_FAILURE() << "expected a general error, not a range error";
            } catch (const GlassError& e) {
                EXPECT_FALSE(std::string(e.what()).empty());
            }
        }
    }
    // A huge radius is clamped to half the longer side, which then fits.
    EXPECT_NO_THROW(
        GlassGenerator::generate_round_rect_glass(std::numeric_limits<long long>::max(), 100, 100, 0.0, 0.0));
}

// ---------------------------------------------------------------- ring

TEST(RingGlass, CentreRowWorkedValues) {
    // The side is 2 * 80 + 40 + 1 = 201 and the outer radius 80 + 20 = 100, so column x on the
    // centre row lies at distance 100 - x.
    const GlassBuffer g = GlassGenerator::generate_ring_glass(80, 40, 0.2, 1.0);
    expect_header(g, 201, 201);
    EXPECT_EQ(g.size(), 14u + 80802u);
    // The band runs from distance 60 to 100. The offset is 0 in its middle at x = 20, grows toward
    // both rims, and is 0 again at x = 41, distance 59.
    const std::array<std::pair<int, int>, 7> row{
        {{0, 18}, {5, 15}, {10, 8}, {20, 0}, {30, 6}, {40, 11}, {41, 0}}};
    for (const auto& [x, dx] : row) {
        EXPECT_EQ(g.pair(x, 100), Pair(dx, 0)) << "x = " << x;
    }
    // The same profile on the other side and on the centre column.
    EXPECT_EQ(g.pair(200, 100), Pair(-18, 0));
    EXPECT_EQ(g.pair(100, 0), Pair(0, 18));
}

TEST(RingGlass, FlatZoneBetweenThePeaks) {
    const GlassBuffer g = GlassGenerator::generate_ring_glass(80, 40, 0.2, 0.5);
    // Half the area leaves the inner 10 of the 20 pixels on either side of radius 80 flat.
    for (int x = 10; x <= 30; ++x) {  // 70 <= d <= 90
        EXPECT_EQ(g.pair(x, 100), Pair(0, 0)) << "x = " << x;
    }
    EXPECT_NE(g.pair(5, 100), Pair(0, 0));
    EXPECT_NE(g.pair(35, 100), Pair(0, 0));
}

TEST(RingGlass, ZeroOffsetCases) {
    EXPECT_TRUE(all_zero(GlassGenerator::generate_ring_glass(80, 40, 0.2, 0.0)));
    const GlassBuffer no_stroke = GlassGenerator::generate_ring_glass(80, 0, 0.2, 1.0);
    expect_header(no_stroke, 161, 161);
    EXPECT_TRUE(all_zero(no_stroke));
    // Radius 0 with stroke 1: the four pixels lie outside the band.
    const GlassBuffer tiny = GlassGenerator::generate_ring_glass(0, 1, 0.2, 1.0);
    expect_header(tiny, 2, 2);
    EXPECT_TRUE(all_zero(tiny));
}

TEST(RingGlass, OddStrokeCentresHalfAPixelOff) {
    const GlassBuffer g = GlassGenerator::generate_ring_glass(80, 41, 0.2, 1.0);
    expect_header(g, 202, 202);
    // The true middle of 202 columns is 100.5, so the header's centre, 202 / 2 = 101, is half a
    // pixel beyond it. Pixel (0, 100) is farther than the outer radius of 100.5 from both points
    // and lies outside the band.
    EXPECT_EQ(g.center_x(), 101);
    EXPECT_EQ(g.pair(0, 100), Pair(0, 0));
}

TEST(RingGlass, WideStrokePointsOutwardBeyondTwiceTheRadius) {
    // innerRadius < 0: the band reaches the centre, falloff < 0 past d = 2r.
    const GlassBuffer g = GlassGenerator::generate_ring_glass(10, 30, 0.2, 1.0);
    expect_header(g, 51, 51);
    EXPECT_EQ(g.pair(25, 25), Pair(0, 0));
    EXPECT_LT(g.pair(1, 25).first, 0);  // d = 24 > 20: offset points away from the centre
}

TEST(RingGlass, LargestOuterRadiusFits) {
    EXPECT_NO_THROW(GlassGenerator::generate_ring_glass(600, 70, 0.2, 1.0));  // outer radius 635
}

TEST(RingGlass, RefusedArguments) {
    EXPECT_THROW(GlassGenerator::generate_ring_glass(0, 0, 0.2, 1.0), GlassError);
    EXPECT_THROW(GlassGenerator::generate_ring_glass(0, 2, 0.2, 1.0), GlassError);
    EXPECT_THROW(GlassGenerator::generate_ring_glass(-1, 10, 0.2, 1.0), GlassError);
    EXPECT_THROW(GlassGenerator::generate_ring_glass(10, -1, 0.2, 1.0), GlassError);
    // The side would be 2 * 40000 + 1 = 80001, more than a header word holds. The maximum values
    // below must be refused without overflowing on the way.
    EXPECT_THROW(GlassGenerator::generate_ring_glass(40000, 0, 0.0, 0.0), RangeError);
    EXPECT_THROW(GlassGenerator::generate_ring_glass(std::numeric_limits<long long>::max(), 0, 0.0, 0.0),
                 RangeError);
    EXPECT_THROW(GlassGenerator::generate_ring_glass(10, std::numeric_limits<long long>::max(), 0.0, 0.0),
                 RangeError);
}

// ---------------------------------------------------------------- ratio field conversion

template <class T>
RatioField<T> field_of(int w, int h, T value) {
    return {std::vector<T>(static_cast<std::size_t>(w) * h, value), w, h};
}

TEST(CloseShapeGlass, EmptyFieldIsTheHeaderAlone) {
    const std::vector<std::uint8_t> expected = {0x00, 0x88, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(GlassGenerator::generate_close_shape_glass(field_of<double>(0, 0, 0.0)).vector(), expected);
    EXPECT_EQ(GlassGenerator::generate_close_shape_glass(field_of<float>(0, 0, 0.0f)).vector(), expected);
}

TEST(CloseShapeGlass, FiveByOneTruncatesTowardZero) {
    // The centre column is 2 and the offset is (2 - x) * 0.5: 1, 0.5, 0, -0.5, -1. Cutting toward
    // zero makes -0.5 a 0, where rounding down would give -1.
    const std::vector<Pair> expected = {{1, 0}, {0, 0}, {0, 0}, {0, 0}, {-1, 0}};
    for (const GlassBuffer& g : {GlassGenerator::generate_close_shape_glass(field_of<double>(5, 1, 0.5)),
                                 GlassGenerator::generate_close_shape_glass(field_of<float>(5, 1, 0.5f))}) {
        expect_header(g, 5, 1);
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(g.pair(x, 0), expected[x]) << "x = " << x;
        }
    }
}

TEST(CloseShapeGlass, OffsetLimits) {
    // Width 3: the centre column is 1, so -dx * r is r at x = 0 and -r at x = 2.
    RatioField<double> field = field_of<double>(3, 1, 0.0);
    // Cutting toward zero stretches the allowed range to just under 128 and just above -129:
    // 127.99 still gives 127, and at x = 2 the sign turns, so 128.99 gives -128.
    field.at(0, 0) = 127.99;
    field.at(2, 0) = 128.99;
    const GlassBuffer g = GlassGenerator::generate_close_shape_glass(field);
    EXPECT_EQ(g.pair(0, 0), Pair(127, 0));
    EXPECT_EQ(g.pair(2, 0), Pair(-128, 0));

    // NaN compares false with every number, so a check that looked only for values too large or
    // too small would let it through.
    for (double bad :
         {128.0, -129.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        field.at(0, 0) = bad;
        EXPECT_THROW(GlassGenerator::generate_close_shape_glass(field), RangeError) << bad;
    }
}

TEST(CloseShapeGlass, ComputesInTheFieldsOwnPrecision) {
    // 10 * 0.7f is 6.99999988 exactly, which rounds to 7 in float.
    RatioField<float> single = field_of<float>(21, 1, 0.0f);
    single.at(0, 0) = 0.7f;
    RatioField<double> dbl = field_of<double>(21, 1, 0.0);
    // Starts from the float value, not from 0.7, so both fields hold the same number and only the
    // multiplication differs; in double 6.99999988 is cut to 6.
    dbl.at(0, 0) = static_cast<double>(0.7f);
    EXPECT_EQ(GlassGenerator::generate_close_shape_glass(single).pair(0, 0), Pair(7, 0));
    EXPECT_EQ(GlassGenerator::generate_close_shape_glass(dbl).pair(0, 0), Pair(6, 0));
}

TEST(CloseShapeGlass, LayoutAndHeaderWords) {
    RatioField<double> field = field_of<double>(5, 4, 0.0);
    field.at(4, 3) = 1.0;  // dx = 2, dy = 1 from the centre (2, 2)
    const GlassBuffer g = GlassGenerator::generate_close_shape_glass(field);
    // 14 + 2 * 20 = 54 bytes, and pixel (4, 3) is the last, so its dx is byte 52 and its dy byte
    // 53.
    ASSERT_EQ(g.size(), 54u);
    EXPECT_EQ(static_cast<std::int8_t>(g.bytes()[52]), -2);
    EXPECT_EQ(static_cast<std::int8_t>(g.bytes()[53]), -1);

    const GlassBuffer wide = GlassGenerator::generate_close_shape_glass(field_of<float>(300, 1, 0.0f));
    EXPECT_EQ(wide.bytes()[2], 0x2C);
    EXPECT_EQ(wide.bytes()[3], 0x01);
}

TEST(CloseShapeGlass, MalformedFieldsAreRefused) {
    EXPECT_THROW(GlassGenerator::generate_close_shape_glass(RatioField<double>{{0.0, 0.0}, 3, 1}),
                 GlassError);
    // Height 0 makes the cell count 0, which the empty vector matches, so the width is the only
    // thing wrong.
    EXPECT_THROW(GlassGenerator::generate_close_shape_glass(RatioField<float>{{}, 70000, 0}), RangeError);
    EXPECT_THROW(GlassGenerator::generate_close_shape_glass(RatioField<float>{{}, -1, 0}), RangeError);
}

}  // namespace
}  // namespace glass
