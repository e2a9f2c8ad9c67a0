#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "data/point.h"
#include "fields/ratio_field.h"
#include "glass/glass_buffer.h"
#include "outlines/vector_path.h"

namespace glass {

// Limits on what a closed outline may ask for. The field is one float per
// cell and its glass buffer two bytes per cell, so an outline whose bounding
// box is enormous (an SVG in micrometres, a stray coordinate of 1e9) would
// exhaust memory long before the glass buffer refused it: the grid keeps to
// the cells of every glass (max_glass_cells, about 100 MB of field and glass
// at most). The outline itself (100 points per curve) is capped so that an
// SVG of millions of curves is refused before it is flattened, and the
// padding is kept within one header side so that every coordinate of the
// grid stays small enough for exact whole-number arithmetic in doubles.
inline constexpr long long max_close_shape_side = 65535;
inline constexpr long long max_close_shape_cells = max_glass_cells;
inline constexpr std::size_t max_close_shape_points = 2'000'000;
// The command lines of one outline: every command but `end` adds a point.
inline constexpr std::size_t max_close_shape_commands = max_close_shape_points;
inline constexpr long long max_close_shape_padding = 65535;
// The work of one field: the edges the inside test visits row by row and the
// edges the boundary search tries for each inside cell. The index keeps this
// near a few edges per cell for ordinary outlines; an outline whose edges
// each cross most directions from the centroid (a zigzag of thousands of
// edges across the whole grid) would cost cells x edges and is refused.
inline constexpr long long max_close_shape_work = 1'000'000'000;

// The grid of a closed outline: W x H cells, the outline polygon (the shifted
// outline truncated toward zero, each point a whole number held as a double)
// and the sample centroid (the mean of the shifted points before truncation).
struct CloseShapeGrid {
    int width = 0;
    int height = 0;
    std::vector<Point> polygon;
    Point centroid;
};

// Fills the inside of a closed VectorPath with a ratio field: no displacement
// at the outline's sample centroid, rising with the strength curve toward the
// outline.
class GlassRenderer {
public:
    // The size is kept for the panels' sake; no operation uses it.
    GlassRenderer(int width, int height) : width(width), height(height) {}

    int width;
    int height;

    // The ratio field over the outline's bounding box widened by `padding`
    // cells on each side. A cell inside the outline (or on it) at distance d
    // from the centroid, whose ray from the centroid first meets the outline
    // at distance B, gets max_ratio * (5.5 r^2 - 2 r^3) with
    // r = min((d - B (1 - region)) / (B region), 1) when d > B (1 - region),
    // else 0; other cells get 0. Computed in float where the bytes demand it.
    // An outline without area (fewer than 3 points, a flat or sub-pixel
    // bounding box) gives an empty field of width and height 0.
    // Throws GlassError for a non-finite outline coordinate, a padding beyond
    // +-65535, an outline of more than 2,000,000 points, or a grid beyond the
    // limits above; all are checked before any grid is made. Throws
    // GlassError "the outline is too intricate ..." when the field would
    // take more than max_close_shape_work edge tests, counted before the
    // boundary search runs.
    RatioField<float> get_close_shape_alpha(const VectorPath& path, double max_ratio, long long padding = 0,
                                            double region = 1.0) const;

    // Inside test over the whole grid, row by row: 1 for a cell on an edge of
    // the polygon or inside it by the even-odd rule on the ray to its right,
    // else 0. Cells [y * width + x]. A polygon of fewer than 3 points has no
    // inside. The points must be whole numbers within +-2^24, as
    // close_shape_grid makes them; GlassError otherwise.
    static std::vector<std::uint8_t> _point_in_polygon_mask(std::span<const Point> polygon, int width,
                                                            int height);

    // Whether cell (x, y) lies on the segment (x1, y1)-(x2, y2), to within
    // 1e-06 of its line and its box.
    static bool _point_on_line_segment(double x, double y, double x1, double y1, double x2, double y2);

    // For every cell, the distance from the centroid along the cell's
    // direction to the nearest edge of the polygon that the ray meets; 1.0
    // where it meets none. Cells [y * width + x].
    static std::vector<double> _ray_polygon_intersection_distance(std::span<const Point> polygon,
                                                                  Point centroid, int width, int height);
};

// The extent step of get_close_shape_alpha: the grid size, polygon and
// centroid, or a grid of width and height 0 for an outline without area.
// Throws GlassError as get_close_shape_alpha does.
CloseShapeGrid close_shape_grid(const VectorPath& path, long long padding);

// The field of get_close_shape_alpha over rings instead of one outline:
// the grid spans every ring, the centroid is the mean of all their points,
// a cell is inside by `rule` (or on any ring's edge), and its ray meets the
// edges of every ring. One ring filled even-odd is get_close_shape_alpha's
// field exactly. Throws as get_close_shape_alpha does.
RatioField<float> outline_field(std::span<const std::vector<Point>> rings, FillRule rule, double max_ratio,
                                long long padding = 0, double region = 1.0);

// The same field as get_close_shape_alpha, evaluated cell by cell against
// every edge. Slow (cells x edges); kept as the reference the fast field is
// checked against.
RatioField<float> close_shape_field_direct(const VectorPath& path, double max_ratio, long long padding = 0,
                                           double region = 1.0);

}  // namespace glass
