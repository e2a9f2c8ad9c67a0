// glassgen with an optical profile: the shape subcommands and svg write the
// glass make_glass makes and its highlight beside it, info names the
// highlight, render draws it, and a glass too thick is refused with the
// thickness that fits.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/compositor.h"
#include "files/png_file.h"
#include "glass/glass_recipe.h"
#include "glass/highlight.h"
#include "glassgen_runner.h"

namespace {

using glass::testing::read_bytes;

// Runs glassgen on a command line or a manifest and holds its files, exit status and printed lines
// against what the library gives for a recipe spelled out in the test. The highlight's file takes
// its name from the glass's, so lens.bin has lens.highlight.bin beside it, and the later commands
// find it by that name. The tests therefore write, move or swap files between runs, and the order
// of those steps matters. In the runs here, status 1 means a glass that cannot be made or drawn,
// and 2 an option value that is not accepted.
class LensCommands : public glass::testing::Glassgen {};

// Each case states one glass twice, as arguments and as a recipe, and the two must give the same
// bytes. A change to one side needs the same change on the other.
TEST_F(LensCommands, EveryShapeWritesTheGlassAndItsHighlightAsMakeGlassMakesThem) {
    const std::string word = std::string(GLASS_DRAWINGS) + "/bake_28.svg";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // glassgen reads it. The commands are repeated in the recipes below.
    std::ofstream(path("lines.txt")) << "move(10, 10)\nlineto(90, 10)\nlineto(90, 60)\n";
    std::ofstream(path("outline.txt")) << "move(0, 0)\nlineto(60, 0)\nlineto(30, 50)\nend\n";
    struct Case {
        std::string args;
        glass::GlassRecipe recipe;
    };
    // Generic because each shape has its own recipe type, while the lens fields have the same
    // names in all of them.
    const auto lens = [](auto r, glass::LensProfile profile) {
        r.profile = profile;
        r.bezel = 9;
        r.thickness = 15;
        r.index = 1.4;
        r.highlight = 70;
        r.light = 120;
        return r;
    };
    // The same five values as in the lambda above. Index 1.4 and light 120 differ from the 1.5 and
    // 135 that hold when the options are left out, so an ignored option would show.
    const std::string options = " --bezel 9 --thickness 15 --index 1.4 --highlight 70 --light 120";
    glass::SvgRecipe svg;
    svg.file = word;
    svg.all_paths = true;
    svg.scale = 1.5;
    const std::vector<Case> cases{
        {"circle --radius 40 --profile circle", lens(glass::CircleRecipe{40}, glass::LensProfile::circle)},
        {"rounded-rect --radius 12 --width 90 --height 50 --profile squircle",
         lens(glass::RoundedRectRecipe{12, 90, 50}, glass::LensProfile::squircle)},
        {"ring --radius 30 --ring-width 20 --profile concave",
         lens(glass::RingRecipe{30, 20}, glass::LensProfile::concave)},
        {"custom-path --stroke 20 --commands lines.txt --profile squircle",
         lens(glass::StrokePathRecipe{20, {"move(10, 10)", "lineto(90, 10)", "lineto(90, 60)"}},
              glass::LensProfile::squircle)},
        {"close-shape --commands outline.txt --profile circle",
         lens(glass::OutlineRecipe{{"move(0, 0)", "lineto(60, 0)", "lineto(30, 50)", "end"}},
              glass::LensProfile::circle)},
        {"svg '" + word + "' --path all --scale 1.5 --profile squircle",
         lens(svg, glass::LensProfile::squircle)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ASSERT_EQ(run(c.args + options + " -o out.bin --save-recipe out.json"), 0);
        const glass::GlassOutcome expected = glass::make_glass(c.recipe);
        // These two stop the test before a null glass or an empty highlight is dereferenced below.
        ASSERT_NE(expected.glass(), nullptr);
        ASSERT_TRUE(expected.highlight.has_value());
        EXPECT_EQ(read_bytes(path("out.bin")), expected.glass()->vector());
        EXPECT_EQ(read_bytes(path("out.highlight.bin")), glass::highlight_file_bytes(*expected.highlight));
        // The recipe saved holds the lens and makes the same files.
        ASSERT_EQ(run("make out.json -o again.bin"), 0);
        EXPECT_EQ(read_bytes(path("again.bin")), expected.glass()->vector());
        EXPECT_EQ(read_bytes(path("again.highlight.bin")), read_bytes(path("out.highlight.bin")));
    }
}

TEST_F(LensCommands, AGlassWithoutHighlightTakesAwayAnOlderOne) {
    ASSERT_EQ(run("circle --radius 30 --profile circle --bezel 8 --thickness 10 --highlight 50 -o lens.bin"),
              0);
    // Without this the check after the second run would also pass if no highlight had ever been
    // written.
    ASSERT_TRUE(std::filesystem::exists(path("lens.highlight.bin")));
    ASSERT_EQ(run("circle --radius 30 --strength 50 --area 100 -o lens.bin"), 0);
    EXPECT_FALSE(std::filesystem::exists(path("lens.highlight.bin")));
    EXPECT_EQ(read_bytes(path("lens.bin")),
              glass::make_glass(glass::CircleRecipe{30, 50, 100}).glass()->vector());
}

TEST_F(LensCommands, TooThickIsRefusedNamingTheThicknessThatFits) {
    EXPECT_EQ(run("circle --radius 100 --profile squircle --bezel 40 --thickness 400 -o lens.bin"), 1);
    const std::vector<std::string> err = stderr_lines();
    ASSERT_FALSE(err.empty());
    EXPECT_NE(err.back().find("at thickness 400"), std::string::npos) << err.back();
    EXPECT_NE(err.back().find("thickness "), std::string::npos);
    EXPECT_NE(err.back().find(" fits"), std::string::npos) << err.back();
    // A refusal leaves neither file of the pair.
    EXPECT_FALSE(std::filesystem::exists(path("lens.bin")));
    EXPECT_FALSE(std::filesystem::exists(path("lens.highlight.bin")));
    EXPECT_EQ(run("circle --radius 100 --profile convex"), 2);
    EXPECT_EQ(run("circle --radius 100 --profile circle --index 1"), 2);
    EXPECT_EQ(run("circle --radius 100 --profile circle --index 3.01"), 2);
}

TEST_F(LensCommands, InfoNamesTheHighlightAndRenderDrawsIt) {
    ASSERT_EQ(
        run("circle --radius 50 --profile circle --bezel 16 --thickness 20 --highlight 100 -o lens.bin"), 0);
    ASSERT_EQ(run("info lens.bin"), 0);
    const std::string text = stdout_text();
    EXPECT_NE(text.find("highlight: 'lens.highlight.bin', "), std::string::npos) << text;
    ASSERT_EQ(run("info --json lens.bin"), 0);
    EXPECT_NE(stdout_text().find("\"lit_pixels\""), std::string::npos);

    ASSERT_EQ(run("render lens.bin -o lit.png"), 0);
    // The command gives no index or light, so the recipe spells out 1.5 and 135. The two zeros are
    // strength and area, which the profile lens does not take from the command either.
    const glass::GlassOutcome made =
        glass::make_glass(glass::CircleRecipe{50, 0, 0, glass::LensProfile::circle, 16, 20, 1.5, 100, 135});
    ASSERT_NE(made.glass(), nullptr);
    const glass::RgbaImage lit = glass::read_png_file(path("lit.png"), 4096, 4096);
    // With the highlight gone from its name, render draws the glass alone. The move also frees the
    // name for copy_file below, which fails on an existing target.
    std::filesystem::rename(path("lens.highlight.bin"), path("kept.bin"));
    ASSERT_EQ(run("render lens.bin -o plain.png"), 0);
    const glass::RgbaImage plain = glass::read_png_file(path("plain.png"), 4096, 4096);
    // The picture with the highlight is the plain one with white at the
    // highlight's alpha over each glass pixel.
    const glass::GlassBuffer blank = glass::GlassBuffer::zeroed(101, 101);
    const glass::RgbaImage expected =
        glass::compose(plain, blank, 101, 101, plain.width / 2, plain.height / 2, &*made.highlight);
    EXPECT_EQ(lit.pixels, expected.pixels);
    // A highlight that is clear everywhere would pass the comparison above, so the two pictures
    // must also differ.
    EXPECT_NE(lit.pixels, plain.pixels);

    // A highlight of another glass is refused, not drawn.
    ASSERT_EQ(run("circle --radius 20 --profile circle --bezel 5 --thickness 5 --highlight 100 -o small.bin"),
              0);
    std::filesystem::copy_file(path("small.highlight.bin"), path("lens.highlight.bin"));
    EXPECT_EQ(run("render lens.bin -o wrong.png"), 1);
    EXPECT_NE(stderr_lines().back().find("not the glass's 101 x 101"), std::string::npos);
    // Unlike render, info still succeeds with a highlight that does not match, and reports both
    // sizes: radius 20 gives 2 * 20 + 1 = 41.
    ASSERT_EQ(run("info lens.bin"), 0);
    EXPECT_NE(stdout_text().find("cannot be used: 41 x 41, not the glass's 101 x 101"), std::string::npos);
}

TEST_F(LensCommands, AManifestWritesTheHighlightBesideABinaryGlass) {
    std::ofstream(path("glasses.json")) << R"({"glasses": [
        {"recipe": {"shape": "circle", "radius": 30, "profile": "squircle", "bezel": 10, "thickness": 12,
                    "highlight": 90}, "output": "lens.bin"}
    ]})";
    // The output name is taken below the --out-dir folder, and the highlight follows the glass
    // there.
    ASSERT_EQ(run("build glasses.json --out-dir out"), 0);
    const glass::GlassOutcome made =
        glass::make_glass(glass::CircleRecipe{30, 0, 0, glass::LensProfile::squircle, 10, 12, 1.5, 90, 135});
    EXPECT_EQ(read_bytes(path("out/lens.bin")), made.glass()->vector());
    EXPECT_EQ(read_bytes(path("out/lens.highlight.bin")), glass::highlight_file_bytes(*made.highlight));
}

}  // namespace
