// C output as a device build uses it: the files glassgen writes are compiled
// with a strict C99 compiler and a C++ compiler, together with a program that
// reads the array through its header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fields/glass_generator.h"
#include "glassgen_runner.h"

namespace glass::testing {
namespace {

namespace fs = std::filesystem;

// Adds a compile-and-run step to the Glassgen runner, so that a test can judge generated C by what
// a program reads out of it rather than by the text of the source.
class COutput : public Glassgen {
protected:
    // Compiles with `compile_command` and runs the program in the test
    // folder; its standard output goes to `out`. Returns the compiler's and
    // the program's status.
    int build_and_run(const std::string& compile_command, const std::string& out) {
        const std::string program = (dir_ / "reader").string();
        const std::string compile =
            "cd '" + dir_.string() + "' && " + compile_command + " -o '" + program + "' > compile.txt 2>&1";
        // Stop on a failed compile: the C and the C++ build share one program name, so the program
        // of the earlier build would otherwise still be there, run, and give the expected output.
        if (std::system(compile.c_str()) != 0) {
            return -1;
        }
        const std::string run = "cd '" + dir_.string() + "' && '" + program + "' > '" + out + "'";
        return std::system(run.c_str());
    }
};

std::string upper(std::string text) {
    for (char& c : text) {
        // The cast to unsigned char matters because toupper is undefined for negative values other
        // than EOF, which a plain char may hold.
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
        int aligned_byte;  // the byte that lies on the alignment
        std::string conf;  // velmora_glass_conf.h beside the source, when not empty
    };
    // Without a name of its own the array takes the source's stem: 3d-lens.c gives glass_3d_lens,
    // since an identifier can't start with a digit or hold a hyphen. With --align-pairs it is byte
    // 14, the first offset pair after the header bytes, that must lie on the alignment instead of
    // byte 0.
    const std::vector<Case> cases{
        {"-o lens.c", "lens.c", "lens.h", "lens", 4, 0, ""},
        {"--format c", "glass_data.c", "glass_data.h", "glass_data", 4, 0, ""},
        {"-o 3d-lens.c --align 64", "3d-lens.c", "3d-lens.h", "glass_3d_lens", 64, 0, ""},
        {"-o src/lens.c --header include/glass/lens.h --name Lens_2 --align 16", "src/lens.c",
         "include/glass/lens.h", "Lens_2", 16, 0, ""},
        {"--format c -o lens.bin --name tiny --align 1", "lens.bin", "lens.h", "tiny", 1, 0, ""},
        {"-o lens.c --align 32 --align-pairs", "lens.c", "lens.h", "lens", 32, 14, ""},
        {"-o lens.c --align 2 --align-pairs", "lens.c", "lens.h", "lens", 2, 14, ""},
        // The build's configuration header overrides the alignment.
        {"-o lens.c", "lens.c", "lens.h", "lens", 256, 0,
         "#define VELMORA_GLASS_ALIGN(n) __attribute__((aligned(256)))\n"},
    };
    // The library call makes the same lens as the command line below, where --strength 100 stands
    // for 0.2 and --area 100 for 1.0, so the printed array can be compared byte for byte.
    const std::vector<std::uint8_t> expected = GlassGenerator::generate_round_glass(6, 0.2, 1.0).vector();
    int max_dx = 0;
    int max_dy = 0;
    // Past the 14 header bytes the data is dx, dy pairs of signed bytes. They are widened to int
    // before abs, so that -128 gives 128.
    for (std::size_t i = 14; i < expected.size(); i += 2) {
        max_dx = std::max(max_dx, std::abs(static_cast<int>(static_cast<std::int8_t>(expected[i]))));
        max_dy = std::max(max_dy, std::abs(static_cast<int>(static_cast<std::int8_t>(expected[i + 1]))));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Each case starts from an empty folder, or the files of the case before could satisfy the
        // existence checks.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "src");
        fs::create_directories(dir_ / "include/glass");
        ASSERT_EQ(run("circle --radius 6 --strength 100 --area 100 " + c.args), 0)
            << read_text(path("stderr.txt"));
        ASSERT_TRUE(fs::exists(path(c.source)));
        ASSERT_TRUE(fs::exists(path(c.header)));
        if (!c.conf.empty()) {
            std::ofstream(path("velmora_glass_conf.h")) << c.conf;
        }

        const std::string macro = "VELMORA_GLASS_" + upper(c.name);
        const std::string d = c.name + "_glass";
        const std::string include = fs::path(c.header).filename().string();
        // The reader uses only what the header declares: the macros, the array and the descriptor
        // struct. Taking sizeof the array compiles only if the header gives its length, and
        // comparing .data with the array shows that the descriptor points at the array itself.
        std::ofstream(path("reader.c"))
            << "#include \"" << include << "\"\n#include <stdio.h>\n\n"
            << "int main(void) {\n"
            << "    unsigned long i;\n"
            << "    printf(\"%d %d %d %lu\\n\", " << macro << "_WIDTH, " << macro << "_HEIGHT, " << macro
            << "_SIZE, (unsigned long)((size_t)(" << c.name << " + " << c.aligned_byte << ") % " << c.align
            << "));\n"
            << "    printf(\"%u %u %u %u %u %u %lu %d %lu %d\\n\", " << d << ".width, " << d << ".height, "
            << d << ".centre_x, " << d << ".centre_y, " << d << ".max_dx, " << d << ".max_dy, (unsigned long)"
            << d << ".size, " << d << ".data == " << c.name << ", (unsigned long)sizeof(" << c.name << "), "
            << macro << "_CENTRE_X + " << macro << "_CENTRE_Y + " << macro << "_MAX_DX + " << macro
            << "_MAX_DY);\n"
            << "    printf(\"%lu\\n\", (unsigned long)" << macro << "_SCRATCH_BYTES(2));\n"
            << "    for (i = 0; i < " << macro << "_SIZE; ++i) {\n"
            << "        printf(\"%u \", (unsigned)" << c.name << "[i]);\n"
            << "    }\n"
            << "    return 0;\n}\n";
        std::ostringstream want;
        want << "13 13 " << expected.size() << " 0\n";
        want << "13 13 6 6 " << max_dx << ' ' << max_dy << ' ' << expected.size() << " 1 " << expected.size()
             << ' ' << 12 + max_dx + max_dy << '\n';
        // Scratch space is the width times max_dy + 1 rows, capped at the height, times the 2
        // passed to the macro. With a max_dy of 3 that would be 13 * 4 * 2 = 104 bytes.
        want << 13 * std::min(max_dy + 1, 13) * 2 << '\n';
        for (std::uint8_t b : expected) {
            want << unsigned(b) << ' ';
        }

        const std::string include_dir = "-I '" + path(c.header).parent_path().string() + "'";
        const std::string files = "reader.c '" + c.source + "'";
        // The language is forced with -x because a case writes its C source to lens.bin, which a
        // compiler would otherwise hand to the linker.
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
    // Status 2 is for a value that is wrong in itself, such as a bad name or alignment; status 1
    // is for options that clash with the output file.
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
        {"-o lens.bin --align-pairs", 1, "are for C output"},
        {"-o lens.c --header lens.c", 1, "would replace the C source"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run("circle --radius 6 " + c.args), c.status);
        const std::vector<std::string> lines = stderr_lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        // Only the runner's own three files may remain. The iterator lists folders too, so an out
        // folder made for the refused out/lens.H would also fail here.
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "stdin.txt" || name == "stdout.bin" || name == "stderr.txt") << name;
        }
    }
}

TEST_F(COutput, StandardOutputTakesTheSourceAndHeaderGoesWhereAsked) {
    ASSERT_EQ(run("circle --radius 2 --format c -o - --header lens.h --name lens"), 0);
    EXPECT_NE(stdout_text().find("const uint8_t lens[VELMORA_GLASS_LENS_SIZE] = {"), std::string::npos);
    EXPECT_NE(read_text(path("lens.h")).find("extern const uint8_t lens[VELMORA_GLASS_LENS_SIZE];"),
              std::string::npos);

    fs::remove(path("lens.h"));
    ASSERT_EQ(run("circle --radius 2 -o - --format c"), 0);
    // With the source on standard output and no --header, the #include still names glass_data.h,
    // but no header is written.
    EXPECT_NE(stdout_text().find("#include \"glass_data.h\""), std::string::npos);
    EXPECT_FALSE(fs::exists(path("glass_data.h")));
}

}  // namespace
}  // namespace glass::testing
