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
    CircleRecipe{37, 12, 34, LensProfile::squircle, 9, 31, 1.25, 66, 200},
    RoundedRectRecipe{9, 41, 27, 73, 19, LensProfile::concave, 7, 3, 2.5, 5, 10},
    RingRecipe{25, 11, 99, 3, LensProfile::circle, 4, 0, 1.01, 100, 360},
    StrokePathRecipe{12, {"move(1, 1)", "lineto(5, 5)"}, LensProfile::circle, 3, 8, 3.0, 1, 0},
    OutlineRecipe{
        {"move(1, 1)", "lineto(5, 5)", "lineto(1, 5)"}, 20, 90, LensProfile::squircle, 2, 9, 1.7, 40, 45},
    SvgRecipe{"logo.svg", 2, 1.5, 60, 80, false, "", "", "", false, false, LensProfile::concave, 30, 12, 1.33,
              70, 300},
};

// Whether the recipe file holds the field: a classic recipe leaves the lens
// fields out.
template <class Recipe>
bool written(const RecipeField<Recipe>& field, const Recipe& recipe) {
    return field_in_use(field, recipe);
}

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
                    ASSERT_EQ(without.erase(key), written(At::field, recipe) ? 1U : 0U);
                    if (!written(At::field, recipe)) {
                        return;
                    }
                    if (At::field.kind == FieldKind::profile) {
                        // Without its profile the recipe is classic, and its
                        // other lens fields are no longer its own.
                        EXPECT_EQ(refusal(without), "");
                        return;
                    }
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
                    if (!written(field, recipe)) {
                        return;
                    }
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
    // The sliders of five kinds at both ends, the stroke and the SVG path, in
    // both samples of each kind; in the optical samples the highlight,
    // bezel, thickness and light of six kinds at both ends.
    EXPECT_EQ(bounds, 2 * (5 * 2 * 2 + 2) + 6 * 4 * 2);
}

// A real field is read inside its bounds and refused at and beyond them:
// the index above 1 and at most 3, the scale above 0.
TEST(RecipeFields, RealNumbersAreHeldToTheirBounds) {
    const auto with = [](const GlassRecipe& recipe, const std::string& key, double value) {
        Json json = Json::parse(recipe_text(recipe));
        json[key] = value;
        return json;
    };
    const CircleRecipe optical{37, 12, 34, LensProfile::squircle, 9, 31, 1.25, 66, 200};
    EXPECT_EQ(refusal(with(optical, "index", 3.0)), "");
    EXPECT_EQ(refusal(with(optical, "index", 1.0000001)), "");
    EXPECT_EQ(refusal(with(optical, "index", 1.0)),
              "recipe 'r.json': field 'index': not a number above 1 and at most 3: 1.0");
    EXPECT_EQ(refusal(with(optical, "index", 3.5)),
              "recipe 'r.json': field 'index': not a number above 1 and at most 3: 3.5");
    const SvgRecipe svg{"logo.svg", 2, 1.5, 60, 80};
    EXPECT_EQ(refusal(with(svg, "scale", 0.0)), "recipe 'r.json': field 'scale': not a number above 0: 0.0");
}

TEST(RecipeFields, ProfilesAreReadByTheirWords) {
    Json json = Json::parse(recipe_text(CircleRecipe{37, 12, 34, LensProfile::concave}));
    EXPECT_EQ(json.at("profile"), "concave");
    for (const std::string_view word : lens_profile_words) {
        json["profile"] = std::string(word);
        const GlassRecipe read = parse_recipe(json.dump(), "r.json");
        EXPECT_EQ(lens_profile_word(std::get<CircleRecipe>(read).profile), word);
    }
    json["profile"] = "convex";
    EXPECT_EQ(refusal(json),
              "recipe 'r.json': field 'profile': not a profile (classic, circle, squircle or concave): "
              "\"convex\"");
    json["profile"] = 1;
    EXPECT_NE(refusal(json), "");
}

}  // namespace
}  // namespace glass
