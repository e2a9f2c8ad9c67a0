// The main window's own preview loop, driven the way the user drives it: a
// slider write runs its observer (regenerate, compose, overlay, show in the
// preview label), a drag step recomposes the stored glass at a new centre.
#ifdef GLASS_BENCH_HAS_WINDOW

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <memory>

#include "glass/console.h"
#include "glass_ui/dialogs.h"
#include "image_generator.h"

namespace {

struct Window {
    Window() : app(argc, argv), window(&root, dialogs) {}

    // The window's console lines would drown the benchmark's report.
    glass::console::Capture quiet{[](glass::console::Stream, std::string_view) {}};

    static inline int argc = 1;
    static inline char name[] = "glass_bench";
    static inline char* argv[] = {name, nullptr};

    QApplication app;
    QWidget root;
    glass::ui::ScriptedDialogs dialogs;
    ImageGeneratorApp window;
};

// One window for every benchmark; Qt allows a single application object.
Window& shared_window() {
    static std::unique_ptr<Window> window = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<Window>();
    }();
    return *window;
}

// The circle at the default radius 100 with full strength and area; each
// iteration moves the strength slider by one step.
void BM_Window_CircleSliderStep(benchmark::State& state) {
    ImageGeneratorApp& w = shared_window().window;
    w.reset_values();
    w.circle.circle_params.show_fg.set(state.range(0) != 0);
    w.circle.circle_params.region.set(100);
    int value = 0;
    for (auto _ : state) {
        w.circle.circle_params.distortion.set(51 + (value++ % 50));
    }
}
BENCHMARK(BM_Window_CircleSliderStep)->ArgName("fg")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Window_RoundedRectSliderStep(benchmark::State& state) {
    ImageGeneratorApp& w = shared_window().window;
    w.reset_values();
    w.rounded_rect.rounded_rect_params.region.set(100);
    int value = 0;
    for (auto _ : state) {
        w.rounded_rect.rounded_rect_params.distortion.set(51 + (value++ % 50));
    }
}
BENCHMARK(BM_Window_RoundedRectSliderStep)->Unit(benchmark::kMillisecond);

void BM_Window_RingSliderStep(benchmark::State& state) {
    ImageGeneratorApp& w = shared_window().window;
    w.reset_values();
    w.ring.ring_params.region.set(100);
    int value = 0;
    for (auto _ : state) {
        w.ring.ring_params.distortion.set(51 + (value++ % 50));
    }
}
BENCHMARK(BM_Window_RingSliderStep)->Unit(benchmark::kMillisecond);

// Dragging the default circle back and forth by one pixel per step.
void BM_Window_CircleDragStep(benchmark::State& state) {
    ImageGeneratorApp& w = shared_window().window;
    w.reset_values();
    w.current_shape.set("Circle");
    w.circle.circle_params.show_fg.set(state.range(0) != 0);
    w.circle.circle_params.distortion.set(100);
    w.circle.circle_params.region.set(100);
    w.on_image_click(200, 200);
    int x = 200;
    int direction = 1;
    for (auto _ : state) {
        if (x >= 240 || x <= 160) {
            direction = -direction;
        }
        x += direction;
        w.on_mouse_drag(x, 200);
    }
    if (w.preview.shape_centerX == 200) {
        state.SkipWithError("the drag did not move the glass");
    }
}
BENCHMARK(BM_Window_CircleDragStep)->ArgName("fg")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

#endif  // GLASS_BENCH_HAS_WINDOW
