// How glassgen behaves as a command line: version, help per subcommand,
// usage errors, several files and JSON in info, standard input for svg, and
// the bash completion that reads the help.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "fields/glass_generator.h"
#include "glass_version.h"
#include "glassgen_runner.h"

namespace fs = std::filesystem;

namespace {

using glass::GlassGenerator;
using glass::testing::Glassgen;
using glass::testing::read_bytes;

// "circle" has to stay first: the help test expects the first entry on the "Usage:" line and the
// rest on "or:" lines.
const std::vector<std::string> subcommands = {"circle",       "rounded-rect", "ring", "custom-path",
                                              "close-shape",  "svg",          "info", "render",
                                              "stroke-image", "path-image"};

// Stores the buffer's bytes unchanged as a file that glassgen can read. Binary mode prevents
// newline translation where the platform does it, and the temporary stream closes the file before
// the caller starts glassgen.
void write_glass(const fs::path& file, const glass::GlassBuffer& glass) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(glass.bytes().data()),
               static_cast<std::streamsize>(glass.size()));
}

TEST_F(Glassgen, VersionComesFromTheBuild) {
    ASSERT_EQ(run("--version"), 0);
    // GLASS_VERSION is a string literal joined to its neighbours at compile time, so the whole
    // output is compared, including the single newline.
    EXPECT_EQ(stdout_text(), "glassgen " GLASS_VERSION "\n");
    EXPECT_TRUE(stderr_lines().empty());
}

// The program's help has a synopsis line for every subcommand; a
// subcommand's help shows its own synopsis and options, nothing of the
// others, and no default beside a required value.
TEST_F(Glassgen, EachSubcommandHelpIsItsOwn) {
    ASSERT_EQ(run("--help"), 0);
    const std::string top = stdout_text();
    // "Usage: glassgen circle ..." then "  or:  glassgen ring ...", a line each.
    for (std::size_t i = 0; i < subcommands.size(); ++i) {
        // The leading newline ties the match to the start of a line and the trailing space to a
        // whole name. For "ring" the text sought is "\n  or:  glassgen ring ".
        const std::string lead =
            (i == 0 ? "\nUsage: glassgen " : "\n  or:  glassgen ") + subcommands[i] + " ";
        EXPECT_NE(top.find(lead), std::string::npos) << subcommands[i] << "\n" << top;
    }
    for (const std::string& sub : subcommands) {
        SCOPED_TRACE(sub);
        ASSERT_EQ(run(sub + " --help"), 0);
        const std::string help = stdout_text();
        EXPECT_NE(help.find("Synopsis: glassgen " + sub + " "), std::string::npos) << help;
        for (const std::string& other : subcommands) {
            if (other != sub) {
                // The program name is part of the search, so the help may still use a word such as
                // "ring" or "info" in its prose; only another subcommand's command line is
                // refused.
                EXPECT_EQ(help.find("glassgen " + other + " "), std::string::npos) << other << "\n" << help;
            }
        }
        EXPECT_EQ(help.find("Subcommands:"), std::string::npos) << help;
        for (const std::string& line : glass::testing::lines_of(help)) {
            if (line.find("REQUIRED") != std::string::npos) {
                // A default would appear as '=' and a value, which makes no sense on an option
                // that has to be given.
                EXPECT_EQ(line.find('='), std::string::npos) << line;
            }
        }
    }
}

// help2man makes the man page's synopsis of the usage lines: one line per
// subcommand, not one paragraph.
TEST_F(Glassgen, ManPageSynopsisHasALinePerSubcommand) {
    if (std::system("command -v help2man > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "help2man is not installed";
    }
    ASSERT_EQ(run("--help"), 0);
    std::vector<std::string> usage;
    for (const std::string& line : glass::testing::lines_of(stdout_text())) {
        for (const std::string lead : {"Usage: glassgen ", "  or:  glassgen "}) {
            if (line.rfind(lead, 0) == 0) {
                // Takes the word after the lead. In "Usage: glassgen circle --radius" the lead is
                // 16 characters long and the next space is at 22, so 6 characters, "circle", are
                // kept. If no space follows, substr stops at the end of the line.
                usage.push_back(line.substr(lead.size(), line.find(' ', lead.size()) - lead.size()));
            }
        }
    }
    // Guards the final comparison: if no usage line were recognised, two empty lists would compare
    // equal. More lines than subcommands are allowed, since one subcommand may have several forms.
    ASSERT_GE(usage.size(), subcommands.size());
    const std::string man = (dir_ / "glassgen.1").string();
    const std::string command =
        "help2man --no-info --help-option=--help-all --version-option=--version "
        "--output='" +
        man + "' '" GLASSGEN_PATH "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string page = glass::testing::read_text(man);
    const std::size_t begin = page.find(".SH SYNOPSIS\n");
    ASSERT_NE(begin, std::string::npos) << page;
    // The search for the next section starts at begin + 1 so that it does not find this heading
    // again. If the synopsis is the last section, the count is larger than what remains and substr
    // takes the rest of the page.
    const std::string synopsis = page.substr(begin, page.find(".SH ", begin + 1) - begin);
    std::vector<std::string> names;
    const std::vector<std::string> lines = glass::testing::lines_of(synopsis);
    // The body reads the line after i, so the loop stops one short. Written as i + 1 < size, the
    // test also holds for an empty list, where size - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] == ".B glassgen") {
            // ".B glassgen" then the rest in italics: "\fI\,circle --radius ..."
            std::string rest = lines[i + 1];
            if (rest.rfind("\\fI\\,", 0) == 0) {
                rest.erase(0, 5);
            }
            // The name ends at a space or at a backslash, because a subcommand without arguments
            // is followed directly by a font escape.
            names.push_back(rest.substr(0, rest.find_first_of(" \\")));
        }
    }
    // Comparing the lists checks order and number as well: usage lines merged into one paragraph
    // would yield a single name.
    EXPECT_EQ(names, usage) << synopsis;
}

// A command line that cannot be run, whatever it is that is wrong with it,
// exits 2 with one line that says what and where to read more, and touches
// nothing.
TEST_F(Glassgen, UsageErrorsExitTwoWithAHint) {
    // The file is valid, so the render cases can fail only because of their options. No a.svg is
    // created, which means the --scale errors have to be reported before the input is opened.
    write_glass(path("lens.bin"), GlassGenerator::generate_round_glass(10, 0.1, 1.0));
    struct Case {
        std::string args;
        std::string error;
        std::string hint;
    };
    // The numbers sit at the limits of a double: 1e999 overflows to infinity, while 1e-320 is
    // above zero but below the smallest normal value and is still refused. In "red --colour=blue"
    // the unknown option is reported although the stray argument comes first.
    const std::vector<Case> cases = {
        {"render lens.bin --at 10", "--at: '10' is not X,Y (for example 200,200)", "render"},
        {"render lens.bin --at 3,", "--at Y: an empty value is not a whole number", "render"},
        {"render lens.bin --view map --at 1,1", "--background and --at only apply to --view applied",
         "render"},
        {"render lens.bin --view side", "--view", "render"},
        {"stroke-image --stroke 0", "--stroke: '0' must be above 0", "stroke-image"},
        {"stroke-image --stroke abc", "--stroke: 'abc' is not a finite decimal number", "stroke-image"},
        {"stroke-image --stroke 1e999", "--stroke: '1e999' is not a finite decimal number", "stroke-image"},
        {"stroke-image --stroke 4 --size 0x5", "--size takes WxH", "stroke-image"},
        {"path-image --line-width 4.5", "Please enter a valid line width (positive integer)", "path-image"},
        {"circle --radius abc", "--radius: 'abc' is not a whole number", "circle"},
        {"circle --radius 5 --bogus", "unknown option '--bogus'", "circle"},
        {"circle --radius 5 --colour red", "unknown option '--colour'", "circle"},
        {"circle --radius 5 red --colour=blue", "unknown option '--colour'", "circle"},
        {"circle --radius 5 red", "unexpected argument 'red'", "circle"},
        {"svg a.svg --scale 0", "--scale: '0' must be above 0", "svg"},
        {"svg a.svg --scale -2.5", "--scale: '-2.5' must be above 0", "svg"},
        {"svg a.svg --scale 1e-320", "--scale: '1e-320' is too small; it must be above 0", "svg"},
        {"info", "file", "info"},
        {"--bogus", "subcommand", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run(c.args), 2);
        const auto err = stderr_lines();
        ASSERT_EQ(err.size(), 1u);
        // rfind with position 0 can match only at the start, so this is a test for the prefix.
        EXPECT_EQ(err[0].rfind("glassgen: error: ", 0), 0u) << err[0];
        EXPECT_NE(err[0].find(c.error), std::string::npos) << err[0];
        const std::string hint =
            c.hint.empty() ? "(see 'glassgen --help')" : "(see 'glassgen " + c.hint + " --help')";
        // Compares the end of the line with the hint. The min keeps the start position from
        // wrapping below zero when the line is shorter than the hint; the whole line is then
        // compared and shown as a mismatch.
        EXPECT_EQ(err[0].substr(err[0].size() - std::min(err[0].size(), hint.size())), hint) << err[0];
        // None of the cases gives -o, so these are the default names under which a result would
        // appear.
        for (const char* output : {"glass_data.bin", "glass.png", "stroke.png", "path.png"}) {
            EXPECT_FALSE(fs::exists(path(output))) << output;
        }
        EXPECT_TRUE(stdout_text().empty());
    }
}

// A picture command with nothing it can draw ends with an English line of
// glassgen's own, exit status 1 and no picture.
TEST_F(Glassgen, PictureCommandsSayWhyNothingWasDrawn) {
    struct Case {
        std::string args;
        std::string lines;
        std::string error;
    };
    // The second field is what the command reads on standard input. Blank lines count as no
    // commands, just like empty input, whereas a lone "end" is a command that leaves nothing to
    // stroke and has its own message.
    const std::vector<Case> cases = {
        {"stroke-image --stroke 5", "", "glassgen: error: no commands to draw"},
        {"stroke-image --stroke 5", "\n\n", "glassgen: error: no commands to draw"},
        {"stroke-image --stroke 5", "end\n", "glassgen: error: the stroke could not be drawn"},
        {"path-image --line-width 5", "", "glassgen: error: No commands to draw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args + " on '" + c.lines + "'");
        EXPECT_EQ(run(c.args + " -o picture.png", c.lines), 1);
        const auto err = stderr_lines();
        ASSERT_FALSE(err.empty());
        // Only the last line is fixed, so other messages may come before it. The assertion above
        // is needed because back() on an empty vector is undefined.
        EXPECT_EQ(err.back(), c.error);
        EXPECT_FALSE(fs::exists(path("picture.png")));
    }
}

TEST_F(Glassgen, InfoTakesSeveralFiles) {
    write_glass(path("a.bin"), GlassGenerator::generate_round_glass(2, 0.2, 1.0));
    write_glass(path("b.bin"), glass::GlassBuffer::zeroed(3, 1));
    ASSERT_EQ(run("info a.bin"), 0);
    const std::string a = stdout_text();
    ASSERT_EQ(run("info b.bin"), 0);
    const std::string b = stdout_text();

    ASSERT_EQ(run("info a.bin b.bin"), 0);
    // With one file there is no heading. With several, each block gets the file's name and a
    // colon, and a blank line separates the blocks.
    EXPECT_EQ(stdout_text(), "a.bin:\n" + a + "\nb.bin:\n" + b);
    EXPECT_TRUE(stderr_lines().empty());

    // A broken file in the middle: the others are still shown, each broken
    // one has its line, and the run fails.
    std::ofstream(path("broken.bin")) << "xx";
    // Two bytes are fewer than the 14-byte header, so neither file can be read as a glass.
    std::ofstream(path("short.bin")) << "yy";
    EXPECT_EQ(run("info broken.bin a.bin short.bin b.bin"), 1);
    // The output equals that of the run without broken files: a file that fails leaves neither a
    // heading nor an extra blank line, even when it comes first.
    EXPECT_EQ(stdout_text(), "a.bin:\n" + a + "\nb.bin:\n" + b);
    const auto err = stderr_lines();
    ASSERT_EQ(err.size(), 2u);
    EXPECT_EQ(err[0].rfind("glassgen: error: 'broken.bin': ", 0), 0u) << err[0];
    EXPECT_EQ(err[1].rfind("glassgen: error: 'short.bin': ", 0), 0u) << err[1];
}

TEST_F(Glassgen, InfoJsonHasTheFiguresOfEachFile) {
    // The arguments are x, y, dx, dy. The pairs (3, -4) and (-5, 0) both have length 5, so the
    // expected result also fixes how a tie is settled: the pixel in the earlier row, x 1 and y 0,
    // is reported.
    glass::GlassBuffer small = glass::GlassBuffer::zeroed(3, 2);
    small.set_pair(1, 0, 3, -4);
    small.set_pair(0, 1, -5, 0);
    small.set_pair(2, 1, 0, 2);
    write_glass(path("small.bin"), small);
    // A glass without pixels is still a valid file, but it has no smallest or largest value.
    write_glass(path("empty.bin"), glass::GlassBuffer::zeroed(0, 0));
    std::ofstream(path("broken.bin")) << "xx";

    EXPECT_EQ(run("info --json small.bin broken.bin empty.bin"), 1);
    ASSERT_EQ(stderr_lines().size(), 1u);
    EXPECT_EQ(stderr_lines()[0].rfind("glassgen: error: 'broken.bin': ", 0), 0u);
    // Parsing the whole of standard output also shows that the error line went to standard error
    // only; mixed into the output, it would break the JSON.
    const nlohmann::json all = nlohmann::json::parse(stdout_text());
    ASSERT_TRUE(all.is_array());
    ASSERT_EQ(all.size(), 3u);

    // The size is 14 + 3 * 2 * 2 = 26 bytes, and the centre is 3 / 2 and 2 / 2 in whole numbers,
    // so 1 and 1. Objects are compared by content, so the order of the keys does not matter.
    const nlohmann::json expected_small = nlohmann::json::parse(R"({
        "file": "small.bin", "width": 3, "height": 2, "centre": {"x": 1, "y": 1}, "bytes": 26,
        "pixels": 6, "nonzero_pixels": 3, "dx_range": [-5, 3], "dy_range": [-4, 2],
        "largest_displacement": {"length": 5.0, "x": 1, "y": 0, "dx": 3, "dy": -4}})");
    EXPECT_EQ(all[0], expected_small);
    EXPECT_EQ(all[1]["file"], "broken.bin");
    // The broken file keeps its place in the array, and its error text is the line from standard
    // error without the prefix.
    EXPECT_EQ("glassgen: error: 'broken.bin': " + all[1]["error"].get<std::string>(), stderr_lines()[0]);
    EXPECT_EQ(all[2]["width"], 0);
    // The ranges are null and not [0, 0], which would look like a glass whose displacements are
    // all zero.
    EXPECT_TRUE(all[2]["dx_range"].is_null());
    EXPECT_TRUE(all[2]["largest_displacement"].is_null());

    // Standard input, one file: still an array.
    ASSERT_EQ(
        run("info --json -", std::string(reinterpret_cast<const char*>(small.bytes().data()), small.size())),
        0);
    const nlohmann::json one = nlohmann::json::parse(stdout_text());
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]["file"], "-");
    EXPECT_EQ(one[0]["nonzero_pixels"], 3);
}

TEST_F(Glassgen, SvgReadsStandardInput) {
    // The path mixes relative and absolute commands: it starts at 10,10, runs to 110,10, curves
    // through control point 110,110 to 10,110, and closes.
    const std::string svg = "<svg><path d=\"m 10 10 l 100 0 Q 110 110 10 110 z\"/></svg>";
    std::ofstream(path("icon.svg")) << svg;
    ASSERT_EQ(run("svg icon.svg --strength 60 -o file.bin"), 0);
    ASSERT_EQ(run("svg - --strength 60 -o stdin.bin", svg), 0);
    // Without this check, two empty results would pass as equal below.
    EXPECT_FALSE(read_bytes(path("file.bin")).empty());
    EXPECT_EQ(read_bytes(path("stdin.bin")), read_bytes(path("file.bin")));
}

// The completion script, sourced into bash, offers what the help lists.
TEST_F(Glassgen, BashCompletionOffersSubcommandsAndOptions) {
    const fs::path bin = path("bin");
    fs::create_directories(bin);
    // The link gives the built program the name glassgen in a folder that is put first in PATH, so
    // the completion script runs this build and not an installed one.
    fs::create_symlink(GLASSGEN_PATH, bin / "glassgen");
    struct Case {
        std::string line;  // the words typed, the last one being completed
        std::vector<std::string> offered;
    };
    // The expected words are in sorted order because the script pipes its result through sort. A
    // line that ends in a space completes a new, empty word, which is how the values of --view are
    // requested.
    const std::vector<Case> cases = {
        {"glassgen ci", {"circle"}},
        {"glassgen r", {"render", "ring", "rounded-rect"}},
        {"glassgen circle --ra", {"--radius"}},
        {"glassgen render x.bin --view ", {"applied", "map"}},
        {"glassgen info --js", {"--json"}},
        {"glassgen --vers", {"--version"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Sets by hand the variables that bash fills in before it calls a completion function.
        // read drops a trailing blank, so the empty last word is added separately: "glassgen
        // render x.bin --view " gives five words and COMP_CWORD 4. The line is put in single
        // quotes, so a case must not contain one.
        const std::string script = "source '" GLASSGEN_COMPLETION "'; COMP_LINE='" + c.line +
                                   "'; read -ra COMP_WORDS <<< \"$COMP_LINE\"; "
                                   "[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=(''); "
                                   "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _glassgen; "
                                   "printf '%s\\n' \"${COMPREPLY[@]}\" | sort > '" +
                                   path("offered.txt").string() + "'";
        std::ofstream(path("complete.sh")) << script;
        // std::system uses sh, which need not know arrays, [[ or <<<, so bash is started
        // explicitly. Keeping the script in a file spares its quotes a second round of shell
        // parsing.
        const std::string command =
            "PATH='" + bin.string() + "':\"$PATH\" bash '" + path("complete.sh").string() + "'";
        // The status is that of sort, the last command in the pipeline, so it says little about
        // the completion itself; the comparison below is what checks it.
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(glass::testing::lines_of(glass::testing::read_text(path("offered.txt"))), c.offered);
    }
}

}  // namespace
