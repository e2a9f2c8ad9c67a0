#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "glass/file_write.h"

namespace glass {

// Makes a valid C identifier from a file stem that C does not reserve:
// characters other than letters, digits and '_' become '_', leading
// underscores are dropped, a leading digit gets "glass_" in front, a C
// keyword gets a '_' behind, and a stem left empty becomes "glass_data".
// Ordinary names stay as they are.
std::string c_identifier_from_stem(std::string_view stem);

// C source that a device build compiles as it is:
//   /* comment */
//   const unsigned char NAME[] = { 0x00, 0x88, ... };
//   const unsigned int NAME_len = N;
// The comment must not contain "*/" (it is replaced).
std::string to_c_source(std::span<const std::uint8_t> bytes, std::string_view name, std::string_view comment);

// The C source glassgen writes for a glass saved to `output`: the array is
// named after the file's stem ("glass_data" for an empty one) and the comment
// reads "Velmora glass: {description}; {W} x {H} pixels".
std::string glass_c_source(std::span<const std::uint8_t> glass, int width, int height,
                           const std::filesystem::path& output, std::string_view description);

}  // namespace glass
