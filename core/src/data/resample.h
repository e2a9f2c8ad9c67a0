#pragma once

#include "glass/image.h"

namespace glass {

// Lanczos (a = 3) resampling, separable, the kernel widened by the scale
// factor when shrinking, weights normalised, alpha premultiplied while
// resampling. Throws GlassError for a target size below 1.
RgbaImage resize_lanczos(const RgbaImage& source, int width, int height);

// Shrinks the picture to fit within box_width x box_height keeping its
// proportions; a picture that already fits is returned unchanged (never
// enlarged).
RgbaImage shrink_to_fit(const RgbaImage& source, int box_width, int box_height);

}  // namespace glass
