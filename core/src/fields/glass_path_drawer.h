#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/point.h"
#include "glass/image.h"
#include "support/console_lines.h"

namespace glass {

// One command kind of the glass path drawer and the names of its number
// fields, in the order its text lists them.
struct DrawerCommandKind {
    std::string_view name;
    std::vector<std::string_view> fields;
};

// The kinds the drawer offers, in the selector's order: moveto (x, y),
// lineto (x, y), bezierto (x1, y1, x2, y2, x, y), quadto (x1, y1, x, y),
// cubicto (x1, y1, x2, y2, x, y), end (none).
const std::vector<DrawerCommandKind>& drawer_command_kinds();

// The kind of that name; throws GlassError for an unknown name.
const DrawerCommandKind& drawer_command_kind(std::string_view name);

// The stored text of a command: "moveto(100.0, 50.0)", each value in the
// shortest form that reads back to the same double ("end" for end). Throws
// GlassError when the count does not fit the kind or a value is not finite.
std::string drawer_command_text(std::string_view kind, std::span<const double> values);

// Reads one line in the form of the stored texts (blanks around the line and
// its numbers allowed) and returns the stored text. Throws GlassError naming
// the line when it is not one of the kinds with its count of finite numbers.
std::string canonical_drawer_command(std::string_view line);

// The polyline of the stored command texts: a moveto appends its point (the
// pen never lifts), lineto its end, each curve its 21 samples from the current
// point; drawing commands before the first moveto add nothing and "end" stops
// the walk. Throws GlassError for a text of a known kind whose numbers do not
// read.
std::vector<Point> drawer_path_points(std::span<const std::string> commands);

// The 21 points (segments + 1) of the cubic curve p0..p3 at t = i / segments.
std::vector<Point> get_bezier_segments(double x0, double y0, double x1, double y1, double x2, double y2,
                                       double x3, double y3, int segments = 20);
std::vector<Point> get_cubic_bezier_segments(double x0, double y0, double x1, double y1, double x2, double y2,
                                             double x3, double y3, int segments = 20);

// The points of the quadratic curve p0, p1, p2 at t = i / segments.
std::vector<Point> get_quadratic_bezier_segments(double x0, double y0, double x1, double y1, double x2,
                                                 double y2, int segments = 20);

// The stroke's cross profile: trunc(255 * (1 - u) * 0.5 + 128) clamped to
// 0..255, 255 on the centre line (u = 0) and 128 at the edge (u = 1).
int glass_stroke_profile(double u);

// The painters of a glass stroke. Everything painted is white; pixels that
// get an alpha keep the higher one, except in the caps, which replace it.
// Each visits the pixel box of its reach r around (cx, cy): x from
// max(0, trunc(cx - r)) to min(width, trunc(cx + r) + 1), row by row.
// Throws GlassError when a coordinate or size is not finite.
struct GlassPathPainter {
    // The stroke of the polyline (fewer than 2 points paint nothing) into
    // `draw`: caps at both ends, the segments' cross profile, dots at turns
    // of more than about 18.2 degrees, painted on a working picture of the
    // same size whose painted pixels are then copied. The caps' DEBUG lines
    // go to `trace` when one is given. Throws GlassError when the path is too long to paint or holds
    // coordinates that are not finite.
    // The segments are painted pixel by pixel; the bytes equal those of
    // draw_glass_path_direct.
    static void draw_glass_path(RgbaImage& draw, std::span<const Point> points, double stroke_width,
                                ConsoleLines* trace = nullptr);

    // The same picture with every sample point of every segment painted by
    // _draw_radial_gradient_around_point: the reference for the fast one.
    static void draw_glass_path_direct(RgbaImage& draw, std::span<const Point> points, double stroke_width,
                                       ConsoleLines* trace = nullptr);

    // The cross profile around one sample of a segment with unit normal
    // (nx, ny): pixels within 1.2 * half_width and within half_width of the
    // line get profile(normal distance / half_width), keeping the higher.
    static void _draw_radial_gradient_around_point(RgbaImage& pixels, double center_x, double center_y,
                                                   double nx, double ny, double half_width);

    // A round spot: pixels within `radius` get profile(distance / radius),
    // keeping the higher.
    static void _draw_radial_gradient_cap_pixels(RgbaImage& pixels, double center_x, double center_y,
                                                 double radius);

    // A half-disc cap behind (is_start) or beyond the end point along
    // (dx, dy), whose pixels are replaced by profile(normal distance /
    // radius); a round spot when (dx, dy) has no length. The DEBUG lines of
    // the cap and of its probe pixels go to `trace` when one is given.
    static void _draw_directional_cap(RgbaImage& pixels, double center_x, double center_y, double dx,
                                      double dy, double radius, bool is_start, ConsoleLines* trace = nullptr);

private:
    static void _draw_glass_path(RgbaImage& draw, std::span<const Point> points, double stroke_width,
                                 bool direct, ConsoleLines* trace);
};

// The drawer's picture: width x height pixels of (0, 0, 0, 0) with the glass
// stroke of the commands' polyline painted in, its DEBUG lines in `trace`
// when one is given. Throws GlassError when the drawing cannot be painted.
RgbaImage paint_glass_path_picture(std::span<const std::string> commands, long long stroke_width, int width,
                                   int height, ConsoleLines* trace = nullptr);

}  // namespace glass
