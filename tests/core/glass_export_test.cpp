#include "glass/glass_export.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "glass/errors.h"

namespace fs = std::filesystem;

namespace glass {
namespace {

TEST(CIdentifier, MadeFromTheFileStem) {
    const std::array<std::pair<const char*, const char*>, 8> cases{{
        {"glass_data", "glass_data"},
        {"my-glass.v2", "my_glass_v2"},
        {"3d", "_3d"},
        {"", "glass_data"},
        {"int", "int_"},
        {"static", "static_"},
        {"Ring 80", "Ring_80"},
        {"gl\xC3\xA4ss", "gl__ss"},
    }};
    for (const auto& [stem, expected] : cases) {
        EXPECT_EQ(c_identifier_from_stem(stem), expected) << stem;
    }
}

TEST(CSource, DeclaresTheBytesAndTheirLength) {
    const std::array<std::uint8_t, 3> bytes{0x00, 0x88, 0xff};
    EXPECT_EQ(to_c_source(bytes, "g", "a */ b"),
              "/* a * / b */\nconst unsigned char g[] = {\n    0x00, 0x88, 0xff\n};\nconst unsigned int "
              "g_len = 3;\n");
}

class AtomicWrite : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("glass_export_test_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path dir_;
};

TEST_F(AtomicWrite, ReplacesTheFileAndKeepsItsMode) {
    const fs::path target = dir_ / "out.bin";
    std::ofstream(target) << "old";
    ::chmod(target.c_str(), 0640);
    const std::array<std::uint8_t, 2> bytes{'n', 'w'};
    write_file_atomically(target, bytes);
    EXPECT_EQ(read(target), "nw");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(AtomicWrite, FailureLeavesTheEarlierFile) {
    const std::array<std::uint8_t, 1> bytes{'x'};
    EXPECT_THROW(write_file_atomically(dir_ / "missing" / "out.bin", bytes), GlassError);

    // A folder in the way of the rename: the temporary file is cleaned up.
    fs::create_directories(dir_ / "taken");
    std::ofstream(dir_ / "taken" / "inside") << "keep";
    EXPECT_THROW(write_file_atomically(dir_ / "taken", bytes), GlassError);
    EXPECT_EQ(read(dir_ / "taken" / "inside"), "keep");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace glass
