/*
 * Packs a glass buffer into a header, a row index and run-coded rows, and unpacks it again.
 * compress_glass first looks for mirror symmetry, so that a half or a quarter of the pairs may be
 * enough to store, then codes the stored rows and lets rows with equal runs share one offset in
 * the index. decompress_glass checks the header and the index length before it allocates the
 * glass, expands the rows through their offsets, and negates dx or dy to rebuild the mirrored
 * parts. Both directions rely on one layout: numbers with the low byte first, offsets counted from
 * the end of the index.
 */
#include "glass/glass_compress.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>

#include "glass/errors.h"

namespace glass {
namespace {

using Pair = std::pair<int, int>;

// True when the right half is the left half reversed with dx negated. With an odd width the middle
// column is compared with itself, so it passes only where its dx is 0.
bool mirrors_across_columns(const GlassBuffer& glass) {
    for (int y = 0; y < glass.height(); ++y) {
        for (int x = 0; x < glass.width(); ++x) {
            const auto [dx, dy] = glass.pair(x, y);
            if (glass.pair(glass.width() - 1 - x, y) != Pair{-dx, dy}) {
                return false;
            }
        }
    }
    return true;
}

// Here dy changes sign and dx stays. The middle row of an odd height must have dy 0 throughout,
// which lets decompress_glass leave it as stored.
bool mirrors_across_rows(const GlassBuffer& glass) {
    for (int y = 0; y < glass.height(); ++y) {
        for (int x = 0; x < glass.width(); ++x) {
            const auto [dx, dy] = glass.pair(x, y);
            if (glass.pair(x, glass.height() - 1 - y) != Pair{dx, -dy}) {
                return false;
            }
        }
    }
    return true;
}

// The runs of the first `width` pairs of row y.
std::vector<std::uint8_t> row_runs(const GlassBuffer& glass, int y, int width) {
    // A token below 0x80 means token + 1 zero pairs and carries no data; one from 0x80 up means
    // token - 0x7F pairs, which follow as dx, dy bytes. Three zero pairs and then (3, -1) give 02
    // 80 03 FF.
    std::vector<std::uint8_t> runs;
    int x = 0;
    while (x < width) {
        int end = x;
        if (glass.pair(x, y) == Pair{0, 0}) {
            // The cap of 128 keeps each kind of token in its half of the byte: 128 zero pairs give
            // 0x7F, 128 others 0xFF. A longer run continues under a new token.
            while (end < width && end - x < 128 && glass.pair(end, y) == Pair{0, 0}) {
                ++end;
            }
            runs.push_back(static_cast<std::uint8_t>(end - x - 1));
        } else {
            while (end < width && end - x < 128 && glass.pair(end, y) != Pair{0, 0}) {
                ++end;
            }
            runs.push_back(static_cast<std::uint8_t>(0x7F + end - x));
            for (int i = x; i < end; ++i) {
                const auto [dx, dy] = glass.pair(i, y);
                runs.push_back(static_cast<std::uint8_t>(dx));
                runs.push_back(static_cast<std::uint8_t>(dy));
            }
        }
        x = end;
    }
    return runs;
}

// Overwrites bytes that must already exist, low byte first: 300 in two bytes becomes 2C 01.
void put_word(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The inverse of put_word. It checks no bounds, so the caller has to know that at + count lies
// within the bytes.
std::uint32_t word_at(std::span<const std::uint8_t> bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    }
    return value;
}

}  // namespace

std::vector<std::uint8_t> compress_glass(const GlassBuffer& glass) {
    if (!glass.complete()) {
        throw GlassError("the glass holds fewer pairs than its header announces");
    }
    const bool mirror_x = mirrors_across_columns(glass);
    const bool mirror_y = mirrors_across_rows(glass);
    const int width = glass.width();
    const int height = glass.height();
    // Rounding up keeps the middle column or row of an odd size: a width of 5 stores columns 0 to
    // 2.
    const int stored_width = mirror_x ? (width + 1) / 2 : width;
    const int stored_height = mirror_y ? (height + 1) / 2 : height;
    int max_dx = 0;
    int max_dy = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto [dx, dy] = glass.pair(x, y);
            max_dx = std::max(max_dx, std::abs(dx));
            max_dy = std::max(max_dy, std::abs(dy));
        }
    }
    // The index gets its room now and its values later, row by row. The vector starts zeroed,
    // which also supplies byte 0 and bytes 10 and 11, all of which decompress_glass requires to be
    // 0.
    std::vector<std::uint8_t> out(compressed_glass_header_size + 4 * static_cast<std::size_t>(stored_height));
    out[1] = compressed_glass_magic;
    put_word(out, 2, static_cast<std::uint32_t>(width), 2);
    put_word(out, 4, static_cast<std::uint32_t>(height), 2);
    out[6] = 1;
    out[7] = static_cast<std::uint8_t>((mirror_x ? 1 : 0) | (mirror_y ? 2 : 0));
    out[8] = static_cast<std::uint8_t>(max_dx);
    out[9] = static_cast<std::uint8_t>(max_dy);
    // Rows alike (a flat middle, a mirrored edge) keep one copy of their runs.
    // Keyed by the runs as text: only equality is asked, never an order.
    std::unordered_map<std::string, std::uint32_t> seen;
    const std::size_t runs_start = out.size();
    for (int y = 0; y < stored_height; ++y) {
        std::vector<std::uint8_t> runs = row_runs(glass, y, stored_width);
        // emplace leaves an existing entry alone, so at->second is the offset of the first row
        // with these runs, and a repeated row costs only its four index bytes.
        const auto [at, fresh] = seen.emplace(std::string(runs.begin(), runs.end()),
                                              static_cast<std::uint32_t>(out.size() - runs_start));
        if (fresh) {
            out.insert(out.end(), runs.begin(), runs.end());
        }
        put_word(out, compressed_glass_header_size + 4 * static_cast<std::size_t>(y), at->second, 4);
    }
    return out;
}

GlassFileResult decompress_glass(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < compressed_glass_header_size) {
        return GlassFileError{"length " + std::to_string(bytes.size()) +
                              " bytes, shorter than the 12-byte header of a compressed glass"};
    }
    if (bytes[0] != 0 || bytes[1] != compressed_glass_magic) {
        return GlassFileError{"not a compressed glass: magic bytes at offset 0, expected 0x00 0x8A"};
    }
    const int width = static_cast<int>(word_at(bytes, 2, 2));
    const int height = static_cast<int>(word_at(bytes, 4, 2));
    if (bytes[6] != 1) {
        return GlassFileError{"compressed glass version " + std::to_string(bytes[6]) + ", expected 1"};
    }
    if ((bytes[7] & ~3) != 0 || bytes[10] != 0 || bytes[11] != 0) {
        return GlassFileError{"unknown flags or reserved bytes of a compressed glass"};
    }
    // Multiplied as long long because two 16-bit sizes can overflow an int, and tested before the
    // glass is allocated.
    if (static_cast<long long>(width) * height > max_glass_cells) {
        return GlassFileError{"a " + std::to_string(width) + " x " + std::to_string(height) +
                              " glass is larger than 4096 x 4096 pixels"};
    }
    const bool mirror_x = (bytes[7] & 1) != 0;
    const bool mirror_y = (bytes[7] & 2) != 0;
    const int stored_width = mirror_x ? (width + 1) / 2 : width;
    const int stored_height = mirror_y ? (height + 1) / 2 : height;
    const std::size_t index_end = compressed_glass_header_size + 4 * static_cast<std::size_t>(stored_height);
    if (bytes.size() < index_end) {
        return GlassFileError{"the row index of " + std::to_string(stored_height) +
                              " rows runs past the end"};
    }
    const std::span<const std::uint8_t> runs = bytes.subspan(index_end);
    GlassBuffer glass = GlassBuffer::zeroed(width, height);
    // The furthest byte that a row has read up to. Rows may share runs, so adding up their lengths
    // would not tell where the data ends.
    std::size_t used = 0;
    for (int y = 0; y < stored_height; ++y) {
        std::size_t at = word_at(bytes, compressed_glass_header_size + 4 * static_cast<std::size_t>(y), 4);
        int x = 0;
        while (x < stored_width) {
            if (at >= runs.size()) {
                return GlassFileError{"row " + std::to_string(y) +
                                      " of the compressed glass points past its runs"};
            }
            const int token = runs[at++];
            const int count = token < 0x80 ? token + 1 : token - 0x7F;
            // Tested before anything is written, so a run cannot spill beyond the stored columns.
            if (count > stored_width - x) {
                return GlassFileError{"a run of row " + std::to_string(y) + " goes past the row's end"};
            }
            if (token >= 0x80) {
                // at is at most runs.size() here, so the subtraction cannot wrap around. Zero runs
                // skip this block because the glass starts zeroed.
                if (runs.size() - at < 2 * static_cast<std::size_t>(count)) {
                    return GlassFileError{"a run of row " + std::to_string(y) + " is cut short"};
                }
                for (int i = 0; i < count; ++i, at += 2) {
                    const int dx = static_cast<std::int8_t>(runs[at]);
                    const int dy = static_cast<std::int8_t>(runs[at + 1]);
                    if ((mirror_x && dx == -128) || (mirror_y && dy == -128)) {
                        return GlassFileError{"a pair of -128 in row " + std::to_string(y) +
                                              " has no mirror"};
                    }
                    glass.set_pair(x + i, y, dx, dy);
                    // A column that is its own mirror keeps its stored pair.
                    if (mirror_x && width - 1 - x - i >= stored_width) {
                        // With a width of 5, columns 0 and 1 also fill 4 and 3.
                        glass.set_pair(width - 1 - x - i, y, -dx, dy);
                    }
                }
            }
            x += count;
        }
        used = std::max(used, at);
    }
    if (used != runs.size()) {
        return GlassFileError{"bytes past the last run of the compressed glass"};
    }
    // Comes after the columns are complete, so whole rows are copied. With a height of 5, row 3
    // takes row 1 and row 4 takes row 0.
    if (mirror_y) {
        for (int y = stored_height; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const auto [dx, dy] = glass.pair(x, height - 1 - y);
                glass.set_pair(x, y, dx, -dy);
            }
        }
    }
    return glass;
}

}  // namespace glass
