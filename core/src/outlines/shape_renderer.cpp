/*
 * Turns a closed outline into a field of ratios, one float per grid cell, that grows from the
 * outline's centroid toward its edge. The outline is first shifted and truncated onto a bounded
 * whole-number grid, then a mask of inside cells is built row by row, then a ray from the centroid
 * through each inside cell gives the distance to the outline that the strength curve needs. The
 * mask must come before the rays, because the number of edge tests is counted against a budget for
 * the inside cells alone before the curve is computed. A second, plain path tests each cell
 * against each edge and shares the per-cell formulas with the fast one.
 */
#include "outlines/shape_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <string>

#include "glass/errors.h"
#include "outlines/close_shape_detail.h"
#include "outlines/ray_index.h"

namespace glass {
namespace {

using close_shape_detail::cell_ray;
using close_shape_detail::CellRay;
using close_shape_detail::Edge;
using close_shape_detail::make_edge;
using close_shape_detail::meet_edge;
using close_shape_detail::RayIndex;

// Per-cell formulas of the inside test and the strength curve (the rays' are
// in ray_index.h). The fast field and the direct reference both call these,
// so the bytes can only differ if a cell is left out or given a wrong edge.

bool on_segment(double x, double y, double x1, double y1, double x2, double y2) {
    // The cross product is the distance from the line times the edge's length. For whole numbers
    // it is 0 or at least 1 in size, so the tolerance lets in exact hits only: on (0,0)-(4,2),
    // cell (2,1) gives 4 - 4 = 0 and lies on the edge, while (3,1) gives 4 - 6 = -2 and does not.
    // The box test then cuts the endless line down to the segment.
    return std::abs((y - y1) * (x2 - x1) - (x - x1) * (y2 - y1)) < 1e-06 && std::min(x1, x2) - 1e-06 <= x &&
           x <= std::max(x1, x2) + 1e-06 && std::min(y1, y2) - 1e-06 <= y && y <= std::max(y1, y2) + 1e-06;
}

// An end exactly at y counts as not above it, so a vertex where the outline passes through a row
// is counted once. At y = 5 an edge from 0 to 5 does not straddle, but the next one from 5 to 9
// does. A flat edge never straddles.
bool straddles(double y, double y1, double y2) {
    return (y1 > y) != (y2 > y);
}

// The added 1e-10 can move a crossing that falls exactly on a cell to just beside it, to the left
// or right depending on the edge's direction. That cell lies on the edge and is set by the edge
// test anyway, so the mask does not change. Callers rule out flat edges before they get here.
double crossing_x(double y, double x1, double y1, double x2, double y2) {
    return x1 + (x2 - x1) * (y - y1) / (y2 - y1 + 1e-10);
}

// double -> float as the hardware rounds it, without the undefined behaviour
// of converting a value beyond the float range.
float to_float(double v) {
    constexpr double fmax = std::numeric_limits<float>::max();
    // NaN must leave here: it fails the comparison with the midpoint below and would come out as
    // infinity.
    if (std::abs(v) <= fmax || std::isnan(v)) {
        return static_cast<float>(v);
    }
    // Beyond the largest float: values below the midpoint to the next power
    // step round back to it, the rest (the midpoint included, ties to even)
    // become infinite.
    const double midpoint = fmax + std::ldexp(1.0, 103);
    const float mag =
        std::abs(v) < midpoint ? std::numeric_limits<float>::max() : std::numeric_limits<float>::infinity();
    return v < 0 ? -mag : mag;
}

// The strength curve of the cell, before its product with max_ratio. r is
// formed in double and stored as float; the curve is float, multiplied from
// the left.
float cell_curve(bool inside, double boundary, double d, double region) {
    // Written as a negation so that a NaN boundary is turned away too. The lower bound also keeps
    // the division below away from a vanishing boundary.
    if (!(inside && boundary > 1e-10)) {
        return 0.0f;
    }
    // The curve starts at distance q. With boundary 10, region 0.4 and d = 8, q is 6 and r is 2 /
    // 4 = 0.5, which gives 5.5 * 0.25 - 2 * 0.125 = 1.125. At the outline r is 1 and the curve
    // reaches 3.5.
    const double q = boundary * (1 - region);
    double r = 0.0;
    // The strict comparison keeps region 0 away from 0 / 0: there q equals the boundary, a cell at
    // the boundary keeps r = 0, and one beyond it divides by zero to infinity, which is clamped to
    // 1.
    if (d > q) {
        const double v = (d - q) / (boundary * region);
        r = std::isnan(v) ? v : std::min(v, 1.0);
    }
    const float rf = to_float(r);
    return 5.5f * rf * rf - 2.0f * rf * rf * rf;
}

// The cell's ratio: the curve's product with max_ratio, in float.
float cell_ratio(bool inside, double boundary, double d, double region, float max_ratio) {
    // Returning before the product keeps a cell outside at plain 0.0. Multiplying zero by an
    // infinite ratio would give NaN, and by a negative one -0.0, which has different bytes.
    if (!(inside && boundary > 1e-10)) {
        return 0.0f;
    }
    return max_ratio * cell_curve(true, boundary, d, region);
}

std::vector<Edge> polygon_edges(std::span<const Point> polygon, Point centroid) {
    std::vector<Edge> edges;
    edges.reserve(polygon.size());
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        // The modulo joins the last point back to the first, so n points give n edges. The edges
        // keep the outline's order.
        edges.push_back(make_edge(polygon[i], polygon[(i + 1) % polygon.size()], centroid));
    }
    return edges;
}

// The mask's arithmetic is exact only for whole-number vertices small enough
// that every product of two coordinates is a whole double.
void check_mask_polygon(std::span<const Point> polygon) {
    constexpr double limit = 16777216.0;  // 2^24
    for (const Point& p : polygon) {
        // The limit test is negated so that NaN fails it. Within the limit a coordinate difference
        // is at most 2^25, a product of two at most 2^50 and the cross product at most 2^51, all
        // below the 2^53 up to which doubles hold whole numbers exactly.
        if (!(std::abs(p.x) <= limit && std::abs(p.y) <= limit) || std::trunc(p.x) != p.x ||
            std::trunc(p.y) != p.y) {
            throw GlassError("outline polygon vertices must be whole numbers within +-16777216");
        }
    }
}

// A field of the grid's size, all 0.0; width and height 0 for an empty grid.
RatioField<float> zero_field(int width, int height) {
    RatioField<float> field;
    if (width > 0 && height > 0) {
        field.width = width;
        field.height = height;
        field.cells.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0.0f);
    }
    return field;
}

std::string whole_text(double v) {
    char buf[64];
    // The value is printed as a double because it may be far too large for an integer type: this
    // text is made for sides that were just refused. snprintf cuts off a number longer than the
    // buffer.
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

// The crossing rule of one ring. A cell x is crossed by an edge when
// x < crossing, that is for x < ceil(crossing). Each row keeps the count of
// the edges that cross the whole row from its left end, and each cell the
// change where such a run stops: even-odd keeps parities, nonzero the
// windings of the edges' directions.
template <class Count>
void add_crossings(std::span<const Point> polygon, int width, int height, std::vector<Count>& row_start,
                   std::vector<Count>& stops, bool winding) {
    const std::size_t n = polygon.size();
    const auto w = static_cast<std::size_t>(width);
    for (std::size_t i = 0; i < n; ++i) {
        const Point a = polygon[i];
        const Point b = polygon[(i + 1) % n];
        if (a.y == b.y) {
            continue;
        }
        const Count step = winding ? static_cast<Count>(b.y > a.y ? 1 : -1) : static_cast<Count>(1);
        // The rows are clipped to the grid because a negative padding can push vertices outside
        // it. The upper row is left out of the loop, which agrees with the half-open rule of
        // straddles.
        const double y_lo = std::max(std::min(a.y, b.y), 0.0);
        const double y_hi = std::min(std::max(a.y, b.y), static_cast<double>(height));
        for (auto y = static_cast<long long>(y_lo); y < static_cast<long long>(y_hi); ++y) {
            const auto yd = static_cast<double>(y);
            if (!straddles(yd, a.y, b.y)) {
                continue;
            }
            const double stop = std::ceil(crossing_x(yd, a.x, a.y, b.x, b.y));
            // A crossing at or left of 0 has no cell of the grid to its left, so the edge changes
            // nothing in this row.
            if (!(stop >= 1)) {
                continue;
            }
            const auto row = static_cast<std::size_t>(y);
            if (winding) {
                // A crossing at 3.2 gives stop 4: the row starts with the step already counted for
                // cells 0 to 3, and cell 4 takes it back. This costs two writes per row however
                // wide the run is.
                row_start[row] += step;
                // A run that reaches the right end needs no stop, and writing one would land in
                // the next row or past the end of the array.
                if (stop < width) {
                    stops[row * w + static_cast<std::size_t>(stop)] -= step;
                }
            } else {
                row_start[row] ^= 1;
                if (stop < width) {
                    stops[row * w + static_cast<std::size_t>(stop)] ^= 1;
                }
            }
        }
    }
}

// Cells on an edge of one ring. With whole-number vertices a row meets a
// slanted edge in at most one cell, next to the rounded crossing; a flat
// edge is tried along its whole length.
void mark_edges(std::span<const Point> polygon, int width, int height, std::vector<std::uint8_t>& mask) {
    const std::size_t n = polygon.size();
    const auto w = static_cast<std::size_t>(width);
    const auto mark = [&](long long x, long long y, const Point& a, const Point& b) {
        if (x < 0 || x >= width || y < 0 || y >= height) {
            return;
        }
        // The candidates come from rounded arithmetic, so each one is confirmed by the exact test.
        // Trying a cell too many therefore does no harm, while leaving one out would lose an edge
        // cell.
        if (on_segment(static_cast<double>(x), static_cast<double>(y), a.x, a.y, b.x, b.y)) {
            mask[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] = 1;
        }
    };
    for (std::size_t i = 0; i < n; ++i) {
        const Point a = polygon[i];
        const Point b = polygon[(i + 1) % n];
        const double x_lo = std::max(std::min(a.x, b.x), 0.0);
        const double x_hi = std::min(std::max(a.x, b.x), width - 1.0);
        const double y_lo = std::max(std::min(a.y, b.y), 0.0);
        const double y_hi = std::min(std::max(a.y, b.y), height - 1.0);
        // The edge's box misses the grid, so no cell can lie on it.
        if (x_lo > x_hi || y_lo > y_hi) {
            continue;
        }
        // Flat edges have no single crossing per row and would divide by zero below. A zero-length
        // edge also comes this way and marks just its own point.
        if (a.y == b.y) {
            for (auto x = static_cast<long long>(x_lo); x <= static_cast<long long>(x_hi); ++x) {
                mark(x, static_cast<long long>(a.y), a, b);
            }
            continue;
        }
        for (auto y = static_cast<long long>(y_lo); y <= static_cast<long long>(y_hi); ++y) {
            const double xr = a.x + (b.x - a.x) * (static_cast<double>(y) - a.y) / (b.y - a.y);
            const auto x0 = static_cast<long long>(std::floor(xr));
            // On the edge (0,0)-(6,4), row 2 crosses at 3: cells 2 to 5 are tried and only 3
            // passes. Row 1 crosses at 1.5 and none passes. The margin around the floor covers a
            // crossing that rounding moved across a whole number.
            for (long long x = std::max(x0 - 1, static_cast<long long>(x_lo));
                 x <= std::min(x0 + 2, static_cast<long long>(x_hi)); ++x) {
                mark(x, y, a, b);
            }
        }
    }
}

std::vector<std::uint8_t> rings_mask(std::span<const std::vector<Point>> rings, int width, int height,
                                     FillRule rule) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    const auto w = static_cast<std::size_t>(width);
    const std::size_t cells = w * static_cast<std::size_t>(height);
    std::vector<std::uint8_t> mask(cells, 0);
    // The vertices are checked before the crossings are counted, since the later steps convert
    // them to integers and rely on exact products.
    for (const std::vector<Point>& ring : rings) {
        check_mask_polygon(ring);
    }
    if (rule == FillRule::evenodd) {
        std::vector<std::uint8_t> row_parity(static_cast<std::size_t>(height), 0);
        for (const std::vector<Point>& ring : rings) {
            // The mask itself holds the stops, so no second array is needed. The rings share one
            // parity, which makes a ring inside another a hole whatever its direction.
            add_crossings(std::span<const Point>(ring), width, height, row_parity, mask, false);
        }
        for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
            std::uint8_t flag = row_parity[y];
            std::uint8_t* row = mask.data() + y * w;
            for (std::size_t x = 0; x < w; ++x) {
                // The stop is read before its place is overwritten with the result. For a square
                // from x = 2 to 5 the row starts at parity 0 with stops at 2 and 5, so cells 2, 3
                // and 4 become 1; cell 5 is added later as an edge cell.
                flag ^= row[x];
                row[x] = flag;
            }
        }
    } else {
        // Windings wrap around in 32 bits; an outline of at most
        // max_close_shape_points points cannot wind that often.
        std::vector<std::int32_t> row_winding(static_cast<std::size_t>(height), 0);
        // Windings are signed and can go beyond one, so they need an array of their own. Two
        // nested rings of the same direction give 2 in the middle and stay filled; opposite
        // directions give 0 and leave a hole.
        std::vector<std::int32_t> stops(cells, 0);
        for (const std::vector<Point>& ring : rings) {
            add_crossings(std::span<const Point>(ring), width, height, row_winding, stops, true);
        }
        for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
            std::int32_t winding = row_winding[y];
            for (std::size_t x = 0; x < w; ++x) {
                winding += stops[y * w + x];
                mask[y * w + x] = winding != 0 ? 1 : 0;
            }
        }
    }
    // Edges are marked last because the passes above write each cell of the mask. An edge cell
    // therefore counts as inside under either rule, even where the windings cancel out.
    for (const std::vector<Point>& ring : rings) {
        mark_edges(ring, width, height, mask);
    }
    return mask;
}

}  // namespace

namespace close_shape_detail {

float to_float(double v) {
    // The qualified name reaches the function defined at the top; an unqualified call would find
    // this one and recurse without end.
    return glass::to_float(v);
}

void refuse_work(int width, int height) {
    throw GlassError("the outline is too intricate for its " + std::to_string(width) + " x " +
                     std::to_string(height) + " grid: it needs more than " +
                     std::to_string(max_close_shape_work) +
                     " edge tests; use fewer points or a smaller outline");
}

RingsGrid rings_grid(std::span<const std::vector<Point>> rings, long long padding) {
    if (padding < -max_close_shape_padding || padding > max_close_shape_padding) {
        throw GlassError("padding " + std::to_string(padding) + " is out of range (at most " +
                         std::to_string(max_close_shape_padding) + " cells either way)");
    }
    std::size_t count = 0;
    for (const std::vector<Point>& ring : rings) {
        count += ring.size();
    }
    if (count > max_close_shape_points) {
        throw GlassError("the outline has " + std::to_string(count) + " points; at most " +
                         std::to_string(max_close_shape_points) + " are allowed");
    }
    RingsGrid grid;
    // The points are counted over the rings together, so two rings of two points each go on from
    // here.
    if (count < 3) {
        return grid;
    }
    bool first = true;
    double min_x = 0.0;
    double min_y = 0.0;
    double max_x = 0.0;
    double max_y = 0.0;
    for (const std::vector<Point>& ring : rings) {
        for (const Point& p : ring) {
            // This has to be tested before the extents are taken, because comparisons with NaN are
            // false and the value could slip through min and max unnoticed.
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                throw GlassError("the outline has a coordinate that is not a finite number");
            }
            if (first) {
                min_x = max_x = p.x;
                min_y = max_y = p.y;
                first = false;
            }
            min_x = std::min(min_x, p.x);
            min_y = std::min(min_y, p.y);
            max_x = std::max(max_x, p.x);
            max_y = std::max(max_y, p.y);
        }
    }
    // An outline without width or height stays empty even when the padding alone would give the
    // grid some cells.
    if (max_x == min_x || max_y == min_y) {
        return grid;
    }
    const double pad = static_cast<double>(padding);
    // With x from 0.5 to 5.75 and padding 2 the width is trunc(5.25 + 4) = 9. A negative padding
    // that uses up the extent gives zero or less and an empty grid.
    const double w = std::trunc(max_x - min_x + 2 * pad);
    const double h = std::trunc(max_y - min_y + 2 * pad);
    if (w <= 0 || h <= 0) {
        return grid;
    }
    // Must come before the conversion to int, which is undefined for a value out of range. The
    // negated form also refuses an extent that overflowed to infinity.
    if (!(w <= max_close_shape_side && h <= max_close_shape_side &&
          w * h <= static_cast<double>(max_close_shape_cells))) {
        throw GlassError("the outline needs a grid of " + whole_text(w) + " x " + whole_text(h) +
                         " cells; at most " + std::to_string(max_close_shape_side) + " per side and " +
                         std::to_string(max_close_shape_cells) + " cells are allowed");
    }
    grid.width = static_cast<int>(w);
    grid.height = static_cast<int>(h);

    // The least coordinate moves to the padding: in the example above the shift is 1.5, so 0.5
    // becomes 2 and 5.75 becomes 7.25, stored as 7. The limits on side and padding keep shifted
    // points within about 131,000 cells of 0, well inside the range the mask accepts.
    const double shift_x = -min_x + pad;
    const double shift_y = -min_y + pad;
    double sum_x = 0.0;
    double sum_y = 0.0;
    grid.rings.reserve(rings.size());
    for (const std::vector<Point>& ring : rings) {
        std::vector<Point>& polygon = grid.rings.emplace_back();
        polygon.reserve(ring.size());
        for (const Point& p : ring) {
            const double sx = p.x + shift_x;
            const double sy = p.y + shift_y;
            sum_x += sx;
            sum_y += sy;
            polygon.push_back({std::trunc(sx), std::trunc(sy)});
        }
    }
    // The count is at least 3 here, so the division is defined.
    const auto n = static_cast<double>(count);
    grid.centroid = {sum_x / n, sum_y / n};
    return grid;
}

// The rows the inside test visits for each edge: the crossing rule and the
// cells on the edge, both bounded by the rows (or, for a flat edge, the
// columns) the edge spans within the grid.
double mask_work(const RingsGrid& grid) {
    double work = 0.0;
    for (const std::vector<Point>& polygon : grid.rings) {
        const std::size_t n = polygon.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Point a = polygon[i];
            const Point b = polygon[(i + 1) % n];
            const double rows = std::min(std::abs(b.y - a.y), static_cast<double>(grid.height));
            const double columns = std::min(std::abs(b.x - a.x), static_cast<double>(grid.width));
            // A slanted edge is charged twice per row, once for its crossing and once for its edge
            // cells: from (2,1) to (5,9) that is 1 + 2 * 8 = 17. The 1 charges for the edge even
            // when it spans no rows.
            work += 1 + (a.y == b.y ? columns : 2 * rows);
        }
    }
    return work;
}

std::vector<std::uint8_t> inside_mask(const RingsGrid& grid, FillRule rule) {
    return rings_mask(grid.rings, grid.width, grid.height, rule);
}

double boundary_work(const RingsGrid& grid, std::span<const std::uint8_t> inside) {
    const RayIndex index(grid.rings, grid.centroid);
    double work = 0.0;
    std::size_t cell = 0;
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x, ++cell) {
            if (inside[cell]) {
                // Follows the same cells and rays as curve_cells, so the sum stands for the search
                // that is about to run. The mask must hold one entry per cell of this grid, row by
                // row.
                work += static_cast<double>(index.edges_tried(cell_ray(x, y, grid.centroid)));
            }
        }
    }
    return work;
}

std::vector<float> curve_cells(const RingsGrid& grid, std::span<const std::uint8_t> inside, double region) {
    const RayIndex index(grid.rings, grid.centroid);
    std::vector<float> curve(inside.size(), 0.0f);
    std::size_t cell = 0;
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x, ++cell) {
            if (!inside[cell]) {
                // The cell index still moves on, because it is advanced in the loop header.
                continue;
            }
            const CellRay ray = cell_ray(x, y, grid.centroid);
            curve[cell] = cell_curve(true, index.boundary(ray), ray.length, region);
        }
    }
    return curve;
}

std::vector<double> boundary_cells(const RingsGrid& grid, std::span<const std::uint8_t> inside) {
    const RayIndex index(grid.rings, grid.centroid);
    // Cells outside keep 0.0, which reach_curve turns into a strength of 0, since a boundary that
    // small is rejected by the curve.
    std::vector<double> boundary(inside.size(), 0.0);
    std::size_t cell = 0;
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x, ++cell) {
            if (inside[cell]) {
                boundary[cell] = index.boundary(cell_ray(x, y, grid.centroid));
            }
        }
    }
    return boundary;
}

float reach_curve(double boundary, double length, double region) {
    // Lets a boundary kept from boundary_cells be turned into strengths for another region without
    // casting the rays again.
    return cell_curve(true, boundary, length, region);
}

}  // namespace close_shape_detail

using close_shape_detail::RingsGrid;

CloseShapeGrid close_shape_grid(const VectorPath& path, long long padding) {
    if (padding < -max_close_shape_padding || padding > max_close_shape_padding) {
        throw GlassError("padding " + std::to_string(padding) + " is out of range (at most " +
                         std::to_string(max_close_shape_padding) + " cells either way)");
    }
    const std::size_t count = path.count_points();
    // Tested on the count alone, before get_all_points builds the list of points.
    if (count > max_close_shape_points) {
        throw GlassError("the outline has " + std::to_string(count) + " points; at most " +
                         std::to_string(max_close_shape_points) + " are allowed");
    }
    const std::vector<std::vector<Point>> rings{path.get_all_points()};
    // The variable hides the function of the same name from here on, hence the qualified call.
    RingsGrid rings_grid = close_shape_detail::rings_grid(rings, padding);
    CloseShapeGrid grid;
    grid.width = rings_grid.width;
    grid.height = rings_grid.height;
    grid.centroid = rings_grid.centroid;
    // An outline without area comes back with no rings, and front() on an empty vector would be
    // undefined.
    if (!rings_grid.rings.empty()) {
        grid.polygon = std::move(rings_grid.rings.front());
    }
    return grid;
}

bool GlassRenderer::_point_on_line_segment(double x, double y, double x1, double y1, double x2, double y2) {
    return on_segment(x, y, x1, y1, x2, y2);
}

std::vector<std::uint8_t> GlassRenderer::_point_in_polygon_mask(std::span<const Point> polygon, int width,
                                                                int height) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    // Answered here because rings_mask would still mark the cells on the edges of a one- or
    // two-point polygon.
    if (polygon.size() < 3) {
        return std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                         0);
    }
    const std::vector<std::vector<Point>> rings{std::vector<Point>(polygon.begin(), polygon.end())};
    return rings_mask(rings, width, height, FillRule::evenodd);
}

std::vector<double> GlassRenderer::_ray_polygon_intersection_distance(std::span<const Point> polygon,
                                                                      Point centroid, int width, int height) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    const std::vector<std::vector<Point>> rings{std::vector<Point>(polygon.begin(), polygon.end())};
    // The index and the rays must be given the same centroid, as the rays start there.
    const RayIndex index(rings, centroid);
    std::vector<double> distance(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::size_t cell = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            distance[cell++] = index.boundary(cell_ray(x, y, centroid));
        }
    }
    return distance;
}

RatioField<float> outline_field(std::span<const std::vector<Point>> rings, FillRule rule, double max_ratio,
                                long long padding, double region) {
    // Made outside the try block so that the handler can name the grid's size.
    const RingsGrid grid = close_shape_detail::rings_grid(rings, padding);
    try {
        RatioField<float> field = zero_field(grid.width, grid.height);
        if (field.cells.empty()) {
            return field;
        }
        // A single ring of fewer than 3 points has no inside.
        if (grid.rings.size() == 1 && grid.rings.front().size() < 3) {
            return field;
        }

        // The work is counted before it is done, so an outline that would
        // take minutes (a zigzag of a hundred thousand edges across its
        // whole grid) is refused at once.
        const auto budget = static_cast<double>(max_close_shape_work);
        double work = close_shape_detail::mask_work(grid);
        // The first check stands on its own because the rays can only be counted once the mask
        // exists, and building the mask is itself the work being limited here.
        if (work > budget) {
            close_shape_detail::refuse_work(grid.width, grid.height);
        }
        const std::vector<std::uint8_t> inside = close_shape_detail::inside_mask(grid, rule);
        work += close_shape_detail::boundary_work(grid, inside);
        if (work > budget) {
            close_shape_detail::refuse_work(grid.width, grid.height);
        }
        const std::vector<float> curve = close_shape_detail::curve_cells(grid, inside, region);
        const float ratio = to_float(max_ratio);
        for (std::size_t cell = 0; cell < curve.size(); ++cell) {
            // Cells outside keep the 0.0 they were made with, for the reason given in cell_ratio.
            if (inside[cell]) {
                field.cells[cell] = ratio * curve[cell];
            }
        }
        return field;
    } catch (const std::bad_alloc&) {
        throw GlassError("not enough memory for a " + std::to_string(grid.width) + " x " +
                         std::to_string(grid.height) + " glass");
    }
}

RatioField<float> GlassRenderer::get_close_shape_alpha(const VectorPath& path, double max_ratio,
                                                       long long padding, double region) const {
    // Called only for the error it throws: an outline over the limit never gets past its checks,
    // so the points are not gathered below.
    if (path.count_points() > max_close_shape_points) {
        (void)close_shape_grid(path, padding);
    }
    const std::vector<std::vector<Point>> rings{path.get_all_points()};
    return outline_field(rings, FillRule::evenodd, max_ratio, padding, region);
}

RatioField<float> close_shape_field_direct(const VectorPath& path, double max_ratio, long long padding,
                                           double region) {
    const CloseShapeGrid grid = close_shape_grid(path, padding);
    RatioField<float> field = zero_field(grid.width, grid.height);
    if (field.cells.empty()) {
        return field;
    }

    const std::vector<Edge> edges = polygon_edges(grid.polygon, grid.centroid);
    const float ratio = to_float(max_ratio);
    std::size_t cell = 0;
    for (int yi = 0; yi < grid.height; ++yi) {
        for (int xi = 0; xi < grid.width; ++xi, ++cell) {
            const auto x = static_cast<double>(xi);
            const auto y = static_cast<double>(yi);
            bool on_edge = false;
            bool flag = false;
            for (const Edge& e : edges) {
                on_edge = on_edge || on_segment(x, y, e.x1, e.y1, e.x2, e.y2);
                // straddles goes first, so a flat edge never reaches the division in crossing_x.
                // Each crossing to the right of the cell flips the flag, which is the even-odd
                // rule that the mask applies by rows.
                if (straddles(y, e.y1, e.y2) && x < crossing_x(y, e.x1, e.y1, e.x2, e.y2)) {
                    flag = !flag;
                }
            }
            const bool inside = edges.size() >= 3 && (on_edge || flag);
            const CellRay ray = cell_ray(x, y, grid.centroid);
            double best = 0.0;
            bool found = false;
            for (const Edge& e : edges) {
                meet_edge(e, ray.ux, ray.uy, best, found);
            }
            // A ray that meets no edge uses a boundary of 1.0, as
            // _ray_polygon_intersection_distance does.
            field.cells[cell] = cell_ratio(inside, found ? best : 1.0, ray.length, region, ratio);
        }
    }
    return field;
}

}  // namespace glass
