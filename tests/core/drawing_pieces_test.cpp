// The cheap test that spares a piece the shrinking and growing which tell
// how it is seen at the glass's scale: never true where they would change it.

#include "outlines/drawing_pieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace glass {
namespace {

using pieces_detail::plainly_seen;
using pieces_detail::seen_otherwise;

std::vector<Point> box(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A regular polygon of `n` corners round (cx, cy), from angle `start`.
std::vector<Point> round_ring(double cx, double cy, double r, int n, double start = 0.0) {
    std::vector<Point> ring;
    for (int i = 0; i < n; ++i) {
        const double a = start + 2.0 * std::numbers::pi * i / n;
        ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return ring;
}

TEST(PlainlySeen, ConvexPiecesAPixelThickAndTheRest) {
    const struct {
        const char* name;
        std::vector<Point> ring;
        bool plain;
        bool otherwise;
    } cases[] = {
        {"a square of five pixels", box(0.0, 0.0, 5.0, 5.0), true, false},
        {"the square drawn the other way", {{0, 0}, {0, 5}, {5, 5}, {5, 0}}, true, false},
        {"a dot of radius 3", round_ring(10.0, 10.0, 3.0, 64), true, false},
        {"a bar two pixels thick", box(0.0, 0.0, 40.0, 2.0), true, false},
        // Shrunk by half a pixel it is nothing: kept as drawn, but only the
        // shrinking tells.
        {"a hairline 0.6 pixels thick", box(0.0, 0.0, 40.0, 0.6), false, false},
        // Its tip, more than two pixels long, is thinner than a pixel.
        {"a needle", {{0, 0}, {40, 2}, {0, 4}}, false, true},
        {"two squares touching by a bridge of 0.6 pixels",
         {{0, 0},
          {30, 0},
          {30, 20},
          {50, 20},
          {50, 0},
          {80, 0},
          {80, 40},
          {50, 40},
          {50, 20.6},
          {30, 20.6},
          {30, 40},
          {0, 40}},
         false,
         true},
        {"two squares touching by a bridge of 1.2 pixels",
         {{0, 0},
          {30, 0},
          {30, 20},
          {50, 20},
          {50, 0},
          {80, 0},
          {80, 40},
          {50, 40},
          {50, 21.2},
          {30, 21.2},
          {30, 40},
          {0, 40}},
         false,
         false},
        {"a square with a sliver of 0.3 pixels",
         {{0, 0}, {30, 0}, {30, 10}, {38, 10}, {38, 10.3}, {30, 10.3}, {30, 30}, {0, 30}},
         false,
         true},
        // Turning one way all round, twice: a star, not a convex piece.
        {"a five-pointed star drawn in one stroke",
         [] {
             std::vector<Point> star;
             for (int i = 0; i < 5; ++i) {
                 const double a = 4.0 * std::numbers::pi * i / 5;
                 star.push_back({20.0 + 15.0 * std::cos(a), 20.0 + 15.0 * std::sin(a)});
             }
             return star;
         }(),
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plainly_seen(c.ring), c.plain);
        EXPECT_EQ(seen_otherwise(c.ring), c.otherwise);
    }
}

// Random convex rings of every size around a pixel, slanted and sharp ones
// among them: where the cheap test says a ring is seen as drawn, the
// shrinking and growing agree.
TEST(PlainlySeen, NeverWhereShrinkingAndGrowingChangeThePiece) {
    std::mt19937 random(20270104);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int plain = 0;
    int checked = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        // A regular polygon squeezed along a slanted axis: from round dots to
        // needles and slivers.
        const int corners = 3 + static_cast<int>(unit(random) * 40);
        const double r = 0.3 + unit(random) * 6.0;
        const double squeeze = trial % 3 == 0 ? 0.02 + unit(random) * 0.3 : 0.3 + unit(random);
        const double tilt = unit(random) * std::numbers::pi;
        std::vector<Point> ring;
        for (const Point& p : round_ring(0.0, 0.0, r, corners, unit(random))) {
            const double along = p.x;
            const double across = p.y * squeeze;
            ring.push_back({7.3 + along * std::cos(tilt) - across * std::sin(tilt),
                            5.1 + along * std::sin(tilt) + across * std::cos(tilt)});
        }
        ++checked;
        if (plainly_seen(ring)) {
            ++plain;
            EXPECT_FALSE(seen_otherwise(ring)) << "trial " << trial;
        }
    }
    // The random rings reach both sides of the test.
    EXPECT_GT(plain, checked / 10);
    EXPECT_LT(plain, checked - checked / 10);
}

}  // namespace
}  // namespace glass
