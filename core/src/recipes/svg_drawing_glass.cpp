/*
 * Turns an SVG recipe into glass: it picks the elements the recipe names, outlines them at its
 * scale with their strokes, clips and page crop, and gives the rings to the classic or the optical
 * lens. svg_glass loads the drawing first; svg_drawing_glass and SvgPiecesCache::glass take one
 * already loaded, and all of them end in svg_pieces_glass. That function checks the recipe against
 * the drawing before it asks for the pieces, which the cache keeps while only sliders and surface
 * values change. Refusals are mostly carried as Stopped values, from SvgDrawing through
 * SvgDrawingPieces into the outcome.
 */
#include "recipes/svg_drawing_glass.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#include "data/placement.h"
#include "fields/lens_profile.h"
#include "files/text_file.h"
#include "glass/errors.h"
#include "outlines/drawing_glass.h"
#include "outlines/drawing_lens_field.h"
#include "outlines/drawing_pieces.h"
#include "outlines/drawing_reach.h"
#include "outlines/shape_renderer.h"
#include "outlines/union_work.h"
#include "recipes/glass_recipe_detail.h"
#include "support/user_text.h"
#include "svg/svg_choice.h"
#include "svg/svg_geometry_detail.h"
#include "svg/svg_import.h"
#include "svg/svg_stroke.h"

namespace glass {
namespace {

using recipe_detail::finish_optical;
using recipe_detail::no_area_warning;

// For stops before there is a drawing to report on: the outcome holds the line alone, with no
// notes and no list of what was not drawn.
GlassOutcome stopped(std::string line) {
    GlassOutcome outcome;
    outcome.result = Stopped{.line = std::move(line)};
    return outcome;
}

std::string quoted_text(std::string_view text) {
    // Appended, not joined with +: GCC 12 takes that join for overlapping copies.
    std::string quoted(1, '\'');
    quoted += excerpt(text);
    quoted += '\'';
    return quoted;
}

namespace cl = ClipperLib;

// The grid of the polygon library's coordinates, as fine as the union's.
constexpr double cover_grid = 65536.0;

// Multiplies by the grid and rounds, so 1.5 becomes 98304. Points closer together than the grid's
// step of 1/65536 may fall on one place.
cl::Paths fixed_paths(const std::vector<std::vector<Point>>& rings) {
    cl::Paths paths;
    for (const std::vector<Point>& ring : rings) {
        cl::Path path;
        for (const Point& p : ring) {
            const double x = std::round(p.x * cover_grid);
            const double y = std::round(p.y * cover_grid);
            // The limit of 2^52 grid steps is 2^36 in drawing units. Written as "not below", the
            // test refuses NaN as well, for which every comparison is false, before the cast to an
            // integer could meet it.
            if (!(std::abs(x) < 0x1p52) || !(std::abs(y) < 0x1p52)) {
                throw GlassError("a mask's shape lies beyond the grid");
            }
            path.push_back({static_cast<cl::cInt>(x), static_cast<cl::cInt>(y)});
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

// The parts of a mask's region (its outlines, then its strokes) with what
// the opaque black shapes painted after each hide taken away: a part so cut
// becomes the simple rings of what is left. Where the shapes cannot be cut
// (beyond the grid, or past the work allowed), the parts stay whole, which
// cuts the glass less rather than more.
void cut_by_covers(std::vector<FilledRings>& parts, const SvgClip& clip, double scale) {
    try {
        // Stays in step with clip.covers: each turn of the loop adds one entry or leaves the
        // function. The cutting loop below relies on it when it uses one index for both.
        std::vector<std::pair<cl::Paths, FillRule>> covers;
        for (const SvgClip::Cover& cover : clip.covers) {
            const VectorPath path = svg_glass_path(cover.path, scale);
            if (!cover.stroke) {
                covers.emplace_back(fixed_paths(path.get_rings()), cover.rule);
                continue;
            }
            auto rings = svg_stroke_rings(path, *cover.stroke, scale, max_close_shape_points);
            if (!rings) {
                // `parts` has not been touched yet, so returning leaves them whole.
                return;
            }
            covers.emplace_back(fixed_paths(*rings), FillRule::nonzero);
        }
        const auto fill = [](FillRule rule) {
            return rule == FillRule::nonzero ? cl::pftNonZero : cl::pftEvenOdd;
        };
        // One budget for all parts and covers of this region together, not one for each cut.
        union_detail::UnionBudget budget;
        // The cutting works on a copy, so a throw halfway through leaves `parts` as they came and
        // never half cut.
        std::vector<FilledRings> cut = parts;
        for (std::size_t i = 0; i < cut.size(); ++i) {
            // The parts hold the outlines first and the strokes after them, as clip_rings pushes
            // them. With 3 paths, part 4 is stroke 1.
            const bool stroke = i >= clip.paths.size();
            const std::size_t index = stroke ? i - clip.paths.size() : i;
            cl::Paths left = fixed_paths(cut[i].rings);
            cl::PolyFillType left_fill = fill(cut[i].rule);
            bool any = false;
            for (std::size_t c = 0; c < covers.size(); ++c) {
                const SvgClip::Cover& cover = clip.covers[c];
                // A cover hides only what was painted before it. With paths_before at 2, paths 0
                // and 1 are cut, and path 2, painted later, is passed over.
                if ((stroke ? cover.strokes_before : cover.paths_before) <= index) {
                    continue;
                }
                // Charged before the polygon library runs, so that work past the allowance is
                // refused before it is done.
                budget.spend(left, covers[c].first);
                cl::Clipper clipper;
                clipper.AddPaths(left, cl::ptSubject, true);
                clipper.AddPaths(covers[c].first, cl::ptClip, true);
                cl::Paths result;
                union_detail::execute(clipper, cl::ctDifference, result, left_fill, fill(covers[c].second));
                left = std::move(result);
                // The part's own fill rule counts for the first cut alone. A difference comes back
                // as simple rings with holes wound against their outlines, which the nonzero rule
                // reads correctly.
                left_fill = cl::pftNonZero;
                any = true;
            }
            // A part that no cover reaches keeps its original rings, free of the rounding to the
            // grid.
            if (any) {
                std::vector<std::vector<Point>> rings;
                for (const cl::Path& path : left) {
                    std::vector<Point> ring;
                    for (const cl::IntPoint& p : path) {
                        ring.push_back(
                            {static_cast<double>(p.X) / cover_grid, static_cast<double>(p.Y) / cover_grid});
                    }
                    rings.push_back(std::move(ring));
                }
                // A part hidden entirely becomes one without rings but keeps its place, so the
                // other parts' indexes still hold. The empty clips lose nothing, as clip_rings
                // gives its parts none.
                cut[i] = {std::move(rings), FillRule::nonzero, {}};
            }
        }
        parts = std::move(cut);
    } catch (const GlassError&) {
        // Left whole.
    }
}

// The rings of a clip region at `scale`, its strokes outlined as an
// element's are. Nothing when a stroke's outline would take more points than
// a drawing may: the region then cuts nothing, rather than too much.
std::optional<std::vector<FilledRings>> clip_rings(const SvgClip& clip, double scale) {
    std::vector<FilledRings> parts;
    for (std::size_t i = 0; i < clip.paths.size(); ++i) {
        const VectorPath path = scale == 1.0 ? clip.paths[i] : svg_glass_path(clip.paths[i], scale);
        // The list of rules may be shorter than that of the paths; a path without one is filled by
        // the nonzero rule.
        parts.push_back({path.get_rings(), i < clip.rules.size() ? clip.rules[i] : FillRule::nonzero, {}});
    }
    for (const auto& [path, stroke] : clip.strokes) {
        auto rings = svg_stroke_rings(svg_glass_path(path, scale), stroke, scale, max_close_shape_points);
        if (!rings) {
            return std::nullopt;
        }
        parts.push_back({std::move(*rings), FillRule::nonzero, {}});
    }
    // Runs once outlines and strokes are both in place, because cut_by_covers tells them apart by
    // position.
    if (!clip.covers.empty()) {
        cut_by_covers(parts, clip, scale);
    }
    return parts;
}

// Adds the rings of `clip` at `scale` to the regions that cut an area.
void add_clip(std::vector<std::vector<FilledRings>>& clips, const SvgClip& clip, double scale) {
    // A region goes in as one entry with all its parts. Only a region whose strokes could not be
    // outlined is left out; one that came out without parts is still added.
    if (std::optional<std::vector<FilledRings>> parts = clip_rings(clip, scale)) {
        clips.push_back(std::move(*parts));
    }
}

// What one element fills at `scale`: the rings of its outline as the glass
// reads it, its fill rule and its clips.
FilledRings element_rings(std::vector<std::vector<Point>> rings, const SvgElement& element, double scale) {
    // Takes only the clips that fill and stroke share. Those of the fill alone or of the stroke
    // alone are added by the caller, which knows which of the two it is making.
    FilledRings filled{std::move(rings), element.fill_rule, {}};
    for (const std::shared_ptr<const SvgClip>& clip : element.clips) {
        if (clip) {
            add_clip(filled.clips, *clip, scale);
        }
    }
    return filled;
}

// Only a count of 1 takes the singular, so none reads as "0 paths".
std::string count_text(std::size_t count, std::string_view one, std::string_view many) {
    return grouped_thousands(static_cast<long long>(count)) + " " + std::string(count == 1 ? one : many);
}

// Whether the recipe takes several elements together: all of them, or a
// choice.
bool choosing(const SvgRecipe& recipe) {
    // Any one of the three makes it a choice. svg_drawing_at asks this first, so a choice
    // overrides both all_paths and the path number.
    return !recipe.elements.empty() || !recipe.layer.empty() || !recipe.fill.empty();
}
bool takes_many(const SvgRecipe& recipe) {
    return recipe.all_paths || choosing(recipe);
}

// The drawing of an SVG recipe at `scale`, or why it has none.
struct SvgDrawing {
    // May hold some elements even when `stop` is set, since those added before the stop stay in
    // it; ask `stop` first.
    std::vector<FilledRings> filled;
    // What the messages call the drawing: its name with the path, the choice or "all paths".
    std::string which;
    std::optional<Stopped> stop;
};

// The elements a choice names, each as `add` takes it; a number or an id
// that names nothing, or a choice of nothing a viewer shows, stops it.
template <class Add, class Shows>
SvgDrawing chosen_drawing(const SvgLoadResult& d, std::string_view name, const SvgRecipe& recipe,
                          SvgDrawing& out, Add&& add, Shows&& shows) {
    // Writes into the caller's `out`, the same object that `add` fills, and returns a copy of it.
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
    // Ranges are checked against the paths before anything is drawn, and the message names the
    // first number that does not exist. In a drawing of 6 paths, 5-9 reports path 7 and 8-9
    // reports path 8.
    for (const auto& [low, high] : list.ranges) {
        if (static_cast<unsigned long long>(high) > d.paths.size()) {
            return stop(quoted_text(name) + " has " + count_text(d.paths.size(), "path", "paths") +
                        "; there is no path " +
                        std::to_string(std::max<long long>(low, static_cast<long long>(d.paths.size()) + 1)));
        }
    }
    // An id may name an element or an instance drawn by <use>, so both are searched. A number
    // counts paths only.
    for (const std::string& id : list.ids) {
        const auto named = [&id](const SvgElement& e) { return e.id == id; };
        if (std::ranges::none_of(d.elements, named) && std::ranges::none_of(d.instances, named)) {
            return stop(quoted_text(name) + " has no element of id " + quoted_text(id));
        }
    }
    // Paths and ids, layer and fill narrow each other: an element has to pass each that is given.
    // Within the list a number or an id is enough. An instance comes without a number and so can
    // be matched only by id there. Elements a viewer does not show are passed over without a stop.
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
            std::ranges::find(element.details().layers, recipe.layer) == element.details().layers.end()) {
            return false;
        }
        return (recipe.fill.empty() || svg_fill_is(element.details().fill_text, recipe.fill)) &&
               shows(element);
    };
    // Numbers in a recipe are counted from 1, hence i + 1. What `add` returns is not needed, as
    // the loop sees a failure in out.stop.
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
    // Chosen elements without area or stroke add nothing to `filled`, so a choice made only of
    // plain lines stops here too.
    if (!out.stop && out.filled.empty()) {
        return stop(out.which + " chooses nothing a viewer fills" + (recipe.strokes ? " or strokes" : "") +
                    ", so it makes no glass");
    }
    return out;
}

// Draws at the `scale` it is given and not at recipe.scale, because fitting_scale tries others.
// For a single path the caller must have made sure that recipe.path is from 1 to the number of
// paths; it is used as an index unchecked.
SvgDrawing svg_drawing_at(const SvgLoadResult& d, std::string_view name, const SvgRecipe& recipe,
                          double scale) {
    SvgDrawing out;
    const auto stop = [&out](std::string line) {
        out.stop = Stopped{.line = std::move(line)};
        return out;
    };
    // Runs over all the elements, fills and strokes alike, so the limit holds for the whole
    // drawing and not for each outline.
    std::size_t points = 0;
    // Set when an element that is shown had nothing to cover, which tells a drawing of mere lines
    // from one that shows nothing.
    bool flat = false;
    // The page as a clip, for what reaches past it: what lies on the page
    // keeps its own outline, and its bytes.
    std::vector<Point> page;
    // Stays empty without a crop or a page, and `cropped` then changes nothing. A page of 100 by
    // 50 at scale 2 becomes a ring of 200 by 100.
    if (recipe.crop && d.page) {
        const double w = d.page->x * scale;
        const double h = d.page->y * scale;
        page = {{0.0, 0.0}, {w, 0.0}, {w, h}, {0.0, h}};
    }
    const auto cropped = [&page](FilledRings filled) {
        if (page.empty()) {
            return filled;
        }
        // page[2] is the far corner, and a point on the edge counts as inside. Looking at the
        // points is enough: the edges between them are straight, so they cannot leave a rectangle
        // that holds both ends. The first point outside settles it.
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
            stop(svg_too_large_message(which, quoted_text(*element.too_large)));
            return false;
        }
        const VectorPath outline = svg_glass_path(path, scale);
        // Checked after scaling, since coordinates that are finite in the drawing may no longer be
        // so at this scale.
        for (const VectorCommand& command : outline.commands) {
            if (!svg_detail::finite_command(command)) {
                stop(svg_beyond_range_message(which));
                return false;
            }
        }
        std::vector<std::vector<Point>> rings = outline.get_rings();
        // Judged by the number of points, as fewer than three enclose nothing. It has to be worked
        // out here, because the rings are moved away when the fill is made.
        const bool has_area =
            std::ranges::any_of(rings, [](const std::vector<Point>& ring) { return ring.size() >= 3; });
        if (!has_area && !(recipe.strokes && element.stroke)) {
            // A line, or a shape of fewer points, unstroked: it covers nothing.
            flat = true;
            // Not a failure: the elements after it are still added.
            return true;
        }
        points += outline.count_points();
        if (points > max_close_shape_points) {
            stop(which + ": the outline has more than " +
                 grouped_thousands(static_cast<long long>(max_close_shape_points)) + " points; at most " +
                 grouped_thousands(static_cast<long long>(max_close_shape_points)) + " are allowed");
            return false;
        }
        if (element.filled && has_area) {
            // The element's shared clips come first, then those of its fill alone, and the page
            // last.
            FilledRings filled = element_rings(std::move(rings), element, scale);
            for (const std::shared_ptr<const SvgClip>& clip : element.details().fill_clips) {
                add_clip(filled.clips, *clip, scale);
            }
            out.filled.push_back(cropped(std::move(filled)));
        }
        if (recipe.strokes && element.stroke) {
            // The stroke may take only the points still left. The check above keeps `points`
            // within the limit, so the subtraction cannot wrap: were the limit 1000 with 400 used,
            // 600 would remain.
            std::optional<std::vector<std::vector<Point>>> stroke_rings =
                svg_stroke_rings(outline, *element.stroke, scale, max_close_shape_points - points);
            if (!stroke_rings) {
                stop(which + ": its stroke's outline has more than " +
                     grouped_thousands(static_cast<long long>(max_close_shape_points)) + " points; at most " +
                     grouped_thousands(static_cast<long long>(max_close_shape_points)) + " are allowed");
                return false;
            }
            // Counted now, so that the next element finds the allowance already reduced by this
            // stroke.
            for (const std::vector<Point>& ring : *stroke_rings) {
                points += ring.size();
            }
            // Called without rings, for the shared clips only. The element's fill rule is replaced
            // by nonzero, because an even-odd rule would open holes where a stroke's outline
            // overlaps itself.
            FilledRings stroked = element_rings({}, element, scale);
            stroked.rings = std::move(*stroke_rings);
            stroked.rule = FillRule::nonzero;
            for (const std::shared_ptr<const SvgClip>& clip : element.details().stroke_clips) {
                add_clip(stroked.clips, *clip, scale);
            }
            out.filled.push_back(cropped(std::move(stroked)));
        }
        return true;
    };
    // A stroke makes an element visible only if the recipe takes strokes; otherwise an element
    // with a stroke and no fill counts as not shown.
    const auto shows = [&recipe](const SvgElement& element) {
        return element.filled || (recipe.strokes && element.stroke);
    };
    if (choosing(recipe)) {
        return chosen_drawing(d, name, recipe, out, add, shows);
    }
    if (!recipe.all_paths) {
        const auto index = static_cast<std::size_t>(recipe.path - 1);
        out.which = svg_path_label(quoted_text(name), index, d.elements[index]);
        const SvgElement& element = d.elements[index];
        if (!shows(element)) {
            return stop(out.which +
                        (recipe.strokes
                             ? " shows no fill and no stroke (none, transparent or hidden), so it "
                               "makes no glass"
                             : " shows no fill (none, transparent or hidden; strokes are not glass), "
                               "so it makes no glass"));
        }
        // Validated at scale 1 whatever scale was asked for. Only a single path goes through this;
        // chosen elements and all paths go straight to `add`.
        if (auto [valid, message] = svg_glass_path(d.paths[index], 1.0).validate(); !valid) {
            // The drawing's line carries the name and path in front; the console line set after it
            // has the message alone.
            stop(out.which + ": 路径验证失败: " + message);
            out.stop->console_line = "路径验证失败: " + message;
            return out;
        }
        add(d.paths[index], element, out.which);
        return out;
    }
    out.which = quoted_text(name) + " (all paths)";
    // Elements that are not shown are passed over here, where a single path that is not shown
    // stops the recipe.
    for (std::size_t i = 0; i < d.paths.size() && !out.stop; ++i) {
        if (shows(d.elements[i])) {
            add(d.paths[i], d.elements[i], svg_path_label(quoted_text(name), i, d.elements[i]));
        }
    }
    for (std::size_t i = 0; i < d.instance_paths.size() && !out.stop; ++i) {
        if (shows(d.instances[i])) {
            add(d.instance_paths[i], d.instances[i],
                quoted_text(name) + " " + svg_element_label(d.instances[i]) + " drawn by <use>");
        }
    }
    // With `flat` set nothing is stopped: the drawing goes on without rings, and svg_pieces_glass
    // can answer it with empty glass and a warning.
    if (!out.stop && out.filled.empty() && !flat) {
        return stop(quoted_text(name) +
                    (recipe.strokes
                         ? " has nothing a viewer fills or strokes (every element is unfilled, "
                           "unstroked, transparent or hidden), so it makes no glass"
                         : " has nothing a viewer fills (every element is unfilled, transparent or "
                           "hidden; strokes are not glass), so it makes no glass"));
    }
    return out;
}

// "1.50" becomes "1.5" and "2.00" becomes "2". The point ends the run of zeros before the whole
// part is reached, so "10.00" gives "10" and not "1".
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
    // Divides the scale by the overshoot and rounds down to two decimals: scale 1 with an
    // overshoot of 1.27 gives 0.78. It is only a guess, as the offsets need not shrink exactly
    // with the scale.
    double candidate = std::floor(recipe.scale / overshoot * 100.0) / 100.0;
    for (int attempt = 0; attempt < 12 && candidate >= 0.01; ++attempt) {
        // Outlines, strokes and clips are made anew for each candidate, so a try costs as much as
        // a whole drawing; hence the limit of 12.
        const SvgDrawing drawing = svg_drawing_at(d, name, recipe, candidate);
        if (drawing.stop) {
            return std::nullopt;
        }
        try {
            const DrawingLens lens = drawing_lens(drawing.filled, region);
            if (lens.fits(max_ratio)) {
                return candidate;
            }
            // The first four misses take off 2 percent, later ones 10, so that a close guess stays
            // close and a poor one still gets down in time. Rounding down makes each step at least
            // 0.01: 0.78 goes to 0.76.
            candidate = std::floor(candidate * (attempt < 4 ? 0.98 : 0.9) * 100.0) / 100.0;
        } catch (const GlassError&) {
            // A refusal here only means that no scale is suggested; the caller still reports the
            // original range error.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

namespace recipe_detail {

GlassOutcome svg_glass(const SvgRecipe& recipe) {
    const bool from_stdin = recipe.file == "-";
    const std::string name = from_stdin ? "standard input" : recipe.file;
    // Has to come before the index is worked out: a path of 0 less 1, cast to std::size_t, would
    // become a huge number.
    if (!takes_many(recipe) && recipe.path < 1) {
        return stopped(quoted_text(name) + ": the path is counted from 1, not " +
                       std::to_string(recipe.path));
    }
    SvgImportOptions options{takes_many(recipe) ? 0 : static_cast<std::size_t>(recipe.path - 1), recipe.scale,
                             false};
    // Set for a choice as well, not only for all paths, since a choice may name any element of the
    // drawing.
    options.all_paths = takes_many(recipe);
    SvgLoadResult loaded;
    try {
        loaded = from_stdin ? load_svg_text(read_utf8_stream(stdin, name), name, options)
                            : load_svg_file(recipe.file, options);
    } catch (const GlassError& e) {
        return stopped(svg_load_error_message(e.what()));
    }
    GlassOutcome outcome = svg_drawing_glass(loaded, name, recipe);
    // The loader's lines go before the notes on the glass, and they are kept when the glass itself
    // was stopped.
    outcome.notes.insert(outcome.notes.begin(), loaded.lines.begin(), loaded.lines.end());
    return outcome;
}

}  // namespace recipe_detail

// What SvgPiecesCache keeps: the part of svg_drawing_glass that the strength
// and area do not change, the chosen elements at the recipe's scale, or why
// they make no glass, and for the classic lens their unions, pieces and
// fields with the strength curves of the last area, for an optical one its
// distance field.
struct SvgDrawingPieces {
    std::string which;
    std::optional<Stopped> stop;
    // What drawing_reach refused.
    std::optional<std::string> refused;
    // Left default-made when `stop` or `refused` is set and for an optical lens, so those are to
    // be asked before the steps are used.
    DrawingSteps steps;
    // For an optical lens: the distance field of the outlines within the
    // bezel, or what refused it.
    std::optional<LensField> lens;
    // For an optical lens without a `stop`, either this or `lens` is set, never both.
    std::optional<std::string> lens_refused;
};

namespace {

// Keeps refusals as values instead of letting them be thrown, so a cache holds a refusal like any
// other result and the same recipe is not worked out again only to fail. Expects a path number
// already checked, as svg_drawing_at does.
SvgDrawingPieces svg_drawing_pieces(const SvgLoadResult& d, std::string_view name, const SvgRecipe& recipe) {
    SvgDrawing drawing = svg_drawing_at(d, name, recipe, recipe.scale);
    // The initializers follow the order of the struct's fields, so a field added there needs its
    // place here. Only the label and the stop are moved out; drawing.filled is still needed below.
    SvgDrawingPieces pieces{
        std::move(drawing.which), std::move(drawing.stop), std::nullopt, {}, std::nullopt, std::nullopt};
    if (pieces.stop) {
        return pieces;
    }
    if (recipe.profile != LensProfile::classic) {
        // The optical lens makes its field from the outlines themselves; a
        // surface step reuses it.
        try {
            pieces.lens = drawing_lens_field(drawing.filled, static_cast<double>(recipe.bezel));
        } catch (const GlassError& e) {
            pieces.lens_refused = e.what();
        }
        return pieces;
    }
    try {
        pieces.steps = DrawingSteps(drawing_reach(drawing.filled));
    } catch (const GlassError& e) {
        pieces.refused = e.what();
    }
    return pieces;
}

// svg_drawing_glass with the pieces of the recipe's drawing from `pieces`,
// asked once the recipe names elements the drawing has.
template <class Pieces>
GlassOutcome svg_pieces_glass(const SvgLoadResult& d, std::string_view name, const SvgRecipe& recipe,
                              Pieces&& pieces) {
    // Repeats the check in svg_glass because this function is also reached with a drawing that was
    // loaded elsewhere.
    if (!takes_many(recipe) && recipe.path < 1) {
        return stopped(quoted_text(name) + ": the path is counted from 1, not " +
                       std::to_string(recipe.path));
    }
    GlassOutcome outcome;
    // Builds a text such as "2 <text>, 1 <image>". It is done before any of the stops, so an
    // outcome that stops carries it too.
    if (!d.left_out.empty()) {
        for (std::size_t i = 0; i < d.left_out.size(); ++i) {
            outcome.not_drawn += (i == 0 ? "" : ", ") + std::to_string(d.left_out[i].second) + " <" +
                                 d.left_out[i].first + ">";
        }
    }
    // Moves the whole outcome out, with the notes gathered so far, so its result has to be
    // returned at once.
    const auto finish = [&outcome](Stopped stop) {
        outcome.result = std::move(stop);
        return std::move(outcome);
    };
    // Holds whether or not the recipe crops to the page. A drawing without a page passes.
    if (d.page && (d.page->x == 0.0 || d.page->y == 0.0)) {
        return finish(Stopped{quoted_text(name) +
                                  " has a page of no size (a width or height of 0), so a viewer "
                                  "shows nothing of it and it makes no glass",
                              std::nullopt,
                              {},
                              StopReason::input,
                              std::nullopt});
    }
    // A single path must come from d.paths, while several elements may consist of <use> instances
    // alone.
    if (d.paths.empty() && (!takes_many(recipe) || d.instance_paths.empty())) {
        return finish(Stopped{.line = svg_no_path_message(quoted_text(name))});
    }
    if (!takes_many(recipe) && static_cast<std::size_t>(recipe.path - 1) >= d.paths.size()) {
        return finish(Stopped{.line = svg_load_error_message(
                                  quoted_text(name) + " has " + count_text(d.paths.size(), "path", "paths") +
                                  "; there is no path " + std::to_string(recipe.path))});
    }
    // Instances count as well: one path and one <use> make two drawables, so a recipe for path 1
    // then gets the note.
    const std::size_t drawables = d.paths.size() + d.instance_paths.size();
    if (!takes_many(recipe) && recipe.path == 1 && drawables > 1) {
        outcome.notes.push_back(
            "The drawing has " + count_text(drawables, "drawable element", "drawable elements") +
            "; this glass is of path 1 alone, and \"All paths\" (--path all) takes them all");
    }
    // Asked for only after the checks above, since making the pieces uses the path number as an
    // index. It also means that a recipe stopped earlier costs no drawing and leaves a cache as it
    // was.
    SvgDrawingPieces& drawing = pieces();
    if (drawing.stop) {
        // Copied, not moved, because a cache may hold the pieces for the next call.
        return finish(*drawing.stop);
    }
    if (recipe.profile != LensProfile::classic) {
        try {
            if (drawing.lens_refused) {
                // Throwing the kept refusal again sends it through the same catch as a fresh one,
                // so both read alike.
                throw GlassError(*drawing.lens_refused);
            }
            const LensField& field = *drawing.lens;
            // No area is not a failure: the result is a buffer of 0 by 0 with a warning. The
            // classic lens answers the same way below.
            if (field.width() == 0 || field.height() == 0) {
                outcome.result = GlassBuffer::zeroed(0, 0);
                outcome.warnings.push_back(no_area_warning(drawing.which));
                return outcome;
            }
            finish_optical(outcome, field, recipe, drawing.which);
            return outcome;
        } catch (const GlassError& e) {
            return finish(Stopped{.line = drawing.which + ": " + e.what(), .reason = StopReason::refused});
        }
    }
    // Strength and area enter only from here on, after the pieces are made, which is what lets the
    // pieces be reused when they change.
    const double region = slider_area(recipe.area);
    const double max_ratio = slider_strength(recipe.strength);
    try {
        if (drawing.refused) {
            throw GlassError(*drawing.refused);
        }
        const DrawingReach& reach = drawing.steps.reach();
        if (reach.width == 0 || reach.height == 0) {
            // As an outline without area in Close Shape: the header alone.
            outcome.result = GlassBuffer::zeroed(0, 0);
            outcome.warnings.push_back(no_area_warning(drawing.which));
            return outcome;
        }
        // The inner try takes the range error alone, to work out what would fit. Other refusals,
        // including those thrown while that is being worked out, reach the outer catch.
        try {
            outcome.result = drawing.steps.glass(region, max_ratio);
            outcome.page_origin = GlassOutcome::PageOrigin{reach.origin.x, reach.origin.y};
            return outcome;
        } catch (const RangeError& e) {
            // Builds the lens for this area from the reach already at hand, so finding the fitting
            // strength needs no new outlines. Only the search for a scale draws again.
            const DrawingLens lens = lens_at(reach, region);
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
            // Points the user at the strength as long as some strength of at least 1 fits, or when
            // no scale was found. Only when nothing above 0 fits and a scale does is the scale
            // named.
            return finish(Stopped{.line = line,
                                  .field = strength >= 1 || !scale ? "strength" : "scale",
                                  .reason = StopReason::out_of_range,
                                  .offset = e.offset()});
        }
    } catch (const GlassError& e) {
        return finish(Stopped{.line = drawing.which + ": " + e.what(), .reason = StopReason::refused});
    }
}

}  // namespace

// Makes the pieces for this one call. `made` lives outside the lambda because svg_pieces_glass
// goes on using the reference it returns.
GlassOutcome svg_drawing_glass(const SvgLoadResult& d, std::string_view name, const SvgRecipe& recipe) {
    std::optional<SvgDrawingPieces> made;
    return svg_pieces_glass(d, name, recipe, [&]() -> SvgDrawingPieces& {
        return made.emplace(svg_drawing_pieces(d, name, recipe));
    });
}

// The same result as svg_drawing_glass, with the pieces of the last call kept. Only one set is
// held, so going back and forth between two drawings makes them anew each time.
GlassOutcome SvgPiecesCache::glass(const std::shared_ptr<const SvgLoadResult>& drawing, std::string_view name,
                                   const SvgRecipe& recipe) {
    return svg_pieces_glass(*drawing, name, recipe, [&]() -> SvgDrawingPieces& {
        // Every field but the sliders chooses what the pieces are; the path
        // does not with all paths.
        SvgRecipe key = recipe;
        // Fields that do not change the pieces are set to fixed values, so that two recipes
        // differing only in them compare equal: moving the strength from 30 to 40 gives the same
        // key. A field added to SvgRecipe counts as changing the pieces until it is reset here.
        key.strength = 0;
        key.area = 0;
        key.path = recipe.all_paths ? 0 : recipe.path;
        // Nor do an optical lens's surface values: its field depends on its
        // outlines and its bezel alone.
        if (key.profile != LensProfile::classic) {
            // All optical profiles share one key, so going from circle to squircle keeps the
            // field. Classic stays apart, as its pieces hold steps and no field.
            key.profile = LensProfile::circle;
        }
        // Reset for the classic lens too, whose pieces read none of these. The values themselves
        // do not matter as long as they are fixed, since the key is only compared.
        key.thickness = 0;
        key.index = 1.5;
        key.highlight = 0;
        key.light = 0;
        // The drawing is matched by identity, not content, so one loaded again gets new pieces.
        // lock() gives null once the old drawing is gone, so a new one at the same address cannot
        // be taken for it. The name is compared because the kept messages contain it.
        if (!(pieces_ && drawing_.lock() == drawing && name_ == name && made_for_ == key)) {
            // The old pieces go before the new are made.
            pieces_.reset();
            // Made from the recipe itself, not from the key with its fixed values. The key's
            // members are set only afterwards: if this throws, pieces_ is still empty and the next
            // call starts again.
            pieces_ = std::make_shared<SvgDrawingPieces>(svg_drawing_pieces(*drawing, name, recipe));
            drawing_ = drawing;
            name_ = std::string(name);
            made_for_ = std::move(key);
            ++made_;
        }
        return *pieces_;
    });
}

}  // namespace glass
