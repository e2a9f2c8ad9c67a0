// What an SVG element inherits from its groups, with its own declarations
// applied: paints resolved to the document's gradients and patterns, where a
// gradient shows paint, and the stroke it is drawn with.

#include "svg/svg_inherit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "svg/svg_color.h"
#include "svg/svg_shape.h"

namespace glass::svg_detail {
namespace {

// Any text but the two keywords, the empty string included, gives nothing, and inherit then leaves
// the parent's rule in place.
std::optional<FillRule> parse_fill_rule(std::string_view text) {
    if (svg_detail::equals_ignoring_case(text, "nonzero")) {
        return FillRule::nonzero;
    }
    if (svg_detail::equals_ignoring_case(text, "evenodd")) {
        return FillRule::evenodd;
    }
    return std::nullopt;
}

// Font sizes by keyword: medium is 16 pixels, each step 1.2 times the last.
std::optional<double> font_size_keyword(std::string_view text, double parent) {
    // The step is the power of 1.2: "small" is 16 / 1.2, about 13.3 pixels, and "x-large" is 16 *
    // 1.44, or 23.04. These sizes ignore the parent; just "larger" and "smaller" scale it. Other
    // text gives nothing, so that the caller can go on to read it as a length.
    static constexpr std::pair<std::string_view, int> steps[] = {
        {"xx-small", -3}, {"x-small", -2}, {"small", -1},  {"medium", 0},
        {"large", 1},     {"x-large", 2},  {"xx-large", 3}};
    for (const auto& [name, step] : steps) {
        if (svg_detail::equals_ignoring_case(text, name)) {
            return 16.0 * std::pow(1.2, step);
        }
    }
    if (svg_detail::equals_ignoring_case(text, "larger")) {
        return parent * 1.2;
    }
    if (svg_detail::equals_ignoring_case(text, "smaller")) {
        return parent / 1.2;
    }
    return std::nullopt;
}

// The most bands a gradient that repeats or reflects is cut by; past them
// it is glass wherever it lies, as a fine repeat looks solid.
constexpr std::size_t max_spread_spans = 1024;

// Whether the records of a cut by gradients that repeat or reflect fit what
// the document allows them all together, taken from it when they do.
bool take_records(std::size_t records, std::size_t& allowance) {
    // Compared before subtracting, since the counts are unsigned and would wrap round. A refusal
    // leaves the allowance as it was, so a smaller gradient later can still be cut.
    if (records > allowance) {
        return false;
    }
    allowance -= records;
    return true;
}

// Where a gradient's bands are drawn: the map from its units into pixels,
// the box of the element's outline in its units, the sizes its percentages
// refer to, its stops and how they go on past its ends.
struct GradientSpace {
    // Points in the gradient's own units go through this last, in add_ring; the geometry before
    // that is worked out in gradient units.
    Affine to_pixels;
    Box box;
    double w;
    double h;
    // A view, not a copy: the vector of stops must outlive this struct, as the local one in
    // gradient_region does.
    std::span<const GradientStop> stops;
    Spread spread;
    // The least alpha that shows.
    double least;

    // In order around the box, so that neighbours share a side.
    std::array<Point, 4> corners() const {
        return {Point{box.x0, box.y0}, Point{box.x1, box.y0}, Point{box.x1, box.y1}, Point{box.x0, box.y1}};
    }
};

// The ring is in gradient units and must hold at least one point, as front() is read unchecked.
// The budget is handed on by reference, so what one ring uses up counts against the next.
void add_ring(const Affine& to_pixels, std::size_t& budget, const std::vector<Point>& ring,
              VectorPath& path) {
    RecordBuilder out(path, to_pixels, budget);
    out.move_to(ring.front());
    for (std::size_t i = 1; i < ring.size(); ++i) {
        out.line_to(ring[i]);
    }
    out.end();
}

// The bands of a linear gradient, as long and as wide as the box needs;
// `length(name, otherwise, reference)` reads one of its lengths.
template <typename Length>
std::shared_ptr<const SvgClip> linear_region(const Length& length, const GradientSpace& space,
                                             std::size_t& budget, std::size_t& allowance) {
    // Projects the box onto the gradient's direction, asks which stretches along it show, and
    // draws a rectangle for each. A null result means no cut is made; a region without paths is a
    // different answer, that no band lies on the box.
    const double w = space.w;
    const double h = space.h;
    const std::array<Point, 4> corners = space.corners();
    auto region = std::make_shared<SvgClip>();
    const Point p1{length("x1", 0.0, w), length("y1", 0.0, h)};
    const Point p2{length("x2", w, w), length("y2", 0.0, h)};
    const Point v{p2.x - p1.x, p2.y - p1.y};
    const double len2 = v.x * v.x + v.y * v.y;
    // The square of the length divides below, so a gradient whose ends coincide is left uncut. The
    // negated comparison also catches NaN from lengths that are not numbers.
    if (!(len2 > 0.0) || !std::isfinite(len2)) {
        return nullptr;
    }
    double t0 = std::numeric_limits<double>::infinity();
    double t1 = -t0;
    double s0 = t0;
    double s1 = -t0;
    for (const Point& c : corners) {
        // Here t runs along the gradient, 0 at p1 and 1 at p2, and s runs across it in the same
        // unit. With p1 (0, 0) and p2 (2, 0), the corner (1, 3) has t = 2 / 4 = 0.5 and s = 6 / 4
        // = 1.5.
        const double t = ((c.x - p1.x) * v.x + (c.y - p1.y) * v.y) / len2;
        const double s = ((c.x - p1.x) * -v.y + (c.y - p1.y) * v.x) / len2;
        t0 = std::min(t0, t);
        t1 = std::max(t1, t);
        s0 = std::min(s0, s);
        s1 = std::max(s1, s);
    }
    // The bands are found for the box's own range, before the margin widens it. Five records a
    // band are the four corners and the end of the ring. A padded gradient takes nothing from the
    // allowance.
    const auto spread = spread_spans(space.stops, space.spread, t0, t1, max_spread_spans, space.least);
    if (!spread || (space.spread != Spread::pad && !take_records(spread->size() * 5, allowance))) {
        return nullptr;
    }
    // Bands running past the box are cut off at finite edges well outside it, so those edges do
    // not show. For t from 0 to 1 and s from 0 to 2 the margin is 4, which gives t from -4 to 5
    // and s from -4 to 6.
    const double margin = 1.0 + (t1 - t0) + (s1 - s0);
    t0 -= margin;
    t1 += margin;
    s0 -= margin;
    s1 += margin;
    for (const auto& [from, to] : *spread) {
        const double a = std::max(from, t0);
        const double b = std::min(to, t1);
        // One band covers the whole widened range, so a cut would remove nothing.
        if (a <= t0 && b >= t1) {
            return nullptr;
        }
        if (!(a < b)) {
            continue;
        }
        // The inverse of the projection above: t = 0.5 and s = 1.5 in its example lead back to (1,
        // 3).
        const auto at = [&](double t, double s) {
            return Point{p1.x + t * v.x - s * v.y, p1.y + t * v.y + s * v.x};
        };
        VectorPath path;
        add_ring(space.to_pixels, budget, {at(a, s0), at(b, s0), at(b, s1), at(a, s1)}, path);
        // Paths and rules are parallel lists: entry i of one belongs to entry i of the other, so
        // both must grow together.
        region->paths.push_back(std::move(path));
        region->rules.push_back(FillRule::nonzero);
    }
    return region;
}

// The rings of a radial gradient out to the farthest corner of the box. Its
// circles run from the focus circle (fx, fy, fr) at 0 to the end circle at 1
// and on; they lie one inside the next only while the focus circle lies
// inside the end circle, and for a focus elsewhere nothing is cut.
template <typename Length>
std::shared_ptr<const SvgClip> radial_region(const Length& length, const GradientSpace& space,
                                             std::size_t& budget, std::size_t& allowance) {
    // Works as linear_region does, with rings for rectangles: t picks a circle between the focus
    // circle and the end circle, and each stretch of t that shows becomes an outer ring with an
    // inner one as its hole. Null again means no cut.
    const double w = space.w;
    const double h = space.h;
    const std::array<Point, 4> corners = space.corners();
    auto region = std::make_shared<SvgClip>();
    // What percentages of a radius refer to. In box units both sides are 1, so this is 1 and the
    // default radius is 0.5.
    const double diagonal = std::sqrt((w * w + h * h) / 2.0);
    const double cx = length("cx", 0.5 * w, w);
    const double cy = length("cy", 0.5 * h, h);
    const double r = length("r", 0.5 * diagonal, diagonal);
    // The focus defaults to the centre, so cx and cy have to be read first.
    const double fx = length("fx", cx, w);
    const double fy = length("fy", cy, h);
    const double fr = length("fr", 0.0, diagonal);
    const double apart = std::hypot(cx - fx, cy - fy);
    // Strict, because r - fr - apart is a divisor below and must be above zero; that also keeps r
    // - fr above zero. Written as negations so that NaN is refused too.
    if (!(r > 0.0) || !std::isfinite(r) || !(fr >= 0.0) || !std::isfinite(apart) || !(apart + fr < r)) {
        return nullptr;
    }
    // Below `least` the circles have no radius: nothing lies there.
    const double least = fr > 0.0 ? -fr / (r - fr) : 0.0;
    double reach = 0.0;
    for (const Point& c : corners) {
        // From t = 1 on, the circle at t holds all points within fr + apart + t * (r - fr - apart)
        // of the centre; solved for t, that gives the circle that takes in this corner. With r
        // 0.5, no focus offset and a unit box, a corner is 0.707 away and the reach is about 1.41.
        reach = std::max(reach, (std::hypot(c.x - cx, c.y - cy) - apart - fr) / (r - fr - apart));
    }
    if (!std::isfinite(reach)) {
        return nullptr;
    }
    // Adding 1 keeps the last circle at t = 1 or beyond, where the formula for the reach holds,
    // and leaves room past the corners. The limit is 1024 / 16 = 64 bands, lower than for linear
    // gradients because a ring has many more points than a rectangle.
    const auto spread =
        spread_spans(space.stops, space.spread, least, reach + 1.0, max_spread_spans / 16, space.least);
    // Each band is charged 2 * 256 + 2 = 514 records, the points and ends of two rings, even where
    // the inner ring is left out.
    constexpr int sides = 256;
    if (!spread ||
        (space.spread != Spread::pad && !take_records(spread->size() * (2 * sides + 2), allowance))) {
        return nullptr;
    }
    // A polygon with its corners on a circle cuts inside it. Growing the outer ring by this
    // factor, about 1.000075, makes its sides touch the circle from outside, while the inner ring
    // stays ungrown and within its circle. The drawn band thus covers the true one instead of
    // falling short.
    const double outer = 1.0 / std::cos(std::numbers::pi / sides);
    for (const auto& [from, to] : *spread) {
        const double a = std::max(from, least);
        const double b = std::min(to, reach + 1.0);
        // From the smallest circle to past the farthest corner, a single band covers the box, so
        // there is nothing to cut.
        if (a <= least && b >= reach + 1.0) {
            return nullptr;
        }
        if (!(a < b)) {
            continue;
        }
        // Centre and radius both move in a straight line with t, from the focus circle at 0 to the
        // end circle at 1. Counting k down winds the ring the other way.
        const auto circle = [&](double t, double grow, bool backwards) {
            const double x = fx + t * (cx - fx);
            const double y = fy + t * (cy - fy);
            const double radius = (fr + t * (r - fr)) * grow;
            std::vector<Point> ring;
            for (int k = 0; k < sides; ++k) {
                const double angle = 2.0 * std::numbers::pi * (backwards ? sides - k : k) / sides;
                ring.push_back({x + radius * std::cos(angle), y + radius * std::sin(angle)});
            }
            return ring;
        };
        VectorPath path;
        add_ring(space.to_pixels, budget, circle(b, outer, false), path);
        // At `least` the radius is zero or, with no focus radius, the circle is the focus point
        // itself, so the band has no hole.
        if (a > least) {
            add_ring(space.to_pixels, budget, circle(a, 1.0, true), path);
        }
        region->paths.push_back(std::move(path));
        // Even-odd makes the inner ring a hole in the outer one.
        region->rules.push_back(FillRule::evenodd);
    }
    return region;
}

}  // namespace

// An empty text counts as none, so an attribute that is missing and one that says "none" read
// alike.
bool is_none(std::string_view text) {
    return text.empty() || svg_detail::equals_ignoring_case(text, "none");
}

// Elements marked as copied can come by many times, so their cascade is worked out once and kept;
// others go straight to the style sheet. A kept answer is returned without asking the sheet again,
// so the sheet must be complete before the first copied element is read.
DeclaredStyle StyleResolver::declared_style(const pugi::xml_node& node, std::string_view name, bool copied) {
    if (!copied) {
        return index_.sheet().cascade(node, name);
    }
    // The node's internal pointer stands for the element, so the document must stay loaded and
    // unchanged while the cache is in use.
    const auto key = std::make_pair(node.internal_object(), name);
    if (const auto it = copied_styles_.find(key); it != copied_styles_.end()) {
        return it->second;
    }
    return copied_styles_.emplace(key, index_.sheet().cascade(node, name)).first->second;
}

// Starts as a copy of the parent and overwrites just what the element declares in readable form; a
// missing or malformed value leaves the inherited one. The parent itself is not changed, so
// siblings can start from it again.
Style StyleResolver::inherit(const Style& parent, const DeclaredStyle& d) {
    Style s = parent;
    // This is switched off here and not on again: a child cannot bring itself back inside a group
    // that is not displayed. Visibility below differs, as "visible" on a child undoes a hidden
    // parent.
    if (equals_ignoring_case(d[StyleProperty::display], "none")) {
        s.displayed = false;
    }
    // Group opacity multiplies down the tree: 0.5 inside 0.5 leaves 0.25. The fill and stroke
    // opacities below replace the inherited value instead.
    if (const auto opacity = parse_opacity(d[StyleProperty::opacity])) {
        s.opacity = parent.opacity * *opacity;
        s.least_shown = least_shown_under(*opacity, parent.least_shown);
    }
    // A `color` of currentColor refers to the inherited colour, so what was copied from the parent
    // is already right.
    if (const auto color = parse_color(d[StyleProperty::color]); color && !color->current) {
        s.color_alpha = color->alpha;
        s.color_black = color->black;
    }
    // A fill of currentColor stays a marker in the resolved paint, so a child that inherits it can
    // still pair it with its own `color`.
    if (const auto paint = parse_paint(d[StyleProperty::fill])) {
        s.fill = resolve(*paint);
        s.fill_text = d[StyleProperty::fill];
    }
    if (const auto opacity = parse_opacity(d[StyleProperty::fill_opacity])) {
        s.fill_opacity = *opacity;
    }
    if (const auto rule = parse_fill_rule(d[StyleProperty::fill_rule])) {
        s.fill_rule = *rule;
    }
    if (const auto rule = parse_fill_rule(d[StyleProperty::clip_rule])) {
        s.clip_rule = *rule;
    }
    inherit_stroke(s, d);
    const std::string_view visibility = d[StyleProperty::visibility];
    if (equals_ignoring_case(visibility, "visible")) {
        s.visible = true;
    } else if (equals_ignoring_case(visibility, "hidden") || equals_ignoring_case(visibility, "collapse")) {
        s.visible = false;
    }
    const std::string_view font_size = d[StyleProperty::font_size];
    if (!font_size.empty()) {
        std::optional<std::string> ignored;
        // Keywords come first, then lengths. Relative sizes are measured against the parent's font
        // size, not `s`, whose size is the one being set.
        auto size = font_size_keyword(font_size, parent.font_size);
        if (!size) {
            size = parse_length(font_size, parent.font_size, ignored, parent.font_size);
        }
        // A negative or non-finite size is dropped and the parent's stays, as later lengths are
        // measured by it.
        if (size && std::isfinite(*size) && *size >= 0.0) {
            s.font_size = *size;
        }
    }
    return s;
}

// The stroke's half of inherit, working on the style that already holds the parent's values. It
// follows the same rule: what does not read changes nothing.
void StyleResolver::inherit_stroke(Style& s, const DeclaredStyle& d) {
    if (const auto paint = parse_paint(d[StyleProperty::stroke])) {
        s.stroke = resolve(*paint);
    }
    if (const auto opacity = parse_opacity(d[StyleProperty::stroke_opacity])) {
        s.stroke_opacity = *opacity;
    }
    // Width, dashes and offset stay as text here, because their percentages need the viewport;
    // stroke_of turns them into numbers. An empty declaration keeps the inherited text.
    for (const auto& [property, target] :
         {std::pair{StyleProperty::stroke_width, &Style::stroke_width},
          std::pair{StyleProperty::stroke_dasharray, &Style::dash_array},
          std::pair{StyleProperty::stroke_dashoffset, &Style::dash_offset}}) {
        if (!d[property].empty()) {
            s.*target = d[property];
        }
    }
    const std::string_view cap = d[StyleProperty::stroke_linecap];
    if (equals_ignoring_case(cap, "butt")) {
        s.line_cap = LineCap::butt;
    } else if (equals_ignoring_case(cap, "round")) {
        s.line_cap = LineCap::round;
    } else if (equals_ignoring_case(cap, "square")) {
        s.line_cap = LineCap::square;
    }
    const std::string_view join = d[StyleProperty::stroke_linejoin];
    // Joins drawn with a pointed corner are all taken as miter, the one for which stroke_reach
    // allows for the miter limit.
    if (equals_ignoring_case(join, "miter") || equals_ignoring_case(join, "miter-clip") ||
        equals_ignoring_case(join, "arcs")) {
        s.line_join = LineJoin::miter;
    } else if (equals_ignoring_case(join, "round")) {
        s.line_join = LineJoin::round;
    } else if (equals_ignoring_case(join, "bevel")) {
        s.line_join = LineJoin::bevel;
    }
    const std::string_view limit = trim_css(d[StyleProperty::stroke_miterlimit]);
    if (!limit.empty()) {
        std::size_t pos = 0;
        std::optional<std::string> ignored;
        const auto value = scan_number(limit, pos, ignored);
        // The number must use up the whole text, so "4" is taken and "4px" is not; trimming
        // beforehand keeps trailing space from failing this test. A limit below 1 is refused and
        // the inherited one stays.
        if (value && pos == limit.size() && std::isfinite(*value) && *value >= 1.0) {
            s.miter_limit = *value;
        }
    }
}

// Turns a paint as written into one to draw with. A reference leads to a gradient or pattern, else
// to its fallback colour, else to none.
FillPaint StyleResolver::resolve(const Paint& paint) {
    using Kind = Paint::Kind;
    const auto color = [](const ColorValue& c) {
        return c.current ? FillPaint{FillPaint::Kind::current, 1.0}
                         : FillPaint{FillPaint::Kind::color, c.alpha, {}, c.black};
    };
    switch (paint.kind) {
        case Kind::none:
            return {FillPaint::Kind::none, 0.0};
        case Kind::color:
            return color(paint.color);
        case Kind::reference:
            break;
    }
    // The fallback serves an id that is not found or that names something other than a gradient or
    // pattern. A server that is found but shows nothing gives none, without a look at the
    // fallback.
    if (const pugi::xml_node target = index_.find(paint.id); target && is_paint_server(tag_of(target))) {
        if (tag_of(target) == SvgTag::pattern) {
            return pattern_shows(target)
                       ? FillPaint{FillPaint::Kind::color, 1.0, {}, false, target, paint.fallback.has_value()}
                       : FillPaint{FillPaint::Kind::none, 0.0};
        }
        // A gradient of no stop, or of stops that all fade to nothing,
        // shows nothing.
        const std::vector<GradientStop> stops = gradient_stops(target);
        if (shown_spans(stops).empty()) {
            return {FillPaint::Kind::none, 0.0};
        }
        // The alpha of 1 does not account for the stops; gradient_region reads them again to find
        // where the gradient shows. The last value records that a fallback was written.
        return {FillPaint::Kind::color, 1.0, target, false, {}, paint.fallback.has_value()};
    }
    if (paint.fallback) {
        return color(*paint.fallback);
    }
    return {FillPaint::Kind::none, 0.0};
}

// Whether the paint's geometry is measured by the box of the element it fills. That is the
// default, so any units but "userSpaceOnUse" count as box units.
bool StyleResolver::in_box_units(const FillPaint& paint) const {
    if (paint.gradient) {
        return trim_css(gradient_attribute(paint.gradient, "gradientUnits").value()) != "userSpaceOnUse";
    }
    pugi::xml_node at = paint.pattern;
    // The nearest pattern along the href chain that states its units decides. The limit of 16
    // steps ends a chain that links back to itself.
    for (int depth = 0; at && depth < 16; ++depth, at = index_.linked(at, SvgTag::pattern)) {
        if (const pugi::xml_attribute units = at.attribute("patternUnits")) {
            return trim_css(units.value()) != "userSpaceOnUse";
        }
    }
    // A pattern whose chain states no units uses the box; a plain colour has neither server and
    // gives false.
    return static_cast<bool>(paint.pattern);
}

// A pattern shows if its width and height are both given and not known to be zero or less, and it
// has something to draw. Each of the three may come from a different pattern along the href chain.
bool StyleResolver::pattern_shows(pugi::xml_node pattern) const {
    std::optional<std::string> ignored;
    for (const char* side : {"width", "height"}) {
        pugi::xml_node at = pattern;
        for (int depth = 0; at && depth < 16; ++depth) {
            if (const pugi::xml_attribute a = at.attribute(side)) {
                // Just the sign matters, so percentages are read against 1. A length that does not
                // read is not taken for zero, and the search goes on.
                const auto length = parse_length(a.value(), 1.0, ignored);
                if (length && !(*length > 0.0)) {
                    return false;
                }
                break;
            }
            at = index_.linked(at, SvgTag::pattern);
        }
        // The search ends on the element that gives the side or runs off the chain; this tells the
        // two apart. A side given nowhere means no tile.
        if (!at || !at.attribute(side)) {
            return false;
        }
    }
    // One element child beyond titles, descriptions and metadata is enough; whether that child
    // itself draws anything is not examined. Text and comments between elements do not count.
    for (int depth = 0; pattern && depth < 16; ++depth) {
        for (const pugi::xml_node& child : pattern.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            switch (tag_of(child)) {
                case SvgTag::title:
                case SvgTag::desc:
                case SvgTag::metadata:
                    break;
                default:
                    return true;
            }
        }
        pattern = index_.linked(pattern, SvgTag::pattern);
    }
    return false;
}

// The nearest gradient that has the attribute wins, and a linear gradient may inherit from a
// radial one or the reverse. If none has it, the empty attribute returned reads as "", so callers
// can compare its value without a test.
pugi::xml_attribute StyleResolver::gradient_attribute(pugi::xml_node gradient, const char* name) const {
    for (int depth = 0; gradient && depth < 16; ++depth) {
        if (const pugi::xml_attribute a = gradient.attribute(name)) {
            return a;
        }
        gradient = index_.linked(gradient);
        const SvgTag kind = tag_of(gradient);
        if (kind != SvgTag::linear_gradient && kind != SvgTag::radial_gradient) {
            break;
        }
    }
    return {};
}

// Stops are inherited as a whole: the first gradient along the href chain with a stop of its own
// supplies them all, and the loop ends there.
std::vector<GradientStop> StyleResolver::gradient_stops(pugi::xml_node gradient) {
    std::vector<GradientStop> stops;
    for (int depth = 0; gradient && depth < 16 && stops.empty(); ++depth) {
        for (const pugi::xml_node& stop : gradient.children()) {
            if (stop.type() != pugi::node_element || tag_of(stop) != SvgTag::stop) {
                continue;
            }
            const DeclaredStyle d = index_.sheet().cascade(stop, "stop");
            GradientStop s;
            const std::string_view offset = trim_css(stop.attribute("offset").value());
            std::size_t pos = 0;
            std::optional<std::string> ignored;
            const auto value = scan_number(offset, pos, ignored);
            // "50%" and "0.5" both give 0.5. A missing or unreadable offset is 0, and one outside
            // the range is moved to its nearer end.
            double at = value.value_or(0.0) / (offset.ends_with('%') ? 100.0 : 1.0);
            at = std::isfinite(at) ? std::clamp(at, 0.0, 1.0) : 0.0;
            // Offsets may not run backwards: stops at 0.6 and then 0.4 end up both at 0.6, a
            // sudden change at that point.
            s.offset = stops.empty() ? at : std::max(at, stops.back().offset);
            // Just the alpha matters here. A missing, unreadable or currentColor stop colour
            // counts as opaque, and the stop's opacity then fades it.
            const auto color = parse_color(d[StyleProperty::stop_color]);
            s.alpha = (color && !color->current ? color->alpha : 1.0) *
                      parse_opacity(d[StyleProperty::stop_opacity]).value_or(1.0);
            stops.push_back(s);
        }
        gradient = index_.linked(gradient);
    }
    return stops;
}

// The part of a drawn path where a gradient shows, as a clip in pixels. `map` leads from user
// units to pixels, and `drawn` is already in pixels. Null means no cut, either because none is
// needed or because the gradient could not be worked out; an empty clip means that nothing shows.
// A `grow` above zero widens the box for a stroke.
std::shared_ptr<const SvgClip> StyleResolver::gradient_region(const pugi::xml_node& gradient,
                                                              const Affine& map, const VectorPath& drawn,
                                                              const Viewport& viewport, double paint_opacity,
                                                              int least_shown, double grow) {
    // A viewer lays the stops down at 8 bits, faded by the paint's opacity,
    // and rounds the alpha between them: what rounds below `least_shown`
    // shows nothing.
    std::vector<GradientStop> stops = gradient_stops(gradient);
    for (GradientStop& stop : stops) {
        // A stop of alpha 0.5 under a paint opacity of 0.5 gives 63.75, which becomes 64 / 255.
        // This must come before the spans are looked for, so that they see the rounded alphas.
        stop.alpha = std::round(255.0 * stop.alpha * paint_opacity) / 255.0;
    }
    // Half a level lower, because an alpha from there up rounds to the level itself: for a
    // `least_shown` of 1 the threshold is 0.5 / 255.
    const double least = (static_cast<double>(least_shown) - 0.5) / 255.0;
    const std::vector<std::pair<double, double>> spans = shown_spans(stops, least);
    const std::string_view spread_text = trim_css(gradient_attribute(gradient, "spreadMethod").value());
    Spread spread = Spread::pad;
    if (spread_text == "reflect") {
        spread = Spread::reflect;
    } else if (spread_text == "repeat") {
        spread = Spread::repeat;
    } else if (!spread_text.empty() && spread_text != "pad") {
        return nullptr;
    }
    // These spans serve just this test, that no stretch between the stops shows; the bands
    // themselves come from spread_spans, which also knows how the gradient repeats.
    if (spans.empty()) {
        return std::make_shared<SvgClip>();
    }
    const bool box_units =
        trim_css(gradient_attribute(gradient, "gradientUnits").value()) != "userSpaceOnUse";
    Affine to_pixels = map;
    // The box is that of the outline in user units, without `grow`, even when a stroke is painted.
    // A box with no width or no height, as for a level line, would leave the gradient no room, so
    // nothing is cut.
    if (box_units) {
        const auto to_user = inverse(map);
        const Box box = to_user ? path_box(drawn, *to_user) : Box{};
        if (box.empty() || !(box.x1 > box.x0) || !(box.y1 > box.y0)) {
            return nullptr;
        }
        // Stretches the unit square over the box. For a box from (10, 20) to (110, 70) the map is
        // scale 100 by 50 and shift (10, 20), which puts the gradient's (0.5, 0.5) at (60, 45).
        to_pixels = compose(to_pixels, Affine{box.x1 - box.x0, 0.0, 0.0, box.y1 - box.y0, box.x0, box.y0});
    }
    // Composed last, so it acts first, on the gradient's own coordinates before they are fitted to
    // the box. A transform that does not read counts as none.
    if (const pugi::xml_attribute t = gradient_attribute(gradient, "gradientTransform")) {
        to_pixels = compose(to_pixels, parse_transform(t.value()).value_or(Affine{}));
    }
    // A map that flattens the plane has no inverse, and without one the outline cannot be brought
    // into gradient units.
    const auto to_gradient = inverse(to_pixels);
    if (!to_gradient) {
        return nullptr;
    }
    Box box;
    if (grow > 0.0) {
        // What a stroke covers lies within `grow` of the outline in user
        // units.
        const auto to_user = inverse(map);
        Box user = to_user ? path_box(drawn, *to_user) : Box{};
        if (user.empty()) {
            return nullptr;
        }
        // The box is grown in user units, where `grow` is measured, and its corners are then
        // mapped one by one; the gradient's units may be scaled or turned against them.
        const Affine user_to_gradient = compose(*to_gradient, map);
        for (const Point p : {Point{user.x0 - grow, user.y0 - grow}, Point{user.x1 + grow, user.y0 - grow},
                              Point{user.x1 + grow, user.y1 + grow}, Point{user.x0 - grow, user.y1 + grow}}) {
            box.add(user_to_gradient.apply(p));
        }
    } else {
        box = path_box(drawn, *to_gradient);
    }
    if (box.empty()) {
        return nullptr;
    }
    std::optional<std::string> ignored;
    // Reads a length from the gradient or those it links to. In box units percentages refer to 1,
    // so "50%" is half the box, the same as 0.5. A missing or unreadable length takes the default.
    const auto length = [&](const char* name, double otherwise, double reference) {
        const pugi::xml_attribute a = gradient_attribute(gradient, name);
        return a ? parse_length(a.value(), box_units ? 1.0 : reference, ignored).value_or(otherwise)
                 : otherwise;
    };
    const GradientSpace space{
        to_pixels, box,  box_units ? 1.0 : viewport.width, box_units ? 1.0 : viewport.height, stops,
        spread,    least};
    // The element's own name decides the kind, whatever the gradients it links to are. Budget and
    // allowance are members, so what one gradient uses is gone for those after it.
    return tag_of(gradient) == SvgTag::linear_gradient
               ? linear_region(length, space, budget_, spread_allowance_)
               : radial_region(length, space, budget_, spread_allowance_);
}

// An upper bound on how far a stroke extends from its line, in the units of its width. A width of
// 10 with a miter limit of 4 gives 20; with round caps and joins it gives 5.
double stroke_reach(const SvgStroke& stroke) {
    // The corner of a square cap lies half a width along and half a width aside, hence the root of
    // 2. Caps and joins do not add up, so the larger factor serves.
    double times = stroke.cap == LineCap::square ? std::numbers::sqrt2 : 1.0;
    if (stroke.join == LineJoin::miter) {
        times = std::max(times, stroke.miter_limit);
    }
    return 0.5 * stroke.width * times;
}

// Builds the stroke to draw from the inherited style, turning its texts into numbers now that the
// viewport and the final font size are known. Nothing is returned when no stroke is to be drawn.
std::optional<SvgStroke> stroke_of(const Style& style, const Affine& map, const Viewport& viewport,
                                   bool left_open) {
    if (!style.stroke_shows()) {
        return std::nullopt;
    }
    // What percentages of the stroke's lengths refer to: for a viewport of 300 by 400 it is about
    // 353.6, so a width of 10% is about 35.4.
    const double diagonal =
        std::sqrt((viewport.width * viewport.width + viewport.height * viewport.height) / 2.0);
    std::optional<std::string> ignored;
    const auto length = [&](std::string_view text) {
        return parse_length(text, diagonal, ignored, style.font_size);
    };
    SvgStroke stroke;
    // A width declared nowhere is 1. One that does not read, or is zero, negative or not finite,
    // means no stroke at all.
    const std::optional<double> width = style.stroke_width.empty() ? 1.0 : length(style.stroke_width);
    if (!width || !(*width > 0.0) || !std::isfinite(*width)) {
        return std::nullopt;
    }
    stroke.width = *width;
    stroke.cap = style.line_cap;
    stroke.join = style.line_join;
    stroke.miter_limit = style.miter_limit;
    // The lengths stay in user units and the map travels with them, so a map that scales unevenly
    // can still act on the stroke's shape.
    stroke.map = map;
    stroke.last_open = left_open;
    stroke.dash_offset = length(style.dash_offset).value_or(0.0);
    // A list with a length that does not read, or a negative one, draws
    // the line solid; an odd list is repeated to make it even.
    std::string_view list = trim_css(style.dash_array);
    bool readable = !list.empty() && !equals_ignoring_case(list, "none");
    double sum = 0.0;
    // Takes one entry off the front at a time, up to a comma or space, and stops at the first that
    // is refused. Dashes read before it are still in the stroke then, which is why they are
    // cleared below.
    while (readable && !list.empty()) {
        std::size_t end = 0;
        while (end < list.size() && list[end] != ',' && !is_svg_space(list[end])) {
            ++end;
        }
        const std::optional<double> dash = length(list.substr(0, end));
        readable = dash && *dash >= 0.0 && std::isfinite(*dash);
        if (readable) {
            stroke.dashes.push_back(*dash);
            sum += *dash;
        }
        list.remove_prefix(end);
        std::size_t skip = 0;
        skip_comma_space(list, skip);
        list.remove_prefix(skip);
    }
    // A list of zeros has no length to repeat, so it too draws the line solid.
    if (!readable || !(sum > 0.0)) {
        stroke.dashes.clear();
    } else if (stroke.dashes.size() % 2 == 1) {
        // The list "5 3 2" becomes 5 3 2 5 3 2, so dashes and gaps alternate evenly. The copy is
        // needed because inserting a vector's own range into itself is not allowed.
        const std::vector<double> once = stroke.dashes;
        stroke.dashes.insert(stroke.dashes.end(), once.begin(), once.end());
    }
    return stroke;
}

}  // namespace glass::svg_detail
