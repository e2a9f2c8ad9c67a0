/*
 * Checks the drawer that turns stroke commands such as lineto(5.0, 0.0) into path points and
 * paints them as a white stroke whose alpha falls from the centre line to a hard edge. The tests
 * follow the data: command text and numbers first, then curve samples, the walk from commands to
 * points, the alpha profile, single spots and caps, and last whole drawings. Expected alphas come
 * from the profile at distance divided by half width. The last test paints random paths with two
 * painters, draw_glass_path and draw_glass_path_direct, whose pictures must agree byte for byte.
 */
#include "fields/glass_path_drawer.h"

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
#include "support/text_number.h"

namespace glass {
namespace {

using testing::pixel_at;
using Pixel = testing::Pixel;

constexpr double inf = std::numeric_limits<double>::infinity();

// The cases fix where exponents begin: 1e15 is still written out in full, 1e16 becomes 1e+16, and
// 1e-5 gets the two-digit exponent 1e-05. Whole values keep a trailing .0.
TEST(DrawerCommandTextTest, KindNameAndShortestReals) {
    struct Case {
        const char* kind;
        std::vector<double> values;
        const char* text;
    };
    const std::array<Case, 7> cases{{
        {"moveto", {100, 50}, "moveto(100.0, 50.0)"},
        {"lineto", {12.5, -3}, "lineto(12.5, -3.0)"},
        {"lineto", {1e16, 1e-5}, "lineto(1e+16, 1e-05)"},
        {"lineto", {0.1, 1e15}, "lineto(0.1, 1000000000000000.0)"},
        {"quadto", {1, 2, 3, 4}, "quadto(1.0, 2.0, 3.0, 4.0)"},
        {"bezierto", {1, 2, 3, 4, 5, 6}, "bezierto(1.0, 2.0, 3.0, 4.0, 5.0, 6.0)"},
        {"end", {}, "end"},
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(drawer_command_text(c.kind, c.values), c.text);
    }
    // Three separate refusals follow: moveto needs two numbers and gets one, the count is right
    // but a value is infinite, and move is not a kind this drawer knows.
    const std::vector<double> one{1.0};
    const std::vector<double> not_finite{inf, 1.0};
    EXPECT_THROW(drawer_command_text("moveto", one), GlassError);
    EXPECT_THROW(drawer_command_text("moveto", not_finite), GlassError);
    EXPECT_THROW(drawer_command_text("move", {}), GlassError);
}

TEST(DrawerCommandTextTest, FieldsReadAsReals) {
    // 1e2 is stored as 100.0.
    EXPECT_EQ(drawer_command_text("moveto", std::vector<double>{read_real(" 1e2 "), read_real("-.5")}),
              "moveto(100.0, -0.5)");
    // A reader built on strtod would take inf, nan and 0x10 as numbers and would stop after the 1
    // of 1,5, so these need refusing on purpose. 1e999 is well formed but overflows a double.
    for (const char* text : {"", "abc", "1,5", "inf", "nan", "1e999", "--1", "0x10"}) {
        EXPECT_THROW(read_real(text), GlassError) << text;
    }
}

// The numbers are read and written again, so 50 becomes 50.0 and 1e2 becomes 100.0. Blanks around
// the line or a number and a trailing carriage return are dropped, while the name stays as typed:
// cubicto does not turn into bezierto.
TEST(DrawerCommandTextTest, LinesOfACommandFile) {
    const std::array<std::pair<const char*, const char*>, 6> accepted{{
        {"moveto(100.0, 50.0)", "moveto(100.0, 50.0)"},
        {"  moveto(100,50)  ", "moveto(100.0, 50.0)"},
        {"lineto( 1e2 , -0.5 )", "lineto(100.0, -0.5)"},
        {"cubicto(1, 2, 3, 4, 5, 6)", "cubicto(1.0, 2.0, 3.0, 4.0, 5.0, 6.0)"},
        {"quadto(1, 2, 3, 4)\r", "quadto(1.0, 2.0, 3.0, 4.0)"},
        {"end", "end"},
    }};
    for (const auto& [line, text] : accepted) {
        EXPECT_EQ(canonical_drawer_command(line), text) << line;
    }
    // Names are case sensitive, the parenthesis must follow the name directly, and the number
    // count must fit the kind, for example four for quadto. The command end takes no parentheses.
    for (const char* line :
         {"moveto(1)", "moveto(1, 2, 3)", "move(1, 2)", "MOVETO(1, 2)", "moveto (1, 2)", "moveto(1, 2",
          "moveto(a, 2)", "moveto(1, inf)", "end()", "lineto()", "", "quadto(1, 2, 3)"}) {
        try {
            canonical_drawer_command(line);
            ADD_FAILURE() << "accepted: " << line;
        } catch (const GlassError& e) {
            EXPECT_NE(std::string(e.what()).find(line), std::string::npos) << e.what();
        }
    }
}

TEST(DrawerSamplersTest, TwentyOneSamplesOfTheCurves) {
    const auto cubic = get_cubic_bezier_segments(0, 0, 0, 40, 40, 40, 40, 0);
    ASSERT_EQ(cubic.size(), 21u);
    EXPECT_EQ(cubic.front(), (Point{0, 0}));
    EXPECT_EQ(cubic.back(), (Point{40, 0}));
    // Sample 10 of 0 to 20 is t = 0.5, where the cubic weights are 1/8, 3/8, 3/8, 1/8: x = 3/8 *
    // 40 + 1/8 * 40 = 20 and y = 3/8 * 40 + 3/8 * 40 = 30.
    EXPECT_EQ(cubic[10], (Point{20, 30}));
    EXPECT_EQ(get_bezier_segments(0, 0, 0, 40, 40, 40, 40, 0), cubic);

    const auto quad = get_quadratic_bezier_segments(0, 0, 20, 40, 40, 0);
    ASSERT_EQ(quad.size(), 21u);
    EXPECT_EQ(quad[10], (Point{20, 20}));
    // t = 1 / 20 evaluated in order: 0.9025 * 0 + 2 * 0.95 * 0.05 * 20 + 0.0025 * 40.
    EXPECT_EQ(quad[1].x, (0.95 * 0.95) * 0 + 2 * 0.95 * 0.05 * 20 + (0.05 * 0.05) * 40);
}

// The walk has no pen until the first moveto. The point count shows which commands were taken:
// moveto and lineto add one point each and a curve adds its 21 samples, so a moveto with two
// curves gives 1 + 21 + 21 = 43.
TEST(DrawerWalkTest, CommandsBecomePathPoints) {
    struct Case {
        const char* what;
        std::vector<std::string> commands;
        std::size_t count;
        Point first;
        Point last;
    };
    const std::vector<Case> cases{
        {"moveto alone", {"moveto(1.0, 2.0)"}, 1, {1, 2}, {1, 2}},
        {"drawing before moveto adds nothing",
         {"lineto(5.0, 5.0)", "quadto(1.0, 1.0, 2.0, 2.0)", "moveto(1.0, 2.0)", "lineto(3.0, 4.0)"},
         2,
         {1, 2},
         {3, 4}},
        {"curves add 21 points starting at the pen",
         {"moveto(0.0, 0.0)", "quadto(10.0, 10.0, 20.0, 0.0)", "bezierto(1.0, 1.0, 2.0, 2.0, 3.0, 3.0)"},
         43,
         {0, 0},
         {3, 3}},
        {"end stops the walk",
         {"moveto(0.0, 0.0)", "lineto(5.0, 0.0)", "end", "lineto(9.0, 9.0)"},
         2,
         {0, 0},
         {5, 0}},
        {"a later moveto joins",
         {"moveto(0.0, 0.0)", "moveto(5.0, 5.0)", "lineto(6.0, 6.0)"},
         3,
         {0, 0},
         {6, 6}},
        {"texts that do not match are skipped",
         {"moveto(0.0, 0.0)", "lineto 5", "bogus", "lineto(2.0, 0.0)"},
         2,
         {0, 0},
         {2, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<Point> points = drawer_path_points(c.commands);
        // This has to be an ASSERT, since front() and back() on an empty vector are undefined and
        // must not be reached after a wrong count.
        ASSERT_EQ(points.size(), c.count) << c.what;
        EXPECT_EQ(points.front(), c.first) << c.what;
        EXPECT_EQ(points.back(), c.last) << c.what;
    }
    const std::vector<std::string> curve{"moveto(0.0, 0.0)", "cubicto(0.0, 40.0, 40.0, 40.0, 40.0, 0.0)"};
    const auto points = drawer_path_points(curve);
    EXPECT_EQ(points[1], points[0]);  // the curve's first sample repeats the pen
    // The pen is point 0, so sample i of the curve is point i + 1, and point 11 is the middle of
    // the curve.
    EXPECT_EQ(points[11], (Point{20, 30}));
}

// The cases fit 255.5 - 127.5 * u, truncated and clamped at 0, with u as distance over half width:
// u = 0.25 gives 223.625, hence 223. At u = 1 the profile is still 128, so the drop to nothing at
// the stroke's rim comes from the painters' distance limit, not from this function.
TEST(GlassStrokeProfileTest, HardEdgeAtHalfOpacity) {
    const std::array<std::pair<double, int>, 7> cases{{
        {0.0, 255},  // 255.5 truncated
        {0.25, 223},
        {0.5, 191},
        {0.75, 159},
        {1.0, 128},
        {2.0, 0},  // 0.5 truncated
        {3.0, 0},  // clamped from -127
    }};
    for (const auto& [u, alpha] : cases) {
        EXPECT_EQ(glass_stroke_profile(u), alpha) << u;
    }
}

TEST(GlassPathPainterTest, RoundSpotKeepsTheHigherAlpha) {
    RgbaImage picture = RgbaImage::filled(60, 60, 0, 0, 0, 0);
    picture.pixel(30, 30)[3] = 200;  // lower than the spot's 255: raised
    picture.pixel(40, 30)[3] = 250;  // higher than profile(0.5): kept, black stays
    // With radius 20, pixel (40, 30) is 10 away, so u = 0.5 offers 191 against the 250 already
    // there and the pixel stays as it was, colour included. At the same distance on the empty
    // side, (20, 30) turns white with 191.
    GlassPathPainter::_draw_radial_gradient_cap_pixels(picture, 30, 30, 20);
    EXPECT_EQ(pixel_at(picture, 30, 30), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(pixel_at(picture, 40, 30), (Pixel{0, 0, 0, 250}));
    EXPECT_EQ(pixel_at(picture, 20, 30), (Pixel{255, 255, 255, 191}));
    // The radius itself counts as inside: 20 away still paints 128, 21 away paints nothing.
    EXPECT_EQ(pixel_at(picture, 30, 50), (Pixel{255, 255, 255, 128}));
    EXPECT_EQ(pixel_at(picture, 30, 51), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(pixel_at(picture, 45, 45), (Pixel{0, 0, 0, 0}));  // 21.2 away
}

TEST(GlassPathPainterTest, SegmentSampleGivesTheCrossProfile) {
    RgbaImage picture = RgbaImage::filled(100, 100, 0, 0, 0, 0);
    // Horizontal segment: normal (0, 1), half width 20, reach 24.
    GlassPathPainter::_draw_radial_gradient_around_point(picture, 50, 50, -0.0, 1, 20);
    EXPECT_EQ(pixel_at(picture, 50, 50)[3], 255);
    EXPECT_EQ(pixel_at(picture, 74, 50)[3], 255);  // along the segment, 24 away
    EXPECT_EQ(pixel_at(picture, 75, 50)[3], 0);
    EXPECT_EQ(pixel_at(picture, 60, 60)[3], 191);
    EXPECT_EQ(pixel_at(picture, 50, 70)[3], 128);
    // This pixel is within the reach of 24 but 21 off the line, beyond the half width, so it stays
    // empty. Along the line the alpha does not fall at all, as (74, 50) shows.
    EXPECT_EQ(pixel_at(picture, 50, 71)[3], 0);
    // Here u = 16 / 20 = 0.8 and 255.5 - 102 = 153.5, cut to 153.
    EXPECT_EQ(pixel_at(picture, 66, 66)[3], 153);  // 22.6 away, 16 off the line
    EXPECT_EQ(pixel_at(picture, 68, 66)[3], 0);    // 24.08 away
}

// A cap picks its side by projection_length, the dot product of a pixel's offset from the cap
// point with the unit direction. A start cap paints the negative side, an end cap the positive
// one. In the first case (100, 85) gives (85 - 95) * 1 = -10 and is painted, while (100, 105)
// gives +10 and is not.
TEST(GlassPathPainterTest, DirectionalCapsReplaceAndTraceTheirProbes) {
    struct Case {
        const char* what;
        double cx, cy, dx, dy;
        bool is_start;
        std::vector<std::string> lines;
    };
    // Trace lines are compared whole, decimals included. The extra line with alpha and normal_dist
    // follows a painted probe at (100, 105) or (100, 205); the painted probe at (100, 85) has
    // none.
    const std::vector<Case> cases{
        {"start cap behind a downward path",
         100,
         95,
         0,
         10,
         true,
         {"DEBUG: 起点cap at (100.0, 95.0), 方向向量: (0.0, 10.0), 单位向量: (0.00, 1.00)",
          "DEBUG: 起点cap点(100, 85): projection_length=-10.00, 应该绘制: True, 实际绘制: True",
          "DEBUG: 起点cap点(100, 105): projection_length=10.00, 应该绘制: False, 实际绘制: False"}},
        {"start cap behind an upward path",
         100,
         95,
         0,
         -2.5,
         true,
         {"DEBUG: 起点cap at (100.0, 95.0), 方向向量: (0.0, -2.5), 单位向量: (0.00, -1.00)",
          "DEBUG: 起点cap点(100, 85): projection_length=10.00, 应该绘制: False, 实际绘制: False",
          "DEBUG: 起点cap点(100, 105): projection_length=-10.00, 应该绘制: True, 实际绘制: True",
          "DEBUG: 起点cap点(100, 105): 实际绘制了！alpha=255, normal_dist=0.00"}},
        {"end cap beyond an upward path",
         100,
         210,
         0,
         -1,
         false,
         {"DEBUG: 终点cap at (100.0, 210.0), 方向向量: (0.0, -1.0), 单位向量: (0.00, -1.00)",
          "DEBUG: 终点cap点(100, 205): projection_length=5.00, 应该绘制: True, 实际绘制: True",
          "DEBUG: 终点cap点(100, 205): 实际绘制了！alpha=255, normal_dist=0.00",
          "DEBUG: 终点cap点(100, 215): projection_length=-5.00, 应该绘制: False, 实际绘制: False"}},
        {"no direction: a round spot without trace", 100, 210, 0, 0, false, {}},
    };
    for (const Case& c : cases) {
        RgbaImage picture = RgbaImage::filled(300, 300, 0, 0, 0, 0);
        ConsoleLines trace;
        GlassPathPainter::_draw_directional_cap(picture, c.cx, c.cy, c.dx, c.dy, 20, c.is_start, &trace);
        EXPECT_EQ(trace.out, c.lines) << c.what;
        EXPECT_TRUE(trace.err.empty()) << c.what;
    }

    RgbaImage picture = RgbaImage::filled(300, 300, 0, 0, 0, 0);
    // The cap offers 191 here. A rule that keeps the higher alpha, as the round spot has, would
    // leave 255, so reading 191 afterwards proves that a cap overwrites.
    picture.pixel(110, 90)[3] = 255;
    GlassPathPainter::_draw_directional_cap(picture, 100, 95, 0, 10, 20, true);
    // Behind the start: the cross profile of the distance from the axis,
    // replacing what was there.
    EXPECT_EQ(pixel_at(picture, 110, 90), (Pixel{255, 255, 255, 191}));
    EXPECT_EQ(pixel_at(picture, 100, 76), (Pixel{255, 255, 255, 255}));
    // 19 off the axis gives u = 0.95 and 255.5 - 121.125 = 134.375, cut to 134. Pixel (100, 76) is
    // equally far from the cap point but on the axis, so it is full.
    EXPECT_EQ(pixel_at(picture, 119, 95), (Pixel{255, 255, 255, 134}));
    EXPECT_EQ(pixel_at(picture, 110, 100), (Pixel{0, 0, 0, 0}));  // ahead of the start
    EXPECT_EQ(pixel_at(picture, 100, 74), (Pixel{0, 0, 0, 0}));   // beyond the radius
}

// Replaces the whole of picture with a new 600 by 500 painting and returns the trace's out lines,
// so that a test can check lines and pixels of the same run. The err lines are not passed on.
std::vector<std::string> trace_of(const std::vector<std::string>& commands, RgbaImage& picture,
                                  long long width) {
    ConsoleLines trace;
    picture = paint_glass_path_picture(commands, width, 600, 500, &trace);
    return trace.out;
}

TEST(GlassPathDrawingTest, StraightStrokeOfWidthForty) {
    RgbaImage picture;
    const auto lines = trace_of({"moveto(100.0, 100.0)", "lineto(300.0, 100.0)"}, picture, 40);
    // Both start probes are level with the cap point, so their projection is 0, which a start cap
    // still paints. The probe 5 below the line has u = 0.25 and alpha 223. The end cap's probes at
    // x = 100 are 200 columns away from it, and just its heading is traced.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "DEBUG: 起点cap at (100.0, 100.0), 方向向量: (200.0, 0.0), 单位向量: (1.00, 0.00)",
                         "DEBUG: 起点cap点(100, 85): projection_length=0.00, 应该绘制: True, 实际绘制: True",
                         "DEBUG: 起点cap点(100, 105): projection_length=0.00, 应该绘制: True, 实际绘制: True",
                         "DEBUG: 起点cap点(100, 105): 实际绘制了！alpha=223, normal_dist=5.00",
                         "DEBUG: 终点cap at (300.0, 100.0), 方向向量: (200.0, 0.0), 单位向量: (1.00, 0.00)",
                     }));
    struct Case {
        int x, y, alpha;
    };
    const std::array<Case, 11> cases{{
        {200, 100, 255},
        {200, 95, 223},
        {200, 90, 191},
        {200, 120, 128},  // the hard edge at half_width
        {200, 80, 128},
        {200, 121, 0},
        {85, 100, 255},  // start cap: the cross profile, not a radial one
        {85, 110, 191},
        {76, 100, 255},  // the first sample reaches 24 pixels back
        {75, 100, 0},
        {325, 100, 0},
    }};
    for (const Case& c : cases) {
        // Painted pixels are pure white and vary in alpha alone, while untouched ones keep the
        // black, fully transparent fill, so alpha 0 needs its own expected colour.
        const Pixel expected =
            c.alpha == 0 ? Pixel{0, 0, 0, 0} : Pixel{255, 255, 255, static_cast<std::uint8_t>(c.alpha)};
        EXPECT_EQ(pixel_at(picture, c.x, c.y), expected) << c.x << ", " << c.y;
    }
}

TEST(GlassPathDrawingTest, WhatGetsCapsAndDots) {
    RgbaImage single;
    // One point makes no segment and so gives no direction: neither a cap nor a dot is painted.
    EXPECT_TRUE(trace_of({"moveto(100.0, 100.0)"}, single, 40).empty());
    EXPECT_EQ(single, RgbaImage::filled(600, 500, 0, 0, 0, 0));

    // A curve right after moveto: the start cap has no direction and becomes
    // a round spot, so only the end cap is traced.
    RgbaImage curve;
    const auto lines = trace_of({"moveto(100.0, 100.0)", "quadto(150.0, 0.0, 200.0, 100.0)"}, curve, 40);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("DEBUG: 终点cap at (200.0, 100.0)")) << lines[0];

    // A zero-length last step leaves the end cap without direction.
    RgbaImage zero_end;
    const auto zero_lines =
        trace_of({"moveto(100.0, 100.0)", "lineto(200.0, 100.0)", "lineto(200.0, 100.0)"}, zero_end, 40);
    // The four lines are the start cap's heading, its two probes and the alpha line, as for any
    // stroke leaving (100, 100) to the right. An end cap with a direction would add its own
    // heading.
    ASSERT_EQ(zero_lines.size(), 4u);
    EXPECT_TRUE(zero_lines[0].starts_with("DEBUG: 起点cap at"));

    // Around a right-angle turn the segments' samples at the corner point
    // fill the outer corner with their cross profile.
    RgbaImage turned;
    trace_of({"moveto(100.0, 100.0)", "lineto(200.0, 100.0)", "lineto(200.0, 200.0)"}, turned, 40);
    // (215, 85) is 15 off both segment lines and 21.2 from the corner, within the reach of 24, so
    // u = 0.75 gives 159. (218, 82) is 25.5 from the corner and stays empty, which rounds off the
    // tip.
    EXPECT_EQ(pixel_at(turned, 215, 85)[3], 159);
    EXPECT_EQ(pixel_at(turned, 212, 88)[3], 179);
    EXPECT_EQ(pixel_at(turned, 218, 82)[3], 0);
}

TEST(GlassPathDrawingTest, UnpaintableDrawingsFail) {
    struct Case {
        const char* what;
        std::vector<std::string> commands;
        long long width;
        int w, h;
    };
    // In the second case both coordinates are finite but 1e308 - (-1e308) is infinite, so checking
    // the points alone is not enough. The third is finite throughout and fails on the amount of
    // sampling.
    const std::vector<Case> cases{
        {"coordinates beyond any pixel box", {"moveto(0.0, 0.0)", "lineto(1e300, 1e300)"}, 40, 600, 500},
        {"a step that overflows", {"moveto(-1e308, 0.0)", "lineto(1e308, 0.0)"}, 40, 600, 500},
        {"too long to sample", {"moveto(0.0, 0.0)", "lineto(100000000.0, 0.0)"}, 40, 600, 500},
        {"zero width", {"moveto(0.0, 0.0)", "lineto(10.0, 0.0)"}, 0, 600, 500},
        {"empty picture", {"moveto(0.0, 0.0)", "lineto(10.0, 0.0)"}, 40, 0, 500},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(paint_glass_path_picture(c.commands, c.width, c.w, c.h), GlassError) << c.what;
    }
    RgbaImage picture = RgbaImage::filled(10, 10, 0, 0, 0, 0);
    // Command text admits finite numbers only, so the infinite point is handed straight to the
    // painter, which has to check its points itself.
    const std::vector<Point> not_finite{{0, 0}, {inf, 0}};
    EXPECT_THROW(GlassPathPainter::draw_glass_path(picture, not_finite, 40), GlassError);
}

// Far outside but paintable: clipped to nothing, also where a coordinate lies
// beyond any int pixel index while the other spans the picture.
TEST(GlassPathDrawingTest, FarSegmentsPaintNothing) {
    // 3000000000 exceeds 2147483647, the largest 32-bit int, and converting such a double to int
    // is undefined in C++, so clipping has to come before the conversion. Both painters must pass.
    const std::vector<std::vector<std::string>> far_paths{
        {"moveto(-5000.0, -5000.0)", "lineto(-4000.0, -5000.0)"},
        {"moveto(3000000000.0, 50.0)", "lineto(3000000000.0, 0.0)"},
        {"moveto(3000000000.0, -100.0)", "lineto(3000000000.0, 600.0)"},
        {"moveto(-3000000000.0, -100.0)", "lineto(-3000000000.0, 600.0)"},
        {"moveto(-100.0, 5000000000.0)", "lineto(700.0, 5000000000.0)"},
        {"moveto(-100.0, -5000000000.0)", "lineto(700.0, -5000000000.0)", "lineto(700.0, -5000000100.0)"},
    };
    for (const auto& commands : far_paths) {
        SCOPED_TRACE(commands[0]);
        EXPECT_EQ(paint_glass_path_picture(commands, 40, 60, 50), RgbaImage::filled(60, 50, 0, 0, 0, 0));
        RgbaImage direct = RgbaImage::filled(60, 50, 0, 0, 0, 0);
        GlassPathPainter::draw_glass_path_direct(direct, drawer_path_points(commands), 40);
        EXPECT_EQ(direct, RgbaImage::filled(60, 50, 0, 0, 0, 0));
    }
}

}  // namespace
}  // namespace glass

namespace glass {
namespace {

// Random drawer paths: lines with sharp turns, curves, zero-length steps,
// axis-aligned runs on whole and half pixels (where the profile's steps and
// the rim fall exactly on pixels), and stretches outside the picture.
std::vector<Point> random_drawer_path(std::mt19937& rng, int width, int height) {
    std::uniform_int_distribution<int> kind(0, 6);
    std::uniform_real_distribution<double> x(-60, width + 60);
    std::uniform_real_distribution<double> y(-60, height + 60);
    std::uniform_int_distribution<int> whole_x(0, width);
    std::uniform_int_distribution<int> whole_y(0, height);
    // The opening moveto guarantees at least one point, whatever the commands after it do.
    std::vector<std::string> commands{"moveto(" + std::to_string(whole_x(rng)) + ", " +
                                      std::to_string(whole_y(rng)) + ")"};
    const int count = std::uniform_int_distribution<int>(1, 8)(rng);
    const auto real = [](double v) { return std::to_string(v); };
    for (int i = 0; i < count; ++i) {
        switch (kind(rng)) {
            case 0:
                commands.push_back("lineto(" + real(x(rng)) + ", " + real(y(rng)) + ")");
                break;
            case 1:  // a horizontal and a vertical run on whole pixels
                // The first lineto brings the pen to row 40 and the second runs along it, so that
                // segment is exactly horizontal wherever the pen was before.
                commands.push_back("lineto(" + std::to_string(whole_x(rng)) + ", 40)");
                commands.push_back("lineto(" + std::to_string(whole_x(rng)) + ", 40)");
                commands.push_back("lineto(60, " + std::to_string(whole_y(rng)) + ")");
                break;
            case 2:  // a horizontal run on half pixels
                commands.push_back("lineto(" + std::to_string(whole_x(rng)) + ".5, 70.5)");
                commands.push_back("lineto(" + std::to_string(whole_x(rng)) + ".5, 70.5)");
                break;
            case 3:
                commands.push_back("quadto(" + real(x(rng)) + ", " + real(y(rng)) + ", " + real(x(rng)) +
                                   ", " + real(y(rng)) + ")");
                break;
            case 4:
                commands.push_back("cubicto(" + real(x(rng)) + ", " + real(y(rng)) + ", " + real(x(rng)) +
                                   ", " + real(y(rng)) + ", " + real(x(rng)) + ", " + real(y(rng)) + ")");
                break;
            case 5:
                commands.push_back("bezierto(" + real(x(rng)) + ", " + real(y(rng)) + ", " + real(x(rng)) +
                                   ", " + real(y(rng)) + ", " + real(x(rng)) + ", " + real(y(rng)) + ")");
                break;
            default:  // a zero-length step
                // After a command other than lineto this adds end, and since the walk stops there,
                // commands appended later add no points. Drawn first, it leaves the lone moveto
                // point.
                commands.push_back(commands.back().starts_with("lineto") ? commands.back() : "end");
        }
    }
    return drawer_path_points(commands);
}

TEST(GlassPathDrawingTest, FastSegmentsEqualTheDirectPainting) {
    // The generator runs on through the rounds, so a path depends on all draws before it, and a
    // failing round can be repeated only by running the earlier ones too.
    std::mt19937 rng(1215);
    const std::array<std::pair<int, int>, 3> sizes{{{240, 180}, {97, 131}, {160, 160}}};
    const std::array<double, 8> widths{1, 2, 3, 7, 10, 20, 40, 61};
    // 3 sizes and 8 widths share no factor, so the first 24 rounds meet all 24 pairs; the rest
    // repeat pairs with new paths.
    for (int round = 0; round < 40; ++round) {
        const auto [w, h] = sizes[round % sizes.size()];
        const auto points = random_drawer_path(rng, w, h);
        const double width = widths[round % widths.size()];
        RgbaImage fast = RgbaImage::filled(w, h, 0, 0, 0, 0);
        RgbaImage direct = RgbaImage::filled(w, h, 0, 0, 0, 0);
        GlassPathPainter::draw_glass_path(fast, points, width);
        GlassPathPainter::draw_glass_path_direct(direct, points, width);
        // Equal bytes are required, not close ones: an alpha off by one in a single rim pixel
        // fails the round.
        ASSERT_EQ(std::memcmp(fast.pixels.data(), direct.pixels.data(), fast.pixels.size()), 0)
            << "round " << round << ": " << testing::same_pixels(direct, fast).message();
    }
}

}  // namespace
}  // namespace glass
