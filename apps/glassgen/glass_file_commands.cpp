/*
 * Adds two subcommands that look at saved glass: one prints figures as text or JSON, the other
 * draws a PNG picture. Parsing fills one shared Options object and stores a closure in `run`,
 * which the caller starts once the command line is accepted. Both closures load the glass through
 * read_glass; the figures and the applied view also take in a highlight file lying beside it.
 * print_info reports an unusable highlight or a broken glass and goes on to the next file, while
 * render stops there with a Failure.
 */
#include "glass_file_commands.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli_support.h"
#include "data/compositor.h"
#include "data/pattern_data.h"
#include "files/png_file.h"
#include "glass/glass_file.h"
#include "glass/highlight.h"
#include "glass/image.h"
#include "support/user_text.h"

namespace {

using glass::GlassBuffer;
using glass::RgbaImage;
using glassgen::Failure;

// The largest background render takes; a 4K screen fits.
constexpr int max_background_side = 4096;

// print_info builds this label again to cut it off a message for the JSON form, so the wording
// here and the prefix made in read_glass have to stay in step.
std::string file_label(const std::string& file) {
    return file == "-" ? "standard input" : glassgen::quoted(file);
}

// The glass in FILE ('-' for standard input), checked; the error names the
// file. `stored` tells how the file held it.
GlassBuffer read_glass(const std::string& file, glass::StoredGlass& stored) {
    glass::GlassFileResult result =
        file == "-" ? glass::read_glass_stream(stdin, stored) : glass::read_glass_file(file, stored);
    if (auto* error = std::get_if<glass::GlassFileError>(&result)) {
        throw Failure{file_label(file) + ": " + error->message};
    }
    // Taking the glass out of the moved result hands over its pixels instead of copying them;
    // `result` is not used afterwards.
    return std::get<GlassBuffer>(std::move(result));
}

// For a caller that does not care whether the file was compressed, as render does not.
GlassBuffer read_glass(const std::string& file) {
    glass::StoredGlass stored;
    return read_glass(file, stored);
}

// The highlight beside a glass file, when there is one: the highlight, or
// why it cannot be used with this glass.
struct Beside {
    std::string file;
    // Set when the file was read and its size matches the glass. Readers of Beside test this
    // member, not `problem`, to tell the two cases apart.
    std::optional<glass::Highlight> highlight;
    // Why the highlight was refused, without the file's name; stays empty when `highlight` is set.
    std::string problem;
};

// An empty result means there is no highlight to speak of, which is normal. A result whose
// `highlight` is empty means a file is there but does not fit or cannot be read, and each caller
// decides how serious that is. Standard input has no place on disk, so nothing can lie beside it.
std::optional<Beside> highlight_beside(const std::string& file, const GlassBuffer& glass) {
    if (file == "-") {
        return std::nullopt;
    }
    const std::filesystem::path path = glass::highlight_path(file);
    // With an error code, exists() returns false instead of throwing when the path cannot be
    // examined, so that case counts as no highlight.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return std::nullopt;
    }
    Beside beside{path.string(), std::nullopt, {}};
    auto read = glass::read_highlight_file(path);
    if (auto* error = std::get_if<glass::HighlightFileError>(&read)) {
        beside.problem = error->message;
    } else if (auto& h = std::get<glass::Highlight>(read);
               h.width != glass.width() || h.height != glass.height()) {
        // The sizes must agree in both directions, as the alpha values belong to the glass's
        // pixels. A 100 x 80 highlight beside a 120 x 80 glass gives "100 x 80, not the glass's
        // 120 x 80".
        beside.problem = std::to_string(h.width) + " x " + std::to_string(h.height) + ", not the glass's " +
                         std::to_string(glass.width()) + " x " + std::to_string(glass.height());
    } else {
        beside.highlight = std::move(h);
    }
    return beside;
}

// Adds one for each alpha value other than zero, however faint: the values 0, 7 and 255 count as
// 2.
long long lit_pixels(const glass::Highlight& h) {
    long long lit = 0;
    for (const std::uint8_t a : h.alpha) {
        lit += a != 0;
    }
    return lit;
}

// Gives an empty string when there is no highlight file, so print_info can append the result
// without asking first. Otherwise it is one whole line with its line end.
std::string highlight_text(const std::optional<Beside>& beside) {
    if (!beside) {
        return {};
    }
    if (!beside->highlight) {
        return "highlight: " + glassgen::quoted(beside->file) + " cannot be used: " + beside->problem + "\n";
    }
    return "highlight: " + glassgen::quoted(beside->file) + ", " +
           std::to_string(lit_pixels(*beside->highlight)) + " lit pixels\n";
}

// Both ends belong to the range: -5 and 12 give "-5..12".
std::string range_text(int low, int high) {
    return std::to_string(low) + ".." + std::to_string(high);
}

// The share of the raw glass's bytes that a compressed file takes, as
// "19.5 %".
std::string share_of_raw(const glass::StoredGlass& stored, const GlassBuffer& glass) {
    // The factor 100.0 and the casts keep the division in floating point; whole numbers would lose
    // the fraction. 195 stored bytes for a raw size of 1000 give 100.0 * 195 / 1000 = 19.5,
    // printed as "19.5 %".
    char share[32];
    std::snprintf(share, sizeof share, "%.1f %%",
                  100.0 * static_cast<double>(stored.bytes) / static_cast<double>(glass.size()));
    return share;
}

std::string info_text(const GlassBuffer& glass, const glass::StoredGlass& stored) {
    const glass::GlassStatistics s = glass::glass_statistics(glass);
    std::string text = "size: " + std::to_string(s.width) + " x " + std::to_string(s.height) + "\n";
    text += "centre: " + std::to_string(s.center_x) + ", " + std::to_string(s.center_y) + "\n";
    text += "bytes: " + std::to_string(glass.size()) + "\n";
    // A raw file gets no "stored" line, so the figures of an uncompressed glass end up without any
    // mention of compression.
    if (stored.compressed) {
        text += "stored: compressed (rle), " + std::to_string(stored.bytes) + " bytes, " +
                share_of_raw(stored, glass) + " of raw\n";
    }
    text += "non-zero pixels: " + std::to_string(s.nonzero_pixels) + " of " + std::to_string(s.pixels) + "\n";
    // Without pixels there is no smallest or largest offset, so the words "none" stand in for
    // figures that would mean nothing. info_json makes the same choice with null, and the two
    // should change together.
    if (s.pixels == 0) {
        text += "dx range: none\ndy range: none\nlargest displacement: none\n";
    } else {
        char length[32];
        // Two decimals are enough for reading: offsets of 5 and 5 have the length 7.0711 and show
        // as "7.07". The JSON form passes the number on unrounded.
        std::snprintf(length, sizeof length, "%.2f", s.largest_length);
        text += "dx range: " + range_text(s.dx_min, s.dx_max) + "\n";
        text += "dy range: " + range_text(s.dy_min, s.dy_max) + "\n";
        text += std::string("largest displacement: ") + length + " at (" + std::to_string(s.largest_x) +
                ", " + std::to_string(s.largest_y) + "), dx " + std::to_string(s.largest_dx) + ", dy " +
                std::to_string(s.largest_dy) + "\n";
    }
    return text;
}

// The same figures for a program to read; the ranges and the largest
// displacement are null for a glass without pixels.
nlohmann::ordered_json info_json(const GlassBuffer& glass, const glass::StoredGlass& stored) {
    const glass::GlassStatistics s = glass::glass_statistics(glass);
    // An ordered object keeps its keys in the order they are assigned below, so moving a line
    // changes the printed order.
    nlohmann::ordered_json figures;
    figures["width"] = s.width;
    figures["height"] = s.height;
    figures["centre"] = {{"x", s.center_x}, {"y", s.center_y}};
    figures["bytes"] = glass.size();
    if (stored.compressed) {
        // The key is missing for a raw file rather than null, so a reading program has to test
        // whether it is there.
        figures["stored"] = {{"form", "rle"}, {"bytes", stored.bytes}};
    }
    figures["pixels"] = s.pixels;
    figures["nonzero_pixels"] = s.nonzero_pixels;
    if (s.pixels == 0) {
        figures["dx_range"] = nullptr;
        figures["dy_range"] = nullptr;
        figures["largest_displacement"] = nullptr;
    } else {
        // A braced list of two numbers becomes a JSON array, such as [-5, 12]. The list below
        // becomes an object because each of its entries is a pair that starts with a string.
        figures["dx_range"] = {s.dx_min, s.dx_max};
        figures["dy_range"] = {s.dy_min, s.dy_max};
        figures["largest_displacement"] = {{"length", s.largest_length},
                                           {"x", s.largest_x},
                                           {"y", s.largest_y},
                                           {"dx", s.largest_dx},
                                           {"dy", s.largest_dy}};
    }
    return figures;
}

// Flushing at once brings a failed write, such as one to a full disk, to light here, where it can
// still turn into an error line and a failing exit status.
void print(const std::string& text) {
    std::cout << text << std::flush;
    if (!std::cout) {
        throw Failure{"cannot write to standard output"};
    }
}

// Every file is looked at, also after a broken one; each broken file gets
// its error line as it comes and makes the run fail at the end. Several
// files are told apart by a "FILE:" line and a blank line between them; the
// JSON form is always an array with one object per file, holding "file"
// and either the figures or "error".
void print_info(const std::vector<std::string>& files, bool json, glassgen::Console& console) {
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    // A broken file's line waits until the next one, so that the last of
    // them can be the run's own error line.
    std::optional<std::string> held;
    // Tells whether a file's figures have been printed yet, so the blank line goes between blocks
    // and not before the first. If the first of three files is broken, the second prints without a
    // blank line and the third with one.
    bool shown = false;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& file = files[i];
        try {
            glass::StoredGlass stored;
            const GlassBuffer glass = read_glass(file, stored);
            const std::optional<Beside> beside = highlight_beside(file, glass);
            if (json) {
                nlohmann::ordered_json entry{{"file", glass::printable(file)}};
                // The figures' keys are merged in behind "file", which keeps each entry one flat
                // object.
                entry.update(info_json(glass, stored));
                if (beside) {
                    entry["highlight"] =
                        beside->highlight
                            ? nlohmann::ordered_json{{"file", glass::printable(beside->file)},
                                                     {"lit_pixels", lit_pixels(*beside->highlight)}}
                            : nlohmann::ordered_json{{"file", glass::printable(beside->file)},
                                                     {"error", beside->problem}};
                }
                all.push_back(std::move(entry));
            } else if (files.size() == 1) {
                print(info_text(glass, stored) + highlight_text(beside));
            } else {
                print((shown ? "\n" : "") + glass::printable(file) + ":\n" + info_text(glass, stored) +
                      highlight_text(beside));
            }
            shown = true;
        } catch (const Failure& e) {
            // With broken files a, b and c, a's line is printed when b fails and b's when c fails;
            // c's is left in `held` and thrown after the loop.
            if (held) {
                console.error(*held);
            }
            held = e.message;
            if (json) {
                // The error without the file's name, which the object holds.
                const std::string named = file_label(file) + ": ";
                // Searching backwards from position 0 is a test for "starts with". A message
                // "'a.bin': too short" is stored as "too short"; one without the label is kept
                // whole.
                all.push_back({{"file", glass::printable(file)},
                               {"error", glass::printable(e.message.rfind(named, 0) == 0
                                                              ? e.message.substr(named.size())
                                                              : e.message)}});
            }
        }
    }
    // The array is printed before the held failure is thrown, so a program gets the entries of the
    // good files even when the run ends with an error.
    if (json) {
        print(all.dump(2) + "\n");
    }
    if (held) {
        throw Failure{*held};
    }
}

// "X,Y" as two whole numbers.
std::pair<int, int> read_position(const std::string& text) {
    // The text is split at the first comma: "200,150" gives X "200" and Y "150". With "1,2,3" the
    // rest "2,3" goes to whole_number as Y, which refuses it. Negative positions are accepted, and
    // the limits passed below are those of int, so the casts lose nothing.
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
    // The loader's lines are handed on before the pattern is checked, so they are there to explain
    // a pattern that cannot be used.
    for (const std::string& line : glass::pattern_load_lines()) {
        glass::console::line(line);
    }
    const auto [width, height] = glass::get_pattern_image_dimensions();
    // This check has to come before the pattern is dereferenced in the return below.
    if (!pattern || width == 0 || height == 0) {
        throw Failure{"the background pattern '" + glass::get_c_file_path().string() + "' cannot be used: " +
                      glass::pattern_load_problem() + "; give a picture with --background"};
    }
    return glass::prepare_pattern(*pattern, width, height);
}

// Serves both subcommands: info uses `files` and `json`, render uses the others. The initial
// values are the defaults shown in render's help.
struct Options {
    std::string file;
    std::vector<std::string> files;
    bool json = false;
    std::string view = "applied";
    std::string background;
    // Stays empty unless --at is given; render then takes the middle of the background, whose size
    // is not known while parsing.
    std::optional<std::pair<int, int>> at;
    std::string output = "glass.png";
};

void render(const Options& o, bool background_given) {
    // Done before anything is read or written, so the picture cannot replace its own glass or
    // background. Without --background an empty name is passed, which refuse_overlaps leaves out.
    glassgen::refuse_overlaps({{o.file, "the glass file " + glassgen::quoted(o.file)},
                               {background_given ? o.background : std::string(),
                                "the background " + glassgen::quoted(o.background)}},
                              {{o.output, "the picture"}});
    const GlassBuffer glass = read_glass(o.file);
    // The map is drawn from the offsets alone, so this branch returns before a background or a
    // highlight is looked for.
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
    // Whole-number division rounds down: a 1001 x 600 background puts the glass at 500, 300.
    const auto [cx, cy] = o.at.value_or(std::pair{background.width / 2, background.height / 2});
    // The highlight beside the glass is drawn over it; one that does not
    // belong to this glass stops the picture rather than leave it out.
    const std::optional<Beside> beside = highlight_beside(o.file, glass);
    if (beside && !beside->highlight) {
        throw Failure{"the highlight " + glassgen::quoted(beside->file) +
                      " beside the glass cannot be used: " + beside->problem};
    }
    // A `beside` that got this far holds a highlight, so the pointer is valid; null tells compose
    // there is none.
    glassgen::write_bytes(
        o.output, glass::encode_png(glass::compose(background, glass, glass.width(), glass.height(), cx, cy,
                                                   beside ? &*beside->highlight : nullptr)));
}

}  // namespace

void add_glass_file_commands(CLI::App& app, std::function<void()>& run, glassgen::Console& console) {
    // The callbacks own the options, so they live as long as the app.
    auto o = std::make_shared<Options>();

    auto* info = app.add_subcommand("info", "Check glass files and print their sizes and offsets");
    info->add_option("file", o->files, "Glass files, '-' for standard input")->required();
    info->add_flag("--json", o->json, "Print a JSON array, one object per file");
    // Parsing just stores the work. Since it runs later, a broken glass ends as a failed run and
    // not as a usage error. `run` and `console` are held by reference and must outlive the parse
    // and the run respectively.
    info->callback([o, &run, &console] { run = [o, &console] { print_info(o->files, o->json, console); }; });

    auto* draw = app.add_subcommand("render", "Draw a glass file as a PNG picture");
    draw->add_option("file", o->file, "The glass file, '-' for standard input")->required();
    draw->add_option("--view", o->view, "applied: over the background; map: the offsets as colours")
        ->check(CLI::IsMember({"applied", "map"}))
        ->capture_default_str();
    auto* background = draw->add_option("--background", o->background,
                                        "PNG picture under the glass (default: the shipped pattern)");
    // The position is read while parsing, so a malformed X,Y is reported as a usage error before
    // any file is opened.
    auto* at = glassgen::add_read_option(
        *draw, "--at", [o](std::string_view text) { o->at = read_position(std::string(text)); },
        "The background pixel the glass is centred on (default: the background's centre)", "X,Y");
    draw->add_option("-o,--output", o->output, "PNG file to write, '-' for standard output")
        ->type_name("FILE")
        ->capture_default_str();
    draw->callback([o, background, at, &run] {
        // The counts tell whether an option was typed, whatever its value. Refusing the pair here
        // keeps a background or position from being silently ignored by the map.
        if (o->view == "map" && (background->count() > 0 || at->count() > 0)) {
            glassgen::usage_failure("--background and --at only apply to --view applied");
        }
        run = [o, background_given = background->count() > 0] { render(*o, background_given); };
    });
}
