// One step of the main window's preview loop, as a slider move or a drag
// runs it: regenerate (not for a drag), compose over the prepared pattern,
// overlay the foreground picture (circle with "Demo Foreground" on), and
// convert the picture for display.
#ifdef GLASS_BENCH_HAS_UI

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <string>

#include "data/compositor.h"
#include "fields/glass_generator.h"
#include "data/pattern_data.h"
#include "data/resample.h"
#include "glass_ui/image_convert.h"

namespace {

using glass::GlassBuffer;
using glass::GlassGenerator;
using glass::RgbaImage;

constexpr int centre = 200;

// The foreground overlay exactly as every circle composition runs it: the
// PNG is read, converted and resized anew each time.
void overlay_fg(RgbaImage& picture, int radius, int cx, int cy) {
    static const QString path = QFile::decodeName((glass::data_folder() / "fg.png").c_str());
    QImage fg;
    if (!fg.load(path)) {
        return;
    }
    const int side = 2 * radius + 1;
    glass::apply_foreground(picture, glass::resize_lanczos(glass::ui::from_qimage(fg), side, side),
                            cx - radius, cy - radius);
}

QImage compose_and_show(const GlassBuffer& glass, int width, int height, int cx, int cy, int fg_radius) {
    const auto& pattern = *glass::PATTERN_RGBA_DATA();
    RgbaImage picture =
        glass::compose(glass::prepare_pattern(pattern, glass::pattern_width, glass::pattern_height), glass,
                       width, height, cx, cy);
    if (fg_radius >= 0) {
        overlay_fg(picture, fg_radius, cx, cy);
    }
    return glass::ui::to_qimage(glass::shrink_to_fit(picture, 400, 400));
}

void BM_SliderStep_Circle(benchmark::State& state) {
    const bool with_fg = state.range(0) != 0;
    for (auto _ : state) {
        const GlassBuffer glass = GlassGenerator::generate_round_glass(100, 0.2, 1.0);
        QImage shown = compose_and_show(glass, 201, 201, centre, centre, with_fg ? 100 : -1);
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(BM_SliderStep_Circle)->ArgName("fg")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SliderStep_RoundedRect(benchmark::State& state) {
    for (auto _ : state) {
        const GlassBuffer glass = GlassGenerator::generate_round_rect_glass(20, 200, 150, 0.2, 1.0);
        QImage shown = compose_and_show(glass, 200, 150, centre, centre, -1);
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(BM_SliderStep_RoundedRect)->Unit(benchmark::kMillisecond);

void BM_SliderStep_Ring(benchmark::State& state) {
    for (auto _ : state) {
        const GlassBuffer glass = GlassGenerator::generate_ring_glass(80, 40, 0.2, 1.0);
        QImage shown = compose_and_show(glass, 201, 201, centre, centre, -1);
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(BM_SliderStep_Ring)->Unit(benchmark::kMillisecond);

// A drag step composes the stored circle at a new centre without generating.
void BM_DragStep(benchmark::State& state) {
    const bool with_fg = state.range(0) != 0;
    const GlassBuffer glass = GlassGenerator::generate_round_glass(100, 0.2, 1.0);
    int step = 0;
    for (auto _ : state) {
        const int cx = 150 + (step++ % 100);
        QImage shown = compose_and_show(glass, 201, 201, cx, centre, with_fg ? 100 : -1);
        benchmark::DoNotOptimize(shown.constBits());
    }
}
BENCHMARK(BM_DragStep)->ArgName("fg")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The overlay alone: its share of a circle step with "Demo Foreground" on.
void BM_FgOverlay(benchmark::State& state) {
    RgbaImage picture =
        glass::prepare_pattern(*glass::PATTERN_RGBA_DATA(), glass::pattern_width, glass::pattern_height);
    for (auto _ : state) {
        overlay_fg(picture, 100, centre, centre);
        benchmark::DoNotOptimize(picture.pixels.data());
    }
}
BENCHMARK(BM_FgOverlay)->Unit(benchmark::kMillisecond);

}  // namespace

#endif  // GLASS_BENCH_HAS_UI
