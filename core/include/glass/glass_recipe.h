#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "glass/glass_buffer.h"
#include "glass/highlight.h"
#include "glass/rejected_line.h"

namespace glass {

// The surface an optical glass refracts through: the classic glass of each
// shape (the default, its formulas unchanged), or a bezel whose height rises
// from the outline like a quarter circle, a squircle or a concave arc
// (docs/lens-profiles.md).
enum class LensProfile { classic, circle, squircle, concave };

// What the designer chose for one glass, as the panel shows it: sizes in
// pixels, the two sliders as their whole values 0..100, path lines as text.
// The window fills one from its panel, glassgen from its options or from a
// recipe file; make_glass turns any of them into the same bytes.

struct CircleRecipe {
    long long radius = 100;
    int strength = 0;
    int area = 0;
    // The lens: with an optical profile, a bezel `bezel` pixels wide and
    // `thickness` pixels high of refractive index `index`, and a highlight
    // of strength `highlight` (0..100) from a light at `light` degrees
    // counterclockwise from the right. Unused by the classic profile.
    LensProfile profile = LensProfile::classic;
    long long bezel = 20;
    long long thickness = 20;
    double index = 1.5;
    int highlight = 0;
    long long light = 135;
    friend bool operator==(const CircleRecipe&, const CircleRecipe&) = default;
};

struct RoundedRectRecipe {
    long long radius = 20;
    long long width = 200;
    long long height = 150;
    int strength = 0;
    int area = 0;
    // The lens, as in CircleRecipe.
    LensProfile profile = LensProfile::classic;
    long long bezel = 20;
    long long thickness = 20;
    double index = 1.5;
    int highlight = 0;
    long long light = 135;
    friend bool operator==(const RoundedRectRecipe&, const RoundedRectRecipe&) = default;
};

struct RingRecipe {
    long long radius = 80;
    long long ring_width = 40;
    int strength = 0;
    int area = 0;
    // The lens, as in CircleRecipe.
    LensProfile profile = LensProfile::classic;
    long long bezel = 20;
    long long thickness = 20;
    double index = 1.5;
    int highlight = 0;
    long long light = 135;
    friend bool operator==(const RingRecipe&, const RingRecipe&) = default;
};

// A stroked path: stroke-path lines (move(x, y), lineto, quadto, cubicto,
// bezierto, end) and the stroke width in pixels.
struct StrokePathRecipe {
    long long stroke = 30;
    std::vector<std::string> lines;
    // The lens, as in CircleRecipe.
    LensProfile profile = LensProfile::classic;
    long long bezel = 20;
    long long thickness = 20;
    double index = 1.5;
    int highlight = 0;
    long long light = 135;
    friend bool operator==(const StrokePathRecipe&, const StrokePathRecipe&) = default;
};

// A closed outline: outline lines, closed with "end" when none reads so.
// The Close Shape panel's sliders start at 50 and 100 (maximum ratio 0.1,
// region 1.0).
struct OutlineRecipe {
    std::vector<std::string> lines;
    int strength = 50;
    int area = 100;
    // The lens, as in CircleRecipe.
    LensProfile profile = LensProfile::classic;
    long long bezel = 20;
    long long thickness = 20;
    double index = 1.5;
    int highlight = 0;
    long long light = 135;
    friend bool operator==(const OutlineRecipe&, const OutlineRecipe&) = default;
};

// Path `path` (counted from 1 in document order) of an SVG file, or with
// `all_paths` the whole drawing, scaled by `scale`; "-" stands for standard
// input. With `strokes` what a viewer strokes is glass too, as it is
// drawn; without, only what it fills (as recipes that do not name it read).
struct SvgRecipe {
    std::string file;
    long long path = 1;
    double scale = 1.0;
    int strength = 0;
    int area = 0;
    bool all_paths = false;
    // A choice of several elements, together: paths by number and ranges
    // and elements by id ("2,5-7,id:logo"), the elements of an Inkscape
    // layer by its label, those of a fill colour. Each given narrows the
    // choice; with any of them `path` is not read.
    std::string elements = {};
    std::string layer = {};
    std::string fill = {};
    bool strokes = false;
    // With `crop` only what lies on the file's page (its root viewport) is
    // glass, as a viewer shows it; without, artwork past it too.
    bool crop = false;
    // The lens, as in CircleRecipe.
    LensProfile profile = LensProfile::classic;
    long long bezel = 20;
    long long thickness = 20;
    double index = 1.5;
    int highlight = 0;
    long long light = 135;
    friend bool operator==(const SvgRecipe&, const SvgRecipe&) = default;
};

using GlassRecipe =
    std::variant<CircleRecipe, RoundedRectRecipe, RingRecipe, StrokePathRecipe, OutlineRecipe, SvgRecipe>;

// The shape's word in recipe files and on glassgen's command line:
// "circle", "rounded-rect", "ring", "custom-path", "close-shape", "svg".
std::string_view recipe_shape(const GlassRecipe& recipe);

// What stopped a glass.
//   input: what the recipe holds makes no glass (a line that does not parse,
//     no path, an SVG element without fill, a file that cannot be read).
//   refused: a value the generators refuse (a width beyond the radius, a
//     grid beyond the limits, not enough memory).
//   out_of_range: the glass format cannot hold it (an offset outside
//     -128..127, a side beyond 65535).
enum class StopReason { input, refused, out_of_range };

// Why a recipe made no glass, as the line the user reads, and the index of
// the recipe line that stopped it when a line was the reason.
struct Stopped {
    std::string line;
    std::optional<std::size_t> line_index = std::nullopt;
    // The field that can mend it, when one can: "strength" for offsets that
    // do not fit the signed byte ("thickness" with an optical profile),
    // "scale" for an SVG drawing too large, the size field ("radius",
    // "width", "height", "stroke") for a side too large.
    std::string field = {};
    StopReason reason = StopReason::input;
    // For an offset that does not fit: the offset, truncated toward zero.
    std::optional<double> offset = std::nullopt;
    // The console line of the main window for the stop, when its words are
    // fixed apart from `line`: "路径验证失败: {message}" for an SVG path that
    // does not validate, whose `line` also names the file and the path.
    // Empty when the console prints `line`.
    std::string console_line = {};
};

// A stop as its one line: "line {N}: {line}" when a recipe line stopped it
// (N counted from 1), else the line alone.
std::string stop_text(const Stopped& stopped);

// A line left out as its one line: "line {N} left out: {message}".
std::string left_out_text(const RejectedLine& rejected);

// What make_glass gives: the glass or why it stopped, the console lines of
// the way ("自动添加end命令以闭合路径", an SVG file's load lines first) for the
// program to print before anything else, kept also when the glass is then
// refused, and the stroke-path lines left out.
struct GlassOutcome {
    std::variant<GlassBuffer, Stopped> result;
    std::vector<std::string> notes;
    std::vector<RejectedLine> left_out;
    // For an SVG glass whose offsets do not fit: the largest strength that
    // fits at its scale.
    std::optional<int> fitting_strength;
    // What the drawing has that makes no glass ("1 <text>, 2 <image>"), to
    // be shown whether or not the console lines are.
    std::string not_drawn;
    // What the user should know of the glass made, to be shown like
    // not_drawn: "... encloses no area, so its glass is the 14-byte header
    // alone (0 x 0)" for an outline or SVG element without area.
    std::vector<std::string> warnings;
    // The highlight of an optical glass whose highlight is above 0, the
    // glass's size; nothing otherwise.
    std::optional<Highlight> highlight;
    // For an optical glass whose offsets do not fit: the largest thickness
    // that fits.
    std::optional<long long> fitting_thickness;
    // For the classic glass of an SVG drawing: where its cell (0, 0) lies on
    // the page at the recipe's scale, in page pixels (the top left corner of
    // the box of the outlines it fills, not rounded); nothing otherwise.
    struct PageOrigin {
        double x = 0.0;
        double y = 0.0;
    };
    std::optional<PageOrigin> page_origin;

    const GlassBuffer* glass() const { return std::get_if<GlassBuffer>(&result); }
    const Stopped* stopped() const { return std::get_if<Stopped>(&result); }
};

// The glass of a recipe.
//   circle, rounded-rect, ring: the generator with the scaled sliders.
//   custom-path: the lines the stroke parser accepts (the others in
//     left_out); stopped when they give no path point; a stroke field that
//     fails is noted "距离场渲染失败: {e}" before its refusal.
//   close-shape: blank lines skipped; stopped "没有路径命令", "解析命令 {line}
//     时出错: {e}" (with its line_index) or "路径验证失败: {message}"; an
//     outline without area gives the 14-byte header-only glass.
//   svg: the file read (its load lines among the notes), then the glass of its drawing.
//   svg: the file read (its load lines among the notes) and svg_drawing_glass.
// With an optical profile each shape's outline (the circle, the rounded
// rectangle, the ring's band, the stroke's tube, each piece of an outline or
// drawing) is a lens surface of its own (docs/lens-profiles.md), its
// highlight beside it; offsets that do not fit stop it with the largest
// thickness that fits ("...; thickness N fits", field "thickness").
// make_glass does not throw for what a recipe holds: every refusal is a stop
// (out_of_range, "value out of range: {reason}", for an offset outside
// -128..127 or a side beyond 65535; refused for values the generators
// refuse). Only running out of memory outside the guarded sizes throws
// (std::bad_alloc).
GlassOutcome make_glass(const GlassRecipe& recipe);

// The distance field of the last optical glass a caller made, which it
// keeps between the steps of a slider: a step that changes only the
// surface (thickness, index, highlight, light; the bezel too, but for an
// outline) reuses the field, so that it is per-pixel arithmetic. A shape,
// size or outline of its own makes the field again. Not for SVG recipes,
// which read their file each time.
class LensFieldCache {
public:
    LensFieldCache();
    ~LensFieldCache();
    LensFieldCache(const LensFieldCache&) = delete;
    LensFieldCache& operator=(const LensFieldCache&) = delete;

    struct Entry;
    std::unique_ptr<Entry> entry;
};

// make_glass, reusing the field kept in `cache` when only the surface
// changed; the bytes are make_glass's.
GlassOutcome make_glass(const GlassRecipe& recipe, LensFieldCache& cache);

// The glass of an outcome, for a program that only catches: a stop is
// thrown as RangeError (out_of_range) or GlassError with its line, "line N: "
// in front when a recipe line stopped it.
GlassBuffer made_glass(GlassOutcome outcome);

// The C-source comment of the recipe's glass, e.g.
// "circle radius=100 strength=50 area=100",
// "custom-path stroke=30 commands=3" (the commands the parser accepts),
// "svg logo.svg strength=50 area=100" (the file's name without folders).
std::string describe(const GlassRecipe& recipe);

// Recipe files: a small JSON object, one key a line in a fixed order, e.g.
//   {
//     "format": "velmora-glass-recipe",
//     "version": 1,
//     "shape": "circle",
//     "radius": 100,
//     "strength": 50,
//     "area": 100
//   }
inline constexpr int recipe_format_version = 1;

// The file's text for the recipe. An SVG file is written relative to
// `recipe_file`'s folder ("art/logo.svg", "../art/logo.svg"), so the recipe
// and its artwork move together; as given without `recipe_file`.
std::string recipe_text(const GlassRecipe& recipe, const std::filesystem::path& recipe_file = {});

// Writes the recipe atomically (a failed write keeps the old file). Throws
// GlassError.
void write_recipe(const std::filesystem::path& file, const GlassRecipe& recipe);

// Reads a recipe text; `name` names the file in messages and its folder is
// where a relative SVG file is looked for. Throws GlassError with one line
// "recipe '{name}': field '{field}': {reason}" (or without the field when
// the text is no JSON object): a missing or mistyped field, a value out of
// range, a newer format version, an unknown field.
GlassRecipe parse_recipe(std::string_view text, const std::filesystem::path& name);

// Reads the file (at most 16 MiB of UTF-8) and parses it.
GlassRecipe read_recipe(const std::filesystem::path& file);

}  // namespace glass
