#pragma once

// The rays of the closed-shape field: from the centroid through a cell to
// the nearest edge of the rings, and the index that finds the few edges a
// ray can meet. The fast field and the direct reference both use these
// per-cell formulas, so their bytes can only differ if a cell is left out or
// given a wrong edge.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "data/point.h"

namespace glass::close_shape_detail {

struct Edge {
    double x1, y1, x2, y2;
    double ex, ey;  // x2 - x1, y2 - y1
    double wx, wy;  // x1 - cx, y1 - cy
    double wxe;     // w x e, the same for every cell
};

inline Edge make_edge(Point a, Point b, Point c) {
    Edge e{a.x, a.y, b.x, b.y, b.x - a.x, b.y - a.y, a.x - c.x, a.y - c.y, 0.0};
    e.wxe = e.wx * e.ey - e.wy * e.ex;
    return e;
}

struct CellRay {
    double dx, dy;  // from the centroid to the cell
    double length;
    double ux, uy;  // the direction; not normalised below a length of 1e-10
};

inline CellRay cell_ray(double x, double y, Point c) {
    CellRay r;
    r.dx = x - c.x;
    r.dy = y - c.y;
    r.length = std::sqrt(r.dx * r.dx + r.dy * r.dy);
    const double norm = r.length < 1e-10 ? 1.0 : r.length;
    r.ux = r.dx / norm;
    r.uy = r.dy / norm;
    return r;
}

// Keeps in `best` the smallest distance t > 1e-10 at which the ray meets the
// edge within 0 <= s <= 1; parallel rays (|k| < 1e-10) never meet it.
inline void meet_edge(const Edge& e, double ux, double uy, double& best, bool& found) {
    const double k = ux * e.ey - uy * e.ex;
    if (std::abs(k) < 1e-10) {
        return;
    }
    const double t = e.wxe / k;
    // An edge no nearer than the best so far cannot change the minimum.
    if (!(t > 1e-10) || (found && !(t < best))) {
        return;
    }
    const double s = (e.wx * uy - e.wy * ux) / k;
    if (s >= 0 && s <= 1) {
        best = t;
        found = true;
    }
}

// A cheap stand-in for the angle of (x, y): 0 to 4 counter-clockwise from
// the positive x axis, one unit per quadrant. It rises with the angle at a
// rate between 1/2 and 1, so an arc widened by m radians is covered when its
// pseudo-angles are widened by m. Undefined for (0, 0).
inline double pseudo_angle(double x, double y) {
    if (y >= 0) {
        return x >= 0 ? y / (x + y) : 1 + (-x) / (-x + y);
    }
    return x < 0 ? 2 + (-y) / (-x - y) : 3 + x / (x - y);
}

// Finds, for a cell's ray, the few edges it can meet. Edges are binned by the
// arc of directions under which the centroid sees them, widened by a margin
// that covers every rounding of the per-cell formula. Let R = |w| + 2 |e|
// bound the distances involved and h be the distance from the centroid to the
// edge's line. When the computed k, t and s accept an edge, either k is so
// small that s cannot lie in [0, 1] (given h above about 8 eps R^2), or the
// exact ray meets the edge's line within 4 eps R^2 / h of the segment, a point
// the centroid sees at most pi/2 * 4 eps R^2 / h^2 beyond the arc. The margin
// is 16 * 4 eps R^2 / h^2, ten times that, plus 1e-7, which dwarfs the
// rounding of the pseudo-angles and of the bin arithmetic (also across the
// seam at 0 / 4). Edges too close to the centroid's line for these bounds are
// tried for every cell.
class RayIndex {
public:
    RayIndex(std::span<const std::vector<Point>> rings, Point centroid);

    // How many edges boundary() tries for a cell whose ray is not of zero
    // length: the edges tried for every ray and those of the ray's bin.
    std::size_t edges_tried(const CellRay& ray) const {
        if (ray.length < 1e-10) {
            return edges_.size();
        }
        if (!binned_) {
            return always_.size();
        }
        const double p = pseudo_angle(ray.dx, ray.dy);
        const int bin = std::clamp(static_cast<int>(std::floor(p * scale_)), 0, bins_ - 1);
        return always_.size() + (bin_start_[bin + 1] - bin_start_[bin]);
    }

    // The boundary distance B of one cell.
    double boundary(const CellRay& ray) const {
        double best = 0.0;
        bool found = false;
        if (ray.length < 1e-10) {
            // The direction is not a unit vector here; try every edge.
            for (const Edge& e : edges_) {
                meet_edge(e, ray.ux, ray.uy, best, found);
            }
            return found ? best : 1.0;
        }
        for (const std::uint32_t i : always_) {
            meet_edge(edges_[i], ray.ux, ray.uy, best, found);
        }
        if (!binned_) {
            return found ? best : 1.0;
        }
        const double p = pseudo_angle(ray.dx, ray.dy);
        const int bin = std::clamp(static_cast<int>(std::floor(p * scale_)), 0, bins_ - 1);
        for (std::uint32_t j = bin_start_[bin]; j < bin_start_[bin + 1]; ++j) {
            meet_edge(edges_[bin_items_[j]], ray.ux, ray.uy, best, found);
        }
        return found ? best : 1.0;
    }

private:
    std::size_t wrap(long long b) const {
        const long long n = bins_;
        return static_cast<std::size_t>(((b % n) + n) % n);
    }

    static constexpr std::size_t few_edges = 16;

    std::vector<Edge> edges_;
    std::vector<std::uint32_t> always_;
    bool binned_ = true;
    std::vector<std::uint32_t> bin_start_;
    std::vector<std::uint32_t> bin_items_;
    int bins_ = 16;
    double scale_ = 0.0;
};

}  // namespace glass::close_shape_detail
