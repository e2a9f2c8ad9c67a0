// A slider step on the drawing of a file just under 16 MiB, as the SVG
// panel's SvgPiecesCache makes it: the drawing read and its pieces made
// once, the glass at each new strength (0) or area (1). The window's own step
// over the same file, composed and shown, is BM_Window_SvgSliderStep16MiB.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "glass/glass_recipe.h"
#include "recipes/svg_drawing_glass.h"
#include "svg/svg_import.h"

namespace {

using namespace glass;

// One path of some 320,000 separate small squares, each written with six
// decimals as a halftone export writes them (the window benchmark's file).
std::filesystem::path halftone_file() {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "glass_bench_halftone.svg";
    std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"";
    for (int y = 0; text.size() < (16u << 20) - 64; ++y) {
        for (int x = 0; x < 600 && text.size() < (16u << 20) - 64; ++x) {
            text += "M" + std::to_string(4 * x + 0.5) + " " + std::to_string(4 * y + 0.5) +
                    "h2.250000v2.250000h-2.250000z";
        }
    }
    std::ofstream(file, std::ios::binary) << text << "\"/></svg>\n";
    return file;
}

void BM_SvgPiecesCache_Step16MiB(benchmark::State& state) {
    const std::filesystem::path file = halftone_file();
    const auto drawing = std::make_shared<const SvgLoadResult>(load_svg_file(file, {0, 1.0, false}));
    std::filesystem::remove(file);
    SvgPiecesCache cache;
    SvgRecipe recipe{file.string(), 1, 1.0, 20, 100, false};
    int& slider = state.range(0) == 0 ? recipe.strength : recipe.area;
    if (const GlassOutcome first = cache.glass(drawing, file.string(), recipe); first.glass() == nullptr) {
        state.SkipWithError(first.stopped() ? first.stopped()->line.c_str() : "no glass was made");
        return;
    }
    for (auto _ : state) {
        slider = slider == 20 ? 21 : 20;
        const GlassOutcome outcome = cache.glass(drawing, file.string(), recipe);
        benchmark::DoNotOptimize(outcome.glass());
    }
    if (cache.made() != 1) {
        state.SkipWithError("a slider step made the pieces again");
    }
}
BENCHMARK(BM_SvgPiecesCache_Step16MiB)->ArgName("area")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
