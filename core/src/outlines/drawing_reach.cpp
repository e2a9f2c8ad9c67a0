#include "outlines/drawing_reach.h"

#include <cstddef>
#include <new>

#include "glass/errors.h"
#include "outlines/close_shape_detail.h"
#include "outlines/ray_index.h"

namespace glass {

DrawingLens lens_at(const DrawingReach& reach, double region) {
    DrawingLens lens;
    lens.width_ = reach.width;
    lens.height_ = reach.height;
    try {
        lens.pieces_ = reach.pieces;
        lens.owner_ = reach.owner;
        lens.curve_.assign(reach.owner.size(), 0.0f);
    } catch (const std::bad_alloc&) {
        throw GlassError("not enough memory for the glass of a drawing");
    }
    std::size_t cell = 0;
    for (int y = 0; y < reach.height; ++y) {
        for (int x = 0; x < reach.width; ++x, ++cell) {
            const std::uint32_t owner = reach.owner[cell];
            if (owner == no_drawing_piece) {
                continue;
            }
            // The ray from the piece's centroid to the cell, on the piece's
            // own grid, as its field was made.
            const DrawingLens::Piece& piece = reach.pieces[owner];
            const close_shape_detail::CellRay ray =
                close_shape_detail::cell_ray(x - piece.x0, y - piece.y0, reach.centroids[owner]);
            lens.curve_[cell] = close_shape_detail::reach_curve(reach.boundary[cell], ray.length, region);
        }
    }
    return lens;
}

}  // namespace glass
