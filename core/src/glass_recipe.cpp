/*
 * Turns a recipe, a variant over the kinds of shape, into a glass, a short shape name or a
 * one-line description. make_glass sends plain shapes straight to the generator, while drawn
 * outlines and SVG files share outline_glass. What keeps a recipe from giving a glass is mostly
 * returned as a Stopped inside the outcome, but exceptions such as RangeError can still leave
 * make_glass, so callers must handle both. Each std::visit needs a lambda for every recipe type; a
 * new type does not compile until all three functions handle it.
 */
#include "glass/glass_recipe.h"

#include <filesystem>
#include <utility>

#include "glass/errors.h"
#include "glass/glass_distance_field.h"
#include "glass/glass_generator.h"
#include "glass/outline_glass.h"
#include "glass/placement.h"
#include "glass/svg_import.h"
#include "glass/text_file.h"
#include "glass/text_number.h"
#include "glass/user_text.h"
#include "outline_glass_detail.h"
#include "overloaded.h"

namespace glass {
namespace {

std::string slider_text(int strength, int area) {
    return "strength=" + std::to_string(strength) + " area=" + std::to_string(area);
}

GlassOutcome made(GlassBuffer glass) {
    return GlassOutcome{std::move(glass), {}, {}};
}

GlassOutcome stopped(std::string line, std::optional<std::size_t> index = std::nullopt) {
    return GlassOutcome{Stopped{std::move(line), index}, {}, {}};
}

// The outline flow of the Close Shape and SVG panels. Blank lines are
// skipped; a stop at a line names its index among `lines`.
GlassOutcome outline_glass(const std::vector<std::string>& lines, int strength, int area) {
    std::vector<std::string> kept;
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!trim_ascii_space(lines[i]).empty()) {
            kept.push_back(lines[i]);
            indices.push_back(i);
        }
    }
    OutlineOutcome outcome =
        close_shape_outcome(std::move(kept), slider_strength(strength), slider_area(area));
    // A failure is thrown again as the exception it was, so that callers can tell its type:
    // svg_glass catches RangeError alone and adds the path and strength.
    if (outcome.failure) {
        std::rethrow_exception(outcome.failure);
    }
    // The stopped line counts among the kept lines and is mapped back to the caller's. An index
    // outside them is dropped, and the stop then names no line.
    GlassOutcome result = outcome.glass
                              ? made(std::move(*outcome.glass))
                              : stopped(std::move(outcome.stopped),
                                        outcome.stopped_line && *outcome.stopped_line < indices.size()
                                            ? std::optional<std::size_t>(indices[*outcome.stopped_line])
                                            : std::nullopt);
    result.notes = std::move(outcome.notes);
    return result;
}

GlassOutcome stroke_path_glass(const StrokePathRecipe& recipe) {
    PathCommandLines read = read_path_command_lines(recipe.lines);
    GlassOutcome result;
    DistanceFieldRenderer centre;
    // The centre path is worked out first only to see whether the commands draw anything; if it is
    // empty, the generator is not called.
    if (centre.calculate_center_path(read.commands).empty()) {
        result = stopped("路径命令没有生成任何路径点, 未生成自定义路径玻璃");
    } else {
        result =
            made(GlassGenerator::generate_custom_glass(read.commands, static_cast<double>(recipe.stroke)));
    }
    // Set after either branch, since both assign a whole new outcome. Rejected lines are thus
    // reported even when no glass was made.
    result.left_out = std::move(read.rejected);
    return result;
}

std::string quoted_text(std::string_view text) {
    return "'" + excerpt(text) + "'";
}

// Loads one path of an SVG and passes its commands through the outline flow. Stops are worded with
// the file, and once a path is found also with its number and element, because the message has to
// make sense without the recipe at hand.
GlassOutcome svg_glass(const SvgRecipe& recipe) {
    const bool from_stdin = recipe.file == "-";
    const std::string name = from_stdin ? "standard input" : recipe.file;
    // Checked before the subtraction below: path 0 would give -1, which becomes a huge index once
    // cast to std::size_t.
    if (recipe.path < 1) {
        return stopped(quoted_text(name) + ": the path is counted from 1, not " +
                       std::to_string(recipe.path));
    }
    const SvgImportOptions options{static_cast<std::size_t>(recipe.path - 1), recipe.scale};
    SvgLoadResult loaded;
    try {
        loaded = from_stdin ? load_svg_text(read_utf8_stream(stdin, name), name, options)
                            : load_svg_file(recipe.file, options);
    } catch (const GlassError& e) {
        // Only a GlassError from loading becomes a stop here; other exceptions pass on to the
        // caller.
        return stopped(svg_load_error_message(e.what()));
    }
    if (loaded.paths.empty()) {
        return stopped("没有路径命令 (" + quoted_text(name) +
                       " holds no path, rect, circle, ellipse, line, polyline or polygon to draw)");
    }
    const std::string which = quoted_text(name) + " path " + std::to_string(recipe.path) + " " +
                              svg_element_label(loaded.elements[options.path_index]);
    if (loaded.first_path_too_large) {
        return stopped(which + " holds a number too large for a coordinate: " +
                       quoted_text(*loaded.first_path_too_large));
    }
    if (loaded.beyond_range) {
        return stopped(which + " has coordinates beyond the range of a real once transformed and scaled");
    }
    GlassOutcome outcome;
    try {
        outcome = outline_glass(*loaded.commands, recipe.strength, recipe.area);
    } catch (const RangeError& e) {
        return stopped(which + " is too large for the glass format at strength " +
                       std::to_string(recipe.strength) + ": " + e.what());
    }
    if (const Stopped* stop = outcome.stopped()) {
        // The line index is dropped because it counts the commands taken from the SVG, which the
        // recipe does not contain. The new Stopped is complete before the assignment replaces the
        // one that stop points to, and the notes in the outcome are kept.
        outcome.result = Stopped{which + ": " + stop->line, std::nullopt};
    } else if (outcome.glass()->width() == 0 || outcome.glass()->height() == 0) {
        // A glass without width or height is turned into a stop, so a caller that gets a glass
        // from an SVG can count on both sides being above 0.
        outcome.result = Stopped{which + " encloses no area, so it makes no glass", std::nullopt};
    }
    return outcome;
}

}  // namespace

std::string_view recipe_shape(const GlassRecipe& recipe) {
    return std::visit(Overloaded{
                          [](const CircleRecipe&) { return std::string_view("circle"); },
                          [](const RoundedRectRecipe&) { return std::string_view("rounded-rect"); },
                          [](const RingRecipe&) { return std::string_view("ring"); },
                          [](const StrokePathRecipe&) { return std::string_view("custom-path"); },
                          [](const OutlineRecipe&) { return std::string_view("close-shape"); },
                          [](const SvgRecipe&) { return std::string_view("svg"); },
                      },
                      recipe);
}

GlassOutcome make_glass(const GlassRecipe& recipe) {
    return std::visit(
        Overloaded{
            [](const CircleRecipe& r) {
                return made(GlassGenerator::generate_round_glass(r.radius, slider_strength(r.strength),
                                                                 slider_area(r.area)));
            },
            [](const RoundedRectRecipe& r) {
                return made(GlassGenerator::generate_round_rect_glass(
                    r.radius, r.width, r.height, slider_strength(r.strength), slider_area(r.area)));
            },
            [](const RingRecipe& r) {
                return made(GlassGenerator::generate_ring_glass(
                    r.radius, r.ring_width, slider_strength(r.strength), slider_area(r.area)));
            },
            [](const StrokePathRecipe& r) { return stroke_path_glass(r); },
            [](const OutlineRecipe& r) { return outline_glass(r.lines, r.strength, r.area); },
            [](const SvgRecipe& r) { return svg_glass(r); },
        },
        recipe);
}

std::string describe(const GlassRecipe& recipe) {
    return std::visit(
        Overloaded{
            [](const CircleRecipe& r) {
                return "circle radius=" + std::to_string(r.radius) + " " + slider_text(r.strength, r.area);
            },
            [](const RoundedRectRecipe& r) {
                return "rounded-rect radius=" + std::to_string(r.radius) +
                       " width=" + std::to_string(r.width) + " height=" + std::to_string(r.height) + " " +
                       slider_text(r.strength, r.area);
            },
            [](const RingRecipe& r) {
                return "ring radius=" + std::to_string(r.radius) +
                       " ring-width=" + std::to_string(r.ring_width) + " " + slider_text(r.strength, r.area);
            },
            [](const StrokePathRecipe& r) {
                // The lines are parsed again and only accepted commands are counted, so rejected
                // lines do not show in the number.
                return "custom-path stroke=" + std::to_string(r.stroke) +
                       " commands=" + std::to_string(read_path_command_lines(r.lines).commands.size());
            },
            [](const OutlineRecipe& r) { return "close-shape " + slider_text(r.strength, r.area); },
            [](const SvgRecipe& r) {
                // Only the file name goes into the description, so the same recipe describes
                // itself alike from any folder.
                const std::string file =
                    r.file == "-" ? std::string("-") : std::filesystem::path(r.file).filename().string();
                // svg_glass refuses a path below 1, but a description can be asked for without
                // making the glass, so here it falls back to index 0 instead of wrapping round.
                const SvgImportOptions options{static_cast<std::size_t>(r.path < 1 ? 0 : r.path - 1),
                                               r.scale};
                return svg_glass_description(file, options, r.strength, r.area);
            },
        },
        recipe);
}

}  // namespace glass
