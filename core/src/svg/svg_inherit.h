#pragma once

// What an SVG element inherits from its groups (or from the <use> that draws
// it), with its own declarations applied; the paints it names resolved to the
// document's gradients and patterns; the stroke it is drawn with.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "outlines/vector_path.h"
#include "svg/svg_geometry_detail.h"
#include "svg/svg_import.h"
#include "svg/svg_index.h"
#include "svg/svg_paint_fade.h"
#include "svg/svg_stroke.h"
#include "svg/svg_style.h"
#include "svg/svg_viewport.h"

namespace glass::svg_detail {

struct Paint;

// The fill as it inherits: a paint reference is resolved where it is
// declared; the current colour is read where the fill is used.
struct FillPaint {
    enum class Kind : std::uint8_t { none, color, current };
    Kind kind = Kind::color;
    double alpha = 1.0;
    // The gradient it paints with, if it is one.
    pugi::xml_node gradient = {};
    // A plain black, which a luminance mask reads as nothing.
    bool black = false;
    // The pattern it paints with, if it is one, and whether a colour is
    // given to paint with where the gradient or pattern cannot.
    pugi::xml_node pattern = {};
    bool fallback = false;
};

// What an element inherits from its groups (or from the <use> that draws
// it), with its own declarations applied.
struct Style {
    FillPaint fill{FillPaint::Kind::color, 1.0, {}, true};
    double fill_opacity = 1.0;
    // Its own opacity times its groups': a group's opacity fades all it draws.
    double opacity = 1.0;
    // The least 8-bit alpha of its paint that shows through its own opacity
    // and its groups' (256 when none does).
    int least_shown = 1;
    FillRule fill_rule = FillRule::nonzero;
    FillRule clip_rule = FillRule::nonzero;
    bool visible = true;
    bool displayed = true;
    double font_size = 16.0;
    double color_alpha = 1.0;
    bool color_black = true;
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
    // Whether a paint is plain black, the current colour's where it takes
    // that.
    bool black(const FillPaint& paint) const {
        return paint.kind == FillPaint::Kind::current ? color_black : paint.black;
    }
    // Whether a paint faded by `paint_opacity` (its fill- or stroke-opacity)
    // shows anything. A plain colour is laid down at 8 bits, its alpha
    // rounded and then faded and rounded again, and shows where that is
    // `least_shown` or more; a gradient or a pattern wherever its alpha is
    // above 0 (its stops and tiles are judged where they are read).
    bool paint_shows(const FillPaint& paint, double paint_opacity) const {
        const double alpha = alpha_of(paint);
        if (paint.gradient || paint.pattern) {
            return alpha * paint_opacity * opacity > 0.0;
        }
        return std::round(std::round(255.0 * alpha) * paint_opacity) >= static_cast<double>(least_shown);
    }
    double fill_alpha() const { return alpha_of(fill); }
    bool filled() const { return displayed && visible && paint_shows(fill, fill_opacity); }
    double stroke_alpha() const { return alpha_of(stroke); }
    bool stroke_shows() const { return displayed && visible && paint_shows(stroke, stroke_opacity); }
};

// Whether a paint or filter value says none (or nothing).
bool is_none(std::string_view text);

// The stroke of an element drawn with `map`: its width and dashes in
// user units (percentages of the viewport's normalised diagonal). Nothing
// when it does not show.
std::optional<SvgStroke> stroke_of(const Style& style, const Affine& map, const Viewport& viewport,
                                   bool left_open);

// How far what a stroke covers reaches from its outline, in user units: half
// its width, as far as the miter limit lets a miter join's tip run, or a
// square cap's corner.
double stroke_reach(const SvgStroke& stroke);

// Styles and paints as the document's elements inherit them.
class StyleResolver {
public:
    // `budget` is the document's share of records, which gradient regions
    // take from.
    StyleResolver(DocumentIndex& index, std::size_t& budget) : index_(index), budget_(budget) {}

    // The cascade of an element. What <use> and clip paths draw again is
    // cascaded once: the declarations depend on the element alone, and a
    // copy would read its style attribute and match the sheet again.
    DeclaredStyle declared_style(const pugi::xml_node& node, std::string_view name, bool copied);

    // What an element of `d` inherits from `parent`.
    Style inherit(const Style& parent, const DeclaredStyle& d);

    // Where a gradient shows paint, for an element drawn with `map` whose
    // outline in pixels is `drawn`, over what lies within `grow` user units
    // of that outline (its stroke's reach; 0 for its fill): nothing when it
    // shows everywhere there (and for what is not read here: a focus circle
    // reaching out of the end circle, a repeat finer than the bands allowed).
    // The paint is faded by `paint_opacity` (its fill- or stroke-opacity) and
    // shows where its 8-bit alpha is `least_shown` or more.
    std::shared_ptr<const SvgClip> gradient_region(const pugi::xml_node& gradient, const Affine& map,
                                                   const VectorPath& drawn, const Viewport& viewport,
                                                   double paint_opacity, int least_shown, double grow = 0.0);

    // Whether a gradient's or pattern's paint is laid out in units of the
    // bounding box of what it paints, which paints nothing on a box of no
    // width or height.
    bool in_box_units(const FillPaint& paint) const;

private:
    void inherit_stroke(Style& s, const DeclaredStyle& d);
    // A paint as it inherits: a reference to a gradient or pattern of the
    // document shows; one to nothing takes its fallback, or shows nothing.
    FillPaint resolve(const Paint& paint);
    // Whether a pattern's tiles can show anything: a tile of no size, or one
    // with nothing in it (its own content or, without any, that of the
    // pattern its href names), shows nothing.
    bool pattern_shows(pugi::xml_node pattern) const;
    // A gradient's attribute, its own or that of the gradients it names by
    // href.
    pugi::xml_attribute gradient_attribute(pugi::xml_node gradient, const char* name) const;
    // The stops of a gradient, or of the first gradient its href chain
    // names that has any.
    std::vector<GradientStop> gradient_stops(pugi::xml_node gradient);

    DocumentIndex& index_;
    std::size_t& budget_;
    // The records that cuts by gradients that repeat or reflect may take
    // from the budget, all of them together.
    std::size_t spread_allowance_ = 500'000;
    std::map<std::pair<const void*, std::string_view>, DeclaredStyle> copied_styles_;
};

}  // namespace glass::svg_detail
