#pragma once

#include <optional>
#include <span>

#include "fields/glass_distance_field.h"
#include "fields/ratio_field.h"
#include "glass/glass_buffer.h"
#include "support/console_lines.h"

namespace glass {

// The glass generators. Each call returns a new buffer; nothing is kept
// between calls. Offsets are truncated toward zero and refused (RangeError)
// when they leave -128..127; sides outside 0..65535 are refused too.
class GlassGenerator : public DistanceFieldRenderer {
public:
    // Starts with an empty center_path.
    GlassGenerator() = default;

    // Circle of the given radius: (2r + 1) x (2r + 1) pixels. The rim from
    // (1 - region) * r to r bends the background toward the centre with the
    // strength curve distortion * (5.5 t^2 - 2 t^3).
    static GlassBuffer generate_round_glass(long long radius, double distortion, double region);

    // Rounded rectangle of width x height pixels, assembled from one corner
    // circle. Throws GlassError for a side below 1 or a corner radius that
    // does not fit the shorter side.
    static GlassBuffer generate_round_rect_glass(long long radius, long long width, long long height,
                                                 double maxDistortion, double region);

    // Ring of middle radius `radius` and width `stroke`. Throws GlassError for
    // a negative radius or stroke, and for radius 0 with a pixel in the band.
    static GlassBuffer generate_ring_glass(long long radius, long long stroke, double maxDistortion,
                                           double ratio);

    // Ratio field to glass buffer: pixel (x, y) stores trunc(-dx * r) and
    // trunc(-dy * r), computed in the field's own precision, with (dx, dy)
    // measured from (W / 2, H / 2).
    static GlassBuffer generate_close_shape_glass(const RatioField<double>& field);
    static GlassBuffer generate_close_shape_glass(const RatioField<float>& field);

    // The stroke ratio field of the commands' centre path (kept in
    // center_path) for the given stroke width; nothing for a path without
    // points. Throws GlassError for a width not above 0 or a path that is not
    // finite, RangeError for a side above 65535.
    std::optional<StrokeField> stroke_field(std::span<const PathCommand> commands, double stroke_width);

    // stroke_field, returning nothing for any error instead, which it reports
    // in `trace` (when one is given) as the console line "距离场渲染失败: {e}"
    // and a short trace for the error stream.
    std::optional<StrokeField> get_alpha_value(std::span<const PathCommand> commands, double stroke_width,
                                               ConsoleLines* trace = nullptr);

    // Glass buffer of the stroked path, via stroke_field, whose errors it
    // throws; GlassError when the commands give no path point, and
    // RangeError when an offset leaves -128..127.
    static GlassBuffer generate_custom_glass(std::span<const PathCommand> commands, double stroke_width);
};

// The corner radius a width x height rounded rectangle of `radius` is drawn
// with: the radius, at most half the longer side. Throws GlassError for a
// size below 1 x 1, a negative radius or a corner beyond the shorter side,
// and RangeError for a side or a glass the format cannot hold.
long long rounded_rect_corner(long long radius, long long width, long long height);

}  // namespace glass
