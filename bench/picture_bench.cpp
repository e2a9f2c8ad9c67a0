/*
 * Times the drawing of thick strokes into pictures, from path commands held as structs and from
 * commands held as text. The two stroke benchmarks send the same zigzag, stroke width and canvas
 * size through the direct and the regular renderer call, so their times can be compared at equal
 * segment counts. Input is built before each loop and stays out of the measured time.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "console.h"
#include "fields/glass_distance_field.h"
#include "fields/glass_path_drawer.h"

namespace {

// A zigzag of lineto commands across the designer's 700 x 550 canvas whose
// centre path has `segments` segments (50 per lineto); at stroke 30 it fits
// without shrinking.
std::vector<glass::PathCommand> zigzag_commands(int segments) {
    // Integer division: 100 segments give 2 corners and 1000 give 20. Below 50 there are none, and
    // the path is just its move.
    const int corners = segments / 50;
    std::vector<glass::PathCommand> commands;
    commands.push_back({"move", {50.0, 50.0}});
    for (int i = 1; i <= corners; ++i) {
        // With 2 corners the path goes from (50, 50) to (350.37, 500) and then to (650.37, 50).
        commands.push_back({"lineto", {50.0 + 600.0 * i / corners + 0.37, i % 2 ? 500.0 : 50.0}});
    }
    return commands;
}

void BM_StrokeImage_Direct(benchmark::State& state) {
    const auto commands = zigzag_commands(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new renderer in each pass keeps anything it might store from carrying over to the
        // next.
        glass::DistanceFieldRenderer renderer;
        benchmark::DoNotOptimize(renderer.render_with_distance_field_direct(commands, 30, 700, 550));
    }
}
BENCHMARK(BM_StrokeImage_Direct)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_StrokeImage(benchmark::State& state) {
    const auto commands = zigzag_commands(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        glass::DistanceFieldRenderer renderer;
        benchmark::DoNotOptimize(renderer.render_with_distance_field(commands, 30, 700, 550));
    }
}
BENCHMARK(BM_StrokeImage)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// Twenty drawer commands with curves and sharp turns across 600 x 500.
const std::vector<std::string>& drawer_commands() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<std::string> commands{
        "moveto(40.0, 60.0)",
        "lineto(160.0, 60.0)",
        "lineto(100.0, 160.0)",
        "quadto(200.0, 260.0, 300.0, 120.0)",
        "lineto(380.0, 40.0)",
        "cubicto(460.0, 80.0, 560.0, 120.0, 520.0, 220.0)",
        "lineto(420.0, 200.0)",
        "lineto(470.0, 300.0)",
        "bezierto(520.0, 380.0, 420.0, 460.0, 330.0, 400.0)",
        "lineto(260.0, 460.0)",
        "quadto(200.0, 380.0, 120.0, 440.0)",
        "lineto(60.0, 360.0)",
        "lineto(140.0, 300.0)",
        "cubicto(200.0, 250.0, 150.0, 200.0, 60.0, 230.0)",
        "lineto(30.0, 150.0)",
        "quadto(250.0, 330.0, 400.0, 300.0)",
        "lineto(560.0, 330.0)",
        "lineto(570.0, 470.0)",
        "cubicto(500.0, 480.0, 450.0, 420.0, 380.0, 480.0)",
        "end",
    };
    return commands;
}

void BM_PathImage(benchmark::State& state) {
    const auto& commands = drawer_commands();
    // Has to outlive the loop: it swallows console lines that would otherwise mix with the
    // benchmark's report.
    const glass::console::Capture quiet([](glass::console::Stream, std::string_view) {});
    for (auto _ : state) {
        benchmark::DoNotOptimize(glass::paint_glass_path_picture(commands, 40, 600, 500));
    }
}
BENCHMARK(BM_PathImage)->Unit(benchmark::kMillisecond);

}  // namespace
