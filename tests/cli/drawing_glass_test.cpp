// The glass of whole drawings, judged by what librsvg draws of the same
// files: offsets only where the drawing is filled, a lens in every piece,
// and each lens at rest near its piece's middle.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "files/png_file.h"
#include "glass/glass_buffer.h"
#include "glassgen_runner.h"
#include "image_checks.h"

namespace glass::testing {
namespace {

namespace fs = std::filesystem;

const fs::path drawings = GLASS_DRAWINGS;
// The icon sets are read from where the system's packages install them, so the cases that use them
// need those packages. A missing icon fails its case, while a missing rsvg-convert skips it.
const fs::path icons = "/usr/share/icons/Adwaita/scalable";
const fs::path breeze = "/usr/share/icons/breeze";

// One drawing and what is expected of it. The picture comes from the text when there is one and
// otherwise from the file, so a case fills in exactly one of the two.
struct Drawing {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char* name;
    // A file of the tree's drawings or of the Adwaita icons, or the text.
    fs::path file;
    const char* text;
    // Given to both rsvg-convert and glassgen, so that one cell of the glass covers one pixel of
    // the reference picture.
    double scale;
    // The number of connected regions in librsvg's picture once its edges are shrunk away and
    // specks are dropped. It counts what is seen, not elements: a ring is one piece, and one path
    // of two squares is two.
    int pieces;
    // Small pieces need more to move a pixel.
    int strength = 30;
};

// The piece counts follow from the geometry. The dashed line is 100 long with dashes of 20, gaps
// of 10 and an offset of 5, so it shows dashes at 0-15, 25-45, 55-75 and 85-100: four pieces, and
// the wave makes five. A group of a square and a circle used twice makes four. A new case needs
// its count worked out the same way, because the test compares it exactly.
const Drawing
    cases
        [] =
            {
                {"text_converted_to_paths", drawings / "glass_text.svg", nullptr, 2.0, 5},
                {"logo_with_uses_and_a_style_sheet", drawings / "lens_logo.svg", nullptr, 3.0, 5},
                {"terminal_icon_of_three_parts", icons / "legacy/utilities-terminal-symbolic.svg", nullptr,
                 12.0, 3},
                {"menu_icon_of_three_bars", icons / "actions/open-menu-symbolic.svg", nullptr, 12.0, 3},
                {"two_squares_in_one_path",
                 {},
                 R"svg(<svg width="100" height="60"><path d="M10 10H40V50H10Z M60 10H90V50H60Z"/></svg>)svg",
                 2.0,
                 2},
                {"ring_even_odd",
                 {},
                 R"svg(<svg width="100" height="100"><path fill-rule="evenodd" d="M50 5a45 45 0 1 0 0.01 0z M50 25a25 25 0 1 0 0.01 0z"/></svg>)svg",
                 2.0,
                 1},
                {"ring_nonzero_drawn_the_same_way_fills_its_middle",
                 {},
                 R"svg(<svg width="100" height="100"><path d="M50 5a45 45 0 1 0 0.01 0z M50 25a25 25 0 1 0 0.01 0z"/></svg>)svg",
                 2.0,
                 1},
                {"ring_nonzero_drawn_the_other_way_has_a_hole",
                 {},
                 R"svg(<svg width="100" height="100"><path d="M50 5a45 45 0 1 0 0.01 0z M50 25a25 25 0 1 1 -0.01 0z"/></svg>)svg",
                 2.0,
                 1},
                {"circle_clipped_in_half",
                 {},
                 R"svg(<svg width="100" height="100"><clipPath id="c"><rect width="50" height="100"/></clipPath><circle cx="50" cy="50" r="40" clip-path="url(#c)"/></svg>)svg",
                 2.0,
                 1},
                {"use_of_a_group_of_pieces",
                 {},
                 R"svg(<svg xmlns:xlink="http://www.w3.org/1999/xlink" width="120" height="60"><defs><g id="p"><rect width="20" height="20"/><circle cx="40" cy="10" r="10"/></g></defs><use xlink:href="#p" x="5" y="5"/><use xlink:href="#p" x="65" y="30"/></svg>)svg",
                 2.0,
                 4},
                {"stroked_ring_with_a_round_capped_arc_inside",
                 {},
                 R"svg(<svg width="100" height="100"><circle cx="50" cy="50" r="38" fill="none" stroke="#000" stroke-width="9"/><path d="M30 55 A20 20 0 0 0 70 55" fill="none" stroke="#000" stroke-width="7" stroke-linecap="round"/></svg>)svg",
                 2.0,
                 2},
                {"outline_icon_scaled_by_its_view_box_stroke_over_fill",
                 {},
                 R"svg(<svg width="96" height="96" viewBox="0 0 24 24"><rect x="3" y="3" width="18" height="18" rx="2" fill="#ddd" stroke="#000" stroke-width="2"/><path d="M7 17 L12 8 L17 17" fill="none" stroke="#fff" stroke-width="1.5" stroke-linejoin="round"/></svg>)svg",
                 2.0,
                 1},
                {"dashed_line_and_a_wave_unevenly_scaled",
                 {},
                 R"svg(<svg width="120" height="60"><path d="M10 15 H110" stroke="#000" stroke-width="6" stroke-dasharray="20 10" stroke-dashoffset="5"/><g transform="scale(1 0.5)"><path d="M10 80 Q35 50 60 80 T110 80" fill="none" stroke="#000" stroke-width="8"/></g></svg>)svg",
                 2.0,
                 5},
                {"radial_shadow_fading_to_nothing_is_glass_where_it_shows",
                 {},
                 R"svg(<svg width="100" height="100"><radialGradient id="g"><stop offset="0" stop-opacity="0.8"/><stop offset="0.5" stop-color="#000" stop-opacity="0"/></radialGradient><circle cx="50" cy="50" r="40" fill="url(#g)"/></svg>)svg",
                 2.0,
                 1},
                {"linear_fade_through_an_href_and_a_gradient_of_nothing",
                 {},
                 R"svg(<svg xmlns:xlink="http://www.w3.org/1999/xlink" width="100" height="100"><defs><linearGradient id="stops"><stop offset="0" style="stop-color:#123;stop-opacity:1"/><stop offset="50%" style="stop-color:#123;stop-opacity:0"/></linearGradient><linearGradient id="fade" xlink:href="#stops" x1="0" y1="0" x2="1" y2="0"/><linearGradient id="gone"><stop offset="0" stop-color="transparent"/><stop offset="1" stop-color="#fff" stop-opacity="0"/></linearGradient></defs><rect x="10" y="10" width="80" height="50" fill="url(#fade)"/><rect x="10" y="70" width="80" height="20" fill="url(#gone)"/></svg>)svg",
                 2.0,
                 1},
                {"a_fade_too_faint_for_8_bits_is_no_glass",
                 {},
                 R"svg(<svg width="200" height="100"><linearGradient id="g"><stop offset="0" stop-opacity=".001"/><stop offset="1" stop-opacity="0"/></linearGradient><rect width="40" height="40"/><rect x="100" width="90" height="90" fill="url(#g)"/></svg>)svg",
                 2.0,
                 1},
                {"masks_cut_by_their_rectangle_and_their_shapes",
                 {},
                 R"svg(<svg width="200" height="100"><mask id="m" maskUnits="userSpaceOnUse" x="0" y="0" width="100" height="100"><rect width="50" height="100" fill="#fff"/></mask><mask id="n" maskContentUnits="objectBoundingBox"><circle cx="0.5" cy="0.5" r="0.3" fill="white"/></mask><circle cx="50" cy="50" r="40" mask="url(#m)"/><rect x="110" y="10" width="80" height="80" mask="url(#n)"/></svg>)svg",
                 2.0,
                 2},
                // A bridge narrower than a pixel (0.3 units at scale 2) joins nothing,
                // drawn in the pieces' ring or as an element of its own; icons whose
                // pieces touch at corners, or by bridges of a hundredth of a unit.
                {"squares_of_one_ring_touching_by_a_hair",
                 {},
                 R"svg(<svg width="100" height="60"><path d="M10 10H40V30H60V10H90V50H60V30.3H40V50H10Z"/></svg>)svg",
                 2.0,
                 2},
                {"squares_touching_by_a_hair_of_its_own",
                 {},
                 R"svg(<svg width="100" height="60"><path d="M10 10H40V50H10Z M60 10H90V50H60Z"/><rect x="39" y="30" width="22" height="0.3"/></svg>)svg",
                 2.0,
                 2},
                {"decrypt_verify_icon_of_squares_touching_at_corners",
                 breeze / "actions/16/document-edit-decrypt-verify.svg", nullptr, 12.0, 6, 100},
                {"wireless_no_route_icon_of_bridged_pieces",
                 icons / "status/network-wireless-no-route-symbolic.svg", nullptr, 12.0, 6, 100},
                {"stroke_painted_with_a_fade_is_glass_where_it_shows_and_a_line_in_box_units_nowhere",
                 {},
                 R"svg(<svg width="120" height="130"><linearGradient id="b"><stop offset="0" stop-color="#000"/><stop offset="1" stop-color="#00f"/></linearGradient><path d="M10 110 H110" stroke="url(#b)" stroke-width="6"/><path d="M10 122 H110" stroke="url(#b) red" stroke-width="6"/><linearGradient id="f" gradientUnits="userSpaceOnUse" x1="10" x2="110"><stop offset="0" stop-color="#000"/><stop offset="0.5" stop-opacity="0"/></linearGradient><radialGradient id="r"><stop offset="0.6" stop-opacity="0"/><stop offset="1" stop-color="#000"/></radialGradient><path d="M10 20 H110" stroke="url(#f)" stroke-width="10"/><circle cx="60" cy="65" r="25" fill="none" stroke="url(#r)" stroke-width="16" transform="translate(60 65) scale(1.2 0.8) translate(-60 -65)"/></svg>)svg",
                 2.0,
                 3},
                {"fades_that_repeat_and_reflect_are_bands",
                 {},
                 R"svg(<svg width="100" height="100"><linearGradient id="p" x2="0.25" spreadMethod="repeat"><stop offset="0" stop-color="#000"/><stop offset="0.3" stop-opacity="0"/><stop offset="0.7" stop-opacity="0"/><stop offset="1" stop-color="#000"/></linearGradient><linearGradient id="q" gradientUnits="userSpaceOnUse" x2="20" spreadMethod="reflect"><stop offset="0" stop-color="#000"/><stop offset="0.3" stop-opacity="0"/></linearGradient><rect width="100" height="40" fill="url(#p)"/><rect y="50" width="100" height="50" fill="url(#q)"/></svg>)svg",
                 2.0,
                 8},
                {"radial_fades_with_the_focus_apart_and_a_focus_circle",
                 {},
                 R"svg(<svg width="200" height="100"><radialGradient id="f" fx="0.3" fy="0.4"><stop offset="0" stop-color="#000"/><stop offset="0.6" stop-opacity="0"/></radialGradient><radialGradient id="c" fr="0.2" fx="0.45"><stop offset="0" stop-color="#000"/><stop offset="0.5" stop-opacity="0"/></radialGradient><rect x="5" y="5" width="90" height="90" fill="url(#f)"/><rect x="105" y="5" width="90" height="90" fill="url(#c)"/></svg>)svg",
                 2.0,
                 2},
                {"radial_rings_that_repeat",
                 {},
                 R"svg(<svg width="100" height="100"><radialGradient id="r" r="0.25" spreadMethod="repeat"><stop offset="0.5" stop-opacity="0"/><stop offset="0.7" stop-color="#000"/><stop offset="1" stop-opacity="0"/></radialGradient><circle cx="50" cy="50" r="45" fill="url(#r)"/></svg>)svg",
                 2.0,
                 2},
                {"masks_of_black_clear_and_alpha_content_and_a_masked_group",
                 {},
                 R"svg(<svg width="200" height="100"><mask id="l" maskContentUnits="objectBoundingBox"><rect width="0.5" height="1" fill="#fff"/><rect x="0.5" width="0.5" height="1"/><circle cx="0.75" cy="0.5" r="0.2" fill="red" fill-opacity="0"/></mask><mask id="a" mask-type="alpha" maskUnits="userSpaceOnUse" x="100" y="0" width="100" height="100"><rect x="100" width="40" height="100" fill="#000"/><rect x="160" width="40" height="100" fill="#fff" opacity="0"/></mask><rect x="10" y="10" width="80" height="80" mask="url(#l)"/><g mask="url(#a)"><rect x="110" y="10" width="80" height="35"/><rect x="110" y="55" width="80" height="35"/></g></svg>)svg",
                 2.0,
                 3},
                {"patterns_whose_tiles_are_partly_empty_are_glass_where_they_show",
                 {},
                 R"svg(<svg width="200" height="100"><pattern id="d" width="40" height="40" patternUnits="userSpaceOnUse"><circle cx="20" cy="20" r="13"/></pattern><pattern id="s" width="0.5" height="0.5" patternTransform="translate(3 4)"><rect x="10" y="10" width="25" height="25" fill="#000"/><rect x="36" width="5" height="45" fill-opacity="0"/></pattern><pattern id="f" width="10" height="10" patternUnits="userSpaceOnUse"><rect width="10" height="10" fill="red"/></pattern><rect x="0" y="0" width="80" height="80" fill="url(#d)"/><rect x="100" y="0" width="90" height="90" fill="url(#s)"/><circle cx="40" cy="88" r="10" fill="url(#f)"/></svg>)svg",
                 2.0,
                 9},
                {"stroke_painted_with_a_pattern_of_gaps",
                 {},
                 R"svg(<svg width="200" height="60"><pattern id="t" width="40" height="60" patternUnits="userSpaceOnUse"><rect x="5" width="25" height="60"/></pattern><path d="M10 30 H190" stroke="url(#t)" stroke-width="30"/></svg>)svg",
                 2.0,
                 5},
                {"a_mask_of_a_stroked_ring_and_a_black_stroke_apart_cuts_by_the_ring",
                 {},
                 R"svg(<svg width="100" height="100"><mask id="m"><circle cx="50" cy="50" r="30" fill="none" stroke="#fff" stroke-width="14"/><path d="M0 90H100" stroke="#000" stroke-width="8"/></mask><rect x="5" y="5" width="90" height="90" mask="url(#m)"/></svg>)svg",
                 2.0,
                 1},
                {"a_dashed_stroke_in_a_mask_on_a_group_cuts_by_its_dashes",
                 {},
                 R"svg(<svg width="200" height="100"><mask id="m" maskUnits="userSpaceOnUse" x="0" y="0" width="200" height="100"><g stroke="#fff"><path d="M20 50H180" stroke-width="30" stroke-dasharray="30 20" stroke-linecap="butt"/></g></mask><g mask="url(#m)"><rect width="100" height="100"/><rect x="100" width="100" height="100"/></g></svg>)svg",
                 2.0,
                 4},
                {"groups_inside_masks_and_pattern_tiles_are_followed",
                 {},
                 R"svg(<svg width="200" height="100"><mask id="m" maskUnits="userSpaceOnUse" x="0" y="0" width="100" height="100"><g transform="translate(10 0)" fill="#fff"><rect width="30" height="100"/><rect x="40" width="40" height="100" fill="#000"/></g></mask><pattern id="p" width="50" height="50" patternUnits="userSpaceOnUse" x="100"><g transform="translate(10 10)"><rect width="25" height="25"/></g></pattern><rect y="10" width="100" height="80" mask="url(#m)"/><rect x="100" width="100" height="100" fill="url(#p)"/></svg>)svg",
                 2.0,
                 5},
                // A luminance mask's shapes are painted in order: opaque black, filled
                // or stroked, hides the white before it, and white after it shows again.
                {"a_mask_cut_where_black_is_painted_over_white",
                 {},
                 R"svg(<svg width="200" height="100"><mask id="m" maskUnits="userSpaceOnUse" x="0" y="0" width="200" height="100"><rect width="200" height="100" fill="#fff"/><rect x="60" width="30" height="100" fill="#000"/><path d="M140 0V100" stroke="#000" stroke-width="12"/><circle cx="75" cy="50" r="10" fill="white"/></mask><rect x="10" y="10" width="180" height="80" mask="url(#m)"/></svg>)svg",
                 2.0,
                 4},
                // Black that is not opaque, or in an alpha mask, hides nothing.
                {"a_mask_whole_under_faded_black_and_black_in_an_alpha_mask",
                 {},
                 R"svg(<svg width="300" height="100"><mask id="f" maskUnits="userSpaceOnUse" x="0" y="0" width="100" height="100"><rect width="100" height="100" fill="#fff"/><rect x="60" width="40" height="100" fill="#000" fill-opacity=".5"/></mask><mask id="a" mask-type="alpha" maskUnits="userSpaceOnUse" x="100" y="0" width="100" height="100"><rect x="100" width="100" height="100" fill="#fff"/><rect x="160" width="40" height="100" fill="#000"/></mask><mask id="g" maskUnits="userSpaceOnUse" x="200" y="0" width="100" height="100"><rect x="200" width="100" height="100" fill="#fff"/><g opacity=".5"><rect x="260" width="40" height="100" fill="#000"/></g></mask><rect x="10" y="10" width="80" height="80" mask="url(#f)"/><rect x="110" y="10" width="80" height="80" mask="url(#a)"/><rect x="210" y="10" width="80" height="80" mask="url(#g)"/></svg>)svg",
                 2.0,
                 3},
                {"dot_in_a_ring",
                 {},
                 R"svg(<svg width="100" height="100"><path d="M50 5a45 45 0 1 0 0.01 0z M50 25a25 25 0 1 1 -0.01 0z"/><circle cx="50" cy="50" r="12"/></svg>)svg",
                 2.0,
                 2},
};

// Joins the glassgen runner with a drawing as the parameter, so that each case runs as a test of
// its own in the runner's test folder.
class DrawingGlass : public Glassgen, public ::testing::WithParamInterface<Drawing> {};

// Draws the same SVG twice, with rsvg-convert as the reference and with glassgen --path all, then
// lays the glass over the picture. It checks that no offset falls where nothing is drawn, then
// takes each drawn piece in turn: its glass must reach all four sides, be strong somewhere and be
// at rest near the middle.
TEST_P(DrawingGlass, EveryPieceItsOwnLensWhereLibrsvgFills) {
    const Drawing& d = GetParam();
    // Without the reference renderer there is nothing to judge the glass by, so the case is
    // skipped rather than failed.
    if (std::system("command -v rsvg-convert > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
    }
    fs::path svg = path("in.svg");
    if (d.text != nullptr) {
        std::ofstream(svg, std::ios::binary) << d.text;
    } else {
        ASSERT_TRUE(fs::exists(d.file)) << d.file << " (scripts/setup.sh --test installs the icons)";
        fs::copy_file(d.file, svg);
    }
    // Formatted once and used in both commands, so that the two tools can't round the scale
    // differently.
    const std::string scale = std::to_string(d.scale);
    const std::string command =
        "rsvg-convert -z " + scale + " -o '" + path("drawn.png").string() + "' '" + svg.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_EQ(run("svg in.svg --path all --scale " + scale + " --strength " + std::to_string(d.strength) +
                  " --area 100 -o glass.bin"),
              0)
        << read_text(path("stderr.txt"));
    const std::vector<std::uint8_t> bytes = read_bytes(path("glass.bin"));
    const GlassBuffer glass = GlassBuffer::from_bytes(bytes);
    ASSERT_GT(glass.width(), 0);

    const RgbaImage drawn = read_png_file(path("drawn.png"), 4096, 4096);
    const Painted paint = painted(drawn);
    const Mask& covered = paint.mask;
    // The shift from glass to picture: cell (gx, gy) lies over pixel (min_x + gx, min_y + gy). The
    // glass starts at the artwork, while the picture holds the whole page with its empty margin.
    const int min_x = paint.min_x;
    const int min_y = paint.min_y;
    // The glass's cell (0, 0) lies at the drawing's top left corner, which
    // librsvg's first covered pixel meets to within a pixel.
    const auto pair_at = [&](int gx, int gy) {
        // Cells are stored row by row, two signed bytes each. In a glass 100 wide, cell (3, 2)
        // starts at byte 2 * (2 * 100 + 3) = 406.
        const std::uint8_t* p = glass.pair_data() + 2 * (static_cast<std::size_t>(gy) * glass.width() + gx);
        return std::pair<int, int>{static_cast<std::int8_t>(p[0]), static_cast<std::int8_t>(p[1])};
    };
    // Two pixels of slack take up the anti-aliased edge and the pixel by which the two origins may
    // differ, so only offsets clearly off the drawing count as outside.
    const Mask near = grown(covered, 2);
    int outside = 0;
    // A Mask used as a picture of strengths: it holds the size of the offset at each pixel instead
    // of 0 or 1. The largest value is 128, which fits the byte.
    Mask offsets{drawn.width, drawn.height, std::vector<std::uint8_t>(covered.on.size(), 0)};
    for (int gy = 0; gy < glass.height(); ++gy) {
        for (int gx = 0; gx < glass.width(); ++gx) {
            const auto [dx, dy] = pair_at(gx, gy);
            const int x = min_x + gx;
            const int y = min_y + gy;
            if (dx == 0 && dy == 0) {
                continue;
            }
            // The bounds are tested before the write because the glass may run past the picture's
            // last row or column, where the index would land in another row or beyond the vector.
            // Such a cell close to the drawing is simply not recorded.
            if (!near.at(x, y)) {
                ++outside;
            } else if (x < drawn.width && y < drawn.height) {
                // The larger of the two parts is kept, so that a purely horizontal or purely
                // vertical offset counts in full.
                offsets.on[static_cast<std::size_t>(y) * drawn.width + x] =
                    std::max(std::abs(dx), std::abs(dy));
            }
        }
    }
    EXPECT_EQ(outside, 0) << "offsets where librsvg draws nothing";

    // Each piece librsvg fills (away from its anti-aliased edge) has a lens:
    // strong offsets toward its rim, and offsets near zero at its middle,
    // where its own lens is at rest (in the hole of a ring, or the opening
    // of a letter, there are none at all).
    const auto pieces = regions(shrunk(covered, 2));
    int counted = 0;
    for (const auto& cells : pieces) {
        // Small leftovers, such as the remains of a thin part after the shrinking, are neither
        // checked nor counted. A piece in the table must therefore keep at least 30 pixels after
        // losing its edge.
        if (cells.size() < 30) {
            continue;
        }
        ++counted;
        int strongest = 0;
        double sum_x = 0.0;
        double sum_y = 0.0;
        // The piece's box, and that of its offsets: the glass reaches out to
        // every side of what librsvg shows, as far as its edge.
        std::array<int, 4> box = {drawn.width, drawn.height, -1, -1};
        // Both boxes start out inside out, with the minimums at the picture's size and the
        // maximums at -1, so the first cell that is taken sets all four sides.
        std::array<int, 4> glassy = box;
        for (const auto& [x, y] : cells) {
            const int offset = offsets.on[static_cast<std::size_t>(y) * drawn.width + x];
            strongest = std::max(strongest, offset);
            sum_x += x;
            sum_y += y;
            // One pass grows both boxes: the piece's box takes every cell, the glass's box only
            // cells with an offset. Cells at rest in the middle don't matter, since the box
            // depends on the outermost cells alone.
            for (std::array<int, 4>* b : {&box, &glassy}) {
                if (b == &glassy && offset == 0) {
                    continue;
                }
                *b = {std::min((*b)[0], x), std::min((*b)[1], y), std::max((*b)[2], x), std::max((*b)[3], y)};
            }
        }
        // The sides run left, top, right, bottom. Three pixels are allowed because offsets near
        // the rim may be zero. A piece with no offsets at all keeps the inside-out box and fails
        // here too.
        for (std::size_t side = 0; side < 4; ++side) {
            EXPECT_LE(std::abs(box[side] - glassy[side]), 3)
                << "the glass of the piece of " << cells.size() << " pixels at (" << box[0] << ", " << box[1]
                << ") stops short of its side " << side;
        }
        // The middle is the mean of the piece's cells, not the centre of its box. For a ring it
        // falls in the hole, which belongs to no cell of the piece, and the offsets read there are
        // zero.
        const int mx = static_cast<int>(sum_x / static_cast<double>(cells.size()));
        const int my = static_cast<int>(sum_y / static_cast<double>(cells.size()));
        // Starts above the largest strength a pixel can hold, then takes the smallest in a window
        // of 5 by 5 pixels. The window allows for a resting point that lies a little beside the
        // mean of the cells.
        int at_rest = 255;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                // The middle of a piece near the page's edge can have part of its window outside
                // the picture; those places are left out.
                if (mx + dx >= 0 && my + dy >= 0 && mx + dx < drawn.width && my + dy < drawn.height) {
                    at_rest = std::min<int>(
                        at_rest, offsets.on[static_cast<std::size_t>(my + dy) * drawn.width + mx + dx]);
                }
            }
        }
        EXPECT_GE(strongest, 2) << "a piece of " << cells.size() << " pixels has no lens";
        // This is also what notices pieces wrongly joined: one lens over two pieces is at rest
        // between them, so each piece would show offsets at its own middle.
        EXPECT_LE(at_rest, 2) << "the piece of " << cells.size() << " pixels around (" << mx << ", " << my
                              << ") is not at rest at its middle";
    }
    // Guards the checks above from passing for want of pieces: if the reference shows fewer or
    // more than the table says, the case no longer tests what it was written for.
    EXPECT_EQ(counted, d.pieces);
}

INSTANTIATE_TEST_SUITE_P(Drawings, DrawingGlass, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Drawing>& info) {
                             // Names the tests after their drawings instead of their index, so
                             // that a failure or a filter points at the drawing and stays the same
                             // when cases are added.
                             return std::string(info.param.name);
                         });

// librsvg's picture of the drawing at the scale, and the glass of it with
// --path all, in the test's folder.
struct Seen {
    RgbaImage drawn;
    GlassBuffer glass;
};

// The offset of the glass's cell that lies over librsvg's pixel (x, y): the
// glass's cell (0, 0) is at the drawing's top left corner, librsvg's first
// painted pixel.
int dx_over(const Seen& seen, const Painted& paint, int x, int y) {
    const int gx = x - paint.min_x;
    const int gy = y - paint.min_y;
    // Outside the glass there is no cell to read. The answer is 0, the same as for a cell without
    // an offset, so a caller that expects a direction fails instead of reading past the data.
    if (gx < 0 || gy < 0 || gx >= seen.glass.width() || gy >= seen.glass.height()) {
        return 0;
    }
    // The first byte of a pair is dx. It is read as signed, so that a pull to the left comes out
    // negative: 0xF6 is -10, not 246.
    return static_cast<std::int8_t>(
        seen.glass.pair_data()[2 * (static_cast<std::size_t>(gy) * seen.glass.width() + gx)]);
}

// Gives the tests that walk their own table of cases one step, see(), that draws an SVG both ways
// and hands back picture and glass together. It can be called again and again within one test,
// each call replacing the files of the last.
class PiecesAsSeen : public Glassgen {
protected:
    // Nothing when rsvg-convert is missing (the test is then skipped).
    std::optional<Seen> see(const fs::path& file, const char* text, double scale, int strength) {
        if (std::system("command -v rsvg-convert > /dev/null 2>&1") != 0) {
            return std::nullopt;
        }
        const fs::path svg = path("in.svg");
        // The file of the previous call has to go, because copy_file refuses to write over an
        // existing file.
        fs::remove(svg);
        if (text != nullptr) {
            std::ofstream(svg, std::ios::binary) << text;
        } else {
            if (!fs::exists(file)) {
                // see() returns a value, and GoogleTest's fatal assertions work only in functions
                // that return void. So a problem is recorded here without ending the test.
                ADD_FAILURE() << file << " (scripts/setup.sh --test installs the icons)";
                // An empty Seen rather than nothing: nothing would make the caller skip, and a
                // missing icon should count as a failure.
                return Seen{};
            }
            fs::copy_file(file, svg);
        }
        const std::string s = std::to_string(scale);
        const std::string command =
            "rsvg-convert -z " + s + " -o '" + path("drawn.png").string() + "' '" + svg.string() + "'";
        // Not fatal either, for the same reason: after a failed command the reads below still run,
        // and the command line or the tool's messages are already in the report.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        EXPECT_EQ(run("svg in.svg --path all --scale " + s + " --strength " + std::to_string(strength) +
                      " --area 100 -o glass.bin"),
                  0)
            << read_text(path("stderr.txt"));
        return Seen{read_png_file(path("drawn.png"), 4096, 4096),
                    GlassBuffer::from_bytes(read_bytes(path("glass.bin")))};
    }
};

// Two squares side by side, joined by a bridge: one lens when the bridge is
// a pixel wide or more at the glass's scale, two otherwise. Judged at a
// pixel of the left square halfway between its middle (as librsvg draws it)
// and its right side: the offsets there point toward the lens's middle, to
// the left for the square's own lens and to the right for one lens over both.
TEST_F(PiecesAsSeen, ABridgeJoinsPiecesOnlyWhenAPixelWide) {
    // The widths in the names are drawing units times the scale: 0.3 units are 0.6 pixels at scale
    // 2 but 3 pixels at scale 10, so the first and last cases have the same path and differ only
    // in scale. That shows the limit is in pixels of the glass, not in units of the drawing.
    const struct {
        const char* name;
        const char* text;
        double scale;
        bool joined;
    } cases[] = {
        {"0.6 pixels, in the squares' ring",
         R"svg(<svg width="100" height="60"><path d="M10 10H40V30H60V10H90V50H60V30.3H40V50H10Z"/></svg>)svg",
         2.0, false},
        {"0.6 pixels, an element of its own",
         R"svg(<svg width="100" height="60"><path d="M10 10H40V50H10Z M60 10H90V50H60Z"/><rect x="39" y="30" width="22" height="0.3"/></svg>)svg",
         2.0, false},
        {"0.5 pixels, slanted",
         R"svg(<svg width="100" height="60"><path d="M10 10H40V50H10Z M60 10H90V50H60Z"/><path d="M38 40L62 20L62.2 20.24L38.2 40.24Z"/></svg>)svg",
         2.0, false},
        {"1.2 pixels",
         R"svg(<svg width="100" height="60"><path d="M10 10H40V30H60V10H90V50H60V30.6H40V50H10Z"/></svg>)svg",
         2.0, true},
        {"3 pixels, the first bridge at scale 10",
         R"svg(<svg width="100" height="60"><path d="M10 10H40V30H60V10H90V50H60V30.3H40V50H10Z"/></svg>)svg",
         10.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The strength goes down as the scale goes up, because offsets grow with the size of the
        // lens and have to fit a signed byte. Only the sign of dx is judged, so the strengths need
        // not match between the cases.
        const std::optional<Seen> seen = see({}, c.text, c.scale, c.scale < 5 ? 100 : 20);
        if (!seen) {
            GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
        }
        const Painted paint = painted(seen->drawn);
        // librsvg's squares, away from their edges (a bridge is gone too).
        auto squares = regions(shrunk(paint.mask, 2), 30);
        // Checked as fatal before squares[0] is used. It also confirms that the shrinking removed
        // the bridge: with the bridge still there, the two squares would be one region.
        ASSERT_EQ(squares.size(), 2u);
        // Puts the left square first. Cells compare by x before y, so the smallest cell of a
        // region has its leftmost column.
        std::ranges::sort(squares, {}, [](const auto& cells) { return std::ranges::min(cells).first; });
        int left = seen->drawn.width;
        int right = 0;
        long long sum_y = 0;
        for (const auto& [x, y] : squares[0]) {
            left = std::min(left, x);
            right = std::max(right, x);
            sum_y += y;
        }
        const int middle = (left + right) / 2;
        // Three quarters of the way from the middle to the right side, where the two outcomes have
        // opposite signs. With left at 22 and right at 77, the middle is 49 and x is 49 + 3 * 28 /
        // 4 = 70.
        const int x = middle + 3 * (right - middle) / 4;
        // The mean row of the square's cells, summed as long long, since at scale 10 a square has
        // over a hundred thousand cells and the sum of their rows runs into the tens of millions.
        const int y = static_cast<int>(sum_y / static_cast<long long>(squares[0].size()));
        const int dx = dx_over(*seen, paint, x, y);
        if (c.joined) {
            EXPECT_GT(dx, 0) << "at (" << x << ", " << y << ")";
        } else {
            EXPECT_LT(dx, 0) << "at (" << x << ", " << y << ")";
        }
    }
}

// A sliver narrower than a pixel adds no rows or columns of glass, though it
// covers the middles of a row of pixels: the glass is as large as what
// librsvg covers fully, to within the two pixels of an anti-aliased edge. A
// sliver of a pixel or more is glass.
TEST_F(PiecesAsSeen, ASliverAddsGlassOnlyWhenAPixelWide) {
    // At scale 2 the squares cover columns 20 to 179, so without the sliver the glass is about 160
    // wide. The sliver of 1.2 pixels reaches on to column 195 and makes it about 176; the one of
    // 0.6 pixels must leave it at 160.
    const struct {
        const char* name;
        fs::path file;
        const char* text;
        double scale;
    } cases[] = {
        {"0.6 pixels running past a square's side",
         {},
         R"svg(<svg width="100" height="60"><path d="M10 10H40V50H10Z M60 10H90V50H60Z M90 29H98V29.3H90Z"/></svg>)svg",
         2.0},
        {"0.6 pixels down from a square, in its ring",
         {},
         R"svg(<svg width="100" height="60"><path d="M10 10H40V50H20.3V58H20V50H10Z M60 10H90V50H60Z"/></svg>)svg",
         2.0},
        {"1.2 pixels running past a square's side",
         {},
         R"svg(<svg width="100" height="60"><path d="M10 10H40V50H10Z M60 10H90V50H60Z M90 29H98V29.6H90Z"/></svg>)svg",
         2.0},
        {"a chart icon's line of 0.01 units", breeze / "actions/16/office-chart-line-stacked.svg", nullptr,
         12.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Seen> seen = see(c.file, c.text, c.scale, 30);
        if (!seen) {
            GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
        }
        int lo[2] = {seen->drawn.width, seen->drawn.height};
        int hi[2] = {-1, -1};
        for (int y = 0; y < seen->drawn.height; ++y) {
            for (int x = 0; x < seen->drawn.width; ++x) {
                // Only fully opaque pixels count. A sliver of 0.6 pixels covers its row in part
                // and stays translucent, so it doesn't widen the box; one of 1.2 pixels from y =
                // 58 fills row 58 completely and does. The expected size thus follows from the
                // picture, with no flag in the table.
                if (pixel_at(seen->drawn, x, y)[3] == 255) {
                    lo[0] = std::min(lo[0], x);
                    lo[1] = std::min(lo[1], y);
                    hi[0] = std::max(hi[0], x);
                    hi[1] = std::max(hi[1], y);
                }
            }
        }
        // With no opaque pixel the box keeps hi at -1, and the sizes worked out below would mean
        // nothing.
        ASSERT_GE(hi[0], lo[0]) << "librsvg shows nothing";
        EXPECT_NEAR(seen->glass.width(), hi[0] - lo[0] + 1, 2);
        EXPECT_NEAR(seen->glass.height(), hi[1] - lo[1] + 1, 2);
    }
}

// A fade ends where librsvg's 8-bit alpha rounds to nothing, a few pixels
// before its stop of opacity 0: the paint's opacity and those of the element
// and its groups each fade it, each rounded to 8 bits on its own. Judged on a
// row through the fade, at its far end, the glass laid by a square at the
// page's corner (its cell (0, 0) is that square's).
TEST_F(PiecesAsSeen, AFadeEndsWhereLibrsvgRoundsItToNothing) {
    // Builds a page with the corner square and a wide rectangle filled by a gradient along x. The
    // arguments are pasted in as markup: the gradient's stops, extra attributes for the rectangle
    // and attributes for the group around it. An empty string leaves the attributes out.
    const auto fade = [](const char* stops, const char* paint, const char* group) {
        return std::string(R"svg(<svg width="640" height="100"><rect width="10" height="10"/>)svg") +
               R"svg(<linearGradient id="f" gradientUnits="userSpaceOnUse" x1="20" x2="620">)svg" + stops +
               "</linearGradient><g " + group +
               R"svg(><rect x="20" y="20" width="600" height="60" fill="url(#f)" )svg" + paint +
               "/></g></svg>";
    };
    // Full opacity at x = 20 down to none at x = 620. Alpha falls below half of 1/255 about 600 *
    // 0.5 / 255 = 1.2 pixels before the end; under a fill-opacity of .2 that becomes about 5.9
    // pixels.
    const char* out = R"svg(<stop offset="0"/><stop offset="1" stop-opacity="0"/>)svg";
    const struct {
        const char* name;
        std::string text;
        // The page row to judge. It passes through the middle of the shape, and for the radial
        // case through the circle's centre, so that the fade runs straight along the row.
        int row;
        // Whether the fade runs toward the left, where its start is judged.
        bool from_left;
    } cases[] = {
        {"no opacity", fade(out, "", ""), 50, false},
        {"fill-opacity .2 in a group of opacity .5",
         fade(out, R"svg(fill-opacity=".2")svg", R"svg(opacity=".5")svg"), 50, false},
        {"opacity .1 of its own", fade(out, R"svg(opacity=".1")svg", ""), 50, false},
        {"stop-opacity .3 and fill-opacity .7 under opacity .3",
         fade(R"svg(<stop offset="0" stop-opacity=".3"/><stop offset="1" stop-opacity="0"/>)svg",
              R"svg(fill-opacity=".7")svg", R"svg(opacity=".3")svg"),
         50, false},
        {"fading in under opacity .2",
         fade(R"svg(<stop offset="0" stop-opacity="0"/><stop offset="1"/>)svg", "", R"svg(opacity=".2")svg"),
         50, true},
        {"a stroke of stroke-opacity .4 in groups of .6 and .5",
         R"svg(<svg width="640" height="100"><rect width="10" height="10"/><linearGradient id="f" gradientUnits="userSpaceOnUse" x1="20" x2="620"><stop offset="0"/><stop offset="1" stop-opacity="0"/></linearGradient><g opacity=".6"><g opacity=".5"><path d="M20 50H620" stroke="url(#f)" stroke-width="40" stroke-opacity=".4"/></g></g></svg>)svg",
         50, false},
        {"a radial fade under opacity .25",
         R"svg(<svg width="640" height="400"><rect width="10" height="10"/><radialGradient id="f" gradientUnits="userSpaceOnUse" cx="200" cy="200" r="180"><stop offset="0"/><stop offset="1" stop-opacity="0"/></radialGradient><circle cx="200" cy="200" r="180" fill="url(#f)" opacity=".25"/></svg>)svg",
         200, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Seen> seen = see({}, c.text.c_str(), 1.0, 30);
        if (!seen) {
            GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
        }
        const Painted paint = painted(seen->drawn);
        // The corner square has to be the first paint in both directions. Then a cell of the glass
        // and a pixel of the picture share coordinates, and the rows below are compared without a
        // shift.
        ASSERT_EQ(paint.min_x, 0);
        ASSERT_EQ(paint.min_y, 0);
        // The first and last columns from x = 20 on that show paint, and
        // that have offsets.
        std::array<int, 2> drawn_ends = {-1, -1};
        std::array<int, 2> glass_ends = {-1, -1};
        // Records the first and the last column it is given: the first call sets both ends, later
        // calls move only the second. It relies on being called with rising x.
        const auto take = [](std::array<int, 2>& ends, int x) { ends = {ends[0] < 0 ? x : ends[0], x}; };
        for (int x = 20; x < seen->drawn.width; ++x) {
            if (pixel_at(seen->drawn, x, c.row)[3] > 0) {
                take(drawn_ends, x);
            }
        }
        const std::uint8_t* row =
            seen->glass.pair_data() + 2 * static_cast<std::size_t>(c.row) * seen->glass.width();
        for (int x = 20; x < seen->glass.width(); ++x) {
            // A cell counts as glass when either byte is non-zero; on a row through the middle of
            // a shape the vertical part can be zero while the horizontal part is not.
            if (row[2 * x] != 0 || row[2 * x + 1] != 0) {
                take(glass_ends, x);
            }
        }
        // Picks the end where the paint fades out: the first column for a fade that begins at
        // opacity 0, otherwise the last. The other end is the shape's plain edge and isn't judged.
        const int drawn_end = drawn_ends[c.from_left ? 0 : 1];
        const int glass_end = glass_ends[c.from_left ? 0 : 1];
        // An end of -1 means that no column showed paint. If the glass were empty as well, the two
        // would agree and the comparison below would pass without testing anything.
        ASSERT_GT(drawn_end, 0) << "librsvg shows no fade";
        EXPECT_NEAR(glass_end, drawn_end, 1);
    }
}

// A plain colour so faint that librsvg's 8-bit alpha rounds it to nothing
// is no glass; the faintest that still shows is glass over the whole shape.
// Each pair of cases lies on the two sides of where the colour's alpha
// (rounded to 8 bits), its fill- or stroke-opacity and the opacities of the
// element and its groups round to nothing. A square at the page's corner
// lays the glass's cell (0, 0); the shape under test lies over x, y = 30..90.
TEST_F(PiecesAsSeen, PaintTooFaintForEightBitsIsNoGlass) {
    // Each step rounds by itself, which the pairs depend on. A fill-opacity of .002 gives 0.51 of
    // 255 and rounds to 1; .0019 gives 0.48 and is gone. A colour of alpha .3 is first rounded
    // from 76.5 to 77, and 77 * .0065 = 0.5005 still shows, where 76.5 * .0065 = 0.497 would not.
    // In a group of .2, .0099 makes 3 and then 0.6, which shows; .0097 makes 2 and then 0.4, which
    // does not.
    const struct {
        const char* name;
        const char* shape;
        // Holds for librsvg's picture and for the glass alike; the test checks the picture first.
        bool shows;
    } cases[] = {
        {"fill-opacity .002", R"svg(<rect x="30" y="30" width="60" height="60" fill-opacity=".002"/>)svg",
         true},
        {"fill-opacity .0019", R"svg(<rect x="30" y="30" width="60" height="60" fill-opacity=".0019"/>)svg",
         false},
        {"a colour of alpha .3 under fill-opacity .0065",
         R"svg(<rect x="30" y="30" width="60" height="60" fill="rgba(0,0,0,.3)" fill-opacity=".0065"/>)svg",
         true},
        {"a colour of alpha .3 under fill-opacity .0064",
         R"svg(<rect x="30" y="30" width="60" height="60" fill="rgba(0,0,0,.3)" fill-opacity=".0064"/>)svg",
         false},
        {"the current colour of alpha .3 under fill-opacity .0065",
         R"svg(<g color="rgba(0,0,0,.3)"><rect x="30" y="30" width="60" height="60" fill="currentColor" fill-opacity=".0065"/></g>)svg",
         true},
        {"the current colour of alpha .3 under fill-opacity .0064",
         R"svg(<g color="rgba(0,0,0,.3)"><rect x="30" y="30" width="60" height="60" fill="currentColor" fill-opacity=".0064"/></g>)svg",
         false},
        {"an alpha of 1/255 under fill-opacity .5",
         R"svg(<rect x="30" y="30" width="60" height="60" fill="#00000001" fill-opacity=".5"/>)svg", true},
        {"an alpha of 1/255 under fill-opacity .49",
         R"svg(<rect x="30" y="30" width="60" height="60" fill="#00000001" fill-opacity=".49"/>)svg", false},
        {"fill-opacity .0099 in a group of opacity .2",
         R"svg(<g opacity=".2"><rect x="30" y="30" width="60" height="60" fill-opacity=".0099"/></g>)svg",
         true},
        {"fill-opacity .0097 in a group of opacity .2",
         R"svg(<g opacity=".2"><rect x="30" y="30" width="60" height="60" fill-opacity=".0097"/></g>)svg",
         false},
        {"fill-opacity .018 and opacity .5 in a group of opacity .2",
         R"svg(<g opacity=".2"><rect x="30" y="30" width="60" height="60" opacity=".5" fill-opacity=".018"/></g>)svg",
         true},
        {"fill-opacity .017 and opacity .5 in a group of opacity .2",
         R"svg(<g opacity=".2"><rect x="30" y="30" width="60" height="60" opacity=".5" fill-opacity=".017"/></g>)svg",
         false},
        {"opacity .0039", R"svg(<rect x="30" y="30" width="60" height="60" opacity=".0039"/>)svg", true},
        {"opacity .0038", R"svg(<rect x="30" y="30" width="60" height="60" opacity=".0038"/>)svg", false},
        {"a stroke of stroke-opacity .006 in a group of opacity .3",
         R"svg(<g opacity=".3"><path d="M30 60H90" fill="none" stroke="#000" stroke-width="60" stroke-opacity=".006"/></g>)svg",
         true},
        {"a stroke of stroke-opacity .0058 in a group of opacity .3",
         R"svg(<g opacity=".3"><path d="M30 60H90" fill="none" stroke="#000" stroke-width="60" stroke-opacity=".0058"/></g>)svg",
         false},
        {"a translucent fill", R"svg(<rect x="30" y="30" width="60" height="60" fill-opacity=".3"/>)svg",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text =
            std::string(R"svg(<svg width="100" height="100"><rect width="10" height="10"/>)svg") + c.shape +
            "</svg>";
        const std::optional<Seen> seen = see({}, text.c_str(), 1.0, 30);
        if (!seen) {
            GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
        }
        const Painted paint = painted(seen->drawn);
        ASSERT_EQ(paint.min_x, 0);
        ASSERT_EQ(paint.min_y, 0);
        // The table's expectation is tested against librsvg itself at the centre of the shape. A
        // librsvg that rounds in another way then fails here with its own message, before the
        // glass is judged.
        ASSERT_EQ(pixel_at(seen->drawn, 60, 60)[3] > 0, c.shows) << "librsvg reads the case otherwise";
        // Offsets toward the shape's rim, and reaching out to its sides.
        std::array<int, 4> glassy = {100, 100, -1, -1};
        // The loops stop at the glass's own size. When the shape makes no glass, the glass may be
        // no larger than the corner square; the loops then never run and the box stays empty.
        for (int y = 30; y < std::min(90, seen->glass.height()); ++y) {
            for (int x = 30; x < std::min(90, seen->glass.width()); ++x) {
                const std::uint8_t* p =
                    seen->glass.pair_data() + 2 * (static_cast<std::size_t>(y) * seen->glass.width() + x);
                if (p[0] != 0 || p[1] != 0) {
                    glassy = {std::min(glassy[0], x), std::min(glassy[1], y), std::max(glassy[2], x),
                              std::max(glassy[3], y)};
                }
            }
        }
        if (c.shows) {
            // The shape spans 30 to 90, so its last covered pixel is 89. One pixel of slack is
            // left on each side, because an offset right at the rim may be zero.
            const std::array<int, 4> sides = {30, 30, 89, 89};
            for (std::size_t side = 0; side < 4; ++side) {
                EXPECT_NEAR(glassy[side], sides[side], 1) << "side " << side;
            }
        } else {
            // A right side still at -1 means that no cell under the shape had an offset.
            EXPECT_EQ(glassy[2], -1) << "glass where librsvg shows nothing, from (" << glassy[0] << ", "
                                     << glassy[1] << ")";
        }
    }
}

// The whole drawing is what a recipe and a manifest can name too.
TEST_F(Glassgen, AllPathsTravelsThroughRecipes) {
    std::ofstream(path("two.svg"))
        << R"svg(<svg><path d="M10 10H40V50H10Z M60 10H90V50H60Z"/><circle cx="130" cy="30" r="15"/></svg>)svg";
    // One glass is made three ways, directly, from the recipe saved here and through a manifest
    // that names the recipe, and the bytes have to be the same each time. The glass of path 1
    // alone is made as well and must differ, which shows that "all" is not quietly read as the
    // first path.
    ASSERT_EQ(run("svg two.svg --path all --strength 40 --area 90 -o a.bin --save-recipe r.json"), 0);
    EXPECT_NE(read_text(path("r.json")).find(R"("path": "all")"), std::string::npos);
    ASSERT_EQ(run("make r.json -o b.bin"), 0);
    EXPECT_EQ(read_bytes(path("a.bin")), read_bytes(path("b.bin")));
    ASSERT_EQ(run("svg two.svg --path 1 --strength 40 --area 90 -o one.bin"), 0);
    EXPECT_NE(read_bytes(path("a.bin")), read_bytes(path("one.bin")));
    // The manifest names the recipe beside it, and its output lands under --out-dir, hence
    // out/m.bin and not m.bin in the test folder.
    std::ofstream(path("m.json")) << R"({"glasses":[{"recipe":"r.json","output":"m.bin"}]})";
    ASSERT_EQ(run("build m.json --out-dir out"), 0) << stdout_text();
    EXPECT_EQ(read_bytes(path("out/m.bin")), read_bytes(path("a.bin")));
}

// Only the page is glass, as a viewer shows the file: a circle half past its
// edge gives its half, --no-crop and a recipe without "crop" the whole
// circle; a stroke past the page is cut as a fill is.
TEST_F(Glassgen, ArtworkPastThePageIsCutUnlessAskedToKeepIt) {
    std::ofstream(path("past.svg"))
        << R"svg(<svg width="100" height="100"><circle cx="100" cy="50" r="30"/><line x1="0" y1="5" x2="40" y2="5" stroke="#000" stroke-width="4"/></svg>)svg";
    struct Case {
        const char* options;
        int width;
        int height;
    };
    // The sizes follow from the drawing. The circle spans x 70 to 130 and y 20 to 80, so the
    // page's edge at 100 leaves 30 by 60. The line's stroke covers y 3 to 7 from x = 0, so the
    // whole drawing is 80 - 3 = 77 high and 100 wide, or 130 without the crop. Without strokes
    // only the circle's half is left, and the line alone is 40 by 4.
    const Case cases[] = {
        {"--path 1", 30, 60},          {"--path 1 --no-crop", 60, 60},
        {"--path all", 100, 77},       {"--path all --no-crop", 130, 77},
        {"--path 2 --strokes", 40, 4}, {"--path all --no-strokes", 30, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        ASSERT_EQ(run(std::string("svg past.svg ") + c.options + " --strength 20 --area 100 -o g.bin"), 0)
            << read_text(path("stderr.txt"));
        const GlassBuffer glass = GlassBuffer::from_bytes(read_bytes(path("g.bin")));
        EXPECT_EQ(glass.width(), c.width);
        EXPECT_EQ(glass.height(), c.height);
    }
    ASSERT_EQ(run("svg past.svg --path all --strength 20 --area 100 -o a.bin --save-recipe r.json"), 0);
    const std::string recipe = read_text(path("r.json"));
    // Neither option was given on the command line, yet both are written out, so the recipe
    // doesn't depend on the defaults when it is made again.
    EXPECT_NE(recipe.find(R"("strokes": true)"), std::string::npos) << recipe;
    EXPECT_NE(recipe.find(R"("crop": true)"), std::string::npos) << recipe;
    ASSERT_EQ(run("make r.json -o b.bin"), 0);
    EXPECT_EQ(read_bytes(path("a.bin")), read_bytes(path("b.bin")));
    // A recipe that says nothing about cropping keeps the circle whole, 60 wide, although the
    // command line crops by default. Changing this default would change the glass of recipes
    // already saved.
    std::ofstream(path("old.json"))
        << R"({"format": "velmora-glass-recipe", "version": 1, "shape": "svg", "file": "past.svg", "path": 1, "strength": 20, "area": 100})";
    ASSERT_EQ(run("make old.json -o c.bin"), 0);
    EXPECT_EQ(GlassBuffer::from_bytes(read_bytes(path("c.bin"))).width(), 60) << "a recipe without crop";
}

// Several elements chosen together, by list, id, layer or fill: the symbol
// without its background, the same glass whichever way it is named, and
// recipes that make it again.
TEST_F(Glassgen, ElementsChosenByListIdLayerOrFill) {
    // Four drawn elements in document order: the triangle is path 1 and the circles are 2 to 4.
    // Two circles inherit their black from the layer's style and the third states it as #000000,
    // and the layer Lower is nested in Symbol, so choosing by fill has to use the inherited colour
    // and choosing by layer has to reach into nested layers.
    std::ofstream(path("sign.svg")) << R"svg(<svg xmlns="http://www.w3.org/2000/svg"
    xmlns:inkscape="http://www.inkscape.org/namespaces/inkscape" width="120" height="110">
  <g inkscape:groupmode="layer" inkscape:label="Background"><path d="M60 5 L115 105 H5 Z" fill="#ffcc00"/></g>
  <g inkscape:groupmode="layer" inkscape:label="Symbol" style="fill:#000">
    <circle id="c1" cx="60" cy="45" r="12"/>
    <g inkscape:groupmode="layer" inkscape:label="Lower"><circle id="c2" cx="40" cy="80" r="12"/>
    <circle id="c3" cx="80" cy="80" r="12" fill="#000000"/></g>
  </g></svg>)svg";
    ASSERT_EQ(run("svg sign.svg --path all --strength 30 --area 100 -o all.bin"), 0);
    const GlassBuffer all = GlassBuffer::from_bytes(read_bytes(path("all.bin")));
    ASSERT_EQ(run("svg sign.svg --layer Symbol --strength 30 --area 100 -o symbol.bin --save-recipe r.json"),
              0)
        << read_text(path("stderr.txt"));
    const GlassBuffer symbol = GlassBuffer::from_bytes(read_bytes(path("symbol.bin")));
    // The three circles reach from x = 28 to 92 and from y = 33 to 92, which is 64 by 59. The
    // triangle behind them is wider and must not be part of it.
    EXPECT_EQ(symbol.width(), 64);
    EXPECT_EQ(symbol.height(), 59);
    EXPECT_GT(all.width(), symbol.width());
    // These all come down to the three circles. Ids and numbers may be mixed in one list, #000 and
    // #000000 are the same colour, and two kinds of choice together keep only what both choose:
    // --path 1-4 with the layer Symbol drops the triangle.
    for (const char* choice : {"--path 2-4", "--path 2,3,4", "--path id:c1,id:c3,3", "--fill '#000'",
                               "--layer Symbol --fill '#000000'", "--path 1-4 --layer Symbol"}) {
        SCOPED_TRACE(choice);
        ASSERT_EQ(run(std::string("svg sign.svg ") + choice + " --strength 30 --area 100 -o c.bin"), 0)
            << read_text(path("stderr.txt"));
        EXPECT_EQ(read_bytes(path("c.bin")), read_bytes(path("symbol.bin")));
    }
    // Only the two lower circles, both at the same height with a radius of 12, hence 24 rows.
    ASSERT_EQ(run("svg sign.svg --layer Lower --strength 30 --area 100 -o lower.bin"), 0);
    EXPECT_EQ(GlassBuffer::from_bytes(read_bytes(path("lower.bin"))).height(), 24);

    const std::string recipe = read_text(path("r.json"));
    EXPECT_NE(recipe.find(R"("layer": "Symbol")"), std::string::npos) << recipe;
    ASSERT_EQ(run("make r.json -o again.bin"), 0);
    EXPECT_EQ(read_bytes(path("again.bin")), read_bytes(path("symbol.bin")));
    // A list with a gap in it, so the recipe has to keep the list as it is rather than as a range
    // from its first to its last number.
    ASSERT_EQ(run("svg sign.svg --path 2,4 --strength 30 --area 100 -o two.bin --save-recipe l.json"), 0);
    EXPECT_NE(read_text(path("l.json")).find(R"("path": "2,4")"), std::string::npos);
    ASSERT_EQ(run("make l.json -o l.bin"), 0);
    EXPECT_EQ(read_bytes(path("l.bin")), read_bytes(path("two.bin")));

    // A choice that can't be met in full is refused as a whole, even where part of it exists:
    // paths 3 and 4 of 3-9 are there, and the message names 5, the first that is not.
    const struct {
        const char* options;
        const char* says;
    } refused[] = {
        {"--path 3-9", "has 4 paths; there is no path 5"},
        {"--path id:c1,id:nope", "has no element of id 'nope'"},
        {"--layer Nothing", "chooses nothing a viewer fills or strokes"},
        {"--path 2,x", "--path"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.options);
        EXPECT_NE(run(std::string("svg sign.svg ") + r.options + " -o x.bin"), 0);
        EXPECT_NE(read_text(path("stderr.txt")).find(r.says), std::string::npos)
            << read_text(path("stderr.txt"));
    }
}

// A page of no size shows nothing, and says so.
TEST_F(Glassgen, APageOfNoSizeMakesNoGlass) {
    std::ofstream(path("zero.svg"))
        << R"svg(<svg width="0" height="0"><rect width="50" height="50"/></svg>)svg";
    EXPECT_EQ(run("svg zero.svg --path all -o x.bin"), 1);
    EXPECT_NE(read_text(path("stderr.txt")).find("has a page of no size"), std::string::npos)
        << read_text(path("stderr.txt"));
    // The refusal must come before any output file is made.
    EXPECT_FALSE(fs::exists(path("x.bin")));
}

// What a viewer does not fill makes no glass, and what the tool cannot draw
// is named without --verbose.
TEST_F(Glassgen, WhatMakesNoGlassIsSaid) {
    std::ofstream(path("none.svg"))
        << R"svg(<svg><rect width="50" height="50" fill="none" stroke="red"/><text>Hi</text></svg>)svg";
    // With strokes turned off the drawing has nothing left, as the rectangle has no fill and text
    // isn't drawn. The note about what was left out comes first and the reason for failing last,
    // so the checks look at the first and last lines.
    EXPECT_EQ(run("svg none.svg --path all --no-strokes -o x.bin"), 1);
    const auto err = stderr_lines();
    // Fatal, because front() and back() of an empty vector are undefined.
    ASSERT_FALSE(err.empty());
    EXPECT_NE(err.front().find("not drawn as glass: 1 <text>"), std::string::npos) << err.front();
    EXPECT_NE(err.back().find("has nothing a viewer fills"), std::string::npos) << err.back();
    EXPECT_FALSE(fs::exists(path("x.bin")));
    // The stroke alone is glass of the whole drawing.
    EXPECT_EQ(run("svg none.svg --path all -o x.bin"), 0) << read_text(path("stderr.txt"));
    // The stroke has the default width of 1 and lies half outside the rectangle, so the glass has
    // to come out wider than the 50 of the shape itself.
    EXPECT_GT(GlassBuffer::from_bytes(read_bytes(path("x.bin"))).width(), 50);

    // A single path is taken by its fill alone unless --strokes is given, while --path all
    // includes strokes. The same rectangle that just made a glass is therefore refused here.
    EXPECT_EQ(run("svg none.svg --path 1 -o x.bin"), 1);
    EXPECT_NE(stderr_lines().back().find("path 1 <rect> shows no fill"), std::string::npos);
}

// A glass too strong for the signed byte names both ways to mend it.
TEST_F(Glassgen, TooStrongNamesTheStrengthAndTheScaleThatFit) {
    // A lens this large at full strength needs offsets beyond what a signed byte holds. The test
    // reads the two remedies out of the message and tries each of them.
    std::ofstream(path("big.svg")) << R"svg(<svg><rect width="600" height="500"/></svg>)svg";
    EXPECT_EQ(run("svg big.svg --strength 100 --area 100 -o x.bin"), 1);
    const std::string line = stderr_lines().back();
    const auto strength_at = line.find("; strength ");
    const auto scale_at = line.find(", and scale ");
    ASSERT_NE(strength_at, std::string::npos) << line;
    ASSERT_NE(scale_at, std::string::npos) << line;
    // Skips the 11 characters of "; strength "; stoi then reads the digits and stops at whatever
    // follows them.
    const int strength = std::stoi(line.substr(strength_at + 11));
    // Skips the 12 characters of ", and scale " and takes the text up to the next space. It stays
    // text, so the scale is tried exactly as a user would copy it, with no rounding through a
    // double.
    const std::string scale = line.substr(scale_at + 12, line.find(' ', scale_at + 12) - scale_at - 12);
    EXPECT_EQ(run("svg big.svg --strength " + std::to_string(strength) + " --area 100 -o a.bin"), 0);
    // One more must fail: the strength in the message is not just one that fits but the largest
    // whole number that does.
    EXPECT_EQ(run("svg big.svg --strength " + std::to_string(strength + 1) + " --area 100 -o b.bin"), 1);
    // The scale is tried at the original strength of 100, since each remedy has to work without
    // the other.
    EXPECT_EQ(run("svg big.svg --strength 100 --area 100 --scale " + scale + " -o c.bin"), 0) << line;
}

}  // namespace
}  // namespace glass::testing
