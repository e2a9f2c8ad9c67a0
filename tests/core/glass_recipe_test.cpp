/*
 * Checks both halves of a recipe's life: how it becomes a glass, and how it is written as text and
 * read back. make_glass turns a recipe into a GlassOutcome that holds either a glass or a Stopped,
 * next to the notes and left-out lines gathered on the way, and made_glass turns that stop into an
 * exception. Glasses are judged by comparing bytes with a direct GlassGenerator call wherever one
 * exists. The text half sends recipes through write_recipe, read_recipe, recipe_text and
 * parse_recipe, and holds the wording of refusals to fixed prefixes. Tests that touch the disk use
 * the RecipeFiles fixture; the rest share nothing but constants.
 */
#include "glass/glass_recipe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fields/glass_generator.h"
#include "glass/errors.h"
#include "recipes/svg_drawing_glass.h"
#include "svg/svg_import.h"

namespace glass {
namespace {

namespace fs = std::filesystem;

// Copies the buffer into an owning vector, so that two glasses compare by content and a mismatch
// prints the differing elements.
std::vector<std::uint8_t> bytes_of(const GlassBuffer& glass) {
    return {glass.bytes().begin(), glass.bytes().end()};
}

// Deliberately has no "end" command: the note about the path being closed automatically depends on
// that. Its x runs from 100 to 200, which gives the glass its width of 100.
const std::vector<std::string> triangle{"move(100, 100)", "lineto(200, 200)", "lineto(100, 200)"};

// A folder of its own for the files a test writes.
class RecipeFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep test processes that run at the same time,
        // and tests within one process, out of each other's files.
        dir_ = fs::temp_directory_path() / ("glass_recipe_test_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed never reached TearDown, and process ids come round again, so
        // leftovers are cleared first. remove_all accepts a folder that does not exist.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST(MakeGlass, SlidersAreScaledOnceForEveryParametricShape) {
    // Odd slider values: a swapped or differently rounded scaling changes the
    // bytes.
    const std::vector<std::pair<GlassRecipe, GlassBuffer>> cases{
        {CircleRecipe{30, 37, 61}, GlassGenerator::generate_round_glass(30, 37 / 500.0, 61 / 100.0)},
        {RoundedRectRecipe{9, 41, 27, 73, 19},
         GlassGenerator::generate_round_rect_glass(9, 41, 27, 73 / 500.0, 19 / 100.0)},
        {RingRecipe{25, 11, 99, 3}, GlassGenerator::generate_ring_glass(25, 11, 99 / 500.0, 3 / 100.0)},
    };
    for (const auto& [recipe, expected] : cases) {
        const GlassOutcome outcome = make_glass(recipe);
        // A stopped outcome has no glass, so this has to end the test before the next line
        // dereferences the pointer.
        ASSERT_NE(outcome.glass(), nullptr) << recipe_shape(recipe);
        EXPECT_EQ(bytes_of(*outcome.glass()), bytes_of(expected)) << recipe_shape(recipe);
    }
}

TEST(MakeGlass, OutlineDefaultsGiveTheCloseShapePanelsGlass) {
    const GlassOutcome outcome = make_glass(OutlineRecipe{triangle});
    ASSERT_NE(outcome.glass(), nullptr);
    EXPECT_EQ(outcome.glass()->width(), 100);
    EXPECT_EQ(outcome.notes, std::vector<std::string>{"自动添加end命令以闭合路径"});
    // A different strength is a different glass: the sliders reach the field.
    const GlassOutcome weaker = make_glass(OutlineRecipe{triangle, 25, 100});
    // The first recipe relied on the defaults, strength 50 and area 100. This one keeps the area
    // and halves the strength, so a difference in the bytes can come from the strength alone.
    ASSERT_NE(weaker.glass(), nullptr);
    EXPECT_NE(bytes_of(*weaker.glass()), bytes_of(*outcome.glass()));
}

TEST(MakeGlass, OutlineStopsNameTheirLine) {
    struct Case {
        std::vector<std::string> lines;
        std::string line;
        // Counted from 0 over the lines as given. It is empty when the outline as a whole is at
        // fault and no single line can be named, as with an empty list or a failed validation.
        std::optional<std::size_t> index;
    };
    const std::vector<Case> cases{
        {{}, "没有路径命令", std::nullopt},
        {{"", "  "}, "没有路径命令", std::nullopt},
        // Blank lines are skipped but keep their place in the numbering.
        {{"move(1, 1)", "", "lineto(x, 9)"}, "解析命令 lineto(x, 9) 时出错: 无法解析命令: lineto(x, 9)", 2},
        {{"move(0, 0)", "lineto(5, 5)", "end", "lineto(1, 1)"}, "路径验证失败: ", std::nullopt},
    };
    for (const Case& c : cases) {
        const GlassOutcome outcome = make_glass(OutlineRecipe{c.lines});
        const Stopped* stopped = outcome.stopped();
        ASSERT_NE(stopped, nullptr) << c.line;
        // Compares just the length of the expected text, so a case may give the beginning of a
        // message. The validation case ends after its colon and accepts whatever reason follows.
        EXPECT_EQ(stopped->line.substr(0, c.line.size()), c.line);
        EXPECT_EQ(stopped->line_index, c.index) << c.line;
    }
}

TEST(MakeGlass, StrokePathLeavesOutLinesAndStopsWithoutPoints) {
    // The middle line has a space before its bracket, which the parser does not accept. A custom
    // path drops such a line, records it with its index 1 and goes on, whereas an outline stops at
    // the first line it cannot parse.
    const GlassOutcome outcome =
        make_glass(StrokePathRecipe{12, {"move(10, 10)", "move (1, 2)", "lineto(40, 30)"}});
    ASSERT_NE(outcome.glass(), nullptr);
    ASSERT_EQ(outcome.left_out.size(), 1u);
    EXPECT_EQ(outcome.left_out[0].index, 1u);
    // The accepted commands are parsed here one by one and given to the generator, which proves
    // that the rejected line left no trace in the glass.
    const std::vector<PathCommand> kept{PathParser::parse_command("move(10, 10)"),
                                        PathParser::parse_command("lineto(40, 30)")};
    EXPECT_EQ(bytes_of(*outcome.glass()), bytes_of(GlassGenerator::generate_custom_glass(kept, 12)));

    // With its single line rejected, the path has no points left to draw. That is a stop, not an
    // empty glass.
    const GlassOutcome empty = make_glass(StrokePathRecipe{30, {"bogus"}});
    ASSERT_NE(empty.stopped(), nullptr);
    EXPECT_EQ(empty.stopped()->line, "路径命令没有生成任何路径点, 未生成自定义路径玻璃");
}

TEST(MakeGlass, SvgStopsNameTheFile) {
    const GlassOutcome missing = make_glass(SvgRecipe{"/nonexistent/x.svg"});
    ASSERT_NE(missing.stopped(), nullptr);
    EXPECT_NE(missing.stopped()->line.find("/nonexistent/x.svg"), std::string::npos)
        << missing.stopped()->line;
}

// What a recipe holds never throws out of make_glass: each refusal is a stop
// with its reason and the field that can mend it.
TEST(MakeGlass, RefusalsAreStopsWithTheirReasonAndField) {
    struct Case {
        const char* what;
        GlassRecipe recipe;
        StopReason reason;
        // Names the recipe field to change, and stays empty when no single field would mend the
        // refusal, as for an outline's grid or an unreadable file.
        std::string field;
        bool offset;
        std::string starts;
    };
    // The limits come from two places. A side must fit in 65535: radius 40000 gives a circle about
    // 80000 wide, and 70000 is too much by itself. An offset must fit in a signed byte, at most
    // 127: radius 183 at full strength passes it, so that case names the strength and carries the
    // offset. The two rectangles differ in which side is the larger, and the field named has to
    // follow it.
    const std::vector<Case> cases{
        {"side beyond 65535", CircleRecipe{40000, 0, 0}, StopReason::out_of_range, "radius", false,
         "value out of range: circle radius 40000"},
        {"offset beyond a signed byte", CircleRecipe{183, 100, 100}, StopReason::out_of_range, "strength",
         true, "value out of range: offset"},
        {"the wider side too large", RoundedRectRecipe{20, 70000, 10, 0, 0}, StopReason::out_of_range,
         "width", false, "value out of range: glass width 70000"},
        {"the taller side too large", RoundedRectRecipe{20, 10, 70000, 0, 0}, StopReason::out_of_range,
         "height", false, "value out of range: glass height 70000"},
        {"an outline beyond the grid limit",
         OutlineRecipe{{"move(0, 0)", "lineto(90000000, 0)", "lineto(0, 90000000)"}}, StopReason::refused, "",
         false, "the outline needs a grid of"},
        {"a file that cannot be read", SvgRecipe{"/nonexistent/x.svg"}, StopReason::input, "", false,
         "Failed to load SVG file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared outside the macro because the assignment runs in a block of its own there, and
        // the checks below still need the result.
        GlassOutcome outcome;
        ASSERT_NO_THROW(outcome = make_glass(c.recipe));
        const Stopped* stopped = outcome.stopped();
        ASSERT_NE(stopped, nullptr);
        EXPECT_EQ(stopped->reason, c.reason);
        EXPECT_EQ(stopped->field, c.field);
        // Whether an offset is present is all that is compared here; its value for the same circle
        // is pinned in the MadeGlass test.
        EXPECT_EQ(stopped->offset.has_value(), c.offset);
        // rfind with position 0 can match nowhere but at the start, so a result of 0 means that
        // the line begins with the expected text.
        EXPECT_EQ(stopped->line.rfind(c.starts, 0), 0u) << stopped->line;
    }
}

// made_glass: the glass, or the stop thrown as the error a program that only
// catches reports, with the line that stopped it and the offset kept.
TEST(MadeGlass, ThrowsTheStopWithItsLine) {
    // Sliders of 50 and 50 scale to 50 / 500 = 0.1 and 50 / 100 = 0.5, the values given to the
    // generator directly.
    EXPECT_EQ(bytes_of(made_glass(make_glass(CircleRecipe{3, 50, 50}))),
              bytes_of(GlassGenerator::generate_round_glass(3, 0.1, 0.5)));
    try {
        made_glass(make_glass(OutlineRecipe{{"move(1, 1)", "", "lineto(x, 9)"}}));
        ADD_FAILURE() << "no throw";
    } catch (const RangeError&) {
        // Handlers are tried from top to bottom, so the range error has its clause ahead of the
        // general one; in the other order a range error caught as GlassError could pass for the
        // expected kind.
        ADD_FAILURE() << "a line that does not parse is no range error";
    } catch (const GlassError& e) {
        EXPECT_EQ(std::string(e.what()), "line 3: 解析命令 lineto(x, 9) 时出错: 无法解析命令: lineto(x, 9)");
    }
    try {
        made_glass(make_glass(CircleRecipe{183, 100, 100}));
        ADD_FAILURE() << "no throw";
    } catch (const RangeError& e) {
        // 128 is one past the largest signed byte, so this circle is just out of range. The number
        // has to survive the change from stop to exception, not just the text.
        EXPECT_EQ(e.offset(), std::optional<double>(128.0));
        EXPECT_EQ(std::string(e.what()).rfind("value out of range: offset", 0), 0u) << e.what();
    }
}

// The console lines of the way come first and stay when the glass is then
// refused: the closing "end" of an outline, the stroke field's failure.
TEST(MakeGlass, NotesOfTheWayStayWhenTheGlassIsRefused) {
    struct Case {
        const char* what;
        GlassRecipe recipe;
        StopReason reason;
        std::string note;
    };
    // Each recipe gets past the step that writes its note and fails afterwards. The outline is
    // closed automatically before its 800 by 800 size at full strength proves too much for the
    // offsets; the stroke field reports the width -5 before the path is refused.
    const std::vector<Case> cases{
        {"an outline too large for the offsets",
         OutlineRecipe{{"move(0, 0)", "lineto(800, 0)", "lineto(800, 800)", "lineto(0, 800)"}, 100, 100},
         StopReason::out_of_range, "自动添加end命令以闭合路径"},
        {"a stroke width below 0", StrokePathRecipe{-5, triangle}, StopReason::refused,
         "距离场渲染失败: 描边宽度必须是大于0的有限数: -5.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GlassOutcome outcome = make_glass(c.recipe);
        ASSERT_NE(outcome.stopped(), nullptr);
        EXPECT_EQ(outcome.stopped()->reason, c.reason);
        // Comparing the whole list also shows that the refusal adds no note of its own.
        EXPECT_EQ(outcome.notes, std::vector<std::string>{c.note});
    }
}

// An SVG path that does not validate: the stop names the file and the path,
// its console line is the Close Shape panel's.
TEST(MakeGlass, SvgValidationKeepsTheCloseShapeConsoleLine) {
    // The path data begins with a line instead of a move. Loading still returns a drawing; the
    // fault is reported when svg_drawing_glass builds the outline.
    const SvgLoadResult drawing = load_svg_text("<svg><path d='L 5 5 L 9 9 Z'/></svg>", "nomove.svg");
    const GlassOutcome outcome = svg_drawing_glass(drawing, "nomove.svg", SvgRecipe{"nomove.svg"});
    ASSERT_NE(outcome.stopped(), nullptr);
    EXPECT_EQ(outcome.stopped()->line, "'nomove.svg' path 1 <path>: 路径验证失败: 路径必须以move命令开始");
    EXPECT_EQ(outcome.stopped()->console_line, "路径验证失败: 路径必须以move命令开始");
}

// The classic glass of a drawing says where its cell (0, 0) lies on the page
// at the recipe's scale: the top left corner of what it fills, strokes and
// the page's cut included, not rounded to a pixel.
TEST(MakeGlass, SvgGlassSaysWhereItLiesOnThePage) {
    struct Case {
        const char* what;
        const char* svg;
        SvgRecipe recipe;
        // Empty where the outcome must carry no page origin, which here means an optical lens or
        // no glass at all.
        std::optional<GlassOutcome::PageOrigin> origin;
    };
    // The left edge of the corner belongs to one rectangle and the top edge to the other: the
    // corners (5, 7) and (30, 2.5) combine to (5, 2.5), where neither piece has a corner.
    const char* const two_rects =
        "<svg width='100' height='100'><rect x='5' y='7' width='10' height='10'/>"
        "<rect x='30' y='2.5' width='10' height='10'/></svg>";
    // Worked values: at scale 2 the corner (10.5, 20.25) becomes (21, 40.5). The stroke of width 4
    // along y = 10 reaches up to 8, but starts at x = 10 because SVG line ends are cut flat by
    // default. The rectangle from x = -20 starts at 0 with the page's cut and keeps -20 without
    // it.
    const std::array cases{
        Case{"one element at a scale", "<svg><rect x='10.5' y='20.25' width='30' height='40'/></svg>",
             SvgRecipe{.file = "a.svg", .scale = 2.0, .strength = 50, .area = 100},
             GlassOutcome::PageOrigin{21.0, 40.5}},
        Case{"the corner of two pieces", two_rects,
             SvgRecipe{.file = "a.svg", .scale = 1.0, .strength = 50, .area = 100, .all_paths = true},
             GlassOutcome::PageOrigin{5.0, 2.5}},
        Case{"a stroke's half width",
             "<svg width='100' height='100'><path d='M 10 10 H 50' stroke='#000' stroke-width='4'/></svg>",
             SvgRecipe{.file = "a.svg",
                       .scale = 1.0,
                       .strength = 50,
                       .area = 100,
                       .all_paths = true,
                       .strokes = true},
             GlassOutcome::PageOrigin{10.0, 8.0}},
        Case{"cut by the page",
             "<svg width='100' height='100'><rect x='-20' y='30' width='50' height='10'/></svg>",
             SvgRecipe{
                 .file = "a.svg", .scale = 1.0, .strength = 50, .area = 100, .all_paths = true, .crop = true},
             GlassOutcome::PageOrigin{0.0, 30.0}},
        Case{"past the page without the cut",
             "<svg width='100' height='100'><rect x='-20' y='30' width='50' height='10'/></svg>",
             SvgRecipe{.file = "a.svg", .scale = 1.0, .strength = 50, .area = 100, .all_paths = true},
             GlassOutcome::PageOrigin{-20.0, 30.0}},
        Case{"an optical lens", two_rects,
             SvgRecipe{.file = "a.svg",
                       .scale = 1.0,
                       .strength = 50,
                       .area = 100,
                       .all_paths = true,
                       .profile = LensProfile::circle,
                       .bezel = 3},
             std::nullopt},
        Case{"no glass", "<svg><rect width='10' height='10' fill='none'/></svg>",
             SvgRecipe{.file = "a.svg", .scale = 1.0, .strength = 50, .area = 100}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The drawing is loaded with the scale and the all_paths choice of the recipe that is then
        // applied to it, so the two steps agree on what is drawn and how large.
        const SvgLoadResult drawing =
            load_svg_text(c.svg, "a.svg", SvgImportOptions{0, c.recipe.scale, false, c.recipe.all_paths});
        const GlassOutcome outcome = svg_drawing_glass(drawing, "a.svg", c.recipe);
        // Has to come before the coordinates are read: once both sides agree, c.origin also tells
        // whether outcome.page_origin may be dereferenced.
        ASSERT_EQ(outcome.page_origin.has_value(), c.origin.has_value());
        if (c.origin) {
            ASSERT_NE(outcome.glass(), nullptr);
            // Exact comparison of doubles works because the inputs are multiples of a quarter,
            // which binary floating point holds without rounding.
            EXPECT_EQ(outcome.page_origin->x, c.origin->x);
            EXPECT_EQ(outcome.page_origin->y, c.origin->y);
        }
    }
}

TEST(Describe, WritesTheCSourceComment) {
    // An SVG is named by its file name without folders, and its path and scale appear only when
    // the recipe sets them, as the last two cases show. "move (1, 2)" and the blank line do not
    // parse, so four lines give commands=2.
    const std::vector<std::pair<GlassRecipe, std::string>> cases{
        {CircleRecipe{100, 50, 100}, "circle radius=100 strength=50 area=100"},
        {RoundedRectRecipe{20, 200, 150, 1, 2},
         "rounded-rect radius=20 width=200 height=150 strength=1 area=2"},
        {RingRecipe{80, 40, 3, 4}, "ring radius=80 ring-width=40 strength=3 area=4"},
        // Only the commands the parser accepts are counted.
        {StrokePathRecipe{7, {"move(1, 1)", "move (1, 2)", "", "end"}}, "custom-path stroke=7 commands=2"},
        {OutlineRecipe{triangle}, "close-shape strength=50 area=100"},
        {SvgRecipe{"art/logo.svg", 2, 1.5, 10, 20}, "svg logo.svg path=2 scale=1.5 strength=10 area=20"},
        {SvgRecipe{"logo.svg"}, "svg logo.svg strength=0 area=0"},
    };
    for (const auto& [recipe, expected] : cases) {
        EXPECT_EQ(describe(recipe), expected);
    }
}

TEST_F(RecipeFiles, EveryShapeRoundTrips) {
    // Chosen to strain the format, not to make glasses: a negative radius, quotes and a backslash
    // that need escaping, a blank line, text outside ASCII and the fraction 0.1. Reading has to
    // return them unchanged and leave the judgement to make_glass.
    const std::vector<GlassRecipe> recipes{
        CircleRecipe{-5, 0, 100},
        RoundedRectRecipe{20, 200, 150, 50, 75},
        RingRecipe{80, 40, 1, 99},
        StrokePathRecipe{30, {"move(100, 100)", "lineto(\"quoted\" \\ 1)", "", "end"}},
        OutlineRecipe{{"move(1e3, 2)", "线"}, 10, 20},
        SvgRecipe{(dir_ / "art" / "logo.svg").string(), 3, 0.1, 5, 6},
        SvgRecipe{"/elsewhere/logo.svg", 1, 1.0, 5, 6},
    };
    for (const GlassRecipe& recipe : recipes) {
        // The same file serves all the recipes, so a longer text followed by a shorter one also
        // shows that write_recipe replaces the old content completely.
        const fs::path file = dir_ / "r.json";
        write_recipe(file, recipe);
        GlassRecipe read = read_recipe(file);
        // An SVG file, inside the recipe's folder or not, is written
        // relative to it and comes back as that folder joined with the
        // written path: the same file.
        if (auto* svg = std::get_if<SvgRecipe>(&read)) {
            // Joining with an empty name adds the closing separator, so the prefix ends at a whole
            // folder name and a neighbour that merely starts alike does not match.
            EXPECT_EQ(svg->file.rfind((dir_ / "").string(), 0), 0U) << svg->file;
            // Folds the ".." steps that lead out of the folder to /elsewhere. It works on the text
            // alone, which is needed because none of these SVG files exist.
            svg->file = fs::path(svg->file).lexically_normal().string();
        }
        EXPECT_EQ(read, recipe) << recipe_text(recipe, file);
        // The recipe just read is written and read once more, and the text must come out the same,
        // so repeated saving does not make a file drift.
        const std::string first = recipe_text(read, file);
        write_recipe(file, read);
        EXPECT_EQ(recipe_text(read_recipe(file), file), first);
    }
}

TEST_F(RecipeFiles, KeysKeepTheirOrderAndSvgFilesBesideTheRecipeAreRelative) {
    const fs::path file = dir_ / "logo.json";
    // The complete text is compared, which pins key order, indentation and the final line break
    // together.
    EXPECT_EQ(recipe_text(SvgRecipe{(dir_ / "art" / "logo.svg").string(), 2, 1.5, 50, 100}, file),
              "{\n"
              "  \"format\": \"velmora-glass-recipe\",\n"
              "  \"version\": 1,\n"
              "  \"shape\": \"svg\",\n"
              "  \"file\": \"art/logo.svg\",\n"
              "  \"path\": 2,\n"
              "  \"scale\": 1.5,\n"
              "  \"strength\": 50,\n"
              "  \"area\": 100\n"
              "}\n");
    // Relative to the recipe's folder wherever the artwork is, so the two
    // move together.
    const std::array<std::pair<fs::path, std::string>, 3> placed{{
        {dir_ / "recipes" / "r.json", "\"file\": \"../art/logo.svg\""},
        {dir_ / "a" / "b" / "r.json", "\"file\": \"../../art/logo.svg\""},
        {dir_ / "art" / "r.json", "\"file\": \"logo.svg\""},
    }};
    for (const auto& [recipe_file, line] : placed) {
        const std::string text = recipe_text(SvgRecipe{(dir_ / "art" / "logo.svg").string()}, recipe_file);
        EXPECT_NE(text.find(line), std::string::npos) << text;
    }
    // A relative file in a recipe is found beside the recipe, wherever
    // glassgen runs.
    const GlassRecipe read = parse_recipe(recipe_text(SvgRecipe{"logo.svg"}, {}), dir_ / "sub" / "r.json");
    // The sub folder is never created: parse_recipe needs the recipe's path just to resolve the
    // name and does not look on the disk.
    EXPECT_EQ(std::get<SvgRecipe>(read).file, (dir_ / "sub" / "logo.svg").string());
}

TEST(RecipeText, BrokenRecipesAreRefusedNamingFileFieldAndReason) {
    const std::string head = R"("format": "velmora-glass-recipe", "version": 1, )";
    // Each message is a prefix; the "not JSON" ones go on in the parser's words. Among the edges,
    // 1e3 is refused although it equals 1000, and 18446744073709551615 is valid JSON but beyond a
    // signed 64-bit number. The raw string that holds a move command uses the delimiter x, because
    // the )" inside it would end a plain one.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "recipe 'r.json': not JSON: "},
        {"{\"format\": ", "recipe 'r.json': not JSON: "},
        {"[1, 2]", "recipe 'r.json': not a JSON object"},
        {R"({"version": 1, "shape": "circle", "radius": 1})",
         "recipe 'r.json': field 'format': missing; a recipe is a JSON object of \"format\": "
         "\"velmora-glass-recipe\", \"version\": 1, \"shape\" and the shape's fields, as glassgen "
         "--save-recipe writes it"},
        {R"({"format": "velmora-glass-recipe", "shape": "circle"})",
         "recipe 'r.json': field 'version': missing; this program reads recipes of version 1"},
        {R"({"format": "velmora-glass-recipe", "version": 1})",
         "recipe 'r.json': field 'shape': missing; the shapes are circle, rounded-rect, ring, custom-path, "
         "close-shape, svg"},
        {R"({"format": "x", "version": 1})",
         "recipe 'r.json': field 'format': \"x\", not \"velmora-glass-recipe\""},
        {R"({"format": "velmora-glass-recipe", "version": 2, "shape": "circle"})",
         "recipe 'r.json': field 'version': 2 is newer than this program reads (1)"},
        {R"({"format": "velmora-glass-recipe", "version": 1.5})",
         "recipe 'r.json': field 'version': not a whole number: 1.5"},
        {R"({"format": "velmora-glass-recipe", "version": 0})",
         "recipe 'r.json': field 'version': 0 is no recipe version"},
        {"{" + head + R"("shape": "hexagon"})",
         "recipe 'r.json': field 'shape': 'hexagon' is no shape; the shapes are circle, rounded-rect, ring, "
         "custom-path, close-shape, svg"},
        {"{" + head + R"("shape": "circle"})", "recipe 'r.json': field 'radius': missing"},
        {"{" + head + R"("shape": "circle", "radius": "100"})",
         "recipe 'r.json': field 'radius': not a whole number: \"100\""},
        {"{" + head + R"("shape": "circle", "radius": 1e3})",
         "recipe 'r.json': field 'radius': not a whole number as written: a whole number is written in "
         "digits "
         "alone (100, not 100.0 or 1e2)"},
        {"{" + head + R"("shape": "circle", "radius": 18446744073709551615})",
         "recipe 'r.json': field 'radius': out of range -9223372036854775807..9223372036854775807"},
        {"{" + head + R"("shape": "circle", "radius": 1, "strength": 101})",
         "recipe 'r.json': field 'strength': out of range 0..100"},
        {"{" + head + R"("shape": "ring", "radius": 1, "ring-width": 1, "area": -1})",
         "recipe 'r.json': field 'area': out of range 0..100"},
        {"{" + head + R"("shape": "circle", "radius": 1, "glow": true})",
         "recipe 'r.json': field 'glow': unknown to a circle recipe of version 1 (written by a newer "
         "program?)"},
        {"{" + head + R"("shape": "custom-path", "stroke": 0, "lines": []})",
         "recipe 'r.json': field 'stroke': out of range 1..9223372036854775807"},
        {"{" + head + R"x("shape": "custom-path", "stroke": 3, "lines": "move(1, 1)"})x",
         "recipe 'r.json': field 'lines': not a list of lines"},
        {"{" + head + R"("shape": "close-shape", "lines": ["end", 4]})",
         "recipe 'r.json': field 'lines[1]': not a text"},
        {"{" + head + R"("shape": "svg", "file": ""})",
         "recipe 'r.json': field 'file': not the name of an SVG file"},
        {"{" + head + R"("shape": "svg", "file": "a.svg", "scale": 0})",
         "recipe 'r.json': field 'scale': not a number above 0: 0"},
        {"{" + head + R"("shape": "svg", "file": "a.svg", "path": 0})",
         "recipe 'r.json': field 'path': out of range 1..9223372036854775807"},
        {"{" + head + R"("shape": "close-shape", "lines": [[[["x"]]]]})",
         "recipe 'r.json': nested deeper than a recipe is"},
    };
    for (const auto& [text, message] : cases) {
        try {
            // The name serves the message and relative paths; no such file is opened.
            parse_recipe(text, "r.json");
            ADD_FAILURE() << "accepted: " << text;
        } catch (const GlassError& e) {
            EXPECT_EQ(std::string(e.what()).substr(0, message.size()), message) << text;
        }
    }
}

TEST(RecipeText, ByteOrderMarkAndMissingSlidersAreRead) {
    const GlassRecipe read = parse_recipe(
        "\xEF\xBB\xBF{\"format\": \"velmora-glass-recipe\", \"version\": 1, \"shape\": \"close-shape\", "
        "\"lines\": [\"move(1, 1)\"]}",
        "r.json");
    // The three bytes of the mark are skipped, and the missing sliders take a strength of 50 and
    // an area of 100, the same defaults a recipe built in code has.
    EXPECT_EQ(read, GlassRecipe(OutlineRecipe{{"move(1, 1)"}, 50, 100}));
}

// A stop at a recipe line names it counted from 1, as every program prints it.
TEST(StopText, NamesTheLineThatStopped) {
    const std::vector<std::pair<Stopped, std::string>> cases{
        {Stopped{"没有路径命令", std::nullopt, {}, StopReason::input, std::nullopt}, "没有路径命令"},
        {Stopped{"解析命令 foo 时出错: x", std::size_t{0}, {}, StopReason::input, std::nullopt},
         "line 1: 解析命令 foo 时出错: x"},
        {Stopped{"bad", std::size_t{41}, {}, StopReason::input, std::nullopt}, "line 42: bad"},
    };
    for (const auto& [stopped, text] : cases) {
        EXPECT_EQ(stop_text(stopped), text);
    }
    EXPECT_EQ(left_out_text(RejectedLine{2, "unknown"}), "line 3 left out: unknown");
}

}  // namespace
}  // namespace glass
