#include "support/user_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fields/glass_distance_field.h"
#include "fields/glass_path_drawer.h"
#include "glass/errors.h"
#include "outlines/outline_glass_detail.h"
#include "outlines/vector_path.h"
#include "support/text_number.h"

namespace glass {
namespace {

TEST(Excerpt, KeepsShortTextAndCutsLongTextOnACharacter) {
    struct Case {
        std::string text;
        std::size_t characters;
        std::string expected;
    };
    // Each of these characters takes three bytes in UTF-8, so the 150-byte text tells counting
    // characters from counting bytes: the expected cut falls after 40 characters, at byte 120.
    std::string chinese;
    for (int i = 0; i < 50; ++i) {
        chinese += "中";
    }
    std::string forty_chinese;
    for (int i = 0; i < 40; ++i) {
        forty_chinese += "中";
    }
    const std::vector<Case> cases = {
        {"move(1,2)", excerpt_characters, "move(1,2)"},
        {"", excerpt_characters, ""},
        {std::string(40, 'a'), excerpt_characters, std::string(40, 'a')},
        {std::string(41, 'a'), excerpt_characters, std::string(40, 'a') + "..."},
        {chinese, excerpt_characters, forty_chinese + "..."},
        {"abcdef", 3, "abc..."},
        // Control characters and bytes that are not UTF-8 stay visible and on one line.
        {"a\nb\tc\x1b\x7f", excerpt_characters, "a\\x0ab\\x09c\\x1b\\x7f"},
        {"\xff\xfeok", excerpt_characters, "\\xff\\xfeok"},
        {"ab\xe4\xb8", excerpt_characters, "ab\\xe4\\xb8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(excerpt(c.text, c.characters), c.expected);
    }
}

// Names reach a terminal and JSON through printable(): whatever a terminal
// would obey is escaped, every other character stays.
TEST(Printable, EscapesWhatATerminalObeysAndKeepsTheRest) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"lens.bin", "lens.bin"},
        {"", ""},
        {"t\x1b]0;owned\x07.bin", "t\\x1b]0;owned\\x07.bin"},
        {"c\x1b[2J", "c\\x1b[2J"},
        // C1: CSI (U+009B) and NEL (U+0085), each as its two bytes.
        {"m\xc2\x9b"
         "31m",
         "m\\xc2\\x9b31m"},
        {"\xc2\x85\xc2\x80", "\\xc2\\x85\\xc2\\x80"},
        // U+00A0 and beyond are letters and signs, not controls.
        {"\xc2\xa0\xc3\xa4\xe7\x8e\xbb", "\xc2\xa0\xc3\xa4\xe7\x8e\xbb"},
        {"\xff\xfe.bin", "\\xff\\xfe.bin"},
        // A lone lead byte before a C1 pair.
        {"\xc2\xc2\x9b", "\\xc2\\xc2\\x9b"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"line\nfeed\r", "line\\x0afeed\\x0d"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(printable(text), shown);
        // The excerpt escapes alike, and cuts no escape in half.
        EXPECT_EQ(excerpt(text, 1000), shown);
    }
}

TEST(Excerpt, StrayContinuationBytesStayBounded) {
    // No byte here starts a character, so an excerpt that only counted lead bytes would run
    // through the whole megabyte.
    const std::string text(1 << 20, '\x80');
    const std::string shown = excerpt(text);
    // With a limit of 40 the bound is 4 * 4 * 41 + 3 = 659: four bytes a character, four output
    // characters for each escaped byte, one character to spare, and the dots.
    EXPECT_LE(shown.size(), 4u * 4u * (excerpt_characters + 1) + 3u);
    EXPECT_EQ(shown.substr(0, 4), "\\x80");
    EXPECT_TRUE(shown.ends_with("..."));
}

// What each reader says about a line of several megabytes: a bounded message
// that still starts the user's text as written.
TEST(Excerpt, EveryReaderQuotesTheStartOfALongLine) {
    struct Case {
        std::string reader;
        std::function<void()> read;
        std::string start;
    };
    const std::string junk(4 << 20, 'x');
    const std::string digits(10000, '9');
    const std::vector<Case> cases = {
        {"path command, unknown form", [&] { PathParser::parse_command("lineto[" + junk); },
         "解析命令失败: 未知命令格式: lineto[xxxxxxxx"},
        {"path command, not a number", [&] { PathParser::parse_command("move(" + junk + ", 1)"); },
         "解析命令失败: 无效的数字: xxxxxxxx"},
        {"path command, whole number beyond 64 bits",
         [&] { PathParser::parse_command("move(" + digits + ", 1)"); }, "整数超出64位范围: 99999999"},
        {"outline command, unknown form", [&] { VectorPath::parse_command_string("lineto(" + junk + ")"); },
         "无法解析命令: lineto(xxxxxxxx"},
        {"outline command, not a number",
         [&] { VectorPath::parse_command_string("move(1.2.3" + std::string(1 << 20, '4') + ", 1)"); },
         "无效的数字: 1.2.34444"},
        {"close-shape flow",
         [&] {
             GlassOutcome outcome;
             close_shape_glass({"move(0,0)", "lineto(" + junk + ")"}, 0.1, 1.0, outcome);
             throw GlassError(outcome.stopped()->line);
         },
         "解析命令 lineto(xxxxxxxx"},
        {"drawer command", [&] { canonical_drawer_command("moveto" + junk); },
         "not a drawer command: 'movetoxxxxxxxx"},
        {"real field", [&] { read_real("1" + junk); }, "不是有效的数字: '1xxxxxxxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        std::string message;
        try {
            c.read();
        } catch (const GlassError& e) {
            message = e.what();
        }
        ASSERT_FALSE(message.empty()) << "no error";
        EXPECT_NE(message.find(c.start), std::string::npos) << message;
        EXPECT_LT(message.size(), 250u) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
}

}  // namespace
}  // namespace glass
