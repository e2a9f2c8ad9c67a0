#pragma once

#include <optional>
#include <string>

#include "glass/image.h"

namespace glass {

// Where the centre path lands on the canvas: the point (x, y) is drawn at
// (x * scale + offset_x, y * scale + offset_y).
struct StrokePictureLayout {
    double padding = 0.0;
    double scale = 1.0;
    double offset_x = 0.0;
    double offset_y = 0.0;
};

// The fit of a path with the given extremes into a canvas_width x
// canvas_height canvas: padding = max(stroke_width, 20), scale = the smallest
// of (W - 2 padding) / max(1, extent) on both axes and 1, the box's top-left
// corner at (padding, padding). When twice the padding reaches a canvas side,
// that scale would collapse or mirror the path; the padding then becomes a
// quarter of the smaller side, so the path fills the middle half of the
// canvas and its stroke, still stroke_width canvas pixels, runs out past the
// edges. Throws GlassError when an extent is not finite or the sizes are
// not positive.
StrokePictureLayout stroke_picture_layout(double min_x, double max_x, double min_y, double max_y,
                                          double stroke_width, int canvas_width, int canvas_height);

// The largest canvas a stroke picture is made on, in pixels.
inline constexpr long long max_stroke_picture_pixels = 1LL << 26;

// The statistics of a stroke picture's alpha, lines ending in "\n":
// "渲染统计:", "  总像素: 385,000", "  绘制的像素: ...", "  其中渐变像素: ...",
// "  透明度范围: {min} - {max}", "  平均透明度: {mean:.1f}". Nothing when no
// pixel has an alpha above 0.
std::optional<std::string> stroke_picture_statistics(const RgbaImage& picture);

}  // namespace glass
