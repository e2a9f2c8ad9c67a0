// The document model against librsvg: every listed element and instance
// whose fill shows, filled by its own rule and cut by all its clips, covers
// what rsvg-convert draws but for the anti-aliased edge.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "files/png_file.h"
#include "librsvg_oracle.h"
#include "svg/svg_import.h"

namespace glass {
namespace {

// The name becomes part of both the test's name and its temporary directory, so it must be unique
// and use only letters, digits and underscores.
struct DrawnFile {
    const char* name;
    const char* text;
};

// Each text is both drawn by rsvg-convert and read by read_svg_document. A new entry needs at
// least one filled element and enough drawn area to pass the coverage check. The first two entries
// use the same pair of arcs: drawn the same way round, they give the centre a winding number of 2,
// which nonzero fills and evenodd leaves open.
const DrawnFile drawn_files[] = {
    {"nonzero_donut_drawn_one_way_has_no_hole",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
  <path d="M50 10 A40 40 0 1 1 49.9 10 Z M50 30 A20 20 0 1 1 49.9 30 Z"/></svg>)svg"},
    {"evenodd_ring_from_an_illustrator_sheet",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" width="100" height="100">
<style type="text/css"><![CDATA[
	.st0{fill:#1A1A1A;}
	.st1{fill-rule:evenodd;clip-rule:evenodd;}
]]></style>
<path class="st0 st1" d="M50 10 A40 40 0 1 1 49.9 10 Z M50 30 A20 20 0 1 1 49.9 30 Z"/></svg>)svg"},
    {"circle_clipped_in_half_and_a_box_clip",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="100">
  <defs><clipPath id="half"><rect width="60" height="100"/></clipPath>
  <clipPath id="box" clipPathUnits="objectBoundingBox" transform="rotate(10)"><rect x="0.2" y="0.2" width="0.6" height="0.6"/></clipPath></defs>
  <circle cx="60" cy="50" r="40" clip-path="url(#half)"/>
  <g clip-path="url(#box)" transform="translate(70 10)"><rect width="20" height="20"/><rect x="20" y="40" width="20" height="20"/></g>
</svg>)svg"},
    {"symbol_and_uses_with_transforms",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="140" height="100">
  <defs><symbol id="star" viewBox="0 0 10 10" preserveAspectRatio="xMidYMid meet"><path d="M5 0 L8 10 L0 4 L10 4 L2 10 Z"/></symbol>
  <path id="bar" d="M0 0 h30 v8 h-30 z"/></defs>
  <use xlink:href="#star" x="10" y="10" width="60" height="40"/>
  <use href="#bar" x="5" y="5" transform="translate(70 40) rotate(30)"/>
  <g id="pair" transform="translate(0 60)"><rect width="15" height="15"/><use href="#bar" y="20"/></g>
  <use href="#pair" x="80" fill="none"/>
</svg>)svg"},
    {"nested_viewports_with_clip_and_em",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120" font-size="10">
  <svg x="10" y="10" width="50" height="50" viewBox="0 0 10 10"><circle cx="5" cy="5" r="7"/></svg>
  <svg x="60" y="60" width="40" height="40" overflow="visible"><rect x="20" y="20" width="3em" height="2ex"/></svg>
</svg>)svg"},
    {"fills_that_show_and_fills_that_do_not",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
  <style>.gone{display:none} #ghost{fill-opacity:0}</style>
  <rect x="5" y="5" width="40" height="40" fill="url(#nothing)"/>
  <rect x="55" y="5" width="40" height="40" fill="url(#nothing) #3a3"/>
  <g opacity="0"><rect x="5" y="55" width="40" height="40"/></g>
  <rect class="gone" x="55" y="55" width="40" height="40"/>
  <rect id="ghost" x="5" y="5" width="90" height="90" fill="red"/>
  <g visibility="hidden"><rect x="60" y="60" width="10" height="10" visibility="visible" fill="rgba(0,0,0,0.6)"/></g>
  <rect x="75" y="75" width="10" height="10" fill="#0000"/>
</svg>)svg"},
    {"internal_entities_of_the_doctype_in_content_and_attributes",
     R"svg(<?xml version="1.0" standalone="no"?>
<!-- drawn by hand -->
<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd" [
  <!ENTITY ns_svg "http://www.w3.org/2000/svg">
  <!ENTITY Shape "<rect x='10' y='10' width='30' height='30'/>">
  <!ENTITY half "45">
  <!ENTITY d "M60 10 h30 v&half; z">
  <!ENTITY % local "ignored">
]>
<svg xmlns="&ns_svg;" width="100" height="100">&Shape;<path d="&d;"/><!-- &Shape; --></svg>)svg"},
    {"attribute_selectors_and_child_and_descendant_combinators",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
  <style>rect[fill] { fill-opacity: 0 } svg > circle { display: none }
    g > path[data-k~="b"] { fill: none } g path#q { fill: none } [id^=hid] { display: none }
    svg>g>rect[x='55'][y="55"] { fill: none }</style>
  <rect x="5" y="5" width="40" height="40" fill="black"/>
  <rect x="55" y="5" width="40" height="40"/>
  <circle cx="25" cy="75" r="20"/>
  <g><circle cx="75" cy="75" r="20"/><rect x="55" y="55" width="10" height="10"/></g>
  <g><path data-k="a b" d="M5 50 h40 v5 h-40 z"/><path data-k="ab" d="M5 90 h40 v5 h-40 z"/></g>
  <g><g><path id="q" d="M50 45 h40 v5 h-40 z"/></g></g>
  <path id="hidden1" d="M0 0 h100 v100 h-100 z"/>
</svg>)svg"},
    {"patterns_of_empty_tiles_or_no_size_show_nothing",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="100">
  <pattern id="empty" width="10" height="10" patternUnits="userSpaceOnUse"><title>none</title></pattern>
  <pattern id="zero" width="0" height="10"><rect width="10" height="10"/></pattern>
  <pattern id="nosize"><rect width="10" height="10"/></pattern>
  <pattern id="full" width="10" height="10" patternUnits="userSpaceOnUse"><rect width="10" height="10"/></pattern>
  <pattern id="ref" xlink:href="#full"/>
  <rect x="5" y="5" width="40" height="40" fill="url(#empty)"/>
  <rect x="55" y="5" width="40" height="40" fill="url(#zero)"/>
  <rect x="5" y="55" width="40" height="40" fill="url(#nosize)"/>
  <rect x="50" y="50" width="20" height="20" fill="url(#full)"/>
  <rect x="70" y="70" width="30" height="30" fill="url(#ref)"/>
</svg>)svg"},
    {"switch_draws_its_first_child_whose_conditions_hold",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
  <switch><rect requiredExtensions="http://example.com/ext" width="100" height="100"/>
    <circle cx="30" cy="30" r="25"/><rect x="60" y="60" width="30" height="30"/></switch>
  <switch><rect width="100" height="100" display="none"/><rect x="60" y="5" width="30" height="30"/></switch>
</svg>)svg"},
    {"prefix_bound_to_svg_and_elements_of_another_namespace",
     R"svg(<s:svg xmlns:s="http://www.w3.org/2000/svg" xmlns:f="http://example.com/f" width="100" height="100">
  <s:rect x="10" y="10" width="40" height="40"/>
  <f:rect x="60" y="60" width="30" height="30"/>
  <rect xmlns="http://example.com/f" x="60" y="10" width="30" height="30"/>
  <s:g><s:circle cx="30" cy="75" r="15"/></s:g>
</s:svg>)svg"},
    {"css_transform_in_a_sheet_and_a_style_where_no_attribute_is",
     R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="100">
  <style>#b{transform: translate(50px, 10px) rotate(45deg)} #c{transform: translate(500px, 0)}</style>
  <rect id="b" width="30" height="20"/>
  <rect width="20" height="15" style="transform: translateY(60px) scale(1.5, 2) skewX(10deg)"/>
  <rect id="c" x="90" y="70" width="20" height="20" transform="rotate(3)"/>
</svg>)svg"},
};

using testing::flattened_polygons;
using testing::inside_by_rule;

// One filled element: its outline and its clips, flattened.
struct Filled {
    std::vector<std::vector<Point>> shapes;
    FillRule rule;
    // The outer list holds the clip regions, all of which apply; each inner list holds one
    // region's outlines with their own rules, any of which is enough.
    std::vector<std::vector<std::pair<std::vector<std::vector<Point>>, FillRule>>> clips;

    // In the half-clipped circle, (30,50) is within 40 of the centre (60,50) and inside the clip,
    // so it is covered. (80,50) is in the circle too but beyond the clip's edge at x = 60, so it
    // is not.
    bool covers(double x, double y) const {
        if (!inside_by_rule(shapes, rule, x, y)) {
            return false;
        }
        // With no clips the loop does not run and the fill alone decides.
        for (const auto& region : clips) {
            // Starting from false means that a region without outlines hides the element
            // completely, rather than leaving it unclipped.
            bool in = false;
            for (const auto& [outline, clip_rule] : region) {
                in = in || inside_by_rule(outline, clip_rule, x, y);
            }
            if (!in) {
                return false;
            }
        }
        return true;
    }
};

// Appends to out, so that elements and instances can be collected by two calls. The spans run in
// parallel: elements must have an entry for every path.
void add_filled(std::vector<Filled>& out, std::span<const VectorPath> paths,
                std::span<const SvgElement> elements) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
        // Elements whose fill does not show are left out, since they must add no coverage.
        if (!elements[i].filled) {
            continue;
        }
        Filled f{flattened_polygons(paths[i]), elements[i].fill_rule, {}};
        for (const auto& clip : elements[i].clips) {
            // The reference stays valid because f.clips does not grow again until this region is
            // complete.
            auto& region = f.clips.emplace_back();
            for (std::size_t k = 0; k < clip->paths.size(); ++k) {
                // The rule is the clip outline's own, taken from the list parallel to its paths.
                // The element's fill rule plays no part in clipping.
                region.emplace_back(flattened_polygons(clip->paths[k]), clip->rules[k]);
            }
        }
        out.push_back(std::move(f));
    }
}

class DocumentAgainstLibrsvg : public ::testing::TestWithParam<DrawnFile> {
protected:
    void SetUp() override {
        if (!testing::librsvg_available()) {
            // Skipping returns from SetUp before dir_ is set. The test body does not run, but
            // TearDown still does.
            GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
        }
        // The process id and the case name keep test processes running side by side from sharing a
        // directory, so one case's clean-up cannot delete another's files.
        dir_ = std::filesystem::temp_directory_path() /
               ("svg_document_rsvg_" + std::to_string(::getpid()) + "_" + GetParam().name);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // Empty when SetUp skipped the test, in which case there is nothing to remove.
        if (!dir_.empty()) {
            std::filesystem::remove_all(dir_);
        }
    }
    std::filesystem::path dir_;
};

TEST_P(DocumentAgainstLibrsvg, FilledElementsCoverWhatLibrsvgDraws) {
    const DrawnFile& file = GetParam();
    // The optional is empty when no picture could be made, so it has to be checked before it is
    // dereferenced below.
    const std::optional<RgbaImage> drawn = testing::librsvg_picture(file.text, dir_);
    ASSERT_TRUE(drawn) << "rsvg-convert failed";

    const SvgDocument document = read_svg_document(file.text);
    std::vector<Filled> filled;
    add_filled(filled, document.paths, document.elements);
    // Instances are kept in lists apart from the listed elements. Without this second call, shapes
    // the document holds only as instances would count as mismatches.
    add_filled(filled, document.instance_paths, document.instances);
    // Stops here if nothing is filled, as the test below would then answer false at every point.
    ASSERT_FALSE(filled.empty());

    int covered = 0;
    std::string first_wrong;
    // covered and first_wrong are filled in by this call and read only after it.
    const int wrong = testing::coverage_mismatches(
        *drawn, 64,
        [&](double x, double y) {
            // A point counts as covered as soon as one element covers it, so colours and painting
            // order do not matter. No transform is applied here: the paths must already be in the
            // coordinates the points are asked in.
            for (const Filled& f : filled) {
                if (f.covers(x, y)) {
                    return true;
                }
            }
            return false;
        },
        covered, first_wrong);
    // Guards against a match between two blank results. A 100 x 100 picture needs more than 500
    // covered pixels.
    EXPECT_GT(covered, drawn->width * drawn->height / 20) << "librsvg drew almost nothing";
    EXPECT_EQ(wrong, 0) << file.name << ", first at " << first_wrong;
}

// Makes one test per file and ends its name with the entry's own, so a failing drawing can be
// recognised, or run alone with a filter, without counting indices.
INSTANTIATE_TEST_SUITE_P(DrawnFiles, DocumentAgainstLibrsvg, ::testing::ValuesIn(drawn_files),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace glass
