#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glass {

// The background pattern is always 400 x 400 RGBA.
inline constexpr int pattern_width = 400;
inline constexpr int pattern_height = 400;

// The folder the data files ("pattern_rgba.c", "fg.png") are read from: the
// running program's own folder, or the installed data folder when the files
// are not beside the program.
std::filesystem::path data_folder();

// Points data_folder() somewhere else (tests, embedding). An empty path goes
// back to the program's own folder.
void set_data_folder(std::filesystem::path folder);

// Path of "pattern_rgba.c" in the data folder.
std::filesystem::path get_c_file_path();

// A load of the pattern file: its bytes, or nothing, and why there is no
// usable pattern, in English ("byte value out of range 0..255: 0x100",
// "cannot open '...': No such file or directory", "its array holds no byte
// values"); the problem is empty when the array holds bytes.
// `lines` are the console lines of the load, for the program to print: "成功加载
// {n} 个数据点" once the array is scanned, or what stopped it ("未找到数组定义",
// "加载文件时出错: {e}", ...).
struct PatternLoad {
    std::optional<std::vector<std::uint8_t>> bytes;
    std::string problem;
    std::vector<std::string> lines;
};

// Reads the byte values of the pattern's C array; no bytes on any failure.
PatternLoad load_pattern(const std::filesystem::path& path);

// Steps of the load after the file is read: the byte values of the C array
// in the text, with the same lines; throws std::runtime_error for a value
// above 255 (the loader reports it as a load error).
PatternLoad pattern_rgba_from_text(std::string_view text);

// Why the shipped pattern cannot be used: PatternLoad::problem of its load.
// Loads the pattern if that has not happened yet.
std::string pattern_load_problem();

// The console lines of the shipped pattern's load, for the program that uses
// the pattern first to print. Loads the pattern if that has not happened yet.
const std::vector<std::string>& pattern_load_lines();

// The pattern bytes, loaded once on first use; nothing when loading failed.
const std::optional<std::vector<std::uint8_t>>& PATTERN_RGBA_DATA();

// A new copy of the pattern bytes; empty when the pattern is absent.
std::vector<std::uint8_t> get_pattern_rgba_data();

// (400, 400) when the pattern holds at least one byte, else (0, 0).
std::pair<int, int> get_pattern_image_dimensions();

}  // namespace glass
