#pragma once

// Where an SVG document puts what it draws: lengths, the outermost <svg>'s
// size and view box, nested viewports (<svg>, and the <symbol> a <use>
// draws) and their clips, elements' transforms and conditions.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "data/point.h"
#include "svg/svg_geometry_detail.h"
#include "svg/svg_import.h"
#include "svg/svg_style.h"

namespace glass::svg_detail {

// A length in pixels: a number with an optional unit at 96 pixels per inch,
// em and ex of `font_size`, or a percentage of `reference`. Nothing for text
// that is not a length.
std::optional<double> parse_length(std::string_view text, double reference,
                                   std::optional<std::string>& too_large, double font_size = 16.0);

// What a document gives its drawables: the map into pixels and the size that
// percentages refer to.
struct Viewport {
    Affine map;
    double width = 100.0;
    double height = 100.0;
};

std::optional<std::array<double, 4>> parse_view_box(std::string_view text);

// The map that fits a view box into a viewport of w by h at the origin, by
// preserveAspectRatio (default xMidYMid meet).
Affine fit_view_box(const std::array<double, 4>& box, std::string_view aspect, double w, double h);

// Whether the outermost <svg> says it has no size: a width or height of 0
// (or less), which a viewer draws nothing of.
bool root_of_no_size(const pugi::xml_node& svg, double font_size);

// Whether an element's conditions hold, as librsvg reads them for an
// English reader: requiredExtensions names none, systemLanguage (when
// given) names English; requiredFeatures is always met.
bool conditions_hold(const pugi::xml_node& node);

// The outermost <svg>: its width and height in pixels (a percentage or a
// missing one takes the view box size) and its view box fitted into them by
// preserveAspectRatio (default xMidYMid meet).
Viewport root_viewport(const pugi::xml_node& svg, double font_size, std::optional<Point>& page);

// An outline of one rectangle, for the clip of a viewport.
std::shared_ptr<const SvgClip> rectangle_clip(const Affine& map, double x, double y, double w, double h,
                                              std::size_t& budget);

// A nested <svg> or a <symbol> a <use> draws, inside `parent`, after
// `outer`: its x and y (an <svg>'s), width and height as percentages of the
// parent viewport, its view box, and its clip unless its overflow shows.
struct NestedViewport {
    Affine map;
    Viewport viewport;
    // Nothing when its overflow shows.
    std::shared_ptr<const SvgClip> clip;
};
NestedViewport nested_viewport(const pugi::xml_node& node, const Viewport& parent, double font_size,
                               const Affine& outer, std::string_view width, std::string_view height,
                               const DeclaredStyle& declared, std::size_t& budget);

// The element's transform: its attribute, or without one the CSS
// transform of its style or the sheet, as librsvg reads them.
Affine element_map(const pugi::xml_node& node, const DeclaredStyle& declared);

}  // namespace glass::svg_detail
