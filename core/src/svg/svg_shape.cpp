// The outlines of SVG's shapes and paths, and the boxes of what they draw.

#include "svg/svg_shape.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace glass::svg_detail {
namespace {

// The parameters in (0, 1) where one coordinate of the cubic p0 p1 p2 p3
// turns back; quadratics are passed raised to cubics.
void add_cubic_extremes(double p0, double p1, double p2, double p3, std::array<double, 2>& ts, int& n) {
    // The derivative of the cubic, divided by 3, is a·t² + b·t + c, and its roots are where the
    // coordinate turns. For 0, 1, 1, 0 this gives a = 0, b = -2, c = 1, so the linear branch below
    // finds t = 0.5.
    const double a = -p0 + 3.0 * p1 - 3.0 * p2 + p3;
    const double b = 2.0 * (p0 - 2.0 * p1 + p2);
    const double c = p1 - p0;
    const auto keep = [&](double t) {
        // The ends are left out because path_box adds them itself. The check on n keeps the write
        // inside the two slots, and also means the caller must set n back to 0 before reusing the
        // array.
        if (t > 0.0 && t < 1.0 && n < 2) {
            ts[static_cast<std::size_t>(n++)] = t;
        }
    };
    // A quadratic raised to a cubic has a = 0 up to rounding, and dividing by 2a would then give
    // nonsense. With b zero as well, the derivative is constant and nothing turns back.
    if (std::fabs(a) < 1e-12) {
        if (b != 0.0) {
            keep(-c / b);
        }
        return;
    }
    const double disc = b * b - 4.0 * a * c;
    // Without real roots the coordinate runs one way only, so the end points bound it.
    if (disc < 0.0) {
        return;
    }
    const double root = std::sqrt(disc);
    keep((-b + root) / (2.0 * a));
    keep((-b - root) / (2.0 * a));
}

Point cubic_at(Point p0, Point p1, Point p2, Point p3, double t) {
    const double u = 1.0 - t;
    const double w0 = u * u * u;
    const double w1 = 3.0 * u * u * t;
    const double w2 = 3.0 * u * t * t;
    const double w3 = t * t * t;
    return {w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x, w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y};
}

// A path's data into `out`; false for one without any.
bool path_data(const pugi::xml_node& node, RecordBuilder& out, SvgElement& element) {
    const std::string_view d = node.attribute("d").as_string();
    std::size_t first = 0;
    // Data made only of white space counts as none, just like a missing attribute, which reads as
    // an empty string.
    while (first < d.size() && is_svg_space(d[first])) {
        ++first;
    }
    if (first == d.size()) {
        return false;
    }
    // Every command letter makes at least one record, an arc up to
    // four; one allocation keeps a large path from being copied as
    // it grows.
    if (out.keeps_records()) {
        std::size_t records = 1;
        for (const char c : d) {
            // Setting bit 0x20 folds upper case onto lower case, so relative and absolute commands
            // count alike.
            const char lower = static_cast<char>(c | 0x20);
            // The letter e is passed over because it is the exponent in numbers such as 1e5. "M0
            // 0A5 5 0 0 1 9 9z" reserves 1 + 1 + 4 + 1 = 7. Coordinates repeated without a letter
            // are not counted, so this is an estimate and not a limit.
            records += lower == 'a' ? 4 : lower >= 'b' && lower <= 'z' && lower != 'e' ? 1 : 0;
        }
        out.reserve(records);
    }
    const PathDataOutcome outcome = read_path_data(d, out);
    element.data_stopped_at = outcome.stopped_at;
    // The first note of a too large number is kept; a later one does not replace it.
    if (!element.too_large) {
        element.too_large = outcome.too_large;
    }
    return true;
}

// Unlike the `length` lambda in read_shape, this keeps "not given" apart from zero, since a
// missing radius takes the value of the other one while a zero radius stands.
std::optional<double> optional_length(const pugi::xml_node& node, const char* attribute, double reference,
                                      double font_size, std::optional<std::string>& too_large) {
    const pugi::xml_attribute a = node.attribute(attribute);
    if (!a) {
        return std::nullopt;
    }
    const auto value = parse_length(a.as_string(), reference, too_large, font_size);
    // A negative or unreadable radius counts as not given.
    if (!value || *value < 0.0) {
        return std::nullopt;
    }
    return value;
}

void rectangle(const pugi::xml_node& node, RecordBuilder& out, double x, double y, double width,
               double height, double vw, double vh, double font_size, std::optional<std::string>& too_large) {
    // Written as a negated comparison so that NaN is turned away too. No record is made, which
    // read_shape reports as false.
    if (!(width > 0.0) || !(height > 0.0)) {
        return;
    }
    const std::optional<double> rx_given = optional_length(node, "rx", vw, font_size, too_large);
    const std::optional<double> ry_given = optional_length(node, "ry", vh, font_size, too_large);
    // The fallback comes before the limits below: rx = 30 alone on a 100 by 40 rectangle gives 30
    // and 30, then 30 and 20.
    double rx = rx_given ? *rx_given : ry_given.value_or(0.0);
    double ry = ry_given ? *ry_given : rx_given.value_or(0.0);
    rx = std::min(rx, width / 2.0);
    ry = std::min(ry, height / 2.0);
    if (rx == 0.0 || ry == 0.0) {
        out.move_to({x, y});
        out.line_to({x + width, y});
        out.line_to({x + width, y + height});
        out.line_to({x, y + height});
        out.end();
        return;
    }
    const double right = x + width;
    const double bottom = y + height;
    // With a radius of half the side, the straight part between two corners shrinks to a point,
    // and no line record is written for it.
    const auto line_if_long = [&out](Point from, Point to) {
        if (from.x != to.x || from.y != to.y) {
            out.line_to(to);
        }
    };
    out.move_to({x + rx, y});
    line_if_long({x + rx, y}, {right - rx, y});
    out.arc_to({right - rx, y}, rx, ry, 0.0, false, true, {right, y + ry});
    line_if_long({right, y + ry}, {right, bottom - ry});
    out.arc_to({right, bottom - ry}, rx, ry, 0.0, false, true, {right - rx, bottom});
    line_if_long({right - rx, bottom}, {x + rx, bottom});
    out.arc_to({x + rx, bottom}, rx, ry, 0.0, false, true, {x, bottom - ry});
    line_if_long({x, bottom - ry}, {x, y + ry});
    out.arc_to({x, y + ry}, rx, ry, 0.0, false, true, {x + rx, y});
    out.end();
}

void ellipse(RecordBuilder& out, double cx, double cy, double rx, double ry) {
    // A radius of zero leaves `out` without records, so read_shape returns false.
    if (!(rx > 0.0) || !(ry > 0.0)) {
        return;
    }
    const Point right{cx + rx, cy};
    const Point bottom{cx, cy + ry};
    const Point left{cx - rx, cy};
    const Point top{cx, cy - ry};
    out.move_to(right);
    out.arc_to(right, rx, ry, 0.0, false, true, bottom);
    out.arc_to(bottom, rx, ry, 0.0, false, true, left);
    out.arc_to(left, rx, ry, 0.0, false, true, top);
    out.arc_to(top, rx, ry, 0.0, false, true, right);
    out.end();
}

// The pairs of a points list; an odd last number is left out, as viewers do.
void poly(std::string_view points, RecordBuilder& out, bool closed, std::optional<std::string>& too_large) {
    // Reading stops at the first number that fails, and the points before it stay: "1,2 3,4 5"
    // makes a move to 1,2 and a line to 3,4.
    std::size_t pos = 0;
    bool first = true;
    while (pos < points.size() && is_svg_space(points[pos])) {
        ++pos;
    }
    while (pos < points.size()) {
        const auto x = scan_number(points, pos, too_large);
        if (!x) {
            break;
        }
        skip_comma_space(points, pos);
        const auto y = pos < points.size() ? scan_number(points, pos, too_large) : std::nullopt;
        if (!y) {
            break;
        }
        if (first) {
            out.move_to({*x, *y});
            first = false;
        } else {
            out.line_to({*x, *y});
        }
        skip_comma_space(points, pos);
    }
    // Without a point there must be no end record either, or read_shape would take the shape for a
    // drawn one.
    if (closed && !first) {
        out.end();
    }
}

}  // namespace

// Points are mapped before the extremes are sought, because a rotation or skew changes where a
// curve turns along each axis. This is exact, as an affine map of a Bézier curve is the curve of
// its mapped control points. `at` and `start` are therefore held in mapped coordinates.
Box path_box(const VectorPath& path, const Affine& map) {
    Box box;
    Point at{};
    Point start{};
    const auto curve = [&](Point c1, Point c2, Point to) {
        std::array<double, 2> ts{};
        int n = 0;
        add_cubic_extremes(at.x, c1.x, c2.x, to.x, ts, n);
        for (int i = 0; i < n; ++i) {
            box.add(cubic_at(at, c1, c2, to, ts[static_cast<std::size_t>(i)]));
        }
        n = 0;
        add_cubic_extremes(at.y, c1.y, c2.y, to.y, ts, n);
        for (int i = 0; i < n; ++i) {
            box.add(cubic_at(at, c1, c2, to, ts[static_cast<std::size_t>(i)]));
        }
        box.add(to);
        at = to;
    };
    for (const VectorCommand& command : path.commands) {
        if (const auto* m = std::get_if<MoveCommand>(&command)) {
            start = at = map.apply({m->x, m->y});
            box.add(at);
        } else if (const auto* l = std::get_if<LineToCommand>(&command)) {
            at = map.apply({l->x, l->y});
            box.add(at);
        } else if (const auto* q = std::get_if<QuadraticToCommand>(&command)) {
            const Point c = map.apply({q->x1, q->y1});
            const Point to = map.apply({q->x, q->y});
            // Raises the quadratic to the same curve as a cubic: each inner control point lies two
            // thirds of the way from an end to c. For 0, 3, 6 they are 2 and 4.
            curve({at.x + 2.0 / 3.0 * (c.x - at.x), at.y + 2.0 / 3.0 * (c.y - at.y)},
                  {to.x + 2.0 / 3.0 * (c.x - to.x), to.y + 2.0 / 3.0 * (c.y - to.y)}, to);
        } else if (const auto* b = std::get_if<BezierToCommand>(&command)) {
            curve(map.apply({b->x1, b->y1}), map.apply({b->x2, b->y2}), map.apply({b->x, b->y}));
        } else if (const auto* c = std::get_if<CubicToCommand>(&command)) {
            curve(map.apply({c->x1, c->y1}), map.apply({c->x2, c->y2}), map.apply({c->x, c->y}));
        } else if (std::holds_alternative<EndCommand>(command)) {
            // The closing line joins two points already in the box, so only the current point
            // moves, ready for a record that follows without a move.
            at = start;
        }
    }
    return box;
}

bool read_shape(const pugi::xml_node& node, SvgTag tag, RecordBuilder& out, const Viewport& viewport,
                double font_size, SvgElement& element, bool* left_open) {
    const auto length = [&](const char* attribute, double reference) {
        const auto value =
            parse_length(node.attribute(attribute).as_string(), reference, element.too_large, font_size);
        return value.value_or(0.0);
    };
    const double w = viewport.width;
    const double h = viewport.height;
    // A radius belongs to neither axis, so it is measured against the root mean square of both
    // sides: about 353.6 for a 300 by 400 viewport.
    const double diagonal = std::sqrt((w * w + h * h) / 2.0);
    switch (tag) {
        case SvgTag::path:
            if (!path_data(node, out, element)) {
                return false;
            }
            break;
        case SvgTag::rect:
            rectangle(node, out, length("x", w), length("y", h), length("width", w), length("height", h), w,
                      h, font_size, element.too_large);
            break;
        case SvgTag::circle: {
            const double r = length("r", diagonal);
            ellipse(out, length("cx", w), length("cy", h), r, r);
            break;
        }
        case SvgTag::ellipse: {
            std::optional<double> rx = optional_length(node, "rx", w, font_size, element.too_large);
            std::optional<double> ry = optional_length(node, "ry", h, font_size, element.too_large);
            ellipse(out, length("cx", w), length("cy", h), rx ? *rx : ry.value_or(0.0),
                    ry ? *ry : rx.value_or(0.0));
            break;
        }
        case SvgTag::line:
            out.move_to({length("x1", w), length("y1", h)});
            out.line_to({length("x2", w), length("y2", h)});
            break;
        case SvgTag::polyline:
        case SvgTag::polygon:
            poly(node.attribute("points").as_string(), out, tag == SvgTag::polygon, element.too_large);
            break;
        default:
            return false;
    }
    // A path that has data is kept even when no record came of it, so what was noted in `element`
    // is not lost with it.
    if (out.records() == 0 && tag != SvgTag::path) {
        return false;
    }
    // Every outline leaves here ended, including lines and polylines. `left_open` is only ever set
    // to true, so the caller must start it as false.
    if (!out.ends_with_end()) {
        out.end();
        if (left_open != nullptr) {
            *left_open = true;
        }
    }
    return true;
}

}  // namespace glass::svg_detail
