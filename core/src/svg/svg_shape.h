#pragma once

// The outlines of SVG's basic shapes and paths as records, and the box of
// what a path draws.

#include <algorithm>
#include <limits>
#include <pugixml.hpp>

#include "data/point.h"
#include "outlines/vector_path.h"
#include "svg/svg_geometry_detail.h"
#include "svg/svg_import.h"
#include "svg/svg_index.h"
#include "svg/svg_viewport.h"

namespace glass::svg_detail {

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

// The box of what the records draw (not of their control points), each
// point first taken through `map`.
Box path_box(const VectorPath& path, const Affine& map);

// The outline of a shape or path (`tag` one that is_drawable) into `out`;
// false for one that draws nothing and is not listed (a path without data, a
// shape of no size). Lengths are read in `viewport` at `font_size`; what
// does not read is noted in `element`. `left_open` is set when the last
// subpath was closed here.
bool read_shape(const pugi::xml_node& node, SvgTag tag, RecordBuilder& out, const Viewport& viewport,
                double font_size, SvgElement& element, bool* left_open = nullptr);

}  // namespace glass::svg_detail
