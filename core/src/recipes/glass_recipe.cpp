/*
 * Turns a recipe, a variant over the shapes, into a GlassOutcome holding either a glass buffer or
 * a Stopped, along with notes, warnings and left-out lines. Both make_glass overloads go through
 * one function that passes the outcome down by reference and turns a RangeError or GlassError into
 * a Stopped. The classic profile goes to the generator flows; other profiles first build a
 * distance field and then finish it for the recipe's surface. A LensFieldCache lets recipes that
 * differ only in surface values share that field. The text helpers at the end word recipes, stops
 * and left-out lines, and made_glass turns a Stopped back into an exception.
 */
#include "glass/glass_recipe.h"

#include <filesystem>
#include <memory>
#include <utility>

#include "data/placement.h"
#include "fields/glass_distance_field.h"
#include "fields/glass_generator.h"
#include "fields/lens_profile.h"
#include "fields/path_command.h"
#include "glass/errors.h"
#include "outlines/drawing_lens_field.h"
#include "outlines/outline_glass_detail.h"
#include "recipes/glass_recipe_detail.h"
#include "recipes/lens_field_cache.h"
#include "recipes/recipe_fields.h"
#include "support/overloaded.h"
#include "support/text_number.h"
#include "support/user_text.h"

namespace glass {

std::string recipe_detail::no_area_warning(std::string_view which) {
    // `which` opens the sentence, so callers pass a subject such as "the outline".
    return std::string(which) + " encloses no area, so its glass is the 14-byte header alone (0 x 0)";
}

namespace {

using recipe_detail::finish_optical;
using recipe_detail::no_area_warning;
using recipe_detail::svg_glass;

// The outline flow of the Close Shape and SVG panels, into `outcome`. Blank
// lines are skipped; a stop at a line names its index among `lines`.
void outline_glass(const std::vector<std::string>& lines, int strength, int area, GlassOutcome& outcome) {
    // The two vectors run in parallel: indices[k] is where kept[k] stood in `lines`. With lines
    // {"", "A", "B"}, kept is {"A", "B"} and indices is {1, 2}.
    std::vector<std::string> kept;
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!trim_ascii_space(lines[i]).empty()) {
            kept.push_back(lines[i]);
            indices.push_back(i);
        }
    }
    close_shape_glass(std::move(kept), slider_strength(strength), slider_area(area), outcome);
    if (Stopped* stop = std::get_if<Stopped>(&outcome.result); stop != nullptr && stop->line_index) {
        stop->line_index = indices[*stop->line_index];
    }
    // A glass without area still counts as made; it only gains a warning.
    if (const GlassBuffer* glass = outcome.glass();
        glass != nullptr && (glass->width() == 0 || glass->height() == 0)) {
        outcome.warnings.push_back(no_area_warning("the outline"));
    }
}

// The stroke flow of the Custom Path panel, into `outcome`. A failure of the
// stroke field is noted as the console line "距离场渲染失败: {e}" before it
// travels on to make_glass.
void stroke_path_glass(const StrokePathRecipe& recipe, GlassOutcome& outcome) {
    // The rejected lines go into the outcome before anything can stop or throw, so they are
    // reported even when no glass comes out.
    PathCommandLines read = read_path_command_lines(recipe.lines);
    outcome.left_out = std::move(read.rejected);
    GlassGenerator generator;
    std::optional<StrokeField> field;
    try {
        field = generator.stroke_field(read.commands, static_cast<double>(recipe.stroke));
    } catch (const std::exception& e) {
        outcome.notes.push_back(std::string("距离场渲染失败: ") + e.what());
        throw;
    }
    // An empty optional means the commands gave no path points. That is a stop, not an exception,
    // so no note is added.
    if (!field) {
        outcome.result = Stopped{.line = "路径命令没有生成任何路径点, 未生成自定义路径玻璃"};
        return;
    }
    outcome.result = GlassGenerator::generate_close_shape_glass(*field);
}

// The distance field of an optical stroke or outline recipe, with what the
// way gave into `outcome` (notes, lines left out); nothing when it stopped.
std::optional<LensField> optical_stroke_path_field(const StrokePathRecipe& recipe, GlassOutcome& outcome) {
    PathCommandLines read = read_path_command_lines(recipe.lines);
    outcome.left_out = std::move(read.rejected);
    DistanceFieldRenderer centre;
    // This call must come first: it fills centre.center_path, which the field below is built from.
    if (centre.calculate_center_path(read.commands).empty()) {
        outcome.result = Stopped{.line = "路径命令没有生成任何路径点, 未生成自定义路径玻璃"};
        return std::nullopt;
    }
    return stroke_lens_field(centre.center_path, static_cast<double>(recipe.stroke));
}

// Builds the outline's rings, fills them and takes their distance field out to the bezel. When it
// returns nothing, the reason is already in outcome.result, with any line index mapped back past
// the skipped blank lines.
std::optional<LensField> optical_outline_field(const OutlineRecipe& recipe, GlassOutcome& outcome) {
    std::vector<std::string> kept;
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < recipe.lines.size(); ++i) {
        if (!trim_ascii_space(recipe.lines[i]).empty()) {
            kept.push_back(recipe.lines[i]);
            indices.push_back(i);
        }
    }
    std::optional<std::vector<std::vector<Point>>> rings = close_shape_rings(std::move(kept), outcome);
    if (!rings) {
        if (Stopped* stop = std::get_if<Stopped>(&outcome.result); stop != nullptr && stop->line_index) {
            stop->line_index = indices[*stop->line_index];
        }
        return std::nullopt;
    }
    // With the even-odd rule a ring inside another cuts a hole: a point within both is enclosed
    // twice and so counts as outside.
    const FilledRings drawing[] = {FilledRings{std::move(*rings), FillRule::evenodd, {}}};
    LensField field = drawing_lens_field(drawing, static_cast<double>(recipe.bezel));
    // An empty field is still returned, so the header-alone glass gets made. The warning is added
    // here, before the cache copies the outcome, so a later cache hit repeats it.
    if (field.width() == 0 || field.height() == 0) {
        outcome.warnings.push_back(no_area_warning("the outline"));
    }
    return field;
}

// The recipe's word and its fields as describe shows them.
template <class Recipe>
std::string described_fields(const Recipe& recipe) {
    // One default-constructed recipe per type, against which the unless_default fields are
    // compared.
    static const Recipe defaults;
    std::string text(RecipeKind<Recipe>::shape);
    for_each_field<Recipe>([&]<class At>(At) {
        constexpr const RecipeField<Recipe>& field = At::field;
        const auto& value = recipe.*At::member;
        // A field at its default is hidden only if its companions, the `all` flag and the `list`
        // text, are at their defaults too. A default number with a changed `all` flag is therefore
        // still shown.
        if (!field_in_use(field, recipe) || field.shown == Shown::never ||
            (field.shown == Shown::unless_default && value == defaults.*At::member &&
             (field.all == nullptr || recipe.*field.all == defaults.*field.all) &&
             (field.list == nullptr || recipe.*field.list == defaults.*field.list))) {
            return;
        }
        const std::string key = " " + std::string(field.key) + "=";
        // The field is a compile-time constant, so each field compiles only the branch of its kind
        // and the branches may treat `value` as different types.
        if constexpr (field.kind == FieldKind::profile) {
            text += key + std::string(lens_profile_word(value));
        } else if constexpr (field.kind == FieldKind::real) {
            text += key + format_path_number(PathNumber{value});
        } else if constexpr (field.kind == FieldKind::file) {
            // Only the last part of the path is shown, so "a/b.svg" gives " b.svg"; "-" is kept as
            // it is.
            text += " " + (value == "-" ? value : std::filesystem::path(value).filename().string());
        } else if constexpr (field.kind == FieldKind::lines) {
            // Counts the commands that were read, so rejected lines are not included.
            text += " commands=" + std::to_string(read_path_command_lines(value).commands.size());
        } else if constexpr (field.kind == FieldKind::whole_or_all) {
            // `all` wins over a non-empty list, and the list wins over the number.
            text += key + (recipe.*field.all                                        ? std::string("all")
                           : field.list != nullptr && !(recipe.*field.list).empty() ? recipe.*field.list
                                                                                    : std::to_string(value));
        } else if constexpr (field.kind == FieldKind::text) {
            text += key + "'" + excerpt(value) + "'";
        } else if constexpr (field.kind == FieldKind::flag) {
            text += value ? " " + std::string(field.key) : " no-" + std::string(field.key);
        } else {
            text += key + std::to_string(value);
        }
    });
    return text;
}

}  // namespace

// The word depends on the recipe's type alone and does not point into `recipe`.
std::string_view recipe_shape(const GlassRecipe& recipe) {
    return std::visit([]<class Recipe>(const Recipe&) { return RecipeKind<Recipe>::shape; }, recipe);
}

namespace {

// The glass of the recipe into `outcome`, its notes as they come. Throws
// RangeError and GlassError for values the glass cannot be made of.
// The recipe with the values a surface step changes set aside: two recipes
// with the same key have the same distance field. A drawing's field reaches
// its bezel, which the key keeps; the other fields reach everywhere.
GlassRecipe field_key(const GlassRecipe& recipe) {
    // Works on a copy and gives the surface values fixed constants; which constants does not
    // matter, only that they are the same for each recipe. Two circles of radius 40 with different
    // thickness get equal keys, while radius 41 gets another. A new recipe value that alters the
    // distance field must not be reset here, or a cached field would be used for the wrong shape.
    return std::visit(
        []<class Recipe>(Recipe r) -> GlassRecipe {
            r.profile = LensProfile::circle;
            r.thickness = 0;
            r.index = 1.5;
            r.highlight = 0;
            r.light = 0;
            if constexpr (!std::is_same_v<Recipe, OutlineRecipe>) {
                r.bezel = 0;
            }
            if constexpr (!std::is_same_v<Recipe, StrokePathRecipe>) {
                r.strength = 0;
                r.area = 0;
            }
            return r;
        },
        recipe);
}

// The glass of the field for the recipe's surface; an outline without area
// is the header alone, without a highlight.
void finish_lens(GlassOutcome& outcome, const LensField& field, const GlassRecipe& recipe) {
    // The highlight is dropped after finish_optical, so one set by that call does not survive on
    // an empty field.
    std::visit([&](const auto& r) { finish_optical(outcome, field, r, {}); }, recipe);
    if (field.width() == 0 || field.height() == 0) {
        outcome.highlight.reset();
    }
}

void optical_glass_of(const GlassRecipe& recipe, GlassOutcome& outcome, LensFieldCache* cache) {
    // A drawing's whole outcome comes from svg_glass, so the cache is neither read nor changed.
    if (const auto* svg = std::get_if<SvgRecipe>(&recipe)) {
        outcome = svg_glass(*svg);
        return;
    }
    GlassRecipe key = field_key(recipe);
    if (cache != nullptr && cache->entry->key && *cache->entry->key == key) {
        // Restores the outcome as it was before finishing, so notes, warnings and left-out lines
        // reappear although the path is not read again.
        outcome = cache->entry->made;
    } else {
        // The SvgRecipe case is not reached, since drawings returned above, but the visitor has to
        // accept every alternative.
        std::optional<LensField> made =
            std::visit(Overloaded{
                           [&](const CircleRecipe& r) -> std::optional<LensField> {
                               return circle_lens_field(r.radius);
                           },
                           [&](const RoundedRectRecipe& r) -> std::optional<LensField> {
                               return rounded_rect_lens_field(r.radius, r.width, r.height);
                           },
                           [&](const RingRecipe& r) -> std::optional<LensField> {
                               return ring_lens_field(r.radius, r.ring_width);
                           },
                           [&](const StrokePathRecipe& r) { return optical_stroke_path_field(r, outcome); },
                           [&](const OutlineRecipe& r) { return optical_outline_field(r, outcome); },
                           [&](const SvgRecipe&) -> std::optional<LensField> { return std::nullopt; },
                       },
                       recipe);
        // outcome.result already says why it stopped. The cache keeps its previous entry, which
        // can still serve a later recipe.
        if (!made) {
            return;
        }
        if (cache == nullptr) {
            finish_lens(outcome, *made, recipe);
            return;
        }
        // The single entry is replaced. The outcome is copied before finish_lens runs, so no
        // result of this recipe's surface leaks into the next one that shares the field.
        cache->entry->key = std::move(key);
        cache->entry->made = outcome;
        cache->entry->field = std::move(*made);
    }
    // Reached only with a cache, whether the field was found or just stored, as the path without
    // one returned above.
    finish_lens(outcome, cache->entry->field, recipe);
}

void glass_of(const GlassRecipe& recipe, GlassOutcome& outcome, LensFieldCache* cache) {
    // The cache plays no part in the classic profile.
    if (std::visit([](const auto& r) { return r.profile != LensProfile::classic; }, recipe)) {
        optical_glass_of(recipe, outcome, cache);
        return;
    }
    std::visit(Overloaded{
                   [&](const CircleRecipe& r) {
                       outcome.result = GlassGenerator::generate_round_glass(
                           r.radius, slider_strength(r.strength), slider_area(r.area));
                   },
                   [&](const RoundedRectRecipe& r) {
                       outcome.result = GlassGenerator::generate_round_rect_glass(
                           r.radius, r.width, r.height, slider_strength(r.strength), slider_area(r.area));
                   },
                   [&](const RingRecipe& r) {
                       outcome.result = GlassGenerator::generate_ring_glass(
                           r.radius, r.ring_width, slider_strength(r.strength), slider_area(r.area));
                   },
                   [&](const StrokePathRecipe& r) { stroke_path_glass(r, outcome); },
                   [&](const OutlineRecipe& r) { outline_glass(r.lines, r.strength, r.area, outcome); },
                   [&](const SvgRecipe& r) { outcome = svg_glass(r); },
               },
               recipe);
}

// The field that mends a value the glass format cannot hold: the strength
// for an offset, else the size that is too large.
std::string field_of_range(const GlassRecipe& recipe, const RangeError& e) {
    // Without an offset the larger side of a rounded rectangle is named: 300 x 200 gives "width",
    // 200 x 300 gives "height", and a square gives "width". Circles and rings fall to the last
    // case, "radius".
    if (e.offset()) {
        return "strength";
    }
    return std::visit(
        Overloaded{
            [](const RoundedRectRecipe& r) { return std::string(r.width >= r.height ? "width" : "height"); },
            [](const StrokePathRecipe&) { return std::string("stroke"); },
            [](const SvgRecipe&) { return std::string("scale"); },
            [](const OutlineRecipe&) { return std::string("lines"); },
            [](const auto&) { return std::string("radius"); },
        },
        recipe);
}

}  // namespace

namespace {

// Only `result` is replaced in the handlers, so notes, warnings and left-out lines gathered before
// the throw are kept. Exceptions of other types pass on to the caller.
GlassOutcome make_glass_with(const GlassRecipe& recipe, LensFieldCache* cache) {
    GlassOutcome outcome;
    try {
        glass_of(recipe, outcome, cache);
    } catch (const RangeError& e) {
        outcome.result = Stopped{.line = std::string("value out of range: ") + e.what(),
                                 .field = field_of_range(recipe, e),
                                 .reason = StopReason::out_of_range,
                                 .offset = e.offset()};
    } catch (const GlassError& e) {
        outcome.result = Stopped{.line = e.what(), .reason = StopReason::refused};
    }
    return outcome;
}

}  // namespace

GlassOutcome make_glass(const GlassRecipe& recipe) {
    return make_glass_with(recipe, nullptr);
}

// Calls sharing a cache must not overlap, since its entry is read and replaced here without a
// lock.
GlassOutcome make_glass(const GlassRecipe& recipe, LensFieldCache& cache) {
    return make_glass_with(recipe, &cache);
}

// The entry is allocated at once, so the code above uses cache->entry without a null check; its
// key stays empty until a field is stored.
LensFieldCache::LensFieldCache() : entry(std::make_unique<Entry>()) {}
// Defined here because destroying the unique_ptr needs the complete Entry type.
LensFieldCache::~LensFieldCache() = default;

// Takes the outcome by value so that the buffer can be moved out. A stop is thrown with the text
// of stop_text, as a RangeError with its offset, if any, when a value was out of range, and as a
// GlassError otherwise.
GlassBuffer made_glass(GlassOutcome outcome) {
    if (const Stopped* stopped = outcome.stopped()) {
        const std::string line = stop_text(*stopped);
        if (stopped->reason == StopReason::out_of_range) {
            throw stopped->offset ? RangeError(line, *stopped->offset) : RangeError(line);
        }
        throw GlassError(line);
    }
    return std::move(std::get<GlassBuffer>(outcome.result));
}

std::string describe(const GlassRecipe& recipe) {
    return std::visit([](const auto& r) { return described_fields(r); }, recipe);
}

std::string stop_text(const Stopped& stopped) {
    if (stopped.line_index) {
        return "line " + std::to_string(*stopped.line_index + 1) + ": " + stopped.line;
    }
    return stopped.line;
}

std::string left_out_text(const RejectedLine& rejected) {
    return "line " + std::to_string(rejected.index + 1) + " left out: " + rejected.message;
}

}  // namespace glass
