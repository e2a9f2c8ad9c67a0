#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <variant>

#include "glass/glass_buffer.h"
#include "glass/image.h"

namespace glass {

// Why some bytes are not a glass file: one line naming what is wrong and
// where, for example "length 80,810 bytes, expected 80,816 for 201 x 201".
struct GlassFileError {
    std::string message;
};

using GlassFileResult = std::variant<GlassBuffer, GlassFileError>;

// Checks bytes as a glass file: at least the 14-byte header, magic 0x00 0x88,
// reserved bytes 6..9 zero, centre fields width / 2 and height / 2, and a
// length of exactly 14 + 2 * width * height. Gives the buffer, or the first
// thing that is wrong. Never reads outside the span, whatever the header says.
GlassFileResult read_glass_bytes(std::span<const std::uint8_t> bytes);

// The same checks on what an open stream holds from its current position to
// its end. Reads no more than the header announces (plus one chunk to measure
// a longer file), so a header claiming a huge glass costs nothing.
// A read failure is a GlassFileError too.
GlassFileResult read_glass_stream(std::FILE* stream);

// The same on a file; a file that cannot be opened or read is a
// GlassFileError with the system's reason.
GlassFileResult read_glass_file(const std::filesystem::path& path);

// How a glass file read without error held its glass: compressed or raw,
// in how many bytes.
struct StoredGlass {
    bool compressed = false;
    unsigned long long bytes = 0;
};

// read_glass_stream and read_glass_file, also telling how the glass was
// stored; `stored` is only set when the glass is read.
GlassFileResult read_glass_stream(std::FILE* stream, StoredGlass& stored);
GlassFileResult read_glass_file(const std::filesystem::path& path, StoredGlass& stored);

// What `glassgen info` reports of a complete glass.
struct GlassStatistics {
    int width = 0;
    int height = 0;
    int center_x = 0;
    int center_y = 0;
    long long pixels = 0;
    // Pixels whose pair is not (0, 0).
    long long nonzero_pixels = 0;
    // Ranges over every pixel; all 0 when the glass has no pixel.
    int dx_min = 0;
    int dx_max = 0;
    int dy_min = 0;
    int dy_max = 0;
    // The longest sqrt(dx^2 + dy^2), at the first pixel (row by row) that has it.
    double largest_length = 0.0;
    int largest_x = 0;
    int largest_y = 0;
    int largest_dx = 0;
    int largest_dy = 0;
};

// Statistics of a glass that holds every pair its header announces.
// Throws GlassError for an incomplete buffer.
GlassStatistics glass_statistics(const GlassBuffer& glass);

// The displacement itself as a picture of the glass's own size:
// R = 128 + dx, G = 128 + dy, B = 128, A = 255, so no offset is mid-grey.
// Throws GlassError for an incomplete buffer.
RgbaImage displacement_map(const GlassBuffer& glass);

}  // namespace glass
