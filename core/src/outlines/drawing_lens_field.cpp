/*
 * Builds the lens field of a drawing from the pieces drawing_pieces makes of it. The bounding box
 * over all their points sets the grid, the rings are shifted to start at its corner, and
 * pieces_lens_field does the rest. A drawing without area gives a field of size 0 by 0, and one
 * beyond the closed-shape limits is refused before the field is built.
 */
#include "outlines/drawing_lens_field.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <polyclipping/clipper.hpp>
#include <string>

#include "glass/errors.h"
#include "outlines/shape_renderer.h"

namespace glass {

LensField drawing_lens_field(std::span<const FilledRings> drawing, double reach) {
    try {
        std::vector<std::vector<std::vector<Point>>> pieces = drawing_pieces(drawing);
        bool any = false;
        double min_x = 0.0;
        double min_y = 0.0;
        double max_x = 0.0;
        double max_y = 0.0;
        for (const auto& piece : pieces) {
            for (const auto& ring : piece) {
                for (const Point& p : ring) {
                    // The first point sets all four bounds; starting from the zeros would wrongly
                    // pull the origin into the box of a drawing that lies away from it.
                    if (!any) {
                        min_x = max_x = p.x;
                        min_y = max_y = p.y;
                        any = true;
                    }
                    min_x = std::min(min_x, p.x);
                    min_y = std::min(min_y, p.y);
                    max_x = std::max(max_x, p.x);
                    max_y = std::max(max_y, p.y);
                }
            }
        }
        // Only whole cells count, so a drawing 0.8 wide truncates to 0 and takes the empty return.
        const double w = any ? std::trunc(max_x - min_x) : 0.0;
        const double h = any ? std::trunc(max_y - min_y) : 0.0;
        if (w <= 0 || h <= 0) {
            return LensField(0, 0, reach);
        }
        // The limits are tested on doubles so that the casts to int in the final call stay in
        // range.
        if (!(w <= max_close_shape_side && h <= max_close_shape_side &&
              w * h <= static_cast<double>(max_close_shape_cells))) {
            throw GlassError("the outline needs a grid of " + std::to_string(static_cast<long long>(w)) +
                             " x " + std::to_string(static_cast<long long>(h)) + " cells; at most " +
                             std::to_string(max_close_shape_side) + " per side and " +
                             std::to_string(max_close_shape_cells) + " cells are allowed");
        }
        for (auto& piece : pieces) {
            for (auto& ring : piece) {
                for (Point& p : ring) {
                    // The shift puts the box's corner at (0, 0), in step with a grid that is given
                    // only a width and a height. Ring points keep their fractions.
                    p = {p.x - min_x, p.y - min_y};
                }
            }
        }
        return pieces_lens_field(pieces, static_cast<int>(w), static_cast<int>(h), reach);
    } catch (const std::bad_alloc&) {
        throw GlassError("not enough memory for the glass of a drawing");
    } catch (const ClipperLib::clipperException& e) {
        throw GlassError(std::string("the drawing's outlines cannot be combined: ") + e.what());
    }
}

}  // namespace glass
