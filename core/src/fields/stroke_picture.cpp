/*
 * Draws a path as a black stroke whose alpha falls linearly from the centre line to half the
 * stroke width. Both public renderers share one routine, which turns the commands into points,
 * fits them to the canvas, stores the fitted points in center_path and then paints only the window
 * the stroke can touch. The direct route asks for one distance per pixel, while the other lowers
 * squared distances over bands of rows measured against center_path, so the fitting must come
 * first. An exception inside the routine ends as an empty result with optional trace lines. The
 * statistics are worked out separately, from the finished picture's alpha bytes.
 */
#include "fields/stroke_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "fields/glass_distance_field.h"
#include "fields/segment_reach.h"
#include "glass/errors.h"
#include "support/error_kind.h"
#include "support/user_text.h"

namespace glass {
namespace {

// Opacity of a pixel at distance d from the path; 0 leaves it untouched.
inline int stroke_alpha(double d, double max_distance) {
    // With max_distance 10, d = 2.5 gives (1 - 0.25) * 255 = 191.25, so 191; d = 0 gives 255 and d
    // = 10 gives 0. Truncation also makes the last sliver before the edge 0, and a NaN distance
    // fails the test and paints nothing.
    if (d <= max_distance) {
        const double alpha_ratio = d / max_distance;
        return static_cast<int>(std::trunc((1 - alpha_ratio) * 255));
    }
    return 0;
}

inline void paint(RgbaImage& picture, long long x, long long y, int alpha) {
    // Overwrites instead of blending, which is enough because each pixel of the window is visited
    // once. The narrowing casts rely on window_span having kept x and y inside the canvas.
    if (alpha > 0) {
        std::uint8_t* p = picture.pixel(static_cast<int>(x), static_cast<int>(y));
        p[0] = 0;
        p[1] = 0;
        p[2] = 0;
        p[3] = static_cast<std::uint8_t>(alpha);
    }
}

// First and one-past-last pixel of the stroke's window on one axis, both
// inside 0..size. Computed in doubles, so no width or coordinate overflows.
std::pair<long long, long long> window_span(double low, double high, double max_distance, int size) {
    // For low 30, high 70, max_distance 5.5 and size 100 this gives 24 and 76, so pixels 24 to 75
    // are visited. Clamping comes before the casts to whole numbers.
    const double first = std::max(0.0, std::trunc(low - max_distance));
    const double last = std::min(static_cast<double>(size), std::trunc(high + max_distance) + 1);
    // A stroke wholly off the canvas gives crossed ends, such as 115 and 100; they become an equal
    // pair, which is what the caller tests for.
    if (!(first < last)) {
        return {0, 0};
    }
    return {static_cast<long long>(first), static_cast<long long>(last)};
}

}  // namespace

StrokePictureLayout stroke_picture_layout(double min_x, double max_x, double min_y, double max_y,
                                          double stroke_width, int canvas_width, int canvas_height) {
    if (canvas_width < 1 || canvas_height < 1) {
        throw GlassError("画布尺寸无效: " + std::to_string(canvas_width) + " x " +
                         std::to_string(canvas_height));
    }
    const double extent_x = max_x - min_x;
    const double extent_y = max_y - min_y;
    // Checking the differences covers the four extremes too: an infinite or NaN extreme makes its
    // extent non-finite, and so do two finite extremes whose difference overflows.
    if (!std::isfinite(extent_x) || !std::isfinite(extent_y) || !std::isfinite(stroke_width)) {
        throw GlassError("路径范围不是有限数值");
    }
    const double w = canvas_width;
    const double h = canvas_height;
    StrokePictureLayout layout;
    layout.padding = std::max(stroke_width, 20.0);
    // On a 100 x 30 canvas with stroke 10, the padding of 20 would need 40 of the 30 rows; it
    // becomes 7.5 and leaves 15 rows for the path.
    if (2 * layout.padding >= std::min(w, h)) {
        layout.padding = std::min(w, h) / 4;
    }
    // The floor of 1 keeps a single point or a straight horizontal or vertical line from dividing
    // by zero. On a 400 x 300 canvas with padding 20, extents of 720 and 130 give 360 / 720 = 0.5
    // and 260 / 130 = 2, so the scale is 0.5.
    const double scale_x = (w - 2 * layout.padding) / std::max(1.0, extent_x);
    const double scale_y = (h - 2 * layout.padding) / std::max(1.0, extent_y);
    layout.scale = std::min({scale_x, scale_y, 1.0});
    layout.offset_x = layout.padding - min_x * layout.scale;
    layout.offset_y = layout.padding - min_y * layout.scale;
    return layout;
}

std::optional<std::string> stroke_picture_statistics(const RgbaImage& picture) {
    const long long total = static_cast<long long>(picture.width) * picture.height;
    long long drawn = 0;
    long long gradient = 0;
    long long sum = 0;
    // The extremes start crossed so that the first drawn pixel sets both; they mean nothing until
    // drawn is above 0.
    int min_alpha = 255;
    int max_alpha = 0;
    // Byte 3 of every four is the alpha.
    for (std::size_t i = 3; i < picture.pixels.size(); i += 4) {
        const int alpha = picture.pixels[i];
        if (alpha > 0) {
            ++drawn;
            gradient += alpha != 255 ? 1 : 0;
            sum += alpha;
            min_alpha = std::min(min_alpha, alpha);
            max_alpha = std::max(max_alpha, alpha);
        }
    }
    // Leaving here also keeps the mean below from dividing by zero.
    if (drawn == 0) {
        return std::nullopt;
    }
    char mean[64];
    std::snprintf(mean, sizeof mean, "%.1f", static_cast<double>(sum) / static_cast<double>(drawn));
    std::string text = "渲染统计:\n";
    text += "  总像素: " + grouped_thousands(total) + "\n";
    text += "  绘制的像素: " + grouped_thousands(drawn) + "\n";
    text += "  其中渐变像素: " + grouped_thousands(gradient) + "\n";
    text += "  透明度范围: " + std::to_string(min_alpha) + " - " + std::to_string(max_alpha) + "\n";
    text += "  平均透明度: " + std::string(mean) + "\n";
    return text;
}

std::optional<RgbaImage> DistanceFieldRenderer::render_with_distance_field(
    std::span<const PathCommand> commands, double stroke_width, int canvas_width, int canvas_height,
    ConsoleLines* trace) {
    return _render_picture(commands, stroke_width, canvas_width, canvas_height, false, trace);
}

std::optional<RgbaImage> DistanceFieldRenderer::render_with_distance_field_direct(
    std::span<const PathCommand> commands, double stroke_width, int canvas_width, int canvas_height,
    ConsoleLines* trace) {
    return _render_picture(commands, stroke_width, canvas_width, canvas_height, true, trace);
}

// An empty path returns nothing without any trace lines, even when the stroke width is invalid,
// because it is tested first. Failures also return nothing, but are reported through trace when it
// is given.
std::optional<RgbaImage> DistanceFieldRenderer::_render_picture(std::span<const PathCommand> commands,
                                                                double stroke_width, int canvas_width,
                                                                int canvas_height, bool direct,
                                                                ConsoleLines* trace) {
    std::string message;
    std::string kind;
    try {
        const std::vector<Point> points = calculate_center_path(commands);
        if (points.empty()) {
            return std::nullopt;
        }
        if (!std::isfinite(stroke_width) || !(stroke_width > 0)) {
            throw GlassError("线宽必须是大于0的有限数: " + format_path_number(PathNumber{stroke_width}));
        }
        const auto [min_x, max_x, min_y, max_y] = detail::finite_path_box(points);
        // The product is taken in 64 bits and checked before the picture is allocated. Two
        // negative sizes can pass here, but stroke_picture_layout refuses them before any pixels
        // are made.
        if (static_cast<long long>(canvas_width) * canvas_height > max_stroke_picture_pixels) {
            throw GlassError("画布过大: " + std::to_string(canvas_width) + " x " +
                             std::to_string(canvas_height));
        }
        const StrokePictureLayout layout =
            stroke_picture_layout(min_x, max_x, min_y, max_y, stroke_width, canvas_width, canvas_height);
        const double scale = layout.scale;
        std::vector<Point> scaled;
        scaled.reserve(points.size());
        for (const Point& p : points) {
            scaled.push_back({p.x * scale + layout.offset_x, p.y * scale + layout.offset_y});
        }
        // From here on center_path holds canvas coordinates, and it keeps them after the call
        // returns.
        center_path = std::move(scaled);

        RgbaImage picture = RgbaImage::filled(canvas_width, canvas_height, 255, 255, 255, 0);
        // The scale is not applied to the stroke: a width of 12 reaches 6 canvas pixels to each
        // side even when the path is halved.
        const double max_distance = stroke_width / 2;
        const auto [x_first, x_last] = window_span(
            min_x * scale + layout.offset_x, max_x * scale + layout.offset_x, max_distance, canvas_width);
        const auto [y_first, y_last] = window_span(
            min_y * scale + layout.offset_y, max_y * scale + layout.offset_y, max_distance, canvas_height);
        if (x_first == x_last || y_first == y_last) {
            return picture;
        }
        if (direct) {
            for (long long y = y_first; y < y_last; ++y) {
                for (long long x = x_first; x < x_last; ++x) {
                    const double d = distance_to_path(static_cast<double>(x), static_cast<double>(y));
                    paint(picture, x, y, stroke_alpha(d, max_distance));
                }
            }
            return picture;
        }
        // The distances are found a band of rows at a time, so the largest
        // canvas needs a band's worth of doubles beside its picture rather
        // than twice the picture again. A cell's minimum is the same in a
        // band as in the whole window: the reach is the whole window's.
        const long long window_width = x_last - x_first;
        const detail::CellGrid window{static_cast<double>(x_first), static_cast<double>(y_first),
                                      window_width, y_last - y_first};
        const double reach = detail::safe_reach(window, max_distance);
        // A band holds at most 4,194,304 doubles, or 32 MiB, so a window 1000 wide is done 4194
        // rows at a time. The lower bound of one row matters for windows wider than a whole band.
        constexpr long long band_cells = 1LL << 22;
        const long long band_rows = std::max(1LL, band_cells / window_width);
        std::vector<double> best;
        for (long long band_first = y_first; band_first < y_last; band_first += band_rows) {
            const long long rows = std::min(band_rows, y_last - band_first);
            const detail::CellGrid band{static_cast<double>(x_first), static_cast<double>(band_first),
                                        window_width, rows};
            // Infinity marks a cell no segment has lowered, so each band must start afresh; the
            // last one may have fewer rows.
            best.assign(static_cast<std::size_t>(window_width * rows),
                        std::numeric_limits<double>::infinity());
            detail::lower_to_nearest_segments(center_path, band, reach, best.data());
            // The pointer runs on across rows without a reset because the band is exactly as wide
            // as the window and stored row by row.
            const double* cell = best.data();
            for (long long y = band_first; y < band_first + rows; ++y) {
                for (long long x = x_first; x < x_last; ++x, ++cell) {
                    if (*cell != std::numeric_limits<double>::infinity()) {
                        // The cells hold squared distances, so the root is taken only for those
                        // that were reached.
                        paint(picture, x, y, stroke_alpha(std::sqrt(*cell), max_distance));
                    }
                }
            }
        }
        return picture;
    } catch (const std::exception& e) {
        message = e.what();
        kind = detail::error_kind(e);
    } catch (...) {
        message = "未知错误";
        kind = "unknown error";
    }
    if (trace != nullptr) {
        trace->out.push_back("距离场渲染失败: " + message);
        trace->err.push_back("stroke picture failed in DistanceFieldRenderer::render_with_distance_field(" +
                             std::to_string(commands.size()) + " commands, stroke_width " +
                             format_path_number(PathNumber{stroke_width}) + ", " +
                             std::to_string(canvas_width) + " x " + std::to_string(canvas_height) + ")");
        trace->err.push_back("  " + kind + ": " + message);
    }
    return std::nullopt;
}

}  // namespace glass
