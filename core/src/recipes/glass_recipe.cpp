#include "glass/glass_recipe.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

#include "data/placement.h"
#include "fields/glass_distance_field.h"
#include "fields/glass_generator.h"
#include "fields/shape_renderer.h"
#include "files/text_file.h"
#include "glass/errors.h"
#include "outlines/drawing_glass.h"
#include "outlines/outline_glass.h"
#include "outlines/outline_glass_detail.h"
#include "recipes/recipe_fields.h"
#include "support/overloaded.h"
#include "support/text_number.h"
#include "support/user_text.h"
#include "svg/svg_choice.h"
#include "svg/svg_geometry_detail.h"
#include "svg/svg_import.h"
#include "svg/svg_stroke.h"

namespace glass {
namespace {

GlassOutcome made(GlassBuffer glass) {
    GlassOutcome outcome;
    outcome.result = std::move(glass);
    return outcome;
}

std::string no_area_warning(std::string_view which) {
    return std::string(which) + " encloses no area, so its glass is the 14-byte header alone (0 x 0)";
}

GlassOutcome stopped(std::string line, std::optional<std::size_t> index = std::nullopt) {
    GlassOutcome outcome;
    outcome.result = Stopped{std::move(line), index, {}, StopReason::input, std::nullopt};
    return outcome;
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
    if (outcome.failure) {
        std::rethrow_exception(outcome.failure);
    }
    GlassOutcome result = outcome.glass
                              ? made(std::move(*outcome.glass))
                              : stopped(std::move(outcome.stopped),
                                        outcome.stopped_line && *outcome.stopped_line < indices.size()
                                            ? std::optional<std::size_t>(indices[*outcome.stopped_line])
                                            : std::nullopt);
    result.notes = std::move(outcome.notes);
    if (const GlassBuffer* glass = result.glass();
        glass != nullptr && (glass->width() == 0 || glass->height() == 0)) {
        result.warnings.push_back(no_area_warning("the outline"));
    }
    return result;
}

GlassOutcome stroke_path_glass(const StrokePathRecipe& recipe) {
    PathCommandLines read = read_path_command_lines(recipe.lines);
    GlassOutcome result;
    DistanceFieldRenderer centre;
    if (centre.calculate_center_path(read.commands).empty()) {
        result = stopped("路径命令没有生成任何路径点, 未生成自定义路径玻璃");
    } else {
        result =
            made(GlassGenerator::generate_custom_glass(read.commands, static_cast<double>(recipe.stroke)));
    }
    result.left_out = std::move(read.rejected);
    return result;
}

std::string quoted_text(std::string_view text) {
    return "'" + excerpt(text) + "'";
}

// The rings of a clip region at `scale`.
std::vector<FilledRings> clip_rings(const SvgClip& clip, double scale) {
    std::vector<FilledRings> parts;
    for (std::size_t i = 0; i < clip.paths.size(); ++i) {
        const VectorPath path = scale == 1.0 ? clip.paths[i] : svg_glass_path(clip.paths[i], scale);
        parts.push_back({path.get_rings(), i < clip.rules.size() ? clip.rules[i] : FillRule::nonzero, {}});
    }
    return parts;
}

// What one element fills at `scale`: its outline as the glass reads it, its
// fill rule and its clips.
FilledRings element_rings(const VectorPath& outline, const SvgElement& element, double scale) {
    FilledRings filled{outline.get_rings(), element.fill_rule, {}};
    for (const std::shared_ptr<const SvgClip>& clip : element.clips) {
        if (clip) {
            filled.clips.push_back(clip_rings(*clip, scale));
        }
    }
    return filled;
}

std::string count_text(std::size_t count, std::string_view one, std::string_view many) {
    return grouped_thousands(static_cast<long long>(count)) + " " + std::string(count == 1 ? one : many);
}

// Whether the recipe takes several elements together: all of them, or a
// choice.
bool choosing(const SvgRecipe& recipe) {
    return !recipe.elements.empty() || !recipe.layer.empty() || !recipe.fill.empty();
}
bool takes_many(const SvgRecipe& recipe) {
    return recipe.all_paths || choosing(recipe);
}

// The drawing of an SVG recipe at `scale`, or why it has none.
struct SvgDrawing {
    std::vector<FilledRings> filled;
    std::string which;
    std::optional<Stopped> stop;
};

// The elements a choice names, each as `add` takes it; a number or an id
// that names nothing, or a choice of nothing a viewer shows, stops it.
template <class Add, class Shows>
SvgDrawing chosen_drawing(const SvgLoadResult& d, std::string_view name, const SvgRecipe& recipe,
                          SvgDrawing& out, Add&& add, Shows&& shows) {
    const auto stop = [&out](std::string line) {
        out.stop = Stopped{std::move(line), std::nullopt, {}, StopReason::input, std::nullopt};
        return out;
    };
    std::string what;
    const auto describe_part = [&what](const std::string& part) {
        what += (what.empty() ? "" : ", ") + part;
    };
    SvgChoiceList list;
    if (!recipe.elements.empty()) {
        const std::optional<SvgChoiceList> read = parse_svg_choice_list(recipe.elements);
        if (!read) {
            return stop(quoted_text(name) + ": " + quoted_text(recipe.elements) +
                        " is not a list of paths and ids (2,5-7, id:logo)");
        }
        list = *read;
        describe_part("paths " + recipe.elements);
    }
    if (!recipe.layer.empty()) {
        describe_part("layer " + quoted_text(recipe.layer));
    }
    if (!recipe.fill.empty()) {
        describe_part("fill " + quoted_text(recipe.fill));
    }
    out.which = quoted_text(name) + " (" + what + ")";
    for (const auto& [low, high] : list.ranges) {
        if (static_cast<unsigned long long>(high) > d.paths.size()) {
            return stop(quoted_text(name) + " has " + count_text(d.paths.size(), "path", "paths") +
                        "; there is no path " +
                        std::to_string(std::max<long long>(low, static_cast<long long>(d.paths.size()) + 1)));
        }
    }
    for (const std::string& id : list.ids) {
        const auto named = [&id](const SvgElement& e) { return e.id == id; };
        if (std::ranges::none_of(d.elements, named) && std::ranges::none_of(d.instances, named)) {
            return stop(quoted_text(name) + " has no element of id " + quoted_text(id));
        }
    }
    const auto taken = [&](const SvgElement& element, std::optional<std::size_t> number) {
        if (!recipe.elements.empty()) {
            const bool by_number = number && std::ranges::any_of(list.ranges, [&](const auto& range) {
                                       return static_cast<long long>(*number) >= range.first &&
                                              static_cast<long long>(*number) <= range.second;
                                   });
            if (!by_number && std::ranges::find(list.ids, element.id) == list.ids.end()) {
                return false;
            }
        }
        if (!recipe.layer.empty() &&
            std::ranges::find(element.layers, recipe.layer) == element.layers.end()) {
            return false;
        }
        return (recipe.fill.empty() || svg_fill_is(element.fill_text, recipe.fill)) && shows(element);
    };
    for (std::size_t i = 0; i < d.paths.size() && !out.stop; ++i) {
        if (taken(d.elements[i], i + 1)) {
            add(d.paths[i], d.elements[i],
                quoted_text(name) + " path " + std::to_string(i + 1) + " " +
                    svg_element_label(d.elements[i]));
        }
    }
    for (std::size_t i = 0; i < d.instance_paths.size() && !out.stop; ++i) {
        if (taken(d.instances[i], std::nullopt)) {
            add(d.instance_paths[i], d.instances[i],
                quoted_text(name) + " " + svg_element_label(d.instances[i]) + " drawn by <use>");
        }
    }
    if (!out.stop && out.filled.empty()) {
        return stop(out.which + " chooses nothing a viewer fills" + (recipe.strokes ? " or strokes" : "") +
                    ", so it makes no glass");
    }
    return out;
}

SvgDrawing svg_drawing_at(const SvgLoadResult& d, std::string_view name, const SvgRecipe& recipe,
                          double scale) {
    SvgDrawing out;
    const auto stop = [&out](std::string line) {
        out.stop = Stopped{std::move(line), std::nullopt, {}, StopReason::input, std::nullopt};
        return out;
    };
    std::size_t points = 0;
    // The page as a clip, for what reaches past it: what lies on the page
    // keeps its own outline, and its bytes.
    std::vector<Point> page;
    if (recipe.crop && d.page) {
        const double w = d.page->x * scale;
        const double h = d.page->y * scale;
        page = {{0.0, 0.0}, {w, 0.0}, {w, h}, {0.0, h}};
    }
    const auto cropped = [&page](FilledRings filled) {
        if (page.empty()) {
            return filled;
        }
        for (const std::vector<Point>& ring : filled.rings) {
            for (const Point& p : ring) {
                if (!(p.x >= 0.0 && p.y >= 0.0 && p.x <= page[2].x && p.y <= page[2].y)) {
                    filled.clips.push_back({FilledRings{{page}, FillRule::nonzero, {}}});
                    return filled;
                }
            }
        }
        return filled;
    };
    const auto add = [&](const VectorPath& path, const SvgElement& element,
                         const std::string& which) -> bool {
        if (element.too_large) {
            stop(which + " holds a number too large for a coordinate: " + quoted_text(*element.too_large));
            return false;
        }
        const VectorPath outline = svg_glass_path(path, scale);
        for (const VectorCommand& command : outline.commands) {
            if (!svg_detail::finite_command(command)) {
                stop(which + " has coordinates beyond the range of a real once transformed and scaled");
                return false;
            }
        }
        points += outline.count_points();
        if (points > max_close_shape_points) {
            stop(which + ": the outline has more than " +
                 grouped_thousands(static_cast<long long>(max_close_shape_points)) + " points; at most " +
                 grouped_thousands(static_cast<long long>(max_close_shape_points)) + " are allowed");
            return false;
        }
        if (element.filled) {
            FilledRings filled = element_rings(outline, element, scale);
            for (const std::shared_ptr<const SvgClip>& clip : element.fill_clips) {
                filled.clips.push_back(clip_rings(*clip, scale));
            }
            out.filled.push_back(cropped(std::move(filled)));
        }
        if (recipe.strokes && element.stroke) {
            std::optional<std::vector<std::vector<Point>>> rings =
                svg_stroke_rings(outline, *element.stroke, scale, max_close_shape_points - points);
            if (!rings) {
                stop(which + ": its stroke's outline has more than " +
                     grouped_thousands(static_cast<long long>(max_close_shape_points)) + " points; at most " +
                     grouped_thousands(static_cast<long long>(max_close_shape_points)) + " are allowed");
                return false;
            }
            for (const std::vector<Point>& ring : *rings) {
                points += ring.size();
            }
            FilledRings stroked = element_rings(VectorPath{}, element, scale);
            stroked.rings = std::move(*rings);
            stroked.rule = FillRule::nonzero;
            out.filled.push_back(cropped(std::move(stroked)));
        }
        return true;
    };
    const auto shows = [&recipe](const SvgElement& element) {
        return element.filled || (recipe.strokes && element.stroke);
    };
    if (choosing(recipe)) {
        return chosen_drawing(d, name, recipe, out, add, shows);
    }
    if (!recipe.all_paths) {
        const auto index = static_cast<std::size_t>(recipe.path - 1);
        out.which = quoted_text(name) + " path " + std::to_string(recipe.path) + " " +
                    svg_element_label(d.elements[index]);
        const SvgElement& element = d.elements[index];
        if (!shows(element)) {
            return stop(out.which +
                        (recipe.strokes
                             ? " shows no fill and no stroke (none, transparent or hidden), so it "
                               "makes no glass"
                             : " shows no fill (none, transparent or hidden; strokes are not glass), "
                               "so it makes no glass"));
        }
        if (auto [valid, message] = svg_glass_path(d.paths[index], 1.0).validate(); !valid) {
            return stop(out.which + ": 路径验证失败: " + message);
        }
        add(d.paths[index], element, out.which);
        return out;
    }
    out.which = quoted_text(name) + " (all paths)";
    for (std::size_t i = 0; i < d.paths.size() && !out.stop; ++i) {
        if (shows(d.elements[i])) {
            add(d.paths[i], d.elements[i],
                quoted_text(name) + " path " + std::to_string(i + 1) + " " +
                    svg_element_label(d.elements[i]));
        }
    }
    for (std::size_t i = 0; i < d.instance_paths.size() && !out.stop; ++i) {
        if (shows(d.instances[i])) {
            add(d.instance_paths[i], d.instances[i],
                quoted_text(name) + " " + svg_element_label(d.instances[i]) + " drawn by <use>");
        }
    }
    if (!out.stop && out.filled.empty()) {
        return stop(quoted_text(name) +
                    (recipe.strokes
                         ? " has nothing a viewer fills or strokes (every element is unfilled, "
                           "unstroked, transparent or hidden), so it makes no glass"
                         : " has nothing a viewer fills (every element is unfilled, transparent or "
                           "hidden; strokes are not glass), so it makes no glass"));
    }
    return out;
}

std::string scale_text(double scale) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", scale);
    std::string text = buf;
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

// The largest scale, to two decimals, whose glass fits at `max_ratio`: first
// guessed from how far the offsets overshoot, then tried.
std::optional<double> fitting_scale(const SvgLoadResult& d, std::string_view name, const SvgRecipe& recipe,
                                    double region, double max_ratio, double overshoot) {
    double candidate = std::floor(recipe.scale / overshoot * 100.0) / 100.0;
    for (int attempt = 0; attempt < 12 && candidate >= 0.01; ++attempt) {
        const SvgDrawing drawing = svg_drawing_at(d, name, recipe, candidate);
        if (drawing.stop) {
            return std::nullopt;
        }
        try {
            const DrawingLens lens = drawing_lens(drawing.filled, region);
            if (lens.fits(max_ratio)) {
                return candidate;
            }
            candidate = std::floor(candidate * (attempt < 4 ? 0.98 : 0.9) * 100.0) / 100.0;
        } catch (const GlassError&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

GlassOutcome svg_glass(const SvgRecipe& recipe) {
    const bool from_stdin = recipe.file == "-";
    const std::string name = from_stdin ? "standard input" : recipe.file;
    if (!takes_many(recipe) && recipe.path < 1) {
        return stopped(quoted_text(name) + ": the path is counted from 1, not " +
                       std::to_string(recipe.path));
    }
    SvgImportOptions options{takes_many(recipe) ? 0 : static_cast<std::size_t>(recipe.path - 1), recipe.scale,
                             false};
    options.all_paths = takes_many(recipe);
    SvgLoadResult loaded;
    try {
        loaded = from_stdin ? load_svg_text(read_utf8_stream(stdin, name), name, options)
                            : load_svg_file(recipe.file, options);
    } catch (const GlassError& e) {
        return stopped(svg_load_error_message(e.what()));
    }
    GlassOutcome outcome = svg_drawing_glass(loaded, name, recipe);
    outcome.notes.insert(outcome.notes.begin(), loaded.lines.begin(), loaded.lines.end());
    return outcome;
}

// The recipe's word and its fields as describe shows them.
template <class Recipe>
std::string described_fields(const Recipe& recipe) {
    static const Recipe defaults;
    std::string text(RecipeKind<Recipe>::shape);
    for_each_field<Recipe>([&]<class At>(At) {
        constexpr const RecipeField<Recipe>& field = At::field;
        const auto& value = recipe.*At::member;
        if (field.shown == Shown::never ||
            (field.shown == Shown::unless_default && value == defaults.*At::member &&
             (field.all == nullptr || recipe.*field.all == defaults.*field.all) &&
             (field.list == nullptr || recipe.*field.list == defaults.*field.list))) {
            return;
        }
        const std::string key = " " + std::string(field.key) + "=";
        if constexpr (field.kind == FieldKind::real) {
            text += key + format_path_number(PathNumber{value});
        } else if constexpr (field.kind == FieldKind::file) {
            text += " " + (value == "-" ? value : std::filesystem::path(value).filename().string());
        } else if constexpr (field.kind == FieldKind::lines) {
            text += " commands=" + std::to_string(read_path_command_lines(value).commands.size());
        } else if constexpr (field.kind == FieldKind::whole_or_all) {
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

GlassOutcome svg_drawing_glass(const SvgLoadResult& d, std::string_view name, const SvgRecipe& recipe) {
    if (!takes_many(recipe) && recipe.path < 1) {
        return stopped(quoted_text(name) + ": the path is counted from 1, not " +
                       std::to_string(recipe.path));
    }
    GlassOutcome outcome;
    if (!d.left_out.empty()) {
        for (std::size_t i = 0; i < d.left_out.size(); ++i) {
            outcome.not_drawn += (i == 0 ? "" : ", ") + std::to_string(d.left_out[i].second) + " <" +
                                 d.left_out[i].first + ">";
        }
    }
    const auto finish = [&outcome](Stopped stop) {
        outcome.result = std::move(stop);
        return std::move(outcome);
    };
    if (d.page && (d.page->x == 0.0 || d.page->y == 0.0)) {
        return finish(Stopped{quoted_text(name) +
                                  " has a page of no size (a width or height of 0), so a viewer "
                                  "shows nothing of it and it makes no glass",
                              std::nullopt,
                              {},
                              StopReason::input,
                              std::nullopt});
    }
    if (d.paths.empty() && (!takes_many(recipe) || d.instance_paths.empty())) {
        return finish(Stopped{
            svg_no_path_message(quoted_text(name)), std::nullopt, {}, StopReason::input, std::nullopt});
    }
    if (!takes_many(recipe) && static_cast<std::size_t>(recipe.path - 1) >= d.paths.size()) {
        return finish(Stopped{
            svg_load_error_message(quoted_text(name) + " has " + count_text(d.paths.size(), "path", "paths") +
                                   "; there is no path " + std::to_string(recipe.path)),
            std::nullopt,
            {},
            StopReason::input,
            std::nullopt});
    }
    const std::size_t drawables = d.paths.size() + d.instance_paths.size();
    if (!takes_many(recipe) && recipe.path == 1 && drawables > 1) {
        outcome.notes.push_back(
            "The drawing has " + count_text(drawables, "drawable element", "drawable elements") +
            "; this glass is of path 1 alone, and \"All paths\" (--path all) takes them all");
    }
    SvgDrawing drawing = svg_drawing_at(d, name, recipe, recipe.scale);
    if (drawing.stop) {
        return finish(std::move(*drawing.stop));
    }
    const double region = slider_area(recipe.area);
    const double max_ratio = slider_strength(recipe.strength);
    try {
        const DrawingLens lens = drawing_lens(drawing.filled, region);
        if (lens.width() == 0 || lens.height() == 0) {
            // As an outline without area in Close Shape: the header alone.
            outcome.result = GlassBuffer::zeroed(0, 0);
            outcome.warnings.push_back(no_area_warning(drawing.which));
            return outcome;
        }
        try {
            outcome.result = lens.glass(max_ratio);
            return outcome;
        } catch (const RangeError& e) {
            const int strength = lens.largest_fitting_strength();
            outcome.fitting_strength = strength;
            std::string line = drawing.which + " is too large for the glass format at strength " +
                               std::to_string(recipe.strength) + ": " + e.what();
            const std::optional<double> scale =
                fitting_scale(d, name, recipe, region, max_ratio, lens.largest_offset(max_ratio) / 127.0);
            line += "; strength " + std::to_string(strength) + " fits at this scale";
            if (scale) {
                line += ", and scale " + scale_text(*scale) + " fits at strength " +
                        std::to_string(recipe.strength);
            }
            return finish(Stopped{line, std::nullopt, strength >= 1 || !scale ? "strength" : "scale",
                                  StopReason::out_of_range, e.offset()});
        }
    } catch (const GlassError& e) {
        return finish(
            Stopped{drawing.which + ": " + e.what(), std::nullopt, {}, StopReason::refused, std::nullopt});
    }
}

std::string_view recipe_shape(const GlassRecipe& recipe) {
    return std::visit([]<class Recipe>(const Recipe&) { return RecipeKind<Recipe>::shape; }, recipe);
}

namespace {

GlassOutcome glass_of(const GlassRecipe& recipe) {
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

// The field that mends a value the glass format cannot hold: the strength
// for an offset, else the size that is too large.
std::string field_of_range(const GlassRecipe& recipe, const RangeError& e) {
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

GlassOutcome make_glass(const GlassRecipe& recipe) {
    try {
        return glass_of(recipe);
    } catch (const RangeError& e) {
        GlassOutcome outcome;
        outcome.result = Stopped{std::string("value out of range: ") + e.what(), std::nullopt,
                                 field_of_range(recipe, e), StopReason::out_of_range, e.offset()};
        return outcome;
    } catch (const GlassError& e) {
        GlassOutcome outcome;
        outcome.result = Stopped{e.what(), std::nullopt, {}, StopReason::refused, std::nullopt};
        return outcome;
    }
}

std::string describe(const GlassRecipe& recipe) {
    return std::visit([](const auto& r) { return described_fields(r); }, recipe);
}

}  // namespace glass
