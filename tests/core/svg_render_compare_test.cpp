// The outlines SVG import makes, checked against librsvg's rendering of the
// same files: both filled even-odd, they cover the same pixels but for the
// anti-aliased edge.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/png_file.h"
#include "librsvg_oracle.h"
#include "svg/svg_import.h"

namespace glass {
namespace {

// Files the way vector editors write them, each with one filled drawable.
struct EditorFile {
    // Serves as both the test's name suffix and the last part of its scratch directory name, so it
    // must be unique and hold only letters, digits and underscores, as GoogleTest requires.
    const char* name;
    // A whole SVG document, handed unchanged to both renderer and importer. It must import as
    // exactly one path, and contours that overlap need fill-rule evenodd, because the test samples
    // the outline by that rule.
    const char* text;
};

// The raw strings carry the delimiter svg because attributes such as
// transform="translate(-20.5,-30.25)" contain a parenthesis followed by a quote, which would end a
// plain raw string. Two entries worked through: the left-aligned circle has a 50 by 50 view box in
// a 200 by 100 viewport, so meet picks the smaller scale, 2, and centres it at (50,50) with radius
// 40. The last path's arc spans 100 units with radii 10 and 30, too short to reach, so the SVG
// rules enlarge both by about 3.73.
const EditorFile editor_files[] = {
    {"inkscape_layer_with_relative_curves",
     R"svg(<?xml version="1.0" encoding="UTF-8" standalone="no"?>
<!-- Created with Inkscape (http://www.inkscape.org/) -->
<svg width="64mm" height="48mm" viewBox="0 0 64 48" version="1.1" id="svg5"
   xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape"
   xmlns:sodipodi="http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd"
   xmlns="http://www.w3.org/2000/svg" xmlns:svg="http://www.w3.org/2000/svg">
  <sodipodi:namedview id="namedview7" pagecolor="#ffffff" inkscape:document-units="mm"/>
  <defs id="defs2"><linearGradient id="g"><stop offset="0"/></linearGradient></defs>
  <g inkscape:label="Layer 1" inkscape:groupmode="layer" id="layer1" transform="translate(-20.5,-30.25)">
    <path style="fill:#000000;fill-rule:evenodd;stroke:none" id="path1"
       d="m 30.5,40.25 c 10,-5 25,-5 35,0 l 5,20 c -10,8 -30,8 -40,0 z" />
  </g>
</svg>
)svg"},
    {"illustrator_class_polygon_rotated",
     R"svg(<?xml version="1.0" encoding="utf-8"?>
<!-- Generator: Adobe Illustrator 27.0.0, SVG Export Plug-In . SVG Version: 6.00 Build 0)  -->
<svg version="1.1" id="Layer_1" xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" x="0px" y="0px"
	 viewBox="0 0 200 150" style="enable-background:new 0 0 200 150;" xml:space="preserve">
<style type="text/css">
	.st0{fill:#1A1A1A;fill-rule:evenodd;}
</style>
<g>
	<polygon class="st0" points="20,20 180,30 150,130 40,110 	" transform="rotate(10 100 75)"/>
</g>
</svg>
)svg"},
    {"figma_rounded_rect",
     R"svg(<svg width="120" height="80" viewBox="0 0 120 80" fill="none" xmlns="http://www.w3.org/2000/svg">
<rect x="10" y="10.5" width="100" height="60" rx="16" fill="#D9D9D9"/>
</svg>
)svg"},
    {"icon_ring_with_packed_arcs_scaled_by_the_view_box",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 24 24"><path fill-rule="evenodd" d="M12 2a10 10 0 1 0 0 20a10 10 0 1 0 0-20zm0 4a6 6 0 1 1 0 12a6 6 0 1 1 0-12z"/></svg>)svg"},
    {"nested_matrix_and_skew_with_smooth_curves",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="160" height="120">
  <title>lens</title>
  <g transform="matrix(1 0.1 -0.1 1 20 5)"><g transform="skewX(10)">
    <path fill-rule="evenodd" d="M10 10 h60 v30 s-20 30 -40 10 t-20 -20 Z"/>
  </g></g>
</svg>)svg"},
    {"rotated_ellipse_in_centimetres",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="3.2cm" height="2.4cm" viewBox="0 0 120 90">
  <ellipse cx="60" cy="45" rx="50" ry="25" transform="rotate(-20 60 45)" style="fill:red"/>
</svg>)svg"},
    {"meet_aligned_left_circle",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 50 50"
     preserveAspectRatio="xMinYMid meet"><circle cx="25" cy="25" r="20"/></svg>)svg"},
    {"arc_with_rotation_and_small_radii",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="140" height="140">
  <path d="M20 70 A 10 30 45 1 1 120 70 L 120 120 L 20 120 Z"/></svg>)svg"},
};

class SvgAgainstLibrsvg : public ::testing::TestWithParam<EditorFile> {
protected:
    // A skip here returns at once and keeps the test body from running, but GoogleTest still calls
    // TearDown.
    void SetUp() override {
        if (!testing::librsvg_available()) {
            GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
        }
        // The process id keeps test processes running at the same time apart, and the case name
        // does so within one process.
        dir_ = std::filesystem::temp_directory_path() /
               ("svg_rsvg_" + std::to_string(::getpid()) + "_" + GetParam().name);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // The path is still empty when SetUp skipped before choosing a directory.
        if (!dir_.empty()) {
            std::filesystem::remove_all(dir_);
        }
    }
    // Owned by the fixture: whatever is in it is deleted after each case, passed or failed.
    std::filesystem::path dir_;
};

TEST_P(SvgAgainstLibrsvg, ImportedOutlineCoversWhatLibrsvgDraws) {
    const EditorFile& file = GetParam();
    const std::optional<RgbaImage> drawn = testing::librsvg_picture(file.text, dir_);
    // Fatal, since the optional is dereferenced below.
    ASSERT_TRUE(drawn) << "rsvg-convert failed";

    const SvgDocument document = read_svg_document(file.text);
    // Also guards the paths[0] access that follows.
    ASSERT_EQ(document.paths.size(), 1u);
    const auto shapes = testing::flattened_polygons(document.paths[0]);
    ASSERT_FALSE(shapes.empty());

    // This and first_wrong are filled in by the comparison call, so they are meaningful only after
    // it.
    int covered = 0;
    std::string first_wrong;
    const int wrong = testing::coverage_mismatches(
        *drawn, 128,
        [&](double x, double y) { return testing::inside_by_rule(shapes, FillRule::evenodd, x, y); }, covered,
        first_wrong);
    // Keeps a nearly blank picture from passing as agreement: more than a twentieth of the pixels
    // must be covered, so over 480 for a 120 by 80 picture.
    EXPECT_GT(covered, drawn->width * drawn->height / 20) << "librsvg drew almost nothing";
    EXPECT_EQ(wrong, 0) << file.name << ", first at " << first_wrong;
}

// Each array entry becomes its own test, named after the entry, so one file can be run or fail
// alone.
INSTANTIATE_TEST_SUITE_P(EditorFiles, SvgAgainstLibrsvg, ::testing::ValuesIn(editor_files),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace glass
