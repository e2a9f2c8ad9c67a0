#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "glass/glass_buffer.h"
#include "glass/glass_file.h"

namespace glass {

// A compressed glass, the form the applier draws straight from flash
// (VELMORA_GLASS_PAIRS_RLE) and that a device may load from a file:
//   offset 0   0x00 0x8A (magic)
//   offset 2   width, 4 height: little-endian 16-bit words
//   offset 6   version, 1
//   offset 7   flags: 1 the right half mirrors the left (pair (W-1-x, y) is
//              (-dx, dy) of (x, y)), 2 the bottom half mirrors the top (pair
//              (x, H-1-y) is (dx, -dy) of (x, y)); only the first
//              ceil(W/2) columns and ceil(H/2) rows of a mirrored half are
//              stored
//   offset 8   largest |dx|, 9 largest |dy|; 10..11 zero
//   offset 12  the row index: one little-endian 32-bit offset per stored
//              row, into the runs that follow it (rows alike share theirs)
//   then the runs of each stored row, which make exactly its stored width:
//   a byte t below 0x80 is t + 1 pairs of (0, 0); from 0x80, t - 0x7F
//   pairs that follow as they are.
constexpr std::uint8_t compressed_glass_magic = 0x8A;
constexpr std::size_t compressed_glass_header_size = 12;

// The compressed form of a complete glass, mirrored wherever its pairs
// mirror exactly. Throws GlassError for an incomplete buffer.
std::vector<std::uint8_t> compress_glass(const GlassBuffer& glass);

// The glass a compressed glass holds, or the first thing wrong with it (a
// row index pointing outside, a run cut short or past its row, bytes left
// over). Never reads outside the span.
GlassFileResult decompress_glass(std::span<const std::uint8_t> bytes);

}  // namespace glass
