#include "fields/glass_distance_field.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <vector>

#include "fields/bezier.h"
#include "fields/segment_reach.h"
#include "glass/errors.h"
#include "support/user_text.h"

namespace glass {
namespace {

using detail::make_segment;
using detail::Segment;
using detail::squared_distance;

// 0.05 times the strength curve of d / h inside the half width, 0 beyond.
inline double stroke_ratio(double d, double h) {
    if (d <= h) {
        const double t = d / h;
        return 0.05 * (5.5 * t * t - 2 * t * t * t);
    }
    return 0.0;
}

// Refuses fewer than one interval.
void check_steps(int num_points) {
    if (num_points < 1) {
        throw GlassError("采样段数必须至少为1: " + std::to_string(num_points));
    }
}

// Room for num_points + 1 samples; refuses fewer than one interval.
std::vector<Point> sample_storage(int num_points) {
    check_steps(num_points);
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(num_points) + 1);
    return points;
}

std::string format_real_for_message(double value) {
    return format_path_number(PathNumber{value});
}

// An upper bound of the cell visits of lower_to_nearest_segments: every
// segment's box widened by the reach, clipped to the grid.
double stroke_field_visits(std::span<const Point> path, const detail::CellGrid& grid, double reach) {
    const auto width = static_cast<double>(grid.width);
    const auto height = static_cast<double>(grid.height);
    const auto box = [&](Point a, Point b) {
        return std::min(height, std::abs(b.y - a.y) + 2 * reach + 1) *
               std::min(width, std::abs(b.x - a.x) + 2 * reach + 1);
    };
    if (path.size() == 1) {
        return box(path[0], path[0]);
    }
    double visits = 0;
    for (std::size_t i = 1; i < path.size(); ++i) {
        visits += box(path[i - 1], path[i]);
    }
    return visits;
}

StrokeField zeroed_field(const StrokeFieldBounds& bounds, double fill) {
    StrokeField field;
    field.width = static_cast<int>(bounds.width);
    field.height = static_cast<int>(bounds.height);
    try {
        field.cells.assign(static_cast<std::size_t>(bounds.width * bounds.height), fill);
    } catch (const std::bad_alloc&) {
        throw GlassError("not enough memory for a " + std::to_string(bounds.width) + " x " +
                         std::to_string(bounds.height) + " glass");
    }
    return field;
}

}  // namespace

std::vector<Point> VectorRenderer::_line_points(Point p1, Point p2, int num_points) {
    auto points = sample_storage(num_points);
    const double n = num_points;
    for (int i = 0; i <= num_points; ++i) {
        const double t = i / n;
        points.push_back({p1.x + (p2.x - p1.x) * t, p1.y + (p2.y - p1.y) * t});
    }
    return points;
}

std::vector<Point> VectorRenderer::_quadratic_bezier_points(Point p0, Point p1, Point p2, int num_points) {
    check_steps(num_points);
    return bezier::quadratic_points(p0, p1, p2, num_points);
}

std::vector<Point> VectorRenderer::_cubic_bezier_points(Point p0, Point p1, Point p2, Point p3,
                                                        int num_points) {
    check_steps(num_points);
    return bezier::cubic_points(p0, p1, p2, p3, num_points);
}

namespace {

// The command words of a centre path, read once into a kind.
enum class StepKind { move, line, quad, cubic, end, other };

StepKind step_kind(std::string_view name) {
    struct Word {
        std::string_view name;
        StepKind kind;
    };
    static constexpr Word words[] = {{"move", StepKind::move},
                                     {"lineto", StepKind::line},
                                     {"quadto", StepKind::quad},
                                     {"cubicto", StepKind::cubic},
                                     {"end", StepKind::end}};
    for (const Word& word : words) {
        if (word.name == name) {
            return word.kind;
        }
    }
    return StepKind::other;
}

// The points a step adds to the centre path (at most).
std::size_t step_points(StepKind kind) {
    switch (kind) {
        case StepKind::move:
            return 1;
        case StepKind::line:
            return 50;
        case StepKind::quad:
        case StepKind::cubic:
            return 60;
        case StepKind::end:
            return 30;
        case StepKind::other:
            break;
    }
    return 0;
}

}  // namespace

const std::vector<Point>& DistanceFieldRenderer::calculate_center_path(
    std::span<const PathCommand> commands) {
    std::vector<Point> path;
    Point current{0.0, 0.0};
    bool has_start = false;
    Point start;

    const auto params = [](const PathCommand& command, std::size_t count) {
        if (command.params.size() != count) {
            throw GlassError("路径命令参数个数错误: " + excerpt(command.text()));
        }
        std::array<double, 6> values{};
        for (std::size_t i = 0; i < count; ++i) {
            values[i] = to_real(command.params[i]);
        }
        return values;
    };
    const auto append_after_first = [&path](const std::vector<Point>& samples) {
        path.insert(path.end(), samples.begin() + 1, samples.end());
    };

    // Counted before anything is sampled, so a huge command list costs nothing.
    std::size_t points = 0;
    // Each command's name is read once, here; the walk below switches on it.
    std::vector<StepKind> kinds;
    kinds.reserve(commands.size());
    for (const PathCommand& command : commands) {
        const StepKind kind = step_kind(command.name);
        kinds.push_back(kind);
        points += step_points(kind);
    }
    if (points > max_center_path_points) {
        throw GlassError("中心路径点过多: " + std::to_string(commands.size()) + " 个命令约 " +
                         std::to_string(points) + " 个点 (最多" + std::to_string(max_center_path_points) +
                         "个)");
    }
    path.reserve(points);

    for (std::size_t i = 0; i < commands.size(); ++i) {
        const PathCommand& command = commands[i];
        switch (kinds[i]) {
            case StepKind::move: {
                const auto v = params(command, 2);
                current = {v[0], v[1]};
                if (!has_start) {
                    start = current;
                    has_start = true;
                }
                path.push_back(current);
                break;
            }
            case StepKind::line: {
                const auto v = params(command, 2);
                const Point to{v[0], v[1]};
                append_after_first(_line_points(current, to, 50));
                current = to;
                break;
            }
            case StepKind::quad: {
                const auto v = params(command, 4);
                const Point to{v[2], v[3]};
                append_after_first(_quadratic_bezier_points(current, {v[0], v[1]}, to, 60));
                current = to;
                break;
            }
            case StepKind::cubic: {
                const auto v = params(command, 6);
                const Point to{v[4], v[5]};
                append_after_first(_cubic_bezier_points(current, {v[0], v[1]}, {v[2], v[3]}, to, 60));
                current = to;
                break;
            }
            case StepKind::end:
                if (has_start && (current.x != start.x || current.y != start.y)) {
                    append_after_first(_line_points(current, start, 30));
                    current = start;
                }
                break;
            case StepKind::other:
                break;
        }
    }
    center_path = std::move(path);
    return center_path;
}

double DistanceFieldRenderer::distance_to_path(double x, double y) const {
    return path_distance(center_path, x, y);
}

double DistanceFieldRenderer::_point_to_segment_distance(Point point, Point seg_start, Point seg_end) {
    return std::sqrt(squared_distance(point.x, point.y, make_segment(seg_start, seg_end)));
}

double path_distance(std::span<const Point> path, double x, double y) {
    if (path.empty()) {
        return std::numeric_limits<double>::infinity();
    }
    if (path.size() == 1) {
        return DistanceFieldRenderer::_point_to_segment_distance({x, y}, path[0], path[0]);
    }
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const double d = DistanceFieldRenderer::_point_to_segment_distance({x, y}, path[i], path[i + 1]);
        if (d < best) {
            best = d;
        }
    }
    return best;
}

StrokeFieldBounds stroke_field_bounds(std::span<const Point> center_path, double stroke_width) {
    if (center_path.empty()) {
        throw GlassError("中心路径为空, 无法计算距离场");
    }
    const double h = stroke_width / 2;
    if (!std::isfinite(stroke_width) || !(h > 0.0)) {
        throw GlassError("描边宽度必须是大于0的有限数: " + format_real_for_message(stroke_width));
    }
    const auto [min_x, max_x, min_y, max_y] = detail::finite_path_box(center_path);

    // Cell positions are whole numbers held in doubles; keeping them below
    // 2^52 keeps every one of them and its neighbour exact.
    constexpr double position_limit = 4503599627370496.0;
    const std::array<double, 4> edges{min_x - h, max_x + h, min_y - h, max_y + h};
    for (double edge : edges) {
        if (!(std::abs(edge) < position_limit)) {
            throw GlassError("路径坐标过大, 无法计算距离场: " + format_real_for_message(edge));
        }
    }
    StrokeFieldBounds bounds;
    bounds.x_min = static_cast<long long>(std::trunc(edges[0]));
    bounds.y_min = static_cast<long long>(std::trunc(edges[2]));
    const long long x_max = static_cast<long long>(std::trunc(edges[1])) + 1;
    const long long y_max = static_cast<long long>(std::trunc(edges[3])) + 1;
    bounds.width = x_max - bounds.x_min + 1;
    bounds.height = y_max - bounds.y_min + 1;

    const std::string size = std::to_string(bounds.width) + " x " + std::to_string(bounds.height);
    if (bounds.width > 65535 || bounds.height > 65535) {
        throw RangeError("距离场尺寸超出范围: " + size + " (每边最多65535)");
    }
    if (bounds.width * bounds.height > max_stroke_field_cells) {
        throw GlassError("距离场过大: " + size + " (最多" + std::to_string(max_stroke_field_cells) +
                         "个单元)");
    }
    return bounds;
}

StrokeField stroke_ratio_field_direct(std::span<const Point> center_path, double stroke_width) {
    const StrokeFieldBounds bounds = stroke_field_bounds(center_path, stroke_width);
    const double h = stroke_width / 2;
    StrokeField field = zeroed_field(bounds, 0.0);
    for (long long by = 0; by < bounds.height; ++by) {
        for (long long bx = 0; bx < bounds.width; ++bx) {
            const double d = path_distance(center_path, static_cast<double>(bounds.x_min + bx),
                                           static_cast<double>(bounds.y_min + by));
            field.cells[static_cast<std::size_t>(by * bounds.width + bx)] = stroke_ratio(d, h);
        }
    }
    return field;
}

StrokeField stroke_ratio_field(std::span<const Point> center_path, double stroke_width) {
    const StrokeFieldBounds bounds = stroke_field_bounds(center_path, stroke_width);
    const double h = stroke_width / 2;
    const detail::CellGrid grid{static_cast<double>(bounds.x_min), static_cast<double>(bounds.y_min),
                                bounds.width, bounds.height};
    const double reach = detail::safe_reach(grid, h);
    if (const double visits = stroke_field_visits(center_path, grid, reach);
        visits > max_stroke_field_visits) {
        char figures[160];
        std::snprintf(figures, sizeof figures, "%zu 个中心点, 描边宽度 %s, 约 %.3g 次单元计算 (最多 %.3g 次)",
                      center_path.size(), format_real_for_message(stroke_width).c_str(), visits,
                      max_stroke_field_visits);
        throw GlassError(std::string("描边计算量过大: ") + figures);
    }
    StrokeField field = zeroed_field(bounds, std::numeric_limits<double>::infinity());
    detail::lower_to_nearest_segments(center_path, grid, reach, field.cells.data());
    for (double& cell : field.cells) {
        cell = stroke_ratio(std::sqrt(cell), h);
    }
    return field;
}

namespace detail {

PathBox finite_path_box(std::span<const Point> path) {
    PathBox box{path[0].x, path[0].x, path[0].y, path[0].y};
    for (const Point& p : path) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            throw GlassError("路径坐标不是有限数值: (" + format_real_for_message(p.x) + ", " +
                             format_real_for_message(p.y) + ")");
        }
        box.min_x = std::min(box.min_x, p.x);
        box.max_x = std::max(box.max_x, p.x);
        box.min_y = std::min(box.min_y, p.y);
        box.max_y = std::max(box.max_y, p.y);
    }
    return box;
}

double safe_reach(const CellGrid& grid, double h) {
    // A cell gets a value only through a segment whose computed distance is
    // within h. Rounding moves a computed distance by a few ulps of the
    // coordinates, so reach = h plus one cell plus far more than those ulps:
    // every segment that can decide a cell's value visits it.
    const double scale =
        std::max({std::abs(grid.x0), std::abs(grid.y0), std::abs(grid.x0 + static_cast<double>(grid.width)),
                  std::abs(grid.y0 + static_cast<double>(grid.height))}) +
        h;
    return h + 1.0 + scale * 0x1p-40;
}

namespace {

// Every cell within `reach` of the segment a..b, by rows.
void lower_to_segment(Point a, Point b, const CellGrid& grid, double reach, double* best) {
    const double last_column = static_cast<double>(grid.width - 1);
    const double last_row = static_cast<double>(grid.height - 1);
    const double x0 = grid.x0;
    const double y0 = grid.y0;
    const Segment segment = make_segment(a, b);
    const double row_lo = std::max(0.0, std::ceil(std::min(a.y, b.y) - reach - y0));
    const double row_hi = std::min(last_row, std::floor(std::max(a.y, b.y) + reach - y0));
    for (double row = row_lo; row <= row_hi; row += 1.0) {
        const double py = y0 + row;
        // The part of the segment within `reach` rows of py, widened by
        // `reach` sideways, holds every cell of this row it can decide.
        double t0 = 0.0;
        double t1 = 1.0;
        if (a.y != b.y) {
            const double dy = b.y - a.y;
            const double ta = (py - reach - a.y) / dy;
            const double tb = (py + reach - a.y) / dy;
            t0 = std::max(0.0, std::min(ta, tb));
            t1 = std::min(1.0, std::max(ta, tb));
            if (t0 > t1) {
                continue;
            }
        }
        const double xa = a.x + t0 * (b.x - a.x);
        const double xb = a.x + t1 * (b.x - a.x);
        const double col_lo = std::max(0.0, std::ceil(std::min(xa, xb) - reach - x0));
        const double col_hi = std::min(last_column, std::floor(std::max(xa, xb) + reach - x0));
        if (col_lo > col_hi) {
            continue;
        }
        const auto first = static_cast<long long>(col_lo);
        const auto last = static_cast<long long>(col_hi);
        double* cells = best + static_cast<long long>(row) * grid.width;
        double px = x0 + col_lo;
        for (long long column = first; column <= last; ++column, px += 1.0) {
            const double sq = squared_distance(px, py, segment);
            if (sq < cells[column]) {
                cells[column] = sq;
            }
        }
    }
}

struct Box {
    double x_lo;
    double y_lo;
    double x_hi;
    double y_hi;

    static Box of(Point a, Point b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }
    Box joined(const Box& o) const {
        return {std::min(x_lo, o.x_lo), std::min(y_lo, o.y_lo), std::max(x_hi, o.x_hi),
                std::max(y_hi, o.y_hi)};
    }
    double side() const { return std::max(x_hi - x_lo, y_hi - y_lo); }
    Box grown(double by) const { return {x_lo - by, y_lo - by, x_hi + by, y_hi + by}; }

    // Squared distance from (px, py) to the box, 0 inside it.
    double squared_distance_to(double px, double py) const {
        const double dx = std::max({x_lo - px, 0.0, px - x_hi});
        const double dy = std::max({y_lo - py, 0.0, py - y_hi});
        return dx * dx + dy * dy;
    }
};

// Consecutive items (segments, or runs of segments) and the box around them.
struct Run {
    std::size_t first;
    std::size_t count;
    Box box;
};

// Gathers consecutive items into runs of at most `most` items whose box has
// no side over `side`.
template <typename BoxOf>
std::vector<Run> runs_of(std::size_t items, BoxOf box_of, std::size_t most, double side) {
    std::vector<Run> runs;
    for (std::size_t i = 0; i < items; ++i) {
        const Box box = box_of(i);
        if (!runs.empty()) {
            Run& run = runs.back();
            const Box joined = run.box.joined(box);
            if (run.count < most && joined.side() <= side) {
                run.box = joined;
                ++run.count;
                continue;
            }
        }
        runs.push_back({i, 1, box});
    }
    return runs;
}

// Calls cell(px, py, value) for every cell of the grid within `reach` of the
// box.
template <typename Cell>
void for_cells_near(const Box& box, const CellGrid& grid, double reach, double* best, Cell cell) {
    const double row_lo = std::max(0.0, std::ceil(box.y_lo - reach - grid.y0));
    const double row_hi =
        std::min(static_cast<double>(grid.height - 1), std::floor(box.y_hi + reach - grid.y0));
    const double col_lo = std::max(0.0, std::ceil(box.x_lo - reach - grid.x0));
    const double col_hi =
        std::min(static_cast<double>(grid.width - 1), std::floor(box.x_hi + reach - grid.x0));
    if (col_lo > col_hi) {
        return;
    }
    const auto first = static_cast<long long>(col_lo);
    const auto last = static_cast<long long>(col_hi);
    for (double row = row_lo; row <= row_hi; row += 1.0) {
        const double py = grid.y0 + row;
        double* cells = best + static_cast<long long>(row) * grid.width;
        double px = grid.x0 + col_lo;
        for (long long column = first; column <= last; ++column, px += 1.0) {
            cell(px, py, cells[column]);
        }
    }
}

}  // namespace

void lower_to_nearest_segments(std::span<const Point> path, const CellGrid& grid, double reach,
                               double* best) {
    if (path.size() == 1) {
        lower_to_segment(path[0], path[0], grid, reach, best);
    }
    if (path.size() < 2) {
        return;
    }

    // Densely sampled paths put hundreds of short segments within reach of a
    // cell, of which one or two decide it. Short segments are gathered into
    // runs and runs of runs; a cell skips a whole run when even the run's box
    // is no nearer than what the cell already holds. Every distance still
    // comes from squared_distance, so the minimum is the same bit for bit.
    //
    // A computed distance to a segment falls short of the true one by a few
    // ulps of the coordinates at most, so boxes are grown by far more than
    // that before they are compared: a skipped segment could not have
    // lowered the cell.
    double largest =
        std::max({std::abs(grid.x0), std::abs(grid.y0), std::abs(grid.x0 + static_cast<double>(grid.width)),
                  std::abs(grid.y0 + static_cast<double>(grid.height))});
    for (const Point& p : path) {
        largest = std::max({largest, std::abs(p.x), std::abs(p.y)});
    }
    const double margin = (largest + reach) * 0x1p-40;
    const double reach_sq = reach * reach;
    const double short_side = std::max(1.0, reach / 2);
    const double group_side = std::max(2.0, reach);
    constexpr std::size_t per_run = 8;

    std::vector<Segment> segments;
    std::vector<Box> boxes;
    segments.reserve(path.size() - 1);
    boxes.reserve(path.size() - 1);
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const Box box = Box::of(path[i], path[i + 1]);
        if (!(box.side() <= short_side)) {
            lower_to_segment(path[i], path[i + 1], grid, reach, best);
            continue;
        }
        segments.push_back(make_segment(path[i], path[i + 1]));
        boxes.push_back(box);
    }
    if (segments.empty()) {
        return;
    }
    const std::vector<Run> runs = runs_of(
        segments.size(), [&](std::size_t i) { return boxes[i]; }, per_run, short_side);
    const std::vector<Run> run_groups = runs_of(
        runs.size(), [&](std::size_t i) { return runs[i].box; }, per_run, group_side);
    std::vector<Box> grown_runs;
    grown_runs.reserve(runs.size());
    for (const Run& run : runs) {
        grown_runs.push_back(run.box.grown(margin));
    }

    // A first value for every cell near a group, from its middle segment,
    // so the skipping below starts close to the answer.
    for (const Run& group : run_groups) {
        const Run& middle_run = runs[group.first + group.count / 2];
        const Segment& middle = segments[middle_run.first + middle_run.count / 2];
        for_cells_near(group.box, grid, reach, best, [&](double px, double py, double& cell) {
            const double sq = squared_distance(px, py, middle);
            if (sq < cell) {
                cell = sq;
            }
        });
    }
    // Cells close to the path get a second, nearer first value from the
    // middle segment of each run, where a group's middle is too far along.
    const double close = std::min(reach, 4.0);
    for (const Run& run : runs) {
        const Segment& middle = segments[run.first + run.count / 2];
        for_cells_near(run.box, grid, close, best, [&](double px, double py, double& cell) {
            const double sq = squared_distance(px, py, middle);
            if (sq < cell) {
                cell = sq;
            }
        });
    }
    for (const Run& group : run_groups) {
        const Box group_box = group.box.grown(margin);
        for_cells_near(group.box, grid, reach, best, [&](double px, double py, double& cell) {
            const double group_sq = group_box.squared_distance_to(px, py);
            if (group_sq >= cell || group_sq > reach_sq) {
                return;
            }
            for (std::size_t r = group.first; r < group.first + group.count; ++r) {
                const double run_sq = grown_runs[r].squared_distance_to(px, py);
                if (run_sq >= cell || run_sq > reach_sq) {
                    continue;
                }
                const Run& run = runs[r];
                for (std::size_t s = run.first; s < run.first + run.count; ++s) {
                    const double sq = squared_distance(px, py, segments[s]);
                    if (sq < cell) {
                        cell = sq;
                    }
                }
            }
        });
    }
}

}  // namespace detail

}  // namespace glass
