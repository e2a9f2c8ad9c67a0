/*
 * Locates the pattern file, pulls the hexadecimal byte values out of the C array in its text, and
 * keeps one load of it for the rest of the run. Console lines and the reason for a failure are
 * collected in a PatternLoad instead of being printed. The accessors at the end share the cached
 * load, so the data folder has to be set before the first of them is called; a later change does
 * not reload the pattern.
 */
#include "data/pattern_data.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "files/text_file.h"
#include "support/user_text.h"

#ifndef GLASS_INSTALL_DATADIR
#define GLASS_INSTALL_DATADIR "share/velmora-glass"
#endif

namespace glass {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view pattern_file_name = "pattern_rgba.c";
constexpr std::string_view array_marker = "static const unsigned char _acpattern_rgba[";

fs::path& folder_override() {
    // A local static is built on first use, so the override works even when called during the
    // start-up of another source file.
    static fs::path folder;
    return folder;
}

fs::path program_folder() {
    std::error_code ec;
    // On Linux this link names the running executable. If it cannot be read, the current folder
    // stands in.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) {
        return fs::current_path(ec);
    }
    return exe.parent_path();
}

// A load failure whose text becomes the "加载文件时出错: {e}" line.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Digit values of the hexadecimal digits, -1 for every other byte.
constexpr std::array<std::int8_t, 256> hex_digits = [] {
    std::array<std::int8_t, 256> table{};
    // The table starts out as zeros, which would make every byte look like the digit 0.
    table.fill(-1);
    for (int c = 0; c < 10; ++c) {
        table['0' + c] = static_cast<std::int8_t>(c);
    }
    for (int c = 0; c < 6; ++c) {
        table['a' + c] = static_cast<std::int8_t>(10 + c);
        table['A' + c] = static_cast<std::int8_t>(10 + c);
    }
    return table;
}();

int hex_value(char c) {
    // char may be signed, so without the cast bytes from 0x80 up would give a negative index.
    return hex_digits[static_cast<unsigned char>(c)];
}

struct ScanResult {
    std::vector<std::uint8_t> bytes;
    // Counts the literals above 255 too, although `bytes` leaves them out.
    std::size_t count = 0;
    std::string first_too_big;  // the first literal above 255, shortened
};

// Every leftmost, longest match of 0x[0-9A-Fa-f]+ from left to right, the
// same matches a regular-expression scan finds. Values are only followed up
// to 256, so a literal of any length cannot overflow.
ScanResult scan_hex_literals(std::string_view body) {
    ScanResult result;
    // A literal with its comma, such as "0x1f,", takes five characters; this is only an estimate
    // to save reallocations.
    result.bytes.reserve(body.size() / 5);
    const std::size_t n = body.size();
    std::size_t i = 0;
    while (i + 2 < n) {
        if (body[i] != '0' || body[i + 1] != 'x' || hex_value(body[i + 2]) < 0) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        unsigned value = 0;
        std::size_t j = i + 2;
        for (int digit; j < n && (digit = hex_value(body[j])) >= 0; ++j) {
            // 0x100 goes 1, 16, 256 and then stops growing. The largest value reachable is 255 *
            // 16 + 15 = 4095, and leading zeros do no harm: 0x00ff is still 255.
            if (value <= 255) {
                value = value * 16 + static_cast<unsigned>(digit);
            }
        }
        ++result.count;
        if (value > 255) {
            if (result.first_too_big.empty()) {
                result.first_too_big = excerpt(body.substr(start, j - start));
            }
        } else {
            result.bytes.push_back(static_cast<std::uint8_t>(value));
        }
        // Scanning resumes after the last digit, so matches never overlap.
        i = j;
    }
    return result;
}

}  // namespace

std::filesystem::path data_folder() {
    // The override is returned as it is, without a check that the folder exists.
    if (!folder_override().empty()) {
        return folder_override();
    }
    const fs::path program = program_folder();
    std::error_code ec;
    if (fs::exists(program / pattern_file_name, ec)) {
        return program;
    }
    // If the data directory is an absolute path, the / operator drops everything before it.
    const fs::path installed = (program / ".." / GLASS_INSTALL_DATADIR).lexically_normal();
    if (fs::is_directory(installed, ec)) {
        return installed;
    }
    // With no data found anywhere, a later open error names the path beside the program.
    return program;
}

void set_data_folder(std::filesystem::path folder) {
    folder_override() = std::move(folder);
}

std::filesystem::path get_c_file_path() {
    return data_folder() / pattern_file_name;
}

namespace {

void failed(PatternLoad& load, const char* console_line, std::string reason) {
    load.lines.emplace_back(console_line);
    load.problem = std::move(reason);
}

// The steps of pattern_rgba_from_text, into `load`.
void pattern_from_text(std::string_view text, PatternLoad& load) {
    const std::size_t marker = text.find(array_marker);
    if (marker == std::string::npos) {
        return failed(load, "未找到数组定义", "it holds no '" + std::string(array_marker) + "' array");
    }
    const std::size_t open = text.find('{', marker);
    if (open == std::string::npos) {
        return failed(load, "未找到数组开始符号", "its array has no '{'");
    }
    const std::size_t close = text.rfind('}');
    if (close == std::string::npos) {
        return failed(load, "未找到数组结束符号", "its array has no '}'");
    }
    // A last '}' that lies before the '{' gives an empty body, which ends as an array without byte
    // values.
    const std::string_view body = close > open ? text.substr(open + 1, close - open - 1) : std::string_view();

    ScanResult scan = scan_hex_literals(body);
    // This line is added before the range check, so a load with an oversized value reports the
    // count and then the error.
    load.lines.push_back("成功加载 " + std::to_string(scan.count) + " 个数据点");
    if (!scan.first_too_big.empty()) {
        throw LoadError("byte value out of range 0..255: " + scan.first_too_big);
    }
    if (scan.bytes.empty()) {
        load.problem = "its array holds no byte values";
    }
    // An array without literals leaves an empty vector here, not an absent one; only `problem`
    // tells the reader why.
    load.bytes = std::move(scan.bytes);
}

const PatternLoad& shipped_pattern() {
    // The path is resolved once, when this static is first initialised, and concurrent first
    // callers wait for that one load.
    static const PatternLoad loaded = load_pattern(get_c_file_path());
    return loaded;
}

}  // namespace

PatternLoad pattern_rgba_from_text(std::string_view text) {
    PatternLoad load;
    pattern_from_text(text, load);
    return load;
}

PatternLoad load_pattern(const std::filesystem::path& path) {
    PatternLoad load;
    try {
        const MappedUtf8File file(path);
        // Everything put into `load` is owned by it, so the mapping can end with this block.
        pattern_from_text(file.text(), load);
    } catch (const std::exception& e) {
        // `load` lives outside the try block, so lines added before the exception are kept.
        load.lines.push_back(std::string("加载文件时出错: ") + e.what());
        load.bytes.reset();
        load.problem = e.what();
    }
    return load;
}

const std::optional<std::vector<std::uint8_t>>& PATTERN_RGBA_DATA() {
    return shipped_pattern().bytes;
}

std::string pattern_load_problem() {
    return shipped_pattern().problem;
}

const std::vector<std::string>& pattern_load_lines() {
    return shipped_pattern().lines;
}

std::vector<std::uint8_t> get_pattern_rgba_data() {
    const auto& data = PATTERN_RGBA_DATA();
    return data ? *data : std::vector<std::uint8_t>();
}

std::pair<int, int> get_pattern_image_dimensions() {
    const auto& data = PATTERN_RGBA_DATA();
    if (!data || data->empty()) {
        return {0, 0};
    }
    // The size is fixed, not worked out from the number of bytes; prepare_pattern cuts or pads the
    // bytes to match a size.
    return {pattern_width, pattern_height};
}

}  // namespace glass
