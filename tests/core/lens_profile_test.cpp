// Optical lens profiles: the circle checked pixel by pixel against the
// formulas written out again here, the fast distance field against the
// direct one, and what a designer sees on real outlines (nothing outside or
// on the flat top, offsets along the outline's normal, no cracks, symmetry,
// a highlight on the rim facing the light).

#include "fields/lens_profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "glass/errors.h"
#include "glass/glass_recipe.h"
#include "glass/highlight.h"
#include "outlines/drawing_glass.h"
#include "recipes/svg_drawing_glass.h"
#include "svg/svg_import.h"

namespace glass {
namespace {

// The optical profiles only. The classic glass takes no part in these formulas and has its own
// test below.
constexpr std::array optical_profiles{LensProfile::circle, LensProfile::squircle, LensProfile::concave};

// L at distance d, from the formulas of the lens surface: t = min(d / bezel,
// 1), h = thickness f(t), s = thickness f'(t) / bezel, theta = atan(s),
// theta_r = asin(sin theta / index), L = h tan(theta - theta_r).
double shift_of(LensProfile profile, double bezel, double thickness, double index, double d) {
    // At d = 0 the slope of the surface is infinite, and 0 times infinity is not a number. With
    // any positive thickness the same infinity is harmless: atan gives a right angle and the
    // tangent below stays finite for an index above 1.
    if (thickness == 0.0) {
        return 0.0;
    }
    // Past the bezel t stays at 1, so m and the slope are 0, the ray is not bent and the offset is
    // 0.
    const double t = std::min(d / bezel, 1.0);
    const double m = 1.0 - t;
    double f = 0.0;
    double df = 0.0;
    // Example with bezel 10, thickness 10, index 1.5 and d = 2: t = 0.2 and m = 0.8, so f = 0.6
    // and df = 0.8 / 0.6 = 1.333. Then h = 6 and s = 1.333, sin theta = 0.8, sin theta_r = 0.533,
    // and the offset is 6 * 0.3818, about 2.29.
    if (profile == LensProfile::circle) {
        f = std::sqrt(1.0 - m * m);
        df = m / std::sqrt(1.0 - m * m);
    } else if (profile == LensProfile::squircle) {
        // (1 - (1 - t)^4)^(1/4) and its derivative (1 - t)^3 / (...)^(3/4).
        const double root = std::sqrt(std::sqrt(1.0 - (m * m) * (m * m)));
        f = root;
        df = (m * m * m) / (root * root * root);
    } else {
        // The circle turned upside down: highest at the outline and falling inwards. Its slope is
        // negative, which makes the offset negative, so it points out of the shape. At the outline
        // itself, with index 1.5, it is -1.118 times the thickness.
        f = 1.0 - std::sqrt(1.0 - m * m);
        df = -(m / std::sqrt(1.0 - m * m));
    }
    const double h = thickness * f;
    const double s = thickness * df / bezel;
    const double theta = std::atan(s);
    // Snell's law for a ray that goes straight down into the glass. An index above 1 keeps the
    // argument of asin below 1.
    const double theta_r = std::asin(std::sin(theta) / index);
    return h * std::tan(theta - theta_r);
}

struct Expected {
    // Row by row, dx then dy for each pixel, as plain ints so that a value too large for a byte is
    // kept as it is and not wrapped.
    std::vector<int> pairs;
    // Turns false as soon as one part of one offset falls outside -128..127. The glass is then
    // expected to be refused, and the pairs are not compared.
    bool fits = true;
};

// The circle glass of the formulas: d = R - sqrt(x^2 + y^2) at the offset
// (x, y) from the centre, the offset L along (-x, -y) / sqrt(x^2 + y^2).
Expected circle_by_the_formulas(long long radius, LensProfile profile, double bezel, double thickness,
                                double index) {
    // The centre pixel plus the radius on each side: radius 70 gives 141.
    const long long side = 2 * radius + 1;
    Expected e;
    e.pairs.assign(static_cast<std::size_t>(2 * side * side), 0);
    const auto r = static_cast<double>(radius);
    for (long long py = 0; py < side; ++py) {
        for (long long px = 0; px < side; ++px) {
            const auto x = static_cast<double>(px - radius);
            const auto y = static_cast<double>(py - radius);
            const double dist = std::sqrt(x * x + y * y);
            const double d = r - dist;
            // The centre has no direction to the outline and would divide by 0. It comes this far
            // only when the bezel is wider than the radius; otherwise it already lies on the flat
            // top.
            if (d < 0 || d >= bezel || dist == 0.0) {
                continue;
            }
            const double shift = shift_of(profile, bezel, thickness, index, d);
            // Cut towards 0, so 2.9 becomes 2 and -2.9 becomes -2. The cut comes before the range
            // check, so 127.9 still fits as 127.
            const double dx = std::trunc(shift * (-x / dist));
            const double dy = std::trunc(shift * (-y / dist));
            if (dx < -128 || dx > 127 || dy < -128 || dy > 127) {
                e.fits = false;
            }
            const auto at = static_cast<std::size_t>(2 * (py * side + px));
            e.pairs[at] = static_cast<int>(dx);
            e.pairs[at + 1] = static_cast<int>(dy);
        }
    }
    return e;
}

// Fills the fields by name and leaves the strength and area sliders at their defaults. With the
// default highlight strength of 0 the glass comes without a highlight.
CircleRecipe optical_circle(long long radius, LensProfile profile, long long bezel, long long thickness,
                            double index, int highlight = 0, long long light = 135) {
    CircleRecipe r;
    r.radius = radius;
    r.profile = profile;
    r.bezel = bezel;
    r.thickness = thickness;
    r.index = index;
    r.highlight = highlight;
    r.light = light;
    return r;
}

TEST(LensProfile, CircleIsThePixelByPixelFormula) {
    int compared = 0;
    int refused = 0;
    for (const LensProfile profile : optical_profiles) {
        // The extremes matter: a bezel of 1 leaves hardly more than the rim, while 200 is wider
        // than the radius of 70, so the whole disc is curved and the centre pixel is reached.
        for (const long long bezel : {1LL, 9LL, 40LL, 200LL}) {
            for (const long long thickness : {0LL, 6LL, 30LL, 90LL}) {
                for (const double index : {1.05, 1.5, 3.0}) {
                    SCOPED_TRACE(std::string(profile == LensProfile::circle     ? "circle"
                                             : profile == LensProfile::squircle ? "squircle"
                                                                                : "concave") +
                                 " bezel " + std::to_string(bezel) + " thickness " +
                                 std::to_string(thickness) + " index " + std::to_string(index));
                    const Expected expected = circle_by_the_formulas(70, profile, static_cast<double>(bezel),
                                                                     static_cast<double>(thickness), index);
                    const GlassOutcome outcome =
                        make_glass(optical_circle(70, profile, bezel, thickness, index));
                    if (!expected.fits) {
                        ASSERT_NE(outcome.stopped(), nullptr);
                        EXPECT_EQ(outcome.stopped()->reason, StopReason::out_of_range);
                        // For an optical lens the thickness is the field to change, whereas the
                        // classic circle of the recipe tests names its strength.
                        EXPECT_EQ(outcome.stopped()->field, "thickness");
                        ++refused;
                        continue;
                    }
                    // The streamed text is evaluated only when the assertion fails, which is
                    // exactly when there is a stop to read the line from.
                    ASSERT_NE(outcome.glass(), nullptr) << outcome.stopped()->line;
                    const GlassBuffer& glass = *outcome.glass();
                    ASSERT_EQ(glass.width(), 141);
                    ASSERT_EQ(glass.height(), 141);
                    ASSERT_EQ(glass.center_x(), 70);
                    // Counts the wrong pixels and reports them once, since a faulty formula would
                    // otherwise print thousands of failures for one glass.
                    int wrong = 0;
                    for (int y = 0; y < 141; ++y) {
                        for (int x = 0; x < 141; ++x) {
                            const auto [dx, dy] = glass.pair(x, y);
                            const auto at = static_cast<std::size_t>(2 * (y * 141 + x));
                            wrong += dx != expected.pairs[at] || dy != expected.pairs[at + 1];
                        }
                    }
                    EXPECT_EQ(wrong, 0);
                    ++compared;
                }
            }
        }
    }
    // Both ways are taken: glasses compared and glasses refused.
    EXPECT_GT(compared, 80);
    EXPECT_GT(refused, 5);
}

TEST(LensProfile, TooThickIsRefusedWithTheLargestThicknessThatFits) {
    const GlassOutcome outcome = make_glass(optical_circle(100, LensProfile::squircle, 40, 400, 1.5));
    ASSERT_NE(outcome.stopped(), nullptr);
    const Stopped& stop = *outcome.stopped();
    EXPECT_EQ(stop.reason, StopReason::out_of_range);
    EXPECT_EQ(stop.field, "thickness");
    ASSERT_TRUE(stop.offset.has_value());
    // Either sign will do: the offset named may come from any side of the circle.
    EXPECT_TRUE(*stop.offset > 127 || *stop.offset < -128);
    ASSERT_TRUE(outcome.fitting_thickness.has_value());
    const long long fit = *outcome.fitting_thickness;
    EXPECT_NE(stop.line.find("at thickness 400"), std::string::npos) << stop.line;
    EXPECT_NE(stop.line.find("; thickness " + std::to_string(fit) + " fits"), std::string::npos) << stop.line;
    // The suggested thickness makes a glass and one more is refused, so it is the largest that
    // fits and not merely one that does.
    EXPECT_NE(make_glass(optical_circle(100, LensProfile::squircle, 40, fit, 1.5)).glass(), nullptr);
    EXPECT_NE(make_glass(optical_circle(100, LensProfile::squircle, 40, fit + 1, 1.5)).stopped(), nullptr);
}

// A cache kept between steps gives make_glass's own outcome at every step,
// whether the step changes the surface (the field reused) or the shape.
TEST(LensProfile, ACachedFieldGivesTheOutcomeOfMakeGlass) {
    // Changed again and again further down. The list of steps holds copies, so each change affects
    // just the steps pushed after it.
    OutlineRecipe outline;
    outline.lines = {"move(0, 0)", "lineto(60, 0)", "lineto(30, 40)"};
    outline.profile = LensProfile::concave;
    outline.bezel = 6;
    outline.thickness = 8;
    outline.highlight = 40;
    StrokePathRecipe stroke{16, {"move(5, 5)", "bogus", "lineto(60, 30)"}};
    stroke.profile = LensProfile::circle;
    stroke.highlight = 100;
    // Neighbouring steps differ on purpose: first the thickness, then the profile, bezel, index
    // and light, then a refusal, a new radius, a classic circle that has no lens, and another kind
    // of shape. A field wrongly kept from the step before would show in the bytes.
    std::vector<GlassRecipe> steps{
        optical_circle(50, LensProfile::circle, 12, 10, 1.5, 50),
        optical_circle(50, LensProfile::circle, 12, 20, 1.5, 50),
        optical_circle(50, LensProfile::squircle, 30, 20, 2.5, 0, 90),
        optical_circle(50, LensProfile::squircle, 30, 900, 2.5),  // refused
        optical_circle(51, LensProfile::squircle, 30, 20, 2.5),
        CircleRecipe{51, 60, 80},
        outline,
    };
    outline.thickness = 12;
    steps.push_back(outline);
    // A new bezel moves the edge of the curved band, and the line dropped next changes the outline
    // itself; neither may reuse what was stored for the step before.
    outline.bezel = 9;
    steps.push_back(outline);
    outline.lines.pop_back();
    steps.push_back(outline);
    steps.push_back(stroke);
    stroke.thickness = 7;
    steps.push_back(stroke);
    LensFieldCache cache;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i) + ": " + describe(steps[i]));
        // One cache lives through all the steps, while the call after it starts from nothing. Each
        // step is therefore checked against whatever the earlier ones left behind, the refused one
        // included.
        const GlassOutcome cached = make_glass(steps[i], cache);
        const GlassOutcome made = make_glass(steps[i]);
        ASSERT_EQ(cached.glass() != nullptr, made.glass() != nullptr);
        if (made.glass() != nullptr) {
            EXPECT_EQ(*cached.glass(), *made.glass());
        } else {
            EXPECT_EQ(cached.stopped()->line, made.stopped()->line);
        }
        EXPECT_EQ(cached.highlight, made.highlight);
        EXPECT_EQ(cached.notes, made.notes);
        EXPECT_EQ(cached.warnings, made.warnings);
        EXPECT_EQ(cached.left_out.size(), made.left_out.size());
    }
}

// The SVG panel's cache keeps the word's distance field across steps of the
// surface and makes it again for a new bezel, with svg_drawing_glass's bytes.
TEST(LensProfile, TheSvgCacheKeepsTheFieldForSurfaceSteps) {
    SvgImportOptions all;
    all.all_paths = true;
    // The same shared drawing goes into each call, so the steps differ in the recipe alone.
    const auto word = std::make_shared<const SvgLoadResult>(
        load_svg_file(std::string(GLASS_DRAWINGS) + "/bake_28.svg", all));
    SvgRecipe recipe;
    recipe.file = "bake_28.svg";
    recipe.all_paths = true;
    recipe.scale = 1.5;
    recipe.profile = LensProfile::squircle;
    recipe.bezel = 8;
    recipe.highlight = 50;
    SvgPiecesCache cache;
    for (const long long thickness : {8LL, 12LL, 16LL}) {
        recipe.thickness = thickness;
        // The light moves together with the thickness, to 98, 102 and 106 degrees, so the
        // highlight has to be computed anew from the kept field.
        recipe.light = 90 + thickness;
        const GlassOutcome cached = cache.glass(word, "bake_28.svg", recipe);
        const GlassOutcome made = svg_drawing_glass(*word, "bake_28.svg", recipe);
        ASSERT_NE(cached.glass(), nullptr);
        ASSERT_NE(made.glass(), nullptr);
        EXPECT_EQ(*cached.glass(), *made.glass());
        EXPECT_EQ(cached.highlight, made.highlight);
    }
    // Counts how often the pieces were made. Equal bytes alone would not show whether anything was
    // reused: three glasses from one field is the point of the cache.
    EXPECT_EQ(cache.made(), 1U);
    recipe.bezel = 5;
    const GlassOutcome rebuilt = cache.glass(word, "bake_28.svg", recipe);
    EXPECT_EQ(cache.made(), 2U);
    EXPECT_EQ(*rebuilt.glass(), *svg_drawing_glass(*word, "bake_28.svg", recipe).glass());
}

TEST(LensProfile, ClassicIgnoresTheLensFields) {
    CircleRecipe plain{90, 60, 80};
    CircleRecipe with_lens = plain;
    // A thickness of 400 is refused for the optical circle further up; here it has to be ignored,
    // not judged.
    with_lens.bezel = 5;
    with_lens.thickness = 400;
    with_lens.highlight = 100;
    const GlassOutcome a = make_glass(plain);
    const GlassOutcome b = make_glass(with_lens);
    ASSERT_NE(a.glass(), nullptr);
    ASSERT_NE(b.glass(), nullptr);
    EXPECT_EQ(*a.glass(), *b.glass());
    EXPECT_FALSE(b.highlight.has_value());
    EXPECT_EQ(describe(with_lens), "circle radius=90 strength=60 area=80");
    // The lens fields are not written for a classic recipe, so values that have no effect do not
    // reach the file.
    EXPECT_EQ(recipe_text(with_lens), recipe_text(plain));
}

// ---- The distance field against the direct one --------------------------

std::vector<Point> polygon(std::initializer_list<Point> points) {
    // Gives a braced list a definite type inside the deeply nested lists below. The rings are left
    // open: the edge from the last point back to the first is implied.
    return std::vector<Point>(points);
}

std::vector<Point> circle_ring(double cx, double cy, double r, int n, bool reverse) {
    std::vector<Point> ring;
    for (int i = 0; i < n; ++i) {
        // Both directions start at the same point, as angles 0 and a full turn coincide. Running
        // backwards gives the opposite winding, which is used for a hole.
        const double a = 2 * 3.141592653589793 * (reverse ? n - i : i) / n;
        ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return ring;
}

TEST(LensField, FastFieldEqualsTheDirectDistanceToEveryRing) {
    // The fixed seed makes each run test the same polygons, so a failure can be repeated.
    std::mt19937 random(31);
    std::uniform_real_distribution<double> coordinate(2.0, 70.0);
    std::vector<std::vector<std::vector<Point>>> cases{
        // A concave outline (an L) and a square with a hole.
        {polygon({{3, 3}, {60, 3}, {60, 20}, {20.5, 20.5}, {20, 70}, {3, 70}})},
        {polygon({{2, 2}, {70, 2}, {70, 70}, {2, 70}}), polygon({{20, 20}, {20, 50}, {50, 50}, {50, 20}})},
        {circle_ring(36, 36, 33, 200, false), circle_ring(40, 30, 10, 60, true)},
    };
    // Random star-like polygons: many reflex corners.
    for (int k = 0; k < 4; ++k) {
        std::vector<Point> ring;
        // 7, 12, 17 and 22 corners, each at its own random distance of 8 to about 37.6 from the
        // centre, so that neighbouring corners jump in and out.
        const int n = 7 + 5 * k;
        for (int i = 0; i < n; ++i) {
            const double a = 2 * 3.141592653589793 * i / n;
            const double r = 8 + (coordinate(random) - 2) / 2.3;
            ring.push_back({37 + r * std::cos(a), 37 + r * std::sin(a)});
        }
        cases.push_back({ring});
    }
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        // 1000 is larger than the 74 by 74 grid, so no inside pixel is cut off; the smaller two
        // leave the middle of the larger shapes without cells.
        for (const double reach : {4.0, 11.5, 1000.0}) {
            const std::vector<std::vector<std::vector<Point>>> pieces{cases[c]};
            const LensField field = pieces_lens_field(pieces, 74, 74, reach);
            // The field lists only the cells within reach. This table finds them by pixel, and a
            // null entry means that the field has none there. The pointers reach into field, which
            // outlives them.
            std::vector<const LensField::Cell*> by_cell(74 * 74, nullptr);
            for (const LensField::Cell& cell : field.cells()) {
                by_cell[cell.cell] = &cell;
            }
            int inside = 0;
            for (int y = 0; y < 74; ++y) {
                for (int x = 0; x < 74; ++x) {
                    // Inside by even-odd crossings on the ray to the right.
                    bool in = false;
                    for (const auto& ring : cases[c]) {
                        for (std::size_t i = 0; i < ring.size(); ++i) {
                            const Point a = ring[i];
                            const Point b = ring[(i + 1) % ring.size()];
                            // Comparing with <= at one end and not the other counts a corner
                            // shared by two edges once. It also skips horizontal edges, whose
                            // height of 0 would divide by zero.
                            if ((a.y <= y) != (b.y <= y) && x < a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y)) {
                                in = !in;
                            }
                        }
                    }
                    const OutlineNearest direct = nearest_outline_direct(cases[c], x, y);
                    const LensField::Cell* cell = by_cell[static_cast<std::size_t>(y * 74 + x)];
                    if (!in || !direct.defined || !(direct.distance < reach) || direct.distance < 1e-9) {
                        // Pixels on the outline may count either way.
                        if (direct.distance > 1e-9 && !in) {
                            EXPECT_EQ(cell, nullptr) << x << "," << y;
                        }
                        continue;
                    }
                    ++inside;
                    ASSERT_NE(cell, nullptr) << x << "," << y;
                    // Exact equality, no tolerance: the fast field must arrive at the very numbers
                    // of the direct search. A cell stores an index into the table of distances,
                    // not the distance itself.
                    EXPECT_EQ(field.levels()[cell->level], direct.distance) << x << "," << y;
                    EXPECT_EQ(cell->ux, direct.ux) << x << "," << y;
                    EXPECT_EQ(cell->uy, direct.uy) << x << "," << y;
                }
            }
            // Guards against an empty comparison, in which no pixel would have been inside.
            EXPECT_GT(inside, 20);
        }
    }
}

// ---- What a designer sees, on a table of outlines ------------------------

// An outline with what the checks need: its recipe, and for each pixel of
// its glass the piece's rings, from which the distance, the direction and
// the inside follow directly.
struct Outline {
    std::string name;
    GlassRecipe recipe;
    // A width of 0 means that the size is not known beforehand. The check then takes whatever size
    // the glass has.
    int width = 0;
    int height = 0;
    // Pixel (x, y) of the glass is the point (x + shift_x, y + shift_y) of
    // the rings.
    double shift_x = 0.0;
    double shift_y = 0.0;
    // Empty for the rounded rectangle, the ring and the stroked path, which truth_of works out
    // from their own geometry.
    std::vector<std::vector<std::vector<Point>>> pieces;
    bool mirror_x = false;
    bool mirror_y = false;
    // Wider than twice the bezel somewhere, so it has a flat top.
    bool flat_top = true;
};

std::vector<std::vector<std::vector<Point>>> svg_pieces(const SvgLoadResult& loaded, double scale) {
    std::vector<FilledRings> drawing;
    for (std::size_t i = 0; i < loaded.paths.size(); ++i) {
        // Paths and elements run in parallel, one element to each path. Those without a fill add
        // no area and are left out.
        if (loaded.elements[i].filled) {
            drawing.push_back(
                {svg_glass_path(loaded.paths[i], scale).get_rings(), loaded.elements[i].fill_rule, {}});
        }
    }
    return drawing_pieces(drawing);
}

Outline svg_outline(std::string name, const SvgLoadResult& loaded, std::string file, double scale) {
    Outline o;
    o.name = std::move(name);
    o.pieces = svg_pieces(loaded, scale);
    // Starts inside out, so the first point sets all four bounds.
    double min_x = 1e300, min_y = 1e300, max_x = -1e300, max_y = -1e300;
    for (const auto& piece : o.pieces) {
        for (const auto& ring : piece) {
            for (const Point& p : ring) {
                min_x = std::min(min_x, p.x);
                min_y = std::min(min_y, p.y);
                max_x = std::max(max_x, p.x);
                max_y = std::max(max_y, p.y);
            }
        }
    }
    // Fractions are dropped: an extent of 68.9 gives 68 pixels. Together with the shift to the
    // smallest corner this has to match the glass, since the size is asserted and each pixel is
    // looked up through that shift.
    o.width = static_cast<int>(std::trunc(max_x - min_x));
    o.height = static_cast<int>(std::trunc(max_y - min_y));
    o.shift_x = min_x;
    o.shift_y = min_y;
    SvgRecipe r;
    // make_glass reads the drawing from this path, so the file has to exist and hold the same
    // artwork as the loaded result next to it.
    r.file = std::move(file);
    r.all_paths = true;
    r.scale = scale;
    o.recipe = r;
    return o;
}

const char* const tab_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="220" height="120"><path d="M10 10 H160 A50 50 0 0 1 160 110 H10 Z"/></svg>)";

// A battery icon of two parts: a body with its window, and the terminal.
const char* const battery_svg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="48">)"
    R"(<path fill-rule="evenodd" d="M4 6 H64 Q68 6 68 10 V38 Q68 42 64 42 H4 Q0 42 0 38 V10 Q0 6 4 6 Z M8 14 H60 V34 H8 Z"/>)"
    R"(<rect x="70" y="16" width="8" height="16" rx="2"/></svg>)";

class OutlineTable : public ::testing::Test {
protected:
    // Builds the table from scratch and writes the two small drawings to disk first, because an
    // SVG recipe refers to a file. Each entry pairs a recipe with geometry obtained separately,
    // which is what makes the comparison worth something.
    static std::vector<Outline> outlines() {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() / "lens_profile_test";
        std::filesystem::create_directories(dir);
        const auto file = [&](const char* name, const char* text) {
            const std::filesystem::path p = dir / name;
            // Binary mode writes the text byte for byte on every platform.
            std::FILE* f = std::fopen(p.string().c_str(), "wb");
            std::fputs(text, f);
            std::fclose(f);
            return p.string();
        };
        SvgImportOptions all;
        all.all_paths = true;
        std::vector<Outline> table;
        const std::string tab = file("tab.svg", tab_svg);
        table.push_back(svg_outline("tab", load_svg_text(tab_svg, "tab.svg", all), tab, 1.0));
        const std::string battery = file("battery.svg", battery_svg);
        table.push_back(
            svg_outline("battery icon", load_svg_text(battery_svg, "battery.svg", all), battery, 1.0));
        // The frame around the window is 8 wide and so is the terminal. With a bezel of 7 on both
        // sides no flat top is left, as that needs more than 14.
        table.back().flat_top = false;
        const std::string word = std::string(GLASS_DRAWINGS) + "/bake_28.svg";
        table.push_back(svg_outline("the word", load_svg_file(word, all), word, 1.5));
        table.back().flat_top = false;

        // A concave outline: a C of straight edges, by Close Shape lines.
        Outline c;
        c.name = "concave outline";
        OutlineRecipe lines;
        lines.lines = {"move(0, 0)",     "lineto(60, 0)",  "lineto(60, 14)",
                       "lineto(16, 14)", "lineto(16, 46)", "lineto(60, 46)",
                       "lineto(60, 60)", "lineto(0, 60)",  "end"};
        c.recipe = lines;
        // The arms are 14 wide, exactly two bezels of 7, and have no flat middle. The flat top
        // comes from the back, which is 16 wide: at x = 8 a pixel is 8 from either side.
        c.width = 60;
        c.height = 60;
        c.pieces = {{polygon({{0, 0}, {60, 0}, {60, 14}, {16, 14}, {16, 46}, {60, 46}, {60, 60}, {0, 60}})}};
        c.mirror_y = false;
        table.push_back(c);

        Outline rect;
        rect.name = "rounded rectangle";
        // Odd sides have a middle pixel that is its own mirror image, here column 60 and row 35.
        rect.recipe = RoundedRectRecipe{18, 121, 71};
        rect.width = 121;
        rect.height = 71;
        rect.mirror_x = rect.mirror_y = true;
        table.push_back(rect);

        Outline ring;
        ring.name = "ring";
        ring.recipe = RingRecipe{40, 24};
        // The outer radius is 40 + 24 / 2 = 52, and 2 * 52 + 1 = 105.
        ring.width = ring.height = 105;
        ring.mirror_x = ring.mirror_y = true;
        table.push_back(ring);

        Outline stroke;
        stroke.name = "stroked path";
        // Neither size nor pieces are filled in; the path appears a second time in truth_of, so
        // the two places have to change together.
        stroke.recipe = StrokePathRecipe{24, {"move(10, 10)", "lineto(90, 10)", "lineto(90, 60)"}};
        stroke.flat_top = false;
        table.push_back(stroke);
        return table;
    }
};

// Called through std::visit, which builds it for each kind of recipe. All of them must therefore
// have these lens fields, or this does not compile.
template <class Recipe>
Recipe with_profile(Recipe r, LensProfile profile, long long bezel, long long thickness, int highlight) {
    r.profile = profile;
    r.bezel = bezel;
    r.thickness = thickness;
    r.index = 1.5;
    r.highlight = highlight;
    r.light = 135;
    return r;
}

// What the direct distance says of pixel (x, y) of an outline: inside or
// not, the distance and the inward direction. The parametric shapes and the
// stroke have theirs from their own geometry.
struct PixelTruth {
    bool inside = false;
    double d = 0.0;
    double ux = 0.0;
    double uy = 0.0;
    // False where two parts of the outline are equally near, so that no single inward direction
    // exists. Such pixels are not compared.
    bool defined = false;
};

PixelTruth truth_of(const Outline& o, int x, int y) {
    PixelTruth t;
    if (const auto* rect = std::get_if<RoundedRectRecipe>(&o.recipe)) {
        const double r = static_cast<double>(rect->radius);
        const double right = o.width - 1.0;
        const double bottom = o.height - 1.0;
        // The nearest point of the inner rectangle that holds the corner centres. Both differences
        // are nonzero only in the corner squares. Example with radius 18: pixel (6, 9) has centre
        // (18, 18), differences 12 and 9 and dc = 15, so d = 3 and the direction is (0.8, 0.6).
        const double cx = std::clamp<double>(x, r, right - r);
        const double cy = std::clamp<double>(y, r, bottom - r);
        const double ex = cx - x;
        const double ey = cy - y;
        const double dc = std::sqrt(ex * ex + ey * ey);
        if (ex != 0 && ey != 0) {
            t.inside = dc <= r;
            t.d = r - dc;
            t.ux = ex / dc;
            t.uy = ey / dc;
            t.defined = true;
        } else {
            t.inside = true;
            // Outside the corner squares the nearest outline is one of the four straight sides.
            // Coordinates are whole numbers here, so comparing d with each side for equality is
            // exact.
            t.d = std::min({double(x), right - x, double(y), bottom - y});
            t.ux = t.d == x ? 1.0 : t.d == right - x ? -1.0 : 0.0;
            t.uy = t.ux != 0 ? 0.0 : (t.d == y ? 1.0 : -1.0);
            // Two sides at the same distance, as on the diagonals or the middle line, leave the
            // direction undefined.
            const int sides = (t.d == x) + (t.d == right - x) + (t.d == y) + (t.d == bottom - y);
            t.defined = sides == 1;
        }
        return t;
    }
    if (const auto* ring = std::get_if<RingRecipe>(&o.recipe)) {
        // For radius 40 and width 24 these are 52 and 28. The centre lies at pixel (52, 52), which
        // is why outer is subtracted from both coordinates below.
        const double outer = ring->radius + ring->ring_width / 2.0;
        const double inner = ring->radius - ring->ring_width / 2.0;
        const double dx = x - outer;
        const double dy = y - outer;
        const double dist = std::sqrt(dx * dx + dy * dy);
        t.inside = dist >= inner && dist <= outer;
        t.d = std::min(outer - dist, dist - inner);
        // Inward means towards the centre near the outer rim and away from it near the hole. At
        // distance 50 the rim is 2 away and the hole 22, so the sign is -1. At the centre itself
        // the division gives no number, but that pixel is in the hole and callers look at inside
        // first.
        const double sign = outer - dist < dist - inner ? -1.0 : 1.0;
        t.ux = sign * dx / dist;
        t.uy = sign * dy / dist;
        t.defined = outer - dist != dist - inner;
        return t;
    }
    if (const auto* stroke = std::get_if<StrokePathRecipe>(&o.recipe)) {
        (void)stroke;
        // The tube of half width 12 around (10, 10)-(90, 10)-(90, 60), whose
        // glass starts at (10 - 12, 10 - 12).
        const std::vector<std::vector<Point>> path{polygon({{10, 10}, {90, 10}, {90, 60}, {90, 10}})};
        const OutlineNearest n = nearest_outline_direct(path, x - 2.0, y - 2.0);
        t.inside = n.distance <= 12.0;
        t.d = 12.0 - n.distance;
        // The search gives the direction away from the path, which for a stroke leads out of the
        // tube. Turned round, it points inward as for the other shapes.
        t.ux = -n.ux;
        t.uy = -n.uy;
        t.defined = n.defined;
        return t;
    }
    const double px = x + o.shift_x;
    const double py = y + o.shift_y;
    for (const auto& piece : o.pieces) {
        // Crossings are counted over all rings of one piece, so a pixel in a hole crosses an even
        // number and stays outside. The distance is then taken to that piece alone.
        bool in = false;
        for (const auto& ring : piece) {
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const Point a = ring[i];
                const Point b = ring[(i + 1) % ring.size()];
                if ((a.y <= py) != (b.y <= py) && px < a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y)) {
                    in = !in;
                }
            }
        }
        if (in) {
            const OutlineNearest n = nearest_outline_direct(piece, px, py);
            t.inside = true;
            t.d = n.distance;
            t.ux = n.ux;
            t.uy = n.uy;
            t.defined = n.defined;
            return t;
        }
    }
    return t;
}

TEST_F(OutlineTable, EachProfileRefractsAlongTheOutlineWithoutCracks) {
    constexpr long long bezel = 7;
    // Small enough for all three profiles: the concave one, steepest at the rim, reaches about
    // 1.118 * 12 = 13.4 there at index 1.5, far from the limits of a signed byte.
    constexpr long long thickness = 12;
    for (const Outline& o : outlines()) {
        // Inside, distance and direction depend on the outline and not on the profile, so the slow
        // direct search runs once for each outline and serves all three.
        std::vector<PixelTruth> truth;
        bool sized = false;
        for (const LensProfile profile : optical_profiles) {
            SCOPED_TRACE(o.name + " profile " + std::to_string(static_cast<int>(profile)));
            const GlassRecipe recipe = std::visit(
                [&](const auto& r) { return GlassRecipe(with_profile(r, profile, bezel, thickness, 60)); },
                o.recipe);
            const GlassOutcome outcome = make_glass(recipe);
            ASSERT_NE(outcome.glass(), nullptr) << outcome.stopped()->line;
            const GlassBuffer& g = *outcome.glass();
            if (!sized) {
                if (o.width != 0) {
                    ASSERT_EQ(g.width(), o.width);
                    ASSERT_EQ(g.height(), o.height);
                }
                truth.resize(static_cast<std::size_t>(g.width()) * g.height());
                for (int y = 0; y < g.height(); ++y) {
                    for (int x = 0; x < g.width(); ++x) {
                        truth[static_cast<std::size_t>(y) * g.width() + x] = truth_of(o, x, y);
                    }
                }
                sized = true;
            }
            ASSERT_TRUE(outcome.highlight.has_value());
            const Highlight& light = *outcome.highlight;
            ASSERT_EQ(light.width, g.width());
            ASSERT_EQ(light.height, g.height());
            const auto shift = [&](double d) { return shift_of(profile, bezel, thickness, 1.5, d); };
            int bezel_pixels = 0;
            int flat = 0;
            for (int y = 0; y < g.height(); ++y) {
                for (int x = 0; x < g.width(); ++x) {
                    const std::size_t at = static_cast<std::size_t>(y) * g.width() + x;
                    const PixelTruth& t = truth[at];
                    const auto [dx, dy] = g.pair(x, y);
                    if (!t.inside || t.d >= bezel) {
                        // Outside, in holes, on the flat top: no offset, no light.
                        if (!t.inside) {
                            EXPECT_EQ(dx, 0) << x << "," << y;
                            EXPECT_EQ(dy, 0) << x << "," << y;
                            EXPECT_EQ(light.alpha[at], 0) << x << "," << y;
                        }
                        // Pixels within a millionth of the bezel's edge are not judged, since
                        // rounding may put them on either side.
                        if (t.inside && t.d >= bezel + 1e-6) {
                            EXPECT_EQ(dx, 0) << x << "," << y;
                            EXPECT_EQ(dy, 0) << x << "," << y;
                            EXPECT_EQ(light.alpha[at], 0) << x << "," << y;
                            ++flat;
                        }
                        continue;
                    }
                    // Leaves out pixels without a single nearest point and the outermost half
                    // pixel, where the surface is steepest and a tiny error in the distance
                    // changes the offset most.
                    if (!t.defined || t.d < 0.5) {
                        continue;
                    }
                    ++bezel_pixels;
                    // Along the distance's gradient: the offset is L times the
                    // inward unit, within the truncation of each part.
                    const double l = shift(t.d);
                    // Cutting a part towards 0 loses less than 1, so a larger difference means a
                    // wrong length or a wrong direction.
                    EXPECT_LE(std::abs(dx - l * t.ux), 1.0 + 1e-9) << x << "," << y;
                    EXPECT_LE(std::abs(dy - l * t.uy), 1.0 + 1e-9) << x << "," << y;
                    if (std::abs(l) >= 2.0) {
                        const double along = dx * t.ux + dy * t.uy;
                        // The convex profiles push inward and the concave one outward. Short
                        // offsets are skipped because the cut can erase them: a length of 1.2 on
                        // the diagonal has parts of 0.85, and both become 0.
                        EXPECT_TRUE(profile == LensProfile::concave ? along < 0 : along > 0) << x << "," << y;
                    }
                    // No crack: a neighbour on the same side of any ridge
                    // differs by what the surface itself changes, and by the
                    // truncation.
                    for (const auto& [nx, ny] : {std::pair{x + 1, y}, std::pair{x, y + 1}}) {
                        if (nx >= g.width() || ny >= g.height()) {
                            continue;
                        }
                        const PixelTruth& n = truth[static_cast<std::size_t>(ny) * g.width() + nx];
                        // The last condition compares directions: a dot product below 0.7 means a
                        // turn of more than about 45 degrees, so the two pixels face different
                        // sides and a jump between them is right.
                        if (!n.inside || !n.defined || n.d >= bezel || n.d < 0.5 ||
                            t.ux * n.ux + t.uy * n.uy < 0.7) {
                            continue;
                        }
                        const double ln = shift(n.d);
                        const double turn = std::hypot(t.ux - n.ux, t.uy - n.uy);
                        // The first term is the change in length, the second the change in
                        // direction times the longer offset, and the 2 covers one cut for each of
                        // the two pixels.
                        const double allowed =
                            std::abs(l - ln) + std::max(std::abs(l), std::abs(ln)) * turn + 2.0 + 1e-9;
                        const auto [mx, my] = g.pair(nx, ny);
                        EXPECT_LE(std::abs(mx - dx), allowed) << x << "," << y;
                        EXPECT_LE(std::abs(my - dy), allowed) << x << "," << y;
                    }
                }
            }
            // Skipped pixels prove nothing, so enough of them must have been compared for the
            // checks above to count.
            EXPECT_GT(bezel_pixels, 50);
            if (o.flat_top) {
                EXPECT_GT(flat, 20);
            }
            // Mirror symmetry of the symmetric shapes, pixel for pixel.
            for (int y = 0; y < g.height(); ++y) {
                for (int x = 0; x < g.width(); ++x) {
                    const auto [dx, dy] = g.pair(x, y);
                    if (o.mirror_x) {
                        const auto [mx, my] = g.pair(g.width() - 1 - x, y);
                        // Exact because the cut goes towards 0 and treats both signs alike.
                        // Rounding down would turn 1.5 and -1.5 into 1 and -2 and break the
                        // symmetry.
                        EXPECT_EQ(mx, -dx) << x << "," << y;
                        EXPECT_EQ(my, dy) << x << "," << y;
                    }
                    if (o.mirror_y) {
                        const auto [mx, my] = g.pair(x, g.height() - 1 - y);
                        EXPECT_EQ(mx, dx) << x << "," << y;
                        EXPECT_EQ(my, -dy) << x << "," << y;
                    }
                }
            }
            if (o.name == "tab") {
                // The square end and the round end bend alike: on the middle
                // row (y = 60), the pixel k from each end.
                for (int k = 1; k < bezel; ++k) {
                    // The drawing's page coordinates start at 10, so row 50 of the glass is y = 60
                    // on the page. The shape is 200 wide and column 200 would be past the last
                    // one, so k starts at 1.
                    const int left = g.pair(k, 50).first;
                    const int right = g.pair(200 - k, 50).first;
                    // The two ends bend in opposite directions, so equal strength adds up to 0,
                    // with one unit allowed.
                    EXPECT_LE(std::abs(left + right), 1) << k;
                    if (profile != LensProfile::concave) {
                        EXPECT_GE(left, 0) << k;
                    }
                }
            }
        }
    }
}

TEST(LensHighlight, BrightestOnTheRimFacingTheLightAndSymmetricForTheCircle) {
    for (const LensProfile profile : {LensProfile::circle, LensProfile::squircle}) {
        const GlassOutcome outcome = make_glass(optical_circle(60, profile, 15, 20, 1.5, 100, 135));
        ASSERT_TRUE(outcome.highlight.has_value());
        const Highlight& h = *outcome.highlight;
        ASSERT_EQ(h.width, 121);
        ASSERT_EQ(h.alpha.size(), 121U * 121U);
        int brightest = -1;
        int bx = 0;
        int by = 0;
        for (int y = 0; y < 121; ++y) {
            for (int x = 0; x < 121; ++x) {
                const int a = h.alpha[static_cast<std::size_t>(y * 121 + x)];
                const double dist = std::hypot(x - 60.0, y - 60.0);
                // Beyond the radius of 60, or at least the bezel of 15 in from the rim: outside
                // and flat top alike carry no light.
                if (dist > 60.0 || 60.0 - dist >= 15.0) {
                    EXPECT_EQ(a, 0) << x << "," << y;
                }
                // The light at 135 degrees, from the top left: the swap of x
                // and y mirrors the circle about the light's axis.
                EXPECT_LE(std::abs(a - h.alpha[static_cast<std::size_t>(x * 121 + y)]), 1) << x << "," << y;
                // The half turned away from the light gets none.
                if ((x - 60) + (y - 60) > 0) {
                    EXPECT_EQ(a, 0) << x << "," << y;
                }
                // On a tie the first pixel in reading order stays, which is why the angle below
                // has some room.
                if (a > brightest) {
                    brightest = a;
                    bx = x;
                    by = y;
                }
            }
        }
        // On the rim, within 20 degrees of the light's direction.
        EXPECT_GE(brightest, 200);
        // Rows grow downwards and angles are counted anticlockwise, so y is negated. Pixel (20,
        // 20) gives atan2(40, -40), which is 135 degrees.
        const double angle = std::atan2(-(by - 60.0), bx - 60.0) * 180.0 / 3.141592653589793;
        // 45 is the radius of 60 less the bezel of 15, the inner edge of the curved band.
        EXPECT_GT(std::hypot(bx - 60.0, by - 60.0), 45.0);
        EXPECT_NEAR(angle, 135.0, 20.0);
    }
    // Strength 0 carries no highlight at all.
    EXPECT_FALSE(make_glass(optical_circle(60, LensProfile::circle, 15, 20, 1.5, 0)).highlight.has_value());
}

TEST(LensHighlight, FileIsTheMagicTheSizeAndTheBytes) {
    const Highlight h{3, 2, {0, 1, 2, 253, 254, 255}};
    const std::vector<std::uint8_t> bytes = highlight_file_bytes(h);
    // Two bytes of magic, then width and height as two bytes each with the low one first, then one
    // byte for each pixel: 2 + 4 + 3 * 2 = 12.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x00, 0x89, 3, 0, 2, 0, 0, 1, 2, 253, 254, 255}));
    const auto read = read_highlight_bytes(bytes);
    ASSERT_TRUE(std::holds_alternative<Highlight>(read));
    EXPECT_EQ(std::get<Highlight>(read), h);
    // One byte short of what the size in the header asks for. The reader has to work out the full
    // length and name both numbers.
    std::vector<std::uint8_t> short_one(bytes.begin(), bytes.end() - 1);
    EXPECT_EQ(std::get<HighlightFileError>(read_highlight_bytes(short_one)).message,
              "length 11 bytes, expected 12 for 3 x 2");
    std::vector<std::uint8_t> glass_magic = bytes;
    // Differs from a highlight in one byte, and the message has to show the bytes found next to
    // those expected.
    glass_magic[1] = 0x88;
    EXPECT_EQ(std::get<HighlightFileError>(read_highlight_bytes(glass_magic)).message,
              "magic 00 88, expected 00 89");
    // The extra word goes in front of the extension and the folder is kept; a name without an
    // extension simply gets it at the end.
    EXPECT_EQ(highlight_path("out/lens.bin"), std::filesystem::path("out/lens.highlight.bin"));
    EXPECT_EQ(highlight_path("lens"), std::filesystem::path("lens.highlight"));
}

}  // namespace
}  // namespace glass
