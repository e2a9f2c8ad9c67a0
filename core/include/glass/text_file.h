#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace glass {

// Offset of the first byte that breaks strict UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF), or std::string_view::npos.
std::size_t invalid_utf8_offset(std::string_view text);

// The whole file as text, checked to be strict UTF-8. Throws GlassError:
// "cannot open '{path}': {reason}", "cannot read '{path}': {reason}" or
// "'{path}' is not UTF-8 text (byte 0x.. at offset N)".
std::string read_utf8_file(const std::filesystem::path& path);

// The whole file as bytes. Throws GlassError: "cannot open '{path}': {reason}"
// or "cannot read '{path}': {reason}".
std::vector<std::uint8_t> read_file_bytes(const std::filesystem::path& path);

}  // namespace glass
