// The pieces of what a drawing fills. The filled area is found with Clipper
// (unions by fill rule, intersections with clip regions) on a fixed grid of
// 1/65536 pixel. Where a ring of the result is a ring of the drawing (every
// ring that no other ring or clip cuts), the drawing's own points are used,
// so such a piece is exactly the outline it would be alone.

#include "outlines/drawing_pieces.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <polyclipping/clipper.hpp>
#include <string>
#include <unordered_map>

#include "glass/errors.h"
#include "outlines/shape_renderer.h"
#include "outlines/union_work.h"

namespace glass {
namespace {

namespace cl = ClipperLib;
using pieces_detail::Extent;
using union_detail::UnionBudget;

constexpr std::uint32_t no_piece = std::numeric_limits<std::uint32_t>::max();
constexpr double fixed_scale = 65536.0;
// Coordinates beyond this many pixels cannot make a glass (a side is at most
// 65535), and stay far inside Clipper's range once scaled.
constexpr double max_coordinate = 1e12;

std::string whole_text(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

cl::cInt fixed(double v) {
    return static_cast<cl::cInt>(std::llround(v * fixed_scale));
}

// A ring that reaches beyond the coordinates an element may have (only a
// clip's can) cut to a square twice as wide, edge by edge against each side:
// what it covers of the drawing is kept, and the rest stays inside the fixed
// grid's range. Computed in long double, whose range holds any difference of
// two doubles; a slanted edge from beyond 1e17 is refused.
constexpr double max_slanted_clip = 1e17;

std::vector<Point> cut_far_ring(const std::vector<Point>& ring) {
    constexpr long double bound = 2.0L * max_coordinate;
    std::vector<Point> points = ring;
    for (int side = 0; side < 4 && !points.empty(); ++side) {
        const auto coordinate = [side](const Point& p) -> long double {
            const long double v = side < 2 ? p.x : p.y;
            return side % 2 == 0 ? v : -v;
        };
        const auto inside = [&](const Point& p) { return coordinate(p) <= bound; };
        std::vector<Point> cut;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % points.size()];
            if (inside(a)) {
                cut.push_back(a);
            }
            if (inside(a) != inside(b)) {
                // Along a slanted edge the cut is as exact as the edge's
                // far end allows: to a thousandth of a pixel up to 1e17.
                if (a.x != b.x && a.y != b.y &&
                    std::max({std::abs(a.x), std::abs(a.y), std::abs(b.x), std::abs(b.y)}) >
                        max_slanted_clip) {
                    throw GlassError(
                        "a clip outline has a slanted edge that reaches beyond 1e17 pixels, too far to be "
                        "cut "
                        "to the drawing");
                }
                const long double t = (bound - coordinate(a)) / (coordinate(b) - coordinate(a));
                const long double x = a.x + t * (static_cast<long double>(b.x) - a.x);
                const long double y = a.y + t * (static_cast<long double>(b.y) - a.y);
                const long double c = side % 2 == 0 ? bound : -bound;
                cut.push_back(side < 2 ? Point{static_cast<double>(c), static_cast<double>(y)}
                                       : Point{static_cast<double>(x), static_cast<double>(c)});
            }
        }
        points = std::move(cut);
    }
    return points;
}

cl::Paths fixed_rings(const std::vector<std::vector<Point>>& rings) {
    cl::Paths paths;
    paths.reserve(rings.size());
    for (const std::vector<Point>& ring : rings) {
        const bool far = std::ranges::any_of(ring, [](const Point& p) {
            return std::abs(p.x) > max_coordinate || std::abs(p.y) > max_coordinate;
        });
        const std::vector<Point> cut = far ? cut_far_ring(ring) : std::vector<Point>{};
        cl::Path& path = paths.emplace_back();
        path.reserve(ring.size());
        for (const Point& p : far ? cut : ring) {
            path.push_back({fixed(p.x), fixed(p.y)});
        }
    }
    return paths;
}

// The rings with every pair of equal rings (the same points from any start,
// either way round) taken out: filled even-odd, a pair covers nothing.
cl::Paths without_even_repeats(cl::Paths paths) {
    // Each ring from its least point, the way round whose second point is
    // less; a ring through its least point more than a few times is left as
    // it is.
    const auto canonical = [](const cl::Path& path) {
        cl::Path ring;
        for (const cl::IntPoint& p : path) {
            if (ring.empty() || !(ring.back() == p)) {
                ring.push_back(p);
            }
        }
        while (ring.size() > 1 && ring.back() == ring.front()) {
            ring.pop_back();
        }
        const auto less = [](const cl::IntPoint& a, const cl::IntPoint& b) {
            return a.X != b.X ? a.X < b.X : a.Y < b.Y;
        };
        if (ring.size() < 3) {
            return cl::Path{};
        }
        const std::size_t n = ring.size();
        const std::size_t start =
            static_cast<std::size_t>(std::ranges::min_element(ring, less) - ring.begin());
        if (std::ranges::count(ring, ring[start]) > 1) {
            return cl::Path{};
        }
        cl::Path out;
        out.reserve(n);
        const bool forward = less(ring[(start + 1) % n], ring[(start + n - 1) % n]);
        for (std::size_t k = 0; k < n; ++k) {
            out.push_back(ring[forward ? (start + k) % n : (start + n - k) % n]);
        }
        return out;
    };
    const auto hash_of = [](const cl::Path& ring) {
        std::size_t h = 1469598103934665603ull;
        for (const cl::IntPoint& p : ring) {
            h = (h ^ static_cast<std::size_t>(p.X)) * 1099511628211ull;
            h = (h ^ static_cast<std::size_t>(p.Y)) * 1099511628211ull;
        }
        return h;
    };
    std::vector<cl::Path> keys(paths.size());
    std::unordered_multimap<std::size_t, std::size_t> seen;
    std::vector<bool> dropped(paths.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        keys[i] = canonical(paths[i]);
        if (keys[i].empty()) {
            continue;
        }
        const std::size_t h = hash_of(keys[i]);
        const auto [first, last] = seen.equal_range(h);
        bool paired = false;
        for (auto it = first; it != last; ++it) {
            if (keys[it->second] == keys[i]) {
                dropped[i] = dropped[it->second] = true;
                seen.erase(it);
                paired = any = true;
                break;
            }
        }
        if (!paired) {
            seen.emplace(h, i);
        }
    }
    if (!any) {
        return paths;
    }
    cl::Paths kept;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!dropped[i]) {
            kept.push_back(std::move(paths[i]));
        }
    }
    return kept;
}

cl::PolyFillType fill_type(FillRule rule) {
    return rule == FillRule::nonzero ? cl::pftNonZero : cl::pftEvenOdd;
}

cl::Paths unite(cl::Paths paths, FillRule rule, UnionBudget& budget) {
    if (rule == FillRule::evenodd) {
        paths = without_even_repeats(std::move(paths));
    }
    budget.spend(paths);
    cl::Clipper clipper;
    clipper.PreserveCollinear(true);
    clipper.AddPaths(paths, cl::ptSubject, true);
    cl::Paths result;
    union_detail::execute(clipper, cl::ctUnion, result, fill_type(rule), fill_type(rule));
    return result;
}

// What one element fills, cut by its clips, as simple rings (outer rings
// one way round, holes the other).
cl::Paths filled_region(const FilledRings& filled, UnionBudget& budget) {
    cl::Paths region = unite(fixed_rings(filled.rings), filled.rule, budget);
    for (const std::vector<FilledRings>& clip : filled.clips) {
        if (region.empty()) {
            break;
        }
        cl::Paths parts;
        for (const FilledRings& part : clip) {
            const cl::Paths part_region = filled_region(part, budget);
            parts.insert(parts.end(), part_region.begin(), part_region.end());
        }
        budget.spend(region, parts);
        cl::Clipper clipper;
        clipper.PreserveCollinear(true);
        clipper.AddPaths(region, cl::ptSubject, true);
        clipper.AddPaths(parts, cl::ptClip, true);
        cl::Paths cut;
        union_detail::execute(clipper, cl::ctIntersection, cut, cl::pftNonZero, cl::pftNonZero);
        region = std::move(cut);
    }
    return region;
}

bool same_filled(const FilledRings& a, const FilledRings& b) {
    const auto same_points = [](const std::vector<Point>& p, const std::vector<Point>& q) {
        return std::ranges::equal(p, q,
                                  [](const Point& u, const Point& v) { return u.x == v.x && u.y == v.y; });
    };
    return a.rule == b.rule && std::ranges::equal(a.rings, b.rings, same_points) &&
           std::ranges::equal(a.clips, b.clips,
                              [](const std::vector<FilledRings>& c, const std::vector<FilledRings>& d) {
                                  return std::ranges::equal(c, d, same_filled);
                              });
}

std::size_t filled_hash(const FilledRings& filled) {
    std::size_t h = 1469598103934665603ull ^ static_cast<std::size_t>(filled.rule);
    for (const std::vector<Point>& ring : filled.rings) {
        for (const Point& p : ring) {
            h = (h ^ std::hash<double>{}(p.x)) * 1099511628211ull;
            h = (h ^ std::hash<double>{}(p.y)) * 1099511628211ull;
        }
        h = (h ^ ring.size()) * 1099511628211ull;
    }
    for (const std::vector<FilledRings>& clip : filled.clips) {
        for (const FilledRings& part : clip) {
            h = (h ^ filled_hash(part)) * 1099511628211ull;
        }
    }
    return h;
}

// Which elements draw what an element before them draws, to be left out of
// the union: it covers what it covers once, and a pile of copies would cost
// the sweep the square of their edges.
std::vector<bool> repeated_elements(std::span<const FilledRings> drawing) {
    std::vector<bool> repeated(drawing.size(), false);
    std::unordered_multimap<std::size_t, std::size_t> seen;
    seen.reserve(drawing.size());
    for (std::size_t i = 0; i < drawing.size(); ++i) {
        const std::size_t h = filled_hash(drawing[i]);
        const auto [first, last] = seen.equal_range(h);
        repeated[i] = std::any_of(
            first, last, [&](const auto& entry) { return same_filled(drawing[entry.second], drawing[i]); });
        if (!repeated[i]) {
            seen.emplace(h, i);
        }
    }
    return repeated;
}

// Finds, for a ring of the result, the ring of the drawing it is: the same
// points once scaled (repeats in a row dropped), from any start, either way
// round.
class RingMatcher {
public:
    explicit RingMatcher(std::span<const std::vector<Point>* const> rings) : rings_(rings) {
        std::size_t count = 0;
        for (const std::vector<Point>* ring : rings) {
            count += ring->size();
        }
        vertices_.reserve(count);
        for (std::uint32_t r = 0; r < rings.size(); ++r) {
            for (const Point& p : *rings[r]) {
                vertices_.push_back({fixed(p.x), fixed(p.y), r});
            }
        }
        std::sort(vertices_.begin(), vertices_.end(), [](const Vertex& a, const Vertex& b) {
            return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.ring < b.ring;
        });
        used_.assign(rings.size(), false);
        simple_.resize(rings.size());
    }

    // The drawing's ring, or nullptr.
    const std::vector<Point>* match(const cl::Path& contour) {
        if (contour.empty()) {
            return nullptr;
        }
        const cl::IntPoint first = contour.front();
        auto it = std::lower_bound(
            vertices_.begin(), vertices_.end(), first,
            [](const Vertex& v, cl::IntPoint p) { return v.x != p.X ? v.x < p.X : v.y < p.Y; });
        std::uint32_t last_tried = no_piece;
        for (; it != vertices_.end() && it->x == first.X && it->y == first.Y; ++it) {
            if (it->ring == last_tried || used_[it->ring]) {
                continue;
            }
            last_tried = it->ring;
            if (same_ring(simple(it->ring), contour)) {
                used_[it->ring] = true;
                return rings_[it->ring];
            }
        }
        return nullptr;
    }

private:
    struct Vertex {
        cl::cInt x;
        cl::cInt y;
        std::uint32_t ring;
    };

    const cl::Path& simple(std::uint32_t r) {
        cl::Path& path = simple_[r];
        if (path.empty()) {
            for (const Point& p : *rings_[r]) {
                const cl::IntPoint q{fixed(p.x), fixed(p.y)};
                if (path.empty() || !(path.back() == q)) {
                    path.push_back(q);
                }
            }
            while (path.size() > 1 && path.back() == path.front()) {
                path.pop_back();
            }
        }
        return path;
    }

    static bool same_ring(const cl::Path& ring, const cl::Path& contour) {
        const std::size_t n = ring.size();
        if (n != contour.size()) {
            return false;
        }
        for (std::size_t start = 0; start < n; ++start) {
            if (!(ring[start] == contour[0])) {
                continue;
            }
            bool forward = true;
            bool backward = true;
            for (std::size_t k = 1; k < n && (forward || backward); ++k) {
                forward = forward && ring[(start + k) % n] == contour[k];
                backward = backward && ring[(start + n - k) % n] == contour[k];
            }
            if (forward || backward) {
                return true;
            }
        }
        return false;
    }

    std::span<const std::vector<Point>* const> rings_;
    std::vector<Vertex> vertices_;
    std::vector<bool> used_;
    std::vector<cl::Path> simple_;
};

std::vector<Point> unfixed(const cl::Path& path) {
    std::vector<Point> ring;
    ring.reserve(path.size());
    for (const cl::IntPoint& p : path) {
        ring.push_back({static_cast<double>(p.X) / fixed_scale, static_cast<double>(p.Y) / fixed_scale});
    }
    return ring;
}

// The box of a piece's outer ring on the glass grid: the cells its edges
// reach.
struct CellBox {
    cl::cInt lo[2];
    cl::cInt hi[2];
};

CellBox cell_box(const cl::Path& outer) {
    constexpr auto one = static_cast<cl::cInt>(fixed_scale);
    CellBox box{{outer.front().X, outer.front().Y}, {outer.front().X, outer.front().Y}};
    for (const cl::IntPoint& p : outer) {
        box.lo[0] = std::min(box.lo[0], p.X);
        box.lo[1] = std::min(box.lo[1], p.Y);
        box.hi[0] = std::max(box.hi[0], p.X);
        box.hi[1] = std::max(box.hi[1], p.Y);
    }
    for (int axis = 0; axis < 2; ++axis) {
        // Floor and ceiling in whole pixels.
        box.lo[axis] = (box.lo[axis] >= 0 ? box.lo[axis] : box.lo[axis] - one + 1) / one;
        box.hi[axis] = (box.hi[axis] >= 0 ? box.hi[axis] + one - 1 : box.hi[axis]) / one;
    }
    return box;
}

// Whether a piece of the one ring `ring` (no holes) is seen at the glass's
// scale as it is drawn, by a test much cheaper than seen_at_glass_scale's
// shrinking and growing, and never true where they would differ: the ring is
// convex (it turns one way only and goes round once), so that shrunk it is at
// most one piece; and near each side of its box, within a pixel and a half of
// it, lies a point that is more than half a pixel inside every edge, so that
// shrunk it is not nothing and grown back it reaches within a pixel of that
// side. False says only that the shrinking and growing must tell.
bool plainly_seen_fixed(const cl::Path& ring) {
    // Consecutive repeats and a closing point take no part.
    cl::Path points;
    points.reserve(ring.size());
    for (const cl::IntPoint& p : ring) {
        if (points.empty() || !(points.back() == p)) {
            points.push_back(p);
        }
    }
    while (points.size() > 1 && points.back() == points.front()) {
        points.pop_back();
    }
    const std::size_t n = points.size();
    if (n < 3) {
        return false;
    }
    // The turns, exactly on the fixed grid (for edges shorter than 16384
    // pixels along each axis, whose products a 64-bit integer holds), and how
    // often the edges' horizontal direction reverses: a ring that turns one
    // way and reverses twice goes round once.
    constexpr cl::cInt longest = cl::cInt{1} << 30;
    for (std::size_t i = 0; i < n; ++i) {
        const cl::IntPoint& a = points[i];
        const cl::IntPoint& b = points[(i + 1) % n];
        if (!(std::abs(b.X - a.X) < longest && std::abs(b.Y - a.Y) < longest)) {
            return false;
        }
    }
    int turning = 0;
    int reversals = 0;
    int first_dx = 0;
    int last_dx = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const cl::IntPoint& a = points[i];
        const cl::IntPoint& b = points[(i + 1) % n];
        const cl::IntPoint& c = points[(i + 2) % n];
        const cl::cInt cross = (b.X - a.X) * (c.Y - b.Y) - (b.Y - a.Y) * (c.X - b.X);
        const int turn = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        if (turn != 0 && turning != 0 && turn != turning) {
            return false;
        }
        turning = turn != 0 ? turn : turning;
        const int dx = b.X > a.X ? 1 : b.X < a.X ? -1 : 0;
        if (dx != 0) {
            reversals += last_dx != 0 && dx != last_dx;
            first_dx = first_dx != 0 ? first_dx : dx;
            last_dx = dx;
        }
    }
    reversals += last_dx != first_dx;
    if (turning == 0 || reversals > 2) {
        return false;
    }

    // In pixels: the middle of the points (inside a convex ring) and, for
    // each side of the box, the point toward it from the vertex that reaches
    // the side, at most a pixel and a half from the side.
    const auto at = [&](std::size_t i) {
        return Point{static_cast<double>(points[i].X) / fixed_scale,
                     static_cast<double>(points[i].Y) / fixed_scale};
    };
    Point middle{0.0, 0.0};
    std::size_t extreme[4] = {0, 0, 0, 0};
    for (std::size_t i = 0; i < n; ++i) {
        const cl::IntPoint& p = points[i];
        middle.x += static_cast<double>(p.X) / fixed_scale;
        middle.y += static_cast<double>(p.Y) / fixed_scale;
        extreme[0] = p.X < points[extreme[0]].X ? i : extreme[0];
        extreme[1] = p.X > points[extreme[1]].X ? i : extreme[1];
        extreme[2] = p.Y < points[extreme[2]].Y ? i : extreme[2];
        extreme[3] = p.Y > points[extreme[3]].Y ? i : extreme[3];
    }
    middle.x /= static_cast<double>(n);
    middle.y /= static_cast<double>(n);
    // Two tries per side: toward the middle, and straight in from the
    // vertex at the middle's height (or breadth).
    constexpr double reach = 1.5;
    Point probe[8];
    for (int side = 0; side < 4; ++side) {
        const Point v = at(extreme[side]);
        const double depth = std::abs(side < 2 ? middle.x - v.x : middle.y - v.y);
        if (!(depth > 0.0)) {
            return false;
        }
        const double t = std::min(1.0, reach / depth);
        probe[2 * side] = {v.x + t * (middle.x - v.x), v.y + t * (middle.y - v.y)};
        probe[2 * side + 1] = side < 2 ? Point{v.x + t * (middle.x - v.x), middle.y}
                                       : Point{middle.x, v.y + t * (middle.y - v.y)};
    }
    // Each probe's least distance inside the edges' lines, which for a
    // convex ring is its distance to the outline; the margin over half a
    // pixel covers the fixed grid's rounding of the shrunk and grown
    // outlines.
    double least[8];
    std::ranges::fill(least, std::numeric_limits<double>::infinity());
    for (std::size_t i = 0; i < n; ++i) {
        const Point a = at(i);
        const Point b = at((i + 1) % n);
        const double ex = b.x - a.x;
        const double ey = b.y - a.y;
        const double length = std::hypot(ex, ey);
        for (int k = 0; k < 8; ++k) {
            // Positive on the side the ring turns toward.
            const Point& c = probe[k];
            least[k] = std::min(least[k], turning * (ex * (c.y - a.y) - ey * (c.x - a.x)) / length);
        }
    }
    constexpr double inside = 0.5 + 1.0 / 64.0;
    for (int side = 0; side < 4; ++side) {
        if (!(least[2 * side] >= inside || least[2 * side + 1] >= inside)) {
            return false;
        }
    }
    return true;
}

// The piece as it is seen at the glass's scale: what stays of it when every
// part narrower than a pixel is taken away (shrunk by half a pixel on every
// side, then grown back by as much, with mitred corners, so that wider parts
// keep their outline). A bridge narrower than a pixel then parts the pieces
// it joined, and a sliver narrower than a pixel is gone. Otherwise the piece
// is seen as it is drawn: the same one piece, over the same cells to within
// two on each side.
// Returns whether it differs, and then puts it in `seen`.
bool seen_at_glass_scale(const cl::PolyNode& outer, UnionBudget& budget, cl::PolyTree& seen) {
    cl::Paths rings{outer.Contour};
    for (const cl::PolyNode* hole : outer.Childs) {
        rings.push_back(hole->Contour);
    }
    budget.spend(rings);
    constexpr double half_pixel = 0.5 * fixed_scale;
    cl::ClipperOffset offset(2.0);
    offset.AddPaths(rings, cl::jtMiter, cl::etClosedPolygon);
    cl::Paths shrunk;
    offset.Execute(shrunk, -half_pixel);
    offset.Clear();
    budget.spend(shrunk);
    offset.AddPaths(shrunk, cl::jtMiter, cl::etClosedPolygon);
    offset.Execute(seen, half_pixel);
    // Without the points the offsets leave along straight edges, where the
    // parts taken away met the rest: the outline the piece would have had
    // without them.
    for (cl::PolyNode* node = seen.GetFirst(); node != nullptr; node = node->GetNext()) {
        cl::CleanPolygon(node->Contour);
    }
    // A piece thinner than a pixel all over is a shape of its own (a hairline
    // drawn alone), kept as it is drawn; a corner sharper than the shrinking
    // keeps loses its tip, less than two pixels of it, which is kept too.
    if (seen.ChildCount() != 1) {
        return seen.ChildCount() > 1;
    }
    const CellBox drawn = cell_box(outer.Contour);
    const CellBox kept = cell_box(seen.Childs[0]->Contour);
    for (int axis = 0; axis < 2; ++axis) {
        if (kept.lo[axis] - drawn.lo[axis] > 2 || drawn.hi[axis] - kept.hi[axis] > 2) {
            return true;
        }
    }
    return false;
}

// Whether a piece holds more points than its shrinking and growing may
// take: the library's offsets of many points far closer than the half pixel
// they move by cross each other everywhere, and on a piece of a quarter of a
// million points took seconds. Such a piece is taken as it is drawn.
constexpr std::size_t max_seen_points = 20'000;

bool beyond_seen_points(const cl::PolyNode& outer) {
    std::size_t points = outer.Contour.size();
    for (const cl::PolyNode* hole : outer.Childs) {
        points += hole->Contour.size();
    }
    return points > max_seen_points;
}

// The pieces of the tree: each outer ring with the holes directly inside it;
// the rings inside a hole start pieces of their own. A piece is taken as it
// is seen at the glass's scale (seen_at_glass_scale) when that differs,
// which a convex piece without holes is spared when plainly_seen.
void collect_pieces(const cl::PolyNode& node, RingMatcher& matcher, UnionBudget* budget, bool& thinned,
                    std::vector<std::vector<std::vector<Point>>>& pieces) {
    for (const cl::PolyNode* outer : node.Childs) {
        if (budget != nullptr && !(outer->Childs.empty() && plainly_seen_fixed(outer->Contour)) &&
            !beyond_seen_points(*outer)) {
            cl::PolyTree seen;
            if (seen_at_glass_scale(*outer, *budget, seen)) {
                thinned = true;
                // Its own pieces, which nothing thinner than a pixel is left
                // in; what lies in its holes is taken below as it is.
                collect_pieces(seen, matcher, nullptr, thinned, pieces);
                for (const cl::PolyNode* hole : outer->Childs) {
                    collect_pieces(*hole, matcher, budget, thinned, pieces);
                }
                continue;
            }
        }
        std::vector<std::vector<Point>>& piece = pieces.emplace_back();
        const auto take = [&](const cl::Path& contour) {
            if (const std::vector<Point>* own = matcher.match(contour)) {
                piece.push_back(*own);
            } else {
                piece.push_back(unfixed(contour));
            }
        };
        take(outer->Contour);
        for (const cl::PolyNode* hole : outer->Childs) {
            take(hole->Contour);
        }
        for (const cl::PolyNode* hole : outer->Childs) {
            collect_pieces(*hole, matcher, budget, thinned, pieces);
        }
    }
}

// The rings of the elements' areas in groups that no line between them can
// be drawn across: a vertical or horizontal gap between their boxes parts
// them, again and again while one is found. No ring of one group crosses
// another's or winds around its points, so each group can be combined alone.
// The splitting stops after a few passes over the rings.
std::vector<std::vector<std::size_t>> separate_groups(const cl::Paths& rings) {
    struct Box {
        cl::cInt lo[2];
        cl::cInt hi[2];
    };
    std::vector<Box> boxes(rings.size());
    std::vector<std::size_t> all;
    for (std::size_t i = 0; i < rings.size(); ++i) {
        bool any = false;
        Box& box = boxes[i];
        for (const cl::IntPoint& p : rings[i]) {
            const cl::cInt v[2] = {p.X, p.Y};
            for (int axis = 0; axis < 2; ++axis) {
                box.lo[axis] = any ? std::min(box.lo[axis], v[axis]) : v[axis];
                box.hi[axis] = any ? std::max(box.hi[axis], v[axis]) : v[axis];
            }
            any = true;
        }
        if (any) {
            all.push_back(i);
        }
    }
    struct Pending {
        std::vector<std::size_t> members;
        int axis;
        bool other_tried;
    };
    std::vector<std::vector<std::size_t>> groups;
    std::vector<Pending> pending;
    pending.push_back({std::move(all), 0, false});
    std::size_t passes_left = 8 * rings.size() + 64;
    while (!pending.empty()) {
        Pending group = std::move(pending.back());
        pending.pop_back();
        std::vector<std::size_t>& members = group.members;
        if (members.size() < 2 || members.size() > passes_left) {
            groups.push_back(std::move(members));
            continue;
        }
        passes_left -= members.size();
        const int axis = group.axis;
        std::ranges::sort(members, {}, [&](std::size_t i) { return boxes[i].lo[axis]; });
        std::vector<std::vector<std::size_t>> cut;
        cut.emplace_back();
        cl::cInt reach = boxes[members.front()].hi[axis];
        for (const std::size_t i : members) {
            if (!cut.back().empty() && boxes[i].lo[axis] > reach) {
                cut.emplace_back();
            }
            reach = std::max(reach, boxes[i].hi[axis]);
            cut.back().push_back(i);
        }
        if (cut.size() == 1) {
            if (group.other_tried) {
                groups.push_back(std::move(cut.front()));
            } else {
                pending.push_back({std::move(cut.front()), 1 - axis, true});
            }
            continue;
        }
        // Last first, so that groups come out in the order of the cut.
        for (auto it = cut.rbegin(); it != cut.rend(); ++it) {
            pending.push_back({std::move(*it), 1 - axis, false});
        }
    }
    return groups;
}

// The pieces of the union of every element's area (`rings`, each element's
// wound the same way), group by group (separate_groups): many shapes far
// apart cost the sweep and its memory no more than their own edges. Each
// group's work is counted before its union runs.
void unite_pieces(cl::Paths rings, UnionPasses passes, UnionBudget& budget, RingMatcher& matcher,
                  bool& thinned, std::vector<std::vector<std::vector<Point>>>& pieces) {
    const auto unite_into_pieces = [&](const cl::Paths& paths) {
        budget.spend(paths);
        cl::Clipper clipper;
        clipper.PreserveCollinear(true);
        clipper.AddPaths(paths, cl::ptSubject, true);
        // The rings as a list, which the library gives without testing
        // rings against each other at every join; the tree is made after.
        cl::Paths united;
        union_detail::execute(clipper, cl::ctUnion, united, cl::pftNonZero, cl::pftNonZero);
        // The edges of every ring are no longer needed once the rings are made.
        clipper.Clear();
        const union_detail::RingTree tree(std::move(united), budget);
        collect_pieces(tree.root(), matcher, &budget, thinned, pieces);
    };
    if (passes == UnionPasses::one_union) {
        unite_into_pieces(rings);
        return;
    }
    const std::vector<std::vector<std::size_t>> groups = separate_groups(rings);
    cl::Paths paths;
    for (const std::vector<std::size_t>& group : groups) {
        paths.clear();
        for (const std::size_t i : group) {
            paths.push_back(std::move(rings[i]));
        }
        unite_into_pieces(paths);
    }
}

// Every coordinate finite and small enough for the fixed grid, and no more
// points than an outline may have.
void check_drawing_points(const FilledRings& filled, std::size_t& count, Extent& extent, bool area) {
    for (const std::vector<Point>& ring : filled.rings) {
        count += ring.size();
        if (count > max_close_shape_points) {
            throw GlassError("the outline has more than " + std::to_string(max_close_shape_points) +
                             " points; at most " + std::to_string(max_close_shape_points) + " are allowed");
        }
        for (const Point& p : ring) {
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                throw GlassError("the outline has a coordinate that is not a finite number");
            }
            if (area) {
                extent.add(p);
            }
        }
    }
    for (const std::vector<FilledRings>& clip : filled.clips) {
        for (const FilledRings& part : clip) {
            check_drawing_points(part, count, extent, false);
        }
    }
}

}  // namespace

void pieces_detail::refuse_grid(double w, double h) {
    throw GlassError("the outline needs a grid of " + whole_text(w) + " x " + whole_text(h) +
                     " cells; at most " + std::to_string(max_close_shape_side) + " per side and " +
                     std::to_string(max_close_shape_cells) + " cells are allowed");
}

bool pieces_detail::plainly_seen(const std::vector<Point>& ring) {
    const bool far = std::ranges::any_of(ring, [](const Point& p) {
        return !(std::abs(p.x) <= max_coordinate && std::abs(p.y) <= max_coordinate);
    });
    return !far && plainly_seen_fixed(fixed_rings({ring}).front());
}

bool pieces_detail::seen_otherwise(const std::vector<Point>& ring) {
    UnionBudget budget;
    const cl::Paths rings = fixed_rings({ring});
    budget.spend(rings);
    cl::Clipper clipper;
    clipper.PreserveCollinear(true);
    clipper.AddPaths(rings, cl::ptSubject, true);
    cl::PolyTree tree;
    union_detail::execute(clipper, cl::ctUnion, tree, cl::pftEvenOdd, cl::pftEvenOdd);
    if (tree.ChildCount() != 1) {
        return false;
    }
    cl::PolyTree seen;
    return seen_at_glass_scale(*tree.Childs[0], budget, seen);
}

std::vector<std::vector<std::vector<Point>>> drawing_pieces(std::span<const FilledRings> drawing,
                                                            UnionPasses passes) {
    bool thinned = false;
    return drawing_pieces(drawing, passes, thinned);
}

std::vector<std::vector<std::vector<Point>>> drawing_pieces(std::span<const FilledRings> drawing,
                                                            UnionPasses passes, bool& thinned) {
    thinned = false;
    std::vector<std::vector<std::vector<Point>>> pieces;
    std::size_t count = 0;
    Extent extent;
    for (const FilledRings& filled : drawing) {
        check_drawing_points(filled, count, extent, true);
    }
    if (!extent.any) {
        return pieces;
    }
    const double span_x = extent.max_x - extent.min_x;
    const double span_y = extent.max_y - extent.min_y;
    if (std::max({std::abs(extent.min_x), std::abs(extent.max_x), std::abs(extent.min_y),
                  std::abs(extent.max_y)}) > max_coordinate) {
        pieces_detail::refuse_grid(std::trunc(span_x), std::trunc(span_y));
    }
    UnionBudget budget;
    const std::vector<bool> repeated = repeated_elements(drawing);
    cl::Paths subject;
    for (std::size_t i = 0; i < drawing.size(); ++i) {
        const FilledRings& filled = drawing[i];
        if (repeated[i]) {
            continue;
        }
        if (filled.rule == FillRule::nonzero && filled.clips.empty()) {
            // Filled nonzero and uncut, an element's rings go into the
            // union as they are, turned so that they wind the way
            // every other element's area does.
            cl::Paths rings = fixed_rings(filled.rings);
            double area = 0.0;
            for (const cl::Path& ring : rings) {
                area += cl::Area(ring);
            }
            if (area < 0) {
                for (cl::Path& ring : rings) {
                    std::reverse(ring.begin(), ring.end());
                }
            }
            std::ranges::move(rings, std::back_inserter(subject));
        } else {
            std::ranges::move(filled_region(filled, budget), std::back_inserter(subject));
        }
    }

    std::vector<const std::vector<Point>*> own;
    for (const FilledRings& filled : drawing) {
        for (const std::vector<Point>& ring : filled.rings) {
            own.push_back(&ring);
        }
    }
    RingMatcher matcher(own);
    unite_pieces(std::move(subject), passes, budget, matcher, thinned, pieces);
    return pieces;
}

}  // namespace glass
