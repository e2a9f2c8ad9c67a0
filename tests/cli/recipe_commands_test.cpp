#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "glassgen_runner.h"

namespace fs = std::filesystem;

namespace {

using glass::testing::Glassgen;
using glass::testing::read_bytes;
using glass::testing::read_text;

// Every shape subcommand saves the recipe of the glass it wrote; glassgen make
// writes the same bytes from it, as a glass and as C source.
TEST_F(Glassgen, SavedRecipesMakeTheSameGlass) {
    std::ofstream(path("outline.txt"))
        << "\xEF\xBB\xBFmove(100, 100)\r\nlineto(200, 200)\r\n\r\nlineto(100, 200)\r\n";
    std::ofstream(path("stroke.txt")) << "move(10, 10)\nmove (1, 2)\nquadto(60, 0, 90, 40)\n";
    for (const char* folder : {"art", "direct", "made"}) {
        fs::create_directories(path(folder));
    }
    std::ofstream(path("art/icon.svg"))
        << "<svg><path d='M0 0 L5 5'/><polygon points='0 0 40 0 40 30'/></svg>";
    const std::vector<std::string> subcommands{
        "circle --radius 30 --strength 37 --area 61",
        "rounded-rect --radius 9 --width 41 --height 27 --strength 73 --area 19",
        "ring --radius 25 --ring-width 11 --strength 99 --area 3",
        "custom-path --stroke 12 --commands stroke.txt",
        "close-shape --commands outline.txt --strength 20 --area 90",
        "svg art/icon.svg --path 2 --scale 1.5 --strength 60 --area 80",
    };
    for (const std::string& args : subcommands) {
        for (const std::string format : {"bin", "c"}) {
            SCOPED_TRACE(args + " --format " + format);
            // One file name in two folders: C source names its array after the file.
            ASSERT_EQ(run(args + " --format " + format + " -o direct/glass --save-recipe r.json"), 0);
            ASSERT_EQ(run("make r.json --format " + format + " -o made/glass"), 0);
            EXPECT_EQ(read_bytes(path("made/glass")), read_bytes(path("direct/glass")));
            EXPECT_FALSE(read_bytes(path("made/glass")).empty());
        }
    }
    // The recipe keeps the lines as they were read, blank lines and all.
    ASSERT_EQ(run("close-shape --commands outline.txt --save-recipe r.json"), 0);
    EXPECT_NE(read_text(path("r.json"))
                  .find("\"lines\": [\n    \"move(100, 100)\",\n    \"lineto(200, 200)\",\n    \"\",\n"),
              std::string::npos)
        << read_text(path("r.json"));
}

TEST_F(Glassgen, MakeRefusesABrokenRecipeWithOneLine) {
    std::ofstream(path("old.bin")) << "old";
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"format": "velmora-glass-recipe", "version": 1, "shape": "circle", "radius": "ten"})",
         "glassgen: error: recipe 'r.json': field 'radius': not a whole number: \"ten\""},
        {R"x({"format": "velmora-glass-recipe", "version": 1, "shape": "close-shape", "lines": ["move(1, 1)", "lineto(x, 2)"]})x",
         "glassgen: error: line 2: 解析命令 lineto(x, 2) 时出错: 无法解析命令: lineto(x, 2)"},
        {"{", "glassgen: error: recipe 'r.json': not JSON: "},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        std::ofstream(path("r.json")) << text;
        EXPECT_EQ(run("make r.json -o old.bin"), 1);
        ASSERT_EQ(stderr_lines().size(), 1u);
        EXPECT_EQ(stderr_lines()[0].substr(0, error.size()), error);
        EXPECT_EQ(read_text(path("old.bin")), "old");
    }
    EXPECT_EQ(run("make missing.json"), 1);
    EXPECT_FALSE(fs::exists(path("glass_data.bin")));
    // A recipe cannot name standard input: the SVG would be gone.
    EXPECT_EQ(run("svg - --save-recipe r.json", "<svg><path d='M0 0 L9 0 L9 9z'/></svg>"), 1);
}

}  // namespace
