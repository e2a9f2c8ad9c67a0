/*
 * Runs glassgen as a user would and compares its output bytes with glass made by direct calls to
 * the generator library. Each run leaves its files in the fixture's folder and its two streams
 * behind for the checks that follow, so results have to be read before the next run. Command lines
 * give strength and area as whole numbers from 0 to 100, and the expected glass uses strength /
 * 500 and area / 100, so strength 50 and area 100 become 0.1 and 1.0. Outline commands and SVG
 * paths are checked against the same 400 x 400 renderer through two small helpers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fields/glass_generator.h"
#include "glassgen_runner.h"
#include "outlines/shape_renderer.h"
#include "outlines/vector_path.h"

namespace fs = std::filesystem;

namespace {

using glass::GlassBuffer;
using glass::GlassGenerator;
using glass::testing::Glassgen;
using glass::testing::lines_of;
using glass::testing::read_bytes;
using glass::testing::read_text;

TEST_F(Glassgen, WritesTheGeneratorsBytes) {
    // The expected glass is computed by calling the library with the ratios that the options
    // should turn into, so a wrong conversion shows up as different bytes.
    struct Case {
        std::string args;
        GlassBuffer expected;
    };
    // The second row gives no strength or area and expects 0.0 for both, which fixes the defaults.
    // In the third, 010 read as octal would be 8 and 050 would be 40, giving other bytes than
    // radius 10 and 50 / 500 = 0.1.
    const std::vector<Case> cases = {
        {"circle --radius 100 --strength 50 --area 100", GlassGenerator::generate_round_glass(100, 0.1, 1.0)},
        {"circle --radius 0", GlassGenerator::generate_round_glass(0, 0.0, 0.0)},
        // Plain decimal: a leading zero is no octal prefix.
        {"circle --radius 010 --strength 050 --area +08",
         GlassGenerator::generate_round_glass(10, 0.1, 0.08)},
        {"rounded-rect --radius 20 --width 200 --height 150 --strength 100 --area 37",
         GlassGenerator::generate_round_rect_glass(20, 200, 150, 100 / 500.0, 37 / 100.0)},
        {"ring --radius 80 --ring-width 41 --strength 73 --area 60",
         GlassGenerator::generate_ring_glass(80, 41, 73 / 500.0, 60 / 100.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // Without the removal, a run that wrote nothing could pass on the file left by the row
        // before.
        fs::remove(path("glass_data.bin"));
        ASSERT_EQ(run(c.args), 0);
        EXPECT_EQ(read_bytes(path("glass_data.bin")), c.expected.vector());
        // When the glass goes to a file, standard output has to stay empty, since scripts may be
        // reading it.
        EXPECT_TRUE(stdout_bytes().empty());
    }
}

// With -o the default name must not appear as well, and "-" sends the raw glass to standard output
// with no text around it. Strength 100 is 100 / 500 = 0.2.
TEST_F(Glassgen, OutputOptionAndStandardOutput) {
    ASSERT_EQ(run("circle --radius 10 --strength 100 --area 100 -o sub.bin"), 0);
    const auto expected = GlassGenerator::generate_round_glass(10, 0.2, 1.0).vector();
    EXPECT_EQ(read_bytes(path("sub.bin")), expected);
    EXPECT_FALSE(fs::exists(path("glass_data.bin")));

    ASSERT_EQ(run("circle --radius 10 --strength 100 --area 100 -o -"), 0);
    EXPECT_EQ(stdout_bytes(), expected);
}

// Reads the generated C text back into bytes and compares them with the library's glass, so layout
// may change freely as long as the values and the declared names hold.
TEST_F(Glassgen, CSourceHoldsTheSameBytes) {
    // The name is awkward on purpose: its stem 3d-ring.glass starts with a digit and holds a dash
    // and a dot, none of which a C identifier allows there. The expected result is
    // glass_3d_ring_glass.
    ASSERT_EQ(run("ring --radius 20 --ring-width 10 --strength 100 --area 100 -o 3d-ring.glass.c --format c"),
              0);
    const std::string text = read_text(path("3d-ring.glass.c"));
    const auto expected = GlassGenerator::generate_ring_glass(20, 10, 0.2, 1.0).vector();

    EXPECT_NE(text.find("ring"), std::string::npos);
    // The array length is the macro from the header, so source and header have to agree on this
    // name exactly.
    EXPECT_NE(text.find("const uint8_t glass_3d_ring_glass[VELMORA_GLASS_GLASS_3D_RING_GLASS_SIZE] = {"),
              std::string::npos)
        << text.substr(0, 200);
    // The header takes the source's stem with .h. The line end is part of the searched text,
    // because otherwise a size of 123 would also be found inside 1234.
    EXPECT_NE(
        read_text(path("3d-ring.glass.h"))
            .find("#define VELMORA_GLASS_GLASS_3D_RING_GLASS_SIZE " + std::to_string(expected.size()) + "\n"),
        std::string::npos);

    std::vector<std::uint8_t> parsed;
    // The first pair of braces has to be the array's, so no brace may come before it in the
    // leading text.
    const std::size_t open = text.find('{');
    const std::size_t close = text.find('}');
    ASSERT_NE(open, std::string::npos);
    std::istringstream body(text.substr(open + 1, close - open - 1));
    // Splits at commas. stoul skips leading blanks and line breaks and accepts a 0x prefix in base
    // 16, but throws on a token of blanks alone, so a comma followed by white space after the last
    // byte would end the test.
    for (std::string token; std::getline(body, token, ',');) {
        parsed.push_back(static_cast<std::uint8_t>(std::stoul(token, nullptr, 16)));
    }
    EXPECT_EQ(parsed, expected);
}

// The rows mix refusals of option text with failures found later, so only a status other than 0 is
// required here.
TEST_F(Glassgen, FailuresWriteNothingAndSayOneLine) {
    const std::vector<std::string> failing = {
        "circle --radius 183 --strength 100 --area 1",         // offset out of range
        "circle --radius abc",                                 // not a number
        "circle",                                              // missing radius
        "circle --radius 5 --strength 101",                    // slider beyond 100
        "circle --radius 5 --area -1",                         // slider below 0
        "circle --radius 99999999999999999999999",             // too large for 64 bits
        "rounded-rect --radius 120 --width 100 --height 300",  // corner does not fit
        "rounded-rect --radius 5 --width 0 --height 10",
        "ring --radius 0 --ring-width 10 --strength 10",
        "ring --radius 40000 --ring-width 10",  // side beyond 65535
        "circle --radius 5 --format png",
        "triangle --radius 5",
        "",
    };
    const std::vector<std::uint8_t> earlier = {1, 2, 3};
    for (const auto& args : failing) {
        SCOPED_TRACE(args);
        // The temporary stream closes at the end of this statement, so the three bytes are on disk
        // before glassgen starts. Writing them anew for each row keeps one row's damage from
        // reaching the next.
        std::ofstream(path("glass_data.bin"), std::ios::binary).write("\x01\x02\x03", 3);
        EXPECT_NE(run(args), 0);
        const auto err = stderr_lines();
        // Stops here unless there is exactly one line, since the next check reads err[0].
        ASSERT_EQ(err.size(), 1u);
        // rfind with position 0 can match only at the start, so the result 0 means the line begins
        // with the prefix.
        EXPECT_EQ(err[0].rfind("glassgen: error: ", 0), 0u) << err[0];
        EXPECT_EQ(read_bytes(path("glass_data.bin")), earlier);
    }
    // Nothing but the untouched file is left behind, no temporary file either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4);
}

// An error repeats the number in the user's own spelling, not a converted value, and a very long
// one is cut after 40 characters: 5000 sevens become 40 sevens and "...".
TEST_F(Glassgen, NumbersAreQuotedAsTyped) {
    struct Case {
        std::string args;
        // Text that must occur somewhere in the error line, so rows may give only its start, as
        // the one with no subcommand does.
        std::string error;
    };
    const std::vector<Case> cases = {
        {"circle --radius \"\"", "--radius: an empty value is not a whole number"},
        {"circle --radius 99999999999999999999", "--radius: '99999999999999999999' is too large"},
        {"circle --radius -99999999999999999999", "--radius: '-99999999999999999999' is too small"},
        {"circle --radius 0x10", "--radius: '0x10' is not a whole number"},
        {"circle --radius 1e3", "--radius: '1e3' is not a whole number"},
        {"circle --radius 5 --strength 101", "--strength: '101' is outside 0..100"},
        {"custom-path --stroke 0", "--stroke: '0' is outside 1..65535"},
        {"", "no subcommand; the subcommands are circle, "},
        {"circle --radius " + std::string(5000, '7'),
         "--radius: '" + std::string(40, '7') + "...' is too large"},
        {"triangle --radius 5",
         "unknown subcommand 'triangle'; the subcommands are circle, rounded-rect, ring, custom-path, "
         "close-shape, svg"},
    };
    for (const auto& c : cases) {
        // One row carries 5000 digits, which would flood the failure report.
        SCOPED_TRACE(c.args.substr(0, 80));
        // Status 2 stands for a command line refused as typed, unlike the 1 that unreadable input
        // gives in later tests.
        EXPECT_EQ(run(c.args), 2);
        const auto err = stderr_lines();
        ASSERT_EQ(err.size(), 1u);
        EXPECT_NE(err[0].find(c.error), std::string::npos) << err[0];
        // Holds for the row with 5000 digits too, which shows that the quoted value really is cut.
        EXPECT_LT(err[0].size(), 300u);
        EXPECT_FALSE(fs::exists(path("glass_data.bin")));
    }
}

// Parent folders are not created for the user; the run fails and names the path it was given.
TEST_F(Glassgen, UnwritableTargetFailsCleanly) {
    EXPECT_NE(run("circle --radius 5 -o missing/folder/x.bin"), 0);
    ASSERT_EQ(stderr_lines().size(), 1u);
    EXPECT_NE(stderr_lines()[0].find("missing/folder/x.bin"), std::string::npos);
}

// Builds the outline from lines in the order given. Nothing is appended, so a caller that expects
// a closed shape has to list "end" itself.
glass::VectorPath outline_of(const std::vector<std::string>& lines) {
    glass::VectorPath path;
    for (const auto& line : lines) {
        path.add_command(glass::VectorPath::parse_command_string(line));
    }
    return path;
}

// Expected glass for close-shape and svg: the outline is drawn on a 400 x 400 renderer and the
// alpha result turned into glass. The caller passes ratios, so --strength 100 --area 40 is 0.2 and
// 0.4.
GlassBuffer outline_glass(const std::vector<std::string>& lines, double max_ratio, double region) {
    return GlassGenerator::generate_close_shape_glass(
        glass::GlassRenderer(400, 400).get_close_shape_alpha(outline_of(lines), max_ratio, 0, region));
}

TEST_F(Glassgen, CustomPathLeavesOutRejectedLines) {
    std::ofstream(path("path.txt"))
        << "move(100, 100)\r\nlineto(200, 200)\n\nmove (1, 2)\nquadto(150, 50, 100, 200)\n";
    ASSERT_EQ(run("custom-path --stroke 24 --commands path.txt"), 0);
    // Only the three readable commands, in their order: a rejected line costs a warning, not the
    // run, which still exits with 0.
    const std::vector<glass::PathCommand> commands = {
        glass::PathParser::parse_command("move(100, 100)"),
        glass::PathParser::parse_command("lineto(200, 200)"),
        glass::PathParser::parse_command("quadto(150, 50, 100, 200)")};
    EXPECT_EQ(read_bytes(path("glass_data.bin")),
              GlassGenerator::generate_custom_glass(commands, 24).vector());
    ASSERT_EQ(stderr_lines().size(), 1u);
    EXPECT_EQ(
        stderr_lines()[0],
        "glassgen: warning: line 4 left out: cannot read the command: unknown command form: move (1, 2)");

    // The same lines from standard input.
    ASSERT_EQ(run("custom-path --stroke 24 -o stdin.bin",
                  "move(100, 100)\nlineto(200, 200)\nquadto(150, 50, 100, 200)\n"),
              0);
    // Input without the blank and rejected lines has to give identical bytes, so those lines leave
    // no trace in the glass.
    EXPECT_EQ(read_bytes(path("stdin.bin")), read_bytes(path("glass_data.bin")));
}

TEST_F(Glassgen, CloseShapeFollowsThePanelPreview) {
    // The outline as it stands after reading, with its closing "end". The spelling variants
    // further down must come to the same four commands.
    const std::vector<std::string> triangle = {"move(100, 100)", "lineto(200, 200)", "lineto(100, 200)",
                                               "end"};
    // Defaults: the panel's fixed 0.1 and 1.0; "end" is appended when missing.
    ASSERT_EQ(run("close-shape", "move(100, 100)\nlineto(200, 200)\nlineto(100, 200)\n"), 0);
    EXPECT_EQ(read_bytes(path("glass_data.bin")), outline_glass(triangle, 0.1, 1.0).vector());
    EXPECT_TRUE(stderr_lines().empty());
    // The panel's console lines only with --verbose, in English.
    ASSERT_EQ(run("close-shape --verbose -o v.bin", "move(100, 100)\nlineto(200, 200)\nlineto(100, 200)\n"),
              0);
    EXPECT_EQ(stderr_lines(), std::vector<std::string>{"end added to close the path"});

    // Capitals, missing or extra blanks and a space inside "line to" are all accepted here. The
    // "END" is present, so none is added, and without --verbose the run stays silent.
    ASSERT_EQ(run("close-shape --strength 100 --area 40 -o s.bin",
                  "MOVE(100,100)\nline to(200, 200)\nlineto(100,200)\n END \n"),
              0);
    EXPECT_EQ(read_bytes(path("s.bin")), outline_glass(triangle, 100 / 500.0, 40 / 100.0).vector());
    EXPECT_TRUE(stderr_lines().empty());

    // An outline without area is the header alone, as an SVG element
    // without area is, and both say so.
    ASSERT_EQ(run("close-shape -o flat.bin", "move(10, 10)\n"), 0);
    EXPECT_EQ(read_bytes(path("flat.bin")).size(), 14u);
    EXPECT_EQ(stderr_lines(),
              std::vector<std::string>{"glassgen: warning: the outline encloses no area, so its "
                                       "glass is the 14-byte header alone (0 x 0)"});
    std::ofstream(path("flat.svg")) << "<svg><path d='M5 5 L90 90'/></svg>";
    ASSERT_EQ(run("svg flat.svg -o flat_svg.bin"), 0);
    EXPECT_EQ(read_bytes(path("flat_svg.bin")).size(), 14u);
    EXPECT_EQ(stderr_lines(),
              std::vector<std::string>{"glassgen: warning: 'flat.svg' path 1 <path> encloses no "
                                       "area, so its glass is the 14-byte header alone (0 x 0)"});
}

// The core's messages are the window's, in Chinese; glassgen says them in
// English on both streams, wherever they come from.
TEST_F(Glassgen, SpeaksEnglishWhateverTheCoreSays) {
    struct Case {
        std::string args;
        std::string input;
    };
    // Some of these runs succeed with a message or warning and others fail, so the loop checks
    // only what is said, not the exit status.
    const std::vector<Case> cases = {
        {"close-shape -v -o a.bin", "move(100, 100)\nlineto(200, 200)\nlineto(100, 200)\n"},
        {"close-shape -o a.bin", "lineto(5, 5)\nmove(1, 1)\nend\n"},
        {"close-shape -o a.bin", "move(1, 1)\nlineto(x, 2)\n"},
        {"custom-path --stroke 5 -o c.bin", "move(10, 10)\nmove (1, 2)\nlineto(40, 30)\n"},
        {"custom-path --stroke 5 -o c.bin", "bogus\n"},
        {"custom-path --stroke 5 -o c.bin", "move(0, 0)\nlineto(2)\n"},
        {"stroke-image --stroke 10 -o s.png", "move(10, 10)\nlineto(200, 30)\n"},
        {"stroke-image --stroke 10 -o s.png", "move(-1e308, 0)\nlineto(1e308, 0)\n"},
        {"path-image --line-width 40 -o p.png", "moveto(100.0, 100.0)\nlineto(300.0, 100.0)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args + " < " + c.input);
        run(c.args, c.input);
        const std::vector<std::string> err = stderr_lines();
        // With no lines at all the loop below would pass without having checked anything.
        EXPECT_FALSE(err.empty());
        for (const std::string& line : err) {
            // UTF-8 writes every character outside ASCII with bytes whose top bit is set, so a
            // clear top bit throughout rules out Chinese text.
            EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char ch) { return (ch & 0x80) == 0; }))
                << line;
        }
    }
}

TEST_F(Glassgen, CloseShapeStopsWithThePanelsReasonInEnglish) {
    struct Case {
        std::string input;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"", "glassgen: error: no path commands"},
        {"move(1e3, 2)\nlineto(5, 5)\n",
         "glassgen: error: line 1: cannot read the command move(1e3, 2): not a command: move(1e3, 2)"},
        // Blank lines are skipped but counted; CR and CRLF end lines too.
        {"\xEF\xBB\xBFmove(0, 0)\r\n\r\nlineto(9, 0)\r\r  \nlineto(x, 9)\nend\n",
         "glassgen: error: line 6: cannot read the command lineto(x, 9): not a command: lineto(x, 9)"},
        {"lineto(5, 5)\nmove(1, 1)\nend\n",
         "glassgen: error: the path does not check: a path must start with move"},
        {"move(0,0)\nlineto(9,0)\nend\nlineto(9,9)\n",
         "glassgen: error: the path does not check: a path must end with end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_NE(run("close-shape -o never.bin", c.input), 0);
        // back() below needs at least one line. The error is looked for last, since other messages
        // may come before it.
        ASSERT_FALSE(stderr_lines().empty());
        EXPECT_EQ(stderr_lines().back(), c.error);
        EXPECT_FALSE(fs::exists(path("never.bin")));
    }
}

TEST_F(Glassgen, SvgUsesTheFirstPath) {
    std::ofstream(path("icon.svg")) << "<svg><path fill='red' d=\"m 10 10 l 100 0 Q 110 110 10 110 z\"/>"
                                       "<path d=\"M0 0 L5 5\"/></svg>";
    ASSERT_EQ(run("svg icon.svg --strength 100 --area 100"), 0);
    // The relative "l 100 0" from (10, 10) ends at (110, 10), the absolute Q keeps its numbers,
    // and z becomes "end". The second path in the drawing must not affect the bytes.
    EXPECT_EQ(read_bytes(path("glass_data.bin")), outline_glass({"move(10.0,10.0)", "lineto(110.0,10.0)",
                                                                 "quadto(110.0,110.0,10.0,110.0)", "end"},
                                                                0.2, 1.0)
                                                      .vector());

    std::ofstream(path("none.svg")) << "<svg><rect width='5'/></svg>";
    // The length is passed because the text holds zero bytes: a two-byte mark and two characters
    // of two bytes each make 6.
    std::ofstream(path("utf16.svg"), std::ios::binary).write("\xff\xfe<\0s\0", 6);
    std::ofstream(path("line.svg"))
        << "<svg><path d='M0 0 L5 5'/><polygon id='tri' points='0 0 9 0 9 9'/></svg>";
    // A width of 1e308 still fits a double, but ten times that passes the largest one, about
    // 1.8e308, so only --scale 10 brings the failure out.
    std::ofstream(path("huge.svg"))
        << "<svg><path d='M0 0 L10 0 L0 10'/><rect x='1' width='1e308' height='5'/></svg>";
    // --path numbers drawable elements of every kind in document order, so the polygon is path 2
    // of line.svg and 3 does not exist. At scale 100 its 9 units become 900, too large for
    // strength 100.
    const std::vector<std::pair<std::string, std::string>> failing = {
        {"svg none.svg",
         "glassgen: error: 'none.svg' holds no path, rect, circle, ellipse, line, polyline or polygon"},
        {"svg utf16.svg", "glassgen: error: Failed to load SVG file: "},
        {"svg missing.svg", "glassgen: error: Failed to load SVG file: "},
        {"svg line.svg --path 3",
         "glassgen: error: Failed to load SVG file: 'line.svg' has 2 paths; there is no path 3"},
        {"svg line.svg --path 2 --strength 100 --scale 100",
         "glassgen: error: 'line.svg' path 2 <polygon id=\"tri\"> is too large for the glass format at "
         "strength 100"},
        {"svg huge.svg --path 2 --scale 10",
         "glassgen: error: 'huge.svg' path 2 <rect> has coordinates beyond the range of a real once "
         "transformed"},
    };
    for (const auto& [args, error] : failing) {
        SCOPED_TRACE(args);
        EXPECT_EQ(run(args + " -o never.bin"), 1);
        ASSERT_FALSE(stderr_lines().empty());
        EXPECT_EQ(stderr_lines().back().rfind(error, 0), 0u) << stderr_lines().back();
        EXPECT_FALSE(fs::exists(path("never.bin")));
    }
    // These values are wrong whatever the drawing holds, so they give status 2, while the failures
    // above depend on the file and give 1.
    for (const char* bad : {"--path 0", "--scale 0", "--scale -1", "--scale abc", "--scale inf"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(run(std::string("svg line.svg -o never.bin ") + bad), 2);
        EXPECT_FALSE(fs::exists(path("never.bin")));
    }
}

// --lines prints exactly what the window's command list gets, --path and
// --scale choose them, and the glass is made from those lines.
TEST_F(Glassgen, SvgChoosesScalesAndListsThePath) {
    // A width of 100 over a viewBox of 50 doubles every coordinate, and the translation applies
    // before that.
    const std::string file =
        "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 50 50'>"
        "<g transform='translate(5 5)'><path id='p' d='m0 0 h10 v10 z'/></g>"
        "<rect x='1' y='2' width='20' height='10' rx='0'/></svg>";
    std::ofstream(path("two.svg")) << file;
    struct Case {
        std::string args;
        std::vector<std::string> lines;
    };
    // The first path starts at (0 + 5) * 2 = 10 and runs to (10 + 5) * 2 = 30. For the rect,
    // --scale 0.5 cancels the doubling, so x runs from 1 to 21; without it, from 2 to 42.
    const std::vector<Case> cases = {
        {"svg two.svg --lines", {"move(10.0,10.0)", "lineto(30.0,10.0)", "lineto(30.0,30.0)", "end"}},
        {"svg two.svg --path 2 --scale 0.5 --lines",
         {"move(1.0,2.0)", "lineto(21.0,2.0)", "lineto(21.0,12.0)", "lineto(1.0,12.0)", "end"}},
        {"svg - --path 2 --lines",
         {"move(2.0,4.0)", "lineto(42.0,4.0)", "lineto(42.0,24.0)", "lineto(2.0,24.0)", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // The drawing is offered on standard input in every run, but only the row with "-" as its
        // file name needs it.
        ASSERT_EQ(run(c.args, file), 0) << stderr_lines().size();
        EXPECT_EQ(lines_of(stdout_text()), c.lines);
        EXPECT_FALSE(fs::exists(path("glass_data.bin")));
    }
    // Lines go out as they are made: a refusal ends them where the trouble
    // starts and the run fails.
    std::ofstream(path("far.svg")) << "<svg><path d='M0 0 L10 0 L1e400 10 L0 10 Z'/></svg>";
    // 1e400 fits no double, so the run stops at the third point after two lines have gone out. A
    // reader of the output has to look at the exit status before using them.
    ASSERT_EQ(run("svg far.svg --lines"), 1);
    EXPECT_EQ(lines_of(stdout_text()), (std::vector<std::string>{"move(0.0,0.0)", "lineto(10.0,0.0)"}));
    ASSERT_FALSE(stderr_lines().empty());
    EXPECT_EQ(stderr_lines().back(),
              "glassgen: error: 'far.svg' path 1 <path> holds a number too large for a coordinate: '1e400'");

    ASSERT_EQ(run("svg two.svg --path 2 --scale 2.5 --strength 50 -o two.bin"), 0);
    // Doubling times 2.5 is a factor of 5, so the rect from (1, 2) to (21, 12) becomes (5, 10) to
    // (105, 60). Area is left out and counts as 0 here, unlike the 1.0 that close-shape takes.
    EXPECT_EQ(read_bytes(path("two.bin")), outline_glass({"move(5.0,10.0)", "lineto(105.0,10.0)",
                                                          "lineto(105.0,60.0)", "lineto(5.0,60.0)", "end"},
                                                         0.1, 0.0)
                                               .vector());
    ASSERT_EQ(run("svg two.svg --path 2 --scale 2.5 --strength 50 -o two.c"
                  " --format c"),
              0);
    // The C text records the options in effect, with the omitted area written as 0.
    EXPECT_NE(read_text(path("two.c")).find("svg two.svg path=2 scale=2.5 strength=50 area=0"),
              std::string::npos);
}

// A file the earlier reading already read right gives the same lines, console
// lines and bytes as it always did.
TEST_F(Glassgen, SvgFilesOfTheEarlierFormKeepTheirBytes) {
    // The build has to define this macro as the folder of the stored test data.
    const fs::path data = GLASS_CLI_TEST_DATA;
    fs::copy_file(data / "svg_compat.svg", path("compat.svg"));
    ASSERT_EQ(run("svg compat.svg --strength 60 --area 80 -o out.bin --verbose"), 0);
    // Compares with stored bytes instead of a fresh library call, so a change that moves library
    // and tool together is still noticed here.
    EXPECT_EQ(read_bytes(path("out.bin")), read_bytes(data / "svg_compat_s60_a80.bin"));
    EXPECT_EQ(stderr_lines(), lines_of(read_text(data / "svg_compat_console.txt")));
}

TEST_F(Glassgen, HelpDocumentsEverySubcommand) {
    ASSERT_EQ(run("--help"), 0);
    const auto out = stdout_bytes();
    const std::string help(out.begin(), out.end());
    // Looked up literally, value names such as FILE and N included, so a rewording of the help has
    // to be carried over to this list.
    for (const char* sub : {"circle", "rounded-rect", "ring", "custom-path", "close-shape", "svg FILE",
                            "--stroke N", "--commands FILE", "--ring-width", "--format bin|c", "-o -"}) {
        EXPECT_NE(help.find(sub), std::string::npos) << sub;
    }
}

}  // namespace
