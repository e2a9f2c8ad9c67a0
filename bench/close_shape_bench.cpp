// The closed-shape ratio field, direct (every cell against every edge) and
// fast, over outlines of 4, 400 and 4000 points spanning about 400 x 400 cells.

#include <benchmark/benchmark.h>

#include <cmath>
#include <iterator>
#include <numbers>
#include <string>

#include "console.h"
#include "outlines/shape_renderer.h"
#include "outlines/vector_path.h"
#include "svg/svg_import.h"

namespace {

// A wobbly star around (200, 200): radius 200 with a ripple, so that the
// outline is concave and its rays meet several edges. Four points make a
// diamond.
glass::VectorPath wobbly_outline(int points) {
    glass::VectorPath path;
    for (int i = 0; i < points; ++i) {
        const double a = 2 * std::numbers::pi * i / points;
        const double r =
            points < 8 ? 200.0 : 200.0 - 25.0 * (1 + std::sin(12 * a)) * (i % 2 == 0 ? 1.0 : 0.8);
        const double x = 200 + r * std::cos(a);
        const double y = 200 + r * std::sin(a);
        if (i == 0) {
            path.add_command(glass::MoveCommand{x, y});
        } else {
            path.add_command(glass::LineToCommand{x, y});
        }
    }
    path.add_command(glass::EndCommand{});
    return path;
}

void BM_CloseShapeField_Direct(benchmark::State& state) {
    const glass::VectorPath path = wobbly_outline(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(glass::close_shape_field_direct(path, 0.1, 0, 1.0));
    }
}
BENCHMARK(BM_CloseShapeField_Direct)->Arg(4)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_CloseShapeField(benchmark::State& state) {
    const glass::VectorPath path = wobbly_outline(static_cast<int>(state.range(0)));
    const glass::GlassRenderer renderer(400, 400);
    for (auto _ : state) {
        benchmark::DoNotOptimize(renderer.get_close_shape_alpha(path, 0.1, 0, 1.0));
    }
}
BENCHMARK(BM_CloseShapeField)->Arg(4)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond);

// Path data of about `megabytes` MB: cubic curves with signed decimals.
std::string long_path_data(int megabytes) {
    std::string d = "M0 0";
    const std::string piece = " C1.5,-2.25 3,4.125 -5.5,6 L7 8";
    while (d.size() < static_cast<std::size_t>(megabytes) << 20) {
        d += piece;
    }
    return d + " Z";
}

void BM_SvgPathToVectorPath(benchmark::State& state) {
    const std::string d = long_path_data(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(glass::svg_path_to_vector_path(d));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(d.size()));
}
BENCHMARK(BM_SvgPathToVectorPath)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);

// A file the way editors write a large drawing: groups with transforms, and
// one path of mixed absolute and relative commands, curves and arcs.
std::string mixed_svg(std::size_t bytes) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "width=\"400\" height=\"400\" viewBox=\"0 0 400 400\">\n<g transform=\"translate(10 20)\">\n"
        "<path id=\"big\" d=\"M0 0";
    const std::string pieces[] = {" c1.5,-2.25 3,4.125 -5.5,6", " L7.25 8",    " q2 3 4 5",
                                  " a5 5 0 0 1 10 0",           " s1.5.5 2-1", " h3.5v-2",
                                  " C10.5 20 30 40 50.25 60",   " t4 4",       " l-3e-1 2.5E1",
                                  " A 3 2 30 1 0 60 70"};
    std::size_t i = 0;
    const std::string tail = " z\"/>\n</g>\n</svg>\n";
    while (text.size() + tail.size() + 40 < bytes) {
        text += pieces[i++ % std::size(pieces)];
    }
    return text + tail;
}

// What "glassgen svg FILE --lines" does with a 16 MB file: the document read
// and the chosen path's path data written as lines, handed on in pieces as
// they are made (here to nowhere, as to /dev/null).
void BM_SvgLines(benchmark::State& state) {
    const std::string text = mixed_svg(static_cast<std::size_t>(state.range(0)) << 20);
    const glass::console::Capture quiet([](glass::console::Stream, std::string_view) {});
    std::size_t written = 0;
    for (auto _ : state) {
        const glass::SvgLinesResult lines = glass::svg_lines_text(
            text, "big.svg", {}, [&written](std::string_view piece) { written += piece.size(); });
        benchmark::DoNotOptimize(lines.paths);
    }
    benchmark::DoNotOptimize(written);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_SvgLines)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
