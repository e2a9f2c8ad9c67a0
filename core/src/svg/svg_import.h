#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "outlines/vector_path.h"
#include "svg/svg_stroke.h"

namespace glass {

// SVG import: the drawable elements of a file (path, rect, circle, ellipse,
// line, polyline, polygon, also inside groups, never inside defs, clipPath,
// mask, symbol, marker or pattern) as outlines in pixels, with their own and
// their groups' transforms and the root's size and view box applied as a
// viewer shows the file at 100 %. Path data is read with the whole SVG
// grammar; an error in it ends the path where a viewer ends it.

// One clip region in pixels: the union of its outlines, each filled by its
// own clip rule, and of what its strokes cover (a mask's shapes are stroked
// too). An empty region hides everything it clips.
struct SvgClip {
    std::vector<VectorPath> paths;
    std::vector<FillRule> rules;
    std::vector<std::pair<VectorPath, SvgStroke>> strokes = {};
    // An opaque black shape of a luminance mask, painted over what comes
    // before it there, which it hides: its outline filled by its rule, or
    // what its stroke covers; it cuts the first `paths_before` outlines and
    // `strokes_before` strokes.
    struct Cover {
        VectorPath path;
        FillRule rule = FillRule::nonzero;
        std::optional<SvgStroke> stroke;
        std::size_t paths_before = 0;
        std::size_t strokes_before = 0;
    };
    std::vector<Cover> covers = {};
};

// One drawable element of a file, as the path list names it.
// What some elements have beyond their outline.
struct SvgElementDetail {
    // The labels of the Inkscape layers it lies in, outermost first, and
    // its fill as declared (inherited too; empty when none is).
    std::vector<std::string> layers;
    std::string fill_text;
    // Where its fill's paint shows, when that is not everywhere (a gradient
    // that fades to nothing): what it fills is cut by these too; and where
    // its stroke's paint shows, which cut what it strokes.
    std::vector<std::shared_ptr<const SvgClip>> fill_clips;
    std::vector<std::shared_ptr<const SvgClip>> stroke_clips;

    bool empty() const {
        return layers.empty() && fill_text.empty() && fill_clips.empty() && stroke_clips.empty();
    }
    friend bool operator==(const SvgElementDetail&, const SvgElementDetail&) = default;
};

struct SvgElement {
    std::string element;  // "path", "rect", "circle", ...
    std::string id;       // empty without one
    // The first number too large for a real, as written.
    std::optional<std::string> too_large;
    // Where an error stopped the path data, in characters from its start.
    std::optional<std::size_t> data_stopped_at;
    // How a viewer fills it: its fill rule (attribute, style or style sheet,
    // inherited from its groups) and whether any fill shows at all. No fill
    // shows for fill none, a fill or opacity of 0, a transparent colour, a
    // paint reference that resolves to nothing without a fallback, and
    // elements that display none or are hidden. Strokes never count.
    FillRule fill_rule = FillRule::nonzero;
    bool filled = true;
    // How a viewer strokes it; nothing when no stroke shows (stroke none, a
    // stroke, stroke-opacity or opacity of 0, a width of 0, hidden). Held
    // apart, so the many unstroked elements of a large drawing cost a pointer.
    std::shared_ptr<const SvgStroke> stroke;
    // The layers, the declared fill and where the fill's paint shows; held
    // apart and shared by elements alike, so the many plain elements of a
    // large drawing cost a pointer. Nothing when all three are empty.
    std::shared_ptr<const SvgElementDetail> detail;
    // The regions that cut it, in pixels: its own clip-path, its groups',
    // those of the <use> that drew it and the viewports of nested <svg>
    // elements. What it fills is intersected with every one of them.
    std::vector<std::shared_ptr<const SvgClip>> clips;

    const SvgElementDetail& details() const {
        static const SvgElementDetail none;
        return detail ? *detail : none;
    }
};

// "<rect id=\"frame\">", or "<path>" for an element without an id.
std::string svg_element_label(const SvgElement& element);

// The drawables of a document in document order, with the elements that a
// viewer draws but that make no outline (text, image, masked and filtered
// elements), counted by name.
struct SvgDocument {
    std::vector<VectorPath> paths;
    std::vector<SvgElement> elements;
    std::vector<std::pair<std::string, std::size_t>> left_out;
    // What <use> elements draw, in document order, with their x/y, transforms
    // and viewports applied: part of the whole drawing, but not numbered
    // among `paths`, so path numbers stay those of the elements as written.
    std::vector<VectorPath> instance_paths;
    std::vector<SvgElement> instances;
    // The root viewport's width and height in pixels (the page a viewer
    // shows), when the file gives them or a view box.
    std::optional<Point> page;
};

// Reads the text as XML: the entities its DOCTYPE declares are expanded
// (expand_internal_entities), nothing is ever fetched. Throws
// GlassError "not an SVG file: {reason} at line {n}" for text that is not
// well-formed, or when the file is beyond the reader's limits (groups nested
// over 1,024 deep, more than 4,000,000 path commands in all).
SvgDocument read_svg_document(std::string_view text);

// One path data text as a VectorPath, in the units it is written in: all
// twenty command letters, relative commands from the current point, implicit
// repeats, S and T reflections, arcs as cubic curves of at most a quarter
// turn. An end is appended unless the path already ends with one.
VectorPath svg_path_to_vector_path(std::string_view d);

// The command lines of a path with every coordinate multiplied by `scale`,
// one per record (svg_command_line); at scale 1 the values as they are.
std::vector<std::string> svg_command_lines(const VectorPath& path, double scale = 1.0);

// What a glass is made from: path `index` (0-based) of a load at `scale`.
struct SvgImportOptions {
    std::size_t path_index = 0;
    double scale = 1.0;
    // Without lines a load leaves `commands` empty; for callers that write
    // the lines themselves.
    bool make_lines = true;
    // The whole drawing rather than one path (descriptions say "path=all").
    bool all_paths = false;
};

// The chosen path's command lines, the first number too large for a real
// that it holds (as written), and whether a coordinate leaves the range of a
// real once transformed and scaled. Throws GlassError when `index` is beyond
// the paths.
struct SvgChoice {
    std::vector<std::string> lines;
    std::optional<std::string> too_large;
    bool beyond_range = false;
};
SvgChoice choose_svg_path(std::span<const VectorPath> paths, std::span<const SvgElement> elements,
                          const SvgImportOptions& options);

// A real in fixed-point notation with one decimal, rounded to nearest from
// its binary value ("12.3", "-0.0" for -0.04); "nan", "inf", "-inf".
std::string format_fixed1(double value);

// The command line of a record, e.g. "move(12.3,4.0)", "quadto(1.0,2.0,3.0,4.0)",
// "bezierto(...)" for cubic curves, "end". A CubicToCommand, which the import
// never makes, reads "cubicto(...)".
std::string svg_command_line(const VectorCommand& command);

// What a load of an SVG file gives the main window.
struct SvgLoadResult {
    // One VectorPath per drawable, in document order, at 100 %.
    std::vector<VectorPath> paths;
    std::vector<SvgElement> elements;
    // The command lines of the chosen path at the chosen scale; nothing when
    // no path was found, so the window keeps the lines it had (empty when
    // the options ask for no lines).
    std::optional<std::vector<std::string>> commands;
    // The chosen path's number too large for a coordinate, and whether its
    // coordinates leave the range of a real (choose_svg_path).
    std::optional<std::string> first_path_too_large;
    bool beyond_range = false;
    // What <use> draws, and what is left out, as read_svg_document gives.
    std::vector<VectorPath> instance_paths;
    std::vector<SvgElement> instances;
    std::vector<std::pair<std::string, std::size_t>> left_out;
    std::optional<Point> page;
    // The console lines of the load, for the program to print.
    std::vector<std::string> lines;
};

// Imports an SVG text. Its console lines are "Selected SVG file: {name}", "Found N
// path(s)", "Left out: 3 <use>, 1 <text>" when there are such elements, and
// for a file with paths "Chosen path: N of M, <element>" (when it is not the
// first), "Converted N commands to string format", the validation lines of
// the chosen path and where its path data stopped, if an error stopped it.
// Throws GlassError "'{name}' {reason}" for text read_svg_document refuses
// and for a path_index beyond the paths; there are no lines then.
SvgLoadResult load_svg_text(std::string_view text, std::string_view name,
                            const SvgImportOptions& options = {});

// The chosen path's command lines, each ended by a line feed, made while the
// file is read and never kept as records: what "glassgen svg --lines" prints,
// at a fraction of a load's memory. With `write` the lines are handed to it in
// pieces as they are made and `text` stays empty; without, they are `text`.
// The lines stop before the first record beyond the range of a real and at the
// first number too large for one. Gives the console lines of load_svg_text
// and fails as it does; lines made before a failure have been handed on.
struct SvgLinesResult {
    std::string text;
    // How many paths the file has; the chosen one's element.
    std::size_t paths = 0;
    SvgElement element;
    bool beyond_range = false;
    // The console lines of the load, as load_svg_text gives them.
    std::vector<std::string> lines;
};
SvgLinesResult svg_lines_text(std::string text, std::string_view name, const SvgImportOptions& options = {},
                              const std::function<void(std::string_view)>& write = {});

// Reads the file as strict UTF-8 (at most 16 MiB) and imports it with
// load_svg_text. Throws GlassError with the description when the file cannot
// be read or imported.
SvgLoadResult load_svg_file(const std::filesystem::path& file, const SvgImportOptions& options = {});

// "'{name}' holds no path, rect, circle, ellipse, line, polyline or polygon
// to draw, so it makes no glass": a file of text or pictures alone.
std::string svg_no_path_message(std::string_view quoted_name);

// How a stop names one element of a drawing: "'{name}' path {index + 1}
// <{element}>".
std::string svg_path_label(std::string_view quoted_name, std::size_t index, const SvgElement& element);

// "{which} holds a number too large for a coordinate: {quoted_number}".
std::string svg_too_large_message(std::string_view which, std::string_view quoted_number);

// "{which} has coordinates beyond the range of a real once transformed and
// scaled".
std::string svg_beyond_range_message(std::string_view which);

// The console line and the message box text for a failed load.
std::string svg_load_error_line(std::string_view error);     // "Error loading SVG file: {e}"
std::string svg_load_error_message(std::string_view error);  // "Failed to load SVG file: {e}"

// The path as its command lines at `scale` read back: every coordinate
// scaled and rounded to the nearest tenth, without the text.
VectorPath svg_glass_path(const VectorPath& path, double scale);

// The text of the path information window: per path its element (when
// `elements` names it), validation, number of commands, bounding box, centre
// and one described line per command, closed by 60 hyphens and an empty
// line. Past `limit` paths one line says how many more there are.
inline constexpr std::size_t svg_report_limit = 1000;
std::string svg_paths_report(std::span<const VectorPath> paths, std::span<const SvgElement> elements = {},
                             std::size_t limit = svg_report_limit);

// The clipboard text of "Copy Path Info": a five-line block per path, blocks
// separated by an empty line.
std::string svg_paths_copy_text(std::span<const VectorPath> paths);

}  // namespace glass
