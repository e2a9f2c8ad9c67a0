#pragma once

// What make_glass (glass_recipe.cpp) and its SVG step (svg_drawing_glass.cpp)
// share: the warning of a glass without area, the optical finish of a
// distance field and the SVG step itself.

#include <string>
#include <string_view>
#include <utility>

#include "fields/lens_profile.h"
#include "glass/errors.h"
#include "glass/glass_recipe.h"

namespace glass::recipe_detail {

// The warning of `which` when it encloses no area and its glass is the
// header alone.
std::string no_area_warning(std::string_view which);

// The lens surface of an optical recipe.
template <class Recipe>
LensSurface surface_of(const Recipe& r) {
    return {r.profile, static_cast<double>(r.bezel), static_cast<double>(r.thickness), r.index};
}

// The optical glass of a field with its highlight into `outcome`, or the
// refusal that names the largest thickness that fits; `which` names a
// drawing in the line.
template <class Recipe>
void finish_optical(GlassOutcome& outcome, const LensField& field, const Recipe& r,
                    const std::string& which) {
    const LensSurface surface = surface_of(r);
    LensField::Made made;
    try {
        made = field.glass_and_highlight(surface, LensLight{r.highlight, static_cast<double>(r.light)});
    } catch (const RangeError& e) {
        const long long fit = field.largest_fitting_thickness(surface);
        outcome.fitting_thickness = fit;
        const std::string at = " at thickness " + std::to_string(r.thickness);
        std::string line = which.empty()
                               ? std::string("value out of range: ") + e.what() + at
                               : which + " is too large for the glass format" + at + ": " + e.what();
        line += "; thickness " + std::to_string(fit) + " fits";
        outcome.result = Stopped{
            .line = line, .field = "thickness", .reason = StopReason::out_of_range, .offset = e.offset()};
        return;
    }
    outcome.result = std::move(made.glass);
    // Emplaced rather than moved whole, as the panels keep theirs.
    if (made.highlight) {
        outcome.highlight.emplace(std::move(*made.highlight));
    }
}

// The glass of an SVG recipe, its drawing read from its file or from
// standard input (file "-"); in svg_drawing_glass.cpp.
GlassOutcome svg_glass(const SvgRecipe& recipe);

}  // namespace glass::recipe_detail
