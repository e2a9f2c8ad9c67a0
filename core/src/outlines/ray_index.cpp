#include "outlines/ray_index.h"

#include <limits>
#include <utility>

namespace glass::close_shape_detail {

RayIndex::RayIndex(std::span<const std::vector<Point>> rings, Point centroid) {
    constexpr double turn = 4.0;
    constexpr double eps = std::numeric_limits<double>::epsilon();
    struct Arc {
        std::uint32_t edge;
        double lo;
        double span;
    };
    std::vector<Arc> arcs;
    double total_span = 0.0;
    std::size_t edge_count = 0;
    for (const std::vector<Point>& polygon : rings) {
        edge_count += polygon.size();
    }
    // A few edges are tried for every ray: binning them would cost more
    // than it saves, and a drawing of many small pieces builds one index
    // per piece.
    if (edge_count <= few_edges) {
        for (const std::vector<Point>& polygon : rings) {
            for (std::size_t i = 0; i < polygon.size(); ++i) {
                const Edge e = make_edge(polygon[i], polygon[(i + 1) % polygon.size()], centroid);
                if ((e.ex == 0 && e.ey == 0) || e.wxe == 0) {
                    continue;
                }
                always_.push_back(static_cast<std::uint32_t>(edges_.size()));
                edges_.push_back(e);
            }
        }
        binned_ = false;
        return;
    }
    for (const std::vector<Point>& polygon : rings) {
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Edge e = make_edge(polygon[i], polygon[(i + 1) % polygon.size()], centroid);
            // Edges of no length are parallel to every ray, and edges on a line
            // through the centroid (w x e = 0) give t = 0: neither is ever met.
            if ((e.ex == 0 && e.ey == 0) || e.wxe == 0) {
                continue;
            }
            const auto index = static_cast<std::uint32_t>(edges_.size());
            edges_.push_back(e);
            const double elen = std::sqrt(e.ex * e.ex + e.ey * e.ey);
            const double h = std::abs(e.wxe) / elen;
            const double reach = std::sqrt(e.wx * e.wx + e.wy * e.wy) + 2 * elen;
            const double bound = 4 * eps * (reach * reach) / (h * h);
            if (!(h > 16 * eps * reach * reach + 40 * eps * reach && bound < 0.05)) {
                always_.push_back(index);
                continue;
            }
            // w x (w + e) has the sign of w x e, far from zero here: the arc
            // runs counter-clockwise from the start point to the end point.
            const double vx = e.x2 - centroid.x;
            const double vy = e.y2 - centroid.y;
            const bool forward = e.wxe > 0;
            const double from = forward ? pseudo_angle(e.wx, e.wy) : pseudo_angle(vx, vy);
            const double to = forward ? pseudo_angle(vx, vy) : pseudo_angle(e.wx, e.wy);
            const double width = to >= from ? to - from : to - from + turn;
            const double margin = 16 * bound + 1e-7;
            const double span = width + 2 * margin;
            if (!(span < turn)) {
                always_.push_back(index);
                continue;
            }
            arcs.push_back({index, from - margin, span});
            total_span += span;
        }
    }

    // About eight bins per edge, fewer when the arcs are so wide (outlines
    // that wind around the centroid many times) that the table would grow
    // beyond a few million entries.
    constexpr double max_entries = 4e6;
    double bins = std::clamp(8.0 * static_cast<double>(arcs.size()), 16.0, 65536.0);
    if (total_span * bins / turn > max_entries) {
        bins = std::max(16.0, std::floor(max_entries * turn / total_span));
    }
    bins_ = static_cast<int>(bins);
    scale_ = bins_ / turn;

    std::vector<std::pair<long long, long long>> ranges;
    ranges.reserve(arcs.size());
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(bins_) + 1, 0);
    for (const Arc& arc : arcs) {
        const auto b_lo = static_cast<long long>(std::floor(arc.lo * scale_));
        const auto b_hi = static_cast<long long>(std::floor((arc.lo + arc.span) * scale_));
        if (b_hi - b_lo + 1 >= bins_) {
            always_.push_back(arc.edge);
            ranges.emplace_back(0, -1);
            continue;
        }
        ranges.emplace_back(b_lo, b_hi);
        for (long long b = b_lo; b <= b_hi; ++b) {
            ++counts[wrap(b) + 1];
        }
    }
    for (int b = 0; b < bins_; ++b) {
        counts[b + 1] += counts[b];
    }
    bin_start_ = counts;
    bin_items_.resize(bin_start_.back());
    for (std::size_t a = 0; a < arcs.size(); ++a) {
        for (long long b = ranges[a].first; b <= ranges[a].second; ++b) {
            bin_items_[counts[wrap(b)]++] = arcs[a].edge;
        }
    }
}

}  // namespace glass::close_shape_detail
