// The drawable elements of an SVG document as outline records in pixels: the
// XML read by pugixml, groups and transforms followed, basic shapes turned
// into path records, and the root's size and view box applied as a viewer
// shows the file at 100 %.

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <pugixml.hpp>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "fields/stroke_picture.h"
#include "glass/errors.h"
#include "support/user_text.h"
#include "svg/svg_entities.h"
#include "svg/svg_geometry_detail.h"
#include "svg/svg_import.h"
#include "svg/svg_paint_fade.h"
#include "svg/svg_style.h"

namespace glass {
namespace {

using svg_detail::Affine;
using svg_detail::inverse;
using svg_detail::RecordBuilder;
using svg_detail::translation;

// Groups nested deeper than this are refused: no editor writes them, and the
// walk keeps one map per level.
constexpr std::size_t max_group_depth = 1024;

// The element's name without an "svg:" prefix; other prefixes belong to other
// vocabularies and are kept, so they match nothing.
std::string_view local_name(const pugi::xml_node& node) {
    std::string_view name = node.name();
    if (name.starts_with("svg:")) {
        name.remove_prefix(4);
    }
    return name;
}

bool is_container(std::string_view name) {
    return name == "g" || name == "a" || name == "switch";
}

bool is_drawable(std::string_view name) {
    return name == "path" || name == "rect" || name == "circle" || name == "ellipse" || name == "line" ||
           name == "polyline" || name == "polygon";
}

// Drawn by a viewer, but not as an outline of their own (text, images), or
// drawn without what changes them (masks, filters); named in one line.
constexpr std::array<std::string_view, 4> left_out_names = {"text", "image", "mask", "filter"};
enum LeftOut : std::size_t { left_out_text, left_out_image, left_out_mask, left_out_filter };

// A length in pixels: a number with an optional unit at 96 pixels per inch,
// em and ex of `font_size`, or a percentage of `reference`. Nothing for text
// that is not a length.
std::optional<double> parse_length(std::string_view text, double reference,
                                   std::optional<std::string>& too_large, double font_size = 16.0) {
    std::size_t pos = 0;
    while (pos < text.size() && svg_detail::is_svg_space(text[pos])) {
        ++pos;
    }
    const auto value = svg_detail::scan_number(text, pos, too_large);
    if (!value) {
        return std::nullopt;
    }
    std::size_t end = text.size();
    while (end > pos && svg_detail::is_svg_space(text[end - 1])) {
        --end;
    }
    const std::string_view unit = text.substr(pos, end - pos);
    struct Unit {
        std::string_view name;
        double pixels;
    };
    // An ex is half an em, as librsvg reads it without a font's x-height.
    const Unit units[] = {
        {"", 1.0},           {"px", 1.0},         {"in", 96.0}, {"cm", 96.0 / 2.54}, {"mm", 96.0 / 25.4},
        {"Q", 96.0 / 101.6}, {"pt", 96.0 / 72.0}, {"pc", 16.0}, {"em", font_size},   {"ex", font_size / 2.0}};
    for (const Unit& u : units) {
        if (unit == u.name) {
            return u.pixels == 1.0 ? *value : *value * u.pixels;
        }
    }
    if (unit == "%") {
        return *value * reference / 100.0;
    }
    return std::nullopt;
}

// What a document gives its drawables: the map into pixels and the size that
// percentages refer to.
struct Viewport {
    Affine map;
    double width = 100.0;
    double height = 100.0;
};

std::optional<std::array<double, 4>> parse_view_box(std::string_view text) {
    std::array<double, 4> v{};
    std::size_t pos = 0;
    std::optional<std::string> ignored;
    while (pos < text.size() && svg_detail::is_svg_space(text[pos])) {
        ++pos;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0) {
            svg_detail::skip_comma_space(text, pos);
        }
        const auto number = pos < text.size() ? svg_detail::scan_number(text, pos, ignored) : std::nullopt;
        if (!number || !std::isfinite(*number)) {
            return std::nullopt;
        }
        v[i] = *number;
    }
    if (v[2] <= 0.0 || v[3] <= 0.0) {
        return std::nullopt;
    }
    return v;
}

// The map that fits a view box into a viewport of w by h at the origin, by
// preserveAspectRatio (default xMidYMid meet).
Affine fit_view_box(const std::array<double, 4>& box, std::string_view aspect, double w, double h) {
    const auto [bx, by, bw, bh] = box;
    const auto next_word = [&aspect]() {
        while (!aspect.empty() && svg_detail::is_svg_space(aspect.front())) {
            aspect.remove_prefix(1);
        }
        std::size_t n = 0;
        while (n < aspect.size() && !svg_detail::is_svg_space(aspect[n])) {
            ++n;
        }
        const std::string_view word = aspect.substr(0, n);
        aspect.remove_prefix(n);
        return word;
    };
    std::string_view align = next_word();
    if (align == "defer") {
        align = next_word();
    }
    const std::string_view meet_or_slice = next_word();
    if (align.empty()) {
        align = "xMidYMid";
    }
    if (align == "none") {
        const double sx = w / bw;
        const double sy = h / bh;
        return {sx, 0.0, 0.0, sy, -bx * sx, -by * sy};
    }
    static constexpr std::array<std::string_view, 9> aligns = {"xMinYMin", "xMidYMin", "xMaxYMin",
                                                               "xMinYMid", "xMidYMid", "xMaxYMid",
                                                               "xMinYMax", "xMidYMax", "xMaxYMax"};
    std::size_t which = 4;
    for (std::size_t i = 0; i < aligns.size(); ++i) {
        if (align == aligns[i]) {
            which = i;
        }
    }
    const double fx = static_cast<double>(which % 3) / 2.0;
    const double fy = static_cast<double>(which / 3) / 2.0;
    const double s = meet_or_slice == "slice" ? std::max(w / bw, h / bh) : std::min(w / bw, h / bh);
    return {s, 0.0, 0.0, s, -bx * s + fx * (w - bw * s), -by * s + fy * (h - bh * s)};
}

// Whether the outermost <svg> says it has no size: a width or height of 0
// (or less), which a viewer draws nothing of.
bool root_of_no_size(const pugi::xml_node& svg, double font_size) {
    std::optional<std::string> ignored;
    for (const char* name : {"width", "height"}) {
        const std::string_view text = svg.attribute(name).as_string();
        const auto length = text.find('%') == std::string_view::npos
                                ? parse_length(text, 0.0, ignored, font_size)
                                : std::optional<double>{};
        if (length && *length <= 0.0) {
            return true;
        }
    }
    return false;
}

// Whether an element's conditions hold, as librsvg reads them for an
// English reader: requiredExtensions names none, systemLanguage (when
// given) names English; requiredFeatures is always met.
bool conditions_hold(const pugi::xml_node& node) {
    if (const pugi::xml_attribute extensions = node.attribute("requiredExtensions")) {
        if (!svg_detail::trim_css(extensions.value()).empty()) {
            return false;
        }
    }
    const pugi::xml_attribute languages = node.attribute("systemLanguage");
    if (!languages) {
        return true;
    }
    std::string_view list = languages.value();
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view language = svg_detail::trim_css(list.substr(0, comma));
        if (svg_detail::equals_ignoring_case(language.substr(0, 2), "en") &&
            (language.size() == 2 || language[2] == '-')) {
            return true;
        }
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
    return false;
}

// The outermost <svg>: its width and height in pixels (a percentage or a
// missing one takes the view box size) and its view box fitted into them by
// preserveAspectRatio (default xMidYMid meet).
Viewport root_viewport(const pugi::xml_node& svg, double font_size, std::optional<Point>& page) {
    std::optional<std::string> ignored;
    const auto absolute = [&](const char* name) -> std::optional<double> {
        const std::string_view text = svg.attribute(name).as_string();
        if (text.find('%') != std::string_view::npos) {
            return std::nullopt;
        }
        const auto length = parse_length(text, 0.0, ignored, font_size);
        if (length && std::isfinite(*length) && *length > 0.0) {
            return length;
        }
        return std::nullopt;
    };
    const std::optional<double> width = absolute("width");
    const std::optional<double> height = absolute("height");
    const auto box = parse_view_box(svg.attribute("viewBox").as_string());
    Viewport viewport;
    if (!box) {
        viewport.width = width.value_or(100.0);
        viewport.height = height.value_or(100.0);
        if (width && height) {
            page = Point{*width, *height};
        }
        return viewport;
    }
    const auto [bx, by, bw, bh] = *box;
    viewport.width = bw;
    viewport.height = bh;
    // One side given: the other follows the view box's proportions, as
    // viewers size such a file.
    const double w = width ? *width : height ? *height * bw / bh : bw;
    const double h = height ? *height : width ? *width * bh / bw : bh;
    viewport.map = fit_view_box(*box, svg.attribute("preserveAspectRatio").as_string(), w, h);
    page = Point{w, h};
    return viewport;
}

// A box as x0, y0, x1, y1; empty until a point is added.
struct Box {
    double x0 = std::numeric_limits<double>::infinity();
    double y0 = std::numeric_limits<double>::infinity();
    double x1 = -std::numeric_limits<double>::infinity();
    double y1 = -std::numeric_limits<double>::infinity();

    bool empty() const { return !(x0 <= x1 && y0 <= y1); }
    void add(Point p) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    void add(const Box& b) {
        if (!b.empty()) {
            add(Point{b.x0, b.y0});
            add(Point{b.x1, b.y1});
        }
    }
};

// The parameters in (0, 1) where one coordinate of the cubic p0 p1 p2 p3
// turns back; quadratics are passed raised to cubics.
void add_cubic_extremes(double p0, double p1, double p2, double p3, std::array<double, 2>& ts, int& n) {
    const double a = -p0 + 3.0 * p1 - 3.0 * p2 + p3;
    const double b = 2.0 * (p0 - 2.0 * p1 + p2);
    const double c = p1 - p0;
    const auto keep = [&](double t) {
        if (t > 0.0 && t < 1.0 && n < 2) {
            ts[static_cast<std::size_t>(n++)] = t;
        }
    };
    if (std::fabs(a) < 1e-12) {
        if (b != 0.0) {
            keep(-c / b);
        }
        return;
    }
    const double disc = b * b - 4.0 * a * c;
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

// The box of what the records draw (not of their control points), each
// point first taken through `map`.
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
            curve({at.x + 2.0 / 3.0 * (c.x - at.x), at.y + 2.0 / 3.0 * (c.y - at.y)},
                  {to.x + 2.0 / 3.0 * (c.x - to.x), to.y + 2.0 / 3.0 * (c.y - to.y)}, to);
        } else if (const auto* b = std::get_if<BezierToCommand>(&command)) {
            curve(map.apply({b->x1, b->y1}), map.apply({b->x2, b->y2}), map.apply({b->x, b->y}));
        } else if (const auto* c = std::get_if<CubicToCommand>(&command)) {
            curve(map.apply({c->x1, c->y1}), map.apply({c->x2, c->y2}), map.apply({c->x, c->y}));
        } else if (std::holds_alternative<EndCommand>(command)) {
            at = start;
        }
    }
    return box;
}

// An outline of one rectangle, for the clip of a viewport.
std::shared_ptr<const SvgClip> rectangle_clip(const Affine& map, double x, double y, double w, double h,
                                              std::size_t& budget) {
    auto clip = std::make_shared<SvgClip>();
    if (w > 0.0 && h > 0.0) {
        VectorPath path;
        RecordBuilder out(path, map, budget);
        out.move_to({x, y});
        out.line_to({x + w, y});
        out.line_to({x + w, y + h});
        out.line_to({x, y + h});
        out.end();
        clip->paths.push_back(std::move(path));
        clip->rules.push_back(FillRule::nonzero);
    }
    return clip;
}

// The id a "url(#id)" value names, with or without quotes; nothing for
// "none" and for anything else.
std::optional<std::string_view> url_id(std::string_view text) {
    text = svg_detail::trim_css(text);
    if (text.size() < 5 || !svg_detail::equals_ignoring_case(text.substr(0, 4), "url(") ||
        text.back() != ')') {
        return std::nullopt;
    }
    std::string_view target = svg_detail::trim_css(text.substr(4, text.size() - 5));
    if (target.size() >= 2 && (target.front() == '"' || target.front() == '\'') &&
        target.back() == target.front()) {
        target = svg_detail::trim_css(target.substr(1, target.size() - 2));
    }
    if (!target.starts_with('#') || target.size() < 2) {
        return std::nullopt;
    }
    return target.substr(1);
}

// The fill as it inherits: a paint reference is resolved where it is
// declared; the current colour is read where the fill is used.
struct FillPaint {
    enum class Kind : std::uint8_t { none, color, current };
    Kind kind = Kind::color;
    double alpha = 1.0;
    // The gradient it paints with, if it is one.
    pugi::xml_node gradient = {};
};

// What an element inherits from its groups (or from the <use> that draws
// it), with its own declarations applied.
struct Style {
    FillPaint fill;
    double fill_opacity = 1.0;
    // Its own opacity times its groups': a group's opacity fades all it draws.
    double opacity = 1.0;
    FillRule fill_rule = FillRule::nonzero;
    FillRule clip_rule = FillRule::nonzero;
    bool visible = true;
    bool displayed = true;
    double font_size = 16.0;
    double color_alpha = 1.0;
    // The stroke as it inherits; lengths as declared, read where they are
    // used, as percentages refer to the viewport there.
    FillPaint stroke{FillPaint::Kind::none, 0.0};
    double stroke_opacity = 1.0;
    std::string_view fill_text;
    std::string_view stroke_width;
    std::string_view dash_array;
    std::string_view dash_offset;
    LineCap line_cap = LineCap::butt;
    LineJoin line_join = LineJoin::miter;
    double miter_limit = 4.0;

    // The alpha of a paint, the current colour's where it takes that.
    double alpha_of(const FillPaint& paint) const {
        switch (paint.kind) {
            case FillPaint::Kind::none:
                return 0.0;
            case FillPaint::Kind::color:
                return paint.alpha;
            case FillPaint::Kind::current:
                return color_alpha;
        }
        return 0.0;
    }
    double fill_alpha() const { return alpha_of(fill); }
    bool filled() const { return displayed && visible && fill_alpha() * fill_opacity * opacity > 0.0; }
    double stroke_alpha() const { return alpha_of(stroke); }
    bool stroke_shows() const {
        return displayed && visible && stroke_alpha() * stroke_opacity * opacity > 0.0;
    }
};

std::optional<FillRule> parse_fill_rule(std::string_view text) {
    if (svg_detail::equals_ignoring_case(text, "nonzero")) {
        return FillRule::nonzero;
    }
    if (svg_detail::equals_ignoring_case(text, "evenodd")) {
        return FillRule::evenodd;
    }
    return std::nullopt;
}

bool is_none(std::string_view text) {
    return text.empty() || svg_detail::equals_ignoring_case(text, "none");
}

// Font sizes by keyword: medium is 16 pixels, each step 1.2 times the last.
std::optional<double> font_size_keyword(std::string_view text, double parent) {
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

// <use> elements drawn inside what another <use> draws, at most this deep;
// clip paths that clip their own clip paths, at most this many in a chain.
constexpr std::size_t max_use_depth = 64;
constexpr std::size_t max_clip_chain = 64;
// Elements drawn again by <use> and clip paths, over the whole file: a file
// of uses of groups of uses would otherwise take exponential time even when
// what it draws is empty.
constexpr std::size_t max_copies = 4'000'000;

bool is_paint_server(std::string_view name) {
    return name == "linearGradient" || name == "radialGradient" || name == "pattern";
}

class DocumentReader {
public:
    DocumentReader(SvgDocument& out, std::size_t streamed, svg_detail::LineStream* stream)
        : out_(out), streamed_(streamed), stream_(stream) {}

    void read(pugi::xml_document& doc) {
        index(doc);
        // One allocation for the elements as written, rather than a copy of
        // them all each time the lists grow.
        out_.paths.reserve(drawables_);
        out_.elements.reserve(drawables_);
        std::vector<Level>& levels = levels_;
        levels.push_back(Level{doc.first_child(), true, Context{}});
        while (!levels.empty()) {
            if (!levels.back().next) {
                close(levels);
                continue;
            }
            const pugi::xml_node node = levels.back().next;
            levels.back().next = levels.back().siblings ? node.next_sibling() : pugi::xml_node{};
            if (node.type() == pugi::node_element) {
                visit(node, levels);
            }
        }
        for (std::size_t i = 0; i < left_out_names.size(); ++i) {
            if (left_out_counts_[i] > 0) {
                out_.left_out.emplace_back(std::string(left_out_names[i]), left_out_counts_[i]);
            }
        }
    }

private:
    // What an element's groups give it: the map into pixels, the viewport
    // its percentages refer to, the styles it inherits and the clips that cut
    // it; and whether a <use> draws it.
    struct Context {
        Affine map;
        Viewport viewport;
        Style style;
        std::vector<std::shared_ptr<const SvgClip>> clips;
        bool instance = false;
        // The labels of the Inkscape layers around it, outermost first.
        std::vector<std::string_view> layers = {};
    };
    // A clip in units of the bounding box of what a group draws, made when
    // the group closes.
    struct LaterClip {
        std::shared_ptr<SvgClip> region;
        pugi::xml_node clip_path;
    };
    struct Level {
        Level(pugi::xml_node first, bool follow_siblings, Context inherited)
            : next(first), siblings(follow_siblings), context(std::move(inherited)) {}

        pugi::xml_node next;
        // Whether the siblings of `next` follow; not for what a <use> draws.
        bool siblings = true;
        Context context;
        bool expands_use = false;
        std::vector<LaterClip> later;
        // For later clips: the group's user space and the box, in it, of
        // what the group draws.
        Affine user_map;
        std::optional<Affine> to_user;
        Box box;
    };

    // The ids of the document (the first element of each wins) and its
    // style sheets, in document order. Names are taken by their namespace
    // here: an element whose prefix is bound to SVG's is named without it,
    // and one of another vocabulary is renamed so that it matches nothing and
    // is never drawn. Elements of no namespace at all are read as SVG, as
    // viewers read files written without xmlns.
    void index(pugi::xml_document& doc) {
        std::vector<std::pair<std::string_view, std::string_view>> bindings;
        std::vector<std::size_t> marks;
        const auto enter = [&](pugi::xml_node& element) {
            marks.push_back(bindings.size());
            for (const pugi::xml_attribute& attribute : element.attributes()) {
                const std::string_view name = attribute.name();
                if (name == "xmlns") {
                    bindings.emplace_back(std::string_view{}, attribute.value());
                } else if (name.starts_with("xmlns:")) {
                    bindings.emplace_back(name.substr(6), attribute.value());
                }
            }
            const std::string_view name = element.name();
            const std::size_t colon = name.find(':');
            const std::string_view prefix =
                colon == std::string_view::npos ? std::string_view{} : name.substr(0, colon);
            std::optional<std::string_view> uri;
            for (auto it = bindings.rbegin(); it != bindings.rend(); ++it) {
                if (it->first == prefix) {
                    uri = it->second;
                    break;
                }
            }
            constexpr std::string_view svg_namespace = "http://www.w3.org/2000/svg";
            if (uri == svg_namespace || (prefix.empty() && (!uri || uri->empty()))) {
                if (!prefix.empty()) {
                    element.set_name(std::string(name.substr(colon + 1)).c_str());
                }
            } else if (prefix.empty() || prefix == "svg") {
                element.set_name(("foreign:" + std::string(name)).c_str());
            }
        };
        const auto leave = [&] {
            bindings.resize(marks.back());
            marks.pop_back();
        };
        pugi::xml_node node = doc.first_child();
        while (node) {
            const bool element = node.type() == pugi::node_element;
            if (element) {
                enter(node);
                const std::string_view id = node.attribute("id").value();
                if (!id.empty()) {
                    ids_.emplace(id, node);
                }
                drawables_ += is_drawable(local_name(node)) ? 1 : 0;
                if (local_name(node) == "style") {
                    const std::string_view type = svg_detail::trim_css(node.attribute("type").value());
                    if (type.empty() || svg_detail::equals_ignoring_case(type, "text/css")) {
                        std::string css;
                        for (const pugi::xml_node& text : node.children()) {
                            if (text.type() == pugi::node_pcdata || text.type() == pugi::node_cdata) {
                                css += text.value();
                            }
                        }
                        sheet_.add(css);
                    }
                }
            }
            if (element && node.first_child()) {
                node = node.first_child();
                continue;
            }
            if (element) {
                leave();
            }
            while (node && !node.next_sibling()) {
                node = node.parent();
                if (node && node.type() == pugi::node_element) {
                    leave();
                }
            }
            if (node) {
                node = node.next_sibling();
            }
        }
    }

    // The cascade of an element. What <use> and clip paths draw again is
    // cascaded once: the declarations depend on the element alone, and a
    // copy would read its style attribute and match the sheet again.
    svg_detail::DeclaredStyle declared_style(const pugi::xml_node& node, std::string_view name, bool copied) {
        if (!copied) {
            return sheet_.cascade(node, name);
        }
        const auto key = std::make_pair(node.internal_object(), name);
        if (const auto it = copied_styles_.find(key); it != copied_styles_.end()) {
            return it->second;
        }
        return copied_styles_.emplace(key, sheet_.cascade(node, name)).first->second;
    }

    pugi::xml_node find(std::string_view id) const {
        const auto it = ids_.find(id);
        return it == ids_.end() ? pugi::xml_node{} : it->second;
    }

    Style inherit(const Style& parent, const svg_detail::DeclaredStyle& d) {
        using svg_detail::equals_ignoring_case;
        using svg_detail::StyleProperty;
        Style s = parent;
        if (equals_ignoring_case(d[StyleProperty::display], "none")) {
            s.displayed = false;
        }
        if (const auto opacity = svg_detail::parse_opacity(d[StyleProperty::opacity])) {
            s.opacity = parent.opacity * *opacity;
        }
        if (const auto color = svg_detail::parse_color(d[StyleProperty::color]); color && !color->current) {
            s.color_alpha = color->alpha;
        }
        if (const auto paint = svg_detail::parse_paint(d[StyleProperty::fill])) {
            s.fill = resolve(*paint);
            s.fill_text = d[StyleProperty::fill];
        }
        if (const auto opacity = svg_detail::parse_opacity(d[StyleProperty::fill_opacity])) {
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
        } else if (equals_ignoring_case(visibility, "hidden") ||
                   equals_ignoring_case(visibility, "collapse")) {
            s.visible = false;
        }
        const std::string_view font_size = d[StyleProperty::font_size];
        if (!font_size.empty()) {
            std::optional<std::string> ignored;
            auto size = font_size_keyword(font_size, parent.font_size);
            if (!size) {
                size = parse_length(font_size, parent.font_size, ignored, parent.font_size);
            }
            if (size && std::isfinite(*size) && *size >= 0.0) {
                s.font_size = *size;
            }
        }
        return s;
    }

    void inherit_stroke(Style& s, const svg_detail::DeclaredStyle& d) {
        using svg_detail::equals_ignoring_case;
        using svg_detail::StyleProperty;
        if (const auto paint = svg_detail::parse_paint(d[StyleProperty::stroke])) {
            s.stroke = resolve(*paint);
        }
        if (const auto opacity = svg_detail::parse_opacity(d[StyleProperty::stroke_opacity])) {
            s.stroke_opacity = *opacity;
        }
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
        if (equals_ignoring_case(join, "miter") || equals_ignoring_case(join, "miter-clip") ||
            equals_ignoring_case(join, "arcs")) {
            s.line_join = LineJoin::miter;
        } else if (equals_ignoring_case(join, "round")) {
            s.line_join = LineJoin::round;
        } else if (equals_ignoring_case(join, "bevel")) {
            s.line_join = LineJoin::bevel;
        }
        const std::string_view limit = svg_detail::trim_css(d[StyleProperty::stroke_miterlimit]);
        if (!limit.empty()) {
            std::size_t pos = 0;
            std::optional<std::string> ignored;
            const auto value = svg_detail::scan_number(limit, pos, ignored);
            if (value && pos == limit.size() && std::isfinite(*value) && *value >= 1.0) {
                s.miter_limit = *value;
            }
        }
    }

    // A paint as it inherits: a reference to a gradient or pattern of the
    // document shows; one to nothing takes its fallback, or shows nothing.
    FillPaint resolve(const svg_detail::Paint& paint) {
        using Kind = svg_detail::Paint::Kind;
        const auto color = [](const svg_detail::ColorValue& c) {
            return c.current ? FillPaint{FillPaint::Kind::current, 1.0}
                             : FillPaint{FillPaint::Kind::color, c.alpha};
        };
        switch (paint.kind) {
            case Kind::none:
                return {FillPaint::Kind::none, 0.0};
            case Kind::color:
                return color(paint.color);
            case Kind::reference:
                break;
        }
        if (const pugi::xml_node target = find(paint.id); target && is_paint_server(local_name(target))) {
            if (local_name(target) == "pattern") {
                return pattern_shows(target) ? FillPaint{FillPaint::Kind::color, 1.0}
                                             : FillPaint{FillPaint::Kind::none, 0.0};
            }
            // A gradient of no stop, or of stops that all fade to nothing,
            // shows nothing.
            const std::vector<svg_detail::GradientStop> stops = gradient_stops(target);
            if (svg_detail::shown_spans(stops).empty()) {
                return {FillPaint::Kind::none, 0.0};
            }
            return {FillPaint::Kind::color, 1.0, target};
        }
        if (paint.fallback) {
            return color(*paint.fallback);
        }
        return {FillPaint::Kind::none, 0.0};
    }

    // A mask shows nothing outside its rectangle, nor where none of its
    // shapes lies: both cut what the element fills and strokes. What the
    // shapes' colours and opacities do inside is not judged, and a mask of
    // groups, text or pictures cuts by its rectangle alone.
    void add_mask(SvgElement& element, const pugi::xml_node& mask, const Affine& map, const VectorPath& drawn,
                  const Viewport& viewport) {
        const auto units = [&](const char* name) {
            return svg_detail::trim_css(mask.attribute(name).value()) == "objectBoundingBox";
        };
        const bool box_units = svg_detail::trim_css(mask.attribute("maskUnits").value()) != "userSpaceOnUse";
        const bool content_box_units = units("maskContentUnits");
        Box box;
        if (box_units || content_box_units) {
            const auto to_user = inverse(map);
            box = to_user ? path_box(drawn, *to_user) : Box{};
            if (box.empty() || !(box.x1 > box.x0) || !(box.y1 > box.y0)) {
                element.clips.push_back(std::make_shared<SvgClip>());
                return;
            }
        }
        const Affine box_map{box.x1 - box.x0, 0.0, 0.0, box.y1 - box.y0, box.x0, box.y0};
        std::optional<std::string> ignored;
        const auto length = [&](const char* name, const char* otherwise, double reference) {
            const pugi::xml_attribute a = mask.attribute(name);
            return parse_length(a ? a.value() : otherwise, box_units ? 1.0 : reference, ignored)
                .value_or(0.0);
        };
        element.clips.push_back(
            rectangle_clip(box_units ? compose(map, box_map) : map, length("x", "-10%", viewport.width),
                           length("y", "-10%", viewport.height), length("width", "120%", viewport.width),
                           length("height", "120%", viewport.height), budget_));
        for (const pugi::xml_node& child : mask.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            std::string_view name = local_name(child);
            if (name == "use") {
                const std::string_view link = svg_detail::trim_css(
                    (child.attribute("href") ? child.attribute("href") : child.attribute("xlink:href"))
                        .value());
                name = link.starts_with('#') ? local_name(find(link.substr(1))) : std::string_view{};
            }
            if (!is_drawable(name) && name != "title" && name != "desc") {
                return;
            }
        }
        auto region = std::make_shared<SvgClip>();
        make_region(*region, mask, content_box_units ? compose(map, box_map) : map, nullptr);
        element.clips.push_back(std::move(region));
    }

    // Whether a pattern's tiles can show anything: a tile of no size, or one
    // with nothing in it (its own content or, without any, that of the
    // pattern its href names), shows nothing.
    bool pattern_shows(pugi::xml_node pattern) const {
        std::optional<std::string> ignored;
        for (const char* side : {"width", "height"}) {
            pugi::xml_node at = pattern;
            for (int depth = 0; at && depth < 16; ++depth) {
                if (const pugi::xml_attribute a = at.attribute(side)) {
                    const auto length = parse_length(a.value(), 1.0, ignored);
                    if (length && !(*length > 0.0)) {
                        return false;
                    }
                    break;
                }
                at = href_target(at, "pattern");
            }
            if (!at || !at.attribute(side)) {
                return false;
            }
        }
        for (int depth = 0; pattern && depth < 16; ++depth) {
            for (const pugi::xml_node& child : pattern.children()) {
                const std::string_view name = local_name(child);
                if (child.type() == pugi::node_element && name != "title" && name != "desc" &&
                    name != "metadata") {
                    return true;
                }
            }
            pattern = href_target(pattern, "pattern");
        }
        return false;
    }

    // The element of `kind` an element's href names, or none.
    pugi::xml_node href_target(const pugi::xml_node& node, std::string_view kind) const {
        pugi::xml_attribute href = node.attribute("href");
        if (!href) {
            href = node.attribute("xlink:href");
        }
        const std::string_view link = svg_detail::trim_css(href.value());
        const pugi::xml_node target = link.starts_with('#') ? find(link.substr(1)) : pugi::xml_node{};
        return local_name(target) == kind ? target : pugi::xml_node{};
    }

    // A gradient's attribute, its own or that of the gradients it names by
    // href.
    pugi::xml_attribute gradient_attribute(pugi::xml_node gradient, const char* name) const {
        for (int depth = 0; gradient && depth < 16; ++depth) {
            if (const pugi::xml_attribute a = gradient.attribute(name)) {
                return a;
            }
            pugi::xml_attribute href = gradient.attribute("href");
            if (!href) {
                href = gradient.attribute("xlink:href");
            }
            const std::string_view link = svg_detail::trim_css(href.value());
            gradient = link.starts_with('#') ? find(link.substr(1)) : pugi::xml_node{};
            const std::string_view kind = local_name(gradient);
            if (kind != "linearGradient" && kind != "radialGradient") {
                break;
            }
        }
        return {};
    }

    // The stops of a gradient, or of the first gradient its href chain
    // names that has any.
    std::vector<svg_detail::GradientStop> gradient_stops(pugi::xml_node gradient) {
        std::vector<svg_detail::GradientStop> stops;
        for (int depth = 0; gradient && depth < 16 && stops.empty(); ++depth) {
            for (const pugi::xml_node& stop : gradient.children()) {
                if (stop.type() != pugi::node_element || local_name(stop) != "stop") {
                    continue;
                }
                const svg_detail::DeclaredStyle d = sheet_.cascade(stop, "stop");
                svg_detail::GradientStop s;
                const std::string_view offset = svg_detail::trim_css(stop.attribute("offset").value());
                std::size_t pos = 0;
                std::optional<std::string> ignored;
                const auto value = svg_detail::scan_number(offset, pos, ignored);
                double at = value.value_or(0.0) / (offset.ends_with('%') ? 100.0 : 1.0);
                at = std::isfinite(at) ? std::clamp(at, 0.0, 1.0) : 0.0;
                s.offset = stops.empty() ? at : std::max(at, stops.back().offset);
                const auto color = svg_detail::parse_color(d[svg_detail::StyleProperty::stop_color]);
                s.alpha = (color && !color->current ? color->alpha : 1.0) *
                          svg_detail::parse_opacity(d[svg_detail::StyleProperty::stop_opacity]).value_or(1.0);
                stops.push_back(s);
            }
            pugi::xml_attribute href = gradient.attribute("href");
            if (!href) {
                href = gradient.attribute("xlink:href");
            }
            const std::string_view link = svg_detail::trim_css(href.value());
            gradient = link.starts_with('#') ? find(link.substr(1)) : pugi::xml_node{};
        }
        return stops;
    }

    // Where a gradient fill shows paint, for an element drawn with `map`
    // whose outline in pixels is `drawn`: nothing when it shows everywhere
    // on the element (and for what is not read here: spreads other than
    // pad, a focus apart from the centre).
    std::shared_ptr<const SvgClip> gradient_region(const pugi::xml_node& gradient, const Affine& map,
                                                   const VectorPath& drawn, const Viewport& viewport) {
        const std::vector<svg_detail::GradientStop> stops = gradient_stops(gradient);
        const std::vector<std::pair<double, double>> spans = svg_detail::shown_spans(stops);
        const std::string_view spread =
            svg_detail::trim_css(gradient_attribute(gradient, "spreadMethod").value());
        if (spans.empty() || (!spread.empty() && spread != "pad")) {
            return nullptr;
        }
        const bool box_units =
            svg_detail::trim_css(gradient_attribute(gradient, "gradientUnits").value()) != "userSpaceOnUse";
        Affine to_pixels = map;
        if (box_units) {
            const auto to_user = inverse(map);
            const Box box = to_user ? path_box(drawn, *to_user) : Box{};
            if (box.empty() || !(box.x1 > box.x0) || !(box.y1 > box.y0)) {
                return nullptr;
            }
            to_pixels =
                compose(to_pixels, Affine{box.x1 - box.x0, 0.0, 0.0, box.y1 - box.y0, box.x0, box.y0});
        }
        if (const pugi::xml_attribute t = gradient_attribute(gradient, "gradientTransform")) {
            to_pixels = compose(to_pixels, svg_detail::parse_transform(t.value()).value_or(Affine{}));
        }
        const auto to_gradient = inverse(to_pixels);
        if (!to_gradient) {
            return nullptr;
        }
        const Box box = path_box(drawn, *to_gradient);
        if (box.empty()) {
            return nullptr;
        }
        std::optional<std::string> ignored;
        const auto length = [&](const char* name, double otherwise, double reference) {
            const pugi::xml_attribute a = gradient_attribute(gradient, name);
            return a ? parse_length(a.value(), box_units ? 1.0 : reference, ignored).value_or(otherwise)
                     : otherwise;
        };
        const double w = box_units ? 1.0 : viewport.width;
        const double h = box_units ? 1.0 : viewport.height;
        const Point corners[] = {{box.x0, box.y0}, {box.x1, box.y0}, {box.x1, box.y1}, {box.x0, box.y1}};
        auto region = std::make_shared<SvgClip>();
        const auto add_ring = [&](const std::vector<Point>& ring, VectorPath& path) {
            RecordBuilder out(path, to_pixels, budget_);
            out.move_to(ring.front());
            for (std::size_t i = 1; i < ring.size(); ++i) {
                out.line_to(ring[i]);
            }
            out.end();
        };
        if (local_name(gradient) == "linearGradient") {
            const Point p1{length("x1", 0.0, w), length("y1", 0.0, h)};
            const Point p2{length("x2", w, w), length("y2", 0.0, h)};
            const Point v{p2.x - p1.x, p2.y - p1.y};
            const double len2 = v.x * v.x + v.y * v.y;
            if (!(len2 > 0.0) || !std::isfinite(len2)) {
                return nullptr;
            }
            double t0 = std::numeric_limits<double>::infinity();
            double t1 = -t0;
            double s0 = t0;
            double s1 = -t0;
            for (const Point& c : corners) {
                const double t = ((c.x - p1.x) * v.x + (c.y - p1.y) * v.y) / len2;
                const double s = ((c.x - p1.x) * -v.y + (c.y - p1.y) * v.x) / len2;
                t0 = std::min(t0, t);
                t1 = std::max(t1, t);
                s0 = std::min(s0, s);
                s1 = std::max(s1, s);
            }
            const double margin = 1.0 + (t1 - t0) + (s1 - s0);
            t0 -= margin;
            t1 += margin;
            s0 -= margin;
            s1 += margin;
            for (const auto& [from, to] : spans) {
                const double a = std::max(from, t0);
                const double b = std::min(to, t1);
                if (a <= t0 && b >= t1) {
                    return nullptr;
                }
                if (!(a < b)) {
                    continue;
                }
                const auto at = [&](double t, double s) {
                    return Point{p1.x + t * v.x - s * v.y, p1.y + t * v.y + s * v.x};
                };
                VectorPath path;
                add_ring({at(a, s0), at(b, s0), at(b, s1), at(a, s1)}, path);
                region->paths.push_back(std::move(path));
                region->rules.push_back(FillRule::nonzero);
            }
            return region;
        }
        const double cx = length("cx", 0.5 * w, w);
        const double cy = length("cy", 0.5 * h, h);
        const double r =
            length("r", 0.5 * std::sqrt((w * w + h * h) / 2.0), std::sqrt((w * w + h * h) / 2.0));
        if (length("fx", cx, w) != cx || length("fy", cy, h) != cy || !(r > 0.0) || !std::isfinite(r)) {
            return nullptr;
        }
        double reach = 0.0;
        for (const Point& c : corners) {
            reach = std::max(reach, std::hypot(c.x - cx, c.y - cy) / r);
        }
        constexpr int sides = 256;
        const double outer = 1.0 / std::cos(std::numbers::pi / sides);
        for (const auto& [from, to] : spans) {
            const double a = std::max(from, 0.0);
            const double b = std::min(to, reach + 1.0);
            if (a <= 0.0 && b >= reach + 1.0) {
                return nullptr;
            }
            if (!(a < b)) {
                continue;
            }
            const auto circle = [&](double radius, bool backwards) {
                std::vector<Point> ring;
                for (int k = 0; k < sides; ++k) {
                    const double angle = 2.0 * std::numbers::pi * (backwards ? sides - k : k) / sides;
                    ring.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
                }
                return ring;
            };
            VectorPath path;
            add_ring(circle(b * r * outer, false), path);
            if (a > 0.0) {
                add_ring(circle(a * r, true), path);
            }
            region->paths.push_back(std::move(path));
            region->rules.push_back(FillRule::evenodd);
        }
        return region;
    }

    void visit(const pugi::xml_node& node, std::vector<Level>& levels) {
        const std::string_view name = local_name(node);
        const bool outermost = levels.size() == 1;
        const bool container = is_container(name) || name == "svg";
        const bool drawable = is_drawable(name);
        if ((!container && !drawable && name != "use" && name != "text" && name != "image") ||
            !conditions_hold(node)) {
            return;
        }
        const Context& parent = levels.back().context;
        if (parent.instance && ++copies_ > max_copies) {
            throw GlassError("it draws more than " + grouped_thousands(static_cast<long long>(max_copies)) +
                             " elements through <use> and clip paths");
        }
        using svg_detail::StyleProperty;
        const svg_detail::DeclaredStyle declared = declared_style(node, name, parent.instance);
        const Style style = inherit(parent.style, declared);
        if (style.displayed) {
            const std::string_view mask = declared[StyleProperty::mask];
            if (const auto id = url_id(mask); id && local_name(find(*id)) == "mask") {
                ++left_out_counts_[left_out_mask];
            }
            const std::string_view filter = declared[StyleProperty::filter];
            if (!is_none(filter) && (!url_id(filter) || find(*url_id(filter)))) {
                ++left_out_counts_[left_out_filter];
            }
        }
        if (name == "text") {
            left_out_counts_[left_out_text] += style.displayed ? 1 : 0;
            return;
        }
        if (name == "image") {
            left_out_counts_[left_out_image] += style.displayed && style.visible ? 1 : 0;
            return;
        }
        if (drawable) {
            draw(node, name, parent, style, declared);
            return;
        }
        if (name == "use") {
            use(node, style, declared, levels);
            return;
        }
        if (levels.size() > max_group_depth) {
            throw GlassError("it nests groups deeper than " +
                             grouped_thousands(static_cast<long long>(max_group_depth)) + " levels");
        }
        Context child{parent.map, parent.viewport, style, parent.clips, parent.instance, parent.layers};
        if (svg_detail::trim_css(node.attribute("inkscape:groupmode").value()) == "layer") {
            const pugi::xml_attribute label = node.attribute("inkscape:label");
            child.layers.push_back(label ? label.value() : node.attribute("id").value());
        }
        if (name == "svg" && outermost) {
            if (root_of_no_size(node, style.font_size)) {
                out_.page = Point{0.0, 0.0};
                return;
            }
            child.viewport = root_viewport(node, style.font_size, out_.page);
            child.map = child.viewport.map;
            push(levels, Level{node.first_child(), true, std::move(child)}, declared, Affine{});
        } else if (name == "svg") {
            const Affine outer = compose(parent.map, element_map(node, declared));
            viewport(node, child, outer, node.attribute("width").value(), node.attribute("height").value(),
                     declared);
            push(levels, Level{node.first_child(), true, std::move(child)}, declared, outer);
        } else {
            child.map = compose(parent.map, element_map(node, declared));
            const Affine user = child.map;
            // A <switch> draws its first child element whose conditions hold,
            // and nothing else, even when that child is not displayed.
            pugi::xml_node first = node.first_child();
            bool siblings = true;
            if (name == "switch") {
                first = node.first_child();
                while (first && (first.type() != pugi::node_element || !conditions_hold(first))) {
                    first = first.next_sibling();
                }
                siblings = false;
            }
            push(levels, Level{first, siblings, std::move(child)}, declared, user);
        }
    }

    // A nested <svg> or a <symbol> a <use> draws: its x and y (an <svg>'s),
    // width and height as percentages of the parent viewport, its view box,
    // and its clip unless its overflow shows.
    void viewport(const pugi::xml_node& node, Context& context, const Affine& outer, std::string_view width,
                  std::string_view height, const svg_detail::DeclaredStyle& declared) {
        const Viewport& parent = context.viewport;
        std::optional<std::string> ignored;
        const double font = context.style.font_size;
        const auto length = [&](std::string_view text, double reference, double otherwise) {
            return text.empty() ? otherwise
                                : parse_length(text, reference, ignored, font).value_or(otherwise);
        };
        const bool symbol = local_name(node) == "symbol";
        const double x = symbol ? 0.0 : length(node.attribute("x").value(), parent.width, 0.0);
        const double y = symbol ? 0.0 : length(node.attribute("y").value(), parent.height, 0.0);
        const double w = length(width, parent.width, parent.width);
        const double h = length(height, parent.height, parent.height);
        const auto box = parse_view_box(node.attribute("viewBox").value());
        Affine inner = translation(x, y);
        Viewport inside{{}, w, h};
        if (box && w > 0.0 && h > 0.0) {
            inner = compose(inner, fit_view_box(*box, node.attribute("preserveAspectRatio").value(), w, h));
            inside.width = (*box)[2];
            inside.height = (*box)[3];
        }
        context.map = compose(outer, inner);
        inside.map = context.map;
        context.viewport = inside;
        const std::string_view overflow = declared[svg_detail::StyleProperty::overflow];
        const bool shows = svg_detail::equals_ignoring_case(overflow, "visible") ||
                           svg_detail::equals_ignoring_case(overflow, "auto");
        // A viewport of no size shows nothing, whatever its overflow.
        if (!shows || !(w > 0.0) || !(h > 0.0)) {
            context.clips.push_back(rectangle_clip(outer, x, y, w, h, budget_));
        }
    }

    void use(const pugi::xml_node& node, const Style& style, const svg_detail::DeclaredStyle& declared,
             std::vector<Level>& levels) {
        pugi::xml_attribute href = node.attribute("href");
        if (!href) {
            href = node.attribute("xlink:href");
        }
        const std::string_view link = svg_detail::trim_css(href.value());
        const pugi::xml_node target = link.starts_with('#') ? find(link.substr(1)) : pugi::xml_node{};
        // A <use> inside what it draws would draw itself without end;
        // viewers draw it once and refuse it there.
        if (!target || std::ranges::find(active_uses_, node) != active_uses_.end()) {
            return;
        }
        if (active_uses_.size() >= max_use_depth) {
            throw GlassError("it nests <use> elements deeper than " + std::to_string(max_use_depth) +
                             " levels");
        }
        if (levels.size() > max_group_depth) {
            throw GlassError("it nests groups deeper than " +
                             grouped_thousands(static_cast<long long>(max_group_depth)) + " levels");
        }
        const Context& parent = levels.back().context;
        std::optional<std::string> ignored;
        const auto length = [&](const char* attribute, double reference) {
            return parse_length(node.attribute(attribute).value(), reference, ignored, style.font_size)
                .value_or(0.0);
        };
        const double x = length("x", parent.viewport.width);
        const double y = length("y", parent.viewport.height);
        const Affine map = compose(compose(parent.map, element_map(node, declared)), translation(x, y));
        // The use's own clip comes before a viewport's.
        Level level{{}, true, Context{map, parent.viewport, style, parent.clips, true, parent.layers}};
        add_clips(level, declared, map);
        const std::string_view target_name = local_name(target);
        if (target_name == "symbol" || target_name == "svg") {
            const svg_detail::DeclaredStyle target_declared = declared_style(target, target_name, true);
            level.context.style = inherit(style, target_declared);
            const bool symbol = target_name == "symbol";
            const auto size = [&](const char* attribute) {
                return node.attribute(attribute)
                           ? std::string_view(node.attribute(attribute).value())
                           : (symbol ? std::string_view{}
                                     : std::string_view(target.attribute(attribute).value()));
            };
            const Affine outer = symbol ? map : compose(map, element_map(target, target_declared));
            viewport(target, level.context, outer, size("width"), size("height"), target_declared);
            level.next = target.first_child();
        } else {
            level.next = target;
            level.siblings = false;
        }
        level.expands_use = true;
        active_uses_.push_back(node);
        levels.push_back(std::move(level));
    }

    void push(std::vector<Level>& levels, Level level, const svg_detail::DeclaredStyle& declared,
              const Affine& user_map) {
        add_clips(level, declared, user_map);
        levels.push_back(std::move(level));
    }

    // The clip-path of a group, a <use> or a viewport: regions in user units
    // now, those in units of its bounding box once it closes.
    void add_clips(Level& level, const svg_detail::DeclaredStyle& declared, const Affine& user_map) {
        for (const pugi::xml_node& clip_path : clip_chain(declared[svg_detail::StyleProperty::clip_path])) {
            if (bounding_box_units(clip_path)) {
                auto region = std::make_shared<SvgClip>();
                level.context.clips.push_back(region);
                level.later.push_back({std::move(region), clip_path});
            } else {
                level.context.clips.push_back(clip(clip_path, user_map, nullptr));
            }
        }
        if (!level.later.empty()) {
            level.user_map = user_map;
            level.to_user = inverse(user_map);
            ++measuring_;
        }
    }

    void close(std::vector<Level>& levels) {
        Level level = std::move(levels.back());
        levels.pop_back();
        if (!level.later.empty()) {
            --measuring_;
            for (const LaterClip& later : level.later) {
                make_region(*later.region, later.clip_path, level.user_map, &level.box);
            }
        }
        if (level.expands_use) {
            active_uses_.pop_back();
        }
    }

    static bool bounding_box_units(const pugi::xml_node& clip_path) {
        return svg_detail::trim_css(clip_path.attribute("clipPathUnits").value()) == "objectBoundingBox";
    }

    // The <clipPath> elements a clip-path value names: the one it refers to,
    // then the one that clips that one, and so on. A reference to nothing or
    // to another kind of element clips nothing, as librsvg reads it; a
    // reference that closes a circle is passed over.
    std::vector<pugi::xml_node> clip_chain(std::string_view value) {
        std::vector<pugi::xml_node> chain;
        std::optional<std::string_view> id = url_id(value);
        while (id) {
            const pugi::xml_node node = find(*id);
            if (!node || local_name(node) != "clipPath" || std::ranges::find(chain, node) != chain.end()) {
                break;
            }
            if (chain.size() == max_clip_chain) {
                throw GlassError("it clips clip paths more than " + std::to_string(max_clip_chain) + " deep");
            }
            chain.push_back(node);
            id = url_id(sheet_.cascade(node, "clipPath")[svg_detail::StyleProperty::clip_path]);
        }
        return chain;
    }

    // One clip region, shared by every element that it cuts in the same
    // place.
    std::shared_ptr<const SvgClip> clip(const pugi::xml_node& clip_path, const Affine& map, const Box* box) {
        ClipKey key{};
        key.node = clip_path.internal_object();
        const std::array<double, 10> values = {map.a,
                                               map.b,
                                               map.c,
                                               map.d,
                                               map.e,
                                               map.f,
                                               box ? box->x0 : 0.0,
                                               box ? box->y0 : 0.0,
                                               box ? box->x1 : 0.0,
                                               box ? box->y1 : 0.0};
        for (std::size_t i = 0; i < values.size(); ++i) {
            key.bits[i] = std::bit_cast<std::uint64_t>(values[i]);
        }
        if (const auto it = clips_.find(key); it != clips_.end()) {
            return it->second;
        }
        auto region = std::make_shared<SvgClip>();
        make_region(*region, clip_path, map, box);
        clips_.emplace(key, region);
        return region;
    }

    // The style a <clipPath>'s children inherit: from its own ancestors in
    // the document, never from what it clips.
    Style clip_style(const pugi::xml_node& clip_path) {
        if (const auto it = clip_styles_.find(clip_path.internal_object()); it != clip_styles_.end()) {
            return it->second;
        }
        std::vector<pugi::xml_node> chain;
        for (pugi::xml_node n = clip_path;
             n && n.type() == pugi::node_element && chain.size() < max_group_depth; n = n.parent()) {
            chain.push_back(n);
        }
        Style style;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            style = inherit(style, sheet_.cascade(*it, local_name(*it)));
        }
        // A clip path is used wherever it stands, even in a group that is
        // not displayed.
        style.displayed = true;
        clip_styles_.emplace(clip_path.internal_object(), style);
        return style;
    }

    // The region of a <clipPath> for an element drawn with `map`: its
    // shapes, paths and uses of them with their own transforms and clip
    // rules, after its own transform, in the element's bounding box when its
    // units say so.
    void make_region(SvgClip& region, const pugi::xml_node& clip_path, const Affine& map, const Box* box) {
        Affine clip_map = map;
        if (bounding_box_units(clip_path)) {
            if (box == nullptr || box->empty() || !(box->x1 > box->x0) || !(box->y1 > box->y0)) {
                return;
            }
            clip_map =
                compose(clip_map, Affine{box->x1 - box->x0, 0.0, 0.0, box->y1 - box->y0, box->x0, box->y0});
        }
        clip_map = compose(clip_map, element_map(clip_path, sheet_.cascade(clip_path, "clipPath")));
        const Style base = clip_style(clip_path);
        const Viewport viewport{};
        for (const pugi::xml_node& child : clip_path.children()) {
            if (child.type() != pugi::node_element) {
                continue;
            }
            if (++copies_ > max_copies) {
                throw GlassError("it draws more than " +
                                 grouped_thousands(static_cast<long long>(max_copies)) +
                                 " elements through <use> and clip paths");
            }
            std::string_view name = local_name(child);
            const svg_detail::DeclaredStyle child_declared = declared_style(child, name, true);
            Style style = inherit(base, child_declared);
            Affine child_map = compose(clip_map, element_map(child, child_declared));
            pugi::xml_node shape_node = child;
            if (name == "use") {
                pugi::xml_attribute href = child.attribute("href");
                if (!href) {
                    href = child.attribute("xlink:href");
                }
                const std::string_view link = svg_detail::trim_css(href.value());
                shape_node = link.starts_with('#') ? find(link.substr(1)) : pugi::xml_node{};
                name = local_name(shape_node);
                if (!shape_node || !is_drawable(name)) {
                    continue;
                }
                std::optional<std::string> ignored;
                const double x =
                    parse_length(child.attribute("x").value(), viewport.width, ignored, style.font_size)
                        .value_or(0.0);
                const double y =
                    parse_length(child.attribute("y").value(), viewport.height, ignored, style.font_size)
                        .value_or(0.0);
                const svg_detail::DeclaredStyle shape_declared = declared_style(shape_node, name, true);
                style = inherit(style, shape_declared);
                child_map =
                    compose(compose(child_map, translation(x, y)), element_map(shape_node, shape_declared));
            } else if (!is_drawable(name)) {
                continue;
            }
            if (!style.displayed || !style.visible) {
                continue;
            }
            VectorPath path;
            RecordBuilder out(path, child_map, budget_);
            SvgElement ignored;
            if (shape(shape_node, name, out, viewport, style.font_size, ignored)) {
                region.paths.push_back(std::move(path));
                region.rules.push_back(style.clip_rule);
            }
        }
    }

    // The element's transform: its attribute, or without one the CSS
    // transform of its style or the sheet, as librsvg reads them.
    static Affine element_map(const pugi::xml_node& node, const svg_detail::DeclaredStyle& declared) {
        const pugi::xml_attribute transform = node.attribute("transform");
        if (!transform) {
            const std::string_view css = declared[svg_detail::StyleProperty::transform];
            return css.empty() ? Affine{} : svg_detail::parse_css_transform(css).value_or(Affine{});
        }
        return svg_detail::parse_transform(transform.as_string()).value_or(Affine{});
    }

    void draw(const pugi::xml_node& node, std::string_view name, const Context& parent, const Style& style,
              const svg_detail::DeclaredStyle& declared) {
        SvgElement element;
        element.element = std::string(name);
        element.id = node.attribute("id").as_string();
        element.fill_rule = style.fill_rule;
        element.filled = style.filled();
        SvgElementDetail detail;
        detail.layers.assign(parent.layers.begin(), parent.layers.end());
        detail.fill_text = style.fill_text;
        const Affine map = compose(parent.map, element_map(node, declared));
        const bool streamed = !parent.instance && out_.paths.size() == streamed_ && stream_ != nullptr;
        VectorPath path;
        RecordBuilder out(path, map, budget_, streamed ? stream_ : nullptr);
        bool left_open = false;
        if (!shape(node, name, out, parent.viewport, style.font_size, element, &left_open)) {
            return;
        }
        // A shape's few records kept without the room their growth left.
        if (path.commands.size() < 1024) {
            path.commands.shrink_to_fit();
        }
        if (std::optional<SvgStroke> stroke = stroke_of(style, map, parent.viewport, left_open)) {
            element.stroke = std::make_shared<const SvgStroke>(std::move(*stroke));
        }
        const std::vector<pugi::xml_node> chain = clip_chain(declared[svg_detail::StyleProperty::clip_path]);
        const bool needs_box = measuring_ > 0 || std::ranges::any_of(chain, bounding_box_units);
        // The streamed path's records are written, not kept: its boxes come
        // from a copy.
        VectorPath copy;
        if (needs_box && streamed) {
            std::size_t budget = svg_detail::max_svg_records;
            RecordBuilder again(copy, map, budget);
            SvgElement ignored;
            shape(node, name, again, parent.viewport, style.font_size, ignored);
        }
        const VectorPath& drawn = streamed ? copy : path;
        element.clips = parent.clips;
        std::optional<Box> own_box;
        for (const pugi::xml_node& clip_path : chain) {
            if (bounding_box_units(clip_path) && !own_box) {
                const auto to_user = inverse(map);
                own_box = to_user ? path_box(drawn, *to_user) : Box{};
            }
            element.clips.push_back(
                clip(clip_path, map, bounding_box_units(clip_path) ? &*own_box : nullptr));
        }
        if (const auto id = url_id(declared[svg_detail::StyleProperty::mask])) {
            if (const pugi::xml_node mask = find(*id); local_name(mask) == "mask") {
                add_mask(element, mask, map, drawn, parent.viewport);
            }
        }
        if (element.filled && style.fill.kind == FillPaint::Kind::color && style.fill.gradient) {
            if (auto region = gradient_region(style.fill.gradient, map, drawn, parent.viewport)) {
                detail.fill_clips.push_back(std::move(region));
            }
        }
        if (!detail.empty()) {
            // Elements of one layer and one fill share their detail.
            if (!last_detail_ || !(*last_detail_ == detail)) {
                last_detail_ = std::make_shared<const SvgElementDetail>(std::move(detail));
            }
            element.detail = last_detail_;
        }
        if (measuring_ > 0 && style.displayed) {
            for (Level& level : levels_) {
                if (!level.later.empty() && level.to_user) {
                    level.box.add(path_box(drawn, *level.to_user));
                }
            }
        }
        if (parent.instance) {
            out_.instance_paths.push_back(std::move(path));
            out_.instances.push_back(std::move(element));
        } else {
            out_.paths.push_back(std::move(path));
            out_.elements.push_back(std::move(element));
        }
    }

    // The outline of a shape or path into `out`; false for one that draws
    // nothing and is not listed (a path without data, a shape of no size).
    static bool shape(const pugi::xml_node& node, std::string_view name, RecordBuilder& out,
                      const Viewport& viewport, double font_size, SvgElement& element,
                      bool* left_open = nullptr) {
        const auto length = [&](const char* attribute, double reference) {
            const auto value =
                parse_length(node.attribute(attribute).as_string(), reference, element.too_large, font_size);
            return value.value_or(0.0);
        };
        const double w = viewport.width;
        const double h = viewport.height;
        const double diagonal = std::sqrt((w * w + h * h) / 2.0);
        if (name == "path") {
            const std::string_view d = node.attribute("d").as_string();
            std::size_t first = 0;
            while (first < d.size() && svg_detail::is_svg_space(d[first])) {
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
                    const char lower = static_cast<char>(c | 0x20);
                    records += lower == 'a' ? 4 : lower >= 'b' && lower <= 'z' && lower != 'e' ? 1 : 0;
                }
                out.reserve(records);
            }
            const svg_detail::PathDataOutcome outcome = svg_detail::read_path_data(d, out);
            element.data_stopped_at = outcome.stopped_at;
            if (!element.too_large) {
                element.too_large = outcome.too_large;
            }
        } else if (name == "rect") {
            rectangle(node, out, length("x", w), length("y", h), length("width", w), length("height", h), w,
                      h, font_size, element.too_large);
        } else if (name == "circle") {
            const double r = length("r", diagonal);
            ellipse(out, length("cx", w), length("cy", h), r, r);
        } else if (name == "ellipse") {
            std::optional<double> rx = optional_length(node, "rx", w, font_size, element.too_large);
            std::optional<double> ry = optional_length(node, "ry", h, font_size, element.too_large);
            ellipse(out, length("cx", w), length("cy", h), rx ? *rx : ry.value_or(0.0),
                    ry ? *ry : rx.value_or(0.0));
        } else if (name == "line") {
            out.move_to({length("x1", w), length("y1", h)});
            out.line_to({length("x2", w), length("y2", h)});
        } else {
            poly(node.attribute("points").as_string(), out, name == "polygon", element.too_large);
        }
        if (out.records() == 0 && name != "path") {
            return false;
        }
        if (!out.ends_with_end()) {
            out.end();
            if (left_open != nullptr) {
                *left_open = true;
            }
        }
        return true;
    }

    // The stroke of an element drawn with `map`: its width and dashes in
    // user units (percentages of the viewport's normalised diagonal).
    static std::optional<SvgStroke> stroke_of(const Style& style, const Affine& map, const Viewport& viewport,
                                              bool left_open) {
        if (!style.stroke_shows()) {
            return std::nullopt;
        }
        const double diagonal =
            std::sqrt((viewport.width * viewport.width + viewport.height * viewport.height) / 2.0);
        std::optional<std::string> ignored;
        const auto length = [&](std::string_view text) {
            return parse_length(text, diagonal, ignored, style.font_size);
        };
        SvgStroke stroke;
        const std::optional<double> width = style.stroke_width.empty() ? 1.0 : length(style.stroke_width);
        if (!width || !(*width > 0.0) || !std::isfinite(*width)) {
            return std::nullopt;
        }
        stroke.width = *width;
        stroke.cap = style.line_cap;
        stroke.join = style.line_join;
        stroke.miter_limit = style.miter_limit;
        stroke.map = map;
        stroke.last_open = left_open;
        stroke.dash_offset = length(style.dash_offset).value_or(0.0);
        // A list with a length that does not read, or a negative one, draws
        // the line solid; an odd list is repeated to make it even.
        std::string_view list = svg_detail::trim_css(style.dash_array);
        bool readable = !list.empty() && !svg_detail::equals_ignoring_case(list, "none");
        double sum = 0.0;
        while (readable && !list.empty()) {
            std::size_t end = 0;
            while (end < list.size() && list[end] != ',' && !svg_detail::is_svg_space(list[end])) {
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
            svg_detail::skip_comma_space(list, skip);
            list.remove_prefix(skip);
        }
        if (!readable || !(sum > 0.0)) {
            stroke.dashes.clear();
        } else if (stroke.dashes.size() % 2 == 1) {
            const std::vector<double> once = stroke.dashes;
            stroke.dashes.insert(stroke.dashes.end(), once.begin(), once.end());
        }
        return stroke;
    }

    static std::optional<double> optional_length(const pugi::xml_node& node, const char* attribute,
                                                 double reference, double font_size,
                                                 std::optional<std::string>& too_large) {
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

    static void rectangle(const pugi::xml_node& node, RecordBuilder& out, double x, double y, double width,
                          double height, double vw, double vh, double font_size,
                          std::optional<std::string>& too_large) {
        if (!(width > 0.0) || !(height > 0.0)) {
            return;
        }
        const std::optional<double> rx_given = optional_length(node, "rx", vw, font_size, too_large);
        const std::optional<double> ry_given = optional_length(node, "ry", vh, font_size, too_large);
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

    static void ellipse(RecordBuilder& out, double cx, double cy, double rx, double ry) {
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
    static void poly(std::string_view points, RecordBuilder& out, bool closed,
                     std::optional<std::string>& too_large) {
        std::size_t pos = 0;
        bool first = true;
        while (pos < points.size() && svg_detail::is_svg_space(points[pos])) {
            ++pos;
        }
        while (pos < points.size()) {
            const auto x = svg_detail::scan_number(points, pos, too_large);
            if (!x) {
                break;
            }
            svg_detail::skip_comma_space(points, pos);
            const auto y =
                pos < points.size() ? svg_detail::scan_number(points, pos, too_large) : std::nullopt;
            if (!y) {
                break;
            }
            if (first) {
                out.move_to({*x, *y});
                first = false;
            } else {
                out.line_to({*x, *y});
            }
            svg_detail::skip_comma_space(points, pos);
        }
        if (closed && !first) {
            out.end();
        }
    }

    SvgDocument& out_;
    std::size_t streamed_;
    svg_detail::LineStream* stream_;
    std::size_t budget_ = svg_detail::max_svg_records;
    std::array<std::size_t, left_out_names.size()> left_out_counts_{};
    std::unordered_map<std::string_view, pugi::xml_node> ids_;
    svg_detail::StyleSheet sheet_;
    std::vector<Level> levels_;
    std::vector<pugi::xml_node> active_uses_;
    std::size_t measuring_ = 0;
    std::size_t copies_ = 0;
    std::size_t drawables_ = 0;
    // The detail of the element drawn last, for the next one like it.
    std::shared_ptr<const SvgElementDetail> last_detail_;
    struct ClipKey {
        const void* node;
        std::array<std::uint64_t, 10> bits;
        friend bool operator<(const ClipKey& a, const ClipKey& b) {
            return std::tie(a.node, a.bits) < std::tie(b.node, b.bits);
        }
    };
    std::map<ClipKey, std::shared_ptr<const SvgClip>> clips_;
    std::unordered_map<const void*, Style> clip_styles_;
    std::map<std::pair<const void*, std::string_view>, svg_detail::DeclaredStyle> copied_styles_;
};

}  // namespace

SvgDocument read_svg_document(std::string_view text) {
    std::string copy(text);
    return svg_detail::read_svg_document(copy, 0, nullptr);
}

SvgDocument svg_detail::read_svg_document(std::string& text, std::size_t streamed, LineStream* stream) {
    // The DOCTYPE's own entities are expanded first; nothing is ever fetched,
    // and pugixml sees no DTD. Several top-level elements are taken, as the
    // earlier reader did.
    svg_detail::expand_internal_entities(text);
    pugi::xml_document doc;
    const unsigned options = (pugi::parse_default | pugi::parse_fragment) & ~pugi::parse_doctype;
    // Parsed in place: the text is the document's storage, no second copy.
    const pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(text.data(), text.size(), options, pugi::encoding_utf8);
    if (!parsed) {
        std::size_t line = 1;
        const auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(parsed.offset, 0));
        for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
            line += text[i] == '\n' ? 1 : 0;
        }
        std::string reason = parsed.description();
        if (!reason.empty()) {
            reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
        }
        // pugixml says "Start-end tags mismatch"; the line names the place.
        if (parsed.status == pugi::status_end_element_mismatch) {
            reason = "mismatched tag";
        }
        throw GlassError("not an SVG file: " + reason + " at line " + std::to_string(line));
    }
    SvgDocument document;
    DocumentReader(document, streamed, stream).read(doc);
    return document;
}

VectorPath svg_path_to_vector_path(std::string_view d) {
    VectorPath path;
    std::size_t budget = svg_detail::max_svg_records;
    RecordBuilder out(path, Affine{}, budget);
    svg_detail::read_path_data(d, out);
    if (path.commands.empty() || !std::holds_alternative<EndCommand>(path.commands.back())) {
        out.end();
    }
    return path;
}

}  // namespace glass
