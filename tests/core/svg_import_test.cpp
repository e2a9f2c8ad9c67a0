#include "glass/svg_import.h"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "console_capture.h"
#include "glass/errors.h"

namespace glass {
namespace {

std::vector<std::string> lines_of(const VectorPath& path) {
    std::vector<std::string> lines;
    for (const auto& c : path.commands) {
        lines.push_back(svg_command_line(c));
    }
    return lines;
}

using Lines = std::vector<std::string>;

TEST(SvgParsePaths, FindsDoubleQuotedDataOfPathTags) {
    struct Case {
        std::string text;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {R"(<svg><path d="M0 0 L10 0 Z"/></svg>)", {"M0 0 L10 0 Z"}},
        {"<PATH fill=\"red\" D=\" \n M1 1\t \">", {"M1 1"}},
        {R"(<path d='M0 0'/>)", {}},
        {R"(<path d = "M0 0"/>)", {}},
        {R"(<path d="M0 0"/ >)", {"M0 0"}},
        {R"(<path id="a" d="M1 1" d="M2 2"/>)", {"M2 2"}},
        {R"(<path d="   "/><path d="M3 3"/>)", {"M3 3"}},
        {"<pathway\nd=\"M4 4\">", {"M4 4"}},
        {"<path\td=\"M5 5\"\n>", {"M5 5"}},
        {R"(<path data-d="M0 0"/>)", {}},
        {R"(<path id="x"> <g d="M1 1">)", {}},
        {R"(<path d="M1 1"><g/><path d="M2 2" />)", {"M1 1", "M2 2"}},
        {R"(<path d="M1 1 é 漢"/>)", {"M1 1 é 漢"}},
        {R"(<path d="M1 1")", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_svg_paths(c.text), c.expected) << c.text;
    }
}

TEST(SvgPathData, MakesCommandsFromSegments) {
    struct Case {
        std::string d;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"M10 20 L30 40 Z", {"move(10.0,20.0)", "lineto(30.0,40.0)", "end"}},
        {"m10 20 l30 40 z", {"move(10.0,20.0)", "lineto(30.0,40.0)", "end"}},
        {"M0 0 L1 0 Z M5 5 L6 5 Z",
         {"move(0.0,0.0)", "lineto(1.0,0.0)", "end", "move(5.0,5.0)", "lineto(6.0,5.0)", "end"}},
        {"M0 0 L1 1", {"move(0.0,0.0)", "lineto(1.0,1.0)", "end"}},
        {"", {"end"}},
        {"H 10 V 20", {"end"}},
        {"hello", {"end"}},
        {"M1 2 3 4", {"move(1.0,2.0)", "end"}},
        {"M0 0 H10 V10 L5 5 S1 2 3 4 T1 1 A1 1 0 0 1 3 3 Z", {"move(0.0,0.0)", "lineto(5.0,5.0)", "end"}},
        {"M0,0 C1 2 3 4 5", {"move(0.0,0.0)", "end"}},
        {"M0,0C1,2,3,4,5,6,7", {"move(0.0,0.0)", "bezierto(1.0,2.0,3.0,4.0,5.0,6.0)", "end"}},
        {"M0 0 Q1 2 3 4 Q5", {"move(0.0,0.0)", "quadto(1.0,2.0,3.0,4.0)", "end"}},
        {"M1E-5 2", {"move(1.0,-5.0)", "end"}},
        {"m1e-5 2", {"move(1.0,-5.0)", "end"}},
        {"M+1 .5", {"move(1.0,5.0)", "end"}},
        {"M1.5.5 2", {"move(1.5,5.0)", "end"}},
        {"M-1-2L3.-4.", {"move(-1.0,-2.0)", "lineto(3.0,-4.0)", "end"}},
        {"Z M1 2", {"end", "move(1.0,2.0)", "end"}},
        {"ZZ", {"end", "end"}},
        {"  junk M1 2 Zjunk 5", {"move(1.0,2.0)", "end"}},
        {"M\u0661 2 3", {"move(2.0,3.0)", "end"}},  // ASCII digits only
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lines_of(svg_path_to_vector_path(c.d)), c.expected) << c.d;
    }
}

// The path data reading written with the patterns themselves, the reference
// the scanners of svg_path_to_vector_path are checked against.
std::string reference_commands(const std::string& d) {
    std::string upper = d;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    static const RE2 segment("([MLHVCSQTAZ])[\\t\\n\\v\\f\\r ]*([^MLHVCSQTAZ]*)", RE2::Latin1);
    static const RE2 number("(-?[0-9]+\\.?[0-9]*)", RE2::Latin1);
    VectorPath path;
    re2::StringPiece input(upper);
    re2::StringPiece letter;
    re2::StringPiece params;
    while (RE2::FindAndConsume(&input, segment, &letter, &params)) {
        std::vector<double> v;
        re2::StringPiece rest(params);
        re2::StringPiece match;
        while (RE2::FindAndConsume(&rest, number, &match)) {
            v.push_back(*parse_plain_decimal(std::string_view(match.data(), match.size())));
        }
        const char c = letter[0];
        if (c == 'M' && v.size() >= 2) {
            path.add_command(MoveCommand{v[0], v[1]});
        } else if (c == 'L' && v.size() >= 2) {
            path.add_command(LineToCommand{v[0], v[1]});
        } else if (c == 'C' && v.size() >= 6) {
            path.add_command(BezierToCommand{v[0], v[1], v[2], v[3], v[4], v[5]});
        } else if (c == 'Q' && v.size() >= 4) {
            path.add_command(QuadraticToCommand{v[0], v[1], v[2], v[3]});
        } else if (c == 'Z') {
            path.add_command(EndCommand{});
        }
    }
    if (path.commands.empty() || !std::holds_alternative<EndCommand>(path.commands.back())) {
        path.add_command(EndCommand{});
    }
    return to_string(path.commands);
}

TEST(SvgPathData, ScannersFindWhatThePatternsFind) {
    const std::string alphabet = "0123456789012345.-.-+eE ,\t\nMLHVCSQTAZmlcqzx\xC3\xA9";
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; ++i) {
        std::string d;
        const auto length = rng() % 48;
        for (std::uint32_t k = 0; k < length; ++k) {
            d += alphabet[rng() % alphabet.size()];
        }
        ASSERT_EQ(to_string(svg_path_to_vector_path(d).commands), reference_commands(d)) << d;
    }
}

TEST(SvgPathData, KeepsFullValuesInThePath) {
    const VectorPath path = svg_path_to_vector_path("M12.34 -0.04 Q1.25 2.5 3 4");
    ASSERT_EQ(path.commands.size(), 3u);
    EXPECT_EQ(path.commands[0], (VectorCommand{MoveCommand{12.34, -0.04}}));
    EXPECT_EQ(path.commands[1], (VectorCommand{QuadraticToCommand{1.25, 2.5, 3, 4}}));
    EXPECT_EQ(lines_of(path), (Lines{"move(12.3,-0.0)", "quadto(1.2,2.5,3.0,4.0)", "end"}));
}

TEST(SvgCommandLines, OneDecimalRoundedFromTheBinaryValue) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {12.34, "12.3"}, {-0.04, "-0.0"},  {0.25, "0.2"},
        {0.75, "0.8"},   {0.35, "0.3"},    {0.05, "0.1"},
        {-2.5, "-2.5"},  {2.45, "2.5"},    {1e20, "100000000000000000000.0"},
        {nan, "nan"},    {inf, "inf"},     {-inf, "-inf"},
        {-0.0, "-0.0"},  {99.96, "100.0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_fixed1(c.value), c.text) << c.value;
    }
    EXPECT_EQ(format_fixed1(1.7976931348623157e308).size(), 311u);

    struct LineCase {
        VectorCommand command;
        const char* line;
    };
    const LineCase lines[] = {
        {MoveCommand{1, 2}, "move(1.0,2.0)"},
        {LineToCommand{-3.25, 4}, "lineto(-3.2,4.0)"},
        {BezierToCommand{1, 2, 3, 4, 5, 6}, "bezierto(1.0,2.0,3.0,4.0,5.0,6.0)"},
        {QuadraticToCommand{1, 2, 3, 4}, "quadto(1.0,2.0,3.0,4.0)"},
        {CubicToCommand{1, 2, 3, 4, 5, 6}, "cubicto(1.0,2.0,3.0,4.0,5.0,6.0)"},
        {EndCommand{}, "end"},
    };
    for (const auto& c : lines) {
        EXPECT_EQ(svg_command_line(c.command), c.line);
        // Every line reads back as the same kind of record.
        EXPECT_EQ(VectorPath::parse_command_string(c.line).index(), c.command.index()) << c.line;
    }
    EXPECT_EQ(VectorPath::parse_command_string("move(12.3,-0.0)"), (VectorCommand{MoveCommand{12.3, -0.0}}));
}

TEST(SvgImport, HugeAndStrangeTextParsesWithoutBacktracking) {
    // Tags that never close, a 20 MB segment of numbers, and nothing but letters.
    std::string open_tags;
    for (int i = 0; i < 200'000; ++i) {
        open_tags += "<path d=\"";
    }
    EXPECT_TRUE(parse_svg_paths(open_tags).empty());
    EXPECT_TRUE(parse_svg_paths(std::string(5'000'000, '<')).empty());

    std::string numbers = "M1 2";
    numbers.reserve(20u << 20);
    while (numbers.size() < (20u << 20)) {
        numbers += " 3.5 -4";
    }
    EXPECT_EQ(lines_of(svg_path_to_vector_path(numbers)), (Lines{"move(1.0,2.0)", "end"}));
    EXPECT_EQ(svg_path_to_vector_path(std::string(1'000'000, 'H')).commands.size(), 1u);

    std::string many;
    for (int i = 0; i < 100'000; ++i) {
        many += "L1 2 ";
    }
    EXPECT_EQ(svg_path_to_vector_path("M0 0 " + many).commands.size(), 100'002u);
    EXPECT_EQ(lines_of(svg_path_to_vector_path("M" + std::string(400, '9') + " 1")),
              (Lines{"move(inf,1.0)", "end"}));
}

TEST(SvgReport, DescribesEveryPath) {
    // The curves' controls lie inside the box of the on-curve points, so the
    // box is exact.
    const std::vector<VectorPath> paths = {
        svg_path_to_vector_path("M0 0 L30 40.25 Q30 0 10 10 C5 5 5 5 0 0 Z"),
        svg_path_to_vector_path("L1 1")};
    const std::string hyphens(60, '-');
    EXPECT_EQ(svg_paths_report(paths),
              "VectorPath 1:\n"
              "  Validation: Valid\n"
              "  Number of commands: 5\n"
              "  Bounding box: (0.0, 0.0) to (30.0, 40.2)\n"
              "  Center point: (15.0, 20.1)\n"
              "  Commands:\n"
              "    0: MoveCommand(0.0, 0.0) - Move pen to specified position\n"
              "    1: LineToCommand(30.0, 40.2) - Draw straight line to specified position\n"
              "    2: QuadraticToCommand(30.0, 0.0, 10.0, 10.0) - Draw quadratic Bezier curve\n"
              "    3: BezierToCommand(5.0, 5.0, 5.0, 5.0, 0.0, 0.0) - Draw cubic Bezier curve\n"
              "    4: EndCommand - Close path (draw straight line back to start point)\n" +
                  hyphens +
                  "\n\n"
                  "VectorPath 2:\n"
                  "  Validation: Invalid - 路径必须以move命令开始\n"
                  "  Number of commands: 2\n"
                  "  Bounding box: (0.0, 0.0) to (0.0, 0.0)\n"
                  "  Center point: (0.0, 0.0)\n"
                  "  Commands:\n"
                  "    0: LineToCommand(1.0, 1.0) - Draw straight line to specified position\n"
                  "    1: EndCommand - Close path (draw straight line back to start point)\n" +
                  hyphens + "\n\n");
    EXPECT_EQ(svg_paths_copy_text(paths),
              "VectorPath 1:\n"
              "  Validation: Valid\n"
              "  Commands: 5\n"
              "  Bounding box: (0.0, 0.0) to (30.0, 40.2)\n"
              "  Center: (15.0, 20.1)\n"
              "\n"
              "VectorPath 2:\n"
              "  Validation: Invalid - 路径必须以move命令开始\n"
              "  Commands: 2\n"
              "  Bounding box: (0.0, 0.0) to (0.0, 0.0)\n"
              "  Center: (0.0, 0.0)\n");
    EXPECT_EQ(svg_paths_report({}), "");
}

class SvgLoad : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("svg_load_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(SvgLoad, PrintsWhatItFoundAndReturnsTheFirstPathsLines) {
    const auto file = write("two.svg",
                            "<svg>\n<path d=\"M0 0 L10 0 L10 10 L0 10 L5 5 L1 1 Z\"/>\n"
                            "<path fill=\"none\" d=\"M1 1 Q2 2 3 3\"/></svg>");
    testing::ConsoleLines console;
    const SvgLoadResult result = load_svg_file(file);
    ASSERT_EQ(result.paths.size(), 2u);
    EXPECT_EQ(result.paths[1].commands.size(), 3u);
    const Lines lines = {"move(0.0,0.0)",
                         "lineto(10.0,0.0)",
                         "lineto(10.0,10.0)",
                         "lineto(0.0,10.0)",
                         "lineto(5.0,5.0)",
                         "lineto(1.0,1.0)",
                         "end"};
    EXPECT_EQ(result.commands, lines);
    EXPECT_EQ(console.out(), (Lines{"Selected SVG file: " + file.string(), "Found 2 path(s)",
                                    "Converted 7 commands to string format", "First path validation: Valid",
                                    "First path commands: 7", "  Command 0: move(0.0,0.0)",
                                    "  Command 1: lineto(10.0,0.0)", "  Command 2: lineto(10.0,10.0)",
                                    "  Command 3: lineto(0.0,10.0)", "  Command 4: lineto(5.0,5.0)"}));
}

TEST_F(SvgLoad, ReportsAnInvalidFirstPathAndKeepsIt) {
    const auto file = write("bad.svg", "<path d=\"L1 1\"/>");
    testing::ConsoleLines console;
    const SvgLoadResult result = load_svg_file(file);
    EXPECT_EQ(result.commands, (Lines{"lineto(1.0,1.0)", "end"}));
    EXPECT_EQ(console.out(), (Lines{"Selected SVG file: " + file.string(), "Found 1 path(s)",
                                    "Converted 2 commands to string format",
                                    "First path validation: 路径必须以move命令开始"}));
}

TEST_F(SvgLoad, FileWithoutPathsLeavesTheLinesAlone) {
    const auto file = write("none.svg", "\xEF\xBB\xBF<svg><path d=''/><path d=\"  \"/><rect/></svg>");
    testing::ConsoleLines console;
    const SvgLoadResult result = load_svg_file(file);
    EXPECT_TRUE(result.paths.empty());
    EXPECT_FALSE(result.commands.has_value());
    EXPECT_EQ(console.out(), (Lines{"Selected SVG file: " + file.string(), "Found 0 path(s)"}));
}

TEST_F(SvgLoad, AcceptsValidMultiByteText) {
    const auto file = write("utf8.svg", "<!-- 玻璃 \xF0\x9F\x98\x80 -->\n<path d=\"M1 2 L3 4\"/>");
    testing::ConsoleLines console;
    EXPECT_EQ(load_svg_file(file).commands, (Lines{"move(1.0,2.0)", "lineto(3.0,4.0)", "end"}));
}

TEST_F(SvgLoad, RefusesUnreadableAndNonUtf8Files) {
    const std::string utf16("\xFF\xFE<\0p\0a\0t\0h\0", 12);
    const std::vector<std::filesystem::path> files = {
        dir_ / "missing.svg",
        dir_,
        write("utf16.svg", utf16),
        write("lone.svg", "<path d=\"M1 1\"/>\x80"),
        write("overlong.svg", "\xC0\xAF"),
        write("surrogate.svg", "\xED\xA0\x80"),
        write("beyond.svg", "\xF4\x90\x80\x80"),
        write("f5.svg", "\xF5\x80\x80\x80"),
        write("truncated.svg", "<path d=\"M1 1\"/>\xE2\x82"),
    };
    for (const auto& file : files) {
        testing::ConsoleLines console;
        try {
            load_svg_file(file);
            ADD_FAILURE() << "loaded " << file;
        } catch (const GlassError& e) {
            EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
        }
        EXPECT_TRUE(console.out().empty()) << file;
    }
    EXPECT_EQ(svg_load_error_line("boom"), "Error loading SVG file: boom");
    EXPECT_EQ(svg_load_error_message("boom"), "Failed to load SVG file: boom");
}

TEST(SvgPathNumberTooLarge, NamesTheFirstUsedNumberBeyondARealAsWritten) {
    const std::string huge(10000, '9');
    const std::string finite(300, '9');
    struct Case {
        std::string d;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"M0 0 L" + huge + " 0 Z", huge},
        {"M0 0 L5 -" + huge + " L" + huge + " 1", "-" + huge},
        {"m0 0 l" + finite + " 0 z", std::nullopt},
        // Numbers that make no command do not count.
        {"M0 0 L" + huge + " Z", std::nullopt},
        {"M0 0 H" + huge + " L1 1 Z", std::nullopt},
        {"M0 0 L1 1 2 " + huge + " Z", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d.substr(0, 20));
        EXPECT_EQ(svg_path_number_too_large(c.d), c.expected);
    }
}

TEST_F(SvgLoad, NotesANumberTooLargeInTheFirstPathOnly) {
    const std::string huge(10000, '9');
    const auto file = write("huge.svg", "<path d=\"M0 0 L1 1 Z\"/><path d=\"M0 0 L" + huge + " 0\"/>");
    EXPECT_EQ(load_svg_file(file).first_path_too_large, std::nullopt);
    const auto first = write("first.svg", "<path d=\"M0 0 L" + huge + " 0\"/>");
    EXPECT_EQ(load_svg_file(first).first_path_too_large, huge);
}

}  // namespace
}  // namespace glass
