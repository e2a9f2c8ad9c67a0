#pragma once

#include <optional>

namespace glass {

// The sliders run over whole positions 0..100. Every generator takes them as
// a strength of value / 500.0 (0 to 0.2) and an area of value / 100.0 (0 to
// 1.0), both real divisions.
inline double slider_strength(long long value) {
    return static_cast<double>(value) / 500.0;
}
inline double slider_area(long long value) {
    return static_cast<double>(value) / 100.0;
}

// Division rounding down, also for negative values.
long long floor_div2(long long value);

// The side of a ring's glass: trunc(2 * (radius + ring_width / 2) + 1) with the
// real half of the ring width, so an odd width gives an even side. Nothing
// when the side lies outside 0..65535.
std::optional<long long> ring_extent(long long radius, long long ring_width);

// Where a glass sits on the preview picture.
struct Placement {
    long long center_x = 0;
    long long center_y = 0;
};

// One drag step of a glass with half extents (hx, hy) centred at `at`, the
// pointer having moved from `from` to `to`, over a picture of the given size.
// Nothing when the pointer lies outside the hit box [c - h, c + h] (both ends
// included), or when it has not moved. Otherwise the moved centre, clamped in
// this order: left, top, right, bottom, so a glass wider than the picture ends
// at width - hx - 1.
std::optional<Placement> drag_step(Placement at, long long hx, long long hy, long long from_x,
                                   long long from_y, long long to_x, long long to_y, long long picture_width,
                                   long long picture_height);

}  // namespace glass
