// glassgen: makes glass buffers from the command line, for build pipelines.
// The bytes are the same the main window's Save writes for the same values.

#include <signal.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <functional>
#include <iostream>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "build_command.h"
#include "cli_support.h"
#include "glass/errors.h"
#include "glass_file_commands.h"
#include "glass_version.h"
#include "make_commands.h"
#include "picture_commands.h"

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
    add_make_commands(app, run, console);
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
    } catch (const glassgen::Failure& e) {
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
