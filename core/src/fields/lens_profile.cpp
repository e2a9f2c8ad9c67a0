/*
 * Turns the pixels of a glass shape into refraction offsets and highlight alphas. The geometry is
 * worked out once: a builder for a circle, rounded rectangle, ring, stroked path or set of outline
 * pieces adds the covered pixels with their distance from the outline and a unit vector pointing
 * inward, then calls finish. From then on the field is read without change, so that several
 * surfaces and lights can be tried on it. Each result goes through steps, which solves the optics
 * once per distinct distance, and then spreads these over the cells by their level index. The
 * stroke and piece builders share one edge scan, whose cost is estimated and capped before it
 * starts.
 */
#include "fields/lens_profile.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <string>

#include "fields/glass_distance_field.h"
#include "fields/glass_generator.h"
#include "fields/segment_reach.h"
#include "glass/errors.h"

namespace glass {
namespace {

// The largest glass side. As a circle has 2r + 1 pixels a side, its radius may reach 65535 / 2 =
// 32767.
constexpr long long max_side = 65535;

// A segment of an outline, with the nearest point of it to a pixel taken by
// one formula everywhere (the direct reference and the fast field agree bit
// for bit).
struct Edge {
    double ax;
    double ay;
    double bx;
    double by;
    // The vector from a to b. With len2, its squared length, it is kept so that near_of need not
    // derive it for each pixel; len2 is 0 when both ends coincide.
    double ex;
    double ey;
    double len2;
};

Edge make_edge(Point a, Point b) {
    const double ex = b.x - a.x;
    const double ey = b.y - a.y;
    return {a.x, a.y, b.x, b.y, ex, ey, ex * ex + ey * ey};
}

// The nearest point of the edge to a pixel, the squared distance and the
// unit vector from that point to the pixel. Inside the edge the distance is
// the cross product over the length and the direction the edge's normal, so
// that a pixel on an edge has distance 0 exactly, whatever the rounding of
// the point along it.
struct Near {
    double d2;
    Point q;
    double ux;
    double uy;
};

// Projects the pixel on the edge and clamps to the ends. For the edge (0, 0) to (10, 0) and the
// pixel (3, 4), t is 0.3 and cross is 40, so d2 = 1600 / 100 = 16, the nearest point is (3, 0) and
// the direction (0, 1).
Near near_of(const Edge& e, double px, double py) {
    const double wx = px - e.ax;
    const double wy = py - e.ay;
    const auto from = [](Point q, double vx, double vy) {
        const double d2 = vx * vx + vy * vy;
        const double d = std::sqrt(d2);
        // A pixel on the point itself gets a zero vector, as dividing by d would give NaN.
        return d2 == 0.0 ? Near{0.0, q, 0.0, 0.0} : Near{d2, q, vx / d, vy / d};
    };
    // An edge without length acts as a point. This keeps the division by len2 below from being 0 /
    // 0 and lets a path of one point work as a dot.
    if (e.len2 == 0.0) {
        return from({e.ax, e.ay}, wx, wy);
    }
    const double t = (wx * e.ex + wy * e.ey) / e.len2;
    // Beyond an end the stored corner itself is returned, not a computed point, so that two edges
    // meeting there give exactly equal points and consider can tell that they are one.
    if (t <= 0.0) {
        return from({e.ax, e.ay}, wx, wy);
    }
    if (t >= 1.0) {
        return from({e.bx, e.by}, px - e.bx, py - e.by);
    }
    const double cross = e.ex * wy - e.ey * wx;
    const double d2 = cross * cross / e.len2;
    const Point q{e.ax + t * e.ex, e.ay + t * e.ey};
    if (cross == 0.0) {
        return {0.0, q, 0.0, 0.0};
    }
    const double length = std::sqrt(e.len2);
    // The sign of the cross product says on which side of the edge the pixel lies, and turns the
    // normal (-ey, ex) towards it.
    const double side = cross > 0.0 ? 1.0 : -1.0;
    return {d2, q, side * -e.ey / length, side * e.ex / length};
}

// Joins the last point of each ring to its first, so rings need no repeated closing point. If one
// is there, it adds an edge of length 0, whose nearest point is the shared corner and so makes no
// extra tie.
std::vector<Edge> ring_edges(std::span<const std::vector<Point>> rings) {
    std::vector<Edge> edges;
    for (const std::vector<Point>& ring : rings) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
            edges.push_back(make_edge(ring[i], ring[(i + 1) % ring.size()]));
        }
    }
    return edges;
}

constexpr std::uint32_t no_edge = 0xffffffffU;

// The nearest edges of one pixel so far: the squared distance, the first
// edge that has it and a second one with another nearest point at the same
// distance; `ties` counts the distinct nearest points (2 at most is kept,
// 3 or more make the direction undefined).
struct Nearest {
    double d2 = std::numeric_limits<double>::infinity();
    std::uint32_t first = no_edge;
    std::uint32_t second = no_edge;
    std::uint32_t ties = 0;
};

// Updates the best of one pixel with one more edge. A strictly smaller distance starts over with
// one tie; an equal one counts only if its nearest point is new. At the centre of a square, the
// four sides raise ties from 1 to 3, where counting stops.
void consider(Nearest& best, std::span<const Edge> edges, std::uint32_t e, double px, double py) {
    const Near n = near_of(edges[e], px, py);
    if (n.d2 < best.d2) {
        best = {n.d2, e, no_edge, 1};
        return;
    }
    if (n.d2 != best.d2 || best.ties >= 3) {
        return;
    }
    // Two edges that meet at the nearest corner report the same point. Counting both would bend or
    // undo the direction next to each convex corner.
    if (near_of(edges[best.first], px, py).q == n.q) {
        return;
    }
    if (best.second != no_edge && near_of(edges[best.second], px, py).q == n.q) {
        return;
    }
    // A third point is counted but not stored, since resolve gives no direction for three ties and
    // needs no more than two edges.
    if (best.second == no_edge) {
        best.second = e;
    }
    ++best.ties;
}

// The distance and the unit vector from the nearest point to the pixel; the
// direction is undefined on the outline, where three or more points are
// nearest, and where two nearest points face each other.
OutlineNearest resolve(const Nearest& best, std::span<const Edge> edges, double px, double py) {
    OutlineNearest out;
    // No edge came within the scan. The infinite distance keeps the pixel out of a stroke, and the
    // direction stays undefined.
    if (best.first == no_edge) {
        out.distance = std::numeric_limits<double>::infinity();
        return out;
    }
    out.distance = std::sqrt(best.d2);
    if (out.distance == 0.0 || best.ties >= 3) {
        return out;
    }
    const Near first = near_of(edges[best.first], px, py);
    double sx = first.ux;
    double sy = first.uy;
    // Halves the angle between two equally near points: (1, 0) and (0, 1) add up to (1, 1), which
    // becomes about (0.707, 0.707) below. A single direction is already of unit length and is
    // passed on undivided, so its bits do not change.
    if (best.ties == 2) {
        const Near second = near_of(edges[best.second], px, py);
        sx += second.ux;
        sy += second.uy;
    }
    const double length = std::sqrt(sx * sx + sy * sy);
    if (!(length > 1e-9)) {
        return out;
    }
    out.ux = best.ties == 2 ? sx / length : sx;
    out.uy = best.ties == 2 ? sy / length : sy;
    out.defined = true;
    return out;
}

// The cells of a grid inside the rings by even-odd crossings on the rows,
// the pixel (x, y) standing for the point (x, y); a pixel on an edge may go
// either way (its distance is 0 and its direction undefined).
template <class Visit>
void for_each_inside(std::span<const std::vector<Point>> rings, int width, int height, Visit&& visit) {
    struct Crossing {
        int row;
        double x;
    };
    std::vector<Crossing> crossings;
    for (const std::vector<Point>& ring : rings) {
        const std::size_t n = ring.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Point a = ring[i];
            const Point b = ring[(i + 1) % n];
            // A level edge crosses no row by the test below, and its slope would divide by 0.
            if (a.y == b.y) {
                continue;
            }
            // The range is a row wider at both ends than the edge; the test in the loop decides,
            // so rounding here cannot lose a row.
            const double lo = std::max(std::ceil(std::min(a.y, b.y)) - 1.0, 0.0);
            const double hi = std::min(std::floor(std::max(a.y, b.y)) + 1.0, static_cast<double>(height - 1));
            for (double y = lo; y <= hi; y += 1.0) {
                // An edge owns its upper end but not its lower one. From (0, 0) to (4, 8) it
                // crosses row 0 but not row 8, and row 2 at x = 1. A corner the outline passes
                // straight through is thus counted once, which keeps the count on a row even.
                if ((a.y <= y) != (b.y <= y)) {
                    crossings.push_back({static_cast<int>(y), a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)});
                }
            }
        }
    }
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& p, const Crossing& q) {
        return p.row != q.row ? p.row < q.row : p.x < q.x;
    });
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        const Crossing& from = crossings[i];
        const Crossing& to = crossings[i + 1];
        if (from.row != to.row) {
            // An odd count on a row cannot happen for closed rings; keep the
            // pairing on the rows regardless.
            --i;
            // Together with the loop's step of 2, the decrement moves the pairing on by one
            // crossing. At i = 0 the unsigned index wraps and the step brings it to 1.
            continue;
        }
        // Rounds inward: crossings at 1.3 and 4.0 give the cells 2, 3 and 4. A span without a
        // whole number visits nothing.
        const double x0 = std::max(std::ceil(from.x), 0.0);
        const double x1 = std::min(std::floor(to.x), static_cast<double>(width - 1));
        for (double x = x0; x <= x1; x += 1.0) {
            visit(static_cast<int>(x), from.row);
        }
    }
}

// Visits, for the edge, every cell of the grid within `reach` of it (and
// some a little farther), row by row.
template <class Visit>
void for_each_cell_near(const Edge& e, double reach, int width, int height, Visit&& visit) {
    const double lo_y = std::max(std::floor(std::min(e.ay, e.by) - reach), 0.0);
    const double hi_y = std::min(std::ceil(std::max(e.ay, e.by) + reach), static_cast<double>(height - 1));
    for (double y = lo_y; y <= hi_y; y += 1.0) {
        double x_lo;
        double x_hi;
        // A level edge, or one without length, has no slope to divide by, so its whole x range
        // counts on each row.
        if (e.ay == e.by) {
            x_lo = std::min(e.ax, e.bx);
            x_hi = std::max(e.ax, e.bx);
        } else {
            double t0 = (y - reach - e.ay) / e.ey;
            double t1 = (y + reach - e.ay) / e.ey;
            // An edge that runs upward has a negative ey, which swaps the two bounds.
            if (t0 > t1) {
                std::swap(t0, t1);
            }
            t0 = std::clamp(t0, 0.0, 1.0);
            t1 = std::clamp(t1, 0.0, 1.0);
            const double xa = e.ax + t0 * e.ex;
            const double xb = e.ax + t1 * e.ex;
            x_lo = std::min(xa, xb);
            x_hi = std::max(xa, xb);
        }
        const double from = std::max(std::floor(x_lo - reach), 0.0);
        const double to = std::min(std::ceil(x_hi + reach), static_cast<double>(width - 1));
        for (double x = from; x <= to; x += 1.0) {
            visit(static_cast<int>(x), static_cast<int>(y));
        }
    }
}

// The cells for_each_cell_near visits, about, and the rows the inside test
// crosses.
double near_work(const Edge& e, double reach, int width, int height) {
    const double rows = std::min(std::abs(e.ey) + 2 * reach + 1, static_cast<double>(height));
    const double slope =
        e.ey == 0.0 ? std::abs(e.ex) : std::min(std::abs(e.ex), 2 * reach * std::abs(e.ex / e.ey));
    const double columns = std::min(slope + 2 * reach + 1, static_cast<double>(width));
    return rows * columns + rows;
}

// The area of the edge's bounding box widened by reach, a coarser and higher figure for slanted
// edges: 13 x 13 = 169 for the edge (0, 0) to (10, 10) with reach 1. The grid does not cap it.
double box_work(const Edge& e, double reach) {
    return (std::abs(e.ex) + 2 * reach + 1) * (std::abs(e.ey) + 2 * reach + 1);
}

}  // namespace

// Refracts a vertical ray at distance d from the outline. The profile gives the height f and slope
// fp at t = d / bezel; Snell's law then gives the angle inside, and the shift is the height times
// the tangent of the bend. With the circle profile, thickness and bezel 10, index 1.5 and d = 5, f
// is 0.866, the slope angle 30 degrees, the inner angle 19.47 and the shift about 1.61.
LensStep lens_step(const LensSurface& surface, double d) {
    // Flat glass bends nothing. At d = 0 the slope below is infinite, and 0 times infinity would
    // make the result NaN.
    if (surface.thickness == 0.0) {
        return {};
    }
    const double t = d / surface.bezel;
    const double m = 1.0 - t;
    double f = 0.0;
    double fp = 0.0;
    switch (surface.profile) {
        case LensProfile::classic:
        case LensProfile::circle: {
            const double q = 1.0 - m * m;
            f = std::sqrt(q);
            // At d = 0 this is 1 / 0, infinity. The arctangent turns it into 90 degrees, so the
            // sine is 1 while the height 0 keeps the shift at 0.
            fp = m / std::sqrt(q);
            break;
        }
        case LensProfile::squircle: {
            const double m2 = m * m;
            const double q = 1.0 - m2 * m2;
            const double r = std::sqrt(std::sqrt(q));
            f = r;
            // The derivative of the fourth root of 1 - m^4 by t, with r as that root: m^3 / r^3.
            fp = (m2 * m) / (r * r * r);
            break;
        }
        case LensProfile::concave: {
            const double q = 1.0 - m * m;
            // The circle profile upside down: the height falls from 1 at the outline to 0 at the
            // bezel's end, so slope, sine and shift turn negative and the offsets point the other
            // way.
            f = 1.0 - std::sqrt(q);
            fp = -(m / std::sqrt(q));
            break;
        }
    }
    const double h = surface.thickness * f;
    const double s = surface.thickness * fp / surface.bezel;
    const double theta = std::atan(s);
    const double sine = std::sin(theta);
    const double theta_r = std::asin(sine / surface.index);
    return {h * std::tan(theta - theta_r), sine};
}

// Angles run counterclockwise from the right. As y grows downward in the picture, the sine is
// negated: 90 degrees gives about (0, -1), straight up.
Point light_direction(double degrees) {
    const double a = degrees * (std::numbers::pi / 180.0);
    return {std::cos(a), -std::sin(a)};
}

// Lights a pixel when its slope faces the light, with the square of the cosine-like term c as
// falloff. At a top edge (ux, uy) is (0, 1); with light from above, sine 0.5 and highlight 100, c
// is 0.5 and the alpha trunc(255 * 0.25) = 63.
std::uint8_t highlight_alpha(const LensStep& step, double ux, double uy, Point light, int highlight) {
    const double c = -step.sine * (ux * light.x + uy * light.y);
    // Written as a negation so that NaN also ends here and does not reach the cast.
    if (!(c > 0.0)) {
        return 0;
    }
    const double a = std::trunc((255.0 * highlight / 100.0) * (c * c));
    return static_cast<std::uint8_t>(std::min(a, 255.0));
}

LensField::LensField(int width, int height, double reach) : width_(width), height_(height), reach_(reach) {}

// Keeps cells strictly nearer than the reach and drops the rest, NaN included. The distance goes
// to pending_ at the same index as its cell, and the level stays 0 until finish fills it in.
void LensField::add(std::size_t cell, double d, double ux, double uy) {
    if (!(d < reach_)) {
        return;
    }
    cells_.push_back({static_cast<std::uint32_t>(cell), 0, ux, uy});
    pending_.push_back(d);
}

// Replaces each distance by its rank among the distinct ones: 3, 1, 3 gives the levels {1, 3} and
// the ranks 1, 0, 1. Must run once, after the last add, because it empties pending_, which has to
// match cells_ entry by entry.
void LensField::finish() {
    levels_ = pending_;
    std::sort(levels_.begin(), levels_.end());
    levels_.erase(std::unique(levels_.begin(), levels_.end()), levels_.end());
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        cells_[i].level = static_cast<std::uint32_t>(
            std::lower_bound(levels_.begin(), levels_.end(), pending_[i]) - levels_.begin());
    }
    pending_.clear();
    pending_.shrink_to_fit();
}

// Solves the optics for the levels below the bezel. As levels_ is sorted, entry i belongs to level
// i, and a cell whose level is not below the result's size lies past the bezel and has no step.
std::vector<LensStep> LensField::steps(const LensSurface& surface) const {
    // Cells at or beyond the reach were never stored, so a wider bezel would be cut off without
    // notice. An equal one is fine, since both limits are exclusive.
    if (surface.bezel > reach_) {
        throw GlassError("the lens field reaches " + std::to_string(reach_) + " pixels, not the bezel's " +
                         std::to_string(surface.bezel));
    }
    const auto below = static_cast<std::size_t>(
        std::lower_bound(levels_.begin(), levels_.end(), surface.bezel) - levels_.begin());
    std::vector<LensStep> steps(below);
    for (std::size_t i = 0; i < below; ++i) {
        steps[i] = lens_step(surface, levels_[i]);
    }
    return steps;
}

GlassBuffer LensField::glass(const LensSurface& surface) const {
    return glass_of(steps(surface));
}

GlassBuffer LensField::glass_of(std::span<const LensStep> step) const {
    // Starts from a zeroed buffer and writes just the cells inside the bezel; those past it, on
    // the outline or without a direction keep their zero pair.
    GlassBuffer buffer = GlassBuffer::zeroed(width_, height_);
    std::uint8_t* pairs = buffer.pair_data();
    for (const Cell& c : cells_) {
        if (c.level < step.size()) {
            const double shift = step[c.level].shift;
            std::uint8_t* pair = pairs + 2 * static_cast<std::size_t>(c.cell);
            pair[0] = static_cast<std::uint8_t>(offset_byte(shift * c.ux));
            pair[1] = static_cast<std::uint8_t>(offset_byte(shift * c.uy));
        }
    }
    return buffer;
}

// Solves the steps once and uses them for both results. The highlight stays empty when its
// strength is not above 0.
LensField::Made LensField::glass_and_highlight(const LensSurface& surface, const LensLight& light) const {
    const std::vector<LensStep> step = steps(surface);
    Made made{glass_of(step), std::nullopt};
    if (light.highlight > 0) {
        made.highlight = highlight_of(step, light);
    }
    return made;
}

bool LensField::fits(const LensSurface& surface) const {
    const std::vector<LensStep> step = steps(surface);
    const auto in_range = [](double v) {
        const double t = std::trunc(v);
        return t >= -128.0 && t <= 127.0;
    };
    for (const Cell& c : cells_) {
        if (c.level < step.size()) {
            const double shift = step[c.level].shift;
            if (!in_range(shift * c.ux) || !in_range(shift * c.uy)) {
                return false;
            }
        }
    }
    return true;
}

// Finds the largest whole thickness by bisection, which relies on offsets growing with thickness.
// The search keeps lo as a value that fits, 0 at first, and hi as one that does not. From 100 with
// a limit of 60 it tries 50, 75, 62, 56, 59, 60 and 61, and returns 60.
long long LensField::largest_fitting_thickness(const LensSurface& surface) const {
    LensSurface trial = surface;
    const auto fits_at = [&](long long thickness) {
        trial.thickness = static_cast<double>(thickness);
        return fits(trial);
    };
    long long hi = static_cast<long long>(std::floor(surface.thickness));
    if (fits_at(hi)) {
        return hi;
    }
    long long lo = 0;
    while (hi - lo > 1) {
        const long long mid = lo + (hi - lo) / 2;
        if (fits_at(mid)) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return lo;
}

Highlight LensField::highlight(const LensSurface& surface, const LensLight& light) const {
    // Without strength the picture is blank but still of full size, and neither the steps nor
    // their check of the bezel are run.
    if (light.highlight <= 0) {
        return highlight_of({}, light);
    }
    return highlight_of(steps(surface), light);
}

Highlight LensField::highlight_of(std::span<const LensStep> step, const LensLight& light) const {
    Highlight out;
    out.width = width_;
    out.height = height_;
    out.alpha.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
    if (light.highlight <= 0) {
        return out;
    }
    const Point l = light_direction(light.light);
    for (const Cell& c : cells_) {
        if (c.level < step.size()) {
            out.alpha[c.cell] = highlight_alpha(step[c.level], c.ux, c.uy, l, light.highlight);
        }
    }
    return out;
}

// Measures from the centre pixel, so the distance to the rim is r minus the distance to the
// centre, and the direction points to the centre. With radius 2, pixel (1, 2) gets distance 1 and
// direction (1, 0).
LensField circle_lens_field(long long radius) {
    if (radius < 0 || radius > max_side / 2) {
        throw RangeError("circle radius " + std::to_string(radius) + " gives a glass side outside 0..65535");
    }
    const long long side = 2 * radius + 1;
    check_glass_cells(side, side);
    const auto r = static_cast<double>(radius);
    LensField field(static_cast<int>(side), static_cast<int>(side), std::numeric_limits<double>::infinity());
    std::size_t cell = 0;
    for (long long py = 0; py < side; ++py) {
        const auto y = static_cast<double>(py - radius);
        for (long long px = 0; px < side; ++px, ++cell) {
            const auto x = static_cast<double>(px - radius);
            const double dist = std::sqrt(x * x + y * y);
            // The centre has no direction and is left out; dividing by its distance would give
            // NaN. The cell index advances in the loop header, so skipped pixels do not shift it.
            if (dist > r || dist == 0.0) {
                continue;
            }
            field.add(cell, r - dist, -x / dist, -y / dist);
        }
    }
    field.finish();
    return field;
}

LensField rounded_rect_lens_field(long long radius, long long width, long long height) {
    const long long corner = rounded_rect_corner(radius, width, height);
    const double right = static_cast<double>(width - 1);
    const double bottom = static_cast<double>(height - 1);
    // The outline runs through the centres of the border pixels, so the shape is one less than its
    // pixel count each way. A corner of 3 in 10 x 6 pixels becomes 2.5; otherwise y0 = 3 would lie
    // below y1 = 2 and the clamping would fail.
    const double r = std::min(static_cast<double>(corner), std::min(right, bottom) / 2.0);
    const double x0 = r;
    const double x1 = right - r;
    const double y0 = r;
    const double y1 = bottom - r;
    LensField field(static_cast<int>(width), static_cast<int>(height),
                    std::numeric_limits<double>::infinity());
    std::size_t cell = 0;
    for (long long py = 0; py < height; ++py) {
        const auto y = static_cast<double>(py);
        for (long long px = 0; px < width; ++px, ++cell) {
            const auto x = static_cast<double>(px);
            const double cx = x < x0 ? x0 : (x > x1 ? x1 : x);
            const double cy = y < y0 ? y0 : (y > y1 ? y1 : y);
            // Both coordinates were moved, so the pixel lies in a corner square and its distance
            // to the corner's centre is above 0.
            if (cx != x && cy != y) {
                // A corner: the distance to its quarter circle.
                const double ex = cx - x;
                const double ey = cy - y;
                const double dist = std::sqrt(ex * ex + ey * ey);
                if (dist > r) {
                    continue;
                }
                field.add(cell, r - dist, ex / dist, ey / dist);
                continue;
            }
            // The straight sides; where two are equally near, the direction
            // halves their normals, and opposite ones leave it undefined.
            const double sides[4] = {x, right - x, y, bottom - y};
            const double normals[4][2] = {{1.0, 0.0}, {-1.0, 0.0}, {0.0, 1.0}, {0.0, -1.0}};
            const double d = std::min({sides[0], sides[1], sides[2], sides[3]});
            double ux = 0.0;
            double uy = 0.0;
            for (int i = 0; i < 4; ++i) {
                if (sides[i] == d) {
                    ux += normals[i][0];
                    uy += normals[i][1];
                }
            }
            const double length = std::sqrt(ux * ux + uy * uy);
            // Border pixels on the straight sides have distance 0 and get no entry. A rectangle
            // one pixel wide or high thus gives an empty field.
            if (d == 0.0 || length == 0.0) {
                continue;
            }
            field.add(cell, d, ux / length, uy / length);
        }
    }
    field.finish();
    return field;
}

// Each pixel of the band takes the nearer rim. Coordinates are measured from the outer radius,
// which may be a half: radius 10 and width 3 give the rims 8.5 and 11.5, a side of 24 and the
// centre at 11.5.
LensField ring_lens_field(long long radius, long long ring_width) {
    if (radius < 0 || ring_width < 0) {
        throw GlassError("ring radius " + std::to_string(radius) + " and width " +
                         std::to_string(ring_width) + " must not be negative");
    }
    const auto rd = static_cast<double>(radius);
    const auto wd = static_cast<double>(ring_width);
    const double inner = rd - wd / 2;
    const double outer = rd + wd / 2;
    const double side = std::trunc(2 * outer + 1);
    if (!(side <= static_cast<double>(max_side))) {
        throw RangeError("ring of radius " + std::to_string(radius) + " and width " +
                         std::to_string(ring_width) + " gives a glass side outside 0..65535");
    }
    const auto n = static_cast<long long>(side);
    check_glass_cells(n, n);
    LensField field(static_cast<int>(n), static_cast<int>(n), std::numeric_limits<double>::infinity());
    std::size_t cell = 0;
    for (long long py = 0; py < n; ++py) {
        const double dy = static_cast<double>(py) - outer;
        for (long long px = 0; px < n; ++px, ++cell) {
            const double dx = static_cast<double>(px) - outer;
            const double dist = std::sqrt(dx * dx + dy * dy);
            if (dist > outer || dist < inner || dist == 0.0) {
                continue;
            }
            const double to_outer = outer - dist;
            // Near the outer rim the direction points to the centre, near the inner rim away from
            // it. Midway, as at 10 between the rims 8 and 12, both are equally near and nothing is
            // added. Without a hole the outer rim counts alone.
            if (inner <= 0.0 || to_outer < dist - inner) {
                field.add(cell, to_outer, -dx / dist, -dy / dist);
            } else if (dist - inner < to_outer) {
                field.add(cell, dist - inner, dx / dist, dy / dist);
            }
        }
    }
    field.finish();
    return field;
}

// Finds the nearest point of the centre path for each pixel and turns it into a distance from the
// stroke's edge: half the width minus the distance to the path. The direction is reversed for the
// same reason, as the inside of the stroke lies towards the path.
LensField stroke_lens_field(std::span<const Point> center_path, double stroke_width) {
    const StrokeFieldBounds bounds = stroke_field_bounds(center_path, stroke_width);
    const double h = stroke_width / 2;
    std::vector<Point> path;
    path.reserve(center_path.size());
    for (const Point& p : center_path) {
        // Moves the path into the buffer's coordinates, where pixel (0, 0) stands for (x_min,
        // y_min).
        path.push_back({p.x - static_cast<double>(bounds.x_min), p.y - static_cast<double>(bounds.y_min)});
    }
    std::vector<Edge> edges;
    if (path.size() == 1) {
        edges.push_back(make_edge(path[0], path[0]));
    }
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        edges.push_back(make_edge(path[i], path[i + 1]));
    }
    // One pixel more than half the width, so that rounding in the scan cannot miss a pixel on the
    // stroke's edge.
    const double reach = h + 1.0;
    double work = 0.0;
    for (const Edge& e : edges) {
        work += box_work(e, reach);
    }
    if (work > max_stroke_field_visits) {
        throw GlassError("the stroke's lens needs about " + std::to_string(static_cast<long long>(work)) +
                         " cell visits; at most " +
                         std::to_string(static_cast<long long>(max_stroke_field_visits)) + " are made");
    }
    const int width = static_cast<int>(bounds.width);
    const int height = static_cast<int>(bounds.height);
    try {
        std::vector<Nearest> nearest(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        for (std::uint32_t i = 0; i < edges.size(); ++i) {
            for_each_cell_near(edges[i], reach, width, height, [&](int x, int y) {
                consider(nearest[static_cast<std::size_t>(y) * width + x], edges, i, x, y);
            });
        }
        LensField field(width, height, std::numeric_limits<double>::infinity());
        std::size_t cell = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x, ++cell) {
                const OutlineNearest n = resolve(nearest[cell], edges, x, y);
                // Pixels on the path itself, or with three or more nearest points on it, have no
                // direction and get no offset.
                if (n.distance <= h && n.defined) {
                    field.add(cell, h - n.distance, -n.ux, -n.uy);
                }
            }
        }
        field.finish();
        return field;
    } catch (const std::bad_alloc&) {
        throw GlassError("not enough memory for the lens of a " + std::to_string(width) + " x " +
                         std::to_string(height) + " stroke");
    }
}

// Gives each pixel to one piece, then measures it against that piece's edges alone, so outlines of
// other pieces do not affect it. The scan goes a little past the reach; distances found out there
// may miss a nearer edge, but add drops them.
LensField pieces_lens_field(std::span<const std::vector<std::vector<Point>>> pieces, int width, int height,
                            double reach) {
    constexpr std::uint32_t no_piece = 0xffffffffU;
    const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::vector<std::uint32_t> owner(cells, no_piece);
    for (std::uint32_t k = 0; k < pieces.size(); ++k) {
        for_each_inside(pieces[k], width, height, [&](int x, int y) {
            std::uint32_t& o = owner[static_cast<std::size_t>(y) * width + x];
            // Where pieces overlap, the first in the list keeps the pixel.
            if (o == no_piece) {
                o = k;
            }
        });
    }
    const double scan = reach + 1.0;
    double work = 0.0;
    for (const auto& piece : pieces) {
        for (const Edge& e : ring_edges(piece)) {
            work += near_work(e, scan, width, height);
        }
    }
    // Checked before the per-cell records and edge lists are allocated and the scan begins.
    if (work > max_lens_field_work) {
        throw GlassError("the outline's lens needs about " + std::to_string(static_cast<long long>(work)) +
                         " cell visits on its " + std::to_string(width) + " x " + std::to_string(height) +
                         " grid; at most " + std::to_string(static_cast<long long>(max_lens_field_work)) +
                         " are made: use fewer points or a narrower bezel");
    }
    std::vector<Nearest> nearest(cells);
    std::vector<std::vector<Edge>> edges(pieces.size());
    for (std::uint32_t k = 0; k < pieces.size(); ++k) {
        edges[k] = ring_edges(pieces[k]);
        for (std::uint32_t i = 0; i < edges[k].size(); ++i) {
            for_each_cell_near(edges[k][i], scan, width, height, [&](int x, int y) {
                const std::size_t cell = static_cast<std::size_t>(y) * width + x;
                if (owner[cell] == k) {
                    consider(nearest[cell], edges[k], i, x, y);
                }
            });
        }
    }
    LensField field(width, height, reach);
    std::size_t cell = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, ++cell) {
            if (owner[cell] == no_piece) {
                continue;
            }
            // The edge numbers in a record count within the owner's list, so they must be looked
            // up in that list and no other.
            const OutlineNearest n = resolve(nearest[cell], edges[owner[cell]], x, y);
            if (n.defined) {
                field.add(cell, n.distance, n.ux, n.uy);
            }
        }
    }
    field.finish();
    return field;
}

// Tests each edge without a grid or a limit on distance. It shares consider and resolve with the
// fields, which makes the results comparable bit for bit. Rings without points give an infinite
// distance.
OutlineNearest nearest_outline_direct(std::span<const std::vector<Point>> rings, double x, double y) {
    const std::vector<Edge> edges = ring_edges(rings);
    Nearest best;
    for (std::uint32_t i = 0; i < edges.size(); ++i) {
        consider(best, edges, i, x, y);
    }
    return resolve(best, edges, x, y);
}

}  // namespace glass
