// Recipe and manifest text: the JSON reader's limits (depth, values,
// duplicate keys), the fields of every recipe kind, and the checks of a
// manifest's entries. A recipe that reads is written and read again, and
// must come back the same. Manifests name a folder that does not exist, so
// nothing is read beside them and nothing is ever written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "glass/errors.h"
#include "recipes/glass_manifest.h"
#include "glass/glass_recipe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const glass::GlassRecipe recipe = glass::parse_recipe(text, "fuzz.json");
        if (glass::parse_recipe(glass::recipe_text(recipe), "fuzz.json") != recipe) {
            std::abort();
        }
    } catch (const glass::GlassError&) {
    }
    try {
        (void)glass::parse_manifest(text, "/nonexistent-velmora-fuzz/m.json",
                                    "/nonexistent-velmora-fuzz/out");
    } catch (const glass::GlassError&) {
    }
    return 0;
}
