#pragma once

#include <cstddef>
#include <vector>

#include "data/point.h"

namespace glass::bezier {

// Points of the curves for t = i / steps, i = 0 .. steps, each coordinate
// evaluated left to right as written (the bytes of every glass and picture
// made from a curve depend on this order). The caller checks steps >= 1.
inline std::vector<Point> quadratic_points(Point p0, Point p1, Point p2, int steps) {
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(steps) + 1);
    const double n = steps;
    for (int i = 0; i <= steps; ++i) {
        const double t = i / n;
        const double mt = 1 - t;
        points.push_back({(mt * mt) * p0.x + 2 * mt * t * p1.x + (t * t) * p2.x,
                          (mt * mt) * p0.y + 2 * mt * t * p1.y + (t * t) * p2.y});
    }
    return points;
}

inline std::vector<Point> cubic_points(Point p0, Point p1, Point p2, Point p3, int steps) {
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(steps) + 1);
    const double n = steps;
    for (int i = 0; i <= steps; ++i) {
        const double t = i / n;
        const double mt = 1 - t;
        points.push_back(
            {(mt * mt * mt) * p0.x + 3 * (mt * mt) * t * p1.x + 3 * mt * (t * t) * p2.x + (t * t * t) * p3.x,
             (mt * mt * mt) * p0.y + 3 * (mt * mt) * t * p1.y + 3 * mt * (t * t) * p2.y +
                 (t * t * t) * p3.y});
    }
    return points;
}

}  // namespace glass::bezier
