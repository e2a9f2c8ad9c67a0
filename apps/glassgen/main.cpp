// glassgen: makes glass buffers from the command line, for build pipelines.
// The bytes are the same the main window's Save writes for the same values.

#include <fcntl.h>
#include <signal.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "build_command.h"
#include "cli_support.h"
#include "console.h"
#include "files/text_file.h"
#include "glass/errors.h"
#include "glass/glass_buffer.h"
#include "glass/glass_export.h"
#include "glass/glass_recipe.h"
#include "glass_file_commands.h"
#include "glass_version.h"
#include "picture_commands.h"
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
    if (const auto* svg = std::get_if<glass::SvgRecipe>(&recipe)) {
        inputs.push_back({svg->file, "the SVG file " + glassgen::quoted(svg->file)});
    }
    std::vector<glassgen::FileUse> outputs = glassgen::glass_outputs(output);
    outputs.push_back({save_recipe, "the recipe of --save-recipe"});
    glassgen::refuse_overlaps(inputs, outputs);
    const glass::GlassOutcome outcome = glass::make_glass(recipe);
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
    if (const glass::Stopped* stopped = outcome.stopped()) {
        throw Failure{glass::stop_text(*stopped)};
    }
    if (outcome.highlight && !glassgen::highlight_beside(output)) {
        console.warning(
            "the highlight is written beside a binary glass file only (-o NAME.bin), not with "
            "C output or standard output");
    }
    glassgen::write_glass(output, *outcome.glass(), glass::describe(recipe),
                          outcome.highlight ? &*outcome.highlight : nullptr);
    if (!save_recipe.empty()) {
        glass::write_recipe(save_recipe, recipe);
    }
}

CLI::Option* add_save_recipe_option(CLI::App& cmd, std::string& file) {
    return cmd.add_option("--save-recipe", file,
                          "Also write the recipe of this glass to FILE (JSON), for glassgen make");
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit makes a write fail with a message instead of killing
    // the program half-way.
    ::signal(SIGXFSZ, SIG_IGN);
    // Console lines of the core are held and shown on standard error only
    // with --verbose, so that standard output can carry the glass itself
    // ("-o -"). When a path flow stops, its last line says why and becomes
    // the error line.
    glassgen::Console console;

    CLI::App app{
        "glassgen - makes Velmora glass buffers (a 14-byte header, then one signed (dx, dy) byte "
        "pair per pixel) for build pipelines.\nStrength S and area A are the sliders' whole values "
        "0..100: strength = S / 500.0, area = A / 100.0."};
    app.require_subcommand(1);
    app.set_help_all_flag("--help-all", "Print help for every subcommand");
    console.add_verbose_flag(app);
    app.fallthrough();

    std::function<void()> run;
    Output output;
    std::string save_recipe;

    // The shapes' options write straight into their recipes, which start at
    // the recipes' defaults.
    std::string commands_file;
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
        add_shape(recipe)->callback([&] {
            run = [&] {
                std::vector<glassgen::FileUse> inputs;
                glassgen::read_field_lines(recipe, commands_file, inputs);
                make_and_write(recipe, output, save_recipe, console, std::move(inputs));
            };
        });
    };
    glass::CircleRecipe circle;
    make_from_options(circle);
    glass::RoundedRectRecipe rounded_rect;
    make_from_options(rounded_rect);
    glass::RingRecipe ring;
    make_from_options(ring);
    glass::StrokePathRecipe stroke_path;
    make_from_options(stroke_path);
    glass::OutlineRecipe outline;
    make_from_options(outline);

    glass::SvgRecipe svg_recipe;
    bool svg_lines = false;
    CLI::App* svg = add_shape(svg_recipe, [&](CLI::App& cmd) {
        cmd.add_flag("--lines", svg_lines,
                     "Print the chosen path's command lines on standard output instead of making a glass");
    });
    svg->get_option("--save-recipe")->excludes("--lines");
    svg->callback([&] {
        // The whole drawing is taken as a viewer shows it, strokes and all;
        // one element as its fill, as before.
        if (!glassgen::flag_given(*svg, "strokes")) {
            svg_recipe.strokes = svg_recipe.all_paths;
        }
        if (!glassgen::flag_given(*svg, "crop")) {
            svg_recipe.crop = true;
        }
        run = [&] {
            const std::string& svg_file = svg_recipe.file;
            const bool from_stdin = svg_file == "-";
            const std::string name = from_stdin ? "standard input" : svg_file;
            const glass::SvgImportOptions options{static_cast<std::size_t>(svg_recipe.path - 1),
                                                  svg_recipe.scale};
            const std::size_t index = options.path_index;
            const auto which = [&](const glass::SvgElement& element) {
                return glass::svg_path_label(glassgen::quoted(name), index, element);
            };
            const auto no_path = [&] { return Failure{glass::svg_no_path_message(glassgen::quoted(name))}; };
            if (svg_lines && svg_recipe.all_paths) {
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
            if (from_stdin && !save_recipe.empty()) {
                throw Failure{"--save-recipe needs an SVG file; a recipe cannot name standard input"};
            }
            make_and_write(svg_recipe, output, save_recipe, console);
        };
    });

    std::string recipe_file;
    auto* make =
        app.add_subcommand("make", "Glass of a recipe file (written by --save-recipe or Save Recipe...)");
    make->add_option("recipe", recipe_file, "The recipe (JSON), or - for standard input")->required();
    glassgen::add_output_options(*make, output);
    make->callback([&] {
        run = [&] {
            const glass::GlassRecipe recipe =
                recipe_file == "-"
                    ? glass::parse_recipe(glass::read_utf8_stream(stdin, "standard input"), "standard input")
                    : glass::read_recipe(recipe_file);
            make_and_write(recipe, output, "", console,
                           {{recipe_file, "the recipe " + glassgen::quoted(recipe_file)}});
        };
    });

    add_glass_file_commands(app, run, console);
    add_build_command(app, run, console);
    add_picture_commands(app, run, console);
    glassgen::finish_help(
        app, GLASS_VERSION,
        "custom-path reads stroke-path lines (move(x, y), lineto(x, y), quadto(x1, y1, x, y),\n"
        "cubicto/bezierto(x1, y1, x2, y2, x, y), end) one per line from FILE or standard input;\n"
        "a line it cannot read is reported and left out. close-shape reads outline lines (the\n"
        "same words, any case) and closes them with end; it defaults to --strength 50 --area 100.\n"
        "svg uses the first path of the file. For close-shape and svg, S / 500.0 is the maximum\n"
        "ratio and A / 100.0 the region; an outline without area gives the 14-byte header.\n"
        "Every shape subcommand takes --save-recipe FILE: the same glass again with 'glassgen make FILE'.\n"
        "build makes the glasses of a manifest ({\"glasses\": [{\"recipe\": FILE or {...}, \"output\": "
        "FILE,\n"
        "\"name\": NAME}, ...]}) that are not up to date: made again when their recipe, SVG file,\n"
        "glassgen or outputs changed since the last build (file times are never compared).\n"
        "\n"
        "-o defaults to glass_data.bin; '-o -' writes to standard output. A .c name (or --format c,\n"
        "default glass_data.c) writes C source and a header beside it (--header FILE to place it):\n"
        "the sized array NAME and its descriptor NAME_glass, with VELMORA_GLASS_NAME_WIDTH, _HEIGHT,\n"
        "_SIZE and more, NAME made from the output file's stem or given by --name, aligned by --align N\n"
        "(default 4; --align-pairs aligns the pairs at byte 14 instead of the array's start).\n"
        "On any error one line goes to standard error, the exit status is non-zero (2 for a usage\n"
        "error) and no file is written or changed. 'glassgen SUBCOMMAND --help' shows the options\n"
        "of one subcommand.");

    // An unknown first word: say so and list the subcommands.
    const std::vector<const CLI::App*> subcommands = std::as_const(app).get_subcommands({});
    std::string names;
    for (const CLI::App* sub : subcommands) {
        names += (names.empty() ? "" : ", ") + sub->get_name();
    }
    if (argc == 1) {
        std::cerr << "glassgen: error: no subcommand; the subcommands are " << names << '\n';
        return 2;
    }
    if (argv[1][0] != '-' && std::none_of(subcommands.begin(), subcommands.end(),
                                          [&](const CLI::App* sub) { return sub->check_name(argv[1]); })) {
        std::cerr << "glassgen: error: unknown subcommand " << glassgen::quoted(argv[1])
                  << "; the subcommands are " << names << '\n';
        return 2;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return glassgen::usage_error(app, e, std::vector<std::string>(argv + 1, argv + argc));
    }

    try {
        run();
    } catch (const Failure& e) {
        return console.error(e.message);
    } catch (const std::bad_alloc&) {
        return console.error("not enough memory");
    } catch (const glass::RangeError& e) {
        return console.error(std::string("value out of range: ") + e.what());
    } catch (const std::exception& e) {
        return console.error(e.what());
    }
    return 0;
}
