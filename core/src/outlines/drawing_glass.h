#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "data/point.h"
#include "glass/glass_buffer.h"
#include "outlines/drawing_pieces.h"

namespace glass {

// A drawing's lens before its strength is chosen. Each piece of the filled
// area, one connected region with the holes that lie inside it, is a lens of
// its own: the closed-shape field over its own grid and its own rings, no
// displacement at the mean of its rings' points, its offsets taken from its
// own grid's centre, and placed where the piece lies in the drawing. A hole
// is outside and keeps the pair (0, 0); a piece inside another's hole is a
// piece of its own. A drawing of one ring is the one outline
// get_close_shape_alpha fills, byte for byte.
struct DrawingReach;

class DrawingLens {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t pieces() const { return pieces_.size(); }

    // The glass at `max_ratio` (the strength slider / 500). Throws RangeError
    // when an offset does not fit a signed byte.
    GlassBuffer glass(double max_ratio) const;

    // Whether every offset fits a signed byte at `max_ratio`.
    bool fits(double max_ratio) const;

    // The largest magnitude of an offset at `max_ratio` before truncation.
    double largest_offset(double max_ratio) const;

    // The largest strength slider value, 0 to 100, whose glass fits the
    // signed byte; -1 when not even 0 does (never, as offsets are then 0).
    int largest_fitting_strength() const;

    struct Piece {
        int x0 = 0;
        int y0 = 0;
        int width = 0;
        int height = 0;
    };

private:
    friend DrawingLens lens_at(const DrawingReach& reach, double region);

    template <class Visit>
    void for_each_offset(double max_ratio, Visit&& visit) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<Piece> pieces_;
    // Per cell: the strength curve of its piece's field, and the piece that
    // owns the cell (none outside every piece).
    std::vector<float> curve_;
    std::vector<std::uint32_t> owner_;
};

// The lens of a drawing, with `region` (the area slider / 100). The grid
// spans every piece; a drawing that fills nothing (no ring, no area, cut
// away by its clips) gives a lens of width and height 0. Throws GlassError
// for a non-finite coordinate, more than max_close_shape_points points, a
// grid beyond the limits of a closed outline or more than
// max_close_shape_work edge tests, counted before the boundary search; for
// unions and clips whose sweep takes more steps than a drawing may spend,
// counted before they run (union_work.h); and when the polygon library
// fails.
DrawingLens drawing_lens(std::span<const FilledRings> drawing, double region);
DrawingLens drawing_lens(std::span<const FilledRings> drawing, double region, UnionPasses passes);

}  // namespace glass
