/*
 * Times the making of round, rounded rectangle and ring glasses, each at a default and at a
 * largest size. Every iteration builds a complete glass from constant arguments and throws it
 * away, so the figures include allocating and freeing the buffer.
 */
#include <benchmark/benchmark.h>

#include "fields/glass_generator.h"

namespace {

using glass::GlassGenerator;

// The panels' default sizes at full strength and area.
void BM_RoundGlass_Default(benchmark::State& state) {
    for (auto _ : state) {
        // Without this the compiler could drop a glass that nothing reads.
        benchmark::DoNotOptimize(GlassGenerator::generate_round_glass(100, 0.2, 1.0));
    }
}
BENCHMARK(BM_RoundGlass_Default)->Unit(benchmark::kMicrosecond);

void BM_RoundRectGlass_Default(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(GlassGenerator::generate_round_rect_glass(20, 200, 150, 0.2, 1.0));
    }
}
BENCHMARK(BM_RoundRectGlass_Default)->Unit(benchmark::kMicrosecond);

void BM_RingGlass_Default(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(GlassGenerator::generate_ring_glass(80, 40, 0.2, 1.0));
    }
}
BENCHMARK(BM_RingGlass_Default)->Unit(benchmark::kMicrosecond);

// The largest glasses that still fit a signed byte at full strength.
void BM_RoundGlass_Largest(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(GlassGenerator::generate_round_glass(182, 0.2, 1.0));
    }
}
BENCHMARK(BM_RoundGlass_Largest)->Unit(benchmark::kMicrosecond);

void BM_RoundRectGlass_Largest(benchmark::State& state) {
    for (auto _ : state) {
        // The same 182 as the circle above, now with sides of 400.
        benchmark::DoNotOptimize(GlassGenerator::generate_round_rect_glass(182, 400, 400, 0.2, 1.0));
    }
}
BENCHMARK(BM_RoundRectGlass_Largest)->Unit(benchmark::kMicrosecond);

void BM_RingGlass_Largest(benchmark::State& state) {
    for (auto _ : state) {
        // The first size goes far past the circle's 182 here, while the second stays at 70.
        benchmark::DoNotOptimize(GlassGenerator::generate_ring_glass(600, 70, 0.2, 1.0));
    }
}
BENCHMARK(BM_RingGlass_Largest)->Unit(benchmark::kMicrosecond);

}  // namespace
