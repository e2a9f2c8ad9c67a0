#pragma once

// Recipes read from a JSON tree: a recipe file's whole object, or a recipe
// written inline in a manifest.

#include <filesystem>
#include <nlohmann/json.hpp>

#include "glass/glass_recipe.h"
#include "recipes/json_object.h"

namespace glass {

// The recipe `object` describes; its lines may be held aside in `document`
// (and are moved out of it). `name` names it in messages. In a manifest
// "format" and "version" may be left out. Throws GlassError as parse_recipe.
GlassRecipe recipe_from_json(JsonDocument& document, const nlohmann::ordered_json& object,
                             const std::filesystem::path& name, bool in_manifest);

}  // namespace glass
