/*
 * Checks how the text of a C source file becomes the pattern's bytes, and which console lines and
 * failure reason come with the result. The PatternLoadTest cases write a text into a fresh folder,
 * give that file to load_pattern and compare what comes back. The later tests use accessors such
 * as PATTERN_RGBA_DATA, which share one data folder setting and one pattern per process. A test
 * that needs the first load under its own folder therefore has to run it in a child process, or it
 * would meet a pattern that is already loaded.
 */
#include "data/pattern_data.h"

#include <gtest/gtest.h>
#include <re2/re2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace glass {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

// Stops right after the bracket, so each case writes its own size, or none, and the rest of the
// array. Both "6] = {" and "] = {" load.
const std::string marker = "static const unsigned char _acpattern_rgba[";

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        // The process id separates test programs running at the same time, and the counter
        // separates the folders made within one of them.
        static int counter = 0;
        path_ = fs::temp_directory_path() /
                ("glass_pattern_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // Process ids are reused, so a run that was killed may have left a folder of this name.
        // Its files must not be visible to the new test.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // The overload taking an error code does not throw for file system errors. An exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

    fs::path write(const std::string& name, const std::string& text) const {
        const fs::path file = path_ / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the caller opens the file for reading.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

private:
    fs::path path_;
};

// Points the data folder somewhere else for one test.
class DataFolderOverride {
public:
    explicit DataFolderOverride(const fs::path& folder) { set_data_folder(folder); }
    // An empty path selects the program's folder again. The earlier setting is not remembered, so
    // an inner override would also end an outer one.
    ~DataFolderOverride() { set_data_folder({}); }
};

std::string loaded_line(std::size_t count) {
    return "成功加载 " + std::to_string(count) + " 个数据点";
}

struct Loaded {
    std::optional<Bytes> values;
    Lines lines;
};

// The file lasts only for this call, while the results are moved out before the folder is removed.
// The fixed file name matters to the UTF-8 test, which expects it in the message.
Loaded load_text(const std::string& text) {
    TempFolder folder;
    const fs::path file = folder.write("pattern_rgba.c", text);
    PatternLoad load = load_pattern(file);
    return {std::move(load.bytes), std::move(load.lines)};
}

struct LoadCase {
    const char* name;
    std::string text;
    // Without a value the load is expected to fail. An empty list is different: the array was
    // found but held no literals.
    std::optional<Bytes> values;
    Lines lines;
};

TEST(PatternLoadTest, ReadsTheLiteralsBetweenTheBraces) {
    // The digits far exceed any integer type, yet the value is 255, so the range has to be judged
    // after the leading zeros are dropped.
    const std::string huge_zero_padded = "0x" + std::string(5000, '0') + "ff";
    // In the glued case, "0x0x12" gives 0 from "0x0" and the remaining "x12" has no prefix. "00x5"
    // gives 5 from its second zero on, and "0x1g0x2" gives 1, stops at the g, then gives 2.
    const std::array<LoadCase, 12> cases = {{
        {"well formed, header literal ignored",
         "/* 0x11 */\n" + marker + "6] = {\n  0x00, 0x7f, 0xff, 0xFF, 0xAb, 0x0001\n};\n",
         Bytes{0, 127, 255, 255, 171, 1},
         {loaded_line(6)}},
        {"upper-case X and bare 0x are not literals",
         marker + "] = { 0XFF, 0x, 0x1, 0xg };",
         Bytes{1},
         {loaded_line(1)}},
        {"literals in comments count",
         marker + "] = { 0x01, /* 0x02 */ 0x03 // 0x04\n };",
         Bytes{1, 2, 3, 4},
         {loaded_line(4)}},
        {"glued literals split as a left-to-right scan does",
         marker + "] = { 0x0x12 00x5 0x1g0x2 };",
         Bytes{0, 5, 1, 2},
         {loaded_line(4)}},
        {"the last closing brace ends the array",
         marker + "] = { 0x01 } 0x02 };",
         Bytes{1, 2},
         {loaded_line(2)}},
        {"the opening brace is searched from the marker",
         "{ 0x09 } " + marker + "1] = { 0x05 };",
         Bytes{5},
         {loaded_line(1)}},
        {"closing brace before the opening one gives no values",
         "/* } */ " + marker + "2] = { 0x01, 0x02",
         Bytes{},
         {loaded_line(0)}},
        {"UTF-8 text outside ASCII",
         "/* 背景图案 — ä */ " + marker + "1] = { 0x2a };",
         Bytes{42},
         {loaded_line(1)}},
        {"a long run of leading zeros is still one byte",
         marker + "1] = { " + huge_zero_padded + " };",
         Bytes{255},
         {loaded_line(1)}},
        {"no marker", "const unsigned char data[] = { 0x01 };", std::nullopt, {"未找到数组定义"}},
        {"empty file", "", std::nullopt, {"未找到数组定义"}},
        {"no opening brace after the marker",
         "{ " + marker + "1] = 0x01; }",
         std::nullopt,
         {"未找到数组开始符号"}},
    }};
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded loaded = load_text(c.text);
        EXPECT_EQ(loaded.values, c.values);
        EXPECT_EQ(loaded.lines, c.lines);
    }
    // The closing brace is looked for in the whole text. One that stands before the opening brace
    // leaves an empty range and a successful load of 0 values, as in the table above, while a text
    // with none at all fails.
    const Loaded unclosed = load_text(marker + "1] = { 0x01, 0x02");
    EXPECT_EQ(unclosed.values, std::nullopt);
    EXPECT_EQ(unclosed.lines, Lines{"未找到数组结束符号"});
}

TEST(PatternLoadTest, AValueAboveAByteFailsTheWholeLoad) {
    // The reported literal is the first one out of range. The long one is cut to 40 characters,
    // "0x" and 38 digits, before the dots.
    const std::array<std::pair<std::string, std::string>, 3> cases = {{
        {"0x01, 0x100, 0x02", "0x100"},
        {"0xFF, 0x1ff", "0x1ff"},
        // Far beyond any integer type; reported shortened.
        {"0x" + std::string(5000, 'f'), "0x" + std::string(38, 'f') + "..."},
    }};
    for (const auto& [body, reported] : cases) {
        SCOPED_TRACE(reported);
        const Loaded loaded = load_text(marker + "] = { " + body + " };");
        EXPECT_EQ(loaded.values, std::nullopt);
        // Each literal holds exactly one x, so this counts them all. For "0x01, 0x100, 0x02" it is
        // 3: the loader reports every literal found, then the one that fails.
        const std::size_t count = std::count(body.begin(), body.end(), 'x');
        EXPECT_EQ(loaded.lines,
                  (Lines{loaded_line(count), "加载文件时出错: byte value out of range 0..255: " + reported}));
    }
}

TEST(PatternLoadTest, TextThatIsNotUtf8FailsTheLoad) {
    const std::array<std::string, 7> bad = {
        "\xff",              // never valid
        "\x80",              // lone continuation byte
        "\xc0\xaf",          // overlong '/'
        "\xe0\x80\xaf",      // overlong three-byte form
        "\xed\xa0\x80",      // surrogate half
        "\xf4\x90\x80\x80",  // above U+10FFFF
        "\xe4\xb8",          // cut short at the end of the file
    };
    for (const std::string& bytes : bad) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        // The array is complete before the bad bytes begin, so the failure shows that the whole
        // text is checked and not just the part between the braces.
        const std::string head = marker + "1] = { 0x01 }; /* ";
        const Loaded loaded = load_text(head + bytes);
        EXPECT_EQ(loaded.values, std::nullopt);
        char expected[128];
        // The reported position is the first byte of the bad sequence. The head is 61 bytes long,
        // so "\xe4\xb8" gives byte 0xe4 at offset 61. Without the cast, a signed char would be
        // widened to 0xffffffe4.
        std::snprintf(expected, sizeof expected,
                      "pattern_rgba.c' is not UTF-8 text (byte 0x%02x at offset %zu)",
                      static_cast<unsigned char>(bytes[0]), head.size());
        ASSERT_EQ(loaded.lines.size(), 1u);
        // The folder's path changes with every call, so only the start and the end of the line are
        // compared.
        EXPECT_EQ(loaded.lines[0].rfind("加载文件时出错: '", 0), 0u) << loaded.lines[0];
        EXPECT_TRUE(loaded.lines[0].ends_with(expected)) << loaded.lines[0];
    }
}

TEST(PatternLoadTest, AFileThatCannotBeReadIsReported) {
    TempFolder folder;
    const fs::path missing = folder.path() / "pattern_rgba.c";
    const PatternLoad absent = load_pattern(missing);
    EXPECT_EQ(absent.bytes, std::nullopt);
    EXPECT_EQ(absent.lines,
              Lines{"加载文件时出错: cannot open '" + missing.string() + "': No such file or directory"});
    // A folder exists but holds no readable text, so the message says "cannot read" where a
    // missing file gives "cannot open".
    const PatternLoad folder_load = load_pattern(folder.path());
    EXPECT_EQ(folder_load.bytes, std::nullopt);
    EXPECT_EQ(folder_load.lines,
              Lines{"加载文件时出错: cannot read '" + folder.path().string() + "': Is a directory"});
}

// The reason glassgen names when the pattern cannot be used, one per cause.
TEST(PatternLoadTest, KeepsTheReasonOfAFailure) {
    // An empty reason means the pattern can be used. An array without values has a reason even
    // though its load succeeds with an empty list.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {marker + "2] = { 0x01, 0x02 };", ""},
        {"const unsigned char data[] = { 0x01 };", "it holds no '" + marker + "' array"},
        {"{ " + marker + "1] = 0x01; }", "its array has no '{'"},
        {marker + "1] = { 0x01, 0x02", "its array has no '}'"},
        {marker + "0] = { };", "its array holds no byte values"},
        {marker + "] = { 0x01, 0x100 };", "byte value out of range 0..255: 0x100"},
    };
    for (const auto& [text, problem] : cases) {
        SCOPED_TRACE(text);
        TempFolder folder;
        EXPECT_EQ(load_pattern(folder.write("pattern_rgba.c", text)).problem, problem);
    }
    TempFolder folder;
    const fs::path fifo = folder.path() / "pattern_rgba.c";
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here. The loader
    // has to look at the kind of file first, or this test would hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const PatternLoad load = load_pattern(fifo);
    EXPECT_EQ(load.bytes, std::nullopt);
    EXPECT_EQ(load.problem, "cannot open '" + fifo.string() + "': it is a FIFO, not a regular file");
}

// The loader against a regular-expression scan of the same text, on random
// texts made of the characters that matter.
TEST(PatternLoadTest, FindsTheSameLiteralsAsARegularExpressionScan) {
    // The fixed seed gives the same texts on every run with the same standard library, so a
    // failing round can be repeated.
    std::mt19937 random(20240611);
    // The repeated 0 and x make "0x" frequent. There are no braces, since a random one could move
    // the ends of the array and the two scans would then cover different text.
    const std::string alphabet = "0000xxxX19aAfFg, \n/*";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 60);
    const RE2 literal("(0x[0-9A-Fa-f]+)");
    for (int round = 0; round < 300; ++round) {
        std::string body;
        for (int n = length(random); n > 0; --n) {
            body += alphabet[pick(random)];
        }
        Bytes expected;
        bool too_big = false;
        re2::StringPiece rest(body);
        std::string match;
        // Each match is removed from the front of the view before the next search, so literals
        // come from left to right and never overlap.
        while (RE2::FindAndConsume(&rest, literal, &match)) {
            // The search starts after "0x". For "0x0019" it finds index 4 and leaves "19", which
            // is 25, and for "0x000" it finds nothing and the value is 0. More than two remaining
            // digits mean a value above 255, so std::stoul never sees a number that could
            // overflow.
            const std::size_t digits = match.find_first_not_of('0', 2);
            const std::string value = digits == std::string::npos ? "0" : match.substr(digits);
            if (value.size() > 2) {
                too_big = true;
            } else {
                expected.push_back(static_cast<std::uint8_t>(std::stoul(value, nullptr, 16)));
            }
        }
        SCOPED_TRACE(body);
        const Loaded loaded = load_text(marker + "] = {" + body + "};");
        if (too_big) {
            EXPECT_EQ(loaded.values, std::nullopt);
            // The two lines are the count and the error. The wording is covered by the test for
            // values above a byte.
            EXPECT_EQ(loaded.lines.size(), 2u);
        } else {
            EXPECT_EQ(loaded.values, expected);
        }
    }
}

TEST(PatternDataFolderTest, IsTheProgramsFolderUnlessOverridden) {
    // On Linux this link names the running executable, which gives the folder without asking the
    // code under test.
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
    // The build puts the data files beside every program, this one included.
    ASSERT_TRUE(fs::exists(program / "pattern_rgba.c"));
    EXPECT_EQ(data_folder(), program);
    EXPECT_EQ(get_c_file_path(), program / "pattern_rgba.c");
    {
        TempFolder folder;
        // Declared after the folder, so it is destroyed first and the setting never names a
        // removed folder. The inner scope ends both before the last check, which needs the
        // program's folder back.
        DataFolderOverride override(folder.path());
        EXPECT_EQ(data_folder(), folder.path());
        EXPECT_EQ(get_c_file_path(), folder.path() / "pattern_rgba.c");
    }
    EXPECT_EQ(data_folder(), program);
}

TEST(PatternDataTest, ShippedPatternIsAnOpaque400x400Picture) {
    const auto& data = PATTERN_RGBA_DATA();
    ASSERT_TRUE(data.has_value());
    ASSERT_EQ(data->size(), 640000u);
    // Four bytes make a pixel and the fourth is alpha, so the walk starts at 3. The size is 400 x
    // 400 x 4 = 640000 bytes.
    for (std::size_t i = 3; i < data->size(); i += 4) {
        ASSERT_EQ((*data)[i], 255) << "pixel " << i / 4;
    }
    EXPECT_EQ(get_pattern_image_dimensions(), std::make_pair(400, 400));
}

TEST(PatternDataTest, CopiesAreIndependent) {
    Bytes first = get_pattern_rgba_data();
    const Bytes second = get_pattern_rgba_data();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
    // Flipping all bits is certain to change the byte, whatever its value. The later comparisons
    // would then differ if this copy shared storage with the loaded pattern.
    first[0] ^= 0xff;
    first.resize(10);
    EXPECT_EQ(get_pattern_rgba_data(), second);
    EXPECT_EQ(*PATTERN_RGBA_DATA(), second);
}

// The pattern is loaded once per process, so its first use is checked in a
// process of its own, started by the death-test machinery.
class PatternFirstUseTest : public ::testing::Test {
protected:
    // This style starts the test program anew and runs the test again up to the death test, where
    // a plain fork would inherit a pattern loaded by an earlier test. The child thus builds its
    // own TempFolder, and its expected lines name that folder.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // Runs `use` in a fresh process with the data folder set to `folder`
    // (the program's folder when empty) and expects the load's console lines
    // and `use` to hold. The child's lines go to the error stream, which the
    // parent shows on failure.
    template <class Use>
    static void expect_first_use(const fs::path& folder, const Lines& expected, Use use) {
        EXPECT_EXIT(
            {
                const bool ok = [&] {
                    DataFolderOverride override(folder);
                    // The use has to come before the lines are read, because it is the load it
                    // sets off that is being checked.
                    const bool used = use();
                    for (const auto& line : pattern_load_lines()) {
                        std::cerr << "line: " << line << '\n';
                    }
                    return used && pattern_load_lines() == expected;
                }();
                std::error_code ec;
                if (!folder.empty()) {
                    fs::remove_all(folder, ec);  // exit() skips the owner's destructor
                }
                std::exit(ok ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
};

TEST_F(PatternFirstUseTest, LoadsOnceWithOneLine) {
    // Several accessors run before the comparison, so a second load that added its own line would
    // make the list too long.
    expect_first_use({}, {loaded_line(640000)}, [] {
        return get_pattern_image_dimensions() == std::make_pair(400, 400) &&
               get_pattern_rgba_data().size() == 640000 && PATTERN_RGBA_DATA()->size() == 640000 &&
               pattern_load_problem().empty();
    });
}

TEST_F(PatternFirstUseTest, AMissingPatternLeavesNothingToShow) {
    TempFolder folder;
    const fs::path missing = folder.path() / "pattern_rgba.c";
    expect_first_use(folder.path(),
                     {"加载文件时出错: cannot open '" + missing.string() + "': No such file or directory"},
                     [&] {
                         return !PATTERN_RGBA_DATA().has_value() && get_pattern_rgba_data().empty() &&
                                get_pattern_image_dimensions() == std::make_pair(0, 0) &&
                                pattern_load_problem() ==
                                    "cannot open '" + missing.string() + "': No such file or directory";
                     });
}

// Here the optional holds an empty list, unlike for a missing file. Callers that test only
// has_value() would take this pattern for usable, so the dimensions and the reason have to tell
// them.
TEST_F(PatternFirstUseTest, AnEmptyArrayHasNoDimensions) {
    TempFolder folder;
    folder.write("pattern_rgba.c", marker + "0] = { };\n");
    expect_first_use(folder.path(), {loaded_line(0)}, [] {
        return PATTERN_RGBA_DATA().has_value() && get_pattern_rgba_data().empty() &&
               get_pattern_image_dimensions() == std::make_pair(0, 0) &&
               pattern_load_problem() == "its array holds no byte values";
    });
}

}  // namespace
}  // namespace glass
