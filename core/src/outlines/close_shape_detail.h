#pragma once

// The closed-shape field of one piece, step by step, for the single outline
// of get_close_shape_alpha and for the pieces of a drawing.

#include <cstdint>
#include <span>
#include <vector>

#include "data/point.h"
#include "outlines/vector_path.h"

namespace glass::close_shape_detail {

// The grid of one lens: W x H cells, its rings shifted onto the grid and
// truncated toward zero (whole numbers held as doubles), and the sample
// centroid (the mean of the shifted points before truncation).
struct RingsGrid {
    int width = 0;
    int height = 0;
    std::vector<std::vector<Point>> rings;
    Point centroid;
};

// The extent step over every point of the rings: the bounding box widened by
// `padding`, or a grid of width and height 0 for rings without area (fewer
// than 3 points in all, a flat or sub-pixel box). Throws GlassError for a
// non-finite coordinate, a padding beyond +-65535, more than
// max_close_shape_points points or a grid beyond the limits.
RingsGrid rings_grid(std::span<const std::vector<Point>> rings, long long padding);

// The edge tests the inside test makes, counted from the edges alone.
double mask_work(const RingsGrid& grid);

// 1 for a cell on an edge of a ring or inside the rings by `rule` on the ray
// to its right, else 0; cells [y * width + x].
std::vector<std::uint8_t> inside_mask(const RingsGrid& grid, FillRule rule);

// The edges the boundary search would try for the inside cells.
double boundary_work(const RingsGrid& grid, std::span<const std::uint8_t> inside);

// For every inside cell the strength curve 5.5 r^2 - 2 r^3 at its ratio
// position r, in float, before the product with the maximum ratio; 0
// elsewhere.
std::vector<float> curve_cells(const RingsGrid& grid, std::span<const std::uint8_t> inside, double region);

// For every inside cell the distance along its ray to the boundary, the
// part of curve_cells that `region` does not change; 0 elsewhere.
std::vector<double> boundary_cells(const RingsGrid& grid, std::span<const std::uint8_t> inside);

// The curve curve_cells gives an inside cell of that boundary distance whose
// ray has that length.
float reach_curve(double boundary, double length, double region);

// Throws the GlassError that refuses a field of more than
// max_close_shape_work edge tests on a W x H grid.
[[noreturn]] void refuse_work(int width, int height);

// double -> float as the hardware rounds it, without the undefined
// behaviour of converting a value beyond the float range.
float to_float(double v);

}  // namespace glass::close_shape_detail
