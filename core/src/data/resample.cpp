/*
 * Resizes RGBA pictures with a Lanczos filter, along the rows first and then along the columns.
 * Colours are multiplied by alpha before filtering and divided by it afterwards, so transparent
 * pixels do not bleed their colour into visible ones. Each pass computes the weights of its axis
 * once and reuses them for every row or column, and a side that keeps its length skips its pass.
 * Fitting into a box only chooses a size and hands it to the same resize.
 */
#include "data/resample.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "glass/errors.h"

namespace glass {
namespace {

// The kernel is zero from this distance on, so an enlarged pixel draws on at most six inputs per
// axis.
constexpr double lanczos_a = 3.0;
// A resampled picture (and the buffer between the two passes) may hold at
// most this many pixels, 8192 x 8192.
constexpr long long max_pixels = 1LL << 26;

double sinc(double x) {
    // sin(px) / px would be 0 / 0 here; 1 is its limit.
    if (x == 0.0) {
        return 1.0;
    }
    const double px = x * std::numbers::pi;
    return std::sin(px) / px;
}

double lanczos(double x) {
    if (x <= -lanczos_a || x >= lanczos_a) {
        return 0.0;
    }
    // The wider second sinc fades the first one out smoothly to zero at the cut-off. Between 1 and
    // 2 the product is negative, so results can overshoot the input range.
    return sinc(x) * sinc(x / lanczos_a);
}

// One pixel's four premultiplied channels, filtered together.
using Texel = float __attribute__((vector_size(16)));

// Normalised weights of every output position along one axis: output i
// reads inputs first[i] .. first[i] + count[i] - 1 with the weights at
// weights[i * stride ...].
struct AxisWeights {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<float> weights;
    int stride = 0;
};

AxisWeights axis_weights(int in_size, int out_size) {
    const double scale = static_cast<double>(in_size) / out_size;
    // When shrinking, the kernel is stretched by the scale so that no input pixels are skipped;
    // when enlarging, it keeps its natural width.
    const double filter_scale = std::max(scale, 1.0);
    const double support = lanczos_a * filter_scale;

    AxisWeights axis;
    // Halving a side gives scale 2, support 6 and 13 weight slots per output.
    axis.stride = static_cast<int>(std::ceil(support)) * 2 + 1;
    axis.first.resize(out_size);
    axis.count.resize(out_size);
    axis.weights.assign(static_cast<std::size_t>(out_size) * axis.stride, 0.0f);
    std::vector<double> w(axis.stride);
    for (int i = 0; i < out_size; ++i) {
        // Pixel centres lie at half positions. When halving, output 0 is centred at 1.0, so its
        // range -5..7 is cut at the picture edge to inputs 0..6.
        const double centre = (i + 0.5) * scale;
        const int lo = std::max(0, static_cast<int>(std::floor(centre - support + 0.5)));
        const int hi = std::min(in_size, static_cast<int>(std::floor(centre + support + 0.5)));
        const int count = std::min(std::max(hi - lo, 0), axis.stride);
        double sum = 0.0;
        for (int k = 0; k < count; ++k) {
            w[k] = lanczos((lo + k + 0.5 - centre) / filter_scale);
            sum += w[k];
        }
        float* out = axis.weights.data() + static_cast<std::size_t>(i) * axis.stride;
        for (int k = 0; k < count; ++k) {
            // Dividing by the sum makes the weights add up to 1, so flat areas keep their value
            // and outputs near an edge, with fewer inputs, do not darken.
            out[k] = static_cast<float>(sum != 0.0 ? w[k] / sum : w[k]);
        }
        axis.first[i] = lo;
        axis.count[i] = count;
    }
    return axis;
}

// Resamples each of `rows` rows of `in` from in_width to out_width texels.
void horizontal_pass(const std::vector<Texel>& in, int in_width, int rows, int out_width,
                     std::vector<Texel>& out) {
    const AxisWeights axis = axis_weights(in_width, out_width);
    // Old contents may remain after this, which is harmless because every texel is assigned below.
    out.resize(static_cast<std::size_t>(out_width) * rows);
    for (int y = 0; y < rows; ++y) {
        const Texel* row = in.data() + static_cast<std::size_t>(y) * in_width;
        Texel* dst = out.data() + static_cast<std::size_t>(y) * out_width;
        for (int i = 0; i < out_width; ++i) {
            const float* w = axis.weights.data() + static_cast<std::size_t>(i) * axis.stride;
            const Texel* src = row + axis.first[i];
            Texel acc = {0.0f, 0.0f, 0.0f, 0.0f};
            for (int k = 0; k < axis.count[i]; ++k) {
                acc += src[k] * w[k];
            }
            dst[i] = acc;
        }
    }
}

// Resamples each column of `in` (width x in_height texels) to out_height.
void vertical_pass(const std::vector<Texel>& in, int width, int in_height, int out_height,
                   std::vector<Texel>& out) {
    const AxisWeights axis = axis_weights(in_height, out_height);
    const auto row_len = static_cast<std::size_t>(width);
    // Unlike the horizontal pass, this one adds into the output row by row, so it has to start
    // from zeros even when the buffer is reused.
    out.assign(row_len * out_height, Texel{0.0f, 0.0f, 0.0f, 0.0f});
    for (int j = 0; j < out_height; ++j) {
        const float* w = axis.weights.data() + static_cast<std::size_t>(j) * axis.stride;
        Texel* dst = out.data() + row_len * j;
        for (int k = 0; k < axis.count[j]; ++k) {
            const Texel* src = in.data() + row_len * (axis.first[j] + k);
            const float wk = w[k];
            // Whole rows are added at a time, which walks memory in order instead of jumping down
            // each column.
            for (std::size_t n = 0; n < row_len; ++n) {
                dst[n] += src[n] * wk;
            }
        }
    }
}

// Rounds half away from zero and clamps to 0..255. The sum is taken in
// double so that adding the half cannot round a float up.
std::uint8_t to_byte(float value) {
    // Catches negative undershoot from the filter, and NaN as well because the comparison is
    // negated.
    if (!(value > 0.0f)) {
        return 0;
    }
    if (value >= 255.0f) {
        return 255;
    }
    // The value is positive here, so adding a half and truncating rounds it: 127.5 becomes 128.
    return static_cast<std::uint8_t>(static_cast<double>(value) + 0.5);
}

void check_target(int width, int height) {
    // The cast comes before the multiplication, so two large sides cannot overflow int.
    if (width < 1 || height < 1 || static_cast<long long>(width) * height > max_pixels) {
        throw GlassError("cannot resize a picture to " + std::to_string(width) + " x " +
                         std::to_string(height));
    }
}

}  // namespace

RgbaImage resize_lanczos(const RgbaImage& source, int width, int height) {
    check_target(width, height);
    if (source.width < 1 || source.height < 1 ||
        source.pixels.size() != static_cast<std::size_t>(source.width) * source.height * 4) {
        throw GlassError("cannot resize an empty or malformed picture");
    }
    // An unchanged size returns an exact copy, without the rounding of a trip through
    // premultiplied floats.
    if (source.width == width && source.height == height) {
        return source;
    }
    // The buffer between the passes has the new width and the old height, and can be too large
    // when the target is not: a 1 x 10000 source resized to 8000 x 1 would need 80 million texels.
    if (static_cast<long long>(width) * source.height > max_pixels) {
        throw GlassError("cannot resize a picture to " + std::to_string(width) + " x " +
                         std::to_string(height));
    }

    try {
        // The working texels are kept between calls: the foreground overlay
        // resizes on every composition, and fresh buffers of this size would
        // cost page faults each time.
        thread_local std::vector<Texel> premultiplied;
        // The passes need separate buffers, because each reads one vector while it writes another.
        thread_local std::vector<Texel> wide;
        thread_local std::vector<Texel> tall;
        const std::size_t count = source.pixels.size() / 4;
        premultiplied.resize(count);
        for (std::size_t p = 0; p < count; ++p) {
            const std::uint8_t* s = source.pixels.data() + p * 4;
            const float alpha = s[3] / 255.0f;
            // Alpha stays on the 0..255 scale while colours are scaled by it: red 200 at alpha 128
            // becomes about 100.39.
            premultiplied[p] = Texel{s[0] * alpha, s[1] * alpha, s[2] * alpha, static_cast<float>(s[3])};
        }

        // Points to the newest stage, so the final loop works whether one pass ran or both.
        const std::vector<Texel>* done = &premultiplied;
        if (width != source.width) {
            horizontal_pass(*done, source.width, source.height, width, wide);
            done = &wide;
        }
        if (height != source.height) {
            vertical_pass(*done, width, source.height, height, tall);
            done = &tall;
        }

        RgbaImage result;
        result.width = width;
        result.height = height;
        result.pixels.resize(static_cast<std::size_t>(width) * height * 4);
        for (std::size_t p = 0; p < done->size(); ++p) {
            const Texel t = (*done)[p];
            std::uint8_t* d = result.pixels.data() + p * 4;
            const std::uint8_t alpha = to_byte(t[3]);
            // This also protects the division below: past this point t[3] is at least 0.5.
            if (alpha == 0) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            // Undoes the premultiplication: 100.39 * 255 / 128 gives 200 again. to_byte clamps
            // overshoot.
            const float unscale = 255.0f / t[3];
            d[0] = to_byte(t[0] * unscale);
            d[1] = to_byte(t[1] * unscale);
            d[2] = to_byte(t[2] * unscale);
            d[3] = alpha;
        }
        return result;
    } catch (const std::bad_alloc&) {
        throw GlassError("not enough memory to resize a picture to " + std::to_string(width) + " x " +
                         std::to_string(height));
    }
}

RgbaImage shrink_to_fit(const RgbaImage& source, int box_width, int box_height) {
    if (box_width < 1 || box_height < 1) {
        throw GlassError("cannot fit a picture into " + std::to_string(box_width) + " x " +
                         std::to_string(box_height));
    }
    // A picture that already fits is returned unchanged and never enlarged.
    if (source.width <= box_width && source.height <= box_height) {
        return source;
    }
    // The side that limits keeps the box's size; the other is the whole number,
    // of the two nearest, that best keeps the proportions (at least 1).
    const double aspect = static_cast<double>(source.width) / source.height;
    long long width = box_width;
    long long height = box_height;
    auto nearest = [](double exact, auto error) {
        const double down = std::floor(exact);
        const double up = std::ceil(exact);
        // On a tie the smaller size wins.
        const double best = error(up) < error(down) ? up : down;
        return static_cast<long long>(std::max(best, 1.0));
    };
    // A box at least as wide in proportion as the picture is limited by its height. For 300 x 200
    // into 100 x 100, 1.0 is below 1.5, so the width stays 100 and the height is chosen from 66
    // and 67; 67 wins with an error of 0.007 against 0.015.
    if (static_cast<double>(box_width) / box_height >= aspect) {
        width = nearest(box_height * aspect, [&](double n) { return std::abs(aspect - n / box_height); });
    } else {
        // A very flat picture can round down to height 0. Giving 0 no error avoids the division by
        // zero and lets it win, and `nearest` then raises it to 1.
        height = nearest(box_width / aspect,
                         [&](double n) { return n == 0.0 ? 0.0 : std::abs(aspect - box_width / n); });
    }
    if (width == source.width && height == source.height) {
        return source;
    }
    return resize_lanczos(source, static_cast<int>(width), static_cast<int>(height));
}

}  // namespace glass
