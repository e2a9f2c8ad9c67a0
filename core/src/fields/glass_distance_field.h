#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/point.h"
#include "fields/path_command.h"
#include "fields/ratio_field.h"
#include "glass/glass_buffer.h"
#include "glass/image.h"
#include "support/console_lines.h"

namespace glass {

// Curve samplers shared by the stroke renderers.
class VectorRenderer {
public:
    // num_points + 1 points p1 + (p2 - p1) * t for t = i / num_points.
    // Throws GlassError when num_points is below 1.
    static std::vector<Point> _line_points(Point p1, Point p2, int num_points = 50);

    // num_points + 1 points of the quadratic Bezier curve p0, p1, p2.
    static std::vector<Point> _quadratic_bezier_points(Point p0, Point p1, Point p2, int num_points = 60);

    // num_points + 1 points of the cubic Bezier curve p0 .. p3.
    static std::vector<Point> _cubic_bezier_points(Point p0, Point p1, Point p2, Point p3,
                                                   int num_points = 60);
};

// The centre path of a stroke and the distance to it.
class DistanceFieldRenderer : public VectorRenderer {
public:
    // The polyline of the last calculate_center_path; empty at construction.
    std::vector<Point> center_path;

    // Flattens the commands into one unbroken polyline (a later move does not
    // lift the pen; end closes to the first move's point), stores it in
    // center_path and returns it. Unknown names are skipped. Throws GlassError
    // for a command with fewer parameters than its name needs.
    const std::vector<Point>& calculate_center_path(std::span<const PathCommand> commands);

    // Shortest distance from (x, y) to center_path; +inf when it is empty.
    double distance_to_path(double x, double y) const;

    // Distance from `point` to the segment seg_start..seg_end.
    static double _point_to_segment_distance(Point point, Point seg_start, Point seg_end);

    // The stroke as a canvas_width x canvas_height picture: the centre path,
    // shrunk to fit inside the canvas less its padding (stroke_picture.h),
    // black with alpha trunc((1 - d / (w / 2)) * 255) at distance d from it,
    // every other pixel (255, 255, 255, 0). Leaves the scaled path in
    // center_path. Nothing for an empty centre path; on any failure (a width
    // that is not a finite number above 0, coordinates that are not finite,
    // a canvas that cannot be made) gives "距离场渲染失败: {e}" and a trace in
    // `trace` (when one is given) and returns nothing. Each segment visits
    // only the pixels within its reach.
    std::optional<RgbaImage> render_with_distance_field(std::span<const PathCommand> commands,
                                                        double stroke_width, int canvas_width = 600,
                                                        int canvas_height = 500,
                                                        ConsoleLines* trace = nullptr);

    // The same picture with the distance to the whole path evaluated at every
    // pixel of the stroke's box: the reference the fast one is checked against.
    std::optional<RgbaImage> render_with_distance_field_direct(std::span<const PathCommand> commands,
                                                               double stroke_width, int canvas_width = 600,
                                                               int canvas_height = 500,
                                                               ConsoleLines* trace = nullptr);

private:
    std::optional<RgbaImage> _render_picture(std::span<const PathCommand> commands, double stroke_width,
                                             int canvas_width, int canvas_height, bool direct,
                                             ConsoleLines* trace);
};

// Shortest distance from (x, y) to the polyline; +inf for no points, the
// distance to the point for one.
double path_distance(std::span<const Point> path, double x, double y);

// Where a stroke field lies: cell (0, 0) stands for the path-space point
// (x_min, y_min), and the field is width x height cells.
struct StrokeFieldBounds {
    long long x_min = 0;
    long long y_min = 0;
    long long width = 0;
    long long height = 0;
};

// The largest stroke field computed, in cells: the limit of every glass.
inline constexpr long long max_stroke_field_cells = max_glass_cells;

// The most centre-path points a stroke may have (1,000,000: 20,000 lineto
// commands of 50 samples each), checked before the path is built.
inline constexpr std::size_t max_center_path_points = 1'000'000;

// The most cell visits a stroke field may take: each segment of the centre
// path visits the cells of its box widened by the half width, so the work
// grows with points x stroke width squared. 10^9 visits take about three
// seconds on one core of the machine the limits were measured on.
inline constexpr double max_stroke_field_visits = 1e9;

// Bounds of the field of `center_path` with half width stroke_width / 2.
// Throws GlassError for an empty path, a width that is not a finite number
// above 0, a coordinate that is NaN or infinite or too large for whole-cell
// positions, and for a field above max_stroke_field_cells; RangeError for a
// side above 65535.
StrokeFieldBounds stroke_field_bounds(std::span<const Point> center_path, double stroke_width);

// The stroke ratio field: a cell at distance d <= h = stroke_width / 2 from
// the path holds 0.05 * (5.5 t^2 - 2 t^3) with t = d / h, every other cell 0.
// Each segment visits only the cells within its reach; the bytes equal those
// of stroke_ratio_field_direct. Throws as stroke_field_bounds.
StrokeField stroke_ratio_field(std::span<const Point> center_path, double stroke_width);

// The same field evaluated cell by cell over every segment: the reference the
// fast one is checked against.
StrokeField stroke_ratio_field_direct(std::span<const Point> center_path, double stroke_width);

}  // namespace glass
