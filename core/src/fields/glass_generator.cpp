#include "fields/glass_generator.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "glass/errors.h"
#include "support/error_kind.h"

namespace glass {
namespace {

// Odd, so a circle can use it in full: radius max_side / 2 = 32767 gives a side of 65535.
constexpr long long max_side = 65535;

// The strength curve, evaluated exactly in this order: the bytes depend on it.
double strength_curve(double d, double t) {
    // Rises from 0 at t = 0 to 3.5 * d at t = 1, so d = 0.05 reaches 0.175 at the rim.
    return d * (5.5 * t * t - 2 * t * t * t);
}

// Eases from 0 to 1 with zero slope at both ends; t = 0.5 gives 0.75 - 0.25 = 0.5. The guards are
// needed because the cubic turns back outside 0..1.
double smooth_blend(double t) {
    if (t <= 0) {
        return 0.0;
    }
    if (t >= 1) {
        return 1.0;
    }
    return 3 * t * t - 2 * t * t * t;
}

void store(std::uint8_t* pair, double dx_value, double dy_value) {
    pair[0] = static_cast<std::uint8_t>(offset_byte(dx_value));
    pair[1] = static_cast<std::uint8_t>(offset_byte(dy_value));
}

void check_side(long long side, const char* what) {
    if (side < 0 || side > max_side) {
        throw RangeError(std::string("glass ") + what + " " + std::to_string(side) + " is outside 0..65535");
    }
}

template <class T>
GlassBuffer convert_field(const RatioField<T>& field) {
    check_side(field.width, "width");
    check_side(field.height, "height");
    const auto cells = static_cast<std::size_t>(field.width) * static_cast<std::size_t>(field.height);
    // The loop below reads the cells without a bounds test, so a size that disagrees with the
    // sides must stop here.
    if (field.cells.size() != cells) {
        throw GlassError("ratio field holds " + std::to_string(field.cells.size()) + " cells, expected " +
                         std::to_string(cells));
    }
    GlassBuffer buffer = GlassBuffer::zeroed(field.width, field.height);
    const int cx = field.width / 2;
    const int cy = field.height / 2;
    std::uint8_t* out = buffer.pair_data();
    const T* in = field.cells.data();
    for (int y = 0; y < field.height; ++y) {
        const T ndy = -static_cast<T>(y - cy);
        for (int x = 0; x < field.width; ++x, ++in, out += 2) {
            const T r = *in;
            const T ndx = -static_cast<T>(x - cx);
            const T vx = ndx * r;
            const T vy = ndy * r;
            out[0] = static_cast<std::uint8_t>(offset_byte(vx));
            out[1] = static_cast<std::uint8_t>(offset_byte(vy));
        }
    }
    return buffer;
}

using detail::error_kind;

}  // namespace

GlassBuffer GlassGenerator::generate_round_glass(long long radius, double distortion, double region) {
    if (radius < 0 || radius > max_side / 2) {
        throw RangeError("circle radius " + std::to_string(radius) + " gives a glass side outside 0..65535");
    }
    const long long r = radius;
    const long long side = 2 * r + 1;

    const double rd = static_cast<double>(r);
    const double inner_radius = (1.0 - region) * rd;
    const double peak_radius = 1.0 * rd;

    // Pixels outside the circle are left as they are, so the target must already hold zeros there,
    // as the zeroed buffer does.
    auto pair_at = [&](long long x, long long y, std::uint8_t* out) {
        const double dx = static_cast<double>(x - r);
        const double dy = static_cast<double>(y - r);
        const double dist = std::sqrt(dx * dx + dy * dy);
        if (dist > rd) {
            return;
        }
        double strength = 0.0;
        // With region 0 or radius 0 both radii are equal; the strict lower bound then lets no
        // distance through, and the zero denominator is not reached.
        if (inner_radius < dist && dist <= peak_radius) {
            const double t = (dist - inner_radius) / (peak_radius - inner_radius);
            strength = strength_curve(distortion, t);
        }
        store(out, -dx * strength, -dy * strength);
    };

    // The rim pixels on the axes carry the largest offsets: trying one first
    // refuses an impossible glass before its buffer is allocated.
    std::uint8_t probe[2];
    // For a region above 0 this pixel sits at t = 1: radius 100 and distortion 0.05 give 100 *
    // 0.175 = 17.5, stored as 17.
    pair_at(0, r, probe);

    GlassBuffer buffer = GlassBuffer::zeroed(side, side);
    std::uint8_t* out = buffer.pair_data();
    for (long long y = 0; y < side; ++y) {
        for (long long x = 0; x < side; ++x, out += 2) {
            pair_at(x, y, out);
        }
    }
    return buffer;
}

long long rounded_rect_corner(long long radius, long long width, long long height) {
    if (width < 1 || height < 1) {
        throw GlassError("rounded rectangle size " + std::to_string(width) + " x " + std::to_string(height) +
                         " must be at least 1 x 1");
    }
    check_side(width, "width");
    check_side(height, "height");
    check_glass_cells(width, height);
    if (radius < 0) {
        throw GlassError("corner radius " + std::to_string(radius) + " must not be negative");
    }
    const long long max_len = width > height ? width : height;
    // 2 * radius > max_len, written so that a huge radius cannot overflow.
    const long long R = radius > max_len / 2 ? max_len / 2 : radius;
    const long long min_len = width < height ? width : height;
    if (R > min_len) {
        throw GlassError("corner radius " + std::to_string(R) + " does not fit a " + std::to_string(width) +
                         " x " + std::to_string(height) + " rectangle");
    }
    return R;
}

GlassBuffer GlassGenerator::generate_round_rect_glass(long long radius, long long width, long long height,
                                                      double maxDistortion, double region) {
    const long long R = rounded_rect_corner(radius, width, height);

    // The corner circle is the circle glass of radius R: its radial profile
    // is evaluated once per cell, and the rectangle only copies its pairs.
    const long long side = 2 * R + 1;
    const GlassBuffer corner = generate_round_glass(R, maxDistortion, region);
    const std::uint8_t* circle = corner.pair_data();

    // Assembly: corners from the circle's quarters, edges from its centre row
    // and column, the interior from its centre cell.
    auto source = [R](long long v, long long extent) {
        if (v >= extent - R) {
            return v - extent + 2 * R + 1;
        }
        if (v < R) {
            return v;
        }
        return R;
    };
    GlassBuffer buffer = GlassBuffer::zeroed(width, height);
    std::vector<long long> column_source(static_cast<std::size_t>(width));
    for (long long x = 0; x < width; ++x) {
        column_source[static_cast<std::size_t>(x)] = source(x, width);
    }
    std::uint8_t* out = buffer.pair_data();
    for (long long y = 0; y < height; ++y) {
        const std::uint8_t* row = circle + static_cast<std::size_t>(source(y, height) * side) * 2;
        for (long long x = 0; x < width; ++x, out += 2) {
            const std::uint8_t* cell = row + column_source[static_cast<std::size_t>(x)] * 2;
            out[0] = cell[0];
            out[1] = cell[1];
        }
    }
    return buffer;
}

GlassBuffer GlassGenerator::generate_ring_glass(long long radius, long long stroke, double maxDistortion,
                                                double ratio) {
    if (radius < 0 || stroke < 0) {
        throw GlassError("ring radius " + std::to_string(radius) + " and width " + std::to_string(stroke) +
                         " must not be negative");
    }
    const double rd = static_cast<double>(radius);
    const double sd = static_cast<double>(stroke);
    // Radius 50, stroke 20 and ratio 0.5 give a band from 40 to 60 with peaks at 45 and 55: the
    // blend grows from each peak to its rim and is 0 between the peaks.
    const double inner_radius = rd - sd / 2;
    const double outer_radius = rd + sd / 2;
    const double outer_peak = outer_radius - sd * ratio / 2;
    const double inner_peak = inner_radius + sd * ratio / 2;

    // Compared as a double before the cast, so huge arguments cannot overflow. An odd stroke puts
    // the centre between pixels: radius 10 and stroke 5 give outer_radius 12.5 and side 26.
    const double side = std::trunc(2 * outer_radius + 1);
    if (!(side <= static_cast<double>(max_side))) {
        throw RangeError("ring of radius " + std::to_string(radius) + " and width " + std::to_string(stroke) +
                         " gives a glass side outside 0..65535");
    }
    const auto n = static_cast<long long>(side);

    GlassBuffer buffer = GlassBuffer::zeroed(n, n);
    std::uint8_t* out = buffer.pair_data();
    for (long long y = 0; y < n; ++y) {
        const double dy = static_cast<double>(y) - outer_radius;
        for (long long x = 0; x < n; ++x, out += 2) {
            const double dx = static_cast<double>(x) - outer_radius;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d < inner_radius || d > outer_radius) {
                continue;
            }
            double s;
            // With ratio 0 the peaks lie on the rims, neither branch is entered and the zero
            // denominators are not used.
            if (d > outer_peak) {
                const double t = (d - outer_peak) / (outer_radius - outer_peak);
                s = maxDistortion * smooth_blend(t);
            } else if (d < inner_peak) {
                const double t = (inner_peak - d) / (inner_peak - inner_radius);
                s = maxDistortion * smooth_blend(t);
            } else {
                s = 0.0;
            }
            // Tested per pixel of the band, so radius 0 alone does not fail: with stroke 1 the
            // side is 2, the pixels lie 0.707 from the centre, beyond the outer radius 0.5, and
            // the glass stays zero.
            if (radius == 0) {
                throw GlassError("ring radius 0 leaves the falloff undefined (division by zero)");
            }
            const double q = std::fabs(d - rd) / rd;
            const double falloff = 1.0 - q * q;
            const double k = s * falloff;
            store(out, -dx * k, -dy * k);
        }
    }
    return buffer;
}

GlassBuffer GlassGenerator::generate_close_shape_glass(const RatioField<double>& field) {
    return convert_field(field);
}

GlassBuffer GlassGenerator::generate_close_shape_glass(const RatioField<float>& field) {
    return convert_field(field);
}

std::optional<StrokeField> GlassGenerator::stroke_field(std::span<const PathCommand> commands,
                                                        double stroke_width) {
    const std::vector<Point>& path = calculate_center_path(commands);
    if (path.empty()) {
        return std::nullopt;
    }
    return stroke_ratio_field(path, stroke_width);
}

std::optional<StrokeField> GlassGenerator::get_alpha_value(std::span<const PathCommand> commands,
                                                           double stroke_width, ConsoleLines* trace) {
    std::string message;
    std::string kind;
    try {
        return stroke_field(commands, stroke_width);
    } catch (const std::exception& e) {
        message = e.what();
        kind = error_kind(e);
    } catch (...) {
        message = "未知错误";
        kind = "unknown error";
    }
    if (trace != nullptr) {
        trace->out.push_back("距离场渲染失败: " + message);
        trace->err.push_back("stroke field failed in GlassGenerator::get_alpha_value(" +
                             std::to_string(commands.size()) + " commands, stroke_width " +
                             format_path_number(PathNumber{stroke_width}) + ")");
        trace->err.push_back("  " + kind + ": " + message);
    }
    return std::nullopt;
}

GlassBuffer GlassGenerator::generate_custom_glass(std::span<const PathCommand> commands,
                                                  double stroke_width) {
    GlassGenerator generator;
    const std::optional<StrokeField> field = generator.stroke_field(commands, stroke_width);
    if (!field) {
        throw GlassError("路径命令没有生成任何路径点, 无法生成自定义路径玻璃");
    }
    return generate_close_shape_glass(*field);
}

}  // namespace glass
