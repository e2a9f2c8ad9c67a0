// Drawings of several rings: every subpath its own ring, the fill rule, and
// each piece of the filled area its own lens.

#include "outlines/drawing_glass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fields/glass_generator.h"
#include "glass/errors.h"
#include "glass/glass_recipe.h"
#include "outlines/shape_renderer.h"
#include "svg/svg_import.h"

namespace glass {
namespace {

using Ring = std::vector<Point>;

// The corners run along the top first, which is clockwise where y grows downward. Passing false
// reverses the same four points, so the area stays and just the winding direction changes, which
// matters to FillRule::nonzero but not to evenodd. The first corner is not repeated at the end.
Ring rect(double x0, double y0, double x1, double y1, bool clockwise = true) {
    Ring r{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    if (!clockwise) {
        std::reverse(r.begin(), r.end());
    }
    return r;
}

struct Pair {
    int dx;
    int dy;
};

// Cells lie row by row, two bytes each, dx then dy. In a glass 80 wide, cell (3, 2) starts at byte
// 2 * (2 * 80 + 3) = 326. The casts to int8_t bring back the sign, so a byte of 255 reads as -1.
// Nothing checks bounds: the caller keeps x and y inside the glass.
Pair pair_at(const GlassBuffer& glass, int x, int y) {
    const std::uint8_t* p = glass.pair_data() + 2 * (static_cast<std::size_t>(y) * glass.width() + x);
    return {static_cast<std::int8_t>(p[0]), static_cast<std::int8_t>(p[1])};
}

bool zero_at(const GlassBuffer& glass, int x, int y) {
    const Pair p = pair_at(glass, x, y);
    return p.dx == 0 && p.dy == 0;
}

// The default ratio of 0.2 is strength 100 on the scale used further down, where ratio = strength
// / 500.
GlassBuffer glass_of(const std::vector<FilledRings>& drawing, double max_ratio = 0.2, double region = 1.0) {
    return drawing_lens(drawing, region).glass(max_ratio);
}

// The reference for the lens tests. It goes through VectorPath and GlassRenderer and never calls
// drawing_lens, so equal bytes mean two separate routes agree. The ring needs at least one point,
// since ring[0] is read unchecked.
GlassBuffer outline_glass_alone(const Ring& ring, double max_ratio = 0.2, double region = 1.0) {
    VectorPath path;
    path.add_command(MoveCommand{ring[0].x, ring[0].y});
    for (std::size_t i = 1; i < ring.size(); ++i) {
        path.add_command(LineToCommand{ring[i].x, ring[i].y});
    }
    path.add_command(EndCommand{});
    return GlassGenerator::generate_close_shape_glass(
        GlassRenderer(400, 400).get_close_shape_alpha(path, max_ratio, 0, region));
}

// The fixed seed repeats the same 200 paths on each run. Records per path go from 1 to 17, so a
// path of a lone move is covered too.
TEST(VectorPathRings, EachMoveStartsARingAndTheRingsJoinedAreTheOutline) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
    std::uniform_int_distribution<int> kind(0, 4);
    for (int round = 0; round < 200; ++round) {
        VectorPath path;
        std::size_t moves = 0;
        const int records = 1 + round % 17;
        for (int i = 0; i < records; ++i) {
            const auto p = [&] { return coordinate(random); };
            // The first record is forced to be a move, so no drawing comes before a ring has
            // started and the count of moves is the expected count of rings.
            switch (i == 0 ? 0 : kind(random)) {
                case 0:
                    path.add_command(MoveCommand{p(), p()});
                    ++moves;
                    break;
                case 1:
                    path.add_command(LineToCommand{p(), p()});
                    break;
                case 2:
                    path.add_command(QuadraticToCommand{p(), p(), p(), p()});
                    break;
                case 3:
                    path.add_command(BezierToCommand{p(), p(), p(), p(), p(), p()});
                    break;
                default:
                    path.add_command(CubicToCommand{p(), p(), p(), p(), p(), p()});
                    break;
            }
        }
        path.add_command(EndCommand{});
        const auto rings = path.get_rings();
        // Two moves in a row must still give two rings, the first holding a single point. Stopping
        // here on a mismatch keeps the join below from reporting the same fault again.
        ASSERT_EQ(rings.size(), moves);
        std::vector<Point> joined;
        for (const auto& ring : rings) {
            joined.insert(joined.end(), ring.begin(), ring.end());
        }
        // The points are compared exactly, so splitting into rings may neither add a closing point
        // nor drop or reorder the points made from curves.
        EXPECT_EQ(joined, path.get_all_points()) << "round " << round;
    }
}

// The second run of lines has no move of its own. Its ring must begin at (0, 0), where the end
// returned to, and not at (10, 10), the last point drawn.
TEST(VectorPathRings, DrawingAfterAnEndStartsARingAtTheClosedRingsStart) {
    VectorPath path;
    path.add_command(MoveCommand{0, 0});
    path.add_command(LineToCommand{10, 0});
    path.add_command(LineToCommand{10, 10});
    path.add_command(EndCommand{});
    path.add_command(LineToCommand{-10, 0});
    path.add_command(LineToCommand{-10, -10});
    path.add_command(EndCommand{});
    const auto rings = path.get_rings();
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[1], (Ring{{0, 0}, {-10, 0}, {-10, -10}}));
}

TEST(DrawingLens, OneRingIsTheOutlineFieldByteForByte) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> radius(20.0, 70.0);
    for (int round = 0; round < 20; ++round) {
        Ring ring;
        const int n = 5 + round;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * 3.14159265358979 * i / n;
            const double r = radius(random);
            // Angles rise steadily while the radius jumps between 20 and 70, so the ring is often
            // concave but never crosses itself. The shift of 0.37 per round moves the ring to
            // fractional positions.
            ring.push_back({100 + r * std::cos(a) + 0.37 * round, 80 + r * std::sin(a)});
        }
        // With one ring that doesn't cross itself, both fill rules give the same area, so the
        // choice of evenodd has no effect here.
        const std::vector<FilledRings> drawing{{{ring}, FillRule::evenodd, {}}};
        for (const double region : {1.0, 0.6}) {
            EXPECT_EQ(glass_of(drawing, 0.1, region).vector(),
                      outline_glass_alone(ring, 0.1, region).vector())
                << "round " << round;
        }
    }
}

// Two squares apart, in one list or as two elements: two lenses, each the
// square's own glass, and nothing between them.
TEST(DrawingLens, DisjointSquaresAreTwoLensesEachItsOwnOutline) {
    // Both squares are 30 by 40, so one reference glass serves for both.
    const Ring left = rect(10, 10, 40, 50);
    const Ring right = rect(60, 10, 90, 50);
    // The first drawing is one element with two rings, the second two elements with one ring each.
    // Both must come out the same.
    const std::vector<std::vector<FilledRings>> drawings = {
        {{{left, right}, FillRule::evenodd, {}}},
        {{{left}, FillRule::nonzero, {}}, {{right}, FillRule::nonzero, {}}},
    };
    const GlassBuffer alone = outline_glass_alone(left);
    for (const auto& drawing : drawings) {
        const DrawingLens lens = drawing_lens(drawing, 1.0);
        EXPECT_EQ(lens.pieces(), 2u);
        const GlassBuffer glass = lens.glass(0.2);
        // The glass covers the box round both squares: x from 10 to 90 and y from 10 to 50, hence
        // 80 by 40.
        ASSERT_EQ(glass.width(), 80);
        ASSERT_EQ(glass.height(), 40);
        for (int y = 0; y < alone.height(); ++y) {
            for (int x = 0; x < alone.width(); ++x) {
                const Pair a = pair_at(alone, x, y);
                const Pair l = pair_at(glass, x, y);
                // The right square starts at x = 60 and the box at 10, so its cells begin at
                // column 50.
                const Pair r = pair_at(glass, x + 50, y);
                ASSERT_TRUE(a.dx == l.dx && a.dy == l.dy && a.dx == r.dx && a.dy == r.dy)
                    << "cell " << x << "," << y;
            }
        }
        for (int y = 0; y < glass.height(); ++y) {
            // The gap from x = 40 to 60 is columns 30 to 49. Column 30, which touches the left
            // square's edge, is left out of the check.
            for (int x = 31; x < 50; ++x) {
                ASSERT_TRUE(zero_at(glass, x, y)) << "gap cell " << x << "," << y;
            }
        }
    }
}

// One way of drawing a square within a square, with whether the inner one should come out as a
// hole.
struct HoleCase {
    const char* name;
    FillRule rule;
    bool inner_clockwise;
    bool hole;
};

TEST(DrawingLens, AHoleIsOutsideAsTheFillRuleSays) {
    const HoleCase cases[] = {
        {"even-odd", FillRule::evenodd, true, true},
        {"nonzero, inner ring the same way round", FillRule::nonzero, true, false},
        {"nonzero, inner ring the other way round", FillRule::nonzero, false, true},
    };
    // Inside the inner square evenodd counts two rings, which is even and so outside. Nonzero adds
    // the directions: 1 + 1 = 2 is filled, 1 - 1 = 0 is a hole.
    for (const HoleCase& c : cases) {
        const std::vector<FilledRings> drawing{
            {{rect(0, 0, 100, 100), rect(30, 30, 70, 70, c.inner_clockwise)}, c.rule, {}}};
        const DrawingLens lens = drawing_lens(drawing, 1.0);
        // One piece in each case: a solid square, or a square frame whose hole doesn't split it.
        EXPECT_EQ(lens.pieces(), 1u) << c.name;
        const GlassBuffer glass = lens.glass(0.2);
        ASSERT_EQ(glass.width(), 100) << c.name;
        // The hole's inside, and a cell of the ring between it and the edge.
        bool hole_all_zero = true;
        // The inner square spans 30 to 70. Its first row and column are skipped, as they touch the
        // edge.
        for (int y = 31; y < 70; ++y) {
            for (int x = 31; x < 70; ++x) {
                hole_all_zero = hole_all_zero && zero_at(glass, x, y);
            }
        }
        // The flag covers the whole area because a filled square may have some zero cells of its
        // own, such as near its centre. One cell with an offset is enough to show it is filled.
        EXPECT_EQ(hole_all_zero, c.hole) << c.name;
        // Cell (10, 20) lies in the filled band in all three cases, so a glass of nothing but
        // zeros can't pass.
        EXPECT_FALSE(zero_at(glass, 10, 20)) << c.name;
    }
}

// Windings from the outside in are 1, then 1 - 1 = 0 for the hole, then 0 + 1 = 1 for the dot. The
// dot touches nothing filled, so it must match the glass of the same square drawn alone.
TEST(DrawingLens, ADotInARingHoleIsAPieceWithItsOwnCentre) {
    const std::vector<FilledRings> drawing{
        {{rect(0, 0, 120, 120), rect(20, 20, 100, 100, false), rect(50, 50, 70, 70)}, FillRule::nonzero, {}}};
    const DrawingLens lens = drawing_lens(drawing, 1.0);
    EXPECT_EQ(lens.pieces(), 2u);
    const GlassBuffer glass = lens.glass(0.2);
    const GlassBuffer dot = outline_glass_alone(rect(50, 50, 70, 70));
    for (int y = 0; y < dot.height(); ++y) {
        for (int x = 0; x < dot.width(); ++x) {
            const Pair a = pair_at(dot, x, y);
            // The drawing's box starts at 0, so the dot's own cell (0, 0) is cell (50, 50) here.
            const Pair b = pair_at(glass, x + 50, y + 50);
            ASSERT_TRUE(a.dx == b.dx && a.dy == b.dy) << "cell " << x << "," << y;
        }
    }
    // Column 30 lies in the hole, between its edge at 20 and the dot's at 50.
    EXPECT_TRUE(zero_at(glass, 30, 60));
}

TEST(DrawingLens, AClipCutsTheFilledArea) {
    FilledRings circle;
    Ring ring;
    // As 64 is a multiple of 4, corners fall at the far left, right, top and bottom, so the
    // polygon reaches the full radius of 40 both ways.
    for (int i = 0; i < 64; ++i) {
        const double a = 2 * 3.14159265358979 * i / 64;
        ring.push_back({50 + 40 * std::cos(a), 50 + 40 * std::sin(a)});
    }
    circle.rings = {ring};
    circle.rule = FillRule::nonzero;
    // Each entry of clips is itself a list of filled areas. This one keeps x up to 50, so the
    // circle's 10 to 90 becomes 10 to 50.
    circle.clips.push_back({FilledRings{{rect(0, 0, 50, 100)}, FillRule::nonzero, {}}});
    const DrawingLens lens = drawing_lens(std::vector<FilledRings>{circle}, 1.0);
    const GlassBuffer glass = lens.glass(0.1);
    // The left half of the circle: 40 wide, 80 high.
    EXPECT_EQ(glass.width(), 40);
    EXPECT_EQ(glass.height(), 80);

    // A clip that misses the element leaves nothing.
    circle.clips = {{FilledRings{{rect(200, 200, 300, 300)}, FillRule::nonzero, {}}}};
    const DrawingLens nothing = drawing_lens(std::vector<FilledRings>{circle}, 1.0);
    EXPECT_EQ(nothing.width(), 0);
    // An empty drawing is no error: its glass is the bare header with no cells after it.
    EXPECT_EQ(nothing.glass(0.1).size(), GlassBuffer::header_size);
}

// A clip far larger than any element clips nothing, however far it reaches:
// the glass is that of the drawing without it. One reaching halfway cuts.
TEST(DrawingLens, AClipBeyondTheGridKeepsWhatItCovers) {
    // Just the first square gets a clip below. The second rectangle stays whole and holds the
    // drawing's right edge at 25.
    const std::vector<FilledRings> plain{{{rect(0, 0, 10, 10)}, FillRule::nonzero, {}},
                                         {{rect(20, 0, 25, 5)}, FillRule::nonzero, {}}};
    const GlassBuffer expected = glass_of(plain);
    for (const double far : {1e13, 1e15, 1e17}) {
        SCOPED_TRACE(far);
        std::vector<FilledRings> clipped = plain;
        clipped[0].clips.push_back({FilledRings{{rect(-far, -far, far, far)}, FillRule::nonzero, {}}});
        EXPECT_EQ(glass_of(clipped).vector(), expected.vector());
        // A triangle from far away whose long edge runs through the square's
        // diagonal keeps the half below it.
        clipped[0].clips = {{FilledRings{{{{-far, -far}, {far, far}, {far, -far}}}, FillRule::nonzero, {}}}};
        // The triangle covers the points where y is less than x. What is left of the square still
        // reaches x = 0 at its corner, so with the untouched rectangle there are two pieces and
        // the width stays 25.
        const DrawingLens half = drawing_lens(clipped, 1.0);
        EXPECT_EQ(half.pieces(), 2u);
        EXPECT_EQ(half.width(), 25);
    }
    // Beyond, a rectangle is cut exactly; a slanted edge is refused.
    std::vector<FilledRings> clipped = plain;
    clipped[0].clips.push_back({FilledRings{{rect(-1e300, -1e300, 1e300, 1e300)}, FillRule::nonzero, {}}});
    EXPECT_EQ(glass_of(clipped).vector(), expected.vector());
    // Assigning replaces the rectangle clip, so the slanted edge is tested alone. At this size a
    // product of two coordinates, 1e300 * 1e300, is past what a double can hold.
    clipped[0].clips = {
        {FilledRings{{{{-1e300, -1e300}, {1e300, 1e300}, {1e300, -1e300}}}, FillRule::nonzero, {}}}};
    EXPECT_THROW((void)drawing_lens(clipped, 1.0), GlassError);
}

// Pieces far apart keep their offsets small: each piece is displaced toward
// its own centre, so the drawing fits where one lens over it all would not.
TEST(DrawingLens, FarPiecesEachFitTheSignedByte) {
    const std::vector<FilledRings> drawing{
        {{rect(0, 0, 60, 60), rect(900, 0, 960, 60)}, FillRule::nonzero, {}}};
    const DrawingLens lens = drawing_lens(drawing, 1.0);
    EXPECT_TRUE(lens.fits(0.2));
    EXPECT_NO_THROW((void)lens.glass(0.2));
    // 100 is the ratio 0.2 that was just shown to fit, since 100 / 500 = 0.2.
    EXPECT_EQ(lens.largest_fitting_strength(), 100);
}

TEST(DrawingLens, LargestFittingStrengthIsTheLastThatFits) {
    const std::vector<FilledRings> drawing{{{rect(0, 0, 400, 300)}, FillRule::nonzero, {}}};
    const DrawingLens lens = drawing_lens(drawing, 1.0);
    const int strength = lens.largest_fitting_strength();
    ASSERT_GE(strength, 0);
    // A result below 100 is needed so that strength + 1 is still a strength on the scale, and the
    // refusal just above the limit can be tested.
    ASSERT_LT(strength, 100);
    EXPECT_NO_THROW((void)lens.glass(strength / 500.0));
    EXPECT_THROW((void)lens.glass((strength + 1) / 500.0), RangeError);
    // 127 is the largest value a signed byte holds, so the offset reported must agree with the
    // refusal above.
    EXPECT_GT(lens.largest_offset((strength + 1) / 500.0), 127.0);
}

// Combined group by group, a drawing gives the glass of its one union: the
// groups part areas that never meet, so the pieces are the same.
TEST(DrawingLens, GroupsGiveTheGlassOfOneUnion) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // Each call makes a new distribution but draws from the one shared generator, so a seed
        // fixes the whole drawing. The order of the calls is part of that.
        const auto uniform = [&random](double lo, double hi) {
            return std::uniform_real_distribution<double>(lo, hi)(random);
        };
        std::vector<FilledRings> drawing;
        for (int i = 0; i < 60; ++i) {
            const double x = uniform(0, 400);
            const double y = uniform(0, 300);
            const double w = uniform(2, 40);
            const double h = uniform(2, 40);
            // The 60 elements are shared evenly, 15 of each kind, and placed so that many may
            // overlap.
            switch (i % 4) {
                case 0:
                    // Here i is a multiple of 4, so the test on 8 alternates the direction: 0 is
                    // clockwise, 4 is not, 8 is again.
                    drawing.push_back({{rect(x, y, x + w, y + h, i % 8 == 0)}, FillRule::nonzero, {}});
                    break;
                case 1: {
                    Ring polygon;
                    for (int k = 0; k < 24; ++k) {
                        const double a = 2 * 3.14159265358979 * k / 24;
                        polygon.push_back({x + w * std::cos(a), y + w * std::sin(a)});
                    }
                    drawing.push_back({{polygon}, FillRule::nonzero, {}});
                    break;
                }
                // The band is 4 thick on each side. With w = 10 the outer ring is 20 wide and the
                // hole 12, from x + 4 to x + 16.
                case 2:
                    // A frame: a hole in an even-odd pair of rings.
                    drawing.push_back(
                        {{rect(x, y, x + w + 10, y + h + 10), rect(x + 4, y + 4, x + w + 6, y + h + 6)},
                         FillRule::evenodd,
                         {}});
                    break;
                default: {
                    // The clip keeps the right two thirds and the half with the smaller y: a
                    // rectangle of 30 by 20 is left with 20 by 10. Its margins of 5 keep the other
                    // clip edges off the rectangle's own.
                    FilledRings cut{{rect(x, y, x + w, y + h)}, FillRule::nonzero, {}};
                    cut.clips.push_back(
                        {FilledRings{{rect(x + w / 3, y - 5, x + w + 5, y + h / 2)}, FillRule::nonzero, {}}});
                    drawing.push_back(std::move(cut));
                }
            }
        }
        const DrawingLens one = drawing_lens(drawing, 1.0, UnionPasses::one_union);
        const DrawingLens groups = drawing_lens(drawing, 1.0, UnionPasses::grouped);
        // Makes sure the drawing did not merge into a few large areas, where grouping would have
        // little to get wrong.
        EXPECT_GT(one.pieces(), 10u);
        EXPECT_EQ(groups.pieces(), one.pieces());
        EXPECT_EQ(groups.glass(0.1).vector(), one.glass(0.1).vector());
    }
}

TEST(DrawingLens, RefusesWhatNoOutlineMayBe) {
    // Each drawing pairs a good ring with a bad one, and the bad one must refuse the whole: a
    // coordinate that is not a number, a position of 1e13, and a box 70010 wide. A distance of
    // 1e13 is accepted above, but there it belongs to a clip and not to the filled rings.
    const std::vector<std::vector<FilledRings>> refused = {
        {{{rect(0, 0, 100, 100), {{0, 0}, {NAN, 5}, {5, 5}}}, FillRule::nonzero, {}}},
        {{{rect(0, 0, 100, 100), rect(1e13, 0, 1e13 + 5, 5)}, FillRule::nonzero, {}}},
        {{{rect(0, 0, 10, 10), rect(70000, 0, 70010, 10)}, FillRule::nonzero, {}}},
    };
    for (const auto& drawing : refused) {
        EXPECT_THROW((void)drawing_lens(drawing, 1.0), GlassError);
    }
}

// Close Shape lines of several moves: two squares, and a square with a hole.
TEST(CloseShapeLines, SeveralMovesAreRingsFilledEvenOdd) {
    const std::vector<std::string> two = {
        "move(10,10)", "lineto(40,10)", "lineto(40,50)", "lineto(10,50)", "end",
        "move(60,10)", "lineto(90,10)", "lineto(90,50)", "lineto(60,50)", "end"};
    const GlassOutcome squares = make_glass(OutlineRecipe{two, 100, 100});
    // The pointer is dereferenced below, so a recipe that gave no glass has to end the test here.
    ASSERT_NE(squares.glass(), nullptr);
    for (int y = 0; y < squares.glass()->height(); ++y) {
        // The same two squares as in the lens test, so the gap is again columns 30 to 49 without
        // the one at the edge.
        for (int x = 31; x < 50; ++x) {
            ASSERT_TRUE(zero_at(*squares.glass(), x, y)) << x << "," << y;
        }
    }
    EXPECT_FALSE(zero_at(*squares.glass(), 2, 2));
    // The box is 80 by 40, so this cell is near the right square's far corner, as (2, 2) is near
    // the left one's first corner. Both squares must be displaced.
    EXPECT_FALSE(zero_at(*squares.glass(), 78, 38));

    const std::vector<std::string> holed = {
        "move(0,0)",   "lineto(100,0)", "lineto(100,100)", "lineto(0,100)", "end",
        "move(30,30)", "lineto(70,30)", "lineto(70,70)",   "lineto(30,70)", "end"};
    // Both squares are drawn the same way round, so nonzero would fill the inner one. A hole here
    // shows that evenodd is used.
    const GlassOutcome ring = make_glass(OutlineRecipe{holed, 50, 100});
    ASSERT_NE(ring.glass(), nullptr);
    // The cell is inside the hole but away from the centre (50, 50), where a filled square could
    // have a zero offset too.
    EXPECT_TRUE(zero_at(*ring.glass(), 40, 60));
    EXPECT_FALSE(zero_at(*ring.glass(), 10, 60));
}

TEST(SvgGlassPath, CoordinatesAreThoseTheCommandLinesReadBack) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> magnitude(-8.0, 16.0);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int round = 0; round < 2000; ++round) {
        // The exponent is drawn evenly, so sizes from far below 1e-8 up to nearly 1e16 all turn
        // up, with both signs.
        const double v = unit(random) * std::pow(10.0, magnitude(random));
        // Every third round uses a scale of exactly 1, the others one between 0.1 and 3.1.
        const double scale = round % 3 == 0 ? 1.0 : 0.1 + 3 * std::abs(unit(random));
        VectorPath path;
        path.add_command(MoveCommand{v, -v / 3});
        // Small fixed values stand next to v * 7, so one command can mix very large and very small
        // numbers.
        path.add_command(QuadraticToCommand{v * 7, 0.05, -0.05, 0.25});
        path.add_command(EndCommand{});
        const VectorPath snapped = svg_glass_path(path, scale);
        VectorPath read;
        for (const std::string& line : svg_command_lines(path, scale)) {
            read.add_command(VectorPath::parse_command_string(line));
        }
        // The two routes, snapping the path directly and writing it as text to be parsed again,
        // must give exactly equal commands in number, order and coordinates. No tolerance is
        // allowed.
        ASSERT_EQ(snapped.commands, read.commands) << "value " << v << " scale " << scale;
    }
}

}  // namespace
}  // namespace glass
