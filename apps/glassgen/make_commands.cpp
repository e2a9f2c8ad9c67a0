/*
 * Adds one subcommand for each kind of recipe and one that takes a finished recipe from a file.
 * The options write into one shared object, and each callback stores a closure in `run` for the
 * caller to start after parsing. Those closures complete the recipe and pass it to make_and_write,
 * which checks the paths, makes the glass, reports warnings and writes the files. The SVG
 * subcommand differs in two ways: its callback fills in defaults that depend on other options, and
 * --lines streams path lines to standard output without making a glass.
 */
#include "make_commands.h"

#include <fcntl.h>

#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "console.h"
#include "files/text_file.h"
#include "glass/errors.h"
#include "glass/glass_buffer.h"
#include "glass/glass_recipe.h"
#include "recipe_options.h"
#include "svg/svg_import.h"

namespace {

using glass::GlassError;
using glassgen::Failure;
using glassgen::Output;

// Makes the recipe's glass and writes it, then the recipe when one is asked
// for. A stop becomes the error line, naming the line that stopped it.
void make_and_write(const glass::GlassRecipe& recipe, const Output& output, const std::string& save_recipe,
                    glassgen::Console& console, std::vector<glassgen::FileUse> inputs = {}) {
    // The SVG file is added here rather than by the callers, so it is protected from being
    // overwritten both for the SVG subcommand and for a recipe file that refers to one.
    if (const auto* svg = std::get_if<glass::SvgRecipe>(&recipe)) {
        inputs.push_back({svg->file, "the SVG file " + glassgen::quoted(svg->file)});
    }
    std::vector<glassgen::FileUse> outputs = glassgen::glass_outputs(output);
    // Without --save-recipe the name is empty and refuse_overlaps leaves it out. The check comes
    // before the glass is made, so a clash costs no work and changes no file.
    outputs.push_back({save_recipe, "the recipe of --save-recipe"});
    glassgen::refuse_overlaps(inputs, outputs);
    const glass::GlassOutcome outcome = glass::make_glass(recipe);
    // Notes and warnings go out before the test for a stop, so the user still sees what led up to
    // it.
    for (const std::string& note : outcome.notes) {
        glass::console::line(note);
    }
    if (!outcome.not_drawn.empty()) {
        console.warning("not drawn as glass: " + outcome.not_drawn);
    }
    for (const std::string& warning : outcome.warnings) {
        console.warning(warning);
    }
    for (const glass::RejectedLine& rejected : outcome.left_out) {
        console.warning(glass::left_out_text(rejected));
    }
    // A null pointer means the glass was made. The dereference of outcome.glass() further down
    // relies on this throw having ruled out the other case.
    if (const glass::Stopped* stopped = outcome.stopped()) {
        throw Failure{glass::stop_text(*stopped)};
    }
    // This holds for a binary glass sent to standard output, where there is no file name to put a
    // highlight beside. C output does not reach this warning.
    if (outcome.highlight && !glassgen::highlight_beside(output) &&
        glassgen::output_format(output) == glass::GlassFormat::binary) {
        console.warning(
            "the highlight is written beside a binary glass file (-o NAME.bin), not to standard output");
    }
    glassgen::write_glass(output, *outcome.glass(), glass::describe(recipe),
                          outcome.highlight ? &*outcome.highlight : nullptr);
    // The recipe comes last: when write_glass throws, no recipe is left behind for a glass that
    // was never written.
    if (!save_recipe.empty()) {
        glass::write_recipe(save_recipe, recipe);
    }
}

CLI::Option* add_save_recipe_option(CLI::App& cmd, std::string& file) {
    return cmd.add_option("--save-recipe", file,
                          "Also write the recipe of this glass to FILE (JSON), for glassgen make");
}

}  // namespace

void add_make_commands(CLI::App& app, std::function<void()>& run, glassgen::Console& console) {
    // What the options write, kept while the subcommands are: the callbacks
    // hold it.
    struct Options {
        Output output;
        std::string save_recipe;
        std::string commands_file;
        glass::CircleRecipe circle;
        glass::RoundedRectRecipe rounded_rect;
        glass::RingRecipe ring;
        glass::StrokePathRecipe stroke_path;
        glass::OutlineRecipe outline;
        glass::SvgRecipe svg_recipe;
        bool svg_lines = false;
        std::string recipe_file;
    };
    // The options and the references below point into this object. The callbacks each hold a share
    // of it, and the app keeps the callbacks, so it outlives this function.
    const auto shared = std::make_shared<Options>();
    Output& output = shared->output;
    std::string& save_recipe = shared->save_recipe;

    // The shapes' options write straight into their recipes, which start at
    // the recipes' defaults.
    std::string& commands_file = shared->commands_file;
    // Builds a shape's subcommand with its name and help taken from the recipe's type. Options
    // appear in the help in the order they are added, which is why the fields come in two parts
    // with `own_options` between them and the sliders. `own_options` is called at once and not
    // stored, so it may refer to local variables.
    const auto add_shape = [&]<class Recipe>(Recipe& recipe,
                                             const std::function<void(CLI::App&)>& own_options = {}) {
        CLI::App* cmd = app.add_subcommand(std::string(glass::RecipeKind<Recipe>::shape),
                                           std::string(glass::RecipeKind<Recipe>::help));
        glassgen::add_field_options(*cmd, recipe, commands_file, glassgen::FieldOptions::all_but_sliders);
        if (own_options) {
            own_options(*cmd);
        }
        glassgen::add_field_options(*cmd, recipe, commands_file, glassgen::FieldOptions::sliders);
        glassgen::add_output_options(*cmd, output);
        add_save_recipe_option(*cmd, save_recipe);
        return cmd;
    };
    const auto make_from_options = [&](auto& recipe) {
        add_shape(recipe)->callback([&, shared] {
            // This closure holds plain references and no share of the options; they stay alive
            // through the callback's copy of `shared`. The app must therefore still exist when
            // `run` is called.
            run = [&] {
                std::vector<glassgen::FileUse> inputs;
                // The lines are read when the run starts, not while parsing. `inputs` is passed
                // along so that the files noted in it take part in the overlap check.
                glassgen::read_field_lines(recipe, commands_file, inputs);
                make_and_write(recipe, output, save_recipe, console, std::move(inputs));
            };
        });
    };
    glass::CircleRecipe& circle = shared->circle;
    make_from_options(circle);
    glass::RoundedRectRecipe& rounded_rect = shared->rounded_rect;
    make_from_options(rounded_rect);
    glass::RingRecipe& ring = shared->ring;
    make_from_options(ring);
    glass::StrokePathRecipe& stroke_path = shared->stroke_path;
    make_from_options(stroke_path);
    glass::OutlineRecipe& outline = shared->outline;
    make_from_options(outline);

    glass::SvgRecipe& svg_recipe = shared->svg_recipe;
    bool& svg_lines = shared->svg_lines;
    CLI::App* svg = add_shape(svg_recipe, [&](CLI::App& cmd) {
        cmd.add_flag("--lines", svg_lines,
                     "Print the chosen path's command lines on standard output instead of making a glass");
    });
    // --lines makes no glass, so there is no recipe to save, and giving both is a parse error.
    // Both options must already exist here, because they are looked up by name.
    svg->get_option("--save-recipe")->excludes("--lines");
    svg->callback([&, shared, svg] {
        // The whole drawing is taken as a viewer shows it, strokes and all;
        // one element as its fill, as before.
        if (!glassgen::flag_given(*svg, "strokes")) {
            // --layer or --fill, for instance, turns strokes on, while a plain --path 2 leaves
            // them off. An explicit choice by the user skips this line.
            svg_recipe.strokes = svg_recipe.all_paths || !svg_recipe.elements.empty() ||
                                 !svg_recipe.layer.empty() || !svg_recipe.fill.empty();
        }
        // Setting this in the callback limits it to the SVG subcommand; a recipe loaded by "make"
        // keeps the value it came with.
        if (!glassgen::flag_given(*svg, "crop")) {
            svg_recipe.crop = true;
        }
        run = [&] {
            const std::string& svg_file = svg_recipe.file;
            const bool from_stdin = svg_file == "-";
            const std::string name = from_stdin ? "standard input" : svg_file;
            // The user counts paths from 1 and the importer from 0, so --path 3 becomes index 2.
            // The path must be at least 1 here, as 0 would wrap round to the largest size_t.
            const glass::SvgImportOptions options{static_cast<std::size_t>(svg_recipe.path - 1),
                                                  svg_recipe.scale};
            const std::size_t index = options.path_index;
            const auto which = [&](const glass::SvgElement& element) {
                return glass::svg_path_label(glassgen::quoted(name), index, element);
            };
            const auto no_path = [&] { return Failure{glass::svg_no_path_message(glassgen::quoted(name))}; };
            // The same four choices that turn strokes on can select several elements, and --lines
            // has room for one path.
            if (svg_lines && (svg_recipe.all_paths || !svg_recipe.elements.empty() ||
                              !svg_recipe.layer.empty() || !svg_recipe.fill.empty())) {
                throw Failure{"--lines prints the lines of one path; choose it with --path N"};
            }
            if (svg_lines) {
                // The lines are written as the file is read, never kept. A refusal
                // that comes later ends them where the trouble starts.
                glass::SvgLinesResult lines;
                // Tens of megabytes of lines through a pipe's default 64 KiB
                // take a task switch every few lines' worth; a larger pipe,
                // where the system grants one, lets the reading run ahead.
                (void)::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
                // A GlassError is reworded as a problem with loading the SVG. A Failure from
                // write_bytes is a different type and passes through unchanged.
                try {
                    std::string text =
                        from_stdin ? glass::read_utf8_stream(stdin, name) : glass::read_utf8_file(svg_file);
                    lines = glass::svg_lines_text(std::move(text), name, options, [](std::string_view piece) {
                        glassgen::write_bytes(
                            "-",
                            std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
                    });
                } catch (const GlassError& e) {
                    throw Failure{glass::svg_load_error_message(e.what())};
                }
                for (const std::string& line : lines.lines) {
                    glass::console::line(line);
                }
                // These checks come after the streaming, so part of the lines may already be on
                // standard output when one of them throws. A program reading the pipe has to look
                // at the exit status to know that it got everything.
                if (lines.paths == 0) {
                    throw no_path();
                }
                if (lines.element.too_large) {
                    throw Failure{glass::svg_too_large_message(which(lines.element),
                                                               glassgen::quoted(*lines.element.too_large))};
                }
                if (lines.beyond_range) {
                    throw Failure{glass::svg_beyond_range_message(which(lines.element))};
                }
                return;
            }
            // Refused before standard input is read: the saved recipe stores the SVG's file name,
            // and "make" reads that file again.
            if (from_stdin && !save_recipe.empty()) {
                throw Failure{"--save-recipe needs an SVG file; a recipe cannot name standard input"};
            }
            make_and_write(svg_recipe, output, save_recipe, console);
        };
    });

    std::string& recipe_file = shared->recipe_file;
    auto* make =
        app.add_subcommand("make", "Glass of a recipe file (written by --save-recipe or Save Recipe...)");
    make->add_option("recipe", recipe_file, "The recipe (JSON), or - for standard input")->required();
    glassgen::add_output_options(*make, output);
    make->callback([&, shared] {
        run = [&] {
            const glass::GlassRecipe recipe =
                recipe_file == "-"
                    ? glass::parse_recipe(glass::read_utf8_stream(stdin, "standard input"), "standard input")
                    : glass::read_recipe(recipe_file);
            // The empty name stands for no recipe to save, as this subcommand has no
            // --save-recipe. Listing the recipe file as an input keeps -o from overwriting it; a
            // "-" is left out of that comparison.
            make_and_write(recipe, output, "", console,
                           {{recipe_file, "the recipe " + glassgen::quoted(recipe_file)}});
        };
    });
}
