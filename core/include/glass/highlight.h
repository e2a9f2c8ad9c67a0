#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace glass {

// The light an optical glass reflects toward the viewer: one alpha byte per
// glass pixel (0: no light), the glass's width x height, rows from the top.
// It is kept beside the glass, never inside it.
struct Highlight {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;

    friend bool operator==(const Highlight&, const Highlight&) = default;
};

// The highlight file: two magic bytes 0x00 0x89, width and height as
// little-endian 16-bit words, then width x height bytes.
inline constexpr std::size_t highlight_header_size = 6;
inline constexpr std::uint8_t highlight_magic = 0x89;

// The file's bytes of a highlight whose alpha holds width x height bytes.
std::vector<std::uint8_t> highlight_file_bytes(const Highlight& highlight);

// Why some bytes are not a highlight file: one line, as for a glass file.
struct HighlightFileError {
    std::string message;
};

// Checks bytes as a highlight file: the magic, and a length of exactly
// 6 + width x height. Never reads outside the span.
std::variant<Highlight, HighlightFileError> read_highlight_bytes(std::span<const std::uint8_t> bytes);

// The same on a file; a file that cannot be read is an error with the
// system's reason.
std::variant<Highlight, HighlightFileError> read_highlight_file(const std::filesystem::path& path);

// Where the highlight of a glass file lies: "NAME.highlight.bin" beside
// "NAME.bin" (".highlight" before the extension, which it keeps; "NAME"
// without one gets "NAME.highlight").
std::filesystem::path highlight_path(const std::filesystem::path& glass_file);

// One colour channel c of maximum m under white at alpha a:
// c + ((m - c) * a + 127) / 255, in unsigned arithmetic.
constexpr unsigned lit_channel(unsigned c, unsigned m, unsigned a) {
    return c + ((m - c) * a + 127U) / 255U;
}

}  // namespace glass
