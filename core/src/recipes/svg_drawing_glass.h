#pragma once

// The SVG step of make_glass, for the main window, which keeps the drawing it
// has read and makes its glass again as the sliders move.

#include <string_view>

#include "glass/glass_recipe.h"
#include "svg/svg_import.h"

namespace glass {

// The glass of an SVG recipe from a drawing already read, named `name` in
// messages: the chosen element, filled by its fill rule and cut by its
// clips, or with `all_paths` the union of every element a viewer fills (the
// drawing's <use> instances too). Each piece of the filled area is a lens of
// its own. An element without a visible fill, a missing path, a number too
// large, a grid or outline beyond the limits, or a glass too large for the
// signed byte stop it with a line that names the file and the path; the last
// one names the largest strength that fits at this scale and the largest
// scale that fits at this strength. A drawing without area gives the
// header-only glass and a warning, as a Close Shape outline does.
GlassOutcome svg_drawing_glass(const SvgLoadResult& drawing, std::string_view name, const SvgRecipe& recipe);

}  // namespace glass
