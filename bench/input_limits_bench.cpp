// The largest inputs each reader accepts, answered the way glassgen answers
// them: read, parse, and make the glass or refuse it. These figures back the
// promise in the README that any accepted input is answered within seconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "console.h"
#include "data/pattern_data.h"
#include "fields/glass_distance_field.h"
#include "fields/glass_generator.h"
#include "fields/path_command.h"
#include "files/png_file.h"
#include "files/text_file.h"
#include "glass/errors.h"
#include "glass/glass_export.h"
#include "glass/glass_file.h"
#include "glass/glass_recipe.h"
#include "png_bomb.h"
#include "svg/svg_import.h"

namespace {

using namespace glass;

// Lines made by `line(i)` for i = 0, 1, ... while the text stays within the
// 16 MiB every reader takes.
template <typename Line>
std::string text_under_limit(Line line, std::string_view closing = "") {
    std::string text;
    text.reserve(max_text_input_bytes);
    for (std::size_t i = 0;; ++i) {
        const std::string next = line(i);
        if (text.size() + next.size() + closing.size() > max_text_input_bytes) {
            break;
        }
        text += next;
    }
    return text + std::string(closing);
}

// A point of a circle of radius 2000 around (2048, 2048), one decimal: the
// outline spans nearly the largest grid.
std::string circle_point(std::size_t i, std::size_t count, const char* format) {
    const double angle =
        2.0 * 3.141592653589793 * static_cast<double>(i % count) / static_cast<double>(count);
    char buf[64];
    std::snprintf(buf, sizeof buf, format, 2048.0 + 2000.0 * std::cos(angle),
                  2048.0 + 2000.0 * std::sin(angle));
    return buf;
}

// --strength 1: an outline 4000 pixels wide needs offsets beyond a signed
// byte at any higher strength. The strength does not change the work.
constexpr int outline_strength = 1;

// The close-shape recipe of the lines; false (and the benchmark skipped with
// the reason) when it made no glass.
bool outline_answered(benchmark::State& state, std::vector<std::string> lines) {
    std::string reason;
    try {
        const GlassOutcome outcome = make_glass(OutlineRecipe{std::move(lines), outline_strength, 100});
        if (const GlassBuffer* glass = outcome.glass()) {
            benchmark::DoNotOptimize(glass);
            state.counters["side"] = glass->width();
            return true;
        }
        reason = outcome.stopped()->line;
    } catch (const std::exception& e) {
        reason = e.what();
    }
    state.SkipWithError(reason.c_str());
    return false;
}

struct Quiet {
    console::Capture capture{[](console::Stream, std::string_view) {}};
};

// custom-path on a command file just under 16 MiB: about 700,000 lines, read
// and parsed, then refused by the centre-path point cap.
void BM_Limit_PathCommandFile16MiB(benchmark::State& state) {
    const std::string text = text_under_limit([](std::size_t i) {
        return i == 0 ? std::string("move(0, 0)\n") : circle_point(i, 100000, "lineto(%.1f, %.1f)\n");
    });
    Quiet quiet;
    for (auto _ : state) {
        const PathCommandLines read = read_path_command_lines(text_lines(text));
        try {
            benchmark::DoNotOptimize(GlassGenerator::generate_custom_glass(read.commands, 5.0));
        } catch (const GlassError&) {
        }
        state.counters["commands"] = static_cast<double>(read.commands.size());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_Limit_PathCommandFile16MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

// close-shape --strength 1 on a command file just under 16 MiB: about
// 790,000 lineto lines around a circle of radius 2000, parsed, validated and
// made into a glass of about 4000 x 4000 pixels.
void BM_Limit_OutlineCommandFile16MiB(benchmark::State& state) {
    const std::string text = text_under_limit(
        [](std::size_t i) {
            return i == 0 ? std::string("move(4048.0,2048.0)\n")
                          : circle_point(i, 1u << 20, "lineto(%.1f,%.1f)\n");
        },
        "end\n");
    Quiet quiet;
    for (auto _ : state) {
        if (!outline_answered(state, text_lines(text))) {
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["lines"] = static_cast<double>(text_lines(text).size());
}
BENCHMARK(BM_Limit_OutlineCommandFile16MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

// svg on a file just under 16 MiB: one path of about a million L segments,
// loaded, turned into lines and made into a glass like close-shape.
void BM_Limit_SvgFile16MiB(benchmark::State& state) {
    const std::string text = text_under_limit(
        [](std::size_t i) {
            return i == 0 ? std::string("<svg><path d=\"M4048 2048")
                          : circle_point(i, 1u << 20, " L%.2f %.2f");
        },
        " Z\"/></svg>\n");
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "glass_bench_limit.svg";
    std::ofstream(file, std::ios::binary) << text;
    Quiet quiet;
    for (auto _ : state) {
        const SvgLoadResult loaded = load_svg_file(file);
        if (!outline_answered(state, *loaded.commands)) {
            break;
        }
        state.counters["commands"] = static_cast<double>(loaded.paths.front().commands.size());
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_Limit_SvgFile16MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

// Makes the glass of the whole drawing in `file` at `strength` for each
// iteration, then removes the file.
void whole_drawing_answered(benchmark::State& state, const std::filesystem::path& file, int strength) {
    Quiet quiet;
    for (auto _ : state) {
        const GlassOutcome outcome = make_glass(SvgRecipe{file.string(), 1, 1.0, strength, 100, true});
        if (outcome.glass() == nullptr) {
            state.SkipWithError(outcome.stopped()->line.c_str());
            break;
        }
        state.counters["side"] = outcome.glass()->width();
    }
    std::filesystem::remove(file);
}

// svg --path all on a file just under 16 MiB of small squares: about 340,000
// elements, each a piece and a lens of its own, over about 4000 x 4000.
void BM_Limit_SvgAllPaths16MiB(benchmark::State& state) {
    const std::string text = text_under_limit(
        [](std::size_t i) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "<rect x=\"%.1f\" y=\"%.1f\" width=\"5\" height=\"5\"/>",
                          static_cast<double>(i % 620) * 6.5, static_cast<double>(i / 620) * 6.5);
            return i == 0 ? std::string("<svg xmlns=\"http://www.w3.org/2000/svg\">") + buf
                          : std::string(buf);
        },
        "</svg>\n");
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "glass_bench_limit_all.svg";
    std::ofstream(file, std::ios::binary) << text;
    whole_drawing_answered(state, file, 50);
}
BENCHMARK(BM_Limit_SvgAllPaths16MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

// svg --path all on one path of 499,990 separate 1 x 1 squares, just under
// the point cap: combined group by group, each square a piece of its own.
void BM_Limit_SvgSeparateSquaresAtPointCap(benchmark::State& state) {
    std::string text = "<svg><path d=\"";
    for (int i = 0; i < 499990; ++i) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "M%d %dh1v1h-1z", i % 1000 * 2, i / 1000 * 2);
        text += buf;
    }
    text += "\"/></svg>\n";
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "glass_bench_squares.svg";
    std::ofstream(file, std::ios::binary) << text;
    whole_drawing_answered(state, file, 0);
}
BENCHMARK(BM_Limit_SvgSeparateSquaresAtPointCap)->Unit(benchmark::kMillisecond)->Iterations(3);

// svg --path all on 900 diamonds piled on a 30 x 30 grid of whole pixels,
// every one over most of the others: the most crossings a union is given.
void BM_Limit_SvgPiledDiamonds(benchmark::State& state) {
    std::string text = "<svg>";
    for (int i = 0; i < 900; ++i) {
        const int x = i % 30;
        const int y = i / 30;
        char buf[96];
        std::snprintf(buf, sizeof buf, "<path d=\"M%d %dL%d %dL%d %dL%d %dZ\"/>", 50 + x, y, 100 + x, 50 + y,
                      50 + x, 100 + y, x, 50 + y);
        text += buf;
    }
    text += "</svg>\n";
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "glass_bench_diamonds.svg";
    std::ofstream(file, std::ios::binary) << text;
    whole_drawing_answered(state, file, 10);
}
BENCHMARK(BM_Limit_SvgPiledDiamonds)->Unit(benchmark::kMillisecond)->Iterations(3);

// A style sheet of one rule of 40,000 universal selectors and 1,000
// declarations over 1,000 elements: each block's declarations are applied
// once per element.
void BM_Limit_SvgStyleSheetOfManySelectors(benchmark::State& state) {
    std::string text = "<svg><style>";
    for (int i = 0; i < 40000; ++i) {
        text += i == 0 ? "*" : ",*";
    }
    text += "{";
    for (int i = 0; i < 1000; ++i) {
        text += "fill:red;";
    }
    text += "}</style>";
    for (int i = 0; i < 1000; ++i) {
        char buf[80];
        std::snprintf(buf, sizeof buf, "<rect x=\"%d\" y=\"%d\" width=\"2\" height=\"2\"/>", i % 100 * 3,
                      i / 100 * 3);
        text += buf;
    }
    text += "</svg>\n";
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "glass_bench_sheet.svg";
    std::ofstream(file, std::ios::binary) << text;
    whole_drawing_answered(state, file, 0);
}
BENCHMARK(BM_Limit_SvgStyleSheetOfManySelectors)->Unit(benchmark::kMillisecond)->Iterations(3);

// One piece of 100,000 outline points: a wavy ring of radius 900 as a polygon.
void BM_Limit_SvgPiece100kPoints(benchmark::State& state) {
    std::string text = "<svg><polygon points=\"";
    for (int k = 0; k < 100000; ++k) {
        const double a = 2 * 3.141592653589793 * k / 100000;
        const double r = 900 + 60 * std::sin(a * 500);
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f %.2f ", 1000 + r * std::cos(a), 1000 + r * std::sin(a));
        text += buf;
    }
    text += "\"/></svg>\n";
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "glass_bench_piece.svg";
    std::ofstream(file, std::ios::binary) << text;
    whole_drawing_answered(state, file, 10);
}
BENCHMARK(BM_Limit_SvgPiece100kPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

// The pattern file reader on 16 MiB of byte literals.
void BM_Limit_PatternFile16MiB(benchmark::State& state) {
    const std::string text = "static const unsigned char _acpattern_rgba[] = {" +
                             text_under_limit([](std::size_t) { return std::string("0xff, "); }, "};\n");
    Quiet quiet;
    for (auto _ : state) {
        const auto bytes = pattern_rgba_from_text(text).bytes;
        if (!bytes) {
            state.SkipWithError("the pattern text was not read");
            break;
        }
        state.counters["values"] = static_cast<double>(bytes->size());
    }
}
BENCHMARK(BM_Limit_PatternFile16MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

// `glassgen info` on the largest glass file, 4096 x 4096 pixels.
void BM_Limit_GlassFile4096(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes =
        GlassGenerator::generate_round_rect_glass(100, 4096, 4096, 0.2, 1.0).vector();
    for (auto _ : state) {
        GlassFileResult read = read_glass_bytes(bytes);
        benchmark::DoNotOptimize(glass_statistics(std::get<GlassBuffer>(read)));
    }
}
BENCHMARK(BM_Limit_GlassFile4096)->Unit(benchmark::kMillisecond)->Iterations(3);

// A stroke of 16,666 curves of 60 centre points each, just under the cap of
// 1,000,000 points, zig-zagging over 1400 x 1400 pixels (a stroke glass much
// wider needs offsets beyond a signed byte), with the widest stroke the
// cell-visit cap accepts.
void BM_Limit_StrokeAtPointCap(benchmark::State& state) {
    std::vector<PathCommand> commands = {PathParser::parse_command("move(50, 50)")};
    constexpr int curves = 16666;
    for (int i = 0; i < curves; ++i) {
        const double y = 50.0 + 1400.0 * i / curves;
        const double x0 = i % 2 == 0 ? 50.0 : 1450.0;
        const double x1 = i % 2 == 0 ? 1450.0 : 50.0;
        char line[160];
        std::snprintf(line, sizeof line, "cubicto(%.2f, %.2f, %.2f, %.2f, %.2f, %.2f)", x0 + (x1 - x0) / 3, y,
                      x0 + 2 * (x1 - x0) / 3, y, x1, y + 1400.0 / curves);
        commands.push_back(PathParser::parse_command(line));
    }
    double stroke = 0;
    std::string refused;
    for (double s = 64; s >= 2; s -= 2) {
        try {
            benchmark::DoNotOptimize(GlassGenerator::generate_custom_glass(commands, s));
            stroke = s;
            break;
        } catch (const GlassError& e) {
            refused = e.what();
        }
    }
    if (stroke == 0) {
        state.SkipWithError(refused.c_str());
        return;
    }
    Quiet quiet;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GlassGenerator::generate_custom_glass(commands, stroke));
    }
    state.counters["stroke"] = stroke;
}
BENCHMARK(BM_Limit_StrokeAtPointCap)->Unit(benchmark::kMillisecond)->Iterations(3);

// The largest circle, 4095 x 4095 pixels, and its C source.
void BM_Limit_LargestCircleAsC(benchmark::State& state) {
    for (auto _ : state) {
        const GlassBuffer glass = GlassGenerator::generate_round_glass(2047, 0.0, 0.0);
        CExport target;
        target.source = "glass.c";
        benchmark::DoNotOptimize(glass_c_source(glass, target, "circle"));
    }
}
BENCHMARK(BM_Limit_LargestCircleAsC)->Unit(benchmark::kMillisecond)->Iterations(3);

// close-shape on the largest zigzag the work cap accepts over 400 x 399
// cells: 16,000 lineto, each crossing the grid, so every ray may meet most
// edges (18,000 are refused before the work).
void BM_Limit_OutlineZigzagAtWorkCap(benchmark::State& state) {
    constexpr int edges = 16000;
    std::vector<std::string> lines = {"move(0,0)"};
    for (int i = 0; i < edges; ++i) {
        lines.push_back("lineto(" + std::to_string((i % 2) * 400) + "," + std::to_string(i * 400 / edges) +
                        ")");
    }
    lines.emplace_back("end");
    Quiet quiet;
    for (auto _ : state) {
        if (!outline_answered(state, lines)) {
            break;
        }
    }
}
BENCHMARK(BM_Limit_OutlineZigzagAtWorkCap)->Unit(benchmark::kMillisecond)->Iterations(3);

// A PNG of 1 x 1 pixels whose pixel data inflates to 256 MiB, refused after
// inflating one byte more than the picture needs.
void BM_Limit_PngBombRefused(benchmark::State& state) {
    const std::vector<std::uint8_t> bomb = glass::testing::one_pixel_png(std::size_t{256} << 20);
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(decode_png(bomb, 4096, 4096));
            state.SkipWithError("the bomb was decoded");
            break;
        } catch (const GlassError&) {
        }
    }
    state.counters["bytes"] = static_cast<double>(bomb.size());
}
BENCHMARK(BM_Limit_PngBombRefused)->Unit(benchmark::kMillisecond)->Iterations(3);

// `glassgen info -` on a header claiming 65535 x 65535 followed by 64 MiB:
// refused from the header, the rest never read.
void BM_Limit_GlassHeaderRefused(benchmark::State& state) {
    std::vector<std::uint8_t> bytes(14 + (std::size_t{64} << 20), 0);
    const std::uint8_t header[14] = {0, 0x88, 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0xff, 0x7f, 0xff, 0x7f};
    std::copy(std::begin(header), std::end(header), bytes.begin());
    std::FILE* stream = std::tmpfile();
    if (stream == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), stream) != bytes.size()) {
        state.SkipWithError("cannot write the temporary file");
        return;
    }
    for (auto _ : state) {
        std::rewind(stream);
        if (!std::holds_alternative<GlassFileError>(read_glass_stream(stream))) {
            state.SkipWithError("the huge header was accepted");
            break;
        }
    }
    std::fclose(stream);
}
BENCHMARK(BM_Limit_GlassHeaderRefused)->Unit(benchmark::kMillisecond)->Iterations(3);

// The largest rounded rectangle, 4096 x 4096 pixels.
void BM_Limit_LargestRoundedRect(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(GlassGenerator::generate_round_rect_glass(100, 4096, 4096, 0.2, 1.0));
    }
}
BENCHMARK(BM_Limit_LargestRoundedRect)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
