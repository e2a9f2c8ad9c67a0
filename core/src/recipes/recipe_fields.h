#pragma once

// The fields of each recipe kind, written once: the key of recipe files (and
// of glassgen's option), the member of the recipe struct that holds it, what
// kind of value it is and its range, and the words that explain it. The
// recipe reader and writer, describe, glassgen's shape subcommands and the
// main window's parametric panels are all made from these lists. A field's
// default is its struct's own (RingRecipe{}.radius), the value a panel resets
// to and a recipe file may leave out.
//
// A new field of a shape is a member of its struct, an entry in its list
// below and the generator that uses it.

#include <array>
#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "glass/glass_recipe.h"

namespace glass {

enum class FieldKind {
    whole,         // a whole number (long long) in min..max
    percent,       // a slider's whole value (int) in min..max
    real,          // a finite number (double) above real_above and at most real_max
    file,          // a file's name (std::string), not empty; "-" is standard input
    lines,         // texts (std::vector<std::string>), one path line each
    whole_or_all,  // a whole number (long long) in min..max, or the word "all" (the flag `all`)
    profile,       // a lens profile (LensProfile), by its word
    flag,          // true or false (bool); written only when true, so files without it keep their text
    text,          // a text (std::string); empty for none, and written only when not empty
};

// The words of the lens profiles, in the order of LensProfile.
inline constexpr std::array<std::string_view, 4> lens_profile_words{"classic", "circle", "squircle",
                                                                    "concave"};

constexpr std::string_view lens_profile_word(LensProfile profile) {
    return lens_profile_words[static_cast<std::size_t>(profile)];
}

// How describe shows a field.
enum class Shown {
    // " key=value"; a file as its name without folders, lines as
    // " commands=N" (the lines the stroke parser accepts)
    always,
    unless_default,  // as always, but not at the recipe's default
    never,
};

// No bound: any whole number a recipe can hold. -2^63 is left out so that
// every value can be negated.
inline constexpr long long any_whole = std::numeric_limits<long long>::max();

template <class Recipe>
using FieldMember = std::variant<long long Recipe::*, int Recipe::*, double Recipe::*, std::string Recipe::*,
                                 std::vector<std::string> Recipe::*, LensProfile Recipe::*, bool Recipe::*>;

template <class Recipe>
struct RecipeField {
    // The key in recipe files and describe; glassgen's option is "--key"
    // (a file is the positional FILE, lines are read from --commands FILE).
    std::string_view key;
    FieldMember<Recipe> member;
    FieldKind kind = FieldKind::whole;
    // A recipe file must hold it, and glassgen must be given it (lines,
    // which glassgen reads from standard input without --commands, aside).
    bool required = false;
    long long min = -any_whole;
    long long max = any_whole;
    // The most glassgen's option takes, when it takes less than a file may
    // hold; 0 when it takes `max`.
    long long option_max = 0;
    // glassgen's help for the option.
    std::string_view help;
    // The panel's caption ("Outer Radius") and the stem of its widgets'
    // object names ("radius": "radius_entry", "distortion": "distortion_slider").
    std::string_view label = {};
    std::string_view widget = {};
    Shown shown = Shown::always;
    // What a value must be, for refusals of a file or a whole_or_all field:
    // "not {noun}".
    std::string_view noun = {};
    // The flag of a whole_or_all field, set by "all".
    bool Recipe::*all = nullptr;
    // The bounds of a real field: above real_above, at most real_max.
    double real_above = 0.0;
    double real_max = std::numeric_limits<double>::infinity();
    // A field of the lens: written, described and asked for only with an
    // optical profile, so that a classic recipe reads as it always has.
    bool lens = false;
    // The text of a whole_or_all field that also takes a list of elements
    // ("2,5-7", "id:logo,id:dot"), set instead of the number.
    std::string Recipe::*list = nullptr;
    // glassgen's word for the value of a text field ("LABEL"), and the
    // help of a flag's "--no-key".
    std::string_view word = {};
    std::string_view off_help = {};
};

// The two sliders every glass but the stroked path has.
template <class Recipe>
inline constexpr RecipeField<Recipe> strength_field{
    .key = "strength",
    .member = &Recipe::strength,
    .kind = FieldKind::percent,
    .min = 0,
    .max = 100,
    .help = "Effect strength, the slider's whole value 0..100",
    .label = "Effect Strength",
    .widget = "distortion",
};

template <class Recipe>
inline constexpr RecipeField<Recipe> area_field{
    .key = "area",
    .member = &Recipe::area,
    .kind = FieldKind::percent,
    .min = 0,
    .max = 100,
    .help = "Effect area, the slider's whole value 0..100",
    .label = "Effect Area",
    .widget = "region",
};

// The lens fields every shape has, after its own.
template <class Recipe>
inline constexpr RecipeField<Recipe> profile_field{
    .key = "profile",
    .member = &Recipe::profile,
    .kind = FieldKind::profile,
    .help = "Lens profile: classic (the classic glass), circle, squircle or concave",
    .label = "Profile",
    .widget = "profile",
    .lens = true,
};

template <class Recipe>
inline constexpr RecipeField<Recipe> bezel_field{
    .key = "bezel",
    .member = &Recipe::bezel,
    .min = 1,
    .max = 65535,
    .help = "Bezel width in pixels, 1..65535 (optical profiles)",
    .label = "Bezel",
    .widget = "bezel",
    .lens = true,
};

template <class Recipe>
inline constexpr RecipeField<Recipe> thickness_field{
    .key = "thickness",
    .member = &Recipe::thickness,
    .min = 0,
    .max = 65535,
    .help = "Glass thickness in pixels, 0..65535 (optical profiles)",
    .label = "Thickness",
    .widget = "thickness",
    .lens = true,
};

template <class Recipe>
inline constexpr RecipeField<Recipe> index_field{
    .key = "index",
    .member = &Recipe::index,
    .kind = FieldKind::real,
    .help = "Refractive index above 1 and at most 3 (optical profiles)",
    .label = "Index",
    .widget = "index",
    .real_above = 1.0,
    .real_max = 3.0,
    .lens = true,
};

template <class Recipe>
inline constexpr RecipeField<Recipe> highlight_field{
    .key = "highlight",
    .member = &Recipe::highlight,
    .kind = FieldKind::percent,
    .min = 0,
    .max = 100,
    .help = "Highlight strength 0..100 (optical profiles)",
    .label = "Highlight",
    .widget = "highlight",
    .lens = true,
};

template <class Recipe>
inline constexpr RecipeField<Recipe> light_field{
    .key = "light",
    .member = &Recipe::light,
    .min = 0,
    .max = 360,
    .help = "Light azimuth in degrees counterclockwise from the right, 0..360 (optical profiles)",
    .label = "Light",
    .widget = "light",
    .lens = true,
};

// Path lines, as both path shapes read them.
template <class Recipe, Shown shown>
inline constexpr RecipeField<Recipe> lines_field{
    .key = "lines",
    .member = &Recipe::lines,
    .kind = FieldKind::lines,
    .required = true,
    .help = "File of command lines (default: standard input)",
    .shown = shown,
};

// The shape's word in recipe files, on glassgen's command line and in
// describe, glassgen's help for its subcommand, and its fields in the order
// files hold them.
template <class Recipe>
struct RecipeKind;

template <>
struct RecipeKind<CircleRecipe> {
    static constexpr std::string_view shape = "circle";
    static constexpr std::string_view help = "Circle glass of (2R + 1) x (2R + 1) pixels";
    static constexpr std::array fields{
        RecipeField<CircleRecipe>{
            .key = "radius",
            .member = &CircleRecipe::radius,
            .required = true,
            .help = "Radius R in pixels",
            .label = "Radius",
            .widget = "radius",
        },
        strength_field<CircleRecipe>,
        area_field<CircleRecipe>,
        profile_field<CircleRecipe>,
        bezel_field<CircleRecipe>,
        thickness_field<CircleRecipe>,
        index_field<CircleRecipe>,
        highlight_field<CircleRecipe>,
        light_field<CircleRecipe>,
    };
};

template <>
struct RecipeKind<RoundedRectRecipe> {
    static constexpr std::string_view shape = "rounded-rect";
    static constexpr std::string_view help = "Rounded-rectangle glass of W x H pixels";
    static constexpr std::array fields{
        RecipeField<RoundedRectRecipe>{
            .key = "radius",
            .member = &RoundedRectRecipe::radius,
            .required = true,
            .help = "Corner radius in pixels",
            .label = "Corner Radius",
            .widget = "radius",
        },
        RecipeField<RoundedRectRecipe>{
            .key = "width",
            .member = &RoundedRectRecipe::width,
            .required = true,
            .help = "Width W in pixels",
            .label = "Width",
            .widget = "width",
        },
        RecipeField<RoundedRectRecipe>{
            .key = "height",
            .member = &RoundedRectRecipe::height,
            .required = true,
            .help = "Height H in pixels",
            .label = "Height",
            .widget = "height",
        },
        strength_field<RoundedRectRecipe>,
        area_field<RoundedRectRecipe>,
        profile_field<RoundedRectRecipe>,
        bezel_field<RoundedRectRecipe>,
        thickness_field<RoundedRectRecipe>,
        index_field<RoundedRectRecipe>,
        highlight_field<RoundedRectRecipe>,
        light_field<RoundedRectRecipe>,
    };
};

template <>
struct RecipeKind<RingRecipe> {
    static constexpr std::string_view shape = "ring";
    static constexpr std::string_view help = "Ring glass of middle radius R and width W";
    static constexpr std::array fields{
        RecipeField<RingRecipe>{
            .key = "radius",
            .member = &RingRecipe::radius,
            .required = true,
            .help = "Radius R in pixels (the panel's Outer Radius)",
            .label = "Outer Radius",
            .widget = "radius",
        },
        RecipeField<RingRecipe>{
            .key = "ring-width",
            .member = &RingRecipe::ring_width,
            .required = true,
            .help = "Ring width W in pixels",
            .label = "Ring Width",
            .widget = "width",
        },
        strength_field<RingRecipe>,
        area_field<RingRecipe>,
        profile_field<RingRecipe>,
        bezel_field<RingRecipe>,
        thickness_field<RingRecipe>,
        index_field<RingRecipe>,
        highlight_field<RingRecipe>,
        light_field<RingRecipe>,
    };
};

template <>
struct RecipeKind<StrokePathRecipe> {
    static constexpr std::string_view shape = "custom-path";
    static constexpr std::string_view help = "Glass of a stroked path";
    static constexpr std::array fields{
        // A stroke wider than a glass side can be is refused by glassgen as
        // the number the user typed, not later as a coordinate far off the
        // path.
        RecipeField<StrokePathRecipe>{
            .key = "stroke",
            .member = &StrokePathRecipe::stroke,
            .required = true,
            .min = 1,
            .option_max = 65535,
            .help = "Stroke width N in pixels, 1..65535",
        },
        lines_field<StrokePathRecipe, Shown::always>,
        profile_field<StrokePathRecipe>,
        bezel_field<StrokePathRecipe>,
        thickness_field<StrokePathRecipe>,
        index_field<StrokePathRecipe>,
        highlight_field<StrokePathRecipe>,
        light_field<StrokePathRecipe>,
    };
};

template <>
struct RecipeKind<OutlineRecipe> {
    static constexpr std::string_view shape = "close-shape";
    static constexpr std::string_view help = "Glass of a closed outline";
    static constexpr std::array fields{
        strength_field<OutlineRecipe>,
        area_field<OutlineRecipe>,
        lines_field<OutlineRecipe, Shown::never>,
        profile_field<OutlineRecipe>,
        bezel_field<OutlineRecipe>,
        thickness_field<OutlineRecipe>,
        index_field<OutlineRecipe>,
        highlight_field<OutlineRecipe>,
        light_field<OutlineRecipe>,
    };
};

template <>
struct RecipeKind<SvgRecipe> {
    static constexpr std::string_view shape = "svg";
    static constexpr std::string_view help = "Glass of one path of an SVG file, or of the whole drawing";
    static constexpr std::array fields{
        RecipeField<SvgRecipe>{
            .key = "file",
            .member = &SvgRecipe::file,
            .kind = FieldKind::file,
            .required = true,
            .help = "The SVG file, or - for standard input",
            .widget = "svg_file",
            .noun = "the name of an SVG file",
        },
        RecipeField<SvgRecipe>{
            .key = "path",
            .member = &SvgRecipe::path,
            .kind = FieldKind::whole_or_all,
            .min = 1,
            .help = "The path to use, N counted from 1 in document order; a list of them and of ids "
                    "(2,5-7 or id:logo,id:dot), together; or all: every element a viewer fills, together",
            .shown = Shown::unless_default,
            .noun = "a path number from 1, a list of paths and ids (2,5-7, id:logo) or \"all\"",
            .all = &SvgRecipe::all_paths,
            .list = &SvgRecipe::elements,
        },
        RecipeField<SvgRecipe>{
            .key = "scale",
            .member = &SvgRecipe::scale,
            .kind = FieldKind::real,
            .help = "Scale factor Z above 0 (2 doubles the glass)",
            .widget = "svg_scale",
            .shown = Shown::unless_default,
        },
        strength_field<SvgRecipe>,
        area_field<SvgRecipe>,
        RecipeField<SvgRecipe>{
            .key = "strokes",
            .member = &SvgRecipe::strokes,
            .kind = FieldKind::flag,
            .help = "Take what a viewer strokes as glass too; the default for --path all and a choice of "
                    "elements, not for --path N",
            .shown = Shown::unless_default,
            .off_help = "Take fills alone, strokes left out",
        },
        RecipeField<SvgRecipe>{
            .key = "layer",
            .member = &SvgRecipe::layer,
            .kind = FieldKind::text,
            .help = "Only the elements of the Inkscape layer of this label (its sublayers too), together",
            .shown = Shown::unless_default,
            .word = "LABEL",
        },
        RecipeField<SvgRecipe>{
            .key = "fill",
            .member = &SvgRecipe::fill,
            .kind = FieldKind::text,
            .help = "Only the elements filled with this colour ('#000000' as #000 or #000000, a name as "
                    "written), together",
            .shown = Shown::unless_default,
            .word = "COLOUR",
        },
        RecipeField<SvgRecipe>{
            .key = "crop",
            .member = &SvgRecipe::crop,
            .kind = FieldKind::flag,
            .help = "Only what lies on the file's page is glass, as a viewer shows it (the default)",
            .shown = Shown::unless_default,
            .off_help = "Keep artwork past the page's edge as glass too",
        },
        profile_field<SvgRecipe>,
        bezel_field<SvgRecipe>,
        thickness_field<SvgRecipe>,
        index_field<SvgRecipe>,
        highlight_field<SvgRecipe>,
        light_field<SvgRecipe>,
    };
};

// The profile of a word of lens_profile_words; nothing for any other text.
constexpr std::optional<LensProfile> lens_profile_named(std::string_view word) {
    for (std::size_t i = 0; i < lens_profile_words.size(); ++i) {
        if (lens_profile_words[i] == word) {
            return static_cast<LensProfile>(i);
        }
    }
    return std::nullopt;
}

// Whether the recipe uses the field: every field of its shape, and the lens
// fields only with an optical profile.
template <class Recipe>
constexpr bool field_in_use(const RecipeField<Recipe>& field, const Recipe& recipe) {
    if (field.kind == FieldKind::flag) {
        // Written only when true, so files without it keep their text.
        return recipe.*std::get<bool Recipe::*>(field.member);
    }
    if (field.kind == FieldKind::text) {
        return !(recipe.*std::get<std::string Recipe::*>(field.member)).empty();
    }
    return !field.lens || recipe.profile != LensProfile::classic;
}

// The type a field of the kind holds.
template <FieldKind kind>
using FieldValue = std::conditional_t<
    kind == FieldKind::percent, int,
    std::conditional_t<
        kind == FieldKind::real, double,
        std::conditional_t<kind == FieldKind::file || kind == FieldKind::text, std::string,
                           std::conditional_t<kind == FieldKind::lines, std::vector<std::string>,
                                              std::conditional_t<kind == FieldKind::profile, LensProfile,
                                                                 std::conditional_t<kind == FieldKind::flag,
                                                                                    bool, long long>>>>>>;

// The member a field's kind holds: recipe.*member_of<long long>(field).
template <class T, class Recipe>
constexpr T Recipe::*member_of(const RecipeField<Recipe>& field) {
    return std::get<T Recipe::*>(field.member);
}

// Field I of `Recipe` as a type, so that code for a field is made for its
// kind alone (if constexpr (At::field.kind == ...)) and reaches its member
// with the member's own type (recipe.*At::member).
template <class Recipe, std::size_t I>
struct FieldAt {
    static constexpr const RecipeField<Recipe>& field = RecipeKind<Recipe>::fields[I];
    using Value = FieldValue<field.kind>;
    static constexpr Value Recipe::*member = member_of<Value>(field);
};

// Calls `f(FieldAt<Recipe, I>{})` for each field of `Recipe`, in order.
template <class Recipe, class F>
constexpr void for_each_field(F&& f) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f(FieldAt<Recipe, I>{}), ...);
    }
    (std::make_index_sequence<RecipeKind<Recipe>::fields.size()>{});
}

// Calls `f(std::type_identity<Recipe>{})` for each recipe kind, in the order
// of GlassRecipe.
template <class F>
constexpr void for_each_recipe_kind(F&& f) {
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f(std::type_identity<std::variant_alternative_t<I, GlassRecipe>>{}), ...);
    }
    (std::make_index_sequence<std::variant_size_v<GlassRecipe>>{});
}

namespace recipe_fields_detail {

template <class Recipe>
constexpr bool holds_its_kind(const RecipeField<Recipe>& field) {
    switch (field.kind) {
        case FieldKind::whole:
            return std::holds_alternative<long long Recipe::*>(field.member) && field.all == nullptr;
        case FieldKind::whole_or_all:
            return std::holds_alternative<long long Recipe::*>(field.member) && field.all != nullptr;
        case FieldKind::percent:
            return std::holds_alternative<int Recipe::*>(field.member) && field.min >= 0 && field.max <= 100;
        case FieldKind::real:
            return std::holds_alternative<double Recipe::*>(field.member);
        case FieldKind::file:
        case FieldKind::text:
            return std::holds_alternative<std::string Recipe::*>(field.member);
        case FieldKind::lines:
            return std::holds_alternative<std::vector<std::string> Recipe::*>(field.member);
        case FieldKind::profile:
            return std::holds_alternative<LensProfile Recipe::*>(field.member);
        case FieldKind::flag:
            return std::holds_alternative<bool Recipe::*>(field.member);
    }
    return false;
}

// Every field's member has the type its kind names, and each key is used
// once.
template <class Recipe>
constexpr bool well_formed() {
    const auto& fields = RecipeKind<Recipe>::fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!holds_its_kind(fields[i]) || fields[i].key.empty() || fields[i].min > fields[i].max) {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (fields[j].key == fields[i].key) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace recipe_fields_detail

static_assert([] {
    bool all = true;
    for_each_recipe_kind([&]<class Recipe>(std::type_identity<Recipe>) {
        all = all && recipe_fields_detail::well_formed<Recipe>();
    });
    return all;
}());

}  // namespace glass
