#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "data/point.h"
#include "support/text_number.h"

namespace glass {

// The records of a closed outline. Plain values; every coordinate is a real.
struct MoveCommand {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const MoveCommand&, const MoveCommand&) = default;
};

struct LineToCommand {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const LineToCommand&, const LineToCommand&) = default;
};

// Cubic Bezier curve with controls (x1, y1), (x2, y2) to (x, y). SVG import
// makes these.
struct BezierToCommand {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const BezierToCommand&, const BezierToCommand&) = default;
};

struct QuadraticToCommand {
    double x1 = 0.0;
    double y1 = 0.0;
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const QuadraticToCommand&, const QuadraticToCommand&) = default;
};

// The same geometry as BezierToCommand, made by a "cubicto" line.
struct CubicToCommand {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const CubicToCommand&, const CubicToCommand&) = default;
};

struct EndCommand {
    friend bool operator==(const EndCommand&, const EndCommand&) = default;
};

// Which cells a set of closed rings fills, as SVG's fill-rule and clip-rule
// read it: nonzero winding (SVG's default) or even-odd crossings (the Close
// Shape panel's lines).
enum class FillRule { nonzero, evenodd };

// One record of a VectorPath: exactly one of the six kinds.
using VectorCommand =
    std::variant<MoveCommand, LineToCommand, BezierToCommand, QuadraticToCommand, CubicToCommand, EndCommand>;

// The record's type name, e.g. "MoveCommand".
std::string_view command_type_name(const VectorCommand& command);

// The record's text form: its type name and its fields as name=value pairs,
// e.g. "MoveCommand(x=1.0, y=2.0)" or "EndCommand()". Reals take the shortest
// form that reads back to the same value ("1.0", "0.1", "1e-05", "1e+16").
std::string to_string(const VectorCommand& command);

// The text forms of a list of records, "[A, B, ...]".
std::string to_string(std::span<const VectorCommand> commands);

// Reads a plain decimal: an optional minus, digits, an optional point and
// fraction (".5" and "5." included); nothing for any other text (a plus sign,
// an exponent, "1.2.3", "-"). A value beyond the double range reads as an
// infinity, one too small for it as zero, both keeping the sign.
std::optional<double> parse_plain_decimal(std::string_view text);

// The outline's bounding box; all zero for an empty outline.
struct BoundingBox {
    double min_x = 0.0;
    double min_y = 0.0;
    double max_x = 0.0;
    double max_y = 0.0;
    friend bool operator==(const BoundingBox&, const BoundingBox&) = default;
};

// An ordered list of command records describing a closed outline. Everything
// but the list itself is computed on demand.
class VectorPath {
public:
    // Number of steps each curve is flattened into.
    static constexpr int curve_samples = 100;

    std::vector<VectorCommand> commands;

    // Appends the record to `commands`.
    void add_command(const VectorCommand& command);

    // Reads one command line: "move(x, y)", "lineto(x, y)",
    // "bezierto(x1, y1, x2, y2, x, y)", "quadto(x1, y1, x, y)",
    // "cubicto(x1, y1, x2, y2, x, y)" or "end", without regard to case, with
    // white space allowed around every part and underscores ignored in all but
    // the move word. Text after the closing parenthesis is ignored. Numbers are
    // plain decimals (no plus sign, no exponent). White space and digits mean
    // the ASCII ones only. Throws GlassError "无法解析命令: {line}" (the line
    // trimmed and lower-cased) when no form fits, and a GlassError naming the
    // number when a captured number is malformed (such as "1.2.3"). Does not
    // touch the path.
    static VectorCommand parse_command_string(std::string_view command_str);

    // (true, "") for a path that starts with a move and ends with an end;
    // otherwise false with "路径为空", "路径必须以move命令开始" or
    // "路径必须以end命令结束". Records in between are not examined.
    std::pair<bool, std::string> validate() const;

    // Number of points get_all_points() would return, without making them.
    std::size_t count_points() const;

    // The outline: move and line end points, and each curve flattened into
    // 100 further points. Records before the first move add nothing; no
    // closing point is added.
    std::vector<Point> get_all_points() const;

    // The outline as rings, one per subpath: a move starts a ring and an end
    // closes it. A drawing record after an end with no move between starts
    // a ring at the closed ring's start, as SVG continues a path after Z.
    // With no such record the rings, joined, are get_all_points().
    std::vector<std::vector<Point>> get_rings() const;

    // Minimum and maximum of x and y over the outline, or all zero.
    BoundingBox get_bounding_box() const;

    // Centre of the bounding box.
    Point get_center_point() const;

    // num_samples + 1 points of the cubic curve at t = i / num_samples, the
    // first and last being p0 and p3. Throws GlassError for num_samples < 1.
    static std::vector<Point> _sample_bezier_curve(Point p0, Point p1, Point p2, Point p3, int num_samples);

    // num_samples + 1 points of the quadratic curve, as above.
    static std::vector<Point> _sample_quadratic_curve(Point p0, Point p1, Point p2, int num_samples);

    // The same result as _sample_bezier_curve.
    static std::vector<Point> _sample_cubic_curve(Point p0, Point p1, Point p2, Point p3, int num_samples);
};

}  // namespace glass
