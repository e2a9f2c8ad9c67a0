// The recipe reader holds every field of every kind to what its field list
// says: a required field left out is missing, an optional one takes the
// recipe's default, and a bounded number is refused one step beyond a bound.

#include "recipes/recipe_fields.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "glass/errors.h"
#include "glass/glass_recipe.h"

namespace glass {
namespace {

using Json = nlohmann::ordered_json;

// A recipe of each kind whose values all differ from the defaults, so that a
// value read from the wrong place, or a default where the file has a value,
// shows.
const std::vector<GlassRecipe> samples{
    CircleRecipe{37, 12, 34},
    RoundedRectRecipe{9, 41, 27, 73, 19},
    RingRecipe{25, 11, 99, 3},
    StrokePathRecipe{12, {"move(1, 1)", "lineto(5, 5)"}},
    OutlineRecipe{{"move(1, 1)", "lineto(5, 5)", "lineto(1, 5)"}, 20, 90},
    SvgRecipe{"logo.svg", 2, 1.5, 60, 80, false, "", "Symbol", "#000", true, true},
};

// Recipes are compared by their text, which holds every field and reads
// well when they differ.

// The error of reading `json` as a recipe, or "" when it reads.
std::string refusal(const Json& json) {
    try {
        parse_recipe(json.dump(), "r.json");
    } catch (const GlassError& e) {
        return e.what();
    }
    return {};
}

TEST(RecipeFields, LeftOutFieldsAreMissingOrTakeTheirDefault) {
    for (const GlassRecipe& sample : samples) {
        std::visit(
            [&]<class Recipe>(const Recipe& recipe) {
                const Json whole = Json::parse(recipe_text(recipe));
                for_each_field<Recipe>([&]<class At>(At) {
                    const std::string key(At::field.key);
                    SCOPED_TRACE(std::string(RecipeKind<Recipe>::shape) + " " + key);
                    Json without = whole;
                    ASSERT_EQ(without.erase(key), 1U);
                    if (At::field.required) {
                        EXPECT_EQ(refusal(without), "recipe 'r.json': field '" + key + "': missing");
                        return;
                    }
                    Recipe expected = recipe;
                    expected.*At::member = Recipe{}.*At::member;
                    EXPECT_EQ(recipe_text(parse_recipe(without.dump(), "r.json")), recipe_text(expected));
                });
            },
            sample);
    }
}

TEST(RecipeFields, BoundedNumbersAreReadUpToTheirBoundsAndRefusedBeyond) {
    int bounds = 0;
    for (const GlassRecipe& sample : samples) {
        std::visit(
            [&]<class Recipe>(const Recipe& recipe) {
                const Json whole = Json::parse(recipe_text(recipe));
                for_each_field<Recipe>([&]<class At>(At) {
                    constexpr const RecipeField<Recipe>& field = At::field;
                    if constexpr (field.kind == FieldKind::whole || field.kind == FieldKind::percent ||
                                  field.kind == FieldKind::whole_or_all) {
                        const std::string key(field.key);
                        const std::string range = "recipe 'r.json': field '" + key + "': out of range " +
                                                  std::to_string(field.min) + ".." +
                                                  std::to_string(field.max);
                        const auto check = [&](long long bound, long long beyond) {
                            SCOPED_TRACE(std::string(RecipeKind<Recipe>::shape) + " " + key + " " +
                                         std::to_string(bound));
                            ++bounds;
                            Json edited = whole;
                            edited[key] = bound;
                            Recipe expected = recipe;
                            expected.*At::member = static_cast<typename At::Value>(bound);
                            EXPECT_EQ(recipe_text(parse_recipe(edited.dump(), "r.json")),
                                      recipe_text(expected));
                            edited[key] = beyond;
                            EXPECT_EQ(refusal(edited), range);
                        };
                        if (field.min > -any_whole) {
                            check(field.min, field.min - 1);
                        }
                        if (field.max < any_whole) {
                            check(field.max, field.max + 1);
                        }
                    }
                });
            },
            sample);
    }
    // The sliders of five kinds at both ends, the stroke and the SVG path.
    EXPECT_EQ(bounds, 5 * 2 * 2 + 2);
}

}  // namespace
}  // namespace glass
