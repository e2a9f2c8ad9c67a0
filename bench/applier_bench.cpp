// The C applier on the build machine: a 201 x 201 circle at full strength
// (glassgen circle --radius 100 --strength 100 --area 100) on the screens
// devices have, 320 x 240 and 480 x 272, at the centre (arg 2 = 0) and at
// the top-left corner (arg 2 = 1, a quarter of the lens on the screen), per
// pixel format (arg 0: bytes per pixel) and entry point, raw and compressed
// (glassgen --compress rle), with and without a highlight (white fading from
// the lens's top row to its middle), next to a memcpy of the same pixels. The rate is
// glass pixels on the screen per second, so the time per pixel is its
// inverse.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fields/glass_generator.h"
#include "glass/glass_compress.h"
#include "glass_apply.h"
#include "velmora_glass.h"

namespace {

using namespace glass;

// Width and height, picked by arg 1. A new entry is measured only once placements lists its index
// too.
constexpr int screens[][2] = {{320, 240}, {480, 272}};

// Everything one run needs, built before the timed loop starts. The four descriptors describe the
// same glass and hold bare pointers into this object's own vectors and buffer, so those must not
// be resized after construction, and a copied Scene would still point into the one it came from.
struct Scene {
    GlassBuffer glass = GlassGenerator::generate_round_glass(100, 0.2, 1.0);
    velmora_glass descriptor{};
    // The same glass compressed (glassgen --compress rle).
    std::vector<std::uint8_t> compressed_bytes;
    velmora_glass compressed{};
    // One byte of white a glass pixel, and both descriptors drawing it.
    std::vector<std::uint8_t> light;
    velmora_glass lit{};
    velmora_glass lit_compressed{};
    glass_frame frame{};
    int cx = 0;
    int cy = 0;
    std::vector<std::uint8_t> source;
    std::vector<std::uint8_t> target;

    explicit Scene(const benchmark::State& state) {
        const auto format = static_cast<glass_pixel_format>(state.range(0));
        const int width = screens[state.range(1)][0];
        const int height = screens[state.range(1)][1];
        // The format's value doubles as its bytes per pixel, so rows are packed without padding:
        // 320 pixels of two bytes give a stride of 640.
        frame = {width, height, width * format, format};
        cx = state.range(2) == 0 ? width / 2 : 0;
        cy = state.range(2) == 0 ? height / 2 : 0;
        source.resize(static_cast<std::size_t>(frame.stride) * height);
        for (std::size_t i = 0; i < source.size(); ++i) {
            // The multiple of 7 alone would repeat every 256 bytes; the shifted term moves the
            // pattern on by one every 512.
            source[i] = static_cast<std::uint8_t>(i * 7 + (i >> 9));
        }
        // The in-place runs draw on this copy and never restore it, so each iteration starts from
        // what the previous one left. Restoring it inside the loop would add a copy to the
        // measured time.
        target = source;
        descriptor.width = static_cast<std::uint16_t>(glass.width());
        descriptor.height = static_cast<std::uint16_t>(glass.height());
        // Halving rounds down, which hits the exact middle of an odd side: 201 / 2 = 100, with 100
        // pixels on either side.
        descriptor.centre_x = descriptor.width / 2;
        descriptor.centre_y = descriptor.height / 2;
        // After the header come pairs of signed bytes, dx then dy, hence the step of 2. The
        // largest magnitudes start from the zeros of the descriptor's initialiser. Negation
        // happens in int, so an offset of -128 gives 128, which still fits the unsigned byte.
        for (std::size_t i = GlassBuffer::header_size; i < glass.size(); i += 2) {
            const int dx = static_cast<std::int8_t>(glass.bytes()[i]);
            const int dy = static_cast<std::int8_t>(glass.bytes()[i + 1]);
            descriptor.max_dx =
                static_cast<std::uint8_t>(std::max<int>(descriptor.max_dx, dx < 0 ? -dx : dx));
            descriptor.max_dy =
                static_cast<std::uint8_t>(std::max<int>(descriptor.max_dy, dy < 0 ? -dy : dy));
        }
        descriptor.magic = VELMORA_GLASS_MAGIC;
        descriptor.version = VELMORA_GLASS_VERSION;
        descriptor.pairs = VELMORA_GLASS_PAIRS_RAW;
        // The data starts at the glass's header, not at its first pair, and the size below counts
        // the header as well.
        descriptor.data = glass.bytes().data();
        descriptor.size = static_cast<std::uint32_t>(glass.size());
        compressed_bytes = compress_glass(glass);
        // Copied once the raw descriptor is complete, so the dimensions, centre and largest
        // offsets carry over and only the encoding, pointer and size are replaced. The lit
        // descriptors further down rely on the same order.
        compressed = descriptor;
        compressed.pairs = VELMORA_GLASS_PAIRS_RLE;
        compressed.data = compressed_bytes.data();
        compressed.size = static_cast<std::uint32_t>(compressed_bytes.size());
        light.resize(static_cast<std::size_t>(glass.width()) * glass.height());
        for (std::size_t i = 0; i < light.size(); ++i) {
            const int y = static_cast<int>(i / glass.width());
            // With 201 rows the half height is 100: row 0 gets 200, row 99 gets 2, and rows from
            // 100 on get 0. A glass of 256 rows or more would overflow the byte at the top.
            light[i] = static_cast<std::uint8_t>(y < glass.height() / 2 ? 2 * (glass.height() / 2 - y) : 0);
        }
        lit = descriptor;
        lit.highlight = light.data();
        lit_compressed = compressed;
        lit_compressed.highlight = light.data();
    }

    // The glass's columns and rows on the screen.
    int x0() const { return std::max(0, cx - glass.width() / 2); }
    // One past the last column. The full width is added back after the half is taken off, which
    // keeps the odd column: with cx = 160, 160 - 100 + 201 = 261, where cx + 100 would lose one.
    int x1() const { return std::min(frame.width, cx - glass.width() / 2 + glass.width()); }
    int y0() const { return std::max(0, cy - glass.height() / 2); }
    int y1() const { return std::min(frame.height, cy - glass.height() / 2 + glass.height()); }
    // Counts only what is on the screen: 201 x 201 = 40401 at the centre, but 101 x 101 = 10201 in
    // the corner, where columns and rows -100 to -1 are cut off.
    std::int64_t pixels() const { return static_cast<std::int64_t>(x1() - x0()) * (y1() - y0()); }
};

// Registers 3 x 2 x 2 = 12 runs per benchmark. The order of the arguments must match the range(0),
// range(1) and range(2) that Scene reads.
void placements(benchmark::internal::Benchmark* b) {
    b->ArgNames({"bytes", "screen", "corner"});
    for (int format : {GLASS_PIXEL_RGB565, GLASS_PIXEL_RGB888, GLASS_PIXEL_ARGB8888}) {
        for (int screen : {0, 1}) {
            for (int corner : {0, 1}) {
                b->Args({format, screen, corner});
            }
        }
    }
}

void BM_Applier_VelmoraGlassApply(benchmark::State& state) {
    Scene scene(state);
    for (auto _ : state) {
        velmora_glass_apply(&scene.descriptor, &scene.frame, scene.source.data(), scene.target.data(),
                            scene.cx, scene.cy);
        // Makes the compiler treat the written pixels as observed, so it cannot drop or merge the
        // stores of successive iterations.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scene.pixels());
}
BENCHMARK(BM_Applier_VelmoraGlassApply)->Apply(placements);

// Compression happens in Scene's constructor, so the loop times only the drawing from compressed
// pairs. Compare with the raw run above for its cost.
void BM_Applier_CompressedApply(benchmark::State& state) {
    Scene scene(state);
    for (auto _ : state) {
        velmora_glass_apply(&scene.compressed, &scene.frame, scene.source.data(), scene.target.data(),
                            scene.cx, scene.cy);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scene.pixels());
}
BENCHMARK(BM_Applier_CompressedApply)->Apply(placements);

void BM_Applier_CompressedInPlace(benchmark::State& state) {
    Scene scene(state);
    // Sized for the very descriptor and format being drawn, and allocated once so that the loop
    // measures no allocation.
    std::vector<std::uint8_t> scratch(velmora_glass_scratch_size(&scene.compressed, scene.frame.format));
    for (auto _ : state) {
        velmora_glass_apply_in_place(&scene.compressed, &scene.frame, scene.target.data(), scene.cx, scene.cy,
                                     scratch.data(), scratch.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scene.pixels());
}
BENCHMARK(BM_Applier_CompressedInPlace)->Apply(placements);

void BM_Applier_GlassApply(benchmark::State& state) {
    Scene scene(state);
    for (auto _ : state) {
        // This entry point takes the glass's bytes, header included, instead of a descriptor.
        glass_apply(scene.glass.bytes().data(), scene.glass.size(), &scene.frame, scene.source.data(),
                    scene.target.data(), scene.cx, scene.cy);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scene.pixels());
}
BENCHMARK(BM_Applier_GlassApply)->Apply(placements);

void BM_Applier_InPlace(benchmark::State& state) {
    Scene scene(state);
    std::vector<std::uint8_t> scratch(velmora_glass_scratch_size(&scene.descriptor, scene.frame.format));
    for (auto _ : state) {
        velmora_glass_apply_in_place(&scene.descriptor, &scene.frame, scene.target.data(), scene.cx, scene.cy,
                                     scratch.data(), scratch.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scene.pixels());
}
BENCHMARK(BM_Applier_InPlace)->Apply(placements);

// Differs from the plain raw run only in the highlight pointer. In the corner runs the screen
// shows glass rows 100 to 200, whose light is 0, so only the centre runs draw a highlight that is
// not zero.
void BM_Applier_HighlightApply(benchmark::State& state) {
    Scene scene(state);
    for (auto _ : state) {
        velmora_glass_apply(&scene.lit, &scene.frame, scene.source.data(), scene.target.data(), scene.cx,
                            scene.cy);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scene.pixels());
}
BENCHMARK(BM_Applier_HighlightApply)->Apply(placements);

void BM_Applier_HighlightCompressedInPlace(benchmark::State& state) {
    Scene scene(state);
    std::vector<std::uint8_t> scratch(velmora_glass_scratch_size(&scene.lit_compressed, scene.frame.format));
    for (auto _ : state) {
        velmora_glass_apply_in_place(&scene.lit_compressed, &scene.frame, scene.target.data(), scene.cx,
                                     scene.cy, scratch.data(), scratch.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scene.pixels());
}
BENCHMARK(BM_Applier_HighlightCompressedInPlace)->Apply(placements);

// The floor: the glass's pixels on the screen copied row by row.
void BM_Applier_MemcpyOfTheRectangle(benchmark::State& state) {
    Scene scene(state);
    const int bytes = scene.frame.format;
    // Bytes in one visible row, such as 201 x 2 = 402 for a whole lens row at two bytes per pixel.
    const std::size_t row = static_cast<std::size_t>(scene.x1() - scene.x0()) * bytes;
    for (auto _ : state) {
        for (int y = scene.y0(); y < scene.y1(); ++y) {
            // Rows are copied one at a time because the stride spans the whole screen. On 320 x
            // 240 at two bytes and the centre, the first row starts at 20 x 640 + 60 x 2 = 12920.
            const std::size_t at = static_cast<std::size_t>(y) * scene.frame.stride +
                                   static_cast<std::size_t>(scene.x0()) * bytes;
            std::memcpy(scene.target.data() + at, scene.source.data() + at, row);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * scene.pixels());
}
BENCHMARK(BM_Applier_MemcpyOfTheRectangle)->Apply(placements);

}  // namespace
