#pragma once

#include <span>

#include "fields/lens_profile.h"
#include "outlines/drawing_glass.h"

namespace glass {

// The optical lens field of a drawing: each piece of what it fills (as
// drawing_pieces finds them) a surface of its own, on the grid the classic
// lens of the drawing has (the box of the pieces' points, its sides
// truncated; pixel (x, y) is the point (min_x + x, min_y + y)), exact within
// `reach` of the outline. A drawing without area gives a 0 x 0 field.
// Throws GlassError as drawing_lens, for a grid beyond the limits of a closed
// outline, and beyond max_lens_field_work.
LensField drawing_lens_field(std::span<const FilledRings> drawing, double reach);

}  // namespace glass
