#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace glass::detail {

// How write_file_atomically makes its temporary file: unnamed (O_TMPFILE)
// first, or named from the start, as on systems without unnamed files.
enum class Temporary { unnamed_first, named };

void write_file_atomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                           Temporary temporary);

}  // namespace glass::detail
