#pragma once

// A drawing's pieces and their fields before the area and strength are
// chosen: what a slider step reuses.

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "data/point.h"
#include "outlines/drawing_glass.h"

namespace glass {

// The owner of a cell that lies in no piece.
inline constexpr std::uint32_t no_drawing_piece = std::numeric_limits<std::uint32_t>::max();

// Everything of a drawing's lens that the area does not change: the grid
// over every piece, each piece's place and the centroid its rays start from
// (on its own grid), the piece that owns each cell, and each owned cell's
// distance to its piece's boundary along its ray.
struct DrawingReach {
    int width = 0;
    int height = 0;
    // Where cell (0, 0) lies in the drawing's coordinates: the smallest x and
    // y of the pieces' points.
    Point origin;
    std::vector<DrawingLens::Piece> pieces;
    std::vector<Point> centroids;
    std::vector<std::uint32_t> owner;
    std::vector<double> boundary;
};

// The unions, pieces and fields of drawing_lens without its area. Throws as
// drawing_lens does.
DrawingReach drawing_reach(std::span<const FilledRings> drawing, UnionPasses passes = UnionPasses::grouped);

// The lens at `region` (the area slider / 100): per owned cell the strength
// curve of its distance and its ray's length, so that
// lens_at(drawing_reach(d), region) is drawing_lens(d, region) cell for cell.
// Throws GlassError when there is no memory for it.
DrawingLens lens_at(const DrawingReach& reach, double region);

}  // namespace glass
