/*
 * Checks the arithmetic that moves the glass over the picture and sizes its ring. Drag cases run
 * through one table on a 400 x 400 picture, where no result means that the glass stays where it
 * is. The other tests pin limits and rounding at their edges.
 */
#include "data/placement.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using glass::Placement;

TEST(Placement, DragStepMovesAndClamps) {
    struct Case {
        const char* what;
        long long hx, hy, from_x, from_y, to_x, to_y;
        Placement at;
        std::optional<Placement> expected;
    };
    // The pointer's movement is added to the centre, then the left limit applies and the right one
    // last. With half width 250, 201 is raised to 250 and then lowered to 400 - 250 - 1 = 149. The
    // hit box is measured at the new pointer position: 301 is 101 from 200 and misses, 300 still
    // hits.
    const std::array cases{
        Case{"plain move", 100, 100, 200, 200, 210, 195, {200, 200}, Placement{210, 195}},
        Case{"far left stops at the half width",
             100,
             100,
             150,
             200,
             100,
             200,
             {120, 200},
             Placement{100, 200}},
        Case{"far right stops at 400 - 100 - 1",
             100,
             100,
             250,
             200,
             290,
             200,
             {280, 200},
             Placement{299, 200}},
        Case{"glass wider than the picture: the right rule wins",
             250,
             250,
             200,
             200,
             201,
             201,
             {200, 200},
             Placement{149, 149}},
        Case{"rect 200 x 150 at the bottom", 100, 75, 200, 300, 200, 320, {200, 310}, Placement{200, 324}},
        Case{"pointer outside the hit box", 100, 100, 200, 200, 301, 200, {200, 200}, std::nullopt},
        Case{"hit box bound included", 100, 100, 299, 200, 300, 200, {200, 200}, Placement{201, 200}},
        Case{"no movement", 100, 100, 210, 210, 210, 210, {200, 200}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto got = glass::drag_step(c.at, c.hx, c.hy, c.from_x, c.from_y, c.to_x, c.to_y, 400, 400);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(got->center_x, c.expected->center_x);
            EXPECT_EQ(got->center_y, c.expected->center_y);
        }
    }
}

TEST(Placement, RingExtentUsesTheRealHalfWidth) {
    // The results fit twice the first argument plus the second plus 1: 2 * 80 + 40 + 1 = 201. The
    // largest accepted result here is 65535, and 32768 would give 65537.
    EXPECT_EQ(glass::ring_extent(80, 40), 201);
    EXPECT_EQ(glass::ring_extent(80, 41), 202);
    EXPECT_EQ(glass::ring_extent(0, 0), 1);
    EXPECT_EQ(glass::ring_extent(-5, 0), std::nullopt);
    EXPECT_EQ(glass::ring_extent(32767, 0), 65535);
    EXPECT_EQ(glass::ring_extent(32768, 0), std::nullopt);
}

TEST(Placement, FloorDiv2RoundsDown) {
    EXPECT_EQ(glass::floor_div2(41), 20);
    // Plain integer division would round -1 / 2 towards zero and give 0.
    EXPECT_EQ(glass::floor_div2(-1), -1);
    EXPECT_EQ(glass::floor_div2(-4), -2);
}

}  // namespace
