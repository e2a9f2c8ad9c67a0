#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "glass/image.h"

namespace glass {

// PNG bytes of an RGBA picture (8 bits per channel, alpha kept). Throws
// GlassError for an empty picture, one whose bytes do not match its size, or
// when encoding fails.
std::vector<std::uint8_t> encode_png(const RgbaImage& picture);

// Writes the picture as a PNG file through write_file_atomically, so a failed
// write leaves an earlier file as it was. Throws GlassError.
void write_png_file(const std::filesystem::path& path, const RgbaImage& picture);

// Decodes PNG bytes of any colour type and bit depth into RGBA, 8 bits per
// channel. Pictures wider than max_width or taller than max_height are
// refused before any pixel is decoded. Throws GlassError naming what is wrong.
RgbaImage decode_png(std::span<const std::uint8_t> bytes, int max_width, int max_height);

// decode_png on the bytes of a file; also throws GlassError when the file
// cannot be read.
RgbaImage read_png_file(const std::filesystem::path& path, int max_width, int max_height);

}  // namespace glass
