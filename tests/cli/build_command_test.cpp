// glassgen build: a manifest of glasses made like make makes files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "fields/glass_generator.h"
#include "glassgen_runner.h"

namespace fs = std::filesystem;

namespace {

using glass::GlassGenerator;
using glass::testing::Glassgen;
using glass::testing::lines_of;
using glass::testing::read_bytes;
using glass::testing::read_text;

// Runs the glassgen program on small manifests and checks its exit status, its printed lines and
// the files it leaves. A test writes recipes and a manifest into its folder, runs a build, then
// reads stdout and stderr back, so those texts belong to the latest run and must be checked before
// the next one. File times are set by hand, because a build compares inputs with outputs by time.
// Expected bytes come from GlassGenerator itself or from glassgen make, which ties the build to
// the same glass data as the single-glass route.
class Build : public Glassgen {
protected:
    // Names are relative to the test's folder, and missing parent folders are created first
    // because ofstream does not make them. The stream is a temporary, so the file is flushed and
    // closed before the next statement can start glassgen on it.
    void write(const std::string& name, const std::string& text) {
        if (fs::path(name).has_parent_path()) {
            fs::create_directories(path(name).parent_path());
        }
        std::ofstream(path(name), std::ios::binary) << text;
    }

    // Strength and area are the whole numbers of a recipe, not the fractions that GlassGenerator
    // takes. Strength 50 corresponds to 0.1 there, 20 to 0.04, and area 100 to 1.0.
    static std::string circle(int radius, int strength, int area) {
        return R"({"format": "velmora-glass-recipe", "version": 1, "shape": "circle", "radius": )" +
               std::to_string(radius) + R"(, "strength": )" + std::to_string(strength) + R"(, "area": )" +
               std::to_string(area) + "}";
    }

    // Sets the file's time to now, as an edit would, or `seconds` from now.
    void touch(const std::string& name, int seconds = 0) {
        fs::last_write_time(path(name), fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
    }

    // Returns a set because several jobs may finish in any order. The summary, such as "4 made, 0
    // up to date, 0 failed", is left out since it starts with a number, and so are the lines of a
    // dry run, which say "would make".
    std::set<std::string> made_lines() const {
        std::set<std::string> made;
        for (const std::string& line : lines_of(stdout_text())) {
            if (line.rfind("made ", 0) == 0) {
                made.insert(line);
            }
        }
        return made;
    }
};

// Goes from a first build, through a run with nothing to do, to one rebuild per touched input. The
// steps build on each other: each expects the outputs to be current when the step before it ends.
TEST_F(Build, MakesOnlyWhatIsOutdated) {
    write("recipes/a.json", circle(10, 50, 100));
    write("recipes/b.json", circle(20, 100, 100));
    write("art/shape.svg", "<svg><polygon points='0 0 40 0 40 30'/></svg>");
    write("recipes/icon.json",
          R"({"format": "velmora-glass-recipe", "version": 1, "shape": "svg", "file": "../art/shape.svg",)"
          R"( "strength": 60, "area": 80})");
    // Recipe paths are relative to the manifest's folder, hence the "../", while output paths are
    // relative to the folder given by --out-dir. The third glass has its recipe inline and so has
    // no recipe file of its own.
    write("project/glasses.json", R"({"glasses": [
        {"recipe": "../recipes/a.json", "output": "a.bin"},
        {"recipe": "../recipes/b.json", "output": "gen/lens.c", "name": "lens"},
        {"recipe": {"shape": "ring", "radius": 15, "ring-width": 5, "strength": 40, "area": 100},
         "output": "ring.bin"},
        {"recipe": "../recipes/icon.json", "output": "icon.bin"}
    ]})");
    // A copy of glassgen, so that the test can make the tool newer.
    fs::copy_file(GLASSGEN_PATH, path("glassgen"));
    // Puts the inputs, the tool included, an hour into the past, so the outputs of the first build
    // are clearly newer. A later touch to the present then makes a single input newer than them.
    for (const char* input : {"recipes/a.json", "recipes/b.json", "recipes/icon.json", "art/shape.svg",
                              "project/glasses.json", "glassgen"}) {
        touch(input, -3600);
    }
    const std::string build = "project/glasses.json --out-dir out -j 3";
    // Runs the copied glassgen rather than the one at GLASSGEN_PATH, because the copy's time is
    // part of the test. The output goes to the same files that stdout_text and the stderr checks
    // read, and WEXITSTATUS takes the exit code out of the status that std::system returns.
    const auto run_copy = [&](const std::string& args) {
        const std::string command =
            "cd '" + dir_.string() + "' && ./glassgen " + args + " > stdout.bin 2> stderr.txt";
        return WEXITSTATUS(std::system(command.c_str()));
    };

    ASSERT_EQ(run_copy("build " + build), 0) << read_text(path("stderr.txt"));
    // A circle is 2 * radius + 1 pixels wide, so radius 10 gives 21 and radius 20 gives 41. The
    // ring gives 2 * 15 + 5 + 1 = 36, and the icon takes the 40 x 30 extent of its polygon.
    EXPECT_EQ(made_lines(), (std::set<std::string>{"made a.bin (21 x 21)", "made gen/lens.c (41 x 41)",
                                                   "made ring.bin (36 x 36)", "made icon.bin (40 x 30)"}));
    EXPECT_EQ(lines_of(stdout_text()).back(), "4 made, 0 up to date, 0 failed");
    EXPECT_EQ(read_bytes(path("out/a.bin")), GlassGenerator::generate_round_glass(10, 0.1, 1.0).vector());
    EXPECT_EQ(read_bytes(path("out/ring.bin")),
              GlassGenerator::generate_ring_glass(15, 5, 0.08, 1.0).vector());
    // The same source and header as glassgen make writes for the recipe.
    ASSERT_EQ(run("make recipes/b.json -o lens.c"), 0);
    // The texts can be equal because both runs use the C name "lens": the manifest states it, and
    // make is given the output lens.c.
    EXPECT_EQ(read_text(path("out/gen/lens.c")), read_text(path("lens.c")));
    EXPECT_EQ(read_text(path("out/gen/lens.h")), read_text(path("lens.h")));
    ASSERT_EQ(run("make recipes/icon.json -o icon.bin"), 0);
    EXPECT_EQ(read_bytes(path("out/icon.bin")), read_bytes(path("icon.bin")));

    ASSERT_EQ(run_copy("build " + build), 0);
    EXPECT_TRUE(made_lines().empty()) << stdout_text();
    EXPECT_EQ(lines_of(stdout_text()).back(), "0 made, 4 up to date, 0 failed");

    struct Change {
        std::string touched;
        std::set<std::string> made;
    };
    // Each row pairs an input with the exact glasses that depend on it. The SVG file counts for
    // the icon although just the recipe names it, the manifest's own time counts for the inline
    // ring alone, and a newer tool outdates all four.
    const std::vector<Change> changes{
        {"recipes/a.json", {"made a.bin (21 x 21)"}},
        {"art/shape.svg", {"made icon.bin (40 x 30)"}},
        // An inline recipe's file is the manifest.
        {"project/glasses.json", {"made ring.bin (36 x 36)"}},
        {"glassgen",
         {"made a.bin (21 x 21)", "made gen/lens.c (41 x 41)", "made ring.bin (36 x 36)",
          "made icon.bin (40 x 30)"}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.touched);
        touch(change.touched);
        // The dry run comes before the real build and must write nothing. If it wrote an output,
        // the build after it would find that glass up to date and its made lines would fall short
        // of the row.
        ASSERT_EQ(run_copy("build " + build + " --dry-run"), 0);
        EXPECT_TRUE(made_lines().empty());
        // The two counts add up to the four glasses: touching the SVG file gives "1 to make, 3 up
        // to date", touching glassgen "4 to make, 0 up to date".
        EXPECT_EQ(lines_of(stdout_text()).back(), std::to_string(change.made.size()) + " to make, " +
                                                      std::to_string(4 - change.made.size()) +
                                                      " up to date, 0 failed");
        ASSERT_EQ(run_copy("build " + build), 0);
        EXPECT_EQ(made_lines(), change.made);
    }

    // A missing header makes its source again.
    fs::remove(path("out/gen/lens.h"));
    // No time has changed here, so the absent header alone must outdate the glass. The made line
    // names the .c file, which stands for the pair.
    ASSERT_EQ(run_copy("build " + build), 0);
    EXPECT_EQ(made_lines(), std::set<std::string>{"made gen/lens.c (41 x 41)"});
    EXPECT_TRUE(fs::exists(path("out/gen/lens.h")));
}

// One bad entry must not stop the rest, yet the run as a whole still exits with 1. With no
// --out-dir, the outputs land in the manifest's folder.
TEST_F(Build, FailingGlassesAreNamedWhileTheOthersAreMade) {
    write("good.json", circle(8, 20, 100));
    write("too_strong.json", circle(300, 100, 100));
    // Glasses 1 and 3 are good; the unknown key in the third earns just a warning. The fifth
    // repeats the output of the first and is refused, while the first is still made. Entries
    // without a usable output are reported by their position counted from 1, as "glass 9" and
    // "glass 10".
    write("m.json", R"({"glasses": [
        {"recipe": "good.json", "output": "one.bin"},
        {"recipe": "too_strong.json", "output": "big.bin"},
        {"recipe": "good.json", "output": "two.c", "colour": "red"},
        {"recipe": "missing.json", "output": "three.bin"},
        {"recipe": "good.json", "output": "one.bin"},
        {"recipe": "good.json", "output": "named.bin", "name": "lens"},
        {"recipe": "good.json", "output": "bad.c", "name": "2lens"},
        {"recipe": "good.json", "output": "lens.h"},
        {"recipe": "good.json"},
        ["not", "an", "entry"]
    ], "comment": "kept for later"})");
    // An older output already stands where the failing glass would go. It is dated before its
    // recipe so that it cannot pass as up to date, and its text must survive the failed attempt.
    write("big.bin", "earlier");
    touch("big.bin", -3600);

    EXPECT_EQ(run("build m.json -j 4"), 1);
    const std::vector<std::string> out = lines_of(stdout_text());
    // The set serves the search, since four jobs may print in any order. The vector is kept as
    // well because the summary has to be the last line.
    const std::set<std::string> lines(out.begin(), out.end());
    const std::vector<std::string> expected_lines{
        "made one.bin (17 x 17)",
        "made two.c (17 x 17)",
        "failed big.bin: value out of range: offset",
        "failed three.bin: cannot open",
        "failed one.bin: writes",
        "failed named.bin: \"name\" is for C output",
        "failed bad.c: \"name\": '2lens' is not a C identifier",
        "failed lens.h: 'lens.h' names a header",
        "failed glass 9: \"output\" is missing",
        "failed glass 10: glass 10 is not a JSON object",
    };
    for (const std::string& expected : expected_lines) {
        // Compares beginnings, as several expected texts stop before the end of the message.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.rfind(expected, 0) == 0; }))
            << expected << "\n"
            << stdout_text();
    }
    EXPECT_EQ(out.back(), "2 made, 0 up to date, 8 failed");
    EXPECT_EQ(read_bytes(path("one.bin")), GlassGenerator::generate_round_glass(8, 0.04, 1.0).vector());
    EXPECT_TRUE(fs::exists(path("two.h")));
    EXPECT_EQ(read_text(path("big.bin")), "earlier");
    EXPECT_FALSE(fs::exists(path("named.bin")));

    // Two warnings and one closing error are expected. The error lists the failures in manifest
    // order, whatever order the jobs finished in. The size is asserted first so that the indexing
    // below stays in range.
    const std::vector<std::string> err = stderr_lines();
    ASSERT_EQ(err.size(), 3u) << read_text(path("stderr.txt"));
    EXPECT_EQ(err[0], "glassgen: warning: manifest 'm.json': unknown key 'comment' is ignored");
    EXPECT_EQ(err[1], "glassgen: warning: manifest 'm.json': glass 3: unknown key 'colour' is ignored");
    EXPECT_EQ(
        err[2],
        "glassgen: error: 8 of 10 glasses failed: big.bin, three.bin, one.bin, named.bin, bad.c, lens.h, "
        "glass 9, glass 10");
}

// Faults of the manifest as a whole, unlike those of single glasses, end the run before any glass
// is reported: one line on stderr and not even a summary on stdout.
TEST_F(Build, ABrokenManifestMakesNothing) {
    // The last text is well-formed nesting 5000 levels deep, so it has to be refused for its depth
    // rather than as broken JSON.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"{\"glasses\": [", "manifest 'm.json': not JSON"},
        {"[]", "manifest 'm.json': not a JSON object"},
        {"{\"glass\": []}", "manifest 'm.json': \"glasses\" is missing"},
        {"{\"glasses\": {\"output\": \"a.bin\"}}", "manifest 'm.json': \"glasses\" is not a list"},
        {std::string(5000, '[') + std::string(5000, ']'), "nested deeper than a manifest is"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(reason);
        write("m.json", text);
        EXPECT_EQ(run("build m.json"), 1);
        const std::vector<std::string> err = stderr_lines();
        ASSERT_EQ(err.size(), 1u);
        EXPECT_NE(err[0].find(reason), std::string::npos) << err[0];
        EXPECT_TRUE(stdout_text().empty());
    }
    EXPECT_EQ(run("build missing.json"), 1);
    EXPECT_NE(stderr_lines().at(0).find("cannot open 'missing.json'"), std::string::npos);
}

// Outputs a manifest from someone else may not place: outside the output
// folder by any route, over the run's own inputs, over one another, or with
// C names that collide or that C reserves. Each is refused naming the glass;
// nothing outside the output folder and no input changes.
TEST_F(Build, OutputsStayInTheOutputFolderAndOffTheInputs) {
    fs::create_directories(path("outside"));
    fs::create_directories(path("proj/out/real"));
    // Link targets are resolved from the folder that holds the link. From proj/out,
    // "../../outside" is the test's outside folder, while "real" stays within the output folder.
    // The dangling link points at a file that does not exist yet, so writing through it would
    // create one outside.
    fs::create_directory_symlink("../../outside", path("proj/out/away"));
    fs::create_directory_symlink("real", path("proj/out/near"));
    fs::create_symlink("../../outside/new.bin", path("proj/out/dangling.bin"));
    write("proj/r.json", circle(3, 10, 100));
    write("proj/art.svg", "<svg><polygon points='0 0 40 0 40 30'/></svg>");
    write("proj/s.json",
          R"({"format": "velmora-glass-recipe", "version": 1, "shape": "svg", "file": "art.svg"})");
    const std::string inline_circle = R"({"shape": "circle", "radius": 3})";
    const std::vector<std::pair<std::string, std::string>> cases{
        {"../escape.bin", "leads out of the output folder"},
        {"sub/../../x.c", "leads out of the output folder"},
        {path("outside/abs.bin").string(), "is not relative to the output folder"},
        {"away/x.bin", "leads out of the output folder"},
        {"dangling.bin", "leads out of the output folder"},
        {"near/../../x.bin", "leads out of the output folder"},
        {"a\\u0000b.bin", "holds a NUL character"},
        {"../m.json", "leads out of the output folder"},
    };
    std::string list;
    // These eight entries come first and each ends in a comma, so they are glasses 1 to 8. That
    // makes real/one.bin glass 9 and a/lens.c glass 11, the numbers the messages below quote.
    for (const auto& [output, reason] : cases) {
        list += R"({"recipe": )" + inline_circle + R"(, "output": ")" + output + R"("},)";
    }
    write("proj/m.json", R"({"glasses": [)" + list + R"(
        {"recipe": "r.json", "output": "real/one.bin"},
        {"recipe": "r.json", "output": "near/one.bin"},
        {"recipe": "r.json", "output": "a/lens.c"},
        {"recipe": "r.json", "output": "b/lens.c"},
        {"recipe": "r.json", "output": "c/LENS.c"},
        {"recipe": "r.json", "output": "panel.c", "name": "uint8_t"},
        {"recipe": "r.json", "output": "int8_t.c"},
        {"recipe": "r.json", "output": "main.c"},
        {"recipe": "r.json", "output": "x.bin", "name": "lens"}
    ]})");
    // The dry run goes first, while no output exists, so both rounds have the same two glasses to
    // make. It must refuse the same fifteen as the real build.
    for (const bool dry_run : {true, false}) {
        SCOPED_TRACE(dry_run ? "dry run" : "build");
        EXPECT_EQ(run(std::string("build proj/m.json --out-dir proj/out") + (dry_run ? " --dry-run" : "")),
                  1);
        const std::vector<std::string> out = lines_of(stdout_text());
        // Eight cases, nine fixed entries and the summary make 18 lines.
        ASSERT_EQ(out.size(), cases.size() + 10);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            // The name as printed: a NUL is written \x00.
            std::string printed = cases[i].first;
            if (const std::size_t nul = printed.find("\\u0000"); nul != std::string::npos) {
                printed.replace(nul, 6, "\\x00");
            }
            EXPECT_TRUE(std::any_of(out.begin(), out.end(),
                                    [&](const std::string& line) {
                                        // At most 20 characters of the name are compared, which
                                        // shortens the long absolute path; the reason must appear
                                        // in the same line.
                                        return line.starts_with("failed " + printed.substr(0, 20)) &&
                                               line.find(cases[i].second) != std::string::npos;
                                    }))
                << cases[i].first << "\n"
                << stdout_text();
        }
        const std::set<std::string> lines(out.begin(), out.end());
        // Whole lines are compared here. near/one.bin is the same file as real/one.bin, reached
        // through a link. Names that differ just in case still collide, because "lens" also
        // declares the upper-case LENS_WIDTH.
        for (const std::string& expected : {
                 std::string(dry_run ? "would make real/one.bin" : "made real/one.bin (7 x 7)"),
                 std::string(
                     "failed near/one.bin: writes 'near/one.bin', which would replace the output of glass 9"),
                 std::string(dry_run ? "would make a/lens.c" : "made a/lens.c (7 x 7)"),
                 std::string("failed b/lens.c: the C name 'lens' declares 'lens', as glass 11 does"),
                 std::string("failed c/LENS.c: the C name 'LENS' declares 'LENS_WIDTH', as glass 11 does"),
                 std::string("failed panel.c: \"name\": 'uint8_t' is a name of the C library or <stdint.h>"),
                 std::string("failed x.bin: \"name\" is for C output: give the output a .c name"),
             }) {
            EXPECT_TRUE(lines.contains(expected)) << expected << "\n" << stdout_text();
        }
        // No "name" is given for this glass or for main.c, so the C name is made from the file
        // name and has to pass the same check as a stated one.
        EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](const std::string& l) {
            return l.starts_with("failed int8_t.c: the name made");
        }));
        EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](const std::string& l) {
            return l.starts_with("failed main.c: the name made");
        }));
        EXPECT_EQ(out.back(),
                  dry_run ? "2 to make, 0 up to date, 15 failed" : "2 made, 0 up to date, 15 failed");
    }
    // Covers the links too: a write through "away" or through the dangling link would have left a
    // file here.
    EXPECT_TRUE(fs::is_empty(path("outside")));
    EXPECT_FALSE(fs::exists(path("escape.bin")));
    EXPECT_FALSE(fs::exists(path("proj/x.c")));
    EXPECT_EQ(read_text(path("proj/r.json")), circle(3, 10, 100));

    // Outputs that are the manifest, a recipe or an SVG file are refused
    // from the first run on, and never counted up to date.
    write("proj/m2.json", R"({"glasses": [
        {"recipe": {"shape": "circle", "radius": 3}, "output": "m2.json"},
        {"recipe": "r.json", "output": "r.json"},
        {"recipe": "s.json", "output": "./art.svg"},
        {"recipe": "r.json", "output": "s.json"}
    ]})");
    const std::string manifest = read_text(path("proj/m2.json"));
    // The outputs named here exist from the start, as they are inputs. The second round shows that
    // the refusal holds on a repeated run and does not turn into "up to date".
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(run("build proj/m2.json"), 1);
        const std::vector<std::string> out = lines_of(stdout_text());
        ASSERT_EQ(out.size(), 5u) << stdout_text();
        for (const char* words : {"the manifest 'proj/m2.json'", "the recipe 'proj/r.json'",
                                  "the SVG file 'proj/art.svg'", "the recipe 'proj/s.json'"}) {
            // The refusal must say which input is meant. Inputs of the whole run count, not just
            // the glass's own: the fourth glass uses r.json but aims at s.json, the recipe of the
            // third.
            EXPECT_TRUE(std::any_of(out.begin(), out.end(), [&](const std::string& line) {
                return line.find(words) != std::string::npos &&
                       line.find("an output never replaces an input") != std::string::npos;
            })) << words;
        }
        EXPECT_EQ(out.back(), "0 made, 0 up to date, 4 failed");
    }
    EXPECT_EQ(read_text(path("proj/m2.json")), manifest);
    EXPECT_EQ(read_text(path("proj/art.svg")), "<svg><polygon points='0 0 40 0 40 30'/></svg>");
}

// An output with terminal escapes in its name is printed escaped.
TEST_F(Build, NamesArePrintedWithControlCharactersEscaped) {
    write("m.json",
          R"({"glasses": [{"recipe": {"shape": "circle", "radius": 2}, "output": "\u001b[2Jx\u0007.bin"}]})");
    EXPECT_EQ(run("build m.json"), 0);
    EXPECT_EQ(lines_of(stdout_text()).front(), "made \\x1b[2Jx\\x07.bin (5 x 5)");
    EXPECT_EQ(stdout_text().find('\x1b'), std::string::npos);
}

// Repeated keys are an error at the top level and inside an inline recipe alike, rather than one
// value quietly winning.
TEST_F(Build, DuplicateKeysAreRefusedNamingTheKey) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"glasses": [], "glasses": []})", "the key 'glasses' appears twice"},
        {R"({"glasses": [{"recipe": {"shape": "circle", "radius": 2, "radius": 3}, "output": "a.bin"}]})",
         "the key 'radius' appears twice"},
    };
    for (const auto& [text, words] : cases) {
        write("m.json", text);
        const int status = run("build m.json");
        EXPECT_EQ(status, 1);
        // Both streams are searched, so the check does not depend on which of them carries the
        // message.
        const std::string all = read_text(path("stderr.txt")) + stdout_text();
        EXPECT_NE(all.find(words), std::string::npos) << all;
        EXPECT_FALSE(fs::exists(path("a.bin")));
    }
}

// The checks of every glass are linear: manifests that took minutes while
// the duplicate check compared every pair finish at once, and a list beyond
// the most glasses is refused from its count. Sizes are chosen so that a
// quadratic check would take minutes even on a fast machine.
TEST_F(Build, LargeManifestsAreCheckedInLinearTime) {
    std::string list;
    constexpr int glasses = 60000;
    for (int i = 0; i < glasses; ++i) {
        // Keeps the 60000 outputs distinct while sharing folders: glass 5 writes g/5.bin, glass
        // 3000 g/0/3000.bin and glass 59999 g/2999/59999.bin.
        list += std::string(i == 0 ? "" : ",") +
                R"({"recipe": {"shape": "circle", "radius": 1}, "output": "g/)" + std::to_string(i % 3000) +
                (i < 3000 ? "" : "/" + std::to_string(i)) + R"(.bin"})";
    }
    write("m.json", "{\"glasses\": [" + list + "]}");
    // A dry run exercises the checks without creating tens of thousands of files.
    EXPECT_EQ(run("build m.json --dry-run"), 0) << read_text(path("stderr.txt"));
    EXPECT_EQ(lines_of(stdout_text()).back(), std::to_string(glasses) + " to make, 0 up to date, 0 failed");

    std::string empty_entries = "{\"glasses\": [{}";
    // Starts at 1 because the text already holds one entry, which gives exactly 400000. Each would
    // fail for its missing output, so the single error line shows that the count is refused before
    // the entries are reported.
    for (int i = 1; i < 400000; ++i) {
        empty_entries += ",{}";
    }
    write("m.json", empty_entries + "]}");
    EXPECT_EQ(run("build m.json"), 1);
    ASSERT_EQ(stderr_lines().size(), 1u);
    EXPECT_EQ(stderr_lines()[0],
              "glassgen: error: manifest 'm.json': 400000 glasses; a manifest lists at most 100000");
    EXPECT_TRUE(stdout_text().empty());
}

}  // namespace
