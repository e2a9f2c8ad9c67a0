/*
 * Reads drawer command texts, rewrites them in one fixed form, and paints the path they describe
 * as a white stroke whose alpha falls from the centre line to the rim. For painting, the texts are
 * walked into one list of points, which is drawn on a transparent layer: end caps first, then
 * segments, then discs at sharp corners. The layer is copied onto the picture last, so an
 * exception on the way leaves the picture as it was. The segment pass has two forms meant to give
 * the same pixels, one looping over samples and one over pixels.
 */
#include "fields/glass_path_drawer.h"

#include <re2/re2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "fields/glass_distance_field.h"
#include "glass/errors.h"
#include "support/text_number.h"
#include "support/user_text.h"

namespace glass {
namespace {

// The most sample points one drawing paints along its segments.
constexpr double max_drawing_samples = 16777216.0;

std::string real_text(double value) {
    return format_path_number(PathNumber{value});
}

std::string fixed2(double value) {
    // A huge double prints with more than 300 digits; snprintf cuts the text at 63 characters and
    // still ends it with a null.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

std::string truth(bool value) {
    return value ? "True" : "False";
}

// The pixels a painter of reach r around (cx, cy) visits, clipped to the
// picture. Computed in doubles, so no coordinate can overflow a pixel index.
struct PixelBox {
    // Half-open ranges: x0 <= x < x1 and y0 <= y < y1. The default is an empty box, so a loop over
    // it does nothing.
    int x0 = 0;
    int x1 = 0;
    int y0 = 0;
    int y1 = 0;
};

// Centre 10 and reach 6 cover columns 4..16, that is x0 = 4 and x1 = 17. Truncation rounds toward
// zero, so a reach that ends just left of column 0 still includes that column; the distance tests
// of the painters drop such pixels.
PixelBox pixel_box(double cx, double cy, double r, const RgbaImage& picture) {
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(r)) {
        throw GlassError("Cannot paint at (" + real_text(cx) + ", " + real_text(cy) + ") with reach " +
                         real_text(r) + ": not a finite number");
    }
    const auto span = [r](double c, int size, int& first, int& last) {
        const double lo = std::max(0.0, std::trunc(c - r));
        const double hi = std::min(static_cast<double>(size), std::trunc(c + r) + 1);
        if (lo < hi) {
            first = static_cast<int>(lo);
            last = static_cast<int>(hi);
        }
    };
    PixelBox box;
    span(cx, picture.width, box.x0, box.x1);
    span(cy, picture.height, box.y0, box.y1);
    // An axis that misses the picture keeps 0, 0 while the other may hold a range, so the whole
    // box is reset.
    if (box.x0 >= box.x1 || box.y0 >= box.y1) {
        return {};
    }
    return box;
}

// Overlapping samples, segments and corner discs meet here. The highest alpha offered stays, so
// overlaps do not add up and the order of these passes does not change the result.
inline void keep_higher(RgbaImage& picture, int x, int y, int alpha) {
    std::uint8_t* p = picture.pixel(x, y);
    if (alpha > p[3]) {
        p[0] = 255;
        p[1] = 255;
        p[2] = 255;
        p[3] = static_cast<std::uint8_t>(alpha);
    }
}

// Unlike keep_higher this can also lower an alpha, so it has to run before the passes that keep
// the higher value.
inline void replace(RgbaImage& picture, int x, int y, int alpha) {
    std::uint8_t* p = picture.pixel(x, y);
    p[0] = 255;
    p[1] = 255;
    p[2] = 255;
    p[3] = static_cast<std::uint8_t>(alpha);
}

// The expression has one group per number, and count may be at most 6, the size of the array
// match_numbers fills. The pointers refer to the statics of walk_patterns, which live until the
// program ends.
struct Pattern {
    std::string_view kind;
    std::size_t count;
    const RE2* re;
};

// The patterns the walk reads the numbers with, matched at the start of the
// text, in the order the kinds are recognised.
const std::array<Pattern, 5>& walk_patterns() {
    // A group stops at the next comma, the last one at the closing parenthesis. The groups
    // therefore hold raw text that read_real still has to accept.
    static const RE2 move(R"(moveto\(([^,]+),\s*([^)]+)\))");
    static const RE2 line(R"(lineto\(([^,]+),\s*([^)]+)\))");
    static const RE2 bezier(R"(bezierto\(([^,]+),\s*([^,]+),\s*([^,]+),\s*([^,]+),\s*([^,]+),\s*([^)]+)\))");
    static const RE2 quad(R"(quadto\(([^,]+),\s*([^,]+),\s*([^,]+),\s*([^)]+)\))");
    static const RE2 cubic(R"(cubicto\(([^,]+),\s*([^,]+),\s*([^,]+),\s*([^,]+),\s*([^,]+),\s*([^)]+)\))");
    static const std::array<Pattern, 5> patterns{{
        {"moveto", 2, &move},
        {"lineto", 2, &line},
        {"bezierto", 6, &bezier},
        {"quadto", 4, &quad},
        {"cubicto", 6, &cubic},
    }};
    return patterns;
}

// The numbers of a text that matches its pattern at the start; false when it
// does not match.
bool match_numbers(const Pattern& pattern, std::string_view text, std::array<double, 6>& values) {
    // Group 0 is the whole match, so number i sits in group i + 1. Only the start is anchored:
    // text after the closing parenthesis is ignored. The groups are views into the command text,
    // not copies.
    std::array<re2::StringPiece, 7> groups;
    if (!pattern.re->Match(re2::StringPiece(text.data(), text.size()), 0, text.size(), RE2::ANCHOR_START,
                           groups.data(), static_cast<int>(pattern.count) + 1)) {
        return false;
    }
    for (std::size_t i = 0; i < pattern.count; ++i) {
        const re2::StringPiece group = groups[i + 1];
        // A text of the wrong form only returns false, but one of the right form with an
        // unreadable number is an error that quotes the command.
        try {
            values[i] = read_real(std::string_view(group.data(), group.size()));
        } catch (const GlassError& e) {
            throw GlassError("Cannot read the numbers of '" + excerpt(text) + "': " + e.what());
        }
    }
    return true;
}

// One segment of the stroke and its sample points P + d * i / samples, as the
// segment pass paints them.
struct SampledSegment {
    // (px, py) is the start, (d_x, d_y) the whole vector to the end, not a unit vector, and (nx,
    // ny) the unit normal. The field samples counts steps, so the indices run from 0 to samples
    // inclusive. _draw_glass_path fills the struct by position, so the order of the fields
    // matters.
    double px;
    double py;
    double d_x;
    double d_y;
    double nx;
    double ny;
    long long samples;
    double half_width;
    double influence_range;
};

// What sample i does to pixel (x, y), evaluated exactly as
// _draw_radial_gradient_around_point does: its normal distance when the
// sample paints the pixel, else -1; `distance` gets the pixel's distance.
inline double sample_normal(const SampledSegment& s, long long i, int x, int y, int width, int height,
                            double& distance) {
    const double t = static_cast<double>(i) / static_cast<double>(s.samples);
    const double cx = s.px + s.d_x * t;
    const double cy = s.py + s.d_y * t;
    const double r = s.influence_range;
    const double dx = x - cx;
    const double dy = y - cy;
    // Set before the box test, because paint_segment_pixels also uses the distance of samples that
    // return -1.
    distance = std::sqrt(dx * dx + dy * dy);
    // Repeats the box of pixel_box step by step, since rounding at its edges decides whether the
    // sample pass visits a pixel.
    const double x0 = std::max(0.0, std::trunc(cx - r));
    const double x1 = std::min(static_cast<double>(width), std::trunc(cx + r) + 1);
    const double y0 = std::max(0.0, std::trunc(cy - r));
    const double y1 = std::min(static_cast<double>(height), std::trunc(cy + r) + 1);
    if (!(x >= x0 && x < x1 && y >= y0 && y < y1)) {
        return -1;
    }
    const double normal_dist = std::abs(dx * s.nx + dy * s.ny);
    return normal_dist <= s.half_width && distance <= r ? normal_dist : -1;
}

// The segment pass of one segment, pixel by pixel instead of sample by
// sample, with the same result as painting every sample with
// _draw_radial_gradient_around_point: a pixel keeps the higher of its alpha
// and profile(n / half_width), n the smallest normal distance among the
// samples that paint it. The normal distances of all samples differ from the
// pixel's distance v to the segment's line only by rounding (below eps); so
// one sample that paints the pixel and a profile that is the same across
// v +- eps decide it. Otherwise, near the rim, a box edge or a step of the
// profile, the samples within reach are evaluated one by one.
void paint_segment_pixels(RgbaImage& pixels, const SampledSegment& s, double length) {
    const double r = s.influence_range;
    const double hw = s.half_width;
    const double qx = s.px + s.d_x;
    const double qy = s.py + s.d_y;
    const double magnitude = std::max({std::abs(s.px), std::abs(s.py), std::abs(qx), std::abs(qy)}) +
                             pixels.width + pixels.height + length + r;
    // 2^-40 of the largest magnitude in play: at 2000 that is about 1.8e-9, well above the spacing
    // of doubles there (about 2.3e-13) and far below one pixel.
    const double eps = magnitude * 0x1p-40;
    const double margin = r + 1 + eps;
    // Unlike in PixelBox, first and last both belong to the range, so the empty range is 0..-1.
    const auto span = [margin](double a, double b, int size, int& first, int& last) {
        const double lo = std::max(0.0, std::floor(std::min(a, b) - margin));
        const double hi = std::min(static_cast<double>(size) - 1, std::ceil(std::max(a, b) + margin));
        // A segment wholly beyond the picture (its ends may lie beyond any
        // int) paints no row or column.
        if (!(lo <= hi)) {
            first = 0;
            last = -1;
            return;
        }
        first = static_cast<int>(lo);
        last = static_cast<int>(hi);
    };
    int x_first = 0, x_last = -1, y_first = 0, y_last = -1;
    span(s.px, qx, pixels.width, x_first, x_last);
    span(s.py, qy, pixels.height, y_first, y_last);
    const double per_unit = static_cast<double>(s.samples) / length;
    const double last_sample = static_cast<double>(s.samples);
    // Clamped as a double before the cast, so an index far outside the segment cannot overflow.
    const auto clamp_index = [last_sample](double i) {
        return static_cast<long long>(std::clamp(i, 0.0, last_sample));
    };

    for (int y = y_first; y <= y_last; ++y) {
        const double ry = y - s.py;
        for (int x = x_first; x <= x_last; ++x) {
            const double rx = x - s.px;
            const double v = std::abs(rx * s.nx + ry * s.ny);
            // Even the smallest distance that rounding allows lies beyond the rim, so no sample
            // can paint this pixel.
            if (v - eps > hw) {
                continue;
            }
            // Position of the pixel along the segment, measured from its start. Past either end by
            // more than the margin, no sample is within reach.
            const double along = (rx * s.d_x + ry * s.d_y) / length;
            if (along < -margin || along > length + margin) {
                continue;
            }
            // Converts the position to a sample index: a segment of length 100 has 200 steps, so
            // per_unit is 2 and position 30.3 gives 61. Samples 60 and 62 are tried too, as the
            // nearest may be refused at a box edge.
            const long long nearest = clamp_index(std::round(along * per_unit));
            double distance = 0;
            double nearest_distance = std::numeric_limits<double>::infinity();
            bool painted = false;
            for (long long i = std::max(0LL, nearest - 1); i <= std::min(s.samples, nearest + 1); ++i) {
                if (sample_normal(s, i, x, y, pixels.width, pixels.height, distance) >= 0) {
                    painted = true;
                    break;
                }
                nearest_distance = std::min(nearest_distance, distance);
            }
            // When even the nearest samples are out of reach by more than eps, the others are
            // farther away and the search below is spared. A smaller excess could be rounding, so
            // it goes on to the search.
            if (!painted && nearest_distance > r + eps) {
                continue;
            }
            int alpha = -1;
            if (painted) {
                // The profile falls with distance, so v - eps gives the highest possible alpha and
                // v + eps the lowest. With hw = 10 and v = 3 both are trunc(89.25 + 128) = 217,
                // which decides the pixel. The cut at hw holds because a sample that paints has a
                // normal distance of at most hw.
                const int high = glass_stroke_profile(std::max(v - eps, 0.0) / hw);
                const int low = glass_stroke_profile(std::min(v + eps, hw) / hw);
                if (high == low) {
                    alpha = high;
                }
            }
            // Still -1 in two cases: none of the tried samples paints the pixel, or the profile
            // has a step within v +- eps. Only samples that can reach the pixel are searched: with
            // half width 5 the margin is just over 7, so at position 30 of a segment of length 100
            // the indices are 43..77 instead of 0..200.
            if (alpha < 0) {
                double smallest = -1;
                const long long first = clamp_index(std::floor((along - margin - 1) * per_unit));
                const long long last = clamp_index(std::ceil((along + margin + 1) * per_unit));
                for (long long i = first; i <= last; ++i) {
                    const double n = sample_normal(s, i, x, y, pixels.width, pixels.height, distance);
                    // The smallest normal distance has the highest alpha, the one keep_higher
                    // would hold after painting all samples in turn.
                    if (n >= 0 && (smallest < 0 || n < smallest)) {
                        smallest = n;
                    }
                }
                if (smallest < 0) {
                    continue;
                }
                alpha = glass_stroke_profile(smallest / hw);
            }
            keep_higher(pixels, x, y, alpha);
        }
    }
}

}  // namespace

// The length of a field list is the count of numbers the command takes; drawer_command_text and
// canonical_drawer_command check against it. The table is built once, so references into it stay
// valid.
const std::vector<DrawerCommandKind>& drawer_command_kinds() {
    static const std::vector<DrawerCommandKind> kinds{
        {"moveto", {"x", "y"}},
        {"lineto", {"x", "y"}},
        {"bezierto", {"x1", "y1", "x2", "y2", "x", "y"}},
        {"quadto", {"x1", "y1", "x", "y"}},
        {"cubicto", {"x1", "y1", "x2", "y2", "x", "y"}},
        {"end", {}},
    };
    return kinds;
}

const DrawerCommandKind& drawer_command_kind(std::string_view name) {
    for (const DrawerCommandKind& kind : drawer_command_kinds()) {
        if (kind.name == name) {
            return kind;
        }
    }
    throw GlassError("Unknown command kind: " + excerpt(name));
}

// Refuses a wrong count and numbers that are not finite, so a returned text has one finite value
// per field. A kind without fields gives the bare name, with no parentheses.
std::string drawer_command_text(std::string_view kind_name, std::span<const double> values) {
    const DrawerCommandKind& kind = drawer_command_kind(kind_name);
    if (values.size() != kind.fields.size()) {
        throw GlassError(std::string(kind.name) + " takes " + std::to_string(kind.fields.size()) +
                         " numbers, not " + std::to_string(values.size()));
    }
    if (kind.fields.empty()) {
        return std::string(kind.name);
    }
    std::string text(kind.name);
    text += '(';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!std::isfinite(values[i])) {
            throw GlassError("Not a finite number: " + real_text(values[i]));
        }
        if (i > 0) {
            text += ", ";
        }
        text += real_text(values[i]);
    }
    text += ')';
    return text;
}

// Trims the line, splits it into name and numbers and writes it again through drawer_command_text,
// so accepted lines share one spacing and number form. A GlassError from read_real becomes a
// refusal of the whole line; a value that reads but is not finite gets the message of
// drawer_command_text instead.
std::string canonical_drawer_command(std::string_view line) {
    // Only throws; the declared string result lets it stand in a return statement.
    const auto refuse = [line]() -> std::string {
        throw GlassError("not a drawer command: '" + excerpt(line) + "'");
    };
    std::string_view text = line;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    const std::size_t open = text.find('(');
    const DrawerCommandKind* kind = nullptr;
    for (const DrawerCommandKind& k : drawer_command_kinds()) {
        // Without a parenthesis open is npos and the whole text is compared. The match is exact,
        // so a space between the name and the parenthesis leads to a refusal.
        if (text.substr(0, open) == k.name) {
            kind = &k;
        }
    }
    if (kind == nullptr) {
        return refuse();
    }
    if (kind->fields.empty()) {
        // A command without numbers must stand alone: end is accepted, end() is not.
        return open == std::string_view::npos ? std::string(kind->name) : refuse();
    }
    if (open == std::string_view::npos || text.back() != ')') {
        return refuse();
    }
    std::vector<double> values;
    // The opening and closing parentheses are different characters, so the text has at least open
    // + 2 characters and the length cannot wrap below zero.
    std::string_view list = text.substr(open + 1, text.size() - open - 2);
    while (true) {
        const std::size_t comma = list.find(',');
        try {
            values.push_back(read_real(list.substr(0, comma)));
        } catch (const GlassError&) {
            return refuse();
        }
        if (comma == std::string_view::npos) {
            break;
        }
        list.remove_prefix(comma + 1);
    }
    if (values.size() != kind->fields.size()) {
        return refuse();
    }
    return drawer_command_text(kind->name, values);
}

// Samples the same curve as get_cubic_bezier_segments, so bezierto and cubicto draw alike; both
// give segments + 1 points.
std::vector<Point> get_bezier_segments(double x0, double y0, double x1, double y1, double x2, double y2,
                                       double x3, double y3, int segments) {
    return VectorRenderer::_cubic_bezier_points({x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}, segments);
}

std::vector<Point> get_cubic_bezier_segments(double x0, double y0, double x1, double y1, double x2, double y2,
                                             double x3, double y3, int segments) {
    return VectorRenderer::_cubic_bezier_points({x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}, segments);
}

std::vector<Point> get_quadratic_bezier_segments(double x0, double y0, double x1, double y1, double x2,
                                                 double y2, int segments) {
    return VectorRenderer::_quadratic_bezier_points({x0, y0}, {x1, y1}, {x2, y2}, segments);
}

// Walks the texts with one current point. A later moveto adds to the same list, so the stroke runs
// on to it unbroken. Drawing commands before the first moveto are skipped, as are texts of unknown
// kind or wrong form, while an unreadable number throws. A text that is exactly end stops the walk
// without closing the path.
std::vector<Point> drawer_path_points(std::span<const std::string> commands) {
    std::vector<Point> path_points;
    bool has_current = false;
    Point current;
    const auto& patterns = walk_patterns();
    for (const std::string& command : commands) {
        const Pattern* pattern = nullptr;
        for (const Pattern& p : patterns) {
            if (command.starts_with(p.kind)) {
                pattern = &p;
                break;
            }
        }
        if (pattern == nullptr) {
            if (command == "end") {
                break;
            }
            continue;
        }
        std::array<double, 6> v{};
        if (!match_numbers(*pattern, command, v)) {
            continue;
        }
        if (pattern->kind == "moveto") {
            current = {v[0], v[1]};
            has_current = true;
            path_points.push_back(current);
            continue;
        }
        if (!has_current) {
            continue;
        }
        if (pattern->kind == "lineto") {
            current = {v[0], v[1]};
            path_points.push_back(current);
            continue;
        }
        std::vector<Point> curve;
        if (pattern->kind == "quadto") {
            curve = get_quadratic_bezier_segments(current.x, current.y, v[0], v[1], v[2], v[3]);
            // The next command starts from the end point as written, not from the last computed
            // sample, so rounding in the curve is not carried on.
            current = {v[2], v[3]};
        } else if (pattern->kind == "bezierto") {
            curve = get_bezier_segments(current.x, current.y, v[0], v[1], v[2], v[3], v[4], v[5]);
            current = {v[4], v[5]};
        } else {
            curve = get_cubic_bezier_segments(current.x, current.y, v[0], v[1], v[2], v[3], v[4], v[5]);
            current = {v[4], v[5]};
        }
        path_points.insert(path_points.end(), curve.begin(), curve.end());
    }
    return path_points;
}

// Alpha across the stroke: trunc(255.5) = 255 on the centre line, 191 at u = 0.5 and 128 at u = 1,
// so the rim is a hard step to transparent. The clamp keeps other u within a byte; u = 2 gives 0.
int glass_stroke_profile(double u) {
    const double alpha = std::trunc(255 * (1 - u) * 0.5 + 128);
    return static_cast<int>(std::clamp(alpha, 0.0, 255.0));
}

// Paints a strip through the sample point along the path, cut by a circle of 1.2 times the half
// width. With half width 10, a pixel 11 along the path is painted with alpha 255, while one 11
// across it is not. Alpha depends only on the distance across, so samples of one segment agree
// apart from rounding.
void GlassPathPainter::_draw_radial_gradient_around_point(RgbaImage& pixels, double center_x, double center_y,
                                                          double nx, double ny, double half_width) {
    const double influence_range = 1.2 * half_width;
    const PixelBox box = pixel_box(center_x, center_y, influence_range, pixels);
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            const double dx = x - center_x;
            const double dy = y - center_y;
            const double distance = std::sqrt(dx * dx + dy * dy);
            const double normal_dist = std::abs(dx * nx + dy * ny);
            if (normal_dist <= half_width && distance <= influence_range) {
                keep_higher(pixels, x, y, glass_stroke_profile(normal_dist / half_width));
            }
        }
    }
}

// A full disc shaded by distance from its centre, for places without a single direction: sharp
// corners and caps whose segment has no length. The box is wider than the radius, and the distance
// test trims it.
void GlassPathPainter::_draw_radial_gradient_cap_pixels(RgbaImage& pixels, double center_x, double center_y,
                                                        double radius) {
    const PixelBox box = pixel_box(center_x, center_y, 1.2 * radius, pixels);
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            const double dx = x - center_x;
            const double dy = y - center_y;
            const double distance = std::sqrt(dx * dx + dy * dy);
            if (distance <= radius) {
                keep_higher(pixels, x, y, glass_stroke_profile(distance / radius));
            }
        }
    }
}

// Paints half a disc, behind the point for the start and ahead of it for the end. Alpha follows
// the distance across the path, which continues the shading of the segment. For a start at (50,
// 50) with direction (1, 0) and radius 10, pixel (45, 53) has projection -5 and normal distance 3,
// so it gets alpha 217; pixel (55, 50) is left to the segment pass.
void GlassPathPainter::_draw_directional_cap(RgbaImage& pixels, double center_x, double center_y, double dx,
                                             double dy, double radius, bool is_start, ConsoleLines* trace) {
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0) {
        _draw_radial_gradient_cap_pixels(pixels, center_x, center_y, radius);
        return;
    }
    const double unit_dx = dx / length;
    const double unit_dy = dy / length;
    const std::string which = is_start ? "起点" : "终点";
    const auto line = [trace](std::string text) {
        if (trace != nullptr) {
            trace->out.push_back(std::move(text));
        }
    };
    line("DEBUG: " + which + "cap at (" + real_text(center_x) + ", " + real_text(center_y) +
         "), 方向向量: (" + real_text(dx) + ", " + real_text(dy) + "), 单位向量: (" + fixed2(unit_dx) + ", " +
         fixed2(unit_dy) + ")");

    const PixelBox box = pixel_box(center_x, center_y, 1.2 * radius, pixels);
    // These rows, together with column 100, choose the pixels whose test result goes to the trace.
    // They do not affect what is painted.
    const int probe_y1 = is_start ? 85 : 205;
    const int probe_y2 = is_start ? 105 : 215;
    const int painted_probe_y = is_start ? 105 : 205;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            const double dxp = x - center_x;
            const double dyp = y - center_y;
            const double distance = std::sqrt(dxp * dxp + dyp * dyp);
            if (!(distance <= radius)) {
                continue;
            }
            const double projection_length = dxp * unit_dx + dyp * unit_dy;
            const double normal_dist = std::abs(dxp * unit_dy - dyp * unit_dx);
            const bool paint = is_start ? projection_length <= 0 : projection_length >= 0;
            const bool probe = x == 100 && (y == probe_y1 || y == probe_y2);
            if (probe) {
                line("DEBUG: " + which + "cap点(" + std::to_string(x) + ", " + std::to_string(y) +
                     "): projection_length=" + fixed2(projection_length) + ", 应该绘制: " + truth(paint) +
                     ", 实际绘制: " + truth(paint));
            }
            if (paint) {
                const int alpha = glass_stroke_profile(normal_dist / radius);
                // Overwrites, so where both caps cover a pixel the end cap, drawn second, wins.
                replace(pixels, x, y, alpha);
                if (probe && y == painted_probe_y) {
                    line("DEBUG: " + which + "cap点(" + std::to_string(x) + ", " + std::to_string(y) +
                         "): 实际绘制了！alpha=" + std::to_string(alpha) +
                         ", normal_dist=" + fixed2(normal_dist));
                }
            }
        }
    }
}

// Uses the pixel-by-pixel segment pass; draw_glass_path_direct runs the sample-by-sample one that
// it has to match.
void GlassPathPainter::draw_glass_path(RgbaImage& draw, std::span<const Point> points, double stroke_width,
                                       ConsoleLines* trace) {
    _draw_glass_path(draw, points, stroke_width, false, trace);
}

void GlassPathPainter::draw_glass_path_direct(RgbaImage& draw, std::span<const Point> points,
                                              double stroke_width, ConsoleLines* trace) {
    _draw_glass_path(draw, points, stroke_width, true, trace);
}

void GlassPathPainter::_draw_glass_path(RgbaImage& draw, std::span<const Point> points, double stroke_width,
                                        bool direct, ConsoleLines* trace) {
    // A single point has no segment and no direction, so a lone moveto paints nothing.
    if (points.size() < 2) {
        return;
    }
    for (const Point& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            throw GlassError("Cannot draw the path: the point (" + real_text(p.x) + ", " + real_text(p.y) +
                             ") is not finite");
        }
    }
    // The sample count of every segment, checked before anything is painted,
    // so a path too long to paint fails at once instead of running for hours.
    double total_samples = 0;
    // Uses the same count as the segment loop below: length 100 gives 201 samples, length 10 the
    // minimum of 81. The two formulas must stay in step for the limit to hold.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const double dx = points[i + 1].x - points[i].x;
        const double dy = points[i + 1].y - points[i].y;
        total_samples += std::max(std::trunc(2 * std::sqrt(dx * dx + dy * dy)), 80.0) + 1;
    }
    // Written as a negated comparison, so a sum that is not a number fails too; a length that
    // overflowed to infinity is also refused. Passing it means the later cast of the sample count
    // fits.
    if (!(total_samples <= max_drawing_samples)) {
        throw GlassError("Cannot draw the path: it is too long to paint (" + real_text(total_samples) +
                         " sample points, at most " + real_text(max_drawing_samples) + ")");
    }

    const double half_width = stroke_width / 2;
    const double cap_radius = half_width;
    // A separate layer, so the alpha comparisons see only this stroke and not what the picture
    // already holds.
    RgbaImage temp_img = RgbaImage::filled(draw.width, draw.height, 0, 0, 0, 0);

    const Point first = points.front();
    const Point second = points[1];
    const Point last = points.back();
    const Point before_last = points[points.size() - 2];
    // Both caps get the direction of travel, the first from the first segment and the second from
    // the last. If the two points coincide, the cap becomes a full disc.
    _draw_directional_cap(temp_img, first.x, first.y, second.x - first.x, second.y - first.y, cap_radius,
                          true, trace);
    _draw_directional_cap(temp_img, last.x, last.y, last.x - before_last.x, last.y - before_last.y,
                          cap_radius, false, trace);

    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Point p = points[i];
        const double d_x = points[i + 1].x - p.x;
        const double d_y = points[i + 1].y - p.y;
        const double length = std::sqrt(d_x * d_x + d_y * d_y);
        // The normal below divides by the length, so repeated points have to be passed over.
        if (length == 0) {
            continue;
        }
        // The direction turned by a right angle and scaled to length 1: a vector (30, 40) of
        // length 50 gives (-0.8, 0.6).
        const double nx = -d_y / length;
        const double ny = d_x / length;
        // Steps of about half a pixel, and at least 80: length 100 gives 200 steps, length 10
        // gives 80 steps of 0.125.
        const auto samples = static_cast<long long>(std::max(std::trunc(2 * length), 80.0));
        if (!direct) {
            paint_segment_pixels(temp_img,
                                 {p.x, p.y, d_x, d_y, nx, ny, samples, half_width, 1.2 * half_width}, length);
            continue;
        }
        for (long long s = 0; s <= samples; ++s) {
            const double t = static_cast<double>(s) / static_cast<double>(samples);
            _draw_radial_gradient_around_point(temp_img, p.x + d_x * t, p.y + d_y * t, nx, ny, half_width);
        }
    }

    if (points.size() > 2) {
        for (std::size_t i = 1; i + 1 < points.size(); ++i) {
            const double ax = points[i].x - points[i - 1].x;
            const double ay = points[i].y - points[i - 1].y;
            const double bx = points[i + 1].x - points[i].x;
            const double by = points[i + 1].y - points[i].y;
            const double a_length = std::sqrt(ax * ax + ay * ay);
            const double b_length = std::sqrt(bx * bx + by * by);
            if (a_length == 0 || b_length == 0) {
                continue;
            }
            // Cosine of the turn at this point; below 0.95, a turn of more than about 18 degrees,
            // a disc of 0.9 times the cap radius fills the wedge between the two segments. A right
            // angle gives 0 and gets a disc. Because the disc keeps the higher alpha, it does not
            // dim the segments.
            const double dot_product = (ax * bx + ay * by) / (a_length * b_length);
            if (dot_product < 0.95) {
                _draw_radial_gradient_cap_pixels(temp_img, points[i].x, points[i].y, 0.9 * cap_radius);
            }
        }
    }

    // Painted pixels replace those of the picture, colour and alpha together, without blending.
    // Pixels with alpha 0 on the layer leave the picture as it is.
    for (int y = 0; y < draw.height; ++y) {
        for (int x = 0; x < draw.width; ++x) {
            const std::uint8_t* p = temp_img.pixel(x, y);
            if (p[3] > 0) {
                std::copy(p, p + 4, draw.pixel(x, y));
            }
        }
    }
}

RgbaImage paint_glass_path_picture(std::span<const std::string> commands, long long stroke_width, int width,
                                   int height, ConsoleLines* trace) {
    if (stroke_width <= 0) {
        throw GlassError("Please enter a valid line width (positive integer)");
    }
    // The product is taken in long long, as two large int sides would overflow. The limit of 2^26
    // pixels equals a square of 8192 x 8192.
    if (width < 1 || height < 1 || static_cast<long long>(width) * height > (1LL << 26)) {
        throw GlassError("Cannot draw on a picture of " + std::to_string(width) + " x " +
                         std::to_string(height) + " pixels");
    }
    // Starts fully transparent and is returned that way when the commands give fewer than two
    // points.
    RgbaImage draw = RgbaImage::filled(width, height, 0, 0, 0, 0);
    GlassPathPainter::draw_glass_path(draw, drawer_path_points(commands), static_cast<double>(stroke_width),
                                      trace);
    return draw;
}

}  // namespace glass
