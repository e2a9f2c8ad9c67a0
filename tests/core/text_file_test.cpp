#include "glass/text_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "glass/errors.h"

namespace fs = std::filesystem;

namespace glass {
namespace {

std::string outcome(const std::function<std::string()>& read) {
    try {
        return "text: " + read();
    } catch (const GlassError& e) {
        return std::string("error: ") + e.what();
    }
}

// The ASCII fast paths hand over to the byte-wise check wherever the first
// non-ASCII byte falls.
TEST(TextFileTest, FindsTheFirstBadByteAtAnyOffset) {
    for (std::size_t at = 0; at < 80; ++at) {
        std::string text(90, 'a');
        text[at] = '\xFF';
        EXPECT_EQ(invalid_utf8_offset(text), at);
        // A valid two-byte character there, then a stray continuation byte.
        text.replace(at, 1, "\xC3\xA9");
        EXPECT_EQ(invalid_utf8_offset(text), std::string_view::npos) << at;
        text[85] = '\x80';
        EXPECT_EQ(invalid_utf8_offset(text), 85u) << at;
    }
}

// The mapped reader and the copying one agree on text and on every failure.
TEST(TextFileTest, MappedAndReadFilesAgree) {
    const fs::path dir = fs::temp_directory_path() / ("text_file_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string long_text(300000, 'x');
    struct Case {
        const char* name;
        std::string bytes;  // written to the file unless the name says otherwise
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"plain", "0x01, 0xff /* 图案 */", "text: 0x01, 0xff /* 图案 */"},
        {"long", long_text, "text: " + long_text},
        {"empty", "", "text: "},
        {"latin-1", "ab\xE9z",
         "error: '" + (dir / "latin-1").string() + "' is not UTF-8 text (byte 0xe9 at offset 2)"},
        {"missing", "", "error: cannot open '" + (dir / "missing").string() + "': No such file or directory"},
        {"folder", "", "error: cannot read '" + (dir / "folder").string() + "': Is a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / c.name;
        if (std::string(c.name) == "folder") {
            fs::create_directories(path);
        } else if (std::string(c.name) != "missing") {
            std::ofstream(path, std::ios::binary) << c.bytes;
        }
        EXPECT_EQ(outcome([&] { return read_utf8_file(path); }), c.expected);
        EXPECT_EQ(outcome([&] { return std::string(MappedUtf8File(path).text()); }), c.expected);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace glass
