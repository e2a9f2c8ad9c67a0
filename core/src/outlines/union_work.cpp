// The cost of the polygon library's sweep, counted the way it works: the
// plane is cut into bands at every vertex height; in each band the edges that
// cross it are kept in order, crossings are found as swaps of that order and
// sorted by height, and crossings of one height are put in order by search.

#include "outlines/union_work.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include "glass/errors.h"

namespace glass::union_detail {
namespace {

namespace cl = ClipperLib;

struct Edge {
    double x0;
    double y0;
    double x1;
    double y1;
    std::size_t lo;  // the level of its lower end
    std::size_t hi;  // the level of its upper end

    double x_at(double y) const {
        if (y == y1) {
            return x1;
        }
        return x0 + (y - y0) * ((x1 - x0) / (y1 - y0));
    }
};

// Calls `visit(p, q)` for each edge of the closed paths, from each point to
// the next and from the last back to the first.
template <class Visit>
void for_each_edge(const cl::Paths& subject, const cl::Paths& clip, Visit&& visit) {
    for (const cl::Paths* paths : {&subject, &clip}) {
        for (const cl::Path& path : *paths) {
            const std::size_t n = path.size();
            for (std::size_t i = 0; i < n && n > 1; ++i) {
                visit(path[i], path[(i + 1) % n]);
            }
        }
    }
}

// Products of two coordinates of the fixed grid.
__extension__ using Wide = __int128;

// Edges that lie on one line and overlap are joined where the result runs
// along them, each join walking the polygons it joins: for each stretch of
// a line that m edges cover, the square of its m (m - 1) / 2 pairs.
double coincident_steps(const cl::Paths& subject, const cl::Paths& clip) {
    struct OnLine {
        cl::cInt dx;
        cl::cInt dy;
        Wide offset;
        Wide from;  // the positions of its ends along the line
        Wide to;
    };
    std::vector<OnLine> edges;
    for_each_edge(subject, clip, [&edges](cl::IntPoint p, cl::IntPoint q) {
        if (p == q) {
            return;
        }
        if (q.X < p.X || (q.X == p.X && q.Y < p.Y)) {
            std::swap(p, q);
        }
        cl::cInt dx = q.X - p.X;
        cl::cInt dy = q.Y - p.Y;
        const cl::cInt g = std::gcd(dx, dy);
        dx /= g;
        dy /= g;
        const auto along = [&](const cl::IntPoint& r) {
            return static_cast<Wide>(dx) * r.X + static_cast<Wide>(dy) * r.Y;
        };
        edges.push_back(
            {dx, dy, static_cast<Wide>(dx) * p.Y - static_cast<Wide>(dy) * p.X, along(p), along(q)});
    });
    const auto line = [](const OnLine& e) { return std::tie(e.dx, e.dy, e.offset); };
    std::ranges::sort(edges, [&](const OnLine& a, const OnLine& b) { return line(a) < line(b); });
    double steps = 0.0;
    std::vector<std::pair<Wide, int>> marks;
    for (std::size_t i = 0; i < edges.size();) {
        std::size_t j = i + 1;
        while (j < edges.size() && line(edges[j]) == line(edges[i])) {
            ++j;
        }
        if (j - i > 1) {
            marks.clear();
            for (std::size_t k = i; k < j; ++k) {
                marks.emplace_back(edges[k].from, 1);
                marks.emplace_back(edges[k].to, -1);
            }
            // Ends before starts at one place: edges that only touch do not overlap.
            std::ranges::sort(marks);
            double covering = 0.0;
            for (std::size_t k = 0; k + 1 < marks.size(); ++k) {
                covering += marks[k].second;
                if (marks[k + 1].first > marks[k].first && covering > 1.0) {
                    const double pairs = covering * (covering - 1.0) / 2.0;
                    steps += pairs * pairs;
                }
            }
        }
        i = j;
    }
    return steps;
}

}  // namespace

double union_steps(const cl::Paths& subject, const cl::Paths& clip, double limit) {
    std::vector<cl::cInt> levels;
    std::vector<cl::IntPoint> ends;  // lower end, upper end, edge by edge
    struct Horizontal {
        cl::cInt y;
        double x0;
        double x1;
    };
    std::vector<Horizontal> horizontals;
    for_each_edge(subject, clip, [&](cl::IntPoint p, cl::IntPoint q) {
        levels.push_back(p.Y);
        if (p == q) {
            return;
        }
        if (p.Y == q.Y) {
            horizontals.push_back(
                {p.Y, static_cast<double>(std::min(p.X, q.X)), static_cast<double>(std::max(p.X, q.X))});
        } else if (p.Y < q.Y) {
            ends.push_back(p);
            ends.push_back(q);
        } else {
            ends.push_back(q);
            ends.push_back(p);
        }
    });
    std::ranges::sort(levels);
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    double steps = static_cast<double>(horizontals.size()) + coincident_steps(subject, clip);
    if (levels.size() < 2 || steps > limit) {
        return steps;
    }
    const auto level_of = [&levels](cl::cInt y) {
        return static_cast<std::size_t>(std::ranges::lower_bound(levels, y) - levels.begin());
    };
    std::vector<Edge> edges;
    edges.reserve(ends.size() / 2);
    // The passes over each band, band b lying between levels b and b + 1:
    // known before the sweep, and a bound on its own cost.
    std::vector<double> crossing(levels.size(), 0.0);
    for (std::size_t i = 0; i < ends.size(); i += 2) {
        const cl::IntPoint a = ends[i];
        const cl::IntPoint b = ends[i + 1];
        const Edge edge{static_cast<double>(a.X),
                        static_cast<double>(a.Y),
                        static_cast<double>(b.X),
                        static_cast<double>(b.Y),
                        level_of(a.Y),
                        level_of(b.Y)};
        crossing[edge.lo] += 1.0;
        crossing[edge.hi] -= 1.0;
        edges.push_back(edge);
    }
    ends = {};
    for (std::size_t b = 0; b < crossing.size(); ++b) {
        crossing[b] += b > 0 ? crossing[b - 1] : 0.0;
        steps += crossing[b] + 1.0;
    }
    if (steps > limit) {
        return steps;
    }

    // The sweep: the edges crossing a band in order at its lower level, where
    // new edges are walked to their place and horizontal edges along theirs;
    // then swapped into order at its upper level, each swap one crossing.
    std::ranges::sort(edges, {}, &Edge::lo);
    std::ranges::sort(horizontals, {}, &Horizontal::y);
    std::size_t next = 0;
    std::size_t next_horizontal = 0;
    std::vector<std::uint32_t> order;
    std::vector<double> lower;
    std::vector<double> upper;
    std::vector<std::pair<long long, long long>> points;
    for (std::size_t b = 0; b + 1 < levels.size(); ++b) {
        const auto y0 = static_cast<double>(levels[b]);
        const auto y1 = static_cast<double>(levels[b + 1]);
        std::erase_if(order, [&](std::uint32_t e) { return edges[e].hi == b; });
        lower.resize(order.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
            lower[k] = edges[order[k]].x_at(y0);
        }
        for (; next < edges.size() && edges[next].lo == b; ++next) {
            const Edge& edge = edges[next];
            const double top = edge.x_at(y1);
            std::size_t at =
                static_cast<std::size_t>(std::ranges::lower_bound(lower, edge.x0) - lower.begin());
            while (at < order.size() && lower[at] == edge.x0 && edges[order[at]].x_at(y1) < top) {
                ++at;
            }
            steps += static_cast<double>(at) + 1.0;
            order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint32_t>(next));
            lower.insert(lower.begin() + static_cast<std::ptrdiff_t>(at), edge.x0);
        }
        for (; next_horizontal < horizontals.size() && horizontals[next_horizontal].y <= levels[b];
             ++next_horizontal) {
            const Horizontal& h = horizontals[next_horizontal];
            steps += static_cast<double>(std::ranges::upper_bound(lower, h.x1) -
                                         std::ranges::lower_bound(lower, h.x0));
        }
        if (steps > limit) {
            return steps;
        }
        upper.resize(order.size());
        for (std::size_t k = 0; k < order.size(); ++k) {
            upper[k] = edges[order[k]].x_at(y1);
        }
        points.clear();
        for (std::size_t k = 1; k < order.size(); ++k) {
            for (std::size_t j = k; j > 0 && upper[j - 1] > upper[j]; --j) {
                const double d0 = lower[j] - lower[j - 1];
                const double d1 = upper[j] - upper[j - 1];
                const double t = d0 - d1 > 0.0 ? d0 / (d0 - d1) : 0.0;
                points.emplace_back(std::llround(y0 + t * (y1 - y0)),
                                    std::llround(lower[j - 1] + t * (upper[j - 1] - lower[j - 1])));
                std::swap(upper[j - 1], upper[j]);
                std::swap(lower[j - 1], lower[j]);
                std::swap(order[j - 1], order[j]);
                if (static_cast<double>(points.size()) + steps > limit) {
                    return static_cast<double>(points.size()) + steps;
                }
            }
        }
        // Crossings through one point are put in order by searching among
        // them.
        std::ranges::sort(points);
        for (std::size_t i = 0; i < points.size();) {
            std::size_t j = i;
            while (j < points.size() && points[j] == points[i]) {
                ++j;
            }
            const auto group = static_cast<double>(j - i);
            steps += group * group;
            i = j;
        }
        if (steps > limit) {
            return steps;
        }
    }
    return steps;
}

double merge_steps(const cl::Paths& subject, const cl::Paths& clip) {
    struct Corner {
        cl::cInt x;
        cl::cInt y;
        std::uint32_t ring;
    };
    std::vector<Corner> corners;
    std::vector<std::size_t> sizes;
    for (const cl::Paths* paths : {&subject, &clip}) {
        for (const cl::Path& path : *paths) {
            const auto ring = static_cast<std::uint32_t>(sizes.size());
            for (const cl::IntPoint& p : path) {
                corners.push_back({p.X, p.Y, ring});
            }
            sizes.push_back(path.size());
        }
    }
    std::vector<std::uint32_t> group(sizes.size());
    std::iota(group.begin(), group.end(), 0u);
    const auto root = [&group](std::uint32_t r) {
        while (group[r] != r) {
            group[r] = group[group[r]];
            r = group[r];
        }
        return r;
    };
    const auto place = [](const Corner& c) { return std::tie(c.x, c.y); };
    std::ranges::sort(corners, [&](const Corner& a, const Corner& b) { return place(a) < place(b); });
    for (std::size_t i = 1; i < corners.size(); ++i) {
        if (place(corners[i]) == place(corners[i - 1])) {
            group[root(corners[i].ring)] = root(corners[i - 1].ring);
        }
    }
    std::vector<double> rings(sizes.size(), 0.0);
    std::vector<double> points(sizes.size(), 0.0);
    for (std::uint32_t r = 0; r < sizes.size(); ++r) {
        const std::uint32_t g = root(r);
        rings[g] += 1.0;
        points[g] += static_cast<double>(sizes[r]);
    }
    double steps = 0.0;
    for (std::size_t g = 0; g < sizes.size(); ++g) {
        steps += rings[g] * points[g];
    }
    return steps / merge_points_per_step;
}

namespace {

[[noreturn]] void refuse_steps() {
    throw GlassError("the outlines cross and overlap too much to be combined: it takes more than " +
                     std::to_string(static_cast<long long>(max_union_steps)) +
                     " steps; use fewer or simpler elements");
}

}  // namespace

void UnionBudget::spend(const cl::Paths& subject, const cl::Paths& clip) {
    spend_steps(union_steps(subject, clip, left_));
    const double merges = merge_steps(subject, clip);
    if (merges > merges_left_) {
        refuse_steps();
    }
    merges_left_ -= merges;
}

void UnionBudget::spend_steps(double steps) {
    if (steps > left_) {
        refuse_steps();
    }
    left_ -= steps;
}

RingTree::RingTree(cl::Paths rings, UnionBudget& budget) : nodes_(rings.size()) {
    struct Ring {
        double size;  // the area it encloses
        cl::cInt lo[2];
        cl::cInt hi[2];
    };
    const std::size_t n = rings.size();
    std::vector<Ring> facts(n);
    // The outer rings (wound the way the library winds them) and the holes,
    // each from the least to the greatest.
    std::vector<std::size_t> kinds[2];
    for (std::size_t i = 0; i < n; ++i) {
        const cl::Path& ring = rings[i];
        Ring& f = facts[i];
        f.size = std::abs(cl::Area(ring));
        f.lo[0] = f.hi[0] = ring.empty() ? 0 : ring.front().X;
        f.lo[1] = f.hi[1] = ring.empty() ? 0 : ring.front().Y;
        for (const cl::IntPoint& p : ring) {
            f.lo[0] = std::min(f.lo[0], p.X);
            f.hi[0] = std::max(f.hi[0], p.X);
            f.lo[1] = std::min(f.lo[1], p.Y);
            f.hi[1] = std::max(f.hi[1], p.Y);
        }
        kinds[cl::Orientation(ring) ? 0 : 1].push_back(i);
    }
    if (kinds[0].empty() || kinds[1].empty()) {
        // Without holes every ring is at the top.
        for (std::size_t i = 0; i < n; ++i) {
            nodes_[i].Contour = std::move(rings[i]);
            nodes_[i].Parent = &root_;
            root_.Childs.push_back(&nodes_[i]);
        }
        return;
    }
    for (std::vector<std::size_t>& kind : kinds) {
        std::ranges::stable_sort(kind, {}, [&](std::size_t i) { return facts[i].size; });
    }
    // A ring's box lies inside the box of every ring around it, so only the
    // rings whose boxes cover the cell of its lowest corner, on a grid of
    // about one cell per ring, are tried; a ring whose box covers more than a
    // few cells is tried for every ring.
    cl::cInt lo[2] = {0, 0};
    cl::cInt hi[2] = {0, 0};
    for (std::size_t i = 0; i < n; ++i) {
        for (int axis = 0; axis < 2; ++axis) {
            lo[axis] = i == 0 ? facts[i].lo[axis] : std::min(lo[axis], facts[i].lo[axis]);
            hi[axis] = i == 0 ? facts[i].hi[axis] : std::max(hi[axis], facts[i].hi[axis]);
        }
    }
    const auto side =
        static_cast<std::size_t>(std::clamp(std::ceil(std::sqrt(static_cast<double>(n))), 1.0, 1024.0));
    const auto cell_of = [&](cl::cInt v, int axis) {
        const double span = static_cast<double>(hi[axis] - lo[axis]) + 1.0;
        const auto c =
            static_cast<std::size_t>(static_cast<double>(v - lo[axis]) / span * static_cast<double>(side));
        return std::min(c, side - 1);
    };
    constexpr std::size_t max_cells = 16;
    // For each kind, the rings tried for each cell, and those tried for
    // every cell; each from the least to the greatest.
    std::vector<std::vector<std::size_t>> cells[2];
    std::vector<std::size_t> wide[2];
    for (int kind = 0; kind < 2; ++kind) {
        cells[kind].resize(side * side);
        for (const std::size_t j : kinds[kind]) {
            const Ring& g = facts[j];
            const std::size_t x0 = cell_of(g.lo[0], 0);
            const std::size_t x1 = cell_of(g.hi[0], 0);
            const std::size_t y0 = cell_of(g.lo[1], 1);
            const std::size_t y1 = cell_of(g.hi[1], 1);
            if ((x1 - x0 + 1) * (y1 - y0 + 1) > max_cells) {
                wide[kind].push_back(j);
                continue;
            }
            for (std::size_t y = y0; y <= y1; ++y) {
                for (std::size_t x = x0; x <= x1; ++x) {
                    cells[kind][y * side + x].push_back(j);
                }
            }
        }
    }
    // Whether `outer` holds `inner`: told by the first point of `inner` that
    // is not on `outer`, as rings of one union never cross; a ring all on
    // the other is held by it.
    const auto holds = [&](const cl::Path& outer, const cl::Path& inner) {
        for (const cl::IntPoint& p : inner) {
            budget.spend_steps(static_cast<double>(outer.size()));
            const int at = cl::PointInPolygon(p, outer);
            if (at >= 0) {
                return at > 0;
            }
        }
        return true;
    };
    for (int kind = 0; kind < 2; ++kind) {
        const int other = 1 - kind;
        for (const std::size_t i : kinds[kind]) {
            const Ring& f = facts[i];
            const std::vector<std::size_t>& near =
                cells[other][cell_of(f.lo[1], 1) * side + cell_of(f.lo[0], 0)];
            const auto larger = [&](const std::vector<std::size_t>& list) {
                return std::ranges::upper_bound(list, f.size, {},
                                                [&](std::size_t j) { return facts[j].size; });
            };
            auto a = larger(near);
            auto b = larger(wide[other]);
            budget.spend_steps(static_cast<double>((near.end() - a) + (wide[other].end() - b)));
            cl::PolyNode* parent = &root_;
            // Both lists at once, from the least ring up: the first that
            // holds it is the least.
            while (a != near.end() || b != wide[other].end()) {
                const bool from_near =
                    b == wide[other].end() || (a != near.end() && facts[*a].size <= facts[*b].size);
                const std::size_t j = from_near ? *a++ : *b++;
                const Ring& g = facts[j];
                if (g.lo[0] <= f.lo[0] && g.lo[1] <= f.lo[1] && g.hi[0] >= f.hi[0] && g.hi[1] >= f.hi[1] &&
                    holds(rings[j], rings[i])) {
                    parent = &nodes_[j];
                    break;
                }
            }
            nodes_[i].Parent = parent;
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        nodes_[i].Contour = std::move(rings[i]);
        nodes_[i].Parent->Childs.push_back(&nodes_[i]);
    }
}

namespace {

// The library also fails when no edge was added (nothing to sweep); that is
// an empty result, told apart by the bounds it gives for no edges.
bool had_no_edges(cl::Clipper& clipper) {
    const cl::IntRect bounds = clipper.GetBounds();
    return bounds.left == 0 && bounds.top == 0 && bounds.right == 0 && bounds.bottom == 0;
}

void clear(cl::Paths& result) {
    result.clear();
}

void clear(cl::PolyTree& result) {
    result.Clear();
}

template <class Result>
void checked_execute(cl::Clipper& clipper, cl::ClipType type, Result& result, cl::PolyFillType subject_fill,
                     cl::PolyFillType clip_fill) {
    if (clipper.Execute(type, result, subject_fill, clip_fill)) {
        return;
    }
    if (!had_no_edges(clipper)) {
        throw GlassError(
            "the outlines could not be combined (not enough memory, or coordinates beyond the "
            "polygon library's range)");
    }
    clear(result);
}

}  // namespace

void execute(cl::Clipper& clipper, cl::ClipType type, cl::Paths& result, cl::PolyFillType subject_fill,
             cl::PolyFillType clip_fill) {
    checked_execute(clipper, type, result, subject_fill, clip_fill);
}

void execute(cl::Clipper& clipper, cl::ClipType type, cl::PolyTree& result, cl::PolyFillType subject_fill,
             cl::PolyFillType clip_fill) {
    checked_execute(clipper, type, result, subject_fill, clip_fill);
}

}  // namespace glass::union_detail
