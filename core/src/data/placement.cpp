/*
 * Computes whole-pixel sizes and positions for a glass, with no state of its own.
 */
#include "data/placement.h"

#include <cmath>

namespace glass {

long long floor_div2(long long value) {
    // For -3 this is -(2 / 2) - 1 = -2. Adding 1 before negating keeps the smallest long long from
    // overflowing.
    return value >= 0 ? value / 2 : -((-(value + 1)) / 2) - 1;
}

std::optional<long long> ring_extent(long long radius, long long ring_width) {
    // Radius 10 and ring width 5 give 2 * 12.5 + 1 = 26.
    const double side =
        std::trunc(2.0 * (static_cast<double>(radius) + static_cast<double>(ring_width) / 2.0) + 1.0);
    if (!(side >= 0.0 && side <= 65535.0)) {
        return std::nullopt;
    }
    return static_cast<long long>(side);
}

std::optional<Placement> drag_step(Placement at, long long hx, long long hy, long long from_x,
                                   long long from_y, long long to_x, long long to_y, long long picture_width,
                                   long long picture_height) {
    long long cx = at.center_x;
    long long cy = at.center_y;
    if (to_x < cx - hx || to_x > cx + hx || to_y < cy - hy || to_y > cy + hy) {
        return std::nullopt;
    }
    const long long ddx = to_x - from_x;
    const long long ddy = to_y - from_y;
    if (ddx == 0 && ddy == 0) {
        return std::nullopt;
    }
    cx += ddx;
    cy += ddy;
    // With hx = 60 and a picture 100 wide, this sets 60 and the right-hand test then moves it to
    // 39.
    if (cx - hx < 0) {
        cx = hx;
    }
    if (cy - hy < 0) {
        cy = hy;
    }
    if (cx + hx >= picture_width) {
        cx = picture_width - hx - 1;
    }
    if (cy + hy >= picture_height) {
        cy = picture_height - hy - 1;
    }
    return Placement{cx, cy};
}

}  // namespace glass
