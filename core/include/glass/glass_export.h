#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace glass {

// Makes a valid C identifier from a file stem: characters other than letters,
// digits and '_' become '_', a leading digit gets a '_' in front, a C keyword
// gets a '_' behind, and an empty stem becomes "glass_data".
std::string c_identifier_from_stem(std::string_view stem);

// C source that a device build compiles as it is:
//   /* comment */
//   const unsigned char NAME[] = { 0x00, 0x88, ... };
//   const unsigned int NAME_len = N;
// The comment must not contain "*/" (it is replaced).
std::string to_c_source(std::span<const std::uint8_t> bytes, std::string_view name, std::string_view comment);

// Writes the bytes to a temporary file beside `target` and renames it into
// place, so a failed write never destroys an earlier file. Throws GlassError
// with the system's description of the failure.
void write_file_atomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

}  // namespace glass
