#include "glass/glass_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "files/text_file.h"
#include "glass/errors.h"
#include "glass/glass_compress.h"
#include "support/user_text.h"

namespace glass {
namespace {

std::string hex_byte(std::uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// Low byte first: 0x90 0x01 gives 0x190, or 400. The result lies in 0 to 65535, and the caller
// must make sure that at + 1 is still inside the header.
int word_at(std::span<const std::uint8_t> header, std::size_t at) {
    return header[at] | (header[at + 1] << 8);
}

// Two bytes per pixel after the header, so 400 x 400 gives 14 + 320,000 = 320,014. The 64-bit
// factors keep even 65535 x 65535 from overflowing.
unsigned long long expected_length(std::span<const std::uint8_t> header) {
    return GlassBuffer::header_size + 2ULL * static_cast<unsigned long long>(word_at(header, 2)) *
                                          static_cast<unsigned long long>(word_at(header, 4));
}

std::string short_header(std::size_t length) {
    return "length " + grouped_thousands(static_cast<long long>(length)) +
           " bytes, shorter than the 14-byte header";
}

// The first thing wrong with a whole 14-byte header, if any.
std::optional<std::string> header_problem(std::span<const std::uint8_t> header) {
    if (header[0] != 0x00 || header[1] != GlassBuffer::magic) {
        return "magic bytes " + hex_byte(header[0]) + " " + hex_byte(header[1]) +
               " at offset 0, expected 0x00 0x88";
    }
    // Offsets 6 to 9 must be zero; the lowest one that is not gets named.
    for (std::size_t at = 6; at < 10; ++at) {
        if (header[at] != 0) {
            return "reserved byte at offset " + std::to_string(at) + " is " + hex_byte(header[at]) +
                   ", expected 0x00";
        }
    }
    const int width = word_at(header, 2);
    const int height = word_at(header, 4);
    // The centre is half the size rounded down, so a width of 401 expects column 200.
    if (const int cx = word_at(header, 10); cx != width / 2) {
        return "centre column at offset 10 is " + std::to_string(cx) + ", expected " +
               std::to_string(width / 2) + " for width " + std::to_string(width);
    }
    if (const int cy = word_at(header, 12); cy != height / 2) {
        return "centre row at offset 12 is " + std::to_string(cy) + ", expected " +
               std::to_string(height / 2) + " for height " + std::to_string(height);
    }
    // Refused from the header, so a claim of 65535 x 65535 reads nothing more.
    if (const long long pixels = static_cast<long long>(width) * height; pixels > max_glass_cells) {
        return "a " + std::to_string(width) + " x " + std::to_string(height) + " glass has " +
               grouped_thousands(pixels) + " pixels; at most " +
               grouped_thousands(static_cast<long long>(max_glass_cells)) + " (4096 x 4096) are read";
    }
    return std::nullopt;
}

// The stream reader passes the total it counted, so the message gives the real length even where
// the surplus bytes were never kept.
std::string length_problem(unsigned long long length, std::span<const std::uint8_t> header) {
    return "length " + grouped_thousands(static_cast<long long>(length)) + " bytes, expected " +
           grouped_thousands(static_cast<long long>(expected_length(header))) + " for " +
           std::to_string(word_at(header, 2)) + " x " + std::to_string(word_at(header, 4));
}

GlassFileError read_error(const std::string& what, int code) {
    return {what + ": " + std::strerror(code)};
}

}  // namespace

GlassFileResult read_glass_bytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 2 && bytes[0] == 0x00 && bytes[1] == compressed_glass_magic) {
        return decompress_glass(bytes);
    }
    if (bytes.size() < GlassBuffer::header_size) {
        return GlassFileError{short_header(bytes.size())};
    }
    const auto header = bytes.first(GlassBuffer::header_size);
    if (auto problem = header_problem(header)) {
        return GlassFileError{*std::move(problem)};
    }
    if (bytes.size() != expected_length(header)) {
        return GlassFileError{length_problem(bytes.size(), header)};
    }
    try {
        return GlassBuffer::from_bytes({bytes.begin(), bytes.end()});
    } catch (const std::bad_alloc&) {
        return GlassFileError{"not enough memory for " +
                              grouped_thousands(static_cast<long long>(bytes.size())) + " bytes"};
    }
}

GlassFileResult read_glass_stream(std::FILE* stream) {
    StoredGlass stored;
    return read_glass_stream(stream, stored);
}

GlassFileResult read_glass_stream(std::FILE* stream, StoredGlass& stored) {
    constexpr std::size_t chunk = std::size_t{1} << 16;
    std::vector<std::uint8_t> bytes;
    // Reads up to `wanted` bytes in all; false on a read failure.
    auto fill = [&](unsigned long long wanted) {
        while (bytes.size() < wanted) {
            const std::size_t before = bytes.size();
            const std::size_t step =
                static_cast<std::size_t>(std::min<unsigned long long>(chunk, wanted - before));
            bytes.resize(before + step);
            const std::size_t got = std::fread(bytes.data() + before, 1, step, stream);
            bytes.resize(before + got);
            if (got < step) {
                return !std::ferror(stream);
            }
        }
        return true;
    };

    errno = 0;
    try {
        if (!fill(GlassBuffer::header_size)) {
            return read_error("cannot read", errno);
        }
        if (bytes.size() < GlassBuffer::header_size) {
            return GlassFileError{short_header(bytes.size())};
        }
        const std::vector<std::uint8_t> header(bytes.begin(), bytes.end());
        if (header[0] == 0x00 && header[1] == compressed_glass_magic) {
            // A compressed glass is no larger than the raw one it holds.
            if (!fill(GlassBuffer::header_size + 2ULL * max_glass_cells + 1)) {
                return read_error("cannot read", errno);
            }
            GlassFileResult glass = decompress_glass(bytes);
            if (std::holds_alternative<GlassBuffer>(glass)) {
                stored = {true, bytes.size()};
            }
            return glass;
        }
        if (auto problem = header_problem(header)) {
            return GlassFileError{*std::move(problem)};
        }
        const unsigned long long expected = expected_length(header);
        if (!fill(expected)) {
            return read_error("cannot read", errno);
        }
        // Whatever follows the data only needs counting.
        unsigned long long length = bytes.size();
        if (length == expected) {
            std::vector<std::uint8_t> rest(chunk);
            for (;;) {
                const std::size_t got = std::fread(rest.data(), 1, rest.size(), stream);
                length += got;
                if (got < rest.size()) {
                    break;
                }
            }
            if (std::ferror(stream)) {
                return read_error("cannot read", errno);
            }
        }
        if (length != expected) {
            return GlassFileError{length_problem(length, header)};
        }
        stored = {false, length};
        return GlassBuffer::from_bytes(std::move(bytes));
    } catch (const std::bad_alloc&) {
        return GlassFileError{"not enough memory to read the glass"};
    }
}

GlassFileResult read_glass_file(const std::filesystem::path& path) {
    StoredGlass stored;
    return read_glass_file(path, stored);
}

GlassFileResult read_glass_file(const std::filesystem::path& path, StoredGlass& stored) {
    std::string problem;
    const OpenedFile file = open_regular_file(path, problem);
    if (!file) {
        return GlassFileError{"cannot open: " + problem};
    }
    return read_glass_stream(file.get(), stored);
}

GlassStatistics glass_statistics(const GlassBuffer& glass) {
    if (!glass.complete()) {
        throw GlassError("the glass holds fewer pairs than its header announces");
    }
    GlassStatistics s;
    s.width = glass.width();
    s.height = glass.height();
    s.center_x = glass.center_x();
    s.center_y = glass.center_y();
    s.pixels = static_cast<long long>(s.width) * s.height;
    // Without pixels there is no first pair to start the ranges from, so the remaining fields keep
    // their defaults.
    if (s.pixels == 0) {
        return s;
    }
    const std::uint8_t* pair = glass.pair_data();
    // Starting from the first pair instead of zero matters when the values share a sign: a glass
    // whose dx runs from 3 to 9 must report a minimum of 3. The bytes are signed, so 0xFF counts
    // as -1.
    s.dx_min = s.dx_max = static_cast<std::int8_t>(pair[0]);
    s.dy_min = s.dy_max = static_cast<std::int8_t>(pair[1]);
    // Below every possible square, so the first pixel is taken even in a glass of zeros. The
    // strict comparison then keeps the earliest pixel in row order when several are equally long.
    int largest_square = -1;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x, pair += 2) {
            const int dx = static_cast<std::int8_t>(pair[0]);
            const int dy = static_cast<std::int8_t>(pair[1]);
            if (dx != 0 || dy != 0) {
                ++s.nonzero_pixels;
            }
            s.dx_min = std::min(s.dx_min, dx);
            s.dx_max = std::max(s.dx_max, dx);
            s.dy_min = std::min(s.dy_min, dy);
            s.dy_max = std::max(s.dy_max, dy);
            // Whole squares compare exactly; the root is taken once.
            if (const int square = dx * dx + dy * dy; square > largest_square) {
                largest_square = square;
                s.largest_x = x;
                s.largest_y = y;
                s.largest_dx = dx;
                s.largest_dy = dy;
            }
        }
    }
    s.largest_length = std::sqrt(static_cast<double>(largest_square));
    return s;
}

// Draws dx as red and dy as green around a neutral 128, with blue fixed at 128 and full opacity,
// so a pixel that is not displaced comes out mid-grey.
RgbaImage displacement_map(const GlassBuffer& glass) {
    if (!glass.complete()) {
        throw GlassError("the glass holds fewer pairs than its header announces");
    }
    RgbaImage picture = RgbaImage::filled(glass.width(), glass.height(), 128, 128, 128, 255);
    const std::uint8_t* pair = glass.pair_data();
    std::uint8_t* pixel = picture.pixels.data();
    const std::size_t pixels =
        static_cast<std::size_t>(glass.width()) * static_cast<std::size_t>(glass.height());
    for (std::size_t i = 0; i < pixels; ++i, pair += 2, pixel += 4) {
        // A signed byte spans -128 to 127, so the sum stays within 0 to 255 and never wraps: 0xF6
        // is -10 and becomes 118.
        pixel[0] = static_cast<std::uint8_t>(128 + static_cast<std::int8_t>(pair[0]));
        pixel[1] = static_cast<std::uint8_t>(128 + static_cast<std::int8_t>(pair[1]));
    }
    return picture;
}

}  // namespace glass
