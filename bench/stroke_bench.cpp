/*
 * Times the direct and the regular computation of a stroke's ratio field on the same closed curve,
 * with 100 and 1000 points. Both benchmarks also report the field's width and height as counters.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "fields/glass_distance_field.h"

namespace {

// A closed figure-of-eight of n points whose stroke field, at width 30, spans
// about 400 x 400 cells.
std::vector<glass::Point> figure_eight(int n) {
    std::vector<glass::Point> path;
    path.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Dividing by n - 1 makes the last angle a full turn, so the last point meets the first
        // and closes the curve. n must be at least 2.
        const double a = 2 * std::numbers::pi * i / (n - 1);
        path.push_back({200 + 183 * std::sin(a), 200 + 183 * std::sin(2 * a) + 0.37});
    }
    return path;
}

void set_counters(benchmark::State& state, const std::vector<glass::Point>& path) {
    // The width of 30 must match the one the benchmarks pass, or the counters would describe
    // another field.
    const glass::StrokeFieldBounds bounds = glass::stroke_field_bounds(path, 30);
    state.counters["width"] = static_cast<double>(bounds.width);
    state.counters["height"] = static_cast<double>(bounds.height);
}

void BM_StrokeField_Direct(benchmark::State& state) {
    const auto path = figure_eight(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(glass::stroke_ratio_field_direct(path, 30));
    }
    // Called after the loop, so working out the bounds isn't timed.
    set_counters(state, path);
}
BENCHMARK(BM_StrokeField_Direct)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_StrokeField(benchmark::State& state) {
    const auto path = figure_eight(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(glass::stroke_ratio_field(path, 30));
    }
    set_counters(state, path);
}
BENCHMARK(BM_StrokeField)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
