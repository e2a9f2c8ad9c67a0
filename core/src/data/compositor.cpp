/*
 * Builds the preview picture in up to three steps: raw pattern bytes become a picture of a fixed
 * size, a glass shifts the pixels it covers and may lighten them, and a foreground is blended on
 * top. The composing and blending steps first check that each picture's byte count matches its
 * size, then clip their loops to the overlap of the two rectangles, so the pixel arithmetic needs
 * no further test of the target. No state is kept between calls; composing returns a new picture,
 * while blending changes the one it is given.
 */
#include "data/compositor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "glass/errors.h"

namespace glass {
namespace {

// Negative sides fail before the casts to size_t, which would turn them into huge values. A
// picture with a zero side passes if it holds no bytes.
void check_picture(const RgbaImage& picture, const char* what) {
    const bool sized = picture.width >= 0 && picture.height >= 0 &&
                       picture.pixels.size() == static_cast<std::size_t>(picture.width) *
                                                    static_cast<std::size_t>(picture.height) * 4;
    if (!sized) {
        throw GlassError(std::string(what) + " holds " + std::to_string(picture.pixels.size()) +
                         " bytes, not the 4 * " + std::to_string(picture.width) + " * " +
                         std::to_string(picture.height) + " its size needs");
    }
}

// The half-open range of positions p in [0, extent) whose p + shift lies in
// [0, limit).
struct Span {
    long long begin;
    long long end;
};

// For extent 10, shift -3 and limit 5 this gives [3, 8): position 3 lands on 0 and 7 on 4. Without
// overlap, end is not above begin and the callers' loops do not run.
Span inside(long long extent, long long shift, long long limit) {
    return {std::max(0LL, -shift), std::min(extent, limit - shift)};
}

}  // namespace

RgbaImage prepare_pattern(std::span<const std::uint8_t> pattern, int width, int height) {
    if (width < 0 || height < 0) {
        throw GlassError("pattern size cannot be negative: " + std::to_string(width) + " x " +
                         std::to_string(height));
    }
    RgbaImage picture = RgbaImage::filled(width, height, 0, 0, 0, 0);
    const std::size_t kept = std::min(pattern.size(), picture.pixels.size());
    if (kept > 0) {
        std::memcpy(picture.pixels.data(), pattern.data(), kept);
    }
    return picture;
}

RgbaImage compose(const RgbaImage& pattern, const GlassBuffer& glass, int width, int height, int cx, int cy,
                  const Highlight* highlight) {
    check_picture(pattern, "the pattern");
    // Checked before the early return below, so a highlight of the wrong size throws even when the
    // glass draws nothing. The loop relies on it to index alpha without a bounds test.
    if (highlight != nullptr &&
        (highlight->width != width || highlight->height != height ||
         highlight->alpha.size() !=
             static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0)))) {
        throw GlassError("the highlight is " + std::to_string(highlight->width) + " x " +
                         std::to_string(highlight->height) + ", not the glass's " + std::to_string(width) +
                         " x " + std::to_string(height));
    }
    // Reads go to `pattern` and writes to this copy; sharing one buffer would let pixels already
    // moved be picked up again as sources.
    RgbaImage picture = pattern;
    if (width <= 0 || height <= 0 || glass.size() < GlassBuffer::header_size) {
        return picture;
    }

    const long long W = width;
    const long long H = height;
    const long long PW = pattern.width;
    const long long PH = pattern.height;
    // The half is rounded down: with cx = 10, widths 4 and 5 both start at 8.
    const long long left = static_cast<long long>(cx) - W / 2;
    const long long top = static_cast<long long>(cy) - H / 2;
    // Pixels whose pair would lie past the end of a short buffer are skipped.
    const long long pairs = static_cast<long long>((glass.size() - GlassBuffer::header_size) / 2);

    const Span rows = inside(H, top, PH);
    const Span columns = inside(W, left, PW);
    const auto* pair_bytes = glass.bytes().data() + GlassBuffer::header_size;
    const std::uint8_t* source = pattern.pixels.data();
    std::uint8_t* target = picture.pixels.data();

    for (long long y = rows.begin; y < rows.end; ++y) {
        const long long row_start = y * W;
        if (row_start >= pairs) {
            break;
        }
        // Shortens the row in which the pairs run out: 10 pairs at width 4 leave two columns in
        // row 2.
        const long long column_end = std::min(columns.end, pairs - row_start);
        const long long Y = y + top;
        for (long long x = columns.begin; x < column_end; ++x) {
            const std::uint8_t* pair = pair_bytes + 2 * (row_start + x);
            const long long X = x + left;
            // Offsets are signed bytes, so 0xFF means one pixel to the left.
            const long long sx = X + static_cast<std::int8_t>(pair[0]);
            const long long sy = Y + static_cast<std::int8_t>(pair[1]);
            if (sx < 0 || sx >= PW || sy < 0 || sy >= PH) {
                continue;
            }
            std::uint8_t* drawn = target + (Y * PW + X) * 4;
            std::memcpy(drawn, source + (sy * PW + sx) * 4, 4);
            if (highlight != nullptr) {
                const unsigned a = highlight->alpha[static_cast<std::size_t>(row_start + x)];
                if (a != 0) {
                    for (int c = 0; c < 3; ++c) {
                        // For c = 100 and a = 128: 100 + (155 * 128 + 127) / 255 = 178.
                        drawn[c] = static_cast<std::uint8_t>(lit_channel(drawn[c], 255, a));
                    }
                }
            }
        }
    }
    return picture;
}

void apply_foreground(RgbaImage& picture, const RgbaImage& foreground, int left, int top) {
    check_picture(picture, "the picture");
    check_picture(foreground, "the foreground");
    const Span rows = inside(foreground.height, top, picture.height);
    const Span columns = inside(foreground.width, left, picture.width);
    for (long long y = rows.begin; y < rows.end; ++y) {
        for (long long x = columns.begin; x < columns.end; ++x) {
            const std::uint8_t* f = foreground.pixels.data() + (y * foreground.width + x) * 4;
            if (f[3] == 0) {
                continue;
            }
            std::uint8_t* b =
                picture.pixels.data() + ((y + top) * static_cast<long long>(picture.width) + (x + left)) * 4;
            const double a = f[3] / 255.0;
            for (int c = 0; c < 3; ++c) {
                // f = 200 over b = 100 at alpha 128 gives about 150.2, stored as 150.
                b[c] = static_cast<std::uint8_t>(std::trunc(f[c] * a + b[c] * (1.0 - a)));
            }
        }
    }
}

}  // namespace glass
