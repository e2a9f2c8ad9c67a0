/*
 * Checks how a parsed path becomes an RGBA picture of its stroke, from the fit into the canvas
 * through alpha to the text statistics. Commands are laid out with a padding and a scale and kept
 * as points in center_path; a pixel's distance d from that path then decides its alpha. With half
 * the stroke width h, alpha is (1 - d / h) * 255 truncated, and 0 from h outwards, which is where
 * the expected numbers come from. Tests that look at center_path keep their own renderer and read
 * it after rendering.
 */
#include "fields/stroke_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "fields/glass_distance_field.h"
#include "glass/errors.h"
#include "image_checks.h"
#include "support/user_text.h"

namespace glass {
namespace {

using testing::pixel_at;
using Pixel = testing::Pixel;

// White with alpha 0 is a pixel the stroke never reached. One at exactly half the stroke width
// compares equal to it too, so the edge itself counts as not drawn.
constexpr Pixel untouched{255, 255, 255, 0};

std::vector<PathCommand> parse_all(std::initializer_list<std::string_view> lines) {
    std::vector<PathCommand> commands;
    for (std::string_view line : lines) {
        commands.push_back(PathParser::parse_command(line));
    }
    return commands;
}

// The renderer dies with this call, so a test that needs center_path must create the renderer
// itself.
std::optional<RgbaImage> render(const std::vector<PathCommand>& commands, double width, int w = 700,
                                int h = 550) {
    DistanceFieldRenderer renderer;
    return renderer.render_with_distance_field(commands, width, w, h);
}

TEST(StrokePictureTest, DiagonalLineOfTheWorkedExample) {
    DistanceFieldRenderer renderer;
    const auto picture =
        renderer.render_with_distance_field(parse_all({"move(100, 100)", "lineto(200, 200)"}), 30, 700, 550);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 700);
    EXPECT_EQ(picture->height, 550);
    // Padding 30, scale 1: the line runs from (30, 30) to (130, 130), and the
    // renderer keeps that scaled copy.
    ASSERT_EQ(renderer.center_path.size(), 51u);
    EXPECT_EQ(renderer.center_path.front(), (Point{30, 30}));
    EXPECT_EQ(renderer.center_path.back(), (Point{130, 130}));

    struct Case {
        int x, y;
        Pixel pixel;
    };
    // With half width 15, the pixel (40, 30) is 10 / sqrt(2) = 7.0711 from the diagonal: (1 -
    // 7.0711 / 15) * 255 = 134.79, truncated to 134. Pixels past either end are measured to the
    // end point itself, which makes the caps round.
    const std::array<Case, 7> cases{{
        {30, 30, {0, 0, 0, 255}},
        {80, 80, {0, 0, 0, 255}},
        {40, 30, {0, 0, 0, 134}},   // 7.0711 from the line
        {15, 30, untouched},        // exactly 15 from (30, 30): alpha 0
        {130, 145, untouched},      // 15 below the end
        {140, 140, {0, 0, 0, 14}},  // 14.142 beyond the end: trunc(14.27)
        {29, 29, {0, 0, 0, 230}},   // 1.414 behind the start: trunc(230.96)
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(pixel_at(*picture, c.x, c.y), c.pixel) << c.x << ", " << c.y;
    }
    // The pixel window is 15..145 on both axes: nothing is drawn outside it.
    for (int y = 0; y < 550; ++y) {
        for (int x = 0; x < 700; ++x) {
            // The bounds are the end points widened by half the stroke: 30 - 15 and 130 + 15.
            // ASSERT stops at the first stray pixel instead of printing a failure for each one.
            if (x < 15 || x > 145 || y < 15 || y > 145) {
                ASSERT_EQ(pixel_at(*picture, x, y), untouched) << x << ", " << y;
            }
        }
    }
    const auto statistics = stroke_picture_statistics(*picture);
    ASSERT_TRUE(statistics);
    EXPECT_NE(statistics->find("  总像素: 385,000\n"), std::string::npos) << *statistics;
}

TEST(StrokePictureTest, SingleMoveIsARoundDotOfTheStrokeWidth) {
    const auto picture = render(parse_all({"move(50, 50)"}), 30);
    ASSERT_TRUE(picture);
    // The point lands at (30, 30).
    EXPECT_EQ(pixel_at(*picture, 30, 30), (Pixel{0, 0, 0, 255}));
    for (auto [dx, dy] : std::array<std::pair<int, int>, 4>{{{14, 0}, {-14, 0}, {0, 14}, {0, -14}}}) {
        // (1 - 14 / 15) * 255 is 16.99999..., truncated to 16.
        EXPECT_EQ(pixel_at(*picture, 30 + dx, 30 + dy), (Pixel{0, 0, 0, 16})) << dx << ", " << dy;
    }
    EXPECT_EQ(pixel_at(*picture, 45, 30), untouched);
    // This pixel tells a disc from a square: it is only 11 away on each axis, yet sqrt(121 + 121)
    // is more than 15.
    EXPECT_EQ(pixel_at(*picture, 41, 41), untouched);  // 15.56 away
}

TEST(StrokePictureTest, LargePathsShrinkWhileTheStrokeKeepsItsWidth) {
    DistanceFieldRenderer renderer;
    const auto picture =
        renderer.render_with_distance_field(parse_all({"move(0, 0)", "lineto(2000, 0)"}), 30, 700, 550);
    ASSERT_TRUE(picture);
    // scale = (700 - 60) / 2000 = 0.32; the horizontal extent 0 counts as 1.
    EXPECT_EQ(renderer.center_path.front(), (Point{30, 30}));
    EXPECT_EQ(renderer.center_path.back(), (Point{670, 30}));
    EXPECT_EQ(pixel_at(*picture, 350, 30)[3], 255);
    // The stroke is measured in canvas pixels after scaling. Row 44 is 14 below the line; were the
    // width scaled too, its half would be 15 * 0.32 = 4.8 and this pixel would be empty.
    EXPECT_EQ(pixel_at(*picture, 350, 44)[3], 16);
    EXPECT_EQ(pixel_at(*picture, 350, 45), untouched);
}

// The layout maps x to x * scale + offset_x, and y likewise with the same scale. Padding is the
// stroke width but at least 20 while that fits, and scale is the tighter of the two fits, capped
// at 1 so that small paths are not enlarged.
TEST(StrokePictureLayoutTest, FitsThePathAndNeverMirrorsIt) {
    struct Case {
        const char* what;
        double min_x, max_x, min_y, max_y, stroke;
        int w, h;
        double padding, scale;
    };
    // Stroke 274 leaves 550 - 2 * 274 = 2 pixels of height, so scale is 2 / 100 = 0.02. Stroke 275
    // leaves none, so padding falls back to 550 / 4 = 137.5 and the cap of 1 applies again. The
    // tiny canvas goes the same way: 8 / 4 = 2, then (8 - 4) / 100 = 0.04.
    const std::array<Case, 7> cases{{
        {"small path keeps its size", 100, 200, 100, 200, 30, 700, 550, 30, 1.0},
        {"thin strokes pad by 20", 0, 10, 0, 10, 4, 700, 550, 20, 1.0},
        {"flat extent counts as 1", 0, 100, 5, 5, 30, 700, 550, 30, 1.0},
        {"large path shrinks", 0, 2000, 0, 490, 30, 700, 550, 30, 0.32},
        {"stroke 274 still follows the formula", 0, 100, 0, 100, 274, 700, 550, 274, 0.02},
        {"stroke 275 takes a quarter of the short side", 0, 100, 0, 100, 275, 700, 550, 137.5, 1.0},
        {"tiny canvas", 0, 100, 0, 100, 30, 10, 8, 2, 0.04},
    }};
    for (const Case& c : cases) {
        const StrokePictureLayout layout =
            stroke_picture_layout(c.min_x, c.max_x, c.min_y, c.max_y, c.stroke, c.w, c.h);
        EXPECT_DOUBLE_EQ(layout.padding, c.padding) << c.what;
        EXPECT_DOUBLE_EQ(layout.scale, c.scale) << c.what;
        EXPECT_DOUBLE_EQ(c.min_x * layout.scale + layout.offset_x, layout.padding) << c.what;
        EXPECT_DOUBLE_EQ(c.min_y * layout.scale + layout.offset_y, layout.padding) << c.what;
    }
    // Every stroke width keeps a positive scale and the path inside the canvas.
    for (double stroke : {1.0, 100.0, 274.9, 275.0, 349.0, 350.0, 1000.0, 1e9}) {
        // The strokes surround 275 and 350, half the canvas sides, where the room left by a
        // padding of the full stroke width reaches zero and then turns negative; a scale taken
        // from it would collapse or mirror the path.
        const StrokePictureLayout layout = stroke_picture_layout(-50, 450, 10, 310, stroke, 700, 550);
        EXPECT_GT(layout.scale, 0.0) << stroke;
        EXPECT_GE(-50 * layout.scale + layout.offset_x, 0.0) << stroke;
        EXPECT_LE(450 * layout.scale + layout.offset_x, 700.0) << stroke;
        EXPECT_LE(310 * layout.scale + layout.offset_y, 550.0) << stroke;
    }
    // The extent 2e308 overflows a double, whose largest value is about 1.8e308, so no usable
    // scale exists.
    EXPECT_THROW(stroke_picture_layout(-1e308, 1e308, 0, 1, 30, 700, 550), GlassError);
    EXPECT_THROW(stroke_picture_layout(0, 1, 0, 1, 30, 0, 550), GlassError);
}

TEST(StrokePictureTest, WideStrokesStillShowThePath) {
    DistanceFieldRenderer renderer;
    const auto picture = renderer.render_with_distance_field(
        parse_all({"move(0, 0)", "lineto(100, 0)", "lineto(100, 100)"}), 400, 700, 550);
    ASSERT_TRUE(picture);
    // Padding 137.5: the path's box is (137.5, 137.5) to (237.5, 237.5).
    EXPECT_EQ(renderer.center_path.front(), (Point{137.5, 137.5}));
    EXPECT_EQ(renderer.center_path.back(), (Point{237.5, 237.5}));
    // Half the width is 200 here, and column 237 is 0.5 from the segment at 237.5: (1 - 0.5 / 200)
    // * 255 = 254.36, truncated to 254.
    EXPECT_EQ(pixel_at(*picture, 237, 200)[3], 254);
    EXPECT_EQ(pixel_at(*picture, 0, 0)[3], 7);  // 194.45 from (137.5, 137.5)
}

// Failures must come back as an empty optional; nothing here catches, so an exception would fail
// the test.
TEST(StrokePictureTest, NothingToDrawOrFailures) {
    struct Case {
        const char* what;
        std::vector<PathCommand> commands;
        double width;
        int w, h;
        bool reported;  // a "距离场渲染失败: " line, or silently nothing
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The lines are parsed while the table is built, so 1e400 has to pass the parser and fail only
    // in the renderer. The huge canvas asks for 10,000,000,000 pixels, more than a 32-bit int can
    // count.
    const std::vector<Case> cases{
        {"no commands", {}, 30, 700, 550, false},
        {"only end", parse_all({"end", "end"}), 30, 700, 550, false},
        {"zero width", parse_all({"move(1, 1)"}), 0, 700, 550, true},
        {"negative width", parse_all({"move(1, 1)"}), -5, 700, 550, true},
        {"infinite width", parse_all({"move(1, 1)"}), inf, 700, 550, true},
        {"NaN width", parse_all({"move(1, 1)"}), nan, 700, 550, true},
        {"infinite coordinate", parse_all({"move(1e400, 1)"}), 30, 700, 550, true},
        {"extent beyond doubles", parse_all({"move(-1e308, 0)", "lineto(1e308, 0)"}), 30, 700, 550, true},
        {"empty canvas", parse_all({"move(1, 1)"}), 30, 0, 550, true},
        {"huge canvas", parse_all({"move(1, 1)"}), 30, 100000, 100000, true},
    };
    for (const Case& c : cases) {
        DistanceFieldRenderer renderer;
        ConsoleLines trace;
        EXPECT_FALSE(renderer.render_with_distance_field(c.commands, c.width, c.w, c.h, &trace)) << c.what;
        if (c.reported) {
            ASSERT_FALSE(trace.out.empty()) << c.what;
            EXPECT_TRUE(trace.out[0].starts_with("距离场渲染失败: ")) << c.what << ": " << trace.out[0];
            EXPECT_FALSE(trace.err.empty()) << c.what;
        } else {
            EXPECT_TRUE(trace.out.empty()) << c.what;
        }
    }
}

TEST(StrokePictureTest, HugeButFiniteValuesDrawOrFailWithoutOverflow) {
    // A 1e300-pixel stroke covers the whole canvas; coordinates of 1e300
    // shrink to fit.
    const auto wide = render(parse_all({"move(1, 1)", "lineto(2, 2)"}), 1e300);
    ASSERT_TRUE(wide);
    EXPECT_EQ(pixel_at(*wide, 699, 549)[3], 255);
    DistanceFieldRenderer renderer;
    const auto far = renderer.render_with_distance_field(
        parse_all({"move(1e300, 1e300)", "lineto(-1e300, 0)"}), 30, 700, 550);
    ASSERT_TRUE(far);
    // The line runs from about (670, 350) to (30, 30).
    EXPECT_NEAR(renderer.center_path.front().x, 670, 1e-9);
    // The extents are 2e300 by 1e300, so the width decides: scale = 640 / 2e300 = 3.2e-298, and y
    // = 1e300 lands at 30 + 320 = 350.
    EXPECT_NEAR(renderer.center_path.front().y, 350, 1e-9);
    EXPECT_GE(pixel_at(*far, 350, 190)[3], 250);
}

// Random paths of every command kind, some much larger than the canvas.
std::vector<PathCommand> random_commands(std::mt19937& rng, double extent) {
    std::uniform_real_distribution<double> coord(-extent / 4, extent);
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<int> count(1, 12);
    const auto number = [&] { return PathNumber{coord(rng)}; };
    std::vector<PathCommand> commands;
    // The leading move guarantees something to draw even if only end commands follow, which the
    // caller relies on when it requires a picture.
    commands.push_back({"move", {number(), number()}});
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
        switch (kind(rng)) {
            case 0:
                commands.push_back({"move", {number(), number()}});
                break;
            case 1:
            case 2:
                commands.push_back({"lineto", {number(), number()}});
                break;
            case 3:
                commands.push_back({"quadto", {number(), number(), number(), number()}});
                break;
            case 4:
                commands.push_back({"cubicto", {number(), number(), number(), number(), number(), number()}});
                break;
            default:
                commands.push_back({"end", {}});
        }
    }
    return commands;
}

TEST(StrokePictureTest, FastPictureEqualsTheDirectEvaluation) {
    std::mt19937 rng(20261215);
    std::uniform_real_distribution<double> stroke(0.5, 120.0);
    const std::array<double, 4> extents{300.0, 700.0, 5000.0, 1e6};
    const std::array<std::pair<int, int>, 3> sizes{{{700, 550}, {200, 150}, {33, 71}}};
    int compared = 0;
    for (int round = 0; round < 24; ++round) {
        // Four extents and three sizes share no factor, so each of the 12 pairs comes up twice in
        // 24 rounds.
        const auto commands = random_commands(rng, extents[round % extents.size()]);
        // Rounds 4, 9, 14 and 19 use 300, which doubled exceeds the short side of all three
        // canvases, so the fallback padding is compared too.
        const double width = round % 5 == 4 ? 300.0 : stroke(rng);
        const auto [w, h] = sizes[round % sizes.size()];
        DistanceFieldRenderer fast;
        DistanceFieldRenderer direct;
        const auto a = fast.render_with_distance_field(commands, width, w, h);
        const auto b = direct.render_with_distance_field_direct(commands, width, w, h);
        ASSERT_EQ(a.has_value(), b.has_value()) << round;
        ASSERT_TRUE(a) << round;
        // Equal sizes are required first, because memcmp reads the same number of bytes from both
        // buffers.
        ASSERT_EQ(a->pixels.size(), b->pixels.size());
        EXPECT_EQ(std::memcmp(a->pixels.data(), b->pixels.data(), a->pixels.size()), 0) << "round " << round;
        EXPECT_EQ(fast.center_path, direct.center_path);
        ++compared;
    }
    EXPECT_EQ(compared, 24);
}

TEST(StrokePictureStatisticsTest, CountsRangeAndMean) {
    EXPECT_FALSE(stroke_picture_statistics(RgbaImage::filled(700, 550, 255, 255, 255, 0)));

    // Only alpha is written while the colour stays white, so drawn pixels are told by alpha above
    // 0. The mean is (255 + 128 + 2 + 255) / 4 = 160.0; the 1,996 others enter neither it nor the
    // range.
    RgbaImage picture = RgbaImage::filled(1000, 2, 255, 255, 255, 0);
    picture.pixel(0, 0)[3] = 255;
    picture.pixel(5, 1)[3] = 128;
    picture.pixel(9, 0)[3] = 2;
    picture.pixel(999, 1)[3] = 255;
    EXPECT_EQ(*stroke_picture_statistics(picture),
              "渲染统计:\n"
              "  总像素: 2,000\n"
              "  绘制的像素: 4\n"
              "  其中渐变像素: 2\n"
              "  透明度范围: 2 - 255\n"
              "  平均透明度: 160.0\n");
    picture.pixel(999, 1)[3] = 0;
    // (255 + 128 + 2) / 3 = 128.333...
    EXPECT_NE(stroke_picture_statistics(picture)->find("  平均透明度: 128.3\n"), std::string::npos);
}

TEST(StrokePictureStatisticsTest, GroupedThousands) {
    // 999 and 1000 straddle the first comma, and 100000000, with nine digits, must not begin with
    // one.
    const std::array<std::pair<long long, const char*>, 7> cases{{
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {385000, "385,000"},
        {1234567, "1,234,567"},
        {100000000, "100,000,000"},
        {-1234, "-1,234"},
    }};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(grouped_thousands(value), text);
    }
}

}  // namespace
}  // namespace glass
