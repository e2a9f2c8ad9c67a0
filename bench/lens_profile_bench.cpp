// Optical lens profiles beside their classic counterparts: a slider step of
// a circle of radius 100 and of the word "Bake 28°" turned into paths at
// 150 %, and the whole 16 MiB drawing of small squares. An optical slider
// step (thickness, index, highlight, light) reuses the distance field made
// once; the field itself, made when the outline or the bezel changes, is
// timed on its own.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fields/lens_profile.h"
#include "files/text_file.h"
#include "glass/glass_recipe.h"
#include "outlines/drawing_glass.h"
#include "outlines/drawing_lens_field.h"
#include "recipes/svg_drawing_glass.h"
#include "svg/svg_import.h"

namespace {

using namespace glass;

constexpr LensSurface step_surface{LensProfile::squircle, 20.0, 30.0, 1.5};
constexpr LensLight step_light{60, 135.0};

template <class Recipe>
Recipe optical(Recipe r, long long bezel, long long thickness, int highlight) {
    r.profile = LensProfile::squircle;
    r.bezel = bezel;
    r.thickness = thickness;
    r.highlight = highlight;
    return r;
}

// The classic circle's step: its generator through make_glass.
void BM_Lens_Circle100_ClassicStep(benchmark::State& state) {
    for (auto _ : state) {
        const GlassOutcome outcome = make_glass(CircleRecipe{100, 60, 80});
        benchmark::DoNotOptimize(outcome.glass());
    }
}
BENCHMARK(BM_Lens_Circle100_ClassicStep)->Unit(benchmark::kMicrosecond);

// A thickness step as a panel makes it: make_glass with the panel's cache,
// which keeps the field; the glass and its highlight.
void BM_Lens_Circle100_OpticalStep(benchmark::State& state) {
    LensFieldCache cache;
    CircleRecipe recipe = optical(CircleRecipe{100}, 20, 20, 60);
    for (auto _ : state) {
        recipe.thickness = recipe.thickness == 40 ? 20 : recipe.thickness + 1;
        const GlassOutcome outcome = make_glass(recipe, cache);
        benchmark::DoNotOptimize(outcome.glass());
    }
}
BENCHMARK(BM_Lens_Circle100_OpticalStep)->Unit(benchmark::kMicrosecond);

// make_glass of the optical circle from nothing: field and step.
void BM_Lens_Circle100_OpticalFromNothing(benchmark::State& state) {
    for (auto _ : state) {
        const GlassOutcome outcome = make_glass(optical(CircleRecipe{100}, 20, 30, 60));
        benchmark::DoNotOptimize(outcome.glass());
    }
}
BENCHMARK(BM_Lens_Circle100_OpticalFromNothing)->Unit(benchmark::kMicrosecond);

std::string word_file() {
    return std::string(GLASS_BENCH_WORD_DIR) + "/bake_28.svg";
}

SvgLoadResult loaded_word() {
    SvgImportOptions options;
    options.all_paths = true;
    options.scale = 1.5;
    return load_svg_file(word_file(), options);
}

// What the word fills at 150 %, as the drawing's glass reads it.
std::vector<FilledRings> word_drawing(const SvgLoadResult& loaded) {
    std::vector<FilledRings> drawing;
    for (std::size_t i = 0; i < loaded.paths.size(); ++i) {
        if (loaded.elements[i].filled) {
            drawing.push_back(
                {svg_glass_path(loaded.paths[i], 1.5).get_rings(), loaded.elements[i].fill_rule, {}});
        }
    }
    return drawing;
}

// The classic word's step as the SVG panel makes it: the drawing already
// read, its pieces kept by the panel's SvgPiecesCache, the glass at the new
// strength.
void BM_Lens_Word150_ClassicStep(benchmark::State& state) {
    const auto drawing = std::make_shared<const SvgLoadResult>(loaded_word());
    SvgPiecesCache cache;
    SvgRecipe recipe{word_file(), 1, 1.5, 30, 100, true};
    for (auto _ : state) {
        recipe.strength = recipe.strength == 40 ? 30 : recipe.strength + 1;
        const GlassOutcome outcome = cache.glass(drawing, "bake_28.svg", recipe);
        if (outcome.glass() == nullptr) {
            state.SkipWithError(outcome.stopped()->line.c_str());
            break;
        }
        benchmark::DoNotOptimize(outcome.glass());
    }
}
BENCHMARK(BM_Lens_Word150_ClassicStep)->Unit(benchmark::kMillisecond);

// A thickness step as the SVG panel makes it: its SvgPiecesCache keeps the
// drawing's field.
void BM_Lens_Word150_OpticalStep(benchmark::State& state) {
    const auto drawing = std::make_shared<const SvgLoadResult>(loaded_word());
    SvgPiecesCache cache;
    SvgRecipe recipe = optical(SvgRecipe{word_file(), 1, 1.5, 0, 0, true}, 8, 8, 60);
    for (auto _ : state) {
        recipe.thickness = recipe.thickness == 16 ? 8 : recipe.thickness + 1;
        const GlassOutcome outcome = cache.glass(drawing, "bake_28.svg", recipe);
        if (outcome.glass() == nullptr) {
            state.SkipWithError(outcome.stopped()->line.c_str());
            break;
        }
        benchmark::DoNotOptimize(outcome.glass());
    }
}
BENCHMARK(BM_Lens_Word150_OpticalStep)->Unit(benchmark::kMillisecond);

// The word's field alone, as a bezel step or a new outline makes it.
void BM_Lens_Word150_Field(benchmark::State& state) {
    const std::vector<FilledRings> drawing = word_drawing(loaded_word());
    for (auto _ : state) {
        const LensField field = drawing_lens_field(drawing, 8.0);
        benchmark::DoNotOptimize(field.size());
    }
}
BENCHMARK(BM_Lens_Word150_Field)->Unit(benchmark::kMillisecond);

// The same through make_glass from the file: read, pieces, field and step.
void BM_Lens_Word150_OpticalFromNothing(benchmark::State& state) {
    for (auto _ : state) {
        SvgRecipe recipe{word_file(), 1, 1.5, 0, 0, true};
        const GlassOutcome outcome = make_glass(optical(recipe, 8, 12, 60));
        if (outcome.glass() == nullptr) {
            state.SkipWithError(outcome.stopped()->line.c_str());
            break;
        }
        benchmark::DoNotOptimize(outcome.glass());
    }
}
BENCHMARK(BM_Lens_Word150_OpticalFromNothing)->Unit(benchmark::kMillisecond);

// The 16 MiB drawing of small squares (about 340,000 elements over about
// 4000 x 4000), as the input limits' benchmark writes it.
std::filesystem::path squares_file() {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / "glass_bench_lens_squares.svg";
    std::string text;
    text.reserve(max_text_input_bytes);
    const std::string closing = "</svg>\n";
    for (std::size_t i = 0;; ++i) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "<rect x=\"%.1f\" y=\"%.1f\" width=\"5\" height=\"5\"/>",
                      static_cast<double>(i % 620) * 6.5, static_cast<double>(i / 620) * 6.5);
        const std::string next =
            i == 0 ? std::string("<svg xmlns=\"http://www.w3.org/2000/svg\">") + buf : std::string(buf);
        if (text.size() + next.size() + closing.size() > max_text_input_bytes) {
            break;
        }
        text += next;
    }
    std::ofstream(file, std::ios::binary) << text << closing;
    return file;
}

void drawing_16mib(benchmark::State& state, bool lens) {
    const std::filesystem::path file = squares_file();
    for (auto _ : state) {
        SvgRecipe recipe{file.string(), 1, 1.0, 50, 100, true};
        const GlassOutcome outcome = make_glass(lens ? optical(recipe, 2, 2, 60) : recipe);
        if (outcome.glass() == nullptr) {
            state.SkipWithError(outcome.stopped()->line.c_str());
            break;
        }
        state.counters["side"] = outcome.glass()->width();
    }
    std::filesystem::remove(file);
}

void BM_Lens_Drawing16MiB_Classic(benchmark::State& state) {
    drawing_16mib(state, false);
}
BENCHMARK(BM_Lens_Drawing16MiB_Classic)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Lens_Drawing16MiB_Optical(benchmark::State& state) {
    drawing_16mib(state, true);
}
BENCHMARK(BM_Lens_Drawing16MiB_Optical)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
