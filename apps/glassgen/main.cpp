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

std::string slider_text(int strength, int area) {
    return "strength=" + std::to_string(strength) + " area=" + std::to_string(area);
}

}  // namespace

int main(int argc, char** argv) {
    // Console lines of the core go to standard error, so that standard output
    // can carry the glass itself ("-o -").
    glass::console::Capture to_stderr(
        [](glass::console::Stream, std::string_view text) { std::cerr << text << '\n'; });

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

    try {
        run();
    } catch (const Failure& e) {
        std::cerr << "glassgen: error: " << e.message << '\n';
        return 1;
    } catch (const glass::RangeError& e) {
        std::cerr << "glassgen: error: value out of range: " << e.what() << '\n';
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "glassgen: error: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
