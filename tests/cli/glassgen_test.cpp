#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "glass/glass_generator.h"

namespace fs = std::filesystem;

namespace {

using glass::GlassBuffer;
using glass::GlassGenerator;

std::vector<std::uint8_t> read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class Glassgen : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("glassgen_test_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs glassgen in the test folder; standard output and error go to files.
    int run(const std::string& args, const std::string& stdin_text = "") {
        const fs::path in = dir_ / "stdin.txt";
        std::ofstream(in, std::ios::binary) << stdin_text;
        const std::string command = "cd '" + dir_.string() + "' && '" GLASSGEN_PATH "' " + args + " < '" +
                                    in.string() + "' > '" + (dir_ / "stdout.bin").string() + "' 2> '" +
                                    (dir_ / "stderr.txt").string() + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::vector<std::uint8_t> stdout_bytes() const { return read_bytes(dir_ / "stdout.bin"); }
    std::vector<std::string> stderr_lines() const { return lines_of(read_text(dir_ / "stderr.txt")); }
    fs::path path(const std::string& name) const { return dir_ / name; }

    fs::path dir_;
};

TEST_F(Glassgen, WritesTheGeneratorsBytes) {
    struct Case {
        std::string args;
        GlassBuffer expected;
    };
    const std::vector<Case> cases = {
        {"circle --radius 100 --strength 50 --area 100", GlassGenerator::generate_round_glass(100, 0.1, 1.0)},
        {"circle --radius 0", GlassGenerator::generate_round_glass(0, 0.0, 0.0)},
        {"rounded-rect --radius 20 --width 200 --height 150 --strength 100 --area 37",
         GlassGenerator::generate_round_rect_glass(20, 200, 150, 100 / 500.0, 37 / 100.0)},
        {"ring --radius 80 --ring-width 41 --strength 73 --area 60",
         GlassGenerator::generate_ring_glass(80, 41, 73 / 500.0, 60 / 100.0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        fs::remove(path("glass_data.bin"));
        ASSERT_EQ(run(c.args), 0);
        EXPECT_EQ(read_bytes(path("glass_data.bin")), c.expected.vector());
        EXPECT_TRUE(stdout_bytes().empty());
    }
}

TEST_F(Glassgen, OutputOptionAndStandardOutput) {
    ASSERT_EQ(run("circle --radius 10 --strength 100 --area 100 -o sub.bin"), 0);
    const auto expected = GlassGenerator::generate_round_glass(10, 0.2, 1.0).vector();
    EXPECT_EQ(read_bytes(path("sub.bin")), expected);
    EXPECT_FALSE(fs::exists(path("glass_data.bin")));

    ASSERT_EQ(run("circle --radius 10 --strength 100 --area 100 -o -"), 0);
    EXPECT_EQ(stdout_bytes(), expected);
}

TEST_F(Glassgen, CSourceHoldsTheSameBytes) {
    ASSERT_EQ(run("ring --radius 20 --ring-width 10 --strength 100 --area 100 -o 3d-ring.glass.c --format c"),
              0);
    const std::string text = read_text(path("3d-ring.glass.c"));
    const auto expected = GlassGenerator::generate_ring_glass(20, 10, 0.2, 1.0).vector();

    EXPECT_NE(text.find("ring"), std::string::npos);
    EXPECT_NE(text.find("const unsigned char _3d_ring_glass[] = {"), std::string::npos)
        << text.substr(0, 200);
    EXPECT_NE(text.find("const unsigned int _3d_ring_glass_len = " + std::to_string(expected.size()) + ";"),
              std::string::npos);

    std::vector<std::uint8_t> parsed;
    const std::size_t open = text.find('{');
    const std::size_t close = text.find('}');
    ASSERT_NE(open, std::string::npos);
    std::istringstream body(text.substr(open + 1, close - open - 1));
    for (std::string token; std::getline(body, token, ',');) {
        parsed.push_back(static_cast<std::uint8_t>(std::stoul(token, nullptr, 16)));
    }
    EXPECT_EQ(parsed, expected);
}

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
        std::ofstream(path("glass_data.bin"), std::ios::binary).write("\x01\x02\x03", 3);
        EXPECT_NE(run(args), 0);
        const auto err = stderr_lines();
        ASSERT_EQ(err.size(), 1u);
        EXPECT_EQ(err[0].rfind("glassgen: error: ", 0), 0u) << err[0];
        EXPECT_EQ(read_bytes(path("glass_data.bin")), earlier);
    }
    // Nothing but the untouched file is left behind, no temporary file either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4);
}

TEST_F(Glassgen, UnwritableTargetFailsCleanly) {
    EXPECT_NE(run("circle --radius 5 -o missing/folder/x.bin"), 0);
    ASSERT_EQ(stderr_lines().size(), 1u);
    EXPECT_NE(stderr_lines()[0].find("missing/folder/x.bin"), std::string::npos);
}

TEST_F(Glassgen, HelpDocumentsEverySubcommand) {
    ASSERT_EQ(run("--help"), 0);
    const auto out = stdout_bytes();
    const std::string help(out.begin(), out.end());
    for (const char* sub : {"circle", "rounded-rect", "ring", "--ring-width", "--format bin|c", "-o -"}) {
        EXPECT_NE(help.find(sub), std::string::npos) << sub;
    }
}

}  // namespace
