// The English of the core's messages: messages are translated, the values
// inside them (numbers, commands, file names) never are, and glassgen names
// a file with non-ASCII letters as it was given.
#include "english.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "glassgen_runner.h"

namespace {

using glass::console::in_english;
using glass::console::Start;
using glass::testing::Glassgen;
using glass::testing::read_text;

bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

TEST(InEnglish, TranslatesMessagesAndKeepsValues) {
    struct Case {
        std::string given;
        std::string english;
    };
    const std::vector<Case> cases = {
        {"解析命令失败: 未知命令格式: foo(1)", "cannot read the command: unknown command form: foo(1)"},
        // A value that reads like a message stays a value.
        {"解析命令失败: 未知命令格式: 未知错误(1)",
         "cannot read the command: unknown command form: 未知错误(1)"},
        {"不是有效的数字: '未知错误'", "not a valid number: '未知错误'"},
        {"解析命令 lineto(未知错误, 2) 时出错: 无效的数字: 未知错误",
         "cannot read the command lineto(未知错误, 2): not a valid number: 未知错误"},
        {"距离场渲染失败: 未知错误", "the distance field could not be drawn: unknown error"},
        {"距离场渲染失败: 描边宽度必须是大于0的有限数: -5.0",
         "the distance field could not be drawn: the stroke width must be a finite number above 0: -5.0"},
        {"'未知错误.svg' path 1 <path>: 路径验证失败: 路径必须以move命令开始",
         "'未知错误.svg' path 1 <path>: the path does not check: a path must start with move"},
        {"中心路径点过多: 12 个命令约 3000000 个点 (最多2000000个)",
         "too many centre path points: 12 commands, about 3000000 points (at most 2000000)"},
        {"距离场尺寸超出范围: 70000 x 3 (每边最多65535)",
         "distance field size out of range: 70000 x 3 (at most 65535 a side)"},
        {"渲染统计:\n  总像素: 1,000\n  平均透明度: 12.5\n",
         "Rendering statistics:\n  pixels: 1,000\n  mean alpha: 12.5\n"},
        {"DEBUG: 起点cap点(100, 85): projection_length=-3.00, 应该绘制: True, 实际绘制: True",
         "DEBUG: start cap pixel (100, 85): projection_length=-3.00, should paint: True, painted: True"},
        {"First path validation: 路径必须以move命令开始",
         "First path validation: a path must start with move"},
        {"  glass::GlassError: 路径坐标不是有限数值: (inf, 0.0)",
         "  glass::GlassError: a path coordinate is not a finite number: (inf, 0.0)"},
        // The program's own words before a message stay as they are.
        {"Error: 描边宽度必须是大于0的有限数: -5.0",
         "Error: the stroke width must be a finite number above 0: -5.0"},
        {"Not saved: 没有路径命令", "Not saved: no path commands"},
        // Lines that are no message are left alone, file names above all.
        {"made 未知错误.bin", "made 未知错误.bin"},
        {"cannot open '未知错误.svg': No such file or directory",
         "cannot open '未知错误.svg': No such file or directory"},
        {"未知错误.bin", "未知错误.bin"},
        {"没有路径命令 again", "没有路径命令 again"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(in_english(c.given), c.english) << c.given;
    }
}

// Console lines: only a line that is a message as a whole is translated, so
// a name after the line's own words stays as it is, whatever it reads like.
TEST(InEnglish, ConsoleLinesTranslateWholeMessagesOnly) {
    using glass::console::messages_in_english;
    EXPECT_EQ(messages_in_english("没有路径命令", Start::capital), "No path commands");
    EXPECT_EQ(messages_in_english("Working folder: 未知错误"), "Working folder: 未知错误");
    EXPECT_EQ(messages_in_english("  File: 没有路径命令"), "  File: 没有路径命令");
    EXPECT_EQ(in_english("Not saved: 没有路径命令"), "Not saved: no path commands");
}

TEST(InEnglish, ALineOfItsOwnStartsWithACapital) {
    EXPECT_EQ(in_english("没有路径命令", Start::capital), "No path commands");
    EXPECT_EQ(in_english("没有路径命令"), "no path commands");
    // A value at the start is never changed.
    EXPECT_EQ(in_english("'a.svg' path 1 <path>: 路径验证失败: 路径为空", Start::capital),
              "'a.svg' path 1 <path>: the path does not check: the path is empty");
    EXPECT_EQ(in_english("nomove.svg path 1: 路径验证失败: 路径为空", Start::capital),
              "nomove.svg path 1: the path does not check: the path is empty");
    EXPECT_EQ(in_english("made x.bin", Start::capital), "made x.bin");
}

// glassgen names every file as it was given, whatever letters it holds and
// whichever message it looks like; the rest of each line is English.
TEST_F(Glassgen, NamesFilesAsGivenInEnglish) {
    const std::string circle =
        R"({"format": "velmora-glass-recipe", "version": 1, "shape": "circle", "radius": 3})";
    std::ofstream(path("未知错误.json")) << circle;
    std::ofstream(path("没有路径命令")) << "not a glass file";
    std::ofstream(path("манифест.json"))
        << R"({"glasses": [{"output": "未知错误.bin", "recipe": "未知错误.json"}]})";
    std::ofstream(path("路径.svg")) << R"(<svg xmlns="http://www.w3.org/2000/svg"><path d="L 3 3 Z"/></svg>)";
    struct Case {
        std::string args;
        std::string name;  // the file name a line must hold as given
        bool to_stdout;
    };
    const std::vector<Case> cases = {
        {"svg 未知错误.svg -o a.bin", "'未知错误.svg'", false},
        {"svg 路径.svg -o a.bin", "'路径.svg'", false},
        {"build манифест.json", "made 未知错误.bin", true},
        {"info 没有路径命令", "'没有路径命令'", false},
        {"make 未知错误.json -o 未知错误.bin", "", false},
        {"info 未知错误.bin", "", true},
        {"info --json 未知错误.bin", "\"未知错误.bin\"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        run(c.args);
        const std::string out = read_text(path("stdout.bin"));
        const std::string err = read_text(path("stderr.txt"));
        if (!c.name.empty()) {
            EXPECT_NE((c.to_stdout ? out : err).find(c.name), std::string::npos) << out << err;
        }
        for (const std::string& text : {out, err}) {
            std::string rest = text;
            for (const std::string name : {"未知错误", "没有路径命令", "манифест", "路径"}) {
                for (std::size_t at = rest.find(name); at != std::string::npos; at = rest.find(name)) {
                    rest.erase(at, name.size());
                }
            }
            EXPECT_TRUE(is_ascii(rest)) << text;
        }
    }
}

}  // namespace
