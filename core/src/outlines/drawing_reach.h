#pragma once

// A drawing's pieces and their fields before the area and strength are
// chosen: what a slider step reuses.

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "data/point.h"
#include "glass/glass_buffer.h"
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

// A drawing's lens kept for its slider steps: the reach, and per cell that a
// piece owns its ray's length, made once, and its strength curve at the last
// area asked for. A strength step is then a product and a truncation per
// owned cell; an area step makes the curves again first. Large drawings are
// split into runs of cells made on a few threads; each cell's arithmetic is
// the same on any of them, so the bytes are.
class DrawingSteps {
public:
    DrawingSteps() = default;
    // Throws GlassError when there is no memory for the lengths.
    explicit DrawingSteps(DrawingReach reach);

    const DrawingReach& reach() const { return reach_; }

    // lens_at(reach(), region).glass(max_ratio), byte for byte. Throws
    // RangeError as it does, for the same offset, and GlassError when there
    // is no memory for the glass.
    GlassBuffer glass(double region, double max_ratio);

private:
    void _make_curves(double region);
    bool _write_pairs(float ratio, std::uint8_t* pairs) const;

    DrawingReach reach_;
    // The owned cells in order, where each row's begin among them, and per
    // owned cell its ray's length and its curve at curve_region_.
    std::vector<std::uint32_t> cells_;
    std::vector<std::uint32_t> rows_;
    std::vector<double> lengths_;
    std::vector<float> curves_;
    std::optional<double> curve_region_;
};

}  // namespace glass
