// The tree of a union's rings, found from the list of rings the polygon
// library gives, checked against the tree the library keeps itself.

#include "outlines/union_work.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "glass/errors.h"
#include "outlines/vector_path.h"
#include "svg/svg_stroke.h"

namespace glass::union_detail {
namespace {

namespace cl = ClipperLib;

constexpr double fixed_scale = 65536.0;

cl::Path fixed_ring(const std::vector<Point>& ring) {
    cl::Path path;
    for (const Point& p : ring) {
        path.push_back({std::llround(p.x * fixed_scale), std::llround(p.y * fixed_scale)});
    }
    return path;
}

cl::Path square(double x, double y, double side, bool reversed = false) {
    cl::Path path = fixed_ring({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}});
    if (reversed) {
        std::reverse(path.begin(), path.end());
    }
    return path;
}

// The stroke of a wiggling line of `n` points, as a drawing's stroke is
// united: every segment, join and cap a ring of its own.
cl::Paths wiggle_stroke(int n, double turns, LineJoin join, LineCap cap, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.7, 0.7);
    VectorPath path;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double r = 20.0 + 60.0 * t;
        const double x = 100.0 + r * std::cos(2.0 * std::numbers::pi * turns * t) + jitter(random);
        const double y = 100.0 + r * std::sin(2.0 * std::numbers::pi * turns * t) + jitter(random);
        if (i == 0) {
            path.commands.emplace_back(MoveCommand{x, y});
        } else {
            path.commands.emplace_back(LineToCommand{x, y});
        }
    }
    SvgStroke stroke;
    stroke.width = 6.0;
    stroke.join = join;
    stroke.cap = cap;
    stroke.last_open = true;
    const std::vector<std::vector<Point>> stroked = svg_stroke_rings(path, stroke, 1.0, 1'000'000).value();
    cl::Paths rings;
    for (const std::vector<Point>& ring : stroked) {
        rings.push_back(fixed_ring(ring));
    }
    return rings;
}

// Random quadrilaterals over a square, many over one another.
cl::Paths random_quads(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> at(0.0, 100.0);
    std::uniform_real_distribution<double> size(2.0, 30.0);
    cl::Paths rings;
    for (int i = 0; i < n; ++i) {
        const double x = at(random);
        const double y = at(random);
        rings.push_back(fixed_ring({{x, y},
                                    {x + size(random), y + 0.3 * size(random)},
                                    {x + size(random), y + size(random)},
                                    {x, y + size(random)}}));
    }
    return rings;
}

// Frames inside frames, each with a dot in its hole and a cut to its
// middle on every other level, so that islands lie in holes in islands.
cl::Paths nested_frames(int levels) {
    cl::Paths rings;
    for (int k = 0; k < levels; ++k) {
        const double o = 10.0 * k;
        const double side = 20.0 * (levels - k) + 10.0;
        rings.push_back(square(o, o, side));
        rings.push_back(square(o + 4.0, o + 4.0, side - 8.0, true));
        if (k % 2 == 1) {
            rings.push_back(square(o + 5.0, o + 5.0, 2.0));
        }
    }
    return rings;
}

// Two combs across each other: a grid of holes, an island in every other,
// and two squares that touch at a corner.
cl::Paths combs(int teeth) {
    cl::Paths rings;
    const double length = 4.0 * teeth + 2.0;
    for (int i = 0; i <= teeth; ++i) {
        rings.push_back(
            fixed_ring({{4.0 * i, 0.0}, {4.0 * i + 1.0, 0.0}, {4.0 * i + 1.0, length}, {4.0 * i, length}}));
        rings.push_back(
            fixed_ring({{0.0, 4.0 * i}, {length, 4.0 * i}, {length, 4.0 * i + 1.0}, {0.0, 4.0 * i + 1.0}}));
    }
    for (int i = 0; i < teeth; i += 2) {
        rings.push_back(square(4.0 * i + 2.0, 4.0 * i + 2.0, 1.0));
    }
    rings.push_back(square(length + 5.0, 0.0, 3.0));
    rings.push_back(square(length + 8.0, 3.0, 3.0));
    return rings;
}

// The contours of the tree, each node as its contour and then its children,
// in order, so that two trees are equal when their texts are.
void describe(const cl::PolyNode& node, int depth, std::string& text) {
    for (const cl::PolyNode* child : node.Childs) {
        text += std::to_string(depth) + ":";
        for (const cl::IntPoint& p : child->Contour) {
            text += " " + std::to_string(p.X) + "," + std::to_string(p.Y);
        }
        text += "\n";
        describe(*child, depth + 1, text);
    }
}

// Where the library's joins leave a ring of the result lying in a hole
// along the hole's edge (as a mitred stroke over itself can), the library's
// own tree may keep that ring at the top, where this tree puts it in the
// hole; such drawings are not among these cases.
TEST(RingTree, IsTheTreeThePolygonLibraryKeeps) {
    const struct {
        const char* name;
        cl::Paths rings;
    } cases[] = {
        {"a round-joined stroke over itself", wiggle_stroke(400, 3.0, LineJoin::round, LineCap::round, 1)},
        {"a bevelled stroke over itself", wiggle_stroke(300, 8.0, LineJoin::bevel, LineCap::square, 3)},
        {"400 quadrilaterals over one another", random_quads(400, 4)},
        {"60 quadrilaterals with holes between them", random_quads(60, 5)},
        {"frames in frames with dots in their holes", nested_frames(6)},
        {"two combs across each other", combs(12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clipper_of = [&] {
            auto clipper = std::make_unique<cl::Clipper>();
            clipper->PreserveCollinear(true);
            clipper->AddPaths(c.rings, cl::ptSubject, true);
            return clipper;
        };
        cl::PolyTree kept;
        ASSERT_TRUE(clipper_of()->Execute(cl::ctUnion, kept, cl::pftNonZero, cl::pftNonZero));
        cl::Paths listed;
        ASSERT_TRUE(clipper_of()->Execute(cl::ctUnion, listed, cl::pftNonZero, cl::pftNonZero));
        UnionBudget budget;
        const RingTree found(listed, budget);
        std::string expected;
        describe(kept, 0, expected);
        std::string actual;
        describe(found.root(), 0, actual);
        // Every case has rings in holes, or holes, to place.
        EXPECT_NE(expected.find("\n1:"), std::string::npos);
        EXPECT_EQ(actual, expected);
    }
}

}  // namespace
}  // namespace glass::union_detail

namespace glass::union_detail {
namespace {

// Squares of side 1 in a row, each sharing a corner with the next.
cl::Paths chain(int count, double x, double y) {
    cl::Paths rings;
    for (int i = 0; i < count; ++i) {
        rings.push_back(square(x + i, y + i, 1.0));
    }
    return rings;
}

cl::Paths joined(cl::Paths a, const cl::Paths& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(MergeSteps, EachGroupOfRingsLinkedBySharedPointsCostsItsRingsTimesItsPoints) {
    struct Case {
        const char* name;
        cl::Paths subject;
        cl::Paths clip;
        // Rings times points, summed over the groups.
        double walked;
    };
    const std::vector<Case> cases = {
        {"two squares apart", {square(0, 0, 1), square(5, 0, 1)}, {}, 2 * (1 * 4)},
        {"two squares overlapping without a shared point",
         {square(0, 0, 2), square(1, 1, 2)},
         {},
         2 * (1 * 4)},
        {"a square drawn twice", {square(0, 0, 1), square(0, 0, 1, true)}, {}, 2 * 8},
        {"a chain of 10 squares", chain(10, 0, 0), {}, 10 * 40},
        {"two chains of 5 apart", joined(chain(5, 0, 0), chain(5, 20, 0)), {}, 2 * (5 * 20)},
        {"a chain and a square sharing its end", chain(6, 0, 0), {square(6, 6, 1)}, 7 * 28},
        {"a chain split between subject and clip", chain(3, 0, 0), chain(3, 3, 3), 6 * 24},
        {"no rings", {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(merge_steps(c.subject, c.clip), c.walked / merge_points_per_step);
    }
}

// A long stroke's rings, each meeting the next, are refused before the
// library runs; the same rings in short pieces apart are not.
TEST(MergeSteps, ALongRunOfRingsIsRefusedBeforeTheUnion) {
    const auto steps_per_ring = 4.0 / merge_points_per_step;
    const int refused = static_cast<int>(std::sqrt(max_union_steps / steps_per_ring)) + 1;
    const cl::Paths run = chain(refused, 0, 0);
    // The sweep alone would be let through.
    EXPECT_LE(union_steps(run, {}, max_union_steps), max_union_steps / 2);
    UnionBudget long_run;
    EXPECT_THROW(long_run.spend(run), GlassError);
    cl::Paths apart;
    for (int i = 0; i < refused; i += 100) {
        const cl::Paths piece = chain(100, 2.0 * i, 0);
        apart.insert(apart.end(), piece.begin(), piece.end());
    }
    UnionBudget pieces;
    EXPECT_NO_THROW(pieces.spend(apart));
}

}  // namespace
}  // namespace glass::union_detail
