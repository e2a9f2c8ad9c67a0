#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "data/compositor.h"
#include "glass/glass_file.h"
#include "fields/glass_generator.h"
#include "files/png_file.h"

namespace {

using namespace glass;

// A designer's screen of 1600 x 1200 with some structure in it; compose time
// does not depend on the colours.
RgbaImage screen(int width, int height) {
    RgbaImage image = RgbaImage::filled(width, height, 0, 0, 0, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>((x / 40 + y / 40) % 2 ? 200 : 40);
        }
    }
    return image;
}

// One step of dragging the default circle at full strength over the largest
// background: a fresh copy of the background with the glass applied.
void BM_ComposeStep_Background1600x1200(benchmark::State& state) {
    const RgbaImage background = screen(1600, 1200);
    const GlassBuffer glass = GlassGenerator::generate_round_glass(100, 0.2, 1.0);
    int step = 0;
    for (auto _ : state) {
        const int cx = 100 + (step++ * 7) % 1400;
        benchmark::DoNotOptimize(compose(background, glass, glass.width(), glass.height(), cx, 600));
    }
}
BENCHMARK(BM_ComposeStep_Background1600x1200)->Unit(benchmark::kMillisecond);

// The last step of `glassgen render`: the 400 x 400 picture as PNG bytes.
void BM_EncodePng_400(benchmark::State& state) {
    const RgbaImage picture =
        compose(screen(400, 400), GlassGenerator::generate_round_glass(100, 0.2, 1.0), 201, 201, 200, 200);
    for (auto _ : state) {
        benchmark::DoNotOptimize(encode_png(picture));
    }
}
BENCHMARK(BM_EncodePng_400)->Unit(benchmark::kMillisecond);

// Checking a saved glass of the largest circle the sliders allow.
void BM_ReadGlassBytes_Circle182(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = GlassGenerator::generate_round_glass(182, 0.2, 1.0).vector();
    for (auto _ : state) {
        benchmark::DoNotOptimize(read_glass_bytes(bytes));
    }
}
BENCHMARK(BM_ReadGlassBytes_Circle182)->Unit(benchmark::kMicrosecond);

}  // namespace
