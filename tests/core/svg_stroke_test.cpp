// Strokes against librsvg: what the document reader and the pen make of
// each stroked element (and the fills beside it) covers what rsvg-convert
// paints but for the anti-aliased edge.

#include "svg/svg_stroke.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "librsvg_oracle.h"
#include "svg/svg_import.h"

namespace glass {
namespace {

// One row feeds both sides of the comparison: the same text goes to rsvg-convert and to the
// document reader. The name becomes part of the test's name and of a scratch directory's name, so
// it has to be unique and hold only letters, digits and underscores.
struct StrokedFile {
    const char* name;
    const char* text;
};

// A macro rather than a constant, because only string literals that stand side by side are joined
// by the compiler. With no viewBox, one user unit is one pixel of the 120 by 100 picture.
#define SVG_OPEN R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="100">)svg"

// The sizes are picked to land on one side of a rule. The corner 50,90 60,10 70,90 has a miter
// ratio of sqrt(1 + 8 * 8), about 8.06, above the default limit of 4, so it is bevelled; the one
// with limit 20 has about 6.58 and keeps its point. The 8% width is taken of sqrt((60 * 60 + 50 *
// 50) / 2), about 55.2, which gives about 4.4 user units, or 8.8 pixels at the view box's scale of
// 2.
const StrokedFile stroked_files[] = {
    {"butt_caps_and_miter_join",
     SVG_OPEN R"svg(<path d="M20 80 L60 20 L100 80" fill="none" stroke="#000" stroke-width="12"/></svg>)svg"},
    {"round_caps_and_round_join",
     SVG_OPEN R"svg(<path d="M20 80 L60 20 L100 80" fill="none" stroke="#000" stroke-width="12"
       stroke-linecap="round" stroke-linejoin="round"/></svg>)svg"},
    {"square_caps_and_bevel_join",
     SVG_OPEN R"svg(<polyline points="20,80 60,20 100,80" fill="none" stroke="#000" stroke-width="12"
       stroke-linecap="square" stroke-linejoin="bevel"/></svg>)svg"},
    {"sharp_corner_whose_miter_the_limit_cuts_to_a_bevel",
     SVG_OPEN R"svg(<path d="M50 90 L60 10 L70 90" fill="none" stroke="#000" stroke-width="10"/></svg>)svg"},
    {"sharp_corner_whose_miter_a_high_limit_keeps",
     SVG_OPEN R"svg(<path d="M50 95 L60 30 L70 95" fill="none" stroke="#000" stroke-width="8"
       stroke-miterlimit="20"/></svg>)svg"},
    {"dashes_with_an_offset_and_round_caps",
     SVG_OPEN R"svg(<path d="M10 30 H110 M10 70 C40 40 80 100 110 70" fill="none" stroke="#000"
       stroke-width="8" stroke-dasharray="14 6 4" stroke-dashoffset="5" stroke-linecap="round"/></svg>)svg"},
    {"dashed_closed_rectangle_with_square_caps",
     SVG_OPEN R"svg(<rect x="15" y="15" width="90" height="70" fill="none" stroke="#000" stroke-width="6"
       stroke-dasharray="20,10" stroke-dashoffset="-7" stroke-linecap="square"/></svg>)svg"},
    {"stroke_scaled_unevenly_widens_as_on_screen",
     SVG_OPEN R"svg(<g transform="translate(60 50) scale(4 1) rotate(20)"><circle r="10" fill="none"
       stroke="#000" stroke-width="4"/></g></svg>)svg"},
    {"percentage_width_of_the_view_box_diagonal",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="100" viewBox="0 0 60 50">
       <line x1="5" y1="25" x2="55" y2="10" stroke="#000" stroke-width="8%"/></svg>)svg"},
    {"stroked_ring_as_progress_indicators_draw_it",
     SVG_OPEN R"svg(<circle cx="60" cy="50" r="32" fill="none" stroke="#3584e4" stroke-width="10"
       stroke-dasharray="150 1000" stroke-linecap="round" transform="rotate(-90 60 50)"/></svg>)svg"},
    {"stroke_over_a_fill_with_styles_and_inheritance",
     SVG_OPEN R"svg(<style>.o{stroke:#222;stroke-width:3mm}</style><g class="o" stroke-linejoin="round">
       <rect x="25" y="25" width="70" height="50" rx="6" fill="#ccc"/></g>
       <path d="M5 5 l10 0 0 10" fill="none" stroke="red" stroke-opacity="0"/></svg>)svg"},
    {"path_crossing_itself_and_a_dot",
     SVG_OPEN R"svg(<path d="M20 20 L100 80 L100 20 L20 80 Z M60 90 z" fill="none" stroke="#000"
       stroke-width="7" stroke-linecap="round" stroke-linejoin="miter"/></svg>)svg"},
};

#undef SVG_OPEN

class StrokeAgainstLibrsvg : public ::testing::TestWithParam<StrokedFile> {
protected:
    void SetUp() override {
        // The skip returns from here before dir_ is set, and the test body does not run.
        if (!testing::librsvg_available()) {
            GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
        }
        // The process id keeps test processes running at the same time out of each other's
        // directory, and the name does so for the cases within one process.
        dir_ = std::filesystem::temp_directory_path() /
               ("svg_stroke_rsvg_" + std::to_string(::getpid()) + "_" + GetParam().name);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // TearDown runs after a skipped SetUp too; dir_ is then still empty and there is nothing
        // to remove.
        if (!dir_.empty()) {
            std::filesystem::remove_all(dir_);
        }
    }
    std::filesystem::path dir_;
};

TEST_P(StrokeAgainstLibrsvg, StrokesAndFillsCoverWhatLibrsvgPaints) {
    const StrokedFile& file = GetParam();
    const std::optional<RgbaImage> drawn = testing::librsvg_picture(file.text, dir_);
    ASSERT_TRUE(drawn) << "rsvg-convert failed";

    const SvgDocument document = read_svg_document(file.text);
    // Each entry holds the rings of one fill or one stroke with the rule that decides their
    // inside. They stay separate, since an evenodd fill and a nonzero stroke cannot be tested as
    // one set of rings.
    std::vector<std::pair<std::vector<std::vector<Point>>, FillRule>> areas;
    int strokes = 0;
    for (std::size_t i = 0; i < document.paths.size(); ++i) {
        // The reader's paths and elements run in parallel: index i names the same drawn element in
        // both.
        const SvgElement& element = document.elements[i];
        if (element.filled) {
            areas.emplace_back(testing::flattened_polygons(document.paths[i]), element.fill_rule);
        }
        if (element.stroke) {
            const auto rings = svg_stroke_rings(document.paths[i], *element.stroke, 1.0, 1'000'000);
            ASSERT_TRUE(rings);
            // The pen's rings may lie over one another, as where a join covers the ends of its
            // segments; nonzero counts such overlaps as inside, where evenodd could punch holes in
            // them.
            areas.emplace_back(*rings, FillRule::nonzero);
            ++strokes;
        }
    }
    // Without this, a case whose stroke the reader dropped would go on to compare fills alone.
    ASSERT_GT(strokes, 0);

    int covered = 0;
    std::string first_wrong;
    const int wrong = testing::coverage_mismatches(
        *drawn, 128,
        [&](double x, double y) {
            // A point is painted if any one area holds it, so neither the order of painting nor
            // the colours matter here.
            for (const auto& [rings, rule] : areas) {
                if (testing::inside_by_rule(rings, rule, x, y)) {
                    return true;
                }
            }
            return false;
        },
        covered, first_wrong);
    EXPECT_GT(covered, 100) << "librsvg drew almost nothing";
    EXPECT_EQ(wrong, 0) << file.name << ", first at " << first_wrong;
}

INSTANTIATE_TEST_SUITE_P(StrokedFiles, StrokeAgainstLibrsvg, ::testing::ValuesIn(stroked_files),
                         [](const auto& info) { return std::string(info.param.name); });

// What shows no stroke has none: stroke none, no width, a transparent
// paint, hidden; and a stroke's values inherit from groups and sheets.
TEST(SvgStroke, ReaderTakesWhatAViewerStrokes) {
    const SvgDocument d =
        read_svg_document(R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
  <style>#s{stroke-dasharray:4 2 1;stroke-linecap:round}</style>
  <g stroke="#000" stroke-width="2pt" stroke-linejoin="bevel" stroke-miterlimit="7" transform="scale(2 3)">
    <path id="s" d="M0 0 L10 0"/>
    <path d="M0 0 L10 0" stroke="none"/>
    <path d="M0 0 L10 0" stroke-width="0"/>
    <path d="M0 0 L10 0" stroke="transparent"/>
    <path d="M0 0 L10 0" visibility="hidden"/>
    <path d="M0 0 L10 0 Z" stroke-dasharray="3 -1" stroke-miterlimit="0.5"/>
  </g>
  <path d="M0 0 L10 0"/>
</svg>)svg");
    ASSERT_EQ(d.elements.size(), 7u);
    ASSERT_TRUE(d.elements[0].stroke);
    const SvgStroke& s = *d.elements[0].stroke;
    // A point is 1/72 inch and a CSS pixel 1/96, so 2pt is about 2.67 user units. The group's
    // scale is not multiplied in; it is kept apart in the stroke's map.
    EXPECT_DOUBLE_EQ(s.width, 2.0 * 96.0 / 72.0);
    EXPECT_EQ(s.cap, LineCap::round);
    EXPECT_EQ(s.join, LineJoin::bevel);
    EXPECT_EQ(s.miter_limit, 7.0);
    // An odd list of dashes is repeated once, so that dashes and gaps pair up: 4 2 1 becomes six
    // values.
    EXPECT_EQ(s.dashes, (std::vector<double>{4, 2, 1, 4, 2, 1}));
    EXPECT_EQ(s.map.a, 2.0);
    EXPECT_EQ(s.map.d, 3.0);
    EXPECT_TRUE(s.last_open);
    // Elements 1 to 4 each override a single inherited value, so each shows one reason for having
    // no stroke.
    for (std::size_t i = 1; i <= 4; ++i) {
        EXPECT_FALSE(d.elements[i].stroke) << i;
    }
    ASSERT_TRUE(d.elements[5].stroke);
    EXPECT_TRUE(d.elements[5].stroke->dashes.empty()) << "a negative dash draws the line solid";
    EXPECT_EQ(d.elements[5].stroke->miter_limit, 7.0) << "a limit below 1 is not taken";
    EXPECT_FALSE(d.elements[5].stroke->last_open);
    // This path stands outside the group and inherits nothing from it; the initial value of stroke
    // is none.
    EXPECT_FALSE(d.elements[6].stroke);
}

// The pen stops at the points it may make, and makes nothing of a map that
// flattens the plane.
TEST(SvgStroke, PenKeepsToItsBudget) {
    const SvgDocument d = read_svg_document(R"svg(<svg xmlns="http://www.w3.org/2000/svg">
  <path d="M0 0 C 10 20 30 40 50 0" stroke="#000" stroke-linejoin="round" fill="none"/>
  <path d="M0 0 L10 10" stroke="#000" transform="scale(0 1)"/>
  <path d="M0 0 H1e9" stroke="#000" stroke-dasharray="1e-9"/></svg>)svg");
    ASSERT_EQ(d.elements.size(), 3u);
    // About 1e18 dashes would fit on this line, so the pen has to give up while it is working, not
    // after.
    EXPECT_FALSE(svg_stroke_rings(d.paths[2], *d.elements[2].stroke, 1.0, 100'000))
        << "a pattern far finer than its path stops at the budget";
    EXPECT_FALSE(svg_stroke_rings(d.paths[0], *d.elements[0].stroke, 1.0, 50));
    EXPECT_TRUE(svg_stroke_rings(d.paths[0], *d.elements[0].stroke, 1.0, 100'000));
    // An empty result is not a refusal: running out of budget gives no value at all, while a
    // flattened stroke gives a value with no rings in it.
    const auto flat = svg_stroke_rings(d.paths[1], *d.elements[1].stroke, 1.0, 100'000);
    ASSERT_TRUE(flat);
    EXPECT_TRUE(flat->empty());
}

}  // namespace
}  // namespace glass
