#include "files/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "glass/errors.h"
#include "support/utf8.h"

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
        {"utf-16le", std::string("\xff\xfem\0o\0", 6),
         "error: '" + (dir / "utf-16le").string() +
             "' is UTF-16 text (it starts with a UTF-16 byte-order mark); save it as UTF-8"},
        {"utf-16be", std::string("\xfe\xff\0m\0o", 6),
         "error: '" + (dir / "utf-16be").string() +
             "' is UTF-16 text (it starts with a UTF-16 byte-order mark); save it as UTF-8"},
        {"missing", "", "error: cannot open '" + (dir / "missing").string() + "': No such file or directory"},
        {"folder", "", "error: cannot read '" + (dir / "folder").string() + "': Is a directory"},
        // Nothing writes into the FIFO: opening it must not wait for a writer.
        {"fifo", "",
         "error: cannot open '" + (dir / "fifo").string() + "': it is a FIFO, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / c.name;
        if (std::string(c.name) == "folder") {
            fs::create_directories(path);
        } else if (std::string(c.name) == "fifo") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else if (std::string(c.name) != "missing") {
            std::ofstream(path, std::ios::binary) << c.bytes;
        }
        EXPECT_EQ(outcome([&] { return read_utf8_file(path); }), c.expected);
        EXPECT_EQ(outcome([&] { return std::string(MappedUtf8File(path).text()); }), c.expected);
    }
    fs::remove_all(dir);
}

// A device is refused before a byte is read, whatever the reader: /dev/zero
// would otherwise fill every reader up to its limit.
TEST(TextFileTest, OnlyRegularFilesAreRead) {
    const std::string refused =
        "error: cannot open '/dev/zero': it is a character device, not a regular file";
    EXPECT_EQ(outcome([] { return read_utf8_file("/dev/zero"); }), refused);
    EXPECT_EQ(outcome([] { return std::string(MappedUtf8File("/dev/zero").text()); }), refused);
    EXPECT_EQ(outcome([] { return std::to_string(read_file_bytes("/dev/zero").size()); }), refused);
    std::string problem;
    EXPECT_EQ(open_regular_file("/dev/null", problem), nullptr);
    EXPECT_EQ(problem, "it is a character device, not a regular file");
}

// A file above the limit is refused before it is read; a pipe once it gave
// more than the limit. The texts stay below a pipe's buffer, so the writer
// never waits for a reader that has given up.
TEST(TextFileTest, InputAboveTheLimitIsRefused) {
    const fs::path dir = fs::temp_directory_path() / ("text_file_limit_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path path = dir / "eleven";
    std::ofstream(path, std::ios::binary) << "0123456789a";
    const std::string too_big = "error: '" + path.string() + "' is 11 bytes; at most 10 bytes are read";
    EXPECT_EQ(outcome([&] { return read_utf8_file(path, 10); }), too_big);
    EXPECT_EQ(outcome([&] { return std::string(MappedUtf8File(path, 10).text()); }), too_big);
    EXPECT_EQ(outcome([&] { return read_utf8_file(path, 11); }), "text: 0123456789a");
    EXPECT_EQ(read_file_bytes(path, 11).size(), 11u);
    EXPECT_THROW(read_file_bytes(path, 10), GlassError);

    for (const std::size_t size : {std::size_t{10}, std::size_t{11}, std::size_t{5000}}) {
        SCOPED_TRACE(size);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        std::FILE* reader = ::fdopen(ends[0], "rb");
        std::thread writer([&] {
            const std::string text(size, 'y');
            (void)!::write(ends[1], text.data(), text.size());
            ::close(ends[1]);
        });
        const std::string got = outcome([&] { return read_utf8_stream(reader, "standard input", 10); });
        writer.join();
        std::fclose(reader);
        EXPECT_EQ(got, size <= 10
                           ? "text: " + std::string(size, 'y')
                           : "error: 'standard input' holds more than 10 bytes; at most 10 bytes are read");
    }
    fs::remove_all(dir);
}

TEST(TextLinesTest, AnyLineEndAndAByteOrderMark) {
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\n\r\n\rb\n\n", {"a", "", "", "", "b", ""}},
        {"\xEF\xBB\xBFmove(1, 2)\n", {"move(1, 2)"}},
        {"x\xEF\xBB\xBF", {"x\xEF\xBB\xBF"}},
        {"\r\n", {""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_lines(c.text), c.lines) << c.text;
    }
}

}  // namespace
}  // namespace glass
