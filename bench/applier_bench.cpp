// The C applier on the build machine: a 161 x 161 circle at full strength in
// the middle of a 480 x 480 frame, per pixel format and entry point, next to
// a memcpy of the same rectangle. The rate is glass pixels per second, so
// the time per pixel is its inverse.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fields/glass_generator.h"
#include "glass_apply.h"
#include "velmora_glass.h"

namespace {

using namespace glass;

constexpr int frame_side = 480;

// Everything one run needs, built before the timed loop. The descriptor borrows the bytes of
// `glass`, so `glass` must outlive its use.
struct Scene {
    GlassBuffer glass = GlassGenerator::generate_round_glass(80, 0.2, 1.0);
    velmora_glass descriptor{};
    glass_frame frame{};
    std::vector<std::uint8_t> source;
    std::vector<std::uint8_t> target;

    explicit Scene(glass_pixel_format format) {
        // The format's value serves as its bytes per pixel, so a 2-byte format gives a stride of
        // 960.
        frame = {frame_side, frame_side, frame_side * format, format};
        source.resize(static_cast<std::size_t>(frame.stride) * frame_side);
        for (std::size_t i = 0; i < source.size(); ++i) {
            // The first term repeats every 256 bytes; the second shifts the pattern by one every
            // 512, so the rows are not all alike.
            source[i] = static_cast<std::uint8_t>(i * 7 + (i >> 9));
        }
        // The target starts as a full picture because the in-place run reads its input from it.
        target = source;
        descriptor.width = static_cast<std::uint16_t>(glass.width());
        descriptor.height = static_cast<std::uint16_t>(glass.height());
        descriptor.centre_x = descriptor.width / 2;
        descriptor.centre_y = descriptor.height / 2;
        // After the header come pairs of signed bytes, dx then dy. The descriptor needs the
        // largest magnitude of each: a byte 0xFB is -5 and counts as 5. Working in int lets -128
        // become 128, which still fits the unsigned field.
        for (std::size_t i = GlassBuffer::header_size; i < glass.size(); i += 2) {
            const int dx = static_cast<std::int8_t>(glass.bytes()[i]);
            const int dy = static_cast<std::int8_t>(glass.bytes()[i + 1]);
            descriptor.max_dx =
                static_cast<std::uint8_t>(std::max<int>(descriptor.max_dx, dx < 0 ? -dx : dx));
            descriptor.max_dy =
                static_cast<std::uint8_t>(std::max<int>(descriptor.max_dy, dy < 0 ? -dy : dy));
        }
        descriptor.data = glass.bytes().data();
        descriptor.size = static_cast<std::uint32_t>(glass.size());
    }

    // Widened before multiplying; the 161 x 161 glass gives 25,921 pixels per iteration.
    std::int64_t pixels() const { return static_cast<std::int64_t>(glass.width()) * glass.height(); }
};

void BM_Applier_VelmoraGlassApply(benchmark::State& state) {
    Scene scene(static_cast<glass_pixel_format>(state.range(0)));
    for (auto _ : state) {
        velmora_glass_apply(&scene.descriptor, &scene.frame, scene.source.data(), scene.target.data(),
                            frame_side / 2, frame_side / 2);
        // Makes the compiler treat the written pixels as read, so the work in the loop is not
        // dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scene.pixels());
}
BENCHMARK(BM_Applier_VelmoraGlassApply)
    ->Arg(GLASS_PIXEL_RGB565)
    ->Arg(GLASS_PIXEL_RGB888)
    ->Arg(GLASS_PIXEL_ARGB8888);

// The same work through the entry point that takes the whole glass, header included, instead of a
// prepared descriptor.
void BM_Applier_GlassApply(benchmark::State& state) {
    Scene scene(static_cast<glass_pixel_format>(state.range(0)));
    for (auto _ : state) {
        glass_apply(scene.glass.bytes().data(), scene.glass.size(), &scene.frame, scene.source.data(),
                    scene.target.data(), frame_side / 2, frame_side / 2);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scene.pixels());
}
BENCHMARK(BM_Applier_GlassApply)->Arg(GLASS_PIXEL_RGB565)->Arg(GLASS_PIXEL_RGB888)->Arg(GLASS_PIXEL_ARGB8888);

// Reads and writes the same frame, so each iteration works on the previous one's result. The
// picture keeps changing, but the glass and its rectangle do not.
void BM_Applier_InPlace(benchmark::State& state) {
    Scene scene(static_cast<glass_pixel_format>(state.range(0)));
    // Allocated once, outside the loop, so the timing leaves out the allocation.
    std::vector<std::uint8_t> scratch(velmora_glass_scratch_size(&scene.descriptor, scene.frame.format));
    for (auto _ : state) {
        velmora_glass_apply_in_place(&scene.descriptor, &scene.frame, scene.target.data(), frame_side / 2,
                                     frame_side / 2, scratch.data(), scratch.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scene.pixels());
}
BENCHMARK(BM_Applier_InPlace)->Arg(GLASS_PIXEL_RGB565)->Arg(GLASS_PIXEL_ARGB8888);

// The floor: the glass's rectangle copied row by row.
void BM_Applier_MemcpyOfTheRectangle(benchmark::State& state) {
    Scene scene(static_cast<glass_pixel_format>(state.range(0)));
    const int bytes = scene.frame.format;
    const std::size_t row = static_cast<std::size_t>(scene.glass.width()) * bytes;
    // Byte offset of the rectangle's top left corner. The glass starts at 240 - 80 = 160 both
    // ways, so with 2 bytes per pixel this is 160 * 960 + 160 * 2 = 153,920.
    const std::size_t first =
        static_cast<std::size_t>(frame_side / 2 - scene.glass.height() / 2) * scene.frame.stride +
        static_cast<std::size_t>(frame_side / 2 - scene.glass.width() / 2) * bytes;
    for (auto _ : state) {
        for (int y = 0; y < scene.glass.height(); ++y) {
            const std::size_t at = first + static_cast<std::size_t>(y) * scene.frame.stride;
            // The same offset serves both buffers, as they share one layout.
            std::memcpy(scene.target.data() + at, scene.source.data() + at, row);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scene.pixels());
}
BENCHMARK(BM_Applier_MemcpyOfTheRectangle)->Arg(GLASS_PIXEL_RGB565)->Arg(GLASS_PIXEL_ARGB8888);

}  // namespace
