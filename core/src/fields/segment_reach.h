#pragma once

#include <span>

#include "data/point.h"

namespace glass::detail {

// A segment ready for the point-to-segment formula. Every distance of a
// stroke (field cells, picture pixels, direct or fast) goes through
// squared_distance below, so their bytes agree.
struct Segment {
    double ax;
    double ay;
    double abx;
    double aby;
    double length_sq;
};

inline Segment make_segment(Point a, Point b) {
    const double abx = b.x - a.x;
    const double aby = b.y - a.y;
    return {a.x, a.y, abx, aby, abx * abx + aby * aby};
}

inline double squared_distance(double px, double py, const Segment& s) {
    const double wx = px - s.ax;
    const double wy = py - s.ay;
    if (s.length_sq == 0.0) {
        return wx * wx + wy * wy;
    }
    double u = (wx * s.abx + wy * s.aby) / s.length_sq;
    u = u < 0.0 ? 0.0 : (u > 1.0 ? 1.0 : u);
    const double dx = px - (s.ax + u * s.abx);
    const double dy = py - (s.ay + u * s.aby);
    return dx * dx + dy * dy;
}

// A grid of width x height cells whose cell (column, row) stands for the
// point (x0 + column, y0 + row), all whole numbers below 2^52.
struct CellGrid {
    double x0;
    double y0;
    long long width;
    long long height;
};

// Lowers best[row * width + column] to the squared distance from the cell to
// a segment of the path wherever that is smaller, looking at a cell only for
// segments within `reach` of it, and skipping those that provably cannot
// lower it (a one-point path is a segment of length zero). A cell that some
// segment reaches within `reach` ends with the same minimum the whole path
// gives, as long as `reach` exceeds the largest distance the caller cares
// about by more than the rounding of the coordinates.
void lower_to_nearest_segments(std::span<const Point> path, const CellGrid& grid, double reach, double* best);

// The box around a path of at least one point. Throws GlassError naming the
// first point that is not finite.
struct PathBox {
    double min_x;
    double max_x;
    double min_y;
    double max_y;
};
PathBox finite_path_box(std::span<const Point> path);

// The reach for a largest distance of interest h on a grid: h plus one cell
// plus far more than the rounding of coordinates of that size.
double safe_reach(const CellGrid& grid, double h);

}  // namespace glass::detail
