// Lengths, view boxes and viewports of an SVG document, and the transforms
// and conditions of its elements.

#include "svg/svg_viewport.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "svg/svg_index.h"

namespace glass::svg_detail {

// Turns the size, position, view box and transform text of SVG elements into affine maps, viewport
// sizes and clips. root_viewport makes the outermost viewport; nested_viewport takes a parent
// viewport and makes the next one down, so a percentage is resolved against the viewport around
// it. Both read text through parse_length and parse_view_box and place the box with fit_view_box.
// Text that can't be read gives an empty optional, and the caller picks the fallback. Nothing is
// kept between calls; what carries over is in the caller's `budget`, `page` and `too_large`.
std::optional<double> parse_length(std::string_view text, double reference,
                                   std::optional<std::string>& too_large, double font_size) {
    std::size_t pos = 0;
    while (pos < text.size() && is_svg_space(text[pos])) {
        ++pos;
    }
    const auto value = scan_number(text, pos, too_large);
    if (!value) {
        return std::nullopt;
    }
    std::size_t end = text.size();
    while (end > pos && is_svg_space(text[end - 1])) {
        --end;
    }
    // The rest of the text, less trailing space, must equal a unit name exactly, case included:
    // "10px" is read, "10PX" is not.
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
    // 50% of a reference of 200 is 50 * 200 / 100 = 100.
    if (unit == "%") {
        return *value * reference / 100.0;
    }
    return std::nullopt;
}

// Reads four numbers parted by commas or space, and gives nothing if one is missing or not finite.
std::optional<std::array<double, 4>> parse_view_box(std::string_view text) {
    std::array<double, 4> v{};
    std::size_t pos = 0;
    std::optional<std::string> ignored;
    while (pos < text.size() && is_svg_space(text[pos])) {
        ++pos;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0) {
            skip_comma_space(text, pos);
        }
        const auto number = pos < text.size() ? scan_number(text, pos, ignored) : std::nullopt;
        if (!number || !std::isfinite(*number)) {
            return std::nullopt;
        }
        v[i] = *number;
    }
    // Callers divide by the box's width and height, so a box without a positive size must not get
    // past here.
    if (v[2] <= 0.0 || v[3] <= 0.0) {
        return std::nullopt;
    }
    return v;
}

// Needs a box of positive width and height, as parse_view_box gives. For a box of 100 by 50 in 200
// by 200, meet scales by min(2, 4) = 2 and moves down 0.5 * (200 - 100) = 50; slice scales by 4
// and moves left 100, so the middle shows.
Affine fit_view_box(const std::array<double, 4>& box, std::string_view aspect, double w, double h) {
    const auto [bx, by, bw, bh] = box;
    // Each call cuts the next word off the front of `aspect`, so the calls must follow the order
    // of the words; past the end it gives an empty word.
    const auto next_word = [&aspect]() {
        while (!aspect.empty() && is_svg_space(aspect.front())) {
            aspect.remove_prefix(1);
        }
        std::size_t n = 0;
        while (n < aspect.size() && !is_svg_space(aspect[n])) {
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
    // Each axis gets its own scale, so the box fills the viewport exactly and meet or slice has no
    // say.
    if (align == "none") {
        const double sx = w / bw;
        const double sy = h / bh;
        return {sx, 0.0, 0.0, sy, -bx * sx, -by * sy};
    }
    static constexpr std::array<std::string_view, 9> aligns = {"xMinYMin", "xMidYMin", "xMaxYMin",
                                                               "xMinYMid", "xMidYMid", "xMaxYMid",
                                                               "xMinYMax", "xMidYMax", "xMaxYMax"};
    // Index 4 is xMidYMid, so an unknown alignment word is centred.
    std::size_t which = 4;
    for (std::size_t i = 0; i < aligns.size(); ++i) {
        if (align == aligns[i]) {
            which = i;
        }
    }
    // The order of the table carries the meaning: the column gives x and the row gives y, as 0,
    // 0.5 or 1 of the leftover space. xMaxYMin is index 2, so fx = 1 and fy = 0.
    const double fx = static_cast<double>(which % 3) / 2.0;
    const double fy = static_cast<double>(which / 3) / 2.0;
    const double s = meet_or_slice == "slice" ? std::max(w / bw, h / bh) : std::min(w / bw, h / bh);
    return {s, 0.0, 0.0, s, -bx * s + fx * (w - bw * s), -by * s + fy * (h - bh * s)};
}

bool root_of_no_size(const pugi::xml_node& svg, double font_size) {
    std::optional<std::string> ignored;
    for (const char* name : {"width", "height"}) {
        const std::string_view text = svg.attribute(name).as_string();
        // A percentage is left out because against the reference of 0 it would come to 0 and pass
        // for no size.
        const auto length = text.find('%') == std::string_view::npos
                                ? parse_length(text, 0.0, ignored, font_size)
                                : std::optional<double>{};
        if (length && *length <= 0.0) {
            return true;
        }
    }
    return false;
}

bool conditions_hold(const pugi::xml_node& node) {
    if (const pugi::xml_attribute extensions = node.attribute("requiredExtensions")) {
        if (!trim_css(extensions.value()).empty()) {
            return false;
        }
    }
    // A missing systemLanguage holds, but an empty one fails, since the loop below finds no
    // language in it.
    const pugi::xml_attribute languages = node.attribute("systemLanguage");
    if (!languages) {
        return true;
    }
    std::string_view list = languages.value();
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view language = trim_css(list.substr(0, comma));
        // "en" and "en-GB" match, "eng" does not. The size test comes first so that language[2] is
        // read only when there is a third character.
        if (equals_ignoring_case(language.substr(0, 2), "en") &&
            (language.size() == 2 || language[2] == '-')) {
            return true;
        }
        // Without the npos case, comma + 1 would wrap to 0 and the loop would read the same list
        // for ever.
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
    return false;
}

// `page` is set when there is a view box, or when both width and height are usable; otherwise it
// is left as the caller passed it.
Viewport root_viewport(const pugi::xml_node& svg, double font_size, std::optional<Point>& page) {
    std::optional<std::string> ignored;
    const auto absolute = [&](const char* name) -> std::optional<double> {
        const std::string_view text = svg.attribute(name).as_string();
        if (text.find('%') != std::string_view::npos) {
            return std::nullopt;
        }
        const auto length = parse_length(text, 0.0, ignored, font_size);
        // Zero, negative and infinite lengths count as missing, so the fallbacks below apply to
        // them too.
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
    // Content is drawn in view box units, so its percentages refer to the box's size and not to
    // the page's pixels.
    viewport.width = bw;
    viewport.height = bh;
    // One side given: the other follows the view box's proportions, as
    // viewers size such a file.
    const double w = width ? *width : height ? *height * bw / bh : bw;
    // A width of 200 alone with a box of 100 by 50 gives a height of 200 * 50 / 100 = 100.
    const double h = height ? *height : width ? *width * bh / bw : bh;
    viewport.map = fit_view_box(*box, svg.attribute("preserveAspectRatio").as_string(), w, h);
    page = Point{w, h};
    return viewport;
}

// Without a positive size the clip has no paths but is still not null: null stands for no
// clipping, an empty clip for nothing shown.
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

NestedViewport nested_viewport(const pugi::xml_node& node, const Viewport& parent, double font_size,
                               const Affine& outer, std::string_view width, std::string_view height,
                               const DeclaredStyle& declared, std::size_t& budget) {
    std::optional<std::string> ignored;
    // Empty or unreadable text takes `otherwise`: 0 for x and y, the parent's full size for width
    // and height.
    const auto length = [&](std::string_view text, double reference, double otherwise) {
        return text.empty() ? otherwise
                            : parse_length(text, reference, ignored, font_size).value_or(otherwise);
    };
    const bool symbol = tag_of(node) == SvgTag::symbol;
    const double x = symbol ? 0.0 : length(node.attribute("x").value(), parent.width, 0.0);
    const double y = symbol ? 0.0 : length(node.attribute("y").value(), parent.height, 0.0);
    const double w = length(width, parent.width, parent.width);
    const double h = length(height, parent.height, parent.height);
    const auto box = parse_view_box(node.attribute("viewBox").value());
    Affine inner = translation(x, y);
    NestedViewport nested;
    nested.viewport = Viewport{{}, w, h};
    // A viewport of no size skips the fit, which would scale the content to nothing; the empty
    // clip below hides it instead.
    if (box && w > 0.0 && h > 0.0) {
        // A point is fitted from the box first, then moved by x and y, and last mapped by `outer`.
        inner = compose(inner, fit_view_box(*box, node.attribute("preserveAspectRatio").value(), w, h));
        nested.viewport.width = (*box)[2];
        nested.viewport.height = (*box)[3];
    }
    nested.map = compose(outer, inner);
    nested.viewport.map = nested.map;
    const std::string_view overflow = declared[StyleProperty::overflow];
    const bool shows = equals_ignoring_case(overflow, "visible") || equals_ignoring_case(overflow, "auto");
    // A viewport of no size shows nothing, whatever its overflow.
    if (!shows || !(w > 0.0) || !(h > 0.0)) {
        // The rectangle is in the parent's units, so it goes through `outer` alone; nested.map
        // would apply the move and the box's scale to it as well.
        nested.clip = rectangle_clip(outer, x, y, w, h, budget);
    }
    return nested;
}

Affine element_map(const pugi::xml_node& node, const DeclaredStyle& declared) {
    const pugi::xml_attribute transform = node.attribute("transform");
    if (!transform) {
        const std::string_view css = declared[StyleProperty::transform];
        return css.empty() ? Affine{} : parse_css_transform(css).value_or(Affine{});
    }
    // An attribute that is present but can't be read gives the identity and does not fall back to
    // the CSS transform.
    return parse_transform(transform.as_string()).value_or(Affine{});
}

}  // namespace glass::svg_detail
