#pragma once

#include <cstdint>
#include <span>

#include "glass/glass_buffer.h"
#include "glass/highlight.h"
#include "glass/image.h"

namespace glass {

// The first step of every composition: the pattern bytes cut to, or extended
// with zero bytes to, width * height * 4, as a picture.
RgbaImage prepare_pattern(std::span<const std::uint8_t> pattern, int width, int height);

// Applies the glass of width x height pixels centred at (cx, cy) to a copy of
// `pattern`: target (x + cx - width/2, y + cy - height/2) takes the pattern's
// pixel at target + (dx, dy). Colours come from `pattern` only. Pixels whose
// source or target lies outside the picture are skipped, and so are pixels
// whose pair lies beyond the end of the buffer.
// With a highlight of the glass's size, each pixel drawn then gets white at
// the highlight's alpha a: c + ((255 - c) * a + 127) / 255 for red, green
// and blue, alpha unchanged; a skipped pixel stays as it is. Throws
// GlassError for a highlight of another size.
RgbaImage compose(const RgbaImage& pattern, const GlassBuffer& glass, int width, int height, int cx, int cy,
                  const Highlight* highlight = nullptr);

// Blends `foreground` over `picture` with its top-left pixel at (left, top):
// for alpha a > 0, channel = trunc(f * a/255.0 + b * (1.0 - a/255.0)); the
// picture's alpha stays. Pixels outside the picture are skipped.
void apply_foreground(RgbaImage& picture, const RgbaImage& foreground, int left, int top);

}  // namespace glass
