#pragma once

#include <algorithm>
#include <span>
#include <vector>

#include "data/point.h"
#include "outlines/vector_path.h"

namespace glass {

// What one element of a drawing fills: rings, each closed by its own edge
// back to its start, filled by a rule, and cut by clip regions.
struct FilledRings {
    std::vector<std::vector<Point>> rings;
    FillRule rule = FillRule::evenodd;
    // Each clip region is the union of its ring sets (each filled by its own
    // rule and cut by its own clips); the filled area is intersected with
    // every region.
    std::vector<std::vector<FilledRings>> clips;
};

// How the elements' areas are combined: group by group, each group a set of
// areas that a vertical or horizontal gap parts from the others, which gives
// the pieces of one union at the cost of each group's own edges; or in one
// union of them all, the plain way the groups are checked against.
enum class UnionPasses { grouped, one_union };

// The pieces of what the drawing fills, through the union, as they are seen
// at the glass's scale (the points are glass pixels): a part of a piece
// narrower than a pixel is taken away when it joins what would otherwise be
// apart or reaches cells the rest does not; each piece is an outer
// ring and the holes directly inside it (a ring of the drawing kept point for
// point where nothing cuts it); none for a drawing without points. Throws
// GlassError as drawing_lens for a point that is not finite, too many points,
// coordinates beyond the grid or a union beyond its budget; lets
// std::bad_alloc and Clipper's exceptions through.
std::vector<std::vector<std::vector<Point>>> drawing_pieces(std::span<const FilledRings> drawing,
                                                            UnionPasses passes = UnionPasses::grouped);
// As drawing_pieces, and says in `thinned` whether a piece was taken as it is
// seen at the glass's scale: a part narrower than a pixel (a bridge between
// two pieces, or a sliver that would add cells) left out.
std::vector<std::vector<std::vector<Point>>> drawing_pieces(std::span<const FilledRings> drawing,
                                                            UnionPasses passes, bool& thinned);

namespace pieces_detail {

// The box around points, none until the first is added.
struct Extent {
    double min_x = 0.0;
    double min_y = 0.0;
    double max_x = 0.0;
    double max_y = 0.0;
    bool any = false;

    void add(const Point& p) {
        if (!any) {
            min_x = max_x = p.x;
            min_y = max_y = p.y;
            any = true;
            return;
        }
        min_x = std::min(min_x, p.x);
        min_y = std::min(min_y, p.y);
        max_x = std::max(max_x, p.x);
        max_y = std::max(max_y, p.y);
    }
};

// Whether one ring (in glass pixels) is certainly seen at the glass's scale
// as it is drawn, by a cheap test of its shape alone: convex, and at least a
// pixel thick near each side of its box. False says only that
// drawing_pieces must tell.
bool plainly_seen(const std::vector<Point>& ring);

// Whether the piece of one ring (in glass pixels, filled even-odd) is seen at
// the glass's scale otherwise than drawn, by shrinking and growing it as
// drawing_pieces does: what plainly_seen is checked against.
bool seen_otherwise(const std::vector<Point>& ring);

// Throws the GlassError of a drawing whose grid would be `w` x `h` cells,
// beyond what a closed outline may have.
[[noreturn]] void refuse_grid(double w, double h);

}  // namespace pieces_detail

}  // namespace glass
