// C output as a device build uses it: the files glassgen writes are compiled
// with a strict C99 compiler and a C++ compiler, together with a program that
// reads the array through its header.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "glass/glass_generator.h"
#include "glassgen_runner.h"

namespace glass::testing {
namespace {

namespace fs = std::filesystem;

class COutput : public Glassgen {
protected:
    // Compiles with `compile_command` and runs the program in the test
    // folder; its standard output goes to `out`. Returns the compiler's and
    // the program's status.
    int build_and_run(const std::string& compile_command, const std::string& out) {
        const std::string program = (dir_ / "reader").string();
        const std::string compile =
            "cd '" + dir_.string() + "' && " + compile_command + " -o '" + program + "' > compile.txt 2>&1";
        if (std::system(compile.c_str()) != 0) {
            return -1;
        }
        const std::string run = "cd '" + dir_.string() + "' && '" + program + "' > '" + out + "'";
        return std::system(run.c_str());
    }
};

std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

TEST_F(COutput, OptionsChooseFilesNameAndAlignmentAndTheOutputCompiles) {
    struct Case {
        std::string args;
        std::string source;
        std::string header;
        std::string name;
        int align;
    };
    const std::vector<Case> cases{
        {"-o lens.c", "lens.c", "lens.h", "lens", 4},
        {"--format c", "glass_data.c", "glass_data.h", "glass_data", 4},
        {"-o 3d-lens.c --align 64", "3d-lens.c", "3d-lens.h", "glass_3d_lens", 64},
        {"-o src/lens.c --header include/glass/lens.h --name Lens_2 --align 16", "src/lens.c",
         "include/glass/lens.h", "Lens_2", 16},
        {"--format c -o lens.bin --name tiny --align 1", "lens.bin", "lens.h", "tiny", 1},
    };
    const std::vector<std::uint8_t> expected = GlassGenerator::generate_round_glass(6, 0.2, 1.0).vector();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "src");
        fs::create_directories(dir_ / "include/glass");
        ASSERT_EQ(run("circle --radius 6 --strength 100 --area 100 " + c.args), 0)
            << read_text(path("stderr.txt"));
        ASSERT_TRUE(fs::exists(path(c.source)));
        ASSERT_TRUE(fs::exists(path(c.header)));

        const std::string macro = upper(c.name);
        const std::string include = fs::path(c.header).filename().string();
        std::ofstream(path("reader.c"))
            << "#include \"" << include << "\"\n#include <stdio.h>\n\n"
            << "int main(void) {\n"
            << "    unsigned long i;\n"
            << "    printf(\"%d %d %d %lu\\n\", " << macro << "_WIDTH, " << macro << "_HEIGHT, " << macro
            << "_SIZE, (unsigned long)((size_t)" << c.name << " % " << c.align << "));\n"
            << "    for (i = 0; i < " << macro << "_SIZE; ++i) {\n"
            << "        printf(\"%u \", (unsigned)" << c.name << "[i]);\n"
            << "    }\n"
            << "    return 0;\n}\n";
        std::ostringstream want;
        want << "13 13 " << expected.size() << " 0\n";
        for (std::uint8_t b : expected) {
            want << unsigned(b) << ' ';
        }

        const std::string include_dir = "-I '" + path(c.header).parent_path().string() + "'";
        const std::string files = "reader.c '" + c.source + "'";
        const std::string c_compiler =
            std::string("'" GLASS_TEST_CC "' -std=c99 -Wall -Wextra -pedantic -Werror ") + include_dir +
            " -x c " + files;
        EXPECT_EQ(build_and_run(c_compiler, "c.txt"), 0) << read_text(path("compile.txt"));
        EXPECT_EQ(read_text(path("c.txt")), want.str());

        const std::string cxx_compiler =
            std::string("'" GLASS_TEST_CXX "' -std=c++17 -Wall -Wextra -pedantic -Werror ") + include_dir +
            " -x c++ " + files;
        EXPECT_EQ(build_and_run(cxx_compiler, "cxx.txt"), 0) << read_text(path("compile.txt"));
        EXPECT_EQ(read_text(path("cxx.txt")), want.str());
    }
}

TEST_F(COutput, RefusedOptionsWriteNothing) {
    struct Case {
        std::string args;
        int status;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"-o lens.h", 1, "'lens.h' names a header"},
        {"-o out/lens.H", 1, "give 'lens.c' for both"},
        {"-o lens.c --name 2lens", 2, "begins with a digit"},
        {"-o lens.c --name _lens", 2, "begins with '_'"},
        {"-o lens.c --name my-lens", 2, "letters, digits and '_' only"},
        {"-o lens.c --name class", 2, "keyword of C or C++"},
        {"-o lens.c --name ''", 2, "empty name"},
        {"-o lens.c --align 3", 2, "power of two"},
        {"-o lens.c --align 8192", 2, "--align"},
        {"-o lens.bin --name lens", 1, "are for C output"},
        {"-o lens.bin --align 8", 1, "are for C output"},
        {"-o lens.c --header lens.c", 1, "would replace the C source"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run("circle --radius 6 " + c.args), c.status);
        const std::vector<std::string> lines = stderr_lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "stdin.txt" || name == "stdout.bin" || name == "stderr.txt") << name;
        }
    }
}

TEST_F(COutput, StandardOutputTakesTheSourceAndHeaderGoesWhereAsked) {
    ASSERT_EQ(run("circle --radius 2 --format c -o - --header lens.h --name lens"), 0);
    EXPECT_NE(stdout_text().find("const uint8_t lens[LENS_SIZE] = {"), std::string::npos);
    EXPECT_NE(read_text(path("lens.h")).find("extern const uint8_t lens[];"), std::string::npos);

    fs::remove(path("lens.h"));
    ASSERT_EQ(run("circle --radius 2 -o - --format c"), 0);
    EXPECT_NE(stdout_text().find("#include \"glass_data.h\""), std::string::npos);
    EXPECT_FALSE(fs::exists(path("glass_data.h")));
}

}  // namespace
}  // namespace glass::testing
