/*
 * Registers two picture subcommands and does their work: parse-time readers turn option texts into
 * a shared Options object, and the subcommand's callback stores a closure in `run` for the caller
 * to invoke once parsing is done. Both closures follow one path: refuse an output that overlaps
 * the input, read the command lines, draw, print the trace to standard error, then write the PNG.
 * They differ on bad input: stroke-image warns about a line it cannot parse and goes on, while
 * path-image stops at the first one. The picture is written last, so an earlier failure leaves the
 * output alone.
 */
#include "picture_commands.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console.h"
#include "english.h"
#include "fields/glass_distance_field.h"
#include "fields/glass_path_drawer.h"
#include "fields/path_command.h"
#include "fields/stroke_picture.h"
#include "files/png_file.h"
#include "files/text_file.h"
#include "glass/errors.h"
#include "glass/glass_recipe.h"
#include "glass/image.h"
#include "support/text_number.h"

namespace {

using glass::GlassError;
using glass::RgbaImage;

// One type serves both subcommands, so `width` is a double even though path-image takes whole
// numbers. The aggregate initialisers in add_picture_commands list their values in this member
// order, so reordering the members means changing those too.
struct Options {
    double width = 0;
    std::string commands_file;
    std::pair<int, int> size;
    std::string output;
};

// "WxH" as two whole numbers from 1 up, within the largest picture.
std::pair<int, int> read_size(std::string_view text) {
    // The split is at the first 'x': "700x550" gives "700" and "550". Without an 'x' both numbers
    // stay unset and fall into the refusal below.
    const std::size_t x = text.find('x');
    std::optional<long long> w, h;
    if (x != std::string::npos) {
        w = glass::read_whole_number(std::string_view(text).substr(0, x));
        h = glass::read_whole_number(std::string_view(text).substr(x + 1));
    }
    // Each side is held to 65536 before the two are multiplied, so the product is at most 2^32 and
    // cannot overflow a long long. The tests run left to right: the optionals are checked before
    // they are read, and the side limits before the product.
    constexpr long long side = 1 << 16;
    if (!w || !h || *w < 1 || *h < 1 || *w > side || *h > side ||
        *w * *h > glass::max_stroke_picture_pixels) {
        throw GlassError("--size takes WxH as two whole numbers from 1, at most " +
                         std::to_string(glass::max_stroke_picture_pixels) +
                         " pixels, for example 700x550, not '" + std::string(text) + "'");
    }
    // Both values lie between 1 and 65536 here, so the narrowing to int loses nothing.
    return {static_cast<int>(*w), static_cast<int>(*h)};
}

void write_picture(const std::string& path, const RgbaImage& picture) {
    if (path.empty()) {
        throw GlassError("the output path is empty");
    }
    // "-" stands for standard output, so a file of that exact name has to be given another way,
    // such as "./-".
    if (path != "-") {
        glass::write_png_file(path, picture);
        return;
    }
    const std::vector<std::uint8_t> bytes = glass::encode_png(picture);
    std::cout.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The flush comes before the test because a write may only reach the stream's buffer; a closed
    // pipe or full disk can show up as late as the flush.
    std::cout.flush();
    if (!std::cout) {
        throw GlassError("cannot write to standard output");
    }
}

// The core's lines of a picture go straight to standard error, after
// whatever glassgen held so far.
void print_to_standard_error(glassgen::Console& console, const glass::ConsoleLines& trace) {
    // Flushing first keeps messages glassgen held back ahead of the drawing's own lines. The `out`
    // lines are then printed before the `err` lines, whatever order the core produced them in.
    // Standard output is not used, since it may be carrying the PNG.
    console.flush();
    for (const std::string& line : trace.out) {
        std::cerr << glass::console::in_english(line) << '\n';
    }
    for (const std::string& line : trace.err) {
        std::cerr << glass::console::in_english(line) << '\n';
    }
    std::cerr << std::flush;
}

// The designer's reading of the width: a real above 0. The messages are
// glassgen's own, in English like its others.
double stroke_width(std::string_view text) {
    double width = 0;
    try {
        // The reader's own message is replaced by one that names the option and quotes the text.
        // The sign is tested after the catch, so "0" and "-2" get the "must be above 0" message,
        // not the one about decimal numbers.
        width = glass::read_real(text);
    } catch (const GlassError&) {
        throw GlassError("--stroke: " + glassgen::quoted(text) + " is not a finite decimal number");
    }
    if (width <= 0) {
        throw GlassError("--stroke: " + glassgen::quoted(text) + " must be above 0");
    }
    return width;
}

// The drawer's reading of the width: a whole number above 0.
long long line_width(std::string_view text) {
    const std::optional<long long> width = glass::read_whole_number(text);
    if (!width || *width <= 0) {
        throw GlassError("Please enter a valid line width (positive integer)");
    }
    return *width;
}

// An option read while the command line is parsed: a value the reader
// refuses is a usage error, its message the reader's own.
template <typename Read>
CLI::Option* add_checked_option(CLI::App& cmd, const std::string& name, const std::string& description,
                                const std::string& type_name, Read read) {
    // `read` is copied into the stored parser because parsing happens after this function has
    // returned. Only GlassError is turned into a Failure here; other exceptions pass through
    // unchanged.
    return glassgen::add_read_option(
        cmd, name,
        [read](std::string_view text) {
            try {
                read(text);
            } catch (const GlassError& e) {
                throw glassgen::Failure{e.what()};
            }
        },
        description, type_name);
}

void stroke_image(const Options& o, glassgen::Console& console) {
    // This runs before the commands file is opened, so a run that names the same file for input
    // and output ends before anything is overwritten.
    glassgen::refuse_overlaps({{o.commands_file, "the commands file " + glassgen::quoted(o.commands_file)}},
                              {{o.output, "the picture"}});
    const double width = o.width;
    const auto [w, h] = o.size;
    const glass::PathCommandLines read =
        glass::read_path_command_lines(glass::read_command_lines(o.commands_file));
    // Rejected lines become warnings and the rest is still drawn. If each line was rejected, or
    // there were none, the check below ends the run before the renderer is set up.
    for (const glass::RejectedLine& rejected : read.rejected) {
        console.warning(glass::left_out_text(rejected));
    }
    const std::vector<glass::PathCommand>& commands = read.commands;
    if (commands.empty()) {
        throw GlassError("no commands to draw");
    }
    glass::DistanceFieldRenderer renderer;
    glass::ConsoleLines trace;
    const std::optional<RgbaImage> picture =
        renderer.render_with_distance_field(commands, width, w, h, &trace);
    // The trace is printed before the result is tested, so the renderer's lines are shown even
    // when it returned no picture.
    print_to_standard_error(console, trace);
    if (!picture) {
        throw GlassError("the stroke could not be drawn");
    }
    // Statistics are optional, and their absence is not an error. The text is printed without an
    // added line end, unlike the trace lines.
    if (const std::optional<std::string> statistics = glass::stroke_picture_statistics(*picture)) {
        std::cerr << glass::console::in_english(*statistics) << std::flush;
    }
    write_picture(o.output, *picture);
}

void path_image(const Options& o, glassgen::Console& console) {
    glassgen::refuse_overlaps({{o.commands_file, "the commands file " + glassgen::quoted(o.commands_file)}},
                              {{o.output, "the picture"}});
    // line_width accepted a whole number and the option stored it as a double; up to 2^53 the way
    // back to long long gives the same number.
    const auto width = static_cast<long long>(o.width);
    const auto [w, h] = o.size;
    const std::vector<std::string> lines = glass::read_command_lines(o.commands_file);
    std::vector<std::string> commands;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (glass::trim_ascii_space(lines[i]).empty()) {
            continue;
        }
        try {
            commands.push_back(glass::canonical_drawer_command(lines[i]));
        } catch (const GlassError& e) {
            throw GlassError("line " + std::to_string(i + 1) + ": " + e.what());
        }
    }
    if (commands.empty()) {
        throw GlassError("No commands to draw");
    }
    glass::ConsoleLines trace;
    RgbaImage picture = glass::paint_glass_path_picture(commands, width, w, h, &trace);
    print_to_standard_error(console, trace);
    write_picture(o.output, picture);
}

}  // namespace

// `run` and `console` are captured by reference, so both must outlive the parsing, and `console`
// the call of `run` as well. The options sit in shared pointers because the parsers and the final
// closure use them after this function has returned.
void add_picture_commands(CLI::App& app, std::function<void()>& run, glassgen::Console& console) {
    auto stroke = std::make_shared<Options>(Options{0, {}, {700, 550}, "stroke.png"});
    auto* stroke_cmd = app.add_subcommand(
        "stroke-image", "The distance-field designer's picture of stroke-path lines, as an RGBA PNG");
    // The width of 0 in the initial Options is a placeholder: the option is required, so parsing
    // fails before stroke_image could draw with it.
    add_checked_option(*stroke_cmd, "--stroke", "Stroke width W in canvas pixels, a real number above 0",
                       "NUMBER", [stroke](std::string_view text) { stroke->width = stroke_width(text); })
        ->required();
    stroke_cmd->add_option("--commands", stroke->commands_file,
                           "File of stroke-path lines as the Custom Path panel takes them "
                           "(default: standard input); a line that does not parse is reported and left out");
    // default_str sets just the text shown in the help; the size used when --size is absent comes
    // from the Options initialiser, so the two have to be changed together.
    add_checked_option(*stroke_cmd, "--size", "Canvas WxH in pixels", "WxH", [stroke](std::string_view text) {
        stroke->size = read_size(text);
    })->default_str("700x550");
    stroke_cmd->add_option("-o,--output", stroke->output, "PNG file to write, '-' for standard output")
        ->type_name("FILE")
        ->capture_default_str();
    // The callback only chooses the work; drawing waits until the caller invokes `run`. The inner
    // closure holds its own copy of the shared pointer, which keeps the parsed options alive until
    // then.
    stroke_cmd->callback(
        [stroke, &run, &console] { run = [stroke, &console] { stroke_image(*stroke, console); }; });

    // A separate Options object, so the 600x500 default and the output name here do not touch
    // those of stroke-image.
    auto path = std::make_shared<Options>(Options{0, {}, {600, 500}, "path.png"});
    auto* path_cmd = app.add_subcommand(
        "path-image", "The glass path drawer's picture of its command texts, as an RGBA PNG");
    add_checked_option(*path_cmd, "--line-width", "Line width N in pixels, a whole number above 0", "NUMBER",
                       [path](std::string_view text) { path->width = static_cast<double>(line_width(text)); })
        ->required();
    path_cmd->add_option(
        "--commands", path->commands_file,
        "File of drawer command texts, one per line: moveto(x, y), lineto(x, y), "
        "bezierto(x1, y1, x2, y2, x, y), quadto(x1, y1, x, y), cubicto(x1, y1, x2, y2, x, y), "
        "end (default: standard input; blank lines are skipped)");
    add_checked_option(*path_cmd, "--size", "Picture WxH in pixels", "WxH", [path](std::string_view text) {
        path->size = read_size(text);
    })->default_str("600x500");
    path_cmd->add_option("-o,--output", path->output, "PNG file to write, '-' for standard output")
        ->type_name("FILE")
        ->capture_default_str();
    path_cmd->callback([path, &run, &console] { run = [path, &console] { path_image(*path, console); }; });
}
