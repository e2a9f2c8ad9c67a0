/*
 * Assembles a PNG in memory from its signature and three chunks, with `append_chunk` framing each
 * one. The image data is deflated from one reused block of zeros through a small output buffer, so
 * memory grows with the compressed size and not with `inflated`. A deflate stream that cannot
 * start or finish throws.
 */
#include "png_bomb.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace glass::testing {
namespace {

void append_chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
    const auto put32 = [&png](std::uint32_t v) {
        // Most significant byte first, as PNG requires: the 13 bytes of IHDR data give the length
        // 0, 0, 0, 13.
        for (int shift = 24; shift >= 0; shift -= 8) {
            png.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    };
    put32(static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because the CRC covers the type and data but not the
    // length.
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32(static_cast<std::uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
}

}  // namespace

std::vector<std::uint8_t> one_pixel_png(std::size_t inflated) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    append_chunk(png, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0});
    z_stream stream{};
    if (deflateInit(&stream, 9) != Z_OK) {
        throw std::runtime_error("deflateInit failed");
    }
    const std::vector<std::uint8_t> zeros(std::size_t{1} << 20, 0);
    std::vector<std::uint8_t> out(std::size_t{1} << 16);
    std::vector<std::uint8_t> deflated;
    std::size_t left = inflated;
    int status = Z_OK;
    do {
        const std::size_t step = std::min(left, zeros.size());
        stream.next_in = const_cast<std::uint8_t*>(zeros.data());
        stream.avail_in = static_cast<uInt>(step);
        left -= step;
        // The last step must finish the stream: 2.5 MiB goes in as 1, 1 and 0.5 MiB, the third
        // with Z_FINISH. Zero bytes still make one pass, giving a valid empty stream.
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            status = deflate(&stream, flush);
            deflated.insert(deflated.end(), out.data(), out.data() + (out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    } while (left > 0);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) {
        throw std::runtime_error("deflate did not finish");
    }
    append_chunk(png, "IDAT", deflated);
    append_chunk(png, "IEND", {});
    return png;
}

}  // namespace glass::testing
