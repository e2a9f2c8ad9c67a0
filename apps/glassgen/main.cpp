// glassgen: makes glass buffers from the command line, for build pipelines.
// The bytes are the same the main window's Save writes for the same values.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "glass/console.h"
#include "glass/errors.h"
#include "glass/glass_buffer.h"
#include "glass/glass_export.h"
#include "glass/glass_generator.h"
#include "glass/outline_glass.h"
#include "glass/svg_import.h"
#include "glass_file_commands.h"

namespace {

using glass::GlassBuffer;
using glass::GlassError;
using glass::GlassGenerator;

// A failure that ends the run with one line on standard error.
struct Failure {
    std::string message;
};

struct Output {
    std::string path = "glass_data.bin";
    std::string format = "bin";
};

void add_output_options(CLI::App& cmd, Output& output) {
    cmd.add_option("-o,--output", output.path, "Output file, '-' for standard output")->capture_default_str();
    cmd.add_option("--format", output.format, "bin: the glass buffer; c: C source for a device build")
        ->check(CLI::IsMember({"bin", "c"}))
        ->capture_default_str();
}

void add_slider_options(CLI::App& cmd, int& strength, int& area) {
    cmd.add_option("--strength", strength, "Effect strength, the slider's whole value 0..100")
        ->check(CLI::Range(0, 100))
        ->capture_default_str();
    cmd.add_option("--area", area, "Effect area, the slider's whole value 0..100")
        ->check(CLI::Range(0, 100))
        ->capture_default_str();
}

void write_output(const Output& output, const GlassBuffer& glass, const std::string& description) {
    std::string text;
    std::span<const std::uint8_t> bytes = glass.bytes();
    if (output.format == "c") {
        const std::string stem = output.path == "-" ? std::string("glass_data")
                                                    : std::filesystem::path(output.path).stem().string();
        text = glass::to_c_source(glass.bytes(), glass::c_identifier_from_stem(stem),
                                  "Velmora glass: " + description + "; " + std::to_string(glass.width()) +
                                      " x " + std::to_string(glass.height()) + " pixels");
        bytes = {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
    }
    if (output.path == "-") {
        std::cout.write(reinterpret_cast<const char*>(bytes.data()),
                        static_cast<std::streamsize>(bytes.size()));
        std::cout.flush();
        if (!std::cout) {
            throw Failure{"cannot write to standard output"};
        }
        return;
    }
    if (output.path.empty()) {
        throw Failure{"the output path is empty"};
    }
    glass::write_file_atomically(output.path, bytes);
}

// Command lines from the file, or from standard input when no file is named.
std::vector<std::string> read_lines(const std::string& file) {
    std::ifstream in;
    std::istream* source = &std::cin;
    if (!file.empty() && file != "-") {
        in.open(file, std::ios::binary);
        if (!in) {
            throw Failure{"cannot read the command file '" + file + "'"};
        }
        source = &in;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(*source, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
    }
    if (source->bad()) {
        throw Failure{"cannot read the command lines"};
    }
    return lines;
}

// The close-shape flow prints why it stopped; that line is the error.
GlassBuffer outline_glass(std::vector<std::string> lines, double max_ratio, double region) {
    std::optional<GlassBuffer> glass =
        glass::close_shape_glass_from_lines(std::move(lines), max_ratio, region);
    if (!glass) {
        throw Failure{};
    }
    return *std::move(glass);
}

std::string slider_text(int strength, int area) {
    return "strength=" + std::to_string(strength) + " area=" + std::to_string(area);
}

}  // namespace

int main(int argc, char** argv) {
    // Console lines of the core are notes on standard error, so that standard
    // output can carry the glass itself ("-o -"). When a path flow stops, its
    // last line says why and becomes the error line.
    std::vector<std::string> notes;
    glass::console::Capture capture(
        [&notes](glass::console::Stream, std::string_view text) { notes.emplace_back(text); });
    auto flush_notes = [&notes] {
        for (const std::string& note : notes) {
            std::cerr << note << '\n';
        }
        notes.clear();
    };

    CLI::App app{
        "glassgen - makes Velmora glass buffers (a 14-byte header, then one signed (dx, dy) byte "
        "pair per pixel) for build pipelines.\nStrength S and area A are the sliders' whole values "
        "0..100: strength = S / 500.0, area = A / 100.0."};
    app.require_subcommand(1);
    app.footer(
        "Subcommands:\n"
        "  glassgen circle       --radius R [--strength S] [--area A] [-o FILE] [--format bin|c]\n"
        "  glassgen rounded-rect --radius R --width W --height H [--strength S] [--area A] [-o FILE] "
        "[--format bin|c]\n"
        "  glassgen ring         --radius R --ring-width W [--strength S] [--area A] [-o FILE] "
        "[--format bin|c]\n"
        "  glassgen custom-path  --stroke N [--commands FILE] [-o FILE] [--format bin|c]\n"
        "  glassgen close-shape  [--commands FILE] [--strength S] [--area A] [-o FILE] [--format bin|c]\n"
        "  glassgen svg FILE     [--strength S] [--area A] [-o FILE] [--format bin|c]\n"
        "  glassgen info FILE\n"
        "  glassgen render FILE  [--view applied|map] [--background PNG] [--at X,Y] [-o OUT.png]\n"
        "\n"
        "custom-path reads stroke-path lines (move(x, y), lineto(x, y), quadto(x1, y1, x, y),\n"
        "cubicto/bezierto(x1, y1, x2, y2, x, y), end) one per line from FILE or standard input;\n"
        "a line it cannot read is reported and left out. close-shape reads outline lines (the\n"
        "same words, any case) and closes them with end; it defaults to --strength 50 --area 100.\n"
        "svg uses the first path of the file. For close-shape and svg, S / 500.0 is the maximum\n"
        "ratio and A / 100.0 the region; an outline without area gives the 14-byte header.\n"
        "\n"
        "-o defaults to glass_data.bin; '-o -' writes to standard output. --format c writes\n"
        "'const unsigned char NAME[] = {...};' and 'const unsigned int NAME_len', NAME made from\n"
        "the output file's stem. On any error one line goes to standard error, the exit status is\n"
        "non-zero and no file is written or changed. 'glassgen SUBCOMMAND --help' shows the details.");
    app.set_help_all_flag("--help-all", "Print help for every subcommand");

    std::function<void()> run;
    Output output;

    long long radius = 0, width = 0, height = 0, ring_width = 0;
    int strength = 0, area = 0;

    auto* circle = app.add_subcommand("circle", "Circle glass of (2R + 1) x (2R + 1) pixels");
    circle->add_option("--radius", radius, "Radius R in pixels")->required();
    add_slider_options(*circle, strength, area);
    add_output_options(*circle, output);
    circle->callback([&] {
        run = [&] {
            const GlassBuffer g =
                GlassGenerator::generate_round_glass(radius, strength / 500.0, area / 100.0);
            write_output(output, g,
                         "circle radius=" + std::to_string(radius) + " " + slider_text(strength, area));
        };
    });

    auto* rect = app.add_subcommand("rounded-rect", "Rounded-rectangle glass of W x H pixels");
    rect->add_option("--radius", radius, "Corner radius in pixels")->required();
    rect->add_option("--width", width, "Width W in pixels")->required();
    rect->add_option("--height", height, "Height H in pixels")->required();
    add_slider_options(*rect, strength, area);
    add_output_options(*rect, output);
    rect->callback([&] {
        run = [&] {
            const GlassBuffer g = GlassGenerator::generate_round_rect_glass(radius, width, height,
                                                                            strength / 500.0, area / 100.0);
            write_output(output, g,
                         "rounded-rect radius=" + std::to_string(radius) + " width=" + std::to_string(width) +
                             " height=" + std::to_string(height) + " " + slider_text(strength, area));
        };
    });

    auto* ring = app.add_subcommand("ring", "Ring glass of middle radius R and width W");
    ring->add_option("--radius", radius, "Radius R in pixels (the panel's Outer Radius)")->required();
    ring->add_option("--ring-width", ring_width, "Ring width W in pixels")->required();
    add_slider_options(*ring, strength, area);
    add_output_options(*ring, output);
    ring->callback([&] {
        run = [&] {
            const GlassBuffer g =
                GlassGenerator::generate_ring_glass(radius, ring_width, strength / 500.0, area / 100.0);
            write_output(output, g,
                         "ring radius=" + std::to_string(radius) +
                             " ring-width=" + std::to_string(ring_width) + " " + slider_text(strength, area));
        };
    });

    std::string commands_file;
    long long stroke = 0;
    auto* custom = app.add_subcommand("custom-path", "Glass of a stroked path");
    custom->add_option("--stroke", stroke, "Stroke width N in pixels")->required();
    custom->add_option("--commands", commands_file, "File of command lines (default: standard input)");
    add_output_options(*custom, output);
    custom->callback([&] {
        run = [&] {
            const std::vector<glass::PathCommand> commands =
                glass::path_commands_from_lines(read_lines(commands_file));
            const GlassBuffer g =
                GlassGenerator::generate_custom_glass(commands, static_cast<double>(stroke));
            write_output(output, g,
                         "custom-path stroke=" + std::to_string(stroke) +
                             " commands=" + std::to_string(commands.size()));
        };
    });

    int shape_strength = 50, shape_area = 100;
    auto* shape = app.add_subcommand("close-shape", "Glass of a closed outline");
    shape->add_option("--commands", commands_file, "File of command lines (default: standard input)");
    add_slider_options(*shape, shape_strength, shape_area);
    add_output_options(*shape, output);
    shape->callback([&] {
        run = [&] {
            const GlassBuffer g =
                outline_glass(read_lines(commands_file), shape_strength / 500.0, shape_area / 100.0);
            write_output(output, g, "close-shape " + slider_text(shape_strength, shape_area));
        };
    });

    std::string svg_file;
    auto* svg = app.add_subcommand("svg", "Glass of the first path of an SVG file");
    svg->add_option("file", svg_file, "The SVG file")->required();
    add_slider_options(*svg, strength, area);
    add_output_options(*svg, output);
    svg->callback([&] {
        run = [&] {
            glass::SvgLoadResult loaded;
            try {
                loaded = glass::load_svg_file(svg_file);
            } catch (const GlassError& e) {
                throw Failure{glass::svg_load_error_message(e.what())};
            }
            const GlassBuffer g = outline_glass(loaded.commands.value_or(std::vector<std::string>{}),
                                                strength / 500.0, area / 100.0);
            write_output(output, g,
                         "svg " + std::filesystem::path(svg_file).filename().string() + " " +
                             slider_text(strength, area));
        };
    });

    add_glass_file_commands(app, run);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "glassgen: error: " << e.what() << " (see glassgen --help)\n";
        return 2;
    }

    std::string error;
    try {
        run();
    } catch (const Failure& e) {
        error = e.message;
        if (error.empty() && !notes.empty()) {
            error = notes.back();
            notes.pop_back();
        }
    } catch (const glass::RangeError& e) {
        error = std::string("value out of range: ") + e.what();
    } catch (const std::exception& e) {
        error = e.what();
    }
    flush_notes();
    if (!error.empty()) {
        std::cerr << "glassgen: error: " << error << '\n';
        return 1;
    }
    return 0;
}
