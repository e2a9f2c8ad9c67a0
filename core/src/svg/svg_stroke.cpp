// The pen of an SVG stroke: the element's path is taken back into its user
// space, cut into dashes there, and each segment, join and cap becomes a
// small ring that is taken forward into pixels again. The union of the
// drawing unites them; filled nonzero, overlaps of a path crossing itself
// stay covered, as a viewer paints them.

#include "svg/svg_stroke.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace glass {
namespace {

using svg_detail::Affine;

// The largest error of a round join or cap, in pixels.
constexpr double arc_tolerance = 0.02;
constexpr int max_arc_steps = 1024;

struct Subpath {
    std::vector<Point> points;
    bool closed = false;
    // Whether a drawing record made it: a lone move strokes nothing, a line
    // of no length a dot under round and square caps.
    bool drawn = false;
};

// The subpaths of the records, curves sampled as the glass samples them.
std::vector<Subpath> subpaths_of(const VectorPath& path, bool last_open) {
    std::vector<Subpath> out;
    Point at{};
    Point start{};
    bool open_subpath = false;
    const auto ensure = [&] {
        if (!open_subpath) {
            out.push_back(Subpath{{start}, false, false});
            at = start;
            open_subpath = true;
        }
    };
    const auto add = [&](Point p) {
        out.back().points.push_back(p);
        out.back().drawn = true;
        at = p;
    };
    for (const VectorCommand& command : path.commands) {
        if (const auto* m = std::get_if<MoveCommand>(&command)) {
            start = at = {m->x, m->y};
            out.push_back(Subpath{{at}, false, false});
            open_subpath = true;
        } else if (const auto* l = std::get_if<LineToCommand>(&command)) {
            ensure();
            add({l->x, l->y});
        } else if (const auto* q = std::get_if<QuadraticToCommand>(&command)) {
            ensure();
            const std::vector<Point> samples = VectorPath::_sample_quadratic_curve(
                at, {q->x1, q->y1}, {q->x, q->y}, VectorPath::curve_samples);
            for (std::size_t i = 1; i < samples.size(); ++i) {
                add(samples[i]);
            }
        } else if (const auto* b = std::get_if<BezierToCommand>(&command)) {
            ensure();
            const std::vector<Point> samples = VectorPath::_sample_bezier_curve(
                at, {b->x1, b->y1}, {b->x2, b->y2}, {b->x, b->y}, VectorPath::curve_samples);
            for (std::size_t i = 1; i < samples.size(); ++i) {
                add(samples[i]);
            }
        } else if (const auto* c = std::get_if<CubicToCommand>(&command)) {
            ensure();
            const std::vector<Point> samples = VectorPath::_sample_cubic_curve(
                at, {c->x1, c->y1}, {c->x2, c->y2}, {c->x, c->y}, VectorPath::curve_samples);
            for (std::size_t i = 1; i < samples.size(); ++i) {
                add(samples[i]);
            }
        } else if (std::holds_alternative<EndCommand>(command)) {
            if (open_subpath) {
                out.back().closed = true;
                out.back().drawn = true;
                open_subpath = false;
            }
            at = start;
        }
    }
    if (last_open && !out.empty() && std::holds_alternative<EndCommand>(path.commands.back())) {
        out.back().closed = false;
        out.back().drawn = out.back().points.size() > 1;
    }
    return out;
}

Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}
Point operator*(Point a, double s) {
    return {a.x * s, a.y * s};
}

// A run of points to stroke, open (with caps) or closed (joined all
// round). A run of one point is a dot, its caps turned along `direction`.
struct Run {
    std::vector<Point> points;
    bool closed = false;
    Point direction{1.0, 0.0};
};

// The subpath's dashes: the pattern starts afresh on every subpath, at the
// offset. A closed subpath whose first and last dash meet at its start
// makes them one. False when more than `budget` dash ends would be made (a
// pattern far finer than the path is long).
bool dash_runs(const Subpath& sub, const std::vector<double>& dashes, double offset, std::vector<Run>& runs,
               std::size_t budget) {
    std::vector<Point> pts = sub.points;
    if (sub.closed) {
        pts.push_back(pts.front());
    }
    double total = 0.0;
    for (const double d : dashes) {
        total += d;
    }
    double phase = std::fmod(offset, total);
    if (phase < 0.0) {
        phase += total;
    }
    std::size_t index = 0;
    while (phase >= dashes[index]) {
        phase -= dashes[index];
        index = (index + 1) % dashes.size();
    }
    // `left` is what remains of the current dash or gap.
    double left = dashes[index] - phase;
    bool on = index % 2 == 0;
    const bool on_at_start = on;
    const std::size_t first_run = runs.size();
    if (on) {
        runs.push_back(Run{{pts.front()}, false, {1.0, 0.0}});
    }
    bool ends_on = on;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const Point a = pts[i];
        const Point b = pts[i + 1];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (length == 0.0) {
            continue;
        }
        const Point dir = (b - a) * (1.0 / length);
        double along = 0.0;
        while (length - along > left) {
            if (budget-- == 0) {
                return false;
            }
            along += left;
            const Point p = a + dir * along;
            if (on) {
                runs.back().points.push_back(p);
                runs.back().direction = dir;
            } else {
                runs.push_back(Run{{p}, false, dir});
            }
            on = !on;
            index = (index + 1) % dashes.size();
            left = dashes[index];
            // A pattern of zero lengths only cannot move on; the caller
            // keeps such patterns solid.
        }
        left -= length - along;
        if (on) {
            runs.back().points.push_back(b);
            runs.back().direction = dir;
        }
        ends_on = on;
    }
    if (sub.closed && on_at_start && ends_on && runs.size() > first_run + 1) {
        Run& last = runs.back();
        Run& first = runs[first_run];
        last.points.insert(last.points.end(), first.points.begin() + 1, first.points.end());
        first = std::move(last);
        runs.pop_back();
    }
    return true;
}

class Pen {
public:
    Pen(const SvgStroke& stroke, const Affine& to_pixels, std::size_t max_points)
        : half_(stroke.width / 2.0), stroke_(stroke), map_(to_pixels), max_points_(max_points) {
        // The largest stretch of the map, for the steps of round parts.
        const double p = map_.a * map_.a + map_.b * map_.b;
        const double q = map_.c * map_.c + map_.d * map_.d;
        const double r = map_.a * map_.c + map_.b * map_.d;
        const double stretch = std::sqrt((p + q) / 2.0 + std::sqrt((p - q) * (p - q) / 4.0 + r * r));
        const double radius = half_ * stretch;
        step_ = radius > arc_tolerance ? 2.0 * std::acos(1.0 - arc_tolerance / radius) : std::numbers::pi;
    }

    bool stroke(const Run& run) {
        const std::vector<Point>& pts = run.points;
        if (pts.size() == 1) {
            if (stroke_.cap == LineCap::round) {
                return circle(pts[0]);
            }
            if (stroke_.cap == LineCap::square) {
                const Point d = run.direction * half_;
                const Point n{-d.y, d.x};
                return ring({pts[0] - d + n, pts[0] + d + n, pts[0] + d - n, pts[0] - d - n});
            }
            return true;
        }
        const std::size_t n = pts.size();
        const std::size_t segments = run.closed ? n : n - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            const Point a = pts[i];
            const Point b = pts[(i + 1) % n];
            const Point m = normal(a, b) * half_;
            if (!ring({a + m, b + m, b - m, a - m})) {
                return false;
            }
        }
        for (std::size_t i = run.closed ? 0 : 1; i < (run.closed ? n : n - 1); ++i) {
            if (!join(pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n])) {
                return false;
            }
        }
        if (!run.closed) {
            return cap(pts[1], pts[0]) && cap(pts[n - 2], pts[n - 1]);
        }
        return true;
    }

    std::vector<std::vector<Point>> rings;

private:
    static Point unit(Point a, Point b) {
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        return {(b.x - a.x) / length, (b.y - a.y) / length};
    }
    static Point normal(Point a, Point b) {
        const Point d = unit(a, b);
        return {-d.y, d.x};
    }

    // The end `at` of a run that comes from `from`.
    bool cap(Point from, Point at) {
        const Point d = unit(from, at) * half_;
        const Point n{-d.y, d.x};
        switch (stroke_.cap) {
            case LineCap::butt:
                return true;
            case LineCap::square:
                return ring({at + n, at + n + d, at - n + d, at - n});
            case LineCap::round:
                return circle(at);
        }
        return true;
    }

    bool join(Point before, Point at, Point after) {
        const Point d0 = unit(before, at);
        const Point d1 = unit(at, after);
        const double cross = d0.x * d1.y - d0.y * d1.x;
        const double dot = d0.x * d1.x + d0.y * d1.y;
        if (cross == 0.0 && dot > 0.0) {
            return true;
        }
        // The outer side of the turn.
        const double side = cross > 0.0 ? -1.0 : 1.0;
        const Point n0 = Point{-d0.y, d0.x} * (side * half_);
        const Point n1 = Point{-d1.y, d1.x} * (side * half_);
        switch (stroke_.join) {
            case LineJoin::bevel:
                return ring({at, at + n0, at + n1});
            case LineJoin::miter: {
                // The miter's length over the stroke's width is
                // 1 / sin(theta / 2) of the inner angle theta, and
                // sin(theta / 2) = sqrt((1 + dot) / 2) of the directions.
                const double half_cos = (1.0 + dot) / 2.0;
                if (half_cos > 0.0 && stroke_.miter_limit * stroke_.miter_limit * half_cos >= 1.0) {
                    return ring({at, at + n0, at + (n0 + n1) * (1.0 / (1.0 + dot)), at + n1});
                }
                return ring({at, at + n0, at + n1});
            }
            case LineJoin::round: {
                std::vector<Point> wedge{at, at + n0};
                // From n0 to n1 the normals turn as the directions do.
                // A turn right back goes round the far side, as the outer
                // side was chosen for it.
                const double sweep = cross == 0.0 ? -std::numbers::pi : std::atan2(cross, dot);
                const int steps =
                    std::clamp(static_cast<int>(std::ceil(std::abs(sweep) / step_)), 1, max_arc_steps);
                const double a0 = std::atan2(n0.y, n0.x);
                for (int k = 1; k < steps; ++k) {
                    const double angle = a0 + sweep * k / steps;
                    wedge.push_back(at + Point{std::cos(angle), std::sin(angle)} * half_);
                }
                wedge.push_back(at + n1);
                return ring(std::move(wedge));
            }
        }
        return true;
    }

    bool circle(Point at) {
        const int steps =
            std::clamp(static_cast<int>(std::ceil(2.0 * std::numbers::pi / step_)), 8, max_arc_steps);
        std::vector<Point> points;
        points.reserve(static_cast<std::size_t>(steps));
        for (int k = 0; k < steps; ++k) {
            const double angle = 2.0 * std::numbers::pi * k / steps;
            points.push_back(at + Point{std::cos(angle), std::sin(angle)} * half_);
        }
        return ring(std::move(points));
    }

    // Takes the ring into pixels, wound as every other ring.
    bool ring(std::vector<Point> points) {
        count_ += points.size();
        if (count_ > max_points_) {
            return false;
        }
        double area = 0.0;
        for (Point& p : points) {
            p = map_.apply(p);
        }
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point a = points[i];
            const Point b = points[(i + 1) % points.size()];
            area += a.x * b.y - b.x * a.y;
        }
        if (area == 0.0) {
            return true;
        }
        if (area < 0.0) {
            std::reverse(points.begin(), points.end());
        }
        rings.push_back(std::move(points));
        return true;
    }

    double half_;
    const SvgStroke& stroke_;
    Affine map_;
    std::size_t max_points_;
    std::size_t count_ = 0;
    double step_ = std::numbers::pi;
};

}  // namespace

std::optional<std::vector<std::vector<Point>>> svg_stroke_rings(const VectorPath& outline,
                                                                const SvgStroke& stroke, double scale,
                                                                std::size_t max_points) {
    std::vector<std::vector<Point>> none;
    const Affine to_pixels = svg_detail::compose(svg_detail::scaling(scale, scale), stroke.map);
    const std::optional<Affine> to_user = svg_detail::inverse(to_pixels);
    if (!to_user || !(stroke.width > 0.0) || !std::isfinite(stroke.width)) {
        return none;
    }
    bool dashed = !stroke.dashes.empty();
    double pattern = 0.0;
    for (const double d : stroke.dashes) {
        dashed = dashed && d >= 0.0 && std::isfinite(d);
        pattern += d;
    }
    dashed = dashed && pattern > 0.0 && std::isfinite(pattern) && std::isfinite(stroke.dash_offset);
    Pen pen(stroke, to_pixels, max_points);
    for (Subpath& sub : subpaths_of(outline, stroke.last_open)) {
        if (!sub.drawn) {
            continue;
        }
        // In user space, without repeated points.
        std::vector<Point> pts;
        pts.reserve(sub.points.size());
        for (const Point& p : sub.points) {
            const Point q = to_user->apply(p);
            if (pts.empty() || q.x != pts.back().x || q.y != pts.back().y) {
                pts.push_back(q);
            }
        }
        if (sub.closed && pts.size() > 1 && pts.back().x == pts.front().x && pts.back().y == pts.front().y) {
            pts.pop_back();
        }
        sub.points = std::move(pts);
        std::vector<Run> runs;
        if (sub.points.size() == 1) {
            if (!dashed) {
                runs.push_back(Run{sub.points, false, {1.0, 0.0}});
            }
        } else if (dashed) {
            if (!dash_runs(sub, stroke.dashes, stroke.dash_offset, runs, max_points)) {
                return std::nullopt;
            }
        } else {
            // A closed run of two points goes there and back: its ends are
            // joined, never capped.
            runs.push_back(Run{sub.points, sub.closed, {1.0, 0.0}});
        }
        for (const Run& run : runs) {
            if (!pen.stroke(run)) {
                return std::nullopt;
            }
        }
    }
    return std::move(pen.rings);
}

}  // namespace glass
