// What the document reader says a viewer draws: fill rules and visible fills
// from every place a style can come from, <use> instances, clip regions,
// nested viewports and units, and files built to make a reader loop or grow.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glass/errors.h"
#include "svg/svg_import.h"

namespace glass {
namespace {

using Lines = std::vector<std::string>;

std::string rules_of(const SvgDocument& document) {
    std::string out;
    for (const SvgElement& e : document.elements) {
        out += e.fill_rule == FillRule::evenodd ? 'E' : 'N';
    }
    return out;
}

TEST(SvgDocumentStyle, FillRuleAsAViewerCascadesIt) {
    struct Case {
        const char* text;
        const char* rules;  // per listed element: N nonzero, E even-odd
    };
    const Case cases[] = {
        {R"svg(<svg><path d="M0 0h1v1z"/><path fill-rule="evenodd" d="M0 0h1v1z"/></svg>)svg", "NE"},
        {R"svg(<svg><path style="fill:red;fill-rule : evenodd" d="M0 0h1v1z"/></svg>)svg", "E"},
        {R"svg(<svg><path style="FILL-RULE:EVENODD" d="M0 0h1v1z"/></svg>)svg", "E"},
        {R"svg(<svg><g fill-rule="evenodd"><g><rect width="1" height="1"/></g></g><path d="M0 0h1v1z"/></svg>)svg",
         "EN"},
        {R"svg(<svg><g fill-rule="evenodd"><path fill-rule="nonzero" d="M0 0h1v1z"/></g></svg>)svg", "N"},
        {R"svg(<svg><style>.st0{fill-rule:evenodd}</style><path class="st0" d="M0 0h1v1z"/><path d="M0 0h1v1z"/></svg>)svg",
         "EN"},
        {R"svg(<svg><style type="text/css"><![CDATA[ #a { fill-rule: evenodd; } ]]></style>)svg"
         R"svg(<path id="a" d="M0 0h1v1z"/><path id="b" d="M0 0h1v1z"/></svg>)svg",
         "EN"},
        {R"svg(<svg><style>path{fill-rule:evenodd}</style><path d="M0 0h1v1z"/><rect width="1" height="1"/></svg>)svg",
         "EN"},
        {R"svg(<svg><style>.a, .b {fill-rule:evenodd}</style><path class="b" d="M0 0h1v1z"/>)svg"
         R"svg(<path class="c a" d="M0 0h1v1z"/><path class="c" d="M0 0h1v1z"/></svg>)svg",
         "EEN"},
        {R"svg(<svg><style>path.cls{fill-rule:evenodd}</style><rect class="cls" width="1" height="1"/>)svg"
         R"svg(<path class="cls" d="M0 0h1v1z"/></svg>)svg",
         "NE"},
        // An id outweighs a class, a class a type, whatever their order.
        {R"svg(<svg><style>#a{fill-rule:nonzero} .c{fill-rule:evenodd}</style><path id="a" class="c" d="M0 0h1v1z"/></svg>)svg",
         "N"},
        {R"svg(<svg><style>.c{fill-rule:evenodd} path{fill-rule:nonzero}</style><path class="c" d="M0 0h1v1z"/></svg>)svg",
         "E"},
        // Equal weight: the later rule, also across sheets.
        {R"svg(<svg><style>.c{fill-rule:evenodd}</style><style>.d{fill-rule:nonzero}</style>)svg"
         R"svg(<path class="c d" d="M0 0h1v1z"/><path class="d c" d="M0 0h1v1z"/></svg>)svg",
         "NN"},
        // The style attribute beats the sheet, the sheet beats the attribute,
        // !important in the sheet beats the style attribute.
        {R"svg(<svg><style>.c{fill-rule:nonzero}</style><path class="c" style="fill-rule:evenodd" d="M0 0h1v1z"/></svg>)svg",
         "E"},
        {R"svg(<svg><style>.c{fill-rule:nonzero}</style><path class="c" fill-rule="evenodd" d="M0 0h1v1z"/></svg>)svg",
         "N"},
        {R"svg(<svg><style>.c{fill-rule:evenodd !important}</style><path class="c" style="fill-rule:nonzero" d="M0 0h1v1z"/></svg>)svg",
         "E"},
        // A sheet in defs applies; one of another type, comments, at-rules,
        // unread selectors and bad values are passed over.
        {R"svg(<svg><defs><style>/* .c{fill-rule:nonzero} */ @media print { .c{fill-rule:nonzero} } .c{fill-rule:evenodd}</style></defs>)svg"
         R"svg(<style type="text/sass">.d{fill-rule:evenodd}</style><style>g .d, .d:hover, [x] {fill-rule:evenodd} .e{fill-rule:bogus}</style>)svg"
         R"svg(<path class="c" d="M0 0h1v1z"/><path class="d" d="M0 0h1v1z"/><g fill-rule="evenodd"><path class="e" d="M0 0h1v1z"/></g></svg>)svg",
         "ENE"},
        // The selectors of one block share its declarations, each with its
        // own weight: the heaviest that matches decides against other blocks.
        {R"svg(<svg><style>path, #a {fill-rule:nonzero} .c{fill-rule:evenodd}</style>)svg"
         R"svg(<path id="a" class="c" d="M0 0h1v1z"/><path class="c" d="M0 0h1v1z"/></svg>)svg",
         "NE"},
        {R"svg(<svg><style>.c{fill-rule:evenodd} path, .c.c, * {fill-rule:nonzero; fill-rule:evenodd; fill-rule:nonzero}</style>)svg"
         R"svg(<path class="c c c" d="M0 0h1v1z"/><path class="d" d="M0 0h1v1z"/></svg>)svg",
         "NN"},
        // At-rules end at their semicolon, also one after another.
        {R"svg(<svg><style>@x;@y;@charset "a{";.c{fill-rule:evenodd}</style><path class="c" d="M0 0h1v1z"/></svg>)svg",
         "E"},
        {R"svg(<svg><style>* {fill-rule:evenodd}</style><path d="M0 0h1v1z"/></svg>)svg", "E"},
        {R"svg(<svg><style>.c{fill-rule:evenodd</style><path class="c" d="M0 0h1v1z"/></svg>)svg", "E"},
        {R"svg(<svg><style>.c{;fill-rule:;} @import "x.css"; .x{fill:red} .c{fill-rule:evenodd}</style><path class="c" d="M0 0h1v1z"/></svg>)svg",
         "E"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules_of(read_svg_document(c.text)), c.rules) << c.text;
    }
}

TEST(SvgDocumentStyle, FilledOnlyWhenAViewerShowsTheFill) {
    struct Case {
        const char* element;  // inside <svg> with a gradient #g and a rect #r in defs
        bool filled;
    };
    const Case cases[] = {
        {R"svg(<path d="M0 0h1v1z"/>)svg", true},
        {R"svg(<path fill="none" stroke="red" d="M0 0h1v1z"/>)svg", false},
        {R"svg(<path style="fill:none" d="M0 0h1v1z"/>)svg", false},
        {R"svg(<path fill-opacity="0" d="M0 0h1v1z"/>)svg", false},
        {R"svg(<path fill-opacity="0.01" d="M0 0h1v1z"/>)svg", true},
        {R"svg(<path opacity="0%" d="M0 0h1v1z"/>)svg", false},
        {R"svg(<g opacity="0.5"><g opacity="0.5"><path d="M0 0h1v1z"/></g></g>)svg", true},
        {R"svg(<g opacity="0"><path opacity="1" d="M0 0h1v1z"/></g>)svg", false},
        {R"svg(<path fill="transparent" d="M0 0h1v1z"/>)svg", false},
        {R"svg(<path fill="rgba(255, 0, 0, 0)" d="M0 0h1v1z"/>)svg", false},
        {R"svg(<path fill="rgb(255 0 0 / 0%)" d="M0 0h1v1z"/>)svg", false},
        {R"svg(<path fill="rgba(255,0,0,0.2)" d="M0 0h1v1z"/>)svg", true},
        {R"svg(<path fill="#f000" d="M0 0h1v1z"/>)svg", false},
        {R"svg(<path fill="#ff000000" d="M0 0h1v1z"/>)svg", false},
        {R"svg(<path fill="#ff000001" d="M0 0h1v1z"/>)svg", true},
        {R"svg(<path fill="hsla(120, 50%, 50%, 0)" d="M0 0h1v1z"/>)svg", false},
        {R"svg(<path fill="CornflowerBlue" d="M0 0h1v1z"/>)svg", true},
        {R"svg(<path fill="url(#missing)" d="M0 0h1v1z"/>)svg", false},
        {R"svg(<path fill="url(#missing) red" d="M0 0h1v1z"/>)svg", true},
        {R"svg(<path fill="url(#missing) none" d="M0 0h1v1z"/>)svg", false},
        {R"svg(<path fill="url(#g)" d="M0 0h1v1z"/>)svg", true},
        {R"svg(<path fill="url('#g')" d="M0 0h1v1z"/>)svg", true},
        {R"svg(<path fill="url(#r)" d="M0 0h1v1z"/>)svg", false},
        {R"svg(<path display="none" d="M0 0h1v1z"/>)svg", false},
        {R"svg(<g style="display:none"><g display="inline"><path d="M0 0h1v1z"/></g></g>)svg", false},
        {R"svg(<path visibility="hidden" d="M0 0h1v1z"/>)svg", false},
        {R"svg(<g visibility="collapse"><path d="M0 0h1v1z"/></g>)svg", false},
        {R"svg(<g visibility="hidden"><path visibility="visible" d="M0 0h1v1z"/></g>)svg", true},
        {R"svg(<g fill="none"><path d="M0 0h1v1z"/></g>)svg", false},
        {R"svg(<g fill="none"><path fill="red" d="M0 0h1v1z"/></g>)svg", true},
        {R"svg(<g fill="none"><path fill="bogus" d="M0 0h1v1z"/></g>)svg", false},
        {R"svg(<g color="transparent"><path fill="currentColor" d="M0 0h1v1z"/></g>)svg", false},
        {R"svg(<g fill="currentColor" color="transparent"><path color="red" d="M0 0h1v1z"/></g>)svg", true},
        {R"svg(<style>.h{display:none}</style><path class="h" d="M0 0h1v1z"/>)svg", false},
        {R"svg(<style>.o{fill-opacity:0}</style><path class="o" fill-opacity="1" d="M0 0h1v1z"/>)svg", false},
    };
    for (const Case& c : cases) {
        const std::string text =
            std::string(
                "<svg><defs><linearGradient id=\"g\"><stop offset=\"0\"/></linearGradient>"
                "<rect id=\"r\" width=\"1\" height=\"1\"/></defs>") +
            c.element + "</svg>";
        const SvgDocument document = read_svg_document(text);
        // The element is listed whether or not its fill shows.
        ASSERT_EQ(document.elements.size(), 1u) << c.element;
        EXPECT_EQ(document.elements[0].filled, c.filled) << c.element;
    }
}

TEST(SvgDocumentUse, DrawsInstancesApartFromThePathsAsWritten) {
    struct Case {
        const char* body;
        std::vector<std::string> instances;  // "element#id" per instance, in order
        std::vector<Lines> lines;            // of each instance path
    };
    const std::vector<Case> cases = {
        {R"svg(<defs><rect id="r" width="2" height="1"/></defs><use href="#r" x="10" y="20"/>)svg",
         {"rect#r"},
         {{"move(10.0,20.0)", "lineto(12.0,20.0)", "lineto(12.0,21.0)", "lineto(10.0,21.0)", "end"}}},
        // x and y come after the use's transform; the element's own comes last.
        {R"svg(<path id="p" transform="translate(1 0)" d="M0 0L1 0"/><use xlink:href="#p" x="1" transform="scale(10)"/>)svg",
         {"path#p"},
         {{"move(20.0,0.0)", "lineto(30.0,0.0)", "end"}}},
        // A group and a use of a use, in document order.
        {R"svg(<g id="g"><path id="a" d="M0 0L1 0"/><path id="b" d="M0 0L0 1"/></g><use id="u" href="#g" y="5"/><use href="#u" x="5"/>)svg",
         {"path#a", "path#b", "path#a", "path#b"},
         {{"move(0.0,5.0)", "lineto(1.0,5.0)", "end"},
          {"move(0.0,5.0)", "lineto(0.0,6.0)", "end"},
          {"move(5.0,5.0)", "lineto(6.0,5.0)", "end"},
          {"move(5.0,5.0)", "lineto(5.0,6.0)", "end"}}},
        // A symbol: its view box fitted into the use's width and height.
        {R"svg(<symbol id="s" viewBox="0 0 10 10"><path id="q" d="M0 0L10 10"/></symbol><use href="#s" x="1" y="2" width="20" height="20"/>)svg",
         {"path#q"},
         {{"move(1.0,2.0)", "lineto(21.0,22.0)", "end"}}},
        // A use of nothing, of itself, or of a group holding it draws what it can once.
        {R"svg(<use href="#nothing"/><use id="self" href="#self"/><g id="loop"><path id="l" d="M0 0L1 1"/><use href="#loop" x="3"/></g>)svg",
         {"path#l"},
         {{"move(3.0,0.0)", "lineto(4.0,1.0)", "end"}}},
    };
    for (const Case& c : cases) {
        const std::string text =
            std::string(R"svg(<svg xmlns:xlink="http://www.w3.org/1999/xlink">)svg") + c.body + "</svg>";
        const SvgDocument document = read_svg_document(text);
        std::vector<std::string> names;
        std::vector<Lines> lines;
        for (std::size_t i = 0; i < document.instances.size(); ++i) {
            names.push_back(document.instances[i].element + "#" + document.instances[i].id);
            lines.push_back(svg_command_lines(document.instance_paths[i]));
        }
        EXPECT_EQ(names, c.instances) << c.body;
        EXPECT_EQ(lines, c.lines) << c.body;
        EXPECT_TRUE(document.left_out.empty()) << c.body;
    }

    // Paths as written keep their numbers; the use's styles reach what it draws.
    const SvgDocument document = read_svg_document(
        R"svg(<svg><defs><path id="p" d="M0 0h1v1z"/><path id="q" fill="red" d="M0 0h1v1z"/></defs>)svg"
        R"svg(<use href="#p" fill="none"/><rect width="1" height="1"/><use href="#q" fill="none" fill-rule="evenodd"/>)svg"
        R"svg(<use href="#p" style="display:none"/></svg>)svg");
    ASSERT_EQ(document.elements.size(), 1u);
    EXPECT_EQ(document.elements[0].element, "rect");
    ASSERT_EQ(document.instances.size(), 3u);
    EXPECT_FALSE(document.instances[0].filled);
    EXPECT_TRUE(document.instances[1].filled);
    EXPECT_EQ(document.instances[1].fill_rule, FillRule::evenodd);
    EXPECT_FALSE(document.instances[2].filled);
}

// Each clip region in pixels, as lines of its outlines.
std::vector<Lines> clip_lines(const SvgClip& clip) {
    std::vector<Lines> out;
    for (const VectorPath& path : clip.paths) {
        out.push_back(svg_command_lines(path));
    }
    return out;
}

const Lines unit_square_at_origin = {"move(0.0,0.0)", "lineto(10.0,0.0)", "lineto(10.0,10.0)",
                                     "lineto(0.0,10.0)", "end"};

TEST(SvgDocumentClip, RegionsInPixelsForEveryUnitAndTransform) {
    struct Case {
        const char* body;  // the element clipped is the last listed one
        std::vector<std::vector<Lines>> regions;
        std::vector<FillRule> first_rules;
    };
    const std::vector<Case> cases = {
        {R"svg(<clipPath id="c"><rect width="10" height="10"/></clipPath><path clip-path="url(#c)" transform="translate(5 5)" d="M0 0h20v20z"/>)svg",
         {{{"move(5.0,5.0)", "lineto(15.0,5.0)", "lineto(15.0,15.0)", "lineto(5.0,15.0)", "end"}}},
         {FillRule::nonzero}},
        // The clip path's transform, then the child's; its clip rule.
        {R"svg(<clipPath id="c" transform="scale(2)" clip-rule="evenodd"><rect transform="translate(1 0)" width="5" height="5"/></clipPath>)svg"
         R"svg(<path style="clip-path:url(#c)" d="M0 0h20v20z"/>)svg",
         {{{"move(2.0,0.0)", "lineto(12.0,0.0)", "lineto(12.0,10.0)", "lineto(2.0,10.0)", "end"}}},
         {FillRule::evenodd}},
        // Units of the element's bounding box (of its outline, not of its
        // control points), with the clip path's transform inside the box.
        {R"svg(<clipPath id="c" clipPathUnits="objectBoundingBox" transform="translate(0.5 0)"><rect width="0.5" height="0.5"/></clipPath>)svg"
         R"svg(<rect clip-path="url(#c)" x="10" y="20" width="20" height="40"/>)svg",
         {{{"move(20.0,20.0)", "lineto(30.0,20.0)", "lineto(30.0,40.0)", "lineto(20.0,40.0)", "end"}}},
         {FillRule::nonzero}},
        {R"svg(<clipPath id="c" clipPathUnits="objectBoundingBox"><rect width="1" height="1"/></clipPath>)svg"
         R"svg(<path clip-path="url(#c)" d="M0 0 C 0 10 10 10 10 0 Z"/>)svg",
         {{{"move(0.0,0.0)", "lineto(10.0,0.0)", "lineto(10.0,7.5)", "lineto(0.0,7.5)", "end"}}},
         {FillRule::nonzero}},
        // A use of a shape in a clip path; a hidden child adds nothing.
        {R"svg(<defs><rect id="r" width="10" height="10"/></defs><clipPath id="c"><use href="#r" x="1"/><circle r="3" display="none"/></clipPath>)svg"
         R"svg(<path clip-path="url(#c)" d="M0 0h20v20z"/>)svg",
         {{{"move(1.0,0.0)", "lineto(11.0,0.0)", "lineto(11.0,10.0)", "lineto(1.0,10.0)", "end"}}},
         {FillRule::nonzero}},
        // A clip path clipped in turn: one more region; a circle of them ends.
        {R"svg(<clipPath id="a" clip-path="url(#b)"><rect width="10" height="10"/></clipPath><clipPath id="b" clip-path="url(#a)"><rect width="10" height="10"/></clipPath>)svg"
         R"svg(<path clip-path="url(#a)" d="M0 0h20v20z"/>)svg",
         {{unit_square_at_origin}, {unit_square_at_origin}},
         {FillRule::nonzero}},
        // A reference to nothing, or to an element that is no clip path,
        // clips nothing, as librsvg draws it.
        {R"svg(<rect id="r" width="1" height="1"/><path clip-path="url(#missing)" d="M0 0h20v20z"/><path clip-path="url(#r)" d="M0 0h20v20z"/>)svg",
         {},
         {}},
        // An empty clip path hides all.
        {R"svg(<clipPath id="c"/><path clip-path="url(#c)" d="M0 0h20v20z"/>)svg", {{}}, {}},
    };
    for (const Case& c : cases) {
        const SvgDocument document = read_svg_document(std::string("<svg>") + c.body + "</svg>");
        ASSERT_FALSE(document.elements.empty()) << c.body;
        const SvgElement& element = document.elements.back();
        std::vector<std::vector<Lines>> regions;
        for (const auto& clip : element.clips) {
            ASSERT_NE(clip, nullptr);
            regions.push_back(clip_lines(*clip));
        }
        EXPECT_EQ(regions, c.regions) << c.body;
        if (!c.first_rules.empty()) {
            ASSERT_FALSE(element.clips.empty());
            EXPECT_EQ(element.clips[0]->rules, c.first_rules) << c.body;
        }
    }
}

TEST(SvgDocumentClip, GroupsAndUsesShareTheirRegionWithWhatTheyDraw) {
    const SvgDocument document = read_svg_document(
        R"svg(<svg><clipPath id="c"><rect width="10" height="10"/></clipPath>)svg"
        R"svg(<clipPath id="box" clipPathUnits="objectBoundingBox"><rect width="0.5" height="1"/></clipPath>)svg"
        R"svg(<g clip-path="url(#c)"><path d="M0 0h20v20z"/><g clip-path="url(#box)" transform="translate(100 0)">)svg"
        R"svg(<rect width="10" height="10"/><rect x="30" y="20" width="10" height="10"/></g></g>)svg"
        R"svg(<path id="p" clip-path="url(#c)" d="M0 0h20v20z"/><use href="#p" x="50" clip-path="url(#c)"/></svg>)svg");
    ASSERT_EQ(document.elements.size(), 4u);
    const auto& outer = document.elements[0].clips;
    ASSERT_EQ(outer.size(), 1u);
    // One region for the group, shared by all it holds, and by an element
    // that names the same clip path in the same place.
    EXPECT_EQ(document.elements[1].clips[0], outer[0]);
    EXPECT_EQ(document.elements[2].clips[0], outer[0]);
    EXPECT_EQ(document.elements[3].clips[0], outer[0]);
    ASSERT_EQ(document.elements[1].clips.size(), 2u);
    EXPECT_EQ(document.elements[1].clips[1], document.elements[2].clips[1]);
    // The inner group's box is that of both rects: 0..40 by 0..30, moved.
    EXPECT_EQ(clip_lines(*document.elements[1].clips[1]),
              (std::vector<Lines>{{"move(100.0,0.0)", "lineto(120.0,0.0)", "lineto(120.0,30.0)",
                                   "lineto(100.0,30.0)", "end"}}));
    // The use clips in its own space, x and y included, and also keeps the
    // clip of the element it draws.
    ASSERT_EQ(document.instances.size(), 1u);
    ASSERT_EQ(document.instances[0].clips.size(), 2u);
    EXPECT_EQ(clip_lines(*document.instances[0].clips[0]),
              (std::vector<Lines>{
                  {"move(50.0,0.0)", "lineto(60.0,0.0)", "lineto(60.0,10.0)", "lineto(50.0,10.0)", "end"}}));
    EXPECT_EQ(document.instances[0].clips[1], document.instances[0].clips[0]);
}

TEST(SvgDocumentViewport, NestedSvgAndSymbolsMapAndClip) {
    struct Case {
        const char* body;
        Lines path;               // of the last element or instance
        std::vector<Lines> clip;  // its viewport clip; none when it shows its overflow
        bool has_clip;
    };
    const std::vector<Case> cases = {
        {R"svg(<svg x="10" y="20" width="30" height="40"><path d="M0 0L1 1"/></svg>)svg",
         {"move(10.0,20.0)", "lineto(11.0,21.0)", "end"},
         {{"move(10.0,20.0)", "lineto(40.0,20.0)", "lineto(40.0,60.0)", "lineto(10.0,60.0)", "end"}},
         true},
        // Percentages of the parent viewport; a view box fitted into it.
        {R"svg(<svg x="10%" width="50%" height="50%" viewBox="0 0 10 10"><path d="M0 0L10 10"/></svg>)svg",
         {"move(20.0,0.0)", "lineto(120.0,100.0)", "end"},
         {{"move(20.0,0.0)", "lineto(120.0,0.0)", "lineto(120.0,100.0)", "lineto(20.0,100.0)", "end"}},
         true},
        {R"svg(<svg width="30" height="40" overflow="visible"><path d="M0 0L1 1"/></svg>)svg",
         {"move(0.0,0.0)", "lineto(1.0,1.0)", "end"},
         {},
         false},
        // A viewport of no size shows nothing.
        {R"svg(<svg width="0" height="40" overflow="visible"><path d="M0 0L1 1"/></svg>)svg",
         {"move(0.0,0.0)", "lineto(1.0,1.0)", "end"},
         {},
         true},
        // A symbol's viewport is the use's width and height, 100% by default.
        {R"svg(<symbol id="s" viewBox="0 0 2 2" preserveAspectRatio="xMinYMin"><path d="M0 0L2 2"/></symbol><use href="#s" y="5" height="20"/>)svg",
         {"move(0.0,5.0)", "lineto(20.0,25.0)", "end"},
         {{"move(0.0,5.0)", "lineto(200.0,5.0)", "lineto(200.0,25.0)", "lineto(0.0,25.0)", "end"}},
         true},
        {R"svg(<symbol id="s" style="overflow:visible"><path d="M0 0L2 2"/></symbol><use href="#s" x="1"/>)svg",
         {"move(1.0,0.0)", "lineto(3.0,2.0)", "end"},
         {},
         false},
    };
    for (const Case& c : cases) {
        const SvgDocument document =
            read_svg_document(std::string(R"svg(<svg width="200" height="200">)svg") + c.body + "</svg>");
        const bool instance = !document.instances.empty();
        ASSERT_EQ((instance ? document.instances : document.elements).size(), 1u) << c.body;
        const SvgElement& element = instance ? document.instances[0] : document.elements[0];
        EXPECT_EQ(svg_command_lines(instance ? document.instance_paths[0] : document.paths[0]), c.path)
            << c.body;
        ASSERT_EQ(element.clips.size(), c.has_clip ? 1u : 0u) << c.body;
        if (c.has_clip) {
            EXPECT_EQ(clip_lines(*element.clips[0]), c.clip) << c.body;
        }
        EXPECT_TRUE(document.left_out.empty()) << c.body;
    }
}

TEST(SvgDocumentUnits, FontRelativeAndAbsoluteUnits) {
    struct Case {
        const char* group;  // attributes of the group around the rect
        const char* width;
        const char* expected;  // the rect's right edge
    };
    const Case cases[] = {
        {"", "2em", "32.0"},
        {"", "2ex", "16.0"},
        {R"svg(font-size="10")svg", "2em", "20.0"},
        {R"svg(font-size="10")svg", "3ex", "15.0"},
        {R"svg(style="font-size:12pt")svg", "1em", "16.0"},
        {R"svg(font-size="10px")svg", "1em", "10.0"},
        {R"svg(font-size="200%")svg", "1em", "32.0"},
        {R"svg(font-size="2em")svg", "1em", "32.0"},
        {"", "40Q", "37.8"},
        {"", "1in", "96.0"},
        {"", "2.54cm", "96.0"},
        {"", "6pc", "96.0"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("<svg><style>.big{font-size:30px}</style><g ") + c.group +
                                 "><rect width=\"" + c.width + "\" height=\"1\"/></g></svg>";
        const SvgDocument document = read_svg_document(text);
        ASSERT_EQ(document.paths.size(), 1u) << text;
        EXPECT_EQ(svg_command_lines(document.paths[0])[1], std::string("lineto(") + c.expected + ",0.0)")
            << text;
    }
    // A sheet sets the font size an element's em reads.
    const SvgDocument styled = read_svg_document(
        R"svg(<svg><style>.big{font-size:30px}</style><rect class="big" width="1em" height="1"/></svg>)svg");
    ASSERT_EQ(styled.paths.size(), 1u);
    EXPECT_EQ(svg_command_lines(styled.paths[0])[1], "lineto(30.0,0.0)");
}

TEST(SvgDocumentLeftOut, NamesWhatIsStillNotDrawn) {
    const SvgDocument document = read_svg_document(
        R"svg(<svg><defs><mask id="m"><rect width="5" height="5" fill="white"/></mask><filter id="f"/></defs>)svg"
        R"svg(<text>a</text><image href="a.png"/><path mask="url(#m)" d="M0 0h1v1z"/><g filter="url(#f)"><path d="M0 0h1v1z"/></g>)svg"
        R"svg(<path style="filter:blur(2px)" d="M0 0h1v1z"/><path mask="none" filter="none" d="M0 0h1v1z"/>)svg"
        R"svg(<path mask="url(#nothing)" d="M0 0h1v1z"/><text display="none">b</text></svg>)svg");
    // Filtered elements are still drawn, without their filter, and named; a
    // mask of plain shapes cuts its element, so it is not.
    EXPECT_EQ(document.paths.size(), 5u);
    EXPECT_EQ(document.left_out,
              (std::vector<std::pair<std::string, std::size_t>>{{"text", 1}, {"image", 1}, {"filter", 2}}));
}

// A mask is named among what is not drawn only where its content is beyond
// what cuts the glass, so that it cuts by its rectangle alone.
TEST(SvgDocumentLeftOut, NamesAMaskOnlyWhereItIsNotApplied) {
    using LeftOut = std::vector<std::pair<std::string, std::size_t>>;
    const struct {
        const char* name;
        const char* mask;
        const char* drawn;
        LeftOut left_out;
    } cases[] = {
        {"shapes, on an element",
         R"svg(<rect width="5" height="5" fill="white"/>)svg",
         R"svg(<path mask="url(#m)" d="M0 0h9v9z"/>)svg",
         {}},
        {"shapes in a group, on a group and on a use",
         R"svg(<g fill="#fff"><circle r="3"/></g>)svg",
         R"svg(<g mask="url(#m)"><path d="M0 0h9v9z"/></g><use href="#p" mask="url(#m)"/>)svg",
         {}},
        {"shapes in box units, on a group",
         R"svg(<rect width="5" height="5" fill="white"/>)svg",
         R"svg(<g mask="url(#b)"><path d="M0 0h9v9z"/></g>)svg",
         {}},
        {"text, on an element",
         R"svg(<text fill="white">a</text>)svg",
         R"svg(<path mask="url(#m)" d="M0 0h9v9z"/>)svg",
         {{"mask", 1}}},
        {"a picture, on two elements",
         R"svg(<image href="a.png" width="5" height="5"/>)svg",
         R"svg(<path mask="url(#m)" d="M0 0h9v9z"/><rect mask="url(#m)" width="3" height="3"/>)svg",
         {{"mask", 2}}},
        {"a filtered shape, on a group",
         R"svg(<rect width="5" height="5" fill="white" filter="url(#f)"/>)svg",
         R"svg(<g mask="url(#m)"><path d="M0 0h9v9z"/></g>)svg",
         {{"mask", 1}}},
        {"a stroke that shows, in box units on a group",
         R"svg(<rect width="5" height="5" fill="white" stroke="white"/>)svg",
         R"svg(<g mask="url(#b)"><path d="M0 0h9v9z"/></g>)svg",
         {}},
        {"a use of a group, in box units on a group",
         R"svg(<use href="#q"/>)svg",
         R"svg(<g mask="url(#b)"><path d="M0 0h9v9z"/></g>)svg",
         {{"mask", 1}}},
        {"text, on an element not displayed",
         R"svg(<text fill="white">a</text>)svg",
         R"svg(<path display="none" mask="url(#m)" d="M0 0h9v9z"/><g display="none" mask="url(#m)"><path d="M0 0h9v9z"/></g>)svg",
         {}},
    };
    for (const auto& c : cases) {
        const std::string text =
            std::string(
                R"svg(<svg><defs><filter id="f"/><path id="p" d="M0 0h4v4z"/><g id="q"><path d="M0 0h4v4z"/></g>)svg") +
            R"svg(<mask id="m" maskUnits="userSpaceOnUse" x="0" y="0" width="9" height="9">)svg" + c.mask +
            R"svg(</mask><mask id="b">)svg" + c.mask + "</mask></defs>" + c.drawn + "</svg>";
        const SvgDocument document = read_svg_document(text);
        EXPECT_EQ(document.left_out, c.left_out) << c.name;
    }
}

TEST(SvgDocumentHostile, LoopsAndExpansionsEndOrAreRefused) {
    // Uses of groups of uses: ten copies per level, seven levels.
    std::string bomb = R"svg(<svg><defs><path id="g0" d="M0 0h1v1z"/>)svg";
    for (int level = 1; level <= 7; ++level) {
        bomb += "<g id=\"g" + std::to_string(level) + "\">";
        for (int copy = 0; copy < 10; ++copy) {
            bomb += "<use href=\"#g" + std::to_string(level - 1) + "\"/>";
        }
        bomb += "</g>";
    }
    bomb += "</defs><use href=\"#g7\"/></svg>";
    // The same with nothing to draw at the bottom: refused by the count of
    // copies, not by the count of records.
    std::string empty_bomb = bomb;
    const std::string bottom = "<path id=\"g0\" d=\"M0 0h1v1z\"/>";
    empty_bomb.replace(empty_bomb.find(bottom), bottom.size(), "<g id=\"g0\"/>");
    std::string chain = "<svg><defs><path id=\"u0\" d=\"M0 0h1\"/>";
    for (int i = 1; i <= 100; ++i) {
        chain += "<use id=\"u" + std::to_string(i) + "\" href=\"#u" + std::to_string(i - 1) + "\"/>";
    }
    chain += "</defs><use href=\"#u100\"/></svg>";
    std::string clip_chain = "<svg>";
    for (int i = 0; i < 100; ++i) {
        clip_chain += "<clipPath id=\"c" + std::to_string(i) + "\" clip-path=\"url(#c" +
                      std::to_string(i + 1) + ")\"><rect width=\"9\" height=\"9\"/></clipPath>";
    }
    clip_chain += "<path clip-path=\"url(#c0)\" d=\"M0 0h1v1z\"/></svg>";
    std::string deep_use = "<svg><defs><g id=\"d\">";
    for (int i = 0; i < 1000; ++i) {
        deep_use += "<g>";
    }
    deep_use += "<path d=\"M0 0h1\"/>";
    for (int i = 0; i < 1000; ++i) {
        deep_use += "</g>";
    }
    deep_use +=
        "</g></defs><g><g><g><g><g><g><g><g><g><g><g><g><g><g><g><g><g><g><g><g><g><g><g><g><g><use "
        "href=\"#d\"/>"
        "</g></g></g></g></g></g></g></g></g></g></g></g></g></g></g></g></g></g></g></g></g></g></g></g></"
        "g></svg>";
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"record bomb", bomb, "4,000,000 path commands"},
        {"empty bomb", empty_bomb, "4,000,000 elements through <use>"},
        {"use chain", chain, "deeper than 64"},
        {"clip chain", clip_chain, "more than 64 deep"},
        {"deep group through a use", deep_use, "deeper than 1,024"},
    };
    for (const Case& c : cases) {
        try {
            read_svg_document(c.text);
            ADD_FAILURE() << c.name;
        } catch (const GlassError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
    }

    // Circles of uses and of clip paths end; what they can draw is drawn.
    const SvgDocument circles = read_svg_document(
        R"svg(<svg><g id="a"><rect width="1" height="1"/><use href="#b"/></g><g id="b"><use href="#a" x="2"/></g>)svg"
        R"svg(<clipPath id="c" clip-path="url(#c)"><use href="#c"/><rect width="5" height="5"/></clipPath>)svg"
        R"svg(<svg id="s"><use href="#s"/></svg><path clip-path="url(#c)" d="M0 0h1v1z"/></svg>)svg");
    EXPECT_EQ(circles.paths.size(), 2u);
    EXPECT_EQ(circles.instances.size(), 2u);
    ASSERT_EQ(circles.elements.back().clips.size(), 1u);
    EXPECT_EQ(circles.elements.back().clips[0]->paths.size(), 1u);
}

// Paint cut tile by tile or band by band takes records from the document's
// share: many elements painted finely are still read, the first ones cut and
// the rest glass in full, never refused for records they do not hold.
TEST(SvgDocumentHostile, FinePaintOnManyElementsIsReadNotRefused) {
    const std::string defs =
        R"svg(<pattern id="p" width="4" height="4" patternUnits="userSpaceOnUse"><circle cx="2" cy="2" r="1"/></pattern>)svg"
        R"svg(<radialGradient id="r" r="0.02" spreadMethod="repeat"><stop offset="0.4" stop-opacity="0"/><stop offset="0.5"/><stop offset="0.6" stop-opacity="0"/></radialGradient>)svg";
    for (const char* paint : {"url(#p)", "url(#r)"}) {
        std::string text = R"svg(<svg width="256" height="256">)svg" + defs;
        for (int i = 0; i < 2000; ++i) {
            text += std::string(R"svg(<rect width="250" height="250" fill=")svg") + paint + R"svg("/>)svg";
        }
        text += "</svg>";
        const SvgDocument document = read_svg_document(text);
        ASSERT_EQ(document.elements.size(), 2000u) << paint;
        EXPECT_EQ(document.elements.front().details().fill_clips.size(), 1u) << paint;
        EXPECT_TRUE(document.elements.back().details().fill_clips.empty()) << paint;
    }
}

// Entities of the DOCTYPE are expanded, within limits that stop a file of
// entities naming each other many times over.
TEST(SvgDocumentEntities, ExpandedWithinTheirLimits) {
    const SvgDocument d = read_svg_document(
        "<!DOCTYPE svg [<!ENTITY a \"M0 0 h10 v10 z\"><!ENTITY b \"<path d='&a;'/><path d='&a;'/>\">]>\n"
        "<svg>&b;<rect width='&c;' height='5'/></svg>");
    EXPECT_EQ(d.paths.size(), 2u) << "an undeclared entity is left as it is";

    std::string bomb = "<!DOCTYPE svg [<!ENTITY l0 \"lollollollol\">";
    for (int i = 1; i < 10; ++i) {
        bomb += "<!ENTITY l" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) {
            bomb += "&l" + std::to_string(i - 1) + ";";
        }
        bomb += "\">";
    }
    bomb += "]><svg><text>&l9;</text></svg>";
    std::string many = "<!DOCTYPE svg [";
    for (int i = 0; i <= 10'000; ++i) {
        many += "<!ENTITY e" + std::to_string(i) + " 'x'>";
    }
    many += "]><svg/>";
    const struct {
        std::string text;
        std::string reason;
    } refused[] = {
        {bomb, "not an SVG file: its entities expand beyond 16 MiB"},
        {"<!DOCTYPE svg [<!ENTITY a '&b;'><!ENTITY b '&a;'>]><svg>&a;</svg>",
         "not an SVG file: an entity of its DOCTYPE names itself"},
        {many, "not an SVG file: its DOCTYPE declares more than 10,000 entities"},
        {"<!DOCTYPE svg [<!ENTITY a 'x>]><svg/>",
         "not an SVG file: its DOCTYPE has a quote that is never closed"},
    };
    for (const auto& r : refused) {
        try {
            read_svg_document(r.text);
            ADD_FAILURE() << "read: " << r.reason;
        } catch (const GlassError& e) {
            EXPECT_EQ(std::string(e.what()), r.reason);
        }
    }
}

// The page: the root's size, or its view box's; a root of no size draws
// nothing, as a viewer shows nothing of it.
TEST(SvgDocumentPage, RootSizeIsThePageAndNoSizeDrawsNothing) {
    const struct {
        const char* root;
        std::optional<Point> page;
        std::size_t paths;
    } cases[] = {
        {R"(<svg width="120" height="80">)", Point{120, 80}, 1},
        {R"(<svg viewBox="0 0 50 40" width="100">)", Point{100, 80}, 1},
        {R"(<svg width="2in" height="1in" viewBox="0 0 10 10">)", Point{192, 96}, 1},
        {R"(<svg>)", std::nullopt, 1},
        {R"(<svg width="0" height="0">)", Point{0, 0}, 0},
        {R"(<svg width="100" height="0mm" viewBox="0 0 10 10">)", Point{0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        const SvgDocument d =
            read_svg_document(std::string(c.root) + R"(<rect width="10" height="10"/></svg>)");
        EXPECT_EQ(d.paths.size(), c.paths);
        ASSERT_EQ(d.page.has_value(), c.page.has_value());
        if (c.page) {
            EXPECT_DOUBLE_EQ(d.page->x, c.page->x);
            EXPECT_DOUBLE_EQ(d.page->y, c.page->y);
        }
    }
}

}  // namespace
}  // namespace glass
