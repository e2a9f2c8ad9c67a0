// Writes the two data files that ship beside every program:
//
//   <outdir>/pattern_rgba.c  the 400 x 400 RGBA background pattern as a C array
//   <outdir>/fg.png          the foreground emblem shown over the circle preview
//
// Both pictures are drawn from a few shapes with 4 x 4 supersampling. Only
// +, -, *, / and sqrt are used, all exactly rounded, so the bytes are the same
// on every machine.

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int samples = 4;

struct Colour {
    double r = 0, g = 0, b = 0;
};

// A premultiplied RGBA value: colour channels already scaled by alpha.
struct Paint {
    double r = 0, g = 0, b = 0, a = 0;
};

Colour hex(unsigned rgb) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

Colour mix(Colour a, Colour b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Paints `colour` with coverage `alpha` over an opaque colour.
void over(Colour& base, Colour colour, double alpha) {
    base = mix(base, colour, alpha);
}

// Paints `colour` with coverage `alpha` over a premultiplied value.
void over(Paint& base, Colour colour, double alpha) {
    const double keep = 1.0 - alpha;
    base = {colour.r * alpha + base.r * keep, colour.g * alpha + base.g * keep,
            colour.b * alpha + base.b * keep, alpha + base.a * keep};
}

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

double smoothstep(double edge0, double edge1, double x) {
    const double t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0 - 2.0 * t);
}

double length(double x, double y) {
    return std::sqrt(x * x + y * y);
}

// Signed distances: negative inside.
double circle_sdf(double x, double y, double cx, double cy, double r) {
    return length(x - cx, y - cy) - r;
}

double rounded_box_sdf(double x, double y, double cx, double cy, double hw, double hh, double r) {
    const double qx = std::abs(x - cx) - (hw - r);
    const double qy = std::abs(y - cy) - (hh - r);
    return length(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
}

struct Point {
    double x, y;
};

// Convex polygon, vertices clockwise on screen (y down).
double convex_sdf(double x, double y, const std::vector<Point>& poly) {
    double d = -1e9;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const Point a = poly[i];
        const Point b = poly[(i + 1) % poly.size()];
        const double ex = b.x - a.x;
        const double ey = b.y - a.y;
        const double len = length(ex, ey);
        const double nx = ey / len;
        const double ny = -ex / len;
        d = std::max(d, (x - a.x) * nx + (y - a.y) * ny);
    }
    return d;
}

double segment_distance(double x, double y, Point a, Point b) {
    const double ex = b.x - a.x;
    const double ey = b.y - a.y;
    const double t = clamp01(((x - a.x) * ex + (y - a.y) * ey) / (ex * ex + ey * ey));
    return length(x - (a.x + ex * t), y - (a.y + ey * t));
}

// Remainder in [0, m).
double wrap(double v, double m) {
    return v - m * std::floor(v / m);
}

// size x size RGBA bytes: each pixel averages samples x samples points of
// `sample` (premultiplied) and is stored with straight alpha.
template <class Sample>
std::vector<std::uint8_t> render(int size, Sample sample) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Paint sum;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    const Paint s = sample(px + (sx + 0.5) / samples, py + (sy + 0.5) / samples);
                    sum.r += s.r;
                    sum.g += s.g;
                    sum.b += s.b;
                    sum.a += s.a;
                }
            }
            const double n = samples * samples;
            std::uint8_t* out = rgba.data() + (static_cast<std::size_t>(py) * size + px) * 4;
            const long alpha = std::lround(clamp01(sum.a / n) * 255.0);
            if (alpha == 0) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            out[0] = static_cast<std::uint8_t>(std::lround(clamp01(sum.r / sum.a) * 255.0));
            out[1] = static_cast<std::uint8_t>(std::lround(clamp01(sum.g / sum.a) * 255.0));
            out[2] = static_cast<std::uint8_t>(std::lround(clamp01(sum.b / sum.a) * 255.0));
            out[3] = static_cast<std::uint8_t>(alpha);
        }
    }
    return rgba;
}

// ---------------------------------------------------------------------------
// Background pattern

constexpr int pattern_size = 400;

struct Shape {
    double (*sdf)(double, double);
    Colour fill;
};

const std::vector<Point> triangle = {{80, 282}, {134, 366}, {26, 366}};
const std::vector<Point> diamond = {{320, 30}, {372, 82}, {320, 134}, {268, 82}};

double sun(double x, double y) {
    return circle_sdf(x, y, 82, 84, 46);
}
double tile(double x, double y) {
    return rounded_box_sdf(x, y, 322, 322, 42, 42, 14);
}
double tri(double x, double y) {
    return convex_sdf(x, y, triangle);
}
double kite(double x, double y) {
    return convex_sdf(x, y, diamond);
}
double dot(double x, double y) {
    return circle_sdf(x, y, 200, 200, 26);
}

const Shape shapes[] = {
    {sun, hex(0xffd166)},  {tile, hex(0x06d6a0)}, {tri, hex(0xef476f)},
    {kite, hex(0x118ab2)}, {dot, hex(0xff7f50)},
};

Colour pattern_sample(double x, double y) {
    // Four-corner gradient: indigo, teal, rose, amber.
    const double u = x / pattern_size;
    const double v = y / pattern_size;
    const Colour top = mix(hex(0x3a3f8f), hex(0x2fb3b0), u);
    const Colour bottom = mix(hex(0xe0607e), hex(0xf6c453), u);
    Colour c = mix(top, bottom, v);
    // A bright glow in the middle, where the glass sits at first, so the four
    // corners do not average out to grey under it.
    c = mix(c, hex(0x4cc9f0), 0.85 * (1.0 - smoothstep(0.0, 210.0, length(x - 200.0, y - 200.0))));

    // Fine grid every 10 px, bold lines every 50 px.
    const bool fine = wrap(x, 10) < 1.0 || wrap(y, 10) < 1.0;
    const bool bold = wrap(x, 50) < 1.0 || wrap(y, 50) < 1.0;
    if (bold) {
        over(c, hex(0xffffff), 0.55);
    } else if (fine) {
        over(c, hex(0x14143c), 0.22);
    }

    // Two families of diagonals, 80 px apart along each axis.
    const double d1 = wrap(x + y, 80.0);
    const double d2 = wrap(x - y, 80.0);
    if (d1 < 1.6 || d2 < 1.6) {
        over(c, hex(0xffffff), 0.30);
    }

    // Soft shadows, then the shapes with a thin dark rim.
    for (const Shape& s : shapes) {
        const double d = s.sdf(x - 3.0, y - 4.0);
        if (d < 6.0) {
            over(c, hex(0x000000), 0.28 * (1.0 - smoothstep(-2.0, 6.0, d)));
        }
    }
    for (const Shape& s : shapes) {
        const double d = s.sdf(x, y);
        if (d < 0.0) {
            over(c, d > -2.0 ? mix(s.fill, hex(0x1b1b3a), 0.55) : s.fill, 1.0);
        }
    }

    // Concentric rings around the centre: the best guide to a lens.
    const double r = length(x - 200.0, y - 200.0);
    if (std::abs(r - 120.0) < 5.0) {
        over(c, std::abs(r - 120.0) > 3.5 ? hex(0x1b1b3a) : hex(0xffffff), 0.9);
    }
    if (std::abs(r - 70.0) < 1.5) {
        over(c, hex(0xffffff), 0.8);
    }
    return c;
}

// The pattern is fully opaque.
Paint pattern_paint(double x, double y) {
    const Colour c = pattern_sample(x, y);
    return {c.r, c.g, c.b, 1.0};
}

bool write_pattern_c(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    std::fprintf(f,
                 "/* Velmora Glass background pattern: %d x %d pixels, RGBA, rows from the top.\n"
                 " * Made by tools/make_data_files; do not edit by hand. */\n\n",
                 pattern_size, pattern_size);
    std::fprintf(f, "static const unsigned char _acpattern_rgba[%zu] = {\n", rgba.size());
    for (std::size_t i = 0; i < rgba.size(); ++i) {
        const bool last = i + 1 == rgba.size();
        const bool line_end = (i + 1) % 16 == 0 || last;
        std::fprintf(f, "%s0x%02x%s", i % 16 == 0 ? "    " : "", rgba[i],
                     last ? "\n" : (line_end ? ",\n" : ", "));
    }
    std::fprintf(f, "};\n");
    return std::fclose(f) == 0;
}

// ---------------------------------------------------------------------------
// Foreground emblem: a gold-rimmed badge with a tinted, see-through face, a
// highlight and a white check mark, over a soft shadow.

// The emblem is drawn on a 256-unit canvas and shipped at 201 x 201 pixels,
// the size of the default circle (radius 100): there the overlay shows it
// pixel for pixel, and other radii resample it.
constexpr int emblem_size = 256;
constexpr int emblem_pixels = 201;
constexpr double centre = emblem_size / 2.0;
constexpr double rim_outer = 112.0;
constexpr double rim_inner = 98.0;

const Point check[] = {{86, 132}, {114, 160}, {170, 100}};

double check_distance(double x, double y) {
    return std::min(segment_distance(x, y, check[0], check[1]), segment_distance(x, y, check[1], check[2]));
}

Paint emblem_sample(double x, double y) {
    Paint p;
    const double r = length(x - centre, y - centre);

    const double shadow = length(x - centre, y - centre - 3.0) - rim_outer;
    if (shadow < 8.0) {
        over(p, hex(0x000000), 0.32 * (1.0 - smoothstep(-3.0, 8.0, shadow)));
    }
    if (r < rim_inner) {
        // The face: a translucent teal that deepens toward the rim.
        over(p, mix(hex(0x1a7f8e), hex(0x0b3c5d), r / rim_inner), 0.30 + 0.25 * (r / rim_inner));
        // Highlight: a crescent in the upper left, fading downward.
        const double inner = length(x - centre - 16.0, y - centre - 24.0);
        if (r < rim_inner - 6.0 && inner > rim_inner - 2.0) {
            over(p, hex(0xffffff), 0.38 * (1.0 - smoothstep(centre - 90.0, centre + 20.0, y)));
        }
        // The check mark with a small shadow.
        if (check_distance(x - 2.0, y - 3.0) < 11.0) {
            over(p, hex(0x000000), 0.25);
        }
        if (check_distance(x, y) < 10.0) {
            over(p, hex(0xffffff), 1.0);
        }
    }
    if (r >= rim_inner && r < rim_outer) {
        // The gold rim, lit from above, with bright inner and outer edges.
        const Colour gold = mix(hex(0xfbe08a), hex(0xc0801a), clamp01((y - 16.0) / 224.0));
        over(p, gold, 1.0);
        if (r < rim_inner + 1.5 || r > rim_outer - 1.5) {
            over(p, hex(0xfff6d8), 0.7);
        }
    }
    return p;
}

bool write_png(const std::filesystem::path& path, const std::vector<std::uint8_t>& rgba, int size) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    const int ok = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr);
    if (!ok) {
        std::fprintf(stderr, "make_data_files: %s\n", image.message);
    }
    png_image_free(&image);
    return ok != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_data_files OUTDIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::filesystem::path pattern_path = out / "pattern_rgba.c";
    const std::filesystem::path emblem_path = out / "fg.png";
    if (!write_pattern_c(pattern_path, render(pattern_size, pattern_paint))) {
        std::fprintf(stderr, "make_data_files: cannot write %s\n", pattern_path.c_str());
        return 1;
    }
    constexpr double units_per_pixel = static_cast<double>(emblem_size) / emblem_pixels;
    const auto emblem = render(emblem_pixels, [](double x, double y) {
        return emblem_sample(x * units_per_pixel, y * units_per_pixel);
    });
    if (!write_png(emblem_path, emblem, emblem_pixels)) {
        std::fprintf(stderr, "make_data_files: cannot write %s\n", emblem_path.c_str());
        return 1;
    }
    return 0;
}
