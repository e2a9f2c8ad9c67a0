#pragma once

#include <optional>

#include "fields/lens_profile.h"
#include "glass/glass_recipe.h"

namespace glass {

// The field of the last optical recipe made through a LensFieldCache: the
// recipe with its surface values set aside, what the way to the field gave
// (notes, lines left out, warnings), and the field.
struct LensFieldCache::Entry {
    std::optional<GlassRecipe> key;
    GlassOutcome made;
    LensField field;
};

}  // namespace glass
