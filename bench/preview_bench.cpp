#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "data/compositor.h"
#include "console.h"
#include "fields/glass_generator.h"
#include "data/pattern_data.h"
#include "data/resample.h"

namespace {

using namespace glass;

RgbaImage shipped_pattern() {
    return prepare_pattern(get_pattern_rgba_data(), pattern_width, pattern_height);
}

// A 256 x 256 emblem like fg.png: an opaque disc with a soft edge on a
// transparent square. Resampling time does not depend on the colours.
RgbaImage emblem() {
    RgbaImage image = RgbaImage::filled(256, 256, 0, 0, 0, 0);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const double r = std::sqrt((x - 127.5) * (x - 127.5) + (y - 127.5) * (y - 127.5));
            const double alpha = std::fmin(std::fmax(112.0 - r, 0.0), 1.0);
            std::uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 180;
            p[3] = static_cast<std::uint8_t>(alpha * 255.0);
        }
    }
    return image;
}

// Reading the shipped pattern_rgba.c: 640,000 literals.
void BM_LoadPatternFile(benchmark::State& state) {
    const auto path = get_c_file_path();
    for (auto _ : state) {
        benchmark::DoNotOptimize(load_pattern(path));
    }
}
BENCHMARK(BM_LoadPatternFile)->Unit(benchmark::kMillisecond);

void BM_PreparePattern(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = get_pattern_rgba_data();
    for (auto _ : state) {
        benchmark::DoNotOptimize(prepare_pattern(bytes, pattern_width, pattern_height));
    }
}
BENCHMARK(BM_PreparePattern)->Unit(benchmark::kMicrosecond);

// The largest circle the sliders allow at full strength, over the whole
// 400 x 400 preview.
void BM_Compose_Circle182(benchmark::State& state) {
    const RgbaImage pattern = shipped_pattern();
    const GlassBuffer glass = GlassGenerator::generate_round_glass(182, 0.2, 1.0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(compose(pattern, glass, 365, 365, 200, 200));
    }
}
BENCHMARK(BM_Compose_Circle182)->Unit(benchmark::kMicrosecond);

// The foreground overlay of the default circle (radius 100).
void BM_ResizeLanczos_Fg(benchmark::State& state) {
    const RgbaImage fg = emblem();
    for (auto _ : state) {
        benchmark::DoNotOptimize(resize_lanczos(fg, 201, 201));
    }
}
BENCHMARK(BM_ResizeLanczos_Fg)->Unit(benchmark::kMicrosecond);

// Showing a composed preview: the 400 x 400 picture already fits.
void BM_ShrinkToFit_400(benchmark::State& state) {
    const RgbaImage picture = shipped_pattern();
    for (auto _ : state) {
        benchmark::DoNotOptimize(shrink_to_fit(picture, 400, 400));
    }
}
BENCHMARK(BM_ShrinkToFit_400)->Unit(benchmark::kMicrosecond);

}  // namespace
