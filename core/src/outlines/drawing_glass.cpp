// The lens of a drawing of several pieces: each piece that drawing_pieces
// finds is filled by the closed-shape field over its own rings, on its own
// grid, and placed where it lies in the drawing.

#include "outlines/drawing_glass.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <polyclipping/clipper.hpp>
#include <string>

#include "fields/glass_generator.h"
#include "fields/ratio_field.h"
#include "glass/errors.h"
#include "outlines/close_shape_detail.h"
#include "outlines/drawing_reach.h"
#include "outlines/shape_renderer.h"

namespace glass {
namespace {

namespace cl = ClipperLib;
using close_shape_detail::RingsGrid;
using pieces_detail::Extent;
using pieces_detail::refuse_grid;

// Marks a cell outside every piece. It must differ from each index into pieces_, since owner_
// holds both.
constexpr std::uint32_t no_piece = no_drawing_piece;

}  // namespace

// Walks the grid row by row and hands `visit` the cell index and the x and y offsets of each owned
// cell, in float and not yet truncated. fits and largest_offset measure what glass writes for
// several pieces because all three go through here.
template <class Visit>
void DrawingLens::for_each_offset(double max_ratio, Visit&& visit) const {
    const float ratio = close_shape_detail::to_float(max_ratio);
    std::size_t cell = 0;
    for (int y = 0; y < height_; ++y) {
        // `cell` advances in the loop header so that skipping an unowned cell still keeps it at y
        // * width_ + x.
        for (int x = 0; x < width_; ++x, ++cell) {
            const std::uint32_t owner = owner_[cell];
            if (owner == no_piece) {
                continue;
            }
            // The conversion of a field to a glass, in float, with the
            // piece's own centre.
            const Piece& piece = pieces_[owner];
            const float r = ratio * curve_[cell];
            // Offsets point towards the piece's centre, found by whole-number division. A piece
            // with x0 10 and width 4 has its centre at local column 2, so column 10 gives 2 and
            // column 13 gives -1.
            const float ndx = -static_cast<float>(x - piece.x0 - piece.width / 2);
            const float ndy = -static_cast<float>(y - piece.y0 - piece.height / 2);
            visit(cell, ndx * r, ndy * r);
        }
    }
}

GlassBuffer DrawingLens::glass(double max_ratio) const {
    if (pieces_.size() == 1 && pieces_[0].x0 == 0 && pieces_[0].y0 == 0 && pieces_[0].width == width_ &&
        pieces_[0].height == height_) {
        // One piece over the whole grid: the field and its conversion as a
        // single outline makes them.
        RatioField<float> field;
        field.width = width_;
        field.height = height_;
        field.cells.assign(curve_.size(), 0.0f);
        const float ratio = close_shape_detail::to_float(max_ratio);
        for (std::size_t cell = 0; cell < curve_.size(); ++cell) {
            // The only piece has index 0; other cells keep the 0 the field was filled with.
            if (owner_[cell] == 0) {
                field.cells[cell] = ratio * curve_[cell];
            }
        }
        return GlassGenerator::generate_close_shape_glass(field);
    }
    // Starting from zeros gives holes and gaps their (0, 0) pair, as the walk never visits them.
    GlassBuffer buffer = GlassBuffer::zeroed(width_, height_);
    std::uint8_t* pairs = buffer.pair_data();
    for_each_offset(max_ratio, [&](std::size_t cell, float vx, float vy) {
        pairs[2 * cell] = static_cast<std::uint8_t>(offset_byte(vx));
        pairs[2 * cell + 1] = static_cast<std::uint8_t>(offset_byte(vy));
    });
    return buffer;
}

bool DrawingLens::fits(double max_ratio) const {
    bool fit = true;
    // The range is tested after truncation toward zero, so 127.9 and -128.9 fit while 128.0 does
    // not. A NaN fails both comparisons and counts as not fitting.
    const auto in_range = [](float v) {
        const float t = std::trunc(v);
        return t >= -128.0f && t <= 127.0f;
    };
    for_each_offset(max_ratio,
                    [&](std::size_t, float vx, float vy) { fit = fit && in_range(vx) && in_range(vy); });
    return fit;
}

// The result is 0 when no cell is owned. It is the larger single component, x or y, and not the
// length of the offset vector.
double DrawingLens::largest_offset(double max_ratio) const {
    double largest = 0.0;
    for_each_offset(max_ratio, [&](std::size_t, float vx, float vy) {
        largest = std::max({largest, std::abs(static_cast<double>(vx)), std::abs(static_cast<double>(vy))});
    });
    return largest;
}

int DrawingLens::largest_fitting_strength() const {
    // Offsets grow with the strength, so the strengths that fit are those up
    // to the largest one.
    int lo = -1;
    // Between steps `lo` fits, or is the untested -1, and `hi` does not fit. That holds for 100
    // only because it is tried first, at the ratio 0.2.
    int hi = 100;
    if (fits(hi / 500.0)) {
        return hi;
    }
    while (hi - lo > 1) {
        // At most seven probes are needed. If 37 is the largest that fits, they are 49, 24, 36,
        // 42, 39, 37 and 38, and `lo` ends at 37.
        const int mid = lo + (hi - lo) / 2;
        if (fits(mid / 500.0)) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return lo;
}

DrawingLens drawing_lens(std::span<const FilledRings> drawing, double region) {
    return drawing_lens(drawing, region, UnionPasses::grouped);
}

DrawingLens drawing_lens(std::span<const FilledRings> drawing, double region, UnionPasses passes) {
    // The region enters only in this last step, so one DrawingReach can serve several regions
    // without repeating the union and the boundary search.
    return lens_at(drawing_reach(drawing, passes), region);
}

namespace {

// drawing_reach, which takes a single ring as it is seen at the glass's scale
// when `see_thin`.
DrawingReach reach_of(std::span<const FilledRings> drawing, UnionPasses passes, bool see_thin) {
    DrawingReach reach;
    // The work counts are doubles, so the limit is converted once to compare with them.
    const auto budget = static_cast<double>(max_close_shape_work);
    try {
        std::vector<std::vector<std::vector<Point>>> pieces;
        // A ring with clips does not qualify, because the clips have to be cut away by
        // drawing_pieces first. A drawing entry with no ring does qualify and leaves by the
        // empty-grid return below.
        const bool one_ring = drawing.size() == 1 && drawing[0].rings.size() <= 1 && drawing[0].clips.empty();
        if (one_ring) {
            // One ring: the outline itself, filled by its own rule.
            pieces.push_back(drawing[0].rings);
        } else {
            pieces = drawing_pieces(drawing, passes);
        }

        // The grid over every piece.
        Extent extent;
        for (const auto& piece : pieces) {
            for (const auto& ring : piece) {
                for (const Point& p : ring) {
                    extent.add(p);
                }
            }
        }
        // The corner of the grid in the drawing's own coordinates; the x0 and y0 of the pieces
        // count from it.
        reach.origin = {extent.min_x, extent.min_y};
        if (pieces.size() == 1) {
            RingsGrid grid = close_shape_detail::rings_grid(pieces[0], 0);
            if (grid.width <= 0 || grid.height <= 0) {
                return reach;
            }
            reach.width = grid.width;
            reach.height = grid.height;
            // A lone piece spans the whole grid from its corner, which is the layout
            // DrawingLens::glass looks for to take its single-outline path.
            reach.pieces.push_back({0, 0, grid.width, grid.height});
            reach.centroids.push_back(grid.centroid);
            // Work is counted ahead of each costly step: the mask's from the edges alone, the
            // boundary search's once the mask shows which cells are inside.
            double work = close_shape_detail::mask_work(grid);
            if (work > budget) {
                close_shape_detail::refuse_work(grid.width, grid.height);
            }
            // A single ring is filled by the drawing's rule; the rings of a
            // piece of the result never cross, so even-odd is theirs.
            const FillRule rule =
                drawing.size() == 1 && drawing[0].rings.size() <= 1 ? drawing[0].rule : FillRule::evenodd;
            std::vector<std::uint8_t> inside = close_shape_detail::inside_mask(grid, rule);
            work += close_shape_detail::boundary_work(grid, inside);
            if (work > budget) {
                close_shape_detail::refuse_work(grid.width, grid.height);
            }
            if (one_ring && see_thin &&
                !(drawing[0].rings.empty() || pieces_detail::plainly_seen(pieces[0][0]))) {
                // Unless a part of it narrower than a pixel is not seen:
                // then the pieces that are.
                bool thinned = false;
                std::vector<std::vector<std::vector<Point>>> seen = drawing_pieces(drawing, passes, thinned);
                // If nothing was dropped, the pieces just made are discarded and the original ring
                // is filled as it stands.
                if (thinned) {
                    std::vector<FilledRings> parts;
                    for (std::vector<std::vector<Point>>& piece : seen) {
                        parts.push_back({std::move(piece), FillRule::evenodd, {}});
                    }
                    // Each visible piece comes back as an entry of its own, without clips and with
                    // even-odd filling. Passing false stops the thin-part test from running again,
                    // so this recursion goes one level deep. The values already set in `reach` are
                    // abandoned, as the new pieces may span another grid.
                    return reach_of(parts, passes, false);
                }
            }
            reach.boundary = close_shape_detail::boundary_cells(grid, inside);
            reach.owner.resize(inside.size());
            for (std::size_t cell = 0; cell < inside.size(); ++cell) {
                // 0 is the index of the only entry in reach.pieces.
                reach.owner[cell] = inside[cell] ? 0 : no_piece;
            }
            return reach;
        }
        if (!extent.any) {
            return reach;
        }
        // Truncation drops a partial last cell: a box from 10.2 to 14.9 is 4.7 wide and gets 4
        // columns. Less than one whole cell either way means an empty drawing.
        const double w = std::trunc(extent.max_x - extent.min_x);
        const double h = std::trunc(extent.max_y - extent.min_y);
        if (w <= 0 || h <= 0) {
            return reach;
        }
        // Checked in double, before the casts to int. The negated form also refuses a NaN, for
        // which every comparison is false.
        if (!(w <= max_close_shape_side && h <= max_close_shape_side &&
              w * h <= static_cast<double>(max_close_shape_cells))) {
            refuse_grid(w, h);
        }
        const int width = static_cast<int>(w);
        const int height = static_cast<int>(h);

        // Each piece's own grid, and the work of all of them counted before
        // any field is made.
        struct Placed {
            RingsGrid grid;
            int x0;
            int y0;
        };
        std::vector<Placed> placed;
        double work = 0.0;
        for (const auto& piece : pieces) {
            Extent own;
            for (const auto& ring : piece) {
                for (const Point& p : ring) {
                    own.add(p);
                }
            }
            RingsGrid grid = close_shape_detail::rings_grid(piece, 0);
            // A piece too small for a cell is left out here, so the indices in `owner` count the
            // placed pieces and not those of `pieces`.
            if (grid.width <= 0 || grid.height <= 0) {
                continue;
            }
            // The cells are added to the edge tests so that many pieces with few edges but large
            // boxes also use up the budget.
            work += close_shape_detail::mask_work(grid) +
                    static_cast<double>(grid.width) * static_cast<double>(grid.height);
            if (work > budget) {
                close_shape_detail::refuse_work(width, height);
            }
            // The piece's corner is truncated to a whole cell of the shared grid: with the drawing
            // starting at 2.5 and the piece at 7.9, x0 is 5.
            placed.push_back({std::move(grid), static_cast<int>(std::trunc(own.min_x - extent.min_x)),
                              static_cast<int>(std::trunc(own.min_y - extent.min_y))});
        }
        // The masks are kept for the fields while they take little room, and
        // made again otherwise.
        std::vector<std::vector<std::uint8_t>> masks(placed.size());
        std::size_t kept = 0;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            std::vector<std::uint8_t> inside =
                close_shape_detail::inside_mask(placed[i].grid, FillRule::evenodd);
            work += close_shape_detail::boundary_work(placed[i].grid, inside);
            if (work > budget) {
                close_shape_detail::refuse_work(width, height);
            }
            // The limit is on the sum of all kept masks, one byte per cell. A mask that would pass
            // it is dropped, yet a smaller one after it may still be kept.
            if (kept + inside.size() <= static_cast<std::size_t>(max_glass_cells)) {
                kept += inside.size();
                masks[i] = std::move(inside);
            }
        }

        // The full-size arrays are allocated only now, after the last point at which the work can
        // be refused.
        reach.width = width;
        reach.height = height;
        const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        reach.boundary.assign(cells, 0.0);
        reach.owner.assign(cells, no_piece);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            const Placed& piece = placed[i];
            // Taken before the push, so it is the position the piece is about to get; `centroids`
            // grows in step with `pieces`.
            const auto index = static_cast<std::uint32_t>(reach.pieces.size());
            reach.pieces.push_back({piece.x0, piece.y0, piece.grid.width, piece.grid.height});
            reach.centroids.push_back(piece.grid.centroid);
            // Placed grids have at least one cell, so an empty mask can only mean it was not kept.
            const std::vector<std::uint8_t> inside =
                masks[i].empty() ? close_shape_detail::inside_mask(piece.grid, FillRule::evenodd)
                                 : std::move(masks[i]);
            const std::vector<double> boundary = close_shape_detail::boundary_cells(piece.grid, inside);
            std::size_t local = 0;
            for (int y = 0; y < piece.grid.height; ++y) {
                for (int x = 0; x < piece.grid.width; ++x, ++local) {
                    const int gx = piece.x0 + x;
                    const int gy = piece.y0 + y;
                    // The bounds test keeps the index inside the shared arrays, whatever the
                    // rounding of the piece's corner and size gives.
                    if (!inside[local] || gx >= width || gy >= height) {
                        continue;
                    }
                    const std::size_t cell = static_cast<std::size_t>(gy) * static_cast<std::size_t>(width) +
                                             static_cast<std::size_t>(gx);
                    // Pieces rounded to whole cells can meet in one cell. The earlier one keeps
                    // it, and its boundary distance stays paired with its index.
                    if (reach.owner[cell] == no_piece) {
                        reach.owner[cell] = index;
                        reach.boundary[cell] = boundary[local];
                    }
                }
            }
        }
        return reach;
    } catch (const std::bad_alloc&) {
        // Callers are promised GlassError alone, so running out of memory and failures of the
        // polygon library are both translated.
        throw GlassError("not enough memory for the glass of a drawing");
    } catch (const cl::clipperException& e) {
        throw GlassError(std::string("the drawing's outlines cannot be combined: ") + e.what());
    }
}

}  // namespace

DrawingReach drawing_reach(std::span<const FilledRings> drawing, UnionPasses passes) {
    return reach_of(drawing, passes, true);
}

}  // namespace glass
