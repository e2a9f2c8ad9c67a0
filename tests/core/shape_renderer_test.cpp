/*
 * Checks the strength field that get_close_shape_alpha lays over an outline's grid, which is zero
 * at the centroid and, for a region of 1, rises to 3.5 times the maximum ratio at the outline.
 * Small parsed paths supply worked values, grid sizes, empty results and refusals, and the grid,
 * mask and ray helpers are also called on their own. Seeded random outlines and hand-picked
 * awkward ones then go through both the renderer and close_shape_field_direct, whose floats must
 * agree bit for bit. Masks and distances are stored row by row, so a cell is read at y * width +
 * x.
 */
#include "outlines/shape_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "glass/errors.h"

namespace glass {
namespace {

// The strings are parsed and added in order, so a test can state an outline as text. An empty list
// gives a path with no commands.
VectorPath parse_lines(const std::vector<std::string>& lines) {
    VectorPath path;
    for (const auto& line : lines) {
        path.add_command(VectorPath::parse_command_string(line));
    }
    return path;
}

// Needs at least one point, because points[0] is read unconditionally. With close false no
// EndCommand is added, and the path simply stops at its last point.
VectorPath polygon_path(const std::vector<Point>& points, bool close = true) {
    VectorPath path;
    path.add_command(MoveCommand{points[0].x, points[0].y});
    for (std::size_t i = 1; i < points.size(); ++i) {
        path.add_command(LineToCommand{points[i].x, points[i].y});
    }
    if (close) {
        path.add_command(EndCommand{});
    }
    return path;
}

// Parsed on the first call and kept until the program ends, so the returned reference stays valid
// in every test. The centroid is the mean of the corners, (50,50), from which the expected values
// are measured.
const VectorPath& square() {
    static const VectorPath path =
        parse_lines({"move(0,0)", "lineto(100,0)", "lineto(100,100)", "lineto(0,100)", "end"});
    return path;
}

TEST(CloseShapeField, SquareWorkedValues) {
    struct Case {
        double region;
        int x;
        int y;
        float expected;
    };
    // With r the cell's distance from the centroid over the outline's distance on the same ray,
    // the value is 0.1 * (5.5r² - 2r³). At (75,50), r = 25/50 and the result is 0.1 * (1.375 -
    // 0.25) = 0.1125. Region 0.5 flattens the inner half and stretches the rest: at (90,50), r =
    // 0.8 becomes (0.8 - 0.5) / 0.5 = 0.6, giving 0.1548.
    const Case cases[] = {
        {1.0, 75, 50, 0.1125f}, {1.0, 10, 50, 0.2496f}, {1.0, 0, 50, 0.35f},       {1.0, 50, 0, 0.35f},
        {1.0, 0, 0, 0.35f},     {1.0, 50, 50, 0.0f},    {1.0, 99, 50, 0.3399816f}, {0.5, 90, 50, 0.1548f},
        {0.5, 0, 50, 0.35f},    {0.5, 25, 50, 0.0f},    {0.5, 75, 50, 0.0f},       {0.5, 50, 50, 0.0f},
        {0.0, 10, 50, 0.0f},    {0.0, 75, 50, 0.0f},    {0.0, 0, 50, 0.0f},
    };
    const GlassRenderer renderer(400, 400);
    for (const auto& c : cases) {
        const auto field = renderer.get_close_shape_alpha(square(), 0.1, 0, c.region);
        // The outline reaches x = 100, but a width of 100 ends at column 99. That is why the
        // table's rightmost cell has r = 49/50 = 0.98 and not 1.
        ASSERT_EQ(field.width, 100);
        ASSERT_EQ(field.height, 100);
        // Floats near 0.35 are about 3e-8 apart, so this tolerance allows only a few rounding
        // steps.
        EXPECT_NEAR(field.at(c.x, c.y), c.expected, 2e-7)
            << "region " << c.region << " cell " << c.x << "," << c.y;
    }
    // Along the centre row at region 0.5, every cell within 25 of the centroid is flat.
    const auto half = renderer.get_close_shape_alpha(square(), 0.1, 0, 0.5);
    for (int x = 25; x <= 75; ++x) {
        // Exact equality is meant: at x = 25 and x = 75, r is exactly 0.5, and the flat part must
        // include that border without leaving a tiny residue.
        EXPECT_EQ(half.at(x, 50), 0.0f) << x;
    }
}

TEST(CloseShapeField, StrengthCurveIsEvaluatedInFloat) {
    // Cell (10, 50) of the square: r = 0.8 exactly in double, 0.8f in float.
    const float r = 0.8f;
    // Operand types and order are part of the expectation. Working in double, or grouping the
    // products differently, can change the last bit, and EXPECT_EQ allows no difference.
    const float expected = 0.1f * (5.5f * r * r - 2.0f * r * r * r);
    const auto field = GlassRenderer(400, 400).get_close_shape_alpha(square(), 0.1);
    EXPECT_EQ(field.at(10, 50), expected);
    // At the outline r = 1 and the ratio is 3.5 * 0.1 in float, just above 0.35.
    EXPECT_EQ(field.at(0, 50), 0.1f * (5.5f - 2.0f));
}

TEST(CloseShapeField, CentroidFollowsTheSamples) {
    const VectorPath quad = parse_lines({"move(0,0)", "lineto(100,0)", "quadto(100,100, 0,100)", "end"});
    const CloseShapeGrid grid = close_shape_grid(quad, 0);
    // The move and the line give one point each and the curve gives 100 samples, hence 102. The
    // end command adds none.
    EXPECT_EQ(grid.polygon.size(), 102u);
    // The centroid is the plain mean of the points, not the centre of area. The curve's x is 100(1
    // - t²), which sums to 6616.5 over t = 0.01 to 1; adding the corner at 100 gives 6716.5 / 102
    // = 65.848.
    EXPECT_NEAR(grid.centroid.x, 65.848, 5e-4);
    EXPECT_NEAR(grid.centroid.y, 65.848, 5e-4);
    EXPECT_EQ(grid.width, 100);
    EXPECT_EQ(grid.height, 100);
}

TEST(CloseShapeField, PaddingWidensTheGridAndShiftsTheOutline) {
    const auto field = GlassRenderer(400, 400).get_close_shape_alpha(square(), 0.1, 5);
    // Padding counts on both sides, 100 + 2 * 5, and moves the outline by 5, so the centroid lands
    // on cell (55,55).
    ASSERT_EQ(field.width, 110);
    ASSERT_EQ(field.height, 110);
    EXPECT_NEAR(field.at(5, 55), 0.35f, 2e-7);  // left edge
    EXPECT_NEAR(field.at(80, 55), 0.1125f, 2e-7);
    EXPECT_EQ(field.at(2, 55), 0.0f);    // margin
    EXPECT_EQ(field.at(107, 55), 0.0f);  // margin beyond the right edge
    // The right edge, x = 100, now has a column of its own at 5 + 100. Without padding it lies
    // just past the grid.
    EXPECT_NEAR(field.at(105, 55), 0.35f, 2e-7);
}

TEST(CloseShapeField, OpenOutlineIsClosedByItsLastEdge) {
    // Triangle (0,0), (100,0), (0,100) without a segment back to the start.
    const VectorPath open = parse_lines({"move(0,0)", "lineto(100,0)", "lineto(0,100)"});
    const CloseShapeGrid grid = close_shape_grid(open, 0);
    const auto mask = GlassRenderer::_point_in_polygon_mask(grid.polygon, grid.width, grid.height);
    const auto inside = [&](int x, int y) { return mask[static_cast<std::size_t>(y) * grid.width + x] != 0; };
    EXPECT_TRUE(inside(0, 50));  // on the closing edge
    EXPECT_TRUE(inside(0, 99));
    EXPECT_TRUE(inside(10, 10));
    EXPECT_TRUE(inside(50, 50));  // on the hypotenuse
    EXPECT_FALSE(inside(51, 50));
    EXPECT_FALSE(inside(99, 99));
}

TEST(CloseShapeField, CellsOnEveryEdgeCountAsInside) {
    // A diamond whose slanted edges pass through whole cells: every such cell
    // is inside, on each of the four edges, and the cells just outside are not.
    const VectorPath diamond =
        parse_lines({"move(50,0)", "lineto(100,50)", "lineto(50,100)", "lineto(0,50)", "end"});
    const CloseShapeGrid grid = close_shape_grid(diamond, 0);
    ASSERT_EQ(grid.width, 100);
    const auto mask = GlassRenderer::_point_in_polygon_mask(grid.polygon, grid.width, grid.height);
    const auto inside = [&](int x, int y) { return mask[static_cast<std::size_t>(y) * grid.width + x] != 0; };
    for (int i = 1; i < 50; ++i) {
        EXPECT_TRUE(inside(50 + i, i)) << i;        // top-right edge
        EXPECT_TRUE(inside(50 - i, i)) << i;        // top-left edge
        EXPECT_TRUE(inside(i, 50 + i)) << i;        // bottom-left edge
        EXPECT_TRUE(inside(50 + i, 100 - i)) << i;  // bottom-right edge
        // At i = 49 the cell would be (100,49), past the last column. Its index, 4900 + 100, is
        // that of (0,50), a vertex that counts as inside, so the check would fail for the wrong
        // reason.
        if (51 + i < 100) {
            EXPECT_FALSE(inside(51 + i, i)) << i;
        }
        EXPECT_FALSE(inside(49 - i, i)) << i;
    }
    const auto field = GlassRenderer(400, 400).get_close_shape_alpha(diamond, 0.1);
    // An edge cell has r = 1 and so takes the full 0.35. A cell wrongly masked as outside would
    // read 0 here.
    EXPECT_NEAR(field.at(75, 25), 0.35f, 2e-7);
    EXPECT_NEAR(field.at(25, 75), 0.35f, 2e-7);
}

TEST(CloseShapeField, OutlinesWithoutAreaGiveAnEmptyField) {
    // Fewer than three points is an empty outline whatever their coordinates, so the last case
    // returns an empty field although an infinite coordinate in a three-point outline throws.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"move(5,5)", "end"},
        {"move(0,0)", "lineto(10,10)", "end"},                             // two points
        {"move(0,0)", "lineto(10,0)", "lineto(20,0)", "end"},              // along one line
        {"move(0,0)", "lineto(0,10)", "lineto(0,20)", "end"},              // vertical line
        {"move(0,0)", "lineto(0.5,10)", "lineto(0,20)", "end"},            // half a pixel wide
        {"move(0,0)", "lineto(10,0.9)", "lineto(20,0)", "end"},            // under a pixel high
        {"lineto(1,1)", "lineto(5,9)", "lineto(9,1)", "end"},              // no move: no outline
        {"move(0,0)", "lineto(1" + std::string(400, '0') + ",5)", "end"},  // two points, one infinite
    };
    for (const auto& lines : cases) {
        const VectorPath path = parse_lines(lines);
        const auto field = GlassRenderer(400, 400).get_close_shape_alpha(path, 0.1);
        // Both sides must be zero even when only one extent vanishes: the line from (0,0) to
        // (20,0) gives 0 x 0, not 20 x 0.
        EXPECT_EQ(field.width, 0);
        EXPECT_EQ(field.height, 0);
        EXPECT_TRUE(field.cells.empty());
        EXPECT_EQ(close_shape_field_direct(path, 0.1).width, 0);
    }
}

TEST(CloseShapeField, RefusesOutlinesItCannotSize) {
    // A 1 followed by 400 zeros is beyond the largest double, about 1.8e308, so it is read as
    // infinity.
    const std::string huge = "1" + std::string(400, '0');
    const std::vector<std::vector<std::string>> cases = {
        {"move(0,0)", "lineto(" + huge + ",0)", "lineto(0,10)", "end"},            // infinite coordinate
        {"move(0,0)", "bezierto(" + huge + ",0,5,5,0,10)", "lineto(5,0)", "end"},  // samples become NaN
        {"move(0,0)", "lineto(100000,0)", "lineto(0,10)", "end"},                  // too wide
        {"move(0,0)", "lineto(10,0)", "lineto(0,70000)", "end"},                   // too high
        {"move(0,0)", "lineto(10000,0)", "lineto(0,10000)", "end"},                // too many cells
    };
    for (const auto& lines : cases) {
        const VectorPath path = parse_lines(lines);
        EXPECT_THROW(GlassRenderer(400, 400).get_close_shape_alpha(path, 0.1), GlassError) << lines[1];
        EXPECT_THROW(close_shape_field_direct(path, 0.1), GlassError) << lines[1];
    }
    // Padding is bounded too. 70000 would make each side 100 + 140000 cells, and -70000 would make
    // it negative.
    EXPECT_THROW(GlassRenderer(400, 400).get_close_shape_alpha(square(), 0.1, 70000), GlassError);
    EXPECT_THROW(GlassRenderer(400, 400).get_close_shape_alpha(square(), 0.1, -70000), GlassError);

    VectorPath many;
    many.add_command(MoveCommand{0, 0});
    for (int i = 0; i < 19'999; ++i) {
        // Each curve adds 100 points, so 19,999 of them and the move make 1,999,901. One more
        // curve gives 2,000,001, which is refused. The path stays within 2 by 0.5 units, so its
        // extent cannot be the cause.
        many.add_command(QuadraticToCommand{1, 1, 2, 0});
    }
    EXPECT_NO_THROW(close_shape_grid(many, 0));  // 1,999,901 points
    many.add_command(QuadraticToCommand{1, 1, 2, 0});
    EXPECT_THROW(close_shape_grid(many, 0), GlassError);
}

TEST(CloseShapeField, RayDistanceAndMaskHelpersOverTheWholeGrid) {
    const CloseShapeGrid grid = close_shape_grid(square(), 0);
    const auto distance = GlassRenderer::_ray_polygon_intersection_distance(grid.polygon, grid.centroid,
                                                                            grid.width, grid.height);
    ASSERT_EQ(distance.size(), 10000u);
    const auto at = [&](int x, int y) { return distance[static_cast<std::size_t>(y) * 100 + x]; };
    // With 1 as the stand-by distance, dividing the cell's own distance by it gives 0/1 = 0 at the
    // centroid instead of 0/0.
    EXPECT_EQ(at(50, 50), 1.0);  // the centroid's own cell meets nothing
    // The distance runs from the centroid to the outline, not from the cell: (75,50) is 25 away
    // from the centre, yet the value is 50.
    EXPECT_EQ(at(75, 50), 50.0);
    EXPECT_EQ(at(50, 10), 50.0);
    EXPECT_NEAR(at(0, 0), 50 * std::numbers::sqrt2, 1e-12);
    const auto mask = GlassRenderer::_point_in_polygon_mask(grid.polygon, 100, 100);
    EXPECT_EQ(std::count(mask.begin(), mask.end(), 1), 10000);
    // The point comes first, then the two segment ends. A point on the line but past an end,
    // (0,101), is off the segment, as is (1,40) beside it.
    EXPECT_TRUE(GlassRenderer::_point_on_line_segment(0, 40, 0, 100, 0, 0));
    EXPECT_FALSE(GlassRenderer::_point_on_line_segment(0, 101, 0, 100, 0, 0));
    EXPECT_FALSE(GlassRenderer::_point_on_line_segment(1, 40, 0, 100, 0, 0));
    // Two points enclose nothing, so even cells lying on the segment between them stay 0.
    EXPECT_TRUE(GlassRenderer::_point_in_polygon_mask(std::vector<Point>{{0, 0}, {5, 5}}, 4, 4) ==
                std::vector<std::uint8_t>(16, 0));
}

// ---------------------------------------------------------------------------
// The fast field against the direct evaluation, byte for byte.

class Outlines {
public:
    explicit Outlines(std::uint32_t seed) : rng_(seed) {}

    // Dividing the 32-bit draw by 2^32 gives a fraction below 1, so hi is not reached. The
    // standard fixes the engine's output but not that of its distribution classes, which is why
    // the scaling is done by hand.
    double uniform(double lo, double hi) { return lo + (hi - lo) * (rng_() / 4294967296.0); }
    // Both ends are included, so whole(0, 2) gives 0, 1 or 2. hi must not be less than lo, or the
    // modulus is zero or wraps round.
    int whole(int lo, int hi) {
        return lo + static_cast<int>(rng_() % static_cast<std::uint32_t>(hi - lo + 1));
    }

    // Points on a wobbly ellipse at increasing angles; `whole_numbers` snaps
    // them so that rays and edges meet exactly at vertices.
    std::vector<Point> ring(int n, double rx, double ry, double wobble, bool whole_numbers, Point c) {
        std::vector<Point> pts;
        const double start = uniform(0, 2 * std::numbers::pi);
        for (int i = 0; i < n; ++i) {
            // Point i stays within the first 80% of its own slot of 1/n turn, so the angles
            // strictly increase and neighbours keep at least a fifth of a slot between them.
            const double a = start + 2 * std::numbers::pi * (i + uniform(0, 0.8)) / n;
            // With a wobble of 0 the factor is exactly 1 and the points lie on the ellipse, which
            // makes the ring convex until it is rounded.
            const double f = 1 + uniform(-wobble, wobble);
            Point p{c.x + rx * f * std::cos(a), c.y + ry * f * std::sin(a)};
            if (whole_numbers) {
                p = {std::round(p.x), std::round(p.y)};
            }
            pts.push_back(p);
        }
        return pts;
    }

    std::vector<Point> star(int spikes, double outer, double inner, Point c) {
        std::vector<Point> pts;
        for (int i = 0; i < 2 * spikes; ++i) {
            const double a = std::numbers::pi * i / spikes;
            // Even points take the outer radius and odd ones the inner, each varied by up to 15%.
            // For 55 and 15 the ranges are about 47 to 63 and 13 to 17, so the spikes never
            // vanish.
            const double r = (i % 2 == 0 ? outer : inner) * (1 + uniform(-0.15, 0.15));
            pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
        }
        return pts;
    }

    // The points are joined in the order drawn, with no sorting by angle, so edges are free to
    // cross.
    std::vector<Point> scatter(int n, double size) {
        std::vector<Point> pts;
        for (int i = 0; i < n; ++i) {
            pts.push_back({uniform(0, size), uniform(0, size)});
        }
        return pts;
    }

    // Axis-aligned staircase with whole-number corners, doubled back on itself.
    std::vector<Point> staircase(int steps, int size) {
        std::vector<Point> pts{{0, 0}};
        int x = 0;
        int y = 0;
        for (int i = 0; i < steps; ++i) {
            // size / steps is a whole-number division and must be at least 1. With 10 steps and
            // size 80 each move is 1 to 8, so neither coordinate passes 80.
            x += whole(1, size / steps);
            pts.push_back({static_cast<double>(x), static_cast<double>(y)});
            y += whole(1, size / steps);
            pts.push_back({static_cast<double>(x), static_cast<double>(y)});
        }
        // Returns to x = 0 at the final height, so that the closing edge runs straight down the y
        // axis to the start.
        pts.push_back({0, static_cast<double>(y)});
        return pts;
    }

    VectorPath curved(int pieces, double radius, Point c) {
        VectorPath path;
        const auto at = [&](double a, double r) {
            return Point{c.x + r * std::cos(a), c.y + r * std::sin(a)};
        };
        const Point p0 = at(0, radius);
        path.add_command(MoveCommand{p0.x, p0.y});
        for (int i = 1; i <= pieces; ++i) {
            const double a0 = 2 * std::numbers::pi * (i - 1) / pieces;
            const double a1 = 2 * std::numbers::pi * i / pieces;
            // The last piece ends at angle 2π but at a radius of its own, so it rarely meets the
            // starting point; the end command has to close the gap.
            const Point end = at(a1, radius * uniform(0.6, 1.0));
            const Point k1 = at(a0 + (a1 - a0) * 0.3, radius * uniform(0.3, 1.4));
            const Point k2 = at(a0 + (a1 - a0) * 0.7, radius * uniform(0.3, 1.4));
            switch (whole(0, 2)) {
                case 0:
                    path.add_command(QuadraticToCommand{k1.x, k1.y, end.x, end.y});
                    break;
                case 1:
                    path.add_command(BezierToCommand{k1.x, k1.y, k2.x, k2.y, end.x, end.y});
                    break;
                default:
                    path.add_command(LineToCommand{end.x, end.y});
                    break;
            }
        }
        path.add_command(EndCommand{});
        return path;
    }

private:
    std::mt19937 rng_;
};

struct FieldCase {
    std::string name;
    VectorPath path;
};

// Builds one outline of each of eight kinds from a single generator. The cases share its state, so
// adding or reordering a draw changes the shapes that come after it.
std::vector<FieldCase> random_outlines(std::uint32_t seed) {
    Outlines gen(seed);
    std::vector<FieldCase> cases;
    cases.push_back(
        {"convex", polygon_path(gen.ring(gen.whole(3, 40), gen.uniform(20, 60), gen.uniform(20, 60), 0, false,
                                         {gen.uniform(-300, 300), gen.uniform(-300, 300)}))});
    cases.push_back({"wobbly", polygon_path(gen.ring(gen.whole(20, 200), 50, 45, 0.3, false, {70, 70}))});
    cases.push_back({"whole-vertex ring", polygon_path(gen.ring(gen.whole(4, 16), gen.whole(10, 40),
                                                                gen.whole(10, 40), 0, true, {0, 0}))});
    cases.push_back({"star", polygon_path(gen.star(gen.whole(3, 12), 55, 15, {0, 0}))});
    cases.push_back({"self-intersecting", polygon_path(gen.scatter(gen.whole(3, 12), 90))});
    cases.push_back({"staircase", polygon_path(gen.staircase(gen.whole(2, 10), 80))});
    cases.push_back({"curved", gen.curved(gen.whole(2, 5), 45, {10, -20})});
    std::vector<Point> doubled = gen.ring(gen.whole(3, 10), 40, 30, 0.1, true, {50, 50});
    std::vector<Point> repeated;
    for (const Point& p : doubled) {
        repeated.push_back(p);
        // Pushing each point twice puts a zero-length edge after every corner, and a coin toss
        // then decides whether the path has an end command.
        repeated.push_back(p);
    }
    cases.push_back({"duplicate points", polygon_path(repeated, gen.whole(0, 1) == 1)});
    return cases;
}

void expect_same_bytes(const RatioField<float>& fast, const RatioField<float>& direct) {
    // These ASSERTs leave only this helper, not the calling test, and they must come before the
    // loop, which indexes both fields by the size of one.
    ASSERT_EQ(fast.width, direct.width);
    ASSERT_EQ(fast.height, direct.height);
    ASSERT_EQ(fast.cells.size(), direct.cells.size());
    std::size_t differing = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < fast.cells.size(); ++i) {
        // Comparing bytes tells 0.0 from -0.0 and lets identical NaNs match; == would do neither.
        if (std::memcmp(&fast.cells[i], &direct.cells[i], sizeof(float)) != 0) {
            if (differing++ == 0) {
                first = i;
            }
        }
    }
    // The streamed values are evaluated only when the check fails, so an empty field is never
    // indexed here.
    EXPECT_EQ(differing, 0u) << "first at x=" << first % std::max(fast.width, 1)
                             << " y=" << first / std::max(fast.width, 1) << ": " << fast.cells[first]
                             << " vs " << direct.cells[first];
}

TEST(CloseShapeFieldFast, MatchesDirectOnRandomOutlines) {
    const double regions[] = {1.0, 0.5, 0.0, 0.37};
    const long long paddings[] = {0, 3};
    const GlassRenderer renderer(400, 400);
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        for (const auto& c : random_outlines(seed)) {
            // The settings follow from the seed: seed 3 gives region 0.37, padding 3 and ratio
            // 0.2, while seed 4 gives region 1.0, padding 0 and ratio 0.1.
            const double region = regions[seed % 4];
            const long long padding = paddings[(seed / 2) % 2];
            const double max_ratio = seed % 3 == 0 ? 0.2 : 0.1;
            // Failures are reported at lines inside expect_same_bytes, so this trace is what tells
            // which outline and settings failed.
            SCOPED_TRACE(c.name + " seed " + std::to_string(seed) + " region " + std::to_string(region) +
                         " padding " + std::to_string(padding));
            expect_same_bytes(renderer.get_close_shape_alpha(c.path, max_ratio, padding, region),
                              close_shape_field_direct(c.path, max_ratio, padding, region));
        }
    }
}

TEST(CloseShapeFieldFast, MatchesDirectOnEdgesThroughTheCentroid) {
    // A bow tie crosses itself at its centroid, a square's rays from its
    // whole-number centroid pass through every vertex, a dart has edges whose
    // lines pass within a cell of the centroid.
    const std::vector<std::vector<Point>> outlines = {
        {{0, 0}, {100, 100}, {100, 0}, {0, 100}},
        {{0, 0}, {60, 0}, {60, 60}, {0, 60}},
        {{30, 0}, {60, 30}, {30, 60}, {0, 30}},
        {{0, 0}, {80, 40}, {0, 80}, {40.5, 40.2}},
        {{0, 0}, {80, 0}, {80, 80}, {40, 40}, {0, 80}},
        {{10, 10}, {10, 10}, {70, 10}, {70, 10}, {70, 70}, {10, 70}, {10, 10}},
    };
    const GlassRenderer renderer(400, 400);
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        for (const double region : {1.0, 0.0, 0.5}) {
            SCOPED_TRACE("outline " + std::to_string(i) + " region " + std::to_string(region));
            const VectorPath path = polygon_path(outlines[i]);
            expect_same_bytes(renderer.get_close_shape_alpha(path, 0.1, 0, region),
                              close_shape_field_direct(path, 0.1, 0, region));
            expect_same_bytes(renderer.get_close_shape_alpha(path, 0.1, 2, region),
                              close_shape_field_direct(path, 0.1, 2, region));
        }
    }
}

// A zigzag whose every edge crosses the grid: each ray may meet most edges,
// so its field costs cells x edges. Small, it is made (and equals the direct
// evaluation); with 20,000 edges over 400 x 399 cells it is refused before
// the boundary search runs.
TEST(CloseShapeField, RefusesOutlinesTooIntricateForTheirGrid) {
    const auto zigzag = [](int edges, int side) {
        std::vector<Point> points{{0, 0}};
        for (int i = 0; i < edges; ++i) {
            // The whole-number division gives runs of points the same height. For 20,000 edges and
            // side 400, 50 points share each row and the last is at 19999 * 400 / 20000 = 399,
            // hence the 399 rows.
            points.push_back({static_cast<double>((i % 2) * side), static_cast<double>(i * side / edges)});
        }
        return polygon_path(points);
    };
    const VectorPath small = zigzag(200, 100);
    expect_same_bytes(GlassRenderer(400, 400).get_close_shape_alpha(small, 0.1),
                      close_shape_field_direct(small, 0.1));
    try {
        // Testing each edge for each cell would take 400 * 399 * 20000, about 3.2 billion tests,
        // against just under 2 million for the small zigzag.
        GlassRenderer(400, 400).get_close_shape_alpha(zigzag(20000, 400), 0.1);
        ADD_FAILURE() << "the zigzag was not refused";
    } catch (const GlassError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "the outline is too intricate for its 400 x 399 grid: it needs more than 1000000000 edge "
                  "tests; use fewer points or a smaller outline");
    }
}

TEST(CloseShapeFieldFast, MatchesDirectOnADenseOutline) {
    Outlines gen(2024);
    // 800 points on this ellipse are only about 0.7 apart along it, while the radius swings by up
    // to 25%, so many edges run steeply inwards or outwards across many cells.
    const VectorPath path = polygon_path(gen.ring(800, 90, 80, 0.25, false, {0, 0}));
    expect_same_bytes(GlassRenderer(400, 400).get_close_shape_alpha(path, 0.2, 1, 0.8),
                      close_shape_field_direct(path, 0.2, 1, 0.8));
}

}  // namespace
}  // namespace glass
