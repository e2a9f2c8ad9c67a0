#include "glass_file_commands.h"

#include <climits>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "cli_support.h"
#include "glass/compositor.h"
#include "glass/glass_file.h"
#include "glass/image.h"
#include "glass/pattern_data.h"
#include "glass/png_file.h"

namespace {

using glass::GlassBuffer;
using glass::RgbaImage;
using glassgen::Failure;

// The largest background render takes; a 4K screen fits.
constexpr int max_background_side = 4096;

std::string file_label(const std::string& file) {
    return file == "-" ? "standard input" : glassgen::quoted(file);
}

// The glass in FILE ('-' for standard input), checked; the error names the file.
GlassBuffer read_glass(const std::string& file) {
    glass::GlassFileResult result =
        file == "-" ? glass::read_glass_stream(stdin) : glass::read_glass_file(file);
    if (auto* error = std::get_if<glass::GlassFileError>(&result)) {
        throw Failure{file_label(file) + ": " + error->message};
    }
    return std::get<GlassBuffer>(std::move(result));
}

std::string range_text(int low, int high) {
    return std::to_string(low) + ".." + std::to_string(high);
}

void print_info(const GlassBuffer& glass) {
    const glass::GlassStatistics s = glass::glass_statistics(glass);
    std::string text = "size: " + std::to_string(s.width) + " x " + std::to_string(s.height) + "\n";
    text += "centre: " + std::to_string(s.center_x) + ", " + std::to_string(s.center_y) + "\n";
    text += "bytes: " + std::to_string(glass.size()) + "\n";
    text += "non-zero pixels: " + std::to_string(s.nonzero_pixels) + " of " + std::to_string(s.pixels) + "\n";
    if (s.pixels == 0) {
        text += "dx range: none\ndy range: none\nlargest displacement: none\n";
    } else {
        char length[32];
        std::snprintf(length, sizeof length, "%.2f", s.largest_length);
        text += "dx range: " + range_text(s.dx_min, s.dx_max) + "\n";
        text += "dy range: " + range_text(s.dy_min, s.dy_max) + "\n";
        text += std::string("largest displacement: ") + length + " at (" + std::to_string(s.largest_x) +
                ", " + std::to_string(s.largest_y) + "), dx " + std::to_string(s.largest_dx) + ", dy " +
                std::to_string(s.largest_dy) + "\n";
    }
    std::cout << text << std::flush;
    if (!std::cout) {
        throw Failure{"cannot write to standard output"};
    }
}

// "X,Y" as two whole numbers.
std::pair<int, int> read_position(const std::string& text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string::npos) {
        throw Failure{"--at: " + glassgen::quoted(text) + " is not X,Y (for example 200,200)"};
    }
    const std::string_view all(text);
    return {static_cast<int>(glassgen::whole_number("--at X", all.substr(0, comma), INT_MIN, INT_MAX)),
            static_cast<int>(glassgen::whole_number("--at Y", all.substr(comma + 1), INT_MIN, INT_MAX))};
}

// The shipped pattern, prepared as every preview composition prepares it.
RgbaImage pattern_background() {
    const auto& pattern = glass::PATTERN_RGBA_DATA();
    const auto [width, height] = glass::get_pattern_image_dimensions();
    if (!pattern || width == 0 || height == 0) {
        throw Failure{"the background pattern '" + glass::get_c_file_path().string() + "' cannot be used: " +
                      glass::pattern_load_problem() + "; give a picture with --background"};
    }
    return glass::prepare_pattern(*pattern, width, height);
}

struct Options {
    std::string file;
    std::string view = "applied";
    std::string background;
    std::string at;
    std::string output = "glass.png";
};

void render(const Options& o, bool background_given, bool at_given) {
    if (o.view == "map" && (background_given || at_given)) {
        throw Failure{"--background and --at only apply to --view applied"};
    }
    // The position is checked before anything is read or drawn.
    const std::optional<std::pair<int, int>> at =
        at_given ? std::optional(read_position(o.at)) : std::nullopt;
    const GlassBuffer glass = read_glass(o.file);
    if (o.view == "map") {
        if (glass.width() == 0 || glass.height() == 0) {
            throw Failure{"a " + std::to_string(glass.width()) + " x " + std::to_string(glass.height()) +
                          " glass has no pixels to draw"};
        }
        glassgen::write_bytes(o.output, glass::encode_png(glass::displacement_map(glass)));
        return;
    }
    const RgbaImage background =
        background_given ? glass::read_png_file(o.background, max_background_side, max_background_side)
                         : pattern_background();
    const auto [cx, cy] = at.value_or(std::pair{background.width / 2, background.height / 2});
    glassgen::write_bytes(o.output, glass::encode_png(glass::compose(background, glass, glass.width(),
                                                                     glass.height(), cx, cy)));
}

}  // namespace

void add_glass_file_commands(CLI::App& app, std::function<void()>& run) {
    // The callbacks own the options, so they live as long as the app.
    auto o = std::make_shared<Options>();

    auto* info = app.add_subcommand("info", "Check a glass file and print its size and offsets");
    info->add_option("file", o->file, "The glass file, '-' for standard input")->required();
    info->callback([o, &run] { run = [o] { print_info(read_glass(o->file)); }; });

    auto* draw = app.add_subcommand("render", "Draw a glass file as a PNG picture");
    draw->add_option("file", o->file, "The glass file, '-' for standard input")->required();
    draw->add_option("--view", o->view, "applied: over the background; map: the offsets as colours")
        ->check(CLI::IsMember({"applied", "map"}))
        ->capture_default_str();
    auto* background = draw->add_option("--background", o->background,
                                        "PNG picture under the glass (default: the shipped pattern)");
    auto* at = draw->add_option("--at", o->at,
                                "X,Y: the background pixel the glass is centred on "
                                "(default: the background's centre)");
    draw->add_option("-o,--output", o->output, "PNG file to write, '-' for standard output")
        ->capture_default_str();
    draw->callback([o, background, at, &run] {
        run = [o, background_given = background->count() > 0, at_given = at->count() > 0] {
            render(*o, background_given, at_given);
        };
    });
}
