#pragma once

// Strokes of SVG elements as filled areas: the outline a viewer paints with
// the pen, for the glass to take as it takes fills.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "data/point.h"
#include "outlines/vector_path.h"
#include "svg/svg_geometry_detail.h"

namespace glass {

enum class LineCap : std::uint8_t { butt, round, square };
// miter-clip and arcs are drawn as miter, as librsvg draws them.
enum class LineJoin : std::uint8_t { miter, round, bevel };

// How a viewer strokes one element, in the element's own user units.
struct SvgStroke {
    double width = 1.0;
    LineCap cap = LineCap::butt;
    LineJoin join = LineJoin::miter;
    double miter_limit = 4.0;
    // An even number of lengths whose sum is above 0; empty for a solid line.
    std::vector<double> dashes;
    double dash_offset = 0.0;
    // The element's user space into pixels at 100 %: the pen is round in
    // user space, so a non-uniform scale widens the stroke as on screen.
    svg_detail::Affine map;
    // Whether the last subpath was left open: the reader ends every path, so
    // this tells an added end from one the file wrote.
    bool last_open = false;
};

// The area the stroke of `outline` (the element's path in pixels at
// `scale`, as the glass reads it) covers: rings in pixels, every one wound
// the same way, to be filled nonzero together. Each segment, join and cap is
// a ring of its own; the union of the drawing unites them. Nothing when the
// map flattens the plane. Nothing, too, when more than `max_points` points
// would be made (the caller refuses the drawing then).
std::optional<std::vector<std::vector<Point>>> svg_stroke_rings(const VectorPath& outline,
                                                                const SvgStroke& stroke, double scale,
                                                                std::size_t max_points);

}  // namespace glass
