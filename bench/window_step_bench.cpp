// The main window's own preview loop, driven the way the user drives it: a
// slider write runs its observer (regenerate, compose, overlay, show in the
// preview label), a drag step recomposes the stored glass at a new centre.
#ifdef GLASS_BENCH_HAS_WINDOW

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <filesystem>
#include <memory>

#include "console.h"
#include "files/png_file.h"
#include "glass_ui/dialogs.h"
#include "image_generator.h"
#include "preview.h"
#include "preview_label.h"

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
        // As the program does before it builds its window.
        Preview::keep_freed_memory();
        return std::make_unique<Window>();
    }();
    return *window;
}

// The circle at the default radius 100 with full strength and area; each
// iteration moves the strength slider by one step and paints the preview at
// the zoom, outline included.
void BM_Window_CircleSliderStep(benchmark::State& state) {
    ImageGeneratorApp& w = shared_window().window;
    w.reset_values();
    w.set_zoom(static_cast<int>(state.range(1)));
    w.circle.circle_params.show_fg.set(state.range(0) != 0);
    w.circle.circle_params.region.set(100);
    int value = 0;
    for (auto _ : state) {
        w.circle.circle_params.distortion.set(51 + (value++ % 50));
        w.preview.image_label->repaint();
    }
    w.set_zoom(1);
}
BENCHMARK(BM_Window_CircleSliderStep)
    ->ArgNames({"fg", "zoom"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 4})
    ->Unit(benchmark::kMillisecond);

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
    w.set_zoom(static_cast<int>(state.range(1)));
    w.circle.circle_params.show_fg.set(state.range(0) != 0);
    w.circle.circle_params.distortion.set(100);
    w.circle.circle_params.region.set(100);
    w.on_image_click(200, 200);
    int x = 200;
    int direction = 1;
    bool moved = false;
    for (auto _ : state) {
        if (x >= 240 || x <= 160) {
            direction = -direction;
        }
        x += direction;
        w.on_mouse_drag(x, 200);
        w.preview.image_label->repaint();
        moved = moved || w.preview.shape_centerX != 200;
    }
    w.set_zoom(1);
    if (!moved) {
        state.SkipWithError("the drag did not move the glass");
    }
}
BENCHMARK(BM_Window_CircleDragStep)
    ->ArgNames({"fg", "zoom"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 4})
    ->Unit(benchmark::kMillisecond);

// Dragging the default circle with the Demo Foreground over a designer's
// 1600 x 1200 screen, painted at the zoom: compose over the whole picture,
// overlay, show and paint what the scroll area exposes.
void BM_Window_BackgroundDragStep(benchmark::State& state) {
    ImageGeneratorApp& w = shared_window().window;
    const auto file = std::filesystem::temp_directory_path() / "glass_bench_screen.png";
    glass::RgbaImage screen = glass::RgbaImage::filled(1600, 1200, 0, 0, 0, 255);
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            std::uint8_t* p = screen.pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x / 7 * 23);
            p[1] = static_cast<std::uint8_t>(y / 5 * 41);
            p[2] = static_cast<std::uint8_t>((x ^ y) & 0xF0);
        }
    }
    glass::write_png_file(file, screen);
    w.reset_values();
    w.current_shape.set("Circle");
    if (!w.use_background(file.string())) {
        state.SkipWithError("the background was refused");
        return;
    }
    w.set_zoom(static_cast<int>(state.range(0)));
    w.circle.circle_params.distortion.set(100);
    w.circle.circle_params.region.set(100);
    const int cx = w.preview.shape_centerX;
    const int cy = w.preview.shape_centerY;
    w.on_image_click(cx, cy);
    int x = cx;
    int direction = 1;
    bool moved = false;
    for (auto _ : state) {
        if (x >= cx + 40 || x <= cx - 40) {
            direction = -direction;
        }
        x += direction;
        w.on_mouse_drag(x, cy);
        w.preview.image_label->repaint();
        moved = moved || w.preview.shape_centerX != cx;
    }
    w.set_zoom(1);
    w.use_pattern();
    std::filesystem::remove(file);
    if (!moved) {
        state.SkipWithError("the drag did not move the glass");
    }
}
BENCHMARK(BM_Window_BackgroundDragStep)->ArgName("zoom")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

#endif  // GLASS_BENCH_HAS_WINDOW

#ifdef GLASS_BENCH_HAS_WINDOW
#include <QLineEdit>
#include <QListWidget>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

// Chooses the shape the way the selector does: panel rebuilt after a Reset.
void choose(ImageGeneratorApp& w, const char* shape) {
    w.current_shape.set(shape);
    w.on_shape_change();
}

// An outline of `points` points on a wavy ring around the preview's middle.
std::vector<std::string> outline_lines(int points) {
    std::vector<std::string> lines;
    for (int i = 0; i < points; ++i) {
        const double a = 2 * M_PI * i / points;
        const double r = 120 + 20 * std::sin(12 * a);
        const std::string xy =
            std::to_string(200 + r * std::cos(a)) + ", " + std::to_string(200 + r * std::sin(a));
        lines.push_back((i == 0 ? "move(" : "lineto(") + xy + ")");
    }
    lines.emplace_back("end");
    return lines;
}

void fill_list(QListWidget* list, const std::vector<std::string>& lines) {
    list->clear();
    for (const auto& line : lines) {
        list->addItem(QString::fromStdString(line));
    }
}

// "OK" of the Close Shape panel: parse, field, glass, compose and show.
void BM_Window_CloseShapeOk(benchmark::State& state) {
    ImageGeneratorApp& w = shared_window().window;
    choose(w, "Close Shape");
    fill_list(w.close_shape.editor.listbox, outline_lines(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        w.close_shape.update_close_shape_image();
    }
    if (!w.close_shape.close_shape_glass) {
        state.SkipWithError("no glass was made");
    }
}
BENCHMARK(BM_Window_CloseShapeOk)->Arg(4000)->Unit(benchmark::kMillisecond);

// An SVG file of one wavy closed path of `points` points, as editors write it.
std::filesystem::path write_outline_svg(int points) {
    const auto file = std::filesystem::temp_directory_path() / "glass_bench_outline.svg";
    std::ofstream out(file);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"";
    for (int i = 0; i < points; ++i) {
        const double a = 2 * M_PI * i / points;
        const double r = 120 + 20 * std::sin(12 * a);
        out << (i == 0 ? "M " : " L ") << 200 + r * std::cos(a) << ' ' << 200 + r * std::sin(a);
    }
    out << " Z\"/></svg>\n";
    return file;
}

// "Confirm" of the Load SVG panel on a file whose path has the given points.
void BM_Window_SvgConfirm(benchmark::State& state) {
    ImageGeneratorApp& w = shared_window().window;
    const auto file = write_outline_svg(static_cast<int>(state.range(0)));
    choose(w, "Load SVG");
    // As Browse does: the file chosen is the panel's file.
    w.load_svg.open_file(file.string());
    w.load_svg.svg_params.distortion.set(50);
    w.load_svg.svg_params.region.set(100);
    for (auto _ : state) {
        w.load_svg.confirm_svg_settings();
    }
    std::filesystem::remove(file);
    if (!w.load_svg.load_svg_glass) {
        state.SkipWithError("no glass was made");
    }
}
BENCHMARK(BM_Window_SvgConfirm)->Arg(4000)->Unit(benchmark::kMillisecond);

// A slider step of the Load SVG panel on the whole drawing of a word turned
// into paths (five glyphs, curves, a hole): regenerated and composed at once.
void BM_Window_SvgSliderStep(benchmark::State& state) {
    ImageGeneratorApp& w = shared_window().window;
    choose(w, "Load SVG");
    w.load_svg.open_file(GLASS_BENCH_DRAWINGS "/glass_text.svg");
    w.load_svg.choose_all_paths();
    int value = 40;
    for (auto _ : state) {
        value = value == 40 ? 41 : 40;
        w.load_svg.svg_params.distortion.set(value);
    }
    if (!w.load_svg.load_svg_glass) {
        state.SkipWithError("no glass was made");
    }
}
BENCHMARK(BM_Window_SvgSliderStep)->Unit(benchmark::kMillisecond);

// A drawing of 3,350 separate dots (67 x 50), as icon sets and halftone
// artwork have them, written once for the benchmarks below.
std::filesystem::path dots_svg() {
    static const std::filesystem::path file = [] {
        const auto made = std::filesystem::temp_directory_path() / "glass_bench_dots.svg";
        std::ofstream out(made);
        out << "<svg xmlns=\"http://www.w3.org/2000/svg\">";
        for (int y = 0; y < 50; ++y) {
            for (int x = 0; x < 67; ++x) {
                out << "<circle cx=\"" << 6 + 9 * x << "\" cy=\"" << 6 + 9 * y << "\" r=\""
                    << 3 + 0.25 * ((x + y) % 3) << "\"/>";
            }
        }
        out << "</svg>\n";
        return made;
    }();
    return file;
}

// A step of Effect Strength (0) or Effect Area (1) on the 3,350 dots with
// All paths: the pieces and their fields are the file's, made once; a step
// is the curve and the offsets per pixel, composed and shown.
void BM_Window_SvgDotsSliderStep(benchmark::State& state) {
    ImageGeneratorApp& w = shared_window().window;
    choose(w, "Load SVG");
    w.load_svg.open_file(dots_svg().string());
    w.load_svg.choose_all_paths();
    w.load_svg.svg_params.distortion.set(40);
    w.load_svg.svg_params.region.set(80);
    glass::ui::WholeValue& slider =
        state.range(0) == 0 ? w.load_svg.svg_params.distortion : w.load_svg.svg_params.region;
    int value = 40;
    const std::size_t made = w.load_svg.drawings_made();
    for (auto _ : state) {
        value = value == 40 ? 41 : 40;
        slider.set(value);
    }
    if (!w.load_svg.load_svg_glass || w.load_svg.load_svg_glass->width() < 600) {
        state.SkipWithError("no glass of the whole drawing was made");
    } else if (w.load_svg.drawings_made() != made) {
        state.SkipWithError("a slider step made the pieces again");
    }
}
BENCHMARK(BM_Window_SvgDotsSliderStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// "150" typed into Scale on the 3,350 dots: three keys, each of which only
// restarts the pause, then the pause's regeneration at the new scale (the
// pieces made anew). The scale goes back and forth between 150 and 100.
void BM_Window_SvgDotsScaleTyped(benchmark::State& state) {
    ImageGeneratorApp& w = shared_window().window;
    choose(w, "Load SVG");
    w.load_svg.open_file(dots_svg().string());
    w.load_svg.choose_all_paths();
    w.load_svg.svg_params.distortion.set(40);
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        for (const char* typed : wide ? std::vector{"1", "15", "150"} : std::vector{"1", "10", "100"}) {
            w.load_svg.svg_scale.set(typed);
        }
        w.load_svg.scale_paused();
    }
    if (!w.load_svg.load_svg_glass) {
        state.SkipWithError("no glass was made");
    }
}
BENCHMARK(BM_Window_SvgDotsScaleTyped)->Unit(benchmark::kMillisecond);

// One key in Scale on the 3,350 dots: the pause starts again, nothing is made.
void BM_Window_SvgDotsScaleKey(benchmark::State& state) {
    ImageGeneratorApp& w = shared_window().window;
    choose(w, "Load SVG");
    w.load_svg.open_file(dots_svg().string());
    w.load_svg.choose_all_paths();
    const std::size_t made = w.load_svg.drawings_made();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        w.load_svg.svg_scale.set(wide ? "15" : "150");
    }
    if (w.load_svg.drawings_made() != made) {
        state.SkipWithError("a key made the pieces");
    }
    w.load_svg.svg_scale.set("100");
    w.load_svg.scale_paused();
}
BENCHMARK(BM_Window_SvgDotsScaleKey)->Unit(benchmark::kMicrosecond);

// Browse of the Load SVG panel on a file just under 16 MiB: one path of mixed
// absolute and relative lines, curves and arcs in a transformed group.
void BM_Window_SvgLoad16MiB(benchmark::State& state) {
    ImageGeneratorApp& w = shared_window().window;
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "glass_bench_load.svg";
    {
        std::string text =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"400\">"
            "<g transform=\"translate(10 20)\"><path d=\"M0 0";
        const char* pieces[] = {" c1.5,-2.25 3,4.125 -5.5,6", " L7.25 8", " q2 3 4 5", " a5 5 0 0 1 10 0",
                                " h3.5v-2"};
        for (std::size_t i = 0; text.size() < (16u << 20) - 64; ++i) {
            text += pieces[i % std::size(pieces)];
        }
        std::ofstream(file, std::ios::binary) << text << " z\"/></g></svg>\n";
    }
    choose(w, "Load SVG");
    for (auto _ : state) {
        w.load_svg.load_svg_from_file(file.string());
    }
    const bool loaded = w.load_svg.parsed_svg && w.load_svg.parsed_svg->paths.size() == 1;
    // A small outline again, so later shape changes preview quickly.
    std::ofstream(file) << "<svg><path d=\"M0 0 h10 v10 z\"/></svg>";
    w.load_svg.load_svg_from_file(file.string());
    std::filesystem::remove(file);
    if (!loaded) {
        state.SkipWithError("the file was not loaded");
    }
}
BENCHMARK(BM_Window_SvgLoad16MiB)->Unit(benchmark::kMillisecond);

// A strength step on the drawing of a file just under 16 MiB: one path of
// some 300,000 separate small squares, each written with six decimals as a
// halftone export writes them.
void BM_Window_SvgSliderStep16MiB(benchmark::State& state) {
    ImageGeneratorApp& w = shared_window().window;
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "glass_bench_step.svg";
    std::size_t squares = 0;
    {
        std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"";
        for (int y = 0; text.size() < (16u << 20) - 64; ++y) {
            for (int x = 0; x < 600 && text.size() < (16u << 20) - 64; ++x, ++squares) {
                text += "M" + std::to_string(4 * x + 0.5) + " " + std::to_string(4 * y + 0.5) +
                        "h2.250000v2.250000h-2.250000z";
            }
        }
        std::ofstream(file, std::ios::binary) << text << "\"/></svg>\n";
    }
    choose(w, "Load SVG");
    w.load_svg.open_file(file.string());
    std::filesystem::remove(file);
    w.load_svg.svg_params.region.set(100);
    int value = 20;
    for (auto _ : state) {
        value = value == 20 ? 21 : 20;
        w.load_svg.svg_params.distortion.set(value);
    }
    state.counters["squares"] = static_cast<double>(squares);
    const bool made = w.load_svg.load_svg_glass.has_value();
    // A small outline again, so later shape changes preview quickly.
    std::ofstream(file) << "<svg><path d=\"M0 0 h10 v10 z\"/></svg>";
    w.load_svg.open_file(file.string());
    std::filesystem::remove(file);
    if (!made) {
        state.SkipWithError("no glass was made");
    }
}
BENCHMARK(BM_Window_SvgSliderStep16MiB)->Unit(benchmark::kMillisecond);

// "OK" of the Custom Path panel with a zig-zag path of the given commands.
void BM_Window_CustomPathOk(benchmark::State& state) {
    ImageGeneratorApp& w = shared_window().window;
    choose(w, "Custom Path");
    auto& commands = w.custom_path.commands;
    commands.clear();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        const double x = 60 + (i % 40) * 7;
        const double y = 60 + (i / 40) * 11 + (i % 2) * 5;
        commands.push_back(glass::PathCommand{i == 0 ? "move" : "lineto", {x, y}});
    }
    for (auto _ : state) {
        w.custom_path.update_custom_path_image(30);
    }
    if (!w.custom_path.custom_glass) {
        state.SkipWithError("no glass was made");
    }
}
BENCHMARK(BM_Window_CustomPathOk)->Arg(1000)->Unit(benchmark::kMillisecond);

// A drag step of each path glass: 0 custom path, 1 close shape, 2 SVG.
void BM_Window_PathDragStep(benchmark::State& state) {
    ImageGeneratorApp& w = shared_window().window;
    const char* shapes[] = {"Custom Path", "Close Shape", "Load SVG"};
    choose(w, shapes[state.range(0)]);
    switch (state.range(0)) {
        case 0:
            w.custom_path.update_custom_path_image(30);
            break;
        case 1:
            break;  // entering the panel made the triangle's glass
        default: {
            const auto file = write_outline_svg(400);
            w.load_svg.open_file(file.string());
            std::filesystem::remove(file);
            w.load_svg.svg_params.distortion.set(50);
            w.load_svg.svg_params.region.set(100);
            w.load_svg.update_load_svg_image();
            if (!w.load_svg.load_svg_glass) {
                state.SkipWithError("no glass was made");
                return;
            }
        }
    }
    w.on_image_click(200, 200);
    int x = 200;
    int direction = 1;
    bool moved = false;
    for (auto _ : state) {
        if (x >= 230 || x <= 170) {
            direction = -direction;
        }
        x += direction;
        w.on_mouse_drag(x, 200);
        moved = moved || w.preview.shape_centerX != 200;
    }
    if (!moved) {
        state.SkipWithError("the drag did not move the glass");
    }
}
BENCHMARK(BM_Window_PathDragStep)->ArgName("shape")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
#endif  // GLASS_BENCH_HAS_WINDOW
