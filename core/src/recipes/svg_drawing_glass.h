#pragma once

// The SVG step of make_glass, for the main window, which keeps the drawing it
// has read and makes its glass again as the sliders move.

#include <memory>
#include <string>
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

// The part of svg_drawing_glass that the strength and area do not change.
struct SvgDrawingPieces;

// Keeps the pieces of the last drawing, element choice and scale it was
// asked for, so that a strength or area step is arithmetic per pixel.
class SvgPiecesCache {
public:
    // svg_drawing_glass(*drawing, name, recipe), byte for byte, with the
    // pieces made again only when the drawing (the object itself), the name
    // or a field of the recipe other than its strength and area (the element
    // choice, the scale) differ from the last call's; an optical lens's
    // distance field too, which its thickness, index, highlight and light
    // do not change.
    GlassOutcome glass(const std::shared_ptr<const SvgLoadResult>& drawing, std::string_view name,
                       const SvgRecipe& recipe);

    // How many times the pieces have been made; for tests and benchmarks.
    std::size_t made() const { return made_; }

private:
    std::weak_ptr<const SvgLoadResult> drawing_;
    std::string name_;
    SvgRecipe made_for_;
    // Kept between calls with the curves of its last area.
    std::shared_ptr<SvgDrawingPieces> pieces_;
    std::size_t made_ = 0;
};

}  // namespace glass
