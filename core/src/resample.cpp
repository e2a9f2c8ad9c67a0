/*
 * Resizes RGBA pictures with a Lanczos filter applied one axis at a time. shrink_to_fit works out
 * a size that keeps the proportions inside a box and hands it to resize_lanczos, which checks the
 * sizes, multiplies the colours by alpha, runs the horizontal pass, then the vertical one, and
 * divides alpha out again. Both passes get their filter weights from axis_weights. Samples stay
 * double from the first step to the last, so overshoot and fractions survive between the passes
 * and rounding to bytes happens once.
 */
#include "glass/resample.h"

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

constexpr double lanczos_a = 3.0;
// A resampled picture (and the buffer between the two passes) may hold at
// most this many pixels: 1 GiB of RGBA bytes.
constexpr long long max_pixels = 1LL << 28;

double sinc(double x) {
    // At zero the quotient below would be 0/0, a NaN that spreads into every weight of the
    // position; the limit there is 1.
    if (x == 0.0) {
        return 1.0;
    }
    const double px = x * std::numbers::pi;
    return std::sin(px) / px;
}

double lanczos(double x) {
    // The product of the two sincs does not stay zero beyond the window, so the cut has to be
    // explicit.
    if (x <= -lanczos_a || x >= lanczos_a) {
        return 0.0;
    }
    return sinc(x) * sinc(x / lanczos_a);
}

// Normalised weights of every output position along one axis: output i
// reads inputs first[i] .. first[i] + count[i] - 1 with weights taken from
// weights[i * stride ...].
struct AxisWeights {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<double> weights;
    int stride = 0;
};

AxisWeights axis_weights(int in_size, int out_size) {
    const double scale = static_cast<double>(in_size) / out_size;
    // When shrinking, the kernel is stretched by the scale so that it covers the input pixels
    // being merged; when enlarging it keeps its natural width. 400 to 100 gives scale 4 and
    // support 12; 100 to 400 gives filter_scale 1 and support 3.
    const double filter_scale = std::max(scale, 1.0);
    const double support = lanczos_a * filter_scale;

    AxisWeights axis;
    // Room for the widest window, so that each output has a fixed row in `weights`; slots beyond
    // its count stay 0. Support 12 gives 25.
    axis.stride = static_cast<int>(std::ceil(support)) * 2 + 1;
    axis.first.resize(out_size);
    axis.count.resize(out_size);
    axis.weights.assign(static_cast<std::size_t>(out_size) * axis.stride, 0.0);
    for (int i = 0; i < out_size; ++i) {
        // Pixel centres lie at half positions, which keeps the picture from shifting. For 400 to
        // 100, output 50 has its centre at 202 and reads inputs 190 to 213, a count of 24.
        const double centre = (i + 0.5) * scale;
        const int lo = std::max(0, static_cast<int>(std::floor(centre - support + 0.5)));
        const int hi = std::min(in_size, static_cast<int>(std::floor(centre + support + 0.5)));
        const int count = std::min(std::max(hi - lo, 0), axis.stride);
        double* w = axis.weights.data() + static_cast<std::size_t>(i) * axis.stride;
        double sum = 0.0;
        for (int k = 0; k < count; ++k) {
            w[k] = lanczos((lo + k + 0.5 - centre) / filter_scale);
            sum += w[k];
        }
        // Dividing by the sum keeps a flat colour flat, also at the borders, where part of the
        // window is cut off.
        if (sum != 0.0) {
            for (int k = 0; k < count; ++k) {
                w[k] /= sum;
            }
        }
        axis.first[i] = lo;
        axis.count[i] = count;
    }
    return axis;
}

// Resamples rows of `in` (in_width x rows pixels, 4 channels) to out_width.
std::vector<double> horizontal_pass(const std::vector<double>& in, int in_width, int rows, int out_width) {
    // The weights depend only on the column, so one table serves all rows.
    const AxisWeights axis = axis_weights(in_width, out_width);
    std::vector<double> out(static_cast<std::size_t>(out_width) * rows * 4);
    for (int y = 0; y < rows; ++y) {
        const double* row = in.data() + static_cast<std::size_t>(y) * in_width * 4;
        double* dst = out.data() + static_cast<std::size_t>(y) * out_width * 4;
        for (int i = 0; i < out_width; ++i) {
            const double* w = axis.weights.data() + static_cast<std::size_t>(i) * axis.stride;
            const double* src = row + static_cast<std::size_t>(axis.first[i]) * 4;
            double acc[4] = {0.0, 0.0, 0.0, 0.0};
            for (int k = 0; k < axis.count[i]; ++k) {
                for (int c = 0; c < 4; ++c) {
                    acc[c] += src[k * 4 + c] * w[k];
                }
            }
            for (int c = 0; c < 4; ++c) {
                dst[i * 4 + c] = acc[c];
            }
        }
    }
    return out;
}

// Resamples columns of `in` (width x in_height pixels) to out_height.
std::vector<double> vertical_pass(const std::vector<double>& in, int width, int in_height, int out_height) {
    const AxisWeights axis = axis_weights(in_height, out_height);
    const std::size_t row_len = static_cast<std::size_t>(width) * 4;
    std::vector<double> out(row_len * out_height, 0.0);
    // Adds whole weighted input rows into the output row, which walks memory in order instead of
    // jumping down each column. The output must therefore start at zero.
    for (int j = 0; j < out_height; ++j) {
        const double* w = axis.weights.data() + static_cast<std::size_t>(j) * axis.stride;
        double* dst = out.data() + row_len * j;
        for (int k = 0; k < axis.count[j]; ++k) {
            const double* src = in.data() + row_len * (axis.first[j] + k);
            const double wk = w[k];
            for (std::size_t n = 0; n < row_len; ++n) {
                dst[n] += src[n] * wk;
            }
        }
    }
    return out;
}

// The filter has negative lobes, so values can leave the byte range: 262.3 becomes 255 and -4
// becomes 0. Clamping has to come before the cast, which is undefined for values out of range.
std::uint8_t to_byte(double value) {
    const double r = std::round(value);
    return static_cast<std::uint8_t>(std::clamp(r, 0.0, 255.0));
}

// The product is taken in long long because two valid int sides, such as 65536 x 65536, overflow
// an int.
void check_target(int width, int height) {
    if (width < 1 || height < 1 || static_cast<long long>(width) * height > max_pixels) {
        throw GlassError("cannot resize a picture to " + std::to_string(width) + " x " +
                         std::to_string(height));
    }
}

}  // namespace

RgbaImage resize_lanczos(const RgbaImage& source, int width, int height) {
    check_target(width, height);
    // The loops below index by width and height alone, so a buffer of another length would be read
    // out of bounds.
    if (source.width < 1 || source.height < 1 ||
        source.pixels.size() != static_cast<std::size_t>(source.width) * source.height * 4) {
        throw GlassError("cannot resize an empty or malformed picture");
    }
    if (source.width == width && source.height == height) {
        return source;
    }
    // The buffer between the passes has the new width and the old height, and can be far larger
    // than either picture: 10 x 100000 to 10000 x 10 would need 1,000,000,000 pixels there.
    if (static_cast<long long>(width) * source.height > max_pixels) {
        throw GlassError("cannot resize a picture to " + std::to_string(width) + " x " +
                         std::to_string(height));
    }

    try {
        const std::size_t count = source.pixels.size() / 4;
        std::vector<double> premultiplied(count * 4);
        for (std::size_t p = 0; p < count; ++p) {
            const std::uint8_t* s = source.pixels.data() + p * 4;
            // Weighting by alpha keeps the hidden colour of transparent pixels from bleeding into
            // their neighbours. Red 200 at alpha 51 is stored as 40; on the way out 255 / 51 = 5
            // brings back 200.
            const double alpha = s[3] / 255.0;
            double* d = premultiplied.data() + p * 4;
            d[0] = s[0] * alpha;
            d[1] = s[1] * alpha;
            d[2] = s[2] * alpha;
            d[3] = s[3];
        }

        // An axis whose size does not change skips its pass, and the buffer is moved on instead of
        // copied.
        std::vector<double> wide = width == source.width
                                       ? std::move(premultiplied)
                                       : horizontal_pass(premultiplied, source.width, source.height, width);
        std::vector<double> done =
            height == source.height ? std::move(wide) : vertical_pass(wide, width, source.height, height);

        RgbaImage result;
        result.width = width;
        result.height = height;
        result.pixels.resize(static_cast<std::size_t>(width) * height * 4);
        for (std::size_t p = 0; p < result.pixels.size() / 4; ++p) {
            const double* s = done.data() + p * 4;
            std::uint8_t* d = result.pixels.data() + p * 4;
            const std::uint8_t alpha = to_byte(s[3]);
            // Past this test s[3] is at least 0.5, so the division below never meets zero or a
            // negative alpha.
            if (alpha == 0) {
                d[0] = d[1] = d[2] = d[3] = 0;
                continue;
            }
            // Uses the unrounded alpha, the one the colours were filtered with, so that the two
            // cancel.
            const double unscale = 255.0 / s[3];
            d[0] = to_byte(s[0] * unscale);
            d[1] = to_byte(s[1] * unscale);
            d[2] = to_byte(s[2] * unscale);
            d[3] = alpha;
        }
        return result;
    } catch (const std::bad_alloc&) {
        // The working buffers take 32 bytes a pixel, so a size within the limit can still exhaust
        // memory.
        throw GlassError("not enough memory to resize a picture to " + std::to_string(width) + " x " +
                         std::to_string(height));
    }
}

RgbaImage shrink_to_fit(const RgbaImage& source, int box_width, int box_height) {
    if (box_width < 1 || box_height < 1) {
        throw GlassError("cannot fit a picture into " + std::to_string(box_width) + " x " +
                         std::to_string(box_height));
    }
    if (source.width <= box_width && source.height <= box_height) {
        return source;
    }
    // The side that limits keeps the box's size; the other is the whole number,
    // of the two nearest, that best keeps the proportions (at least 1).
    const double aspect = static_cast<double>(source.width) / source.height;
    long long width = box_width;
    long long height = box_height;
    // A tie goes to the smaller number, since `up` must be strictly better.
    auto nearest = [](double exact, auto error) {
        const double down = std::floor(exact);
        const double up = std::ceil(exact);
        const double best = error(up) < error(down) ? up : down;
        return static_cast<long long>(std::max(best, 1.0));
    };
    // A box at least as wide in proportion as the picture is limited by its height, otherwise by
    // its width. 1000 x 333 into 100 x 100 has an exact height of 33.3; 33 misses the aspect by
    // less than 34 does, giving 100 x 33.
    if (static_cast<double>(box_width) / box_height >= aspect) {
        width = nearest(box_height * aspect, [&](double n) { return std::abs(aspect - n / box_height); });
    } else {
        // Height 0 counts as a perfect match to avoid dividing by zero; `nearest` then raises it
        // to 1. 1000 x 2 into 100 x 100 becomes 100 x 1.
        height = nearest(box_width / aspect,
                         [&](double n) { return n == 0.0 ? 0.0 : std::abs(aspect - box_width / n); });
    }
    if (width == source.width && height == source.height) {
        return source;
    }
    return resize_lanczos(source, static_cast<int>(width), static_cast<int>(height));
}

}  // namespace glass
