// The C applier that devices compile, compared byte for byte with the
// preview's compositor.
#include "glass_apply.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "data/compositor.h"
#include "glass/glass_buffer.h"
#include "glass/glass_compress.h"
#include "image_checks.h"
#include "velmora_glass.h"

namespace glass {
namespace {

// The enum value of a format doubles as its bytes per pixel: the tests multiply it by a width to
// get a row length and by x to find a pixel. A new format whose value is not its pixel size would
// break that arithmetic. The name goes into the failure trace.
struct Format {
    glass_pixel_format format;
    const char* name;
};

constexpr Format formats[] = {
    {GLASS_PIXEL_RGB565, "RGB565"}, {GLASS_PIXEL_RGB888, "RGB888"}, {GLASS_PIXEL_ARGB8888, "ARGB8888"}};

// An RGBA picture in a frame of `format`, rows `stride` bytes apart; the
// bytes past each row, and one byte past the frame, hold `padding` (so that
// even an empty frame has an address).
std::vector<std::uint8_t> to_frame(const RgbaImage& picture, glass_pixel_format format, int stride,
                                   std::uint8_t padding) {
    // The extra byte belongs to no row. Tests that need a buffer ending exactly at the frame's
    // last byte remove it again with pop_back.
    std::vector<std::uint8_t> frame(
        static_cast<std::size_t>(stride) * static_cast<std::size_t>(picture.height) + 1, padding);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = picture.pixel(x, y);
            std::uint8_t* to =
                frame.data() + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * format;
            switch (format) {
                case GLASS_PIXEL_RGB565: {
                    // The low bits are cut off, not rounded. Red 255, green 128, blue 0 gives (31
                    // << 11) | (32 << 5) | 0 = 0xfc00, stored low byte first as 00 fc.
                    const unsigned v = ((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3);
                    to[0] = static_cast<std::uint8_t>(v & 0xff);
                    to[1] = static_cast<std::uint8_t>(v >> 8);
                    break;
                }
                case GLASS_PIXEL_RGB888:
                    to[0] = p[0], to[1] = p[1], to[2] = p[2];
                    break;
                case GLASS_PIXEL_ARGB8888:
                    // A little-endian 0xAARRGGBB word.
                    to[0] = p[2], to[1] = p[1], to[2] = p[0], to[3] = p[3];
                    break;
            }
        }
    }
    return frame;
}

// A glass of random pairs: mostly small offsets, some across the whole
// signed-byte range.
GlassBuffer random_glass(int width, int height, std::mt19937& random) {
    GlassBuffer glass = GlassBuffer::zeroed(width, height);
    std::uniform_int_distribution<int> small(-12, 12);
    std::uniform_int_distribution<int> any(-128, 127);
    std::uniform_int_distribution<int> pick(0, 9);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // One pair in ten is wide, and the choice holds for both of its offsets. The wide ones
            // include -128, the value whose negation does not fit a signed byte.
            const bool wide = pick(random) == 0;
            glass.set_pair(x, y, wide ? any(random) : small(random), wide ? any(random) : small(random));
        }
    }
    return glass;
}

// Sizes start at 0, so empty frames and empty glasses are among the cases. The seed in the trace
// names the failing one.
TEST(GlassApply, SameBytesAsTheCompositorOnRandomGlassesAndPlaces) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        // Both ends are included. Each call advances the shared generator, so adding, removing or
        // moving a call changes all the values drawn after it for the same seed.
        auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        const int frame_width = between(0, 48);
        const int frame_height = between(0, 48);
        const RgbaImage pattern = testing::random_picture(frame_width, frame_height, seed);
        GlassBuffer glass = random_glass(between(0, 40), between(0, 40), random);
        // The lower bound of the cut is the header size, so the header stays whole and the glass
        // still states its full width and height. The cut may fall in the middle of a pair or, at
        // the upper bound, remove nothing.
        if (seed % 7 == 0 && glass.size() > GlassBuffer::header_size) {
            // A buffer cut short: the pairs past its end are skipped.
            std::vector<std::uint8_t> bytes = glass.vector();
            bytes.resize(
                static_cast<std::size_t>(between(GlassBuffer::header_size, static_cast<int>(bytes.size()))));
            glass = GlassBuffer::from_bytes(std::move(bytes));
        }
        // Centres inside, at the edges and well outside the frame.
        const int cx = between(-60, frame_width + 60);
        const int cy = between(-60, frame_height + 60);

        // The reference is composed once in RGBA and converted to each format afterwards. That can
        // equal applying the glass to converted bytes because a glass moves whole pixels and does
        // not blend them.
        const RgbaImage composed = compose(pattern, glass, glass.width(), glass.height(), cx, cy);
        for (const Format& f : formats) {
            SCOPED_TRACE(f.name);
            // Up to 5 spare bytes per row make strides that are not a multiple of the pixel size.
            // They hold 0xa5 on both sides of the comparison, so a write past a row's last pixel
            // shows up as a difference.
            const int stride = frame_width * f.format + between(0, 5);
            const std::vector<std::uint8_t> source = to_frame(pattern, f.format, stride, 0xa5);
            // The target starts as a copy of the source, so a pixel the glass does not draw is
            // expected to keep the picture's own bytes.
            std::vector<std::uint8_t> target = source;
            const glass_frame frame{frame_width, frame_height, stride, f.format};
            ASSERT_EQ(
                glass_apply(glass.bytes().data(), glass.size(), &frame, source.data(), target.data(), cx, cy),
                GLASS_APPLY_OK);
            EXPECT_EQ(target, to_frame(composed, f.format, stride, 0xa5));
        }
    }
}

// The glass is 61 x 33, so it reaches 30 columns and 16 rows either side of its centre. At cx =
// -30 its last column lands on column 0, and at -31 it has just left the frame. At cx = 190 its
// first column lands on 160, the first one past the right edge. For rows the same places are -16,
// -17 and 136.
TEST(GlassApply, ClipsAtEveryEdgeOfALargeFrame) {
    // A full-range glass swept across the frame's corners and edges.
    std::mt19937 random(42);
    const RgbaImage pattern = testing::random_picture(160, 120, 42);
    const GlassBuffer glass = random_glass(61, 33, random);
    const std::vector<std::uint8_t> source = to_frame(pattern, GLASS_PIXEL_ARGB8888, 160 * 4, 0);
    const glass_frame frame{160, 120, 160 * 4, GLASS_PIXEL_ARGB8888};
    for (int cy : {-17, -16, 0, 1, 60, 119, 120, 136, 137}) {
        for (int cx : {-31, -30, 0, 1, 80, 159, 160, 190, 191}) {
            SCOPED_TRACE(::testing::Message() << cx << ", " << cy);
            std::vector<std::uint8_t> target = source;
            ASSERT_EQ(
                glass_apply(glass.bytes().data(), glass.size(), &frame, source.data(), target.data(), cx, cy),
                GLASS_APPLY_OK);
            EXPECT_EQ(target,
                      to_frame(compose(pattern, glass, 61, 33, cx, cy), GLASS_PIXEL_ARGB8888, 160 * 4, 0));
        }
    }
}

// The descriptor a generated header gives a glass: its largest offsets are
// those of its pairs.
velmora_glass descriptor_of(const GlassBuffer& glass) {
    velmora_glass d{};
    d.width = static_cast<std::uint16_t>(glass.width());
    d.height = static_cast<std::uint16_t>(glass.height());
    // Integer halves: a 3 wide glass has its centre at column 1. This matches the width / 2 that
    // lit_frame subtracts from cx to find the left edge.
    d.centre_x = static_cast<std::uint16_t>(glass.width() / 2);
    d.centre_y = static_cast<std::uint16_t>(glass.height() / 2);
    // Pairs lie as dx, dy bytes after the header. The i + 1 bound leaves out a last byte that has
    // no partner.
    for (std::size_t i = GlassBuffer::header_size; i + 1 < glass.size(); i += 2) {
        // The bytes are signed: 0xf4 is read as -12, not 244. The size is taken as an int, so that
        // -128 becomes 128, which still fits the unsigned byte of max_dx.
        const int dx = static_cast<std::int8_t>(glass.bytes()[i]);
        const int dy = static_cast<std::int8_t>(glass.bytes()[i + 1]);
        d.max_dx = static_cast<std::uint8_t>(std::max<int>(d.max_dx, std::abs(dx)));
        d.max_dy = static_cast<std::uint8_t>(std::max<int>(d.max_dy, std::abs(dy)));
    }
    d.magic = VELMORA_GLASS_MAGIC;
    d.version = VELMORA_GLASS_VERSION;
    d.pairs = VELMORA_GLASS_PAIRS_RAW;
    d.data = glass.bytes().data();
    d.size = static_cast<std::uint32_t>(glass.size());
    return d;
}

// The same glass compressed, its bytes in `storage`.
velmora_glass compressed_descriptor_of(const GlassBuffer& glass, std::vector<std::uint8_t>& storage) {
    velmora_glass d = descriptor_of(glass);
    storage = compress_glass(glass);
    d.pairs = VELMORA_GLASS_PAIRS_RLE;
    d.data = storage.data();
    d.size = static_cast<std::uint32_t>(storage.size());
    return d;
}

// Makes the right half mirror the left (dx negated) and, with `rows`, the
// bottom half the top (dy negated), as the compressed form stores once.
GlassBuffer mirrored(GlassBuffer glass, bool columns, bool rows) {
    const int w = glass.width();
    const int h = glass.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            auto [dx, dy] = glass.pair(x, y);
            // -128 has no negative in a signed byte, so both offsets are held to -127 before any
            // is negated.
            dx = std::max(dx, -127);
            dy = std::max(dy, -127);
            // The middle column of an odd width is its own mirror image, so its dx must equal -dx,
            // which leaves 0. With w = 5 that is x = 2, since 5 - 1 - 2 = 2. The middle row's dy
            // follows the same rule.
            if (columns && x == w - 1 - x) {
                dx = 0;
            }
            if (rows && y == h - 1 - y) {
                dy = 0;
            }
            glass.set_pair(x, y, dx, dy);
        }
    }
    // The order of the walk matters when both halves are mirrored. With w = h = 4 and (5, 2) at
    // (0, 0), pixel (0, 3) first becomes (5, -2). Pixel (3, 3), later in the same row, then copies
    // that as (-5, -2), so the last quarter gets both signs right.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const auto [dx, dy] = glass.pair(x, y);
            if (columns && x > w - 1 - x) {
                glass.set_pair(x, y, -glass.pair(w - 1 - x, y).first, glass.pair(w - 1 - x, y).second);
            } else if (rows && y > h - 1 - y) {
                glass.set_pair(x, y, glass.pair(x, h - 1 - y).first, -glass.pair(x, h - 1 - y).second);
            } else {
                glass.set_pair(x, y, dx, dy);
            }
        }
    }
    return glass;
}

// White at alpha a over one frame pixel, per channel c of maximum M:
// c + ((M - c) * a + 127) / 255, alpha left as it is.
void light_pixel(std::uint8_t* p, glass_pixel_format format, unsigned a) {
    // Adding 127 rounds the division to the nearest step. For c = 100, a = 128 and m = 255 it is
    // (155 * 128 + 127) / 255 = 78, so the result is 178.
    const auto lit = [a](unsigned c, unsigned m) { return c + ((m - c) * a + 127) / 255; };
    // Channels are lit in their own 5 or 6 bits and not widened to 8 first, because the rounding
    // would differ.
    if (format == GLASS_PIXEL_RGB565) {
        const unsigned v = p[0] | (p[1] << 8);
        const unsigned r = lit(v >> 11, 31);
        const unsigned g = lit((v >> 5) & 63, 63);
        const unsigned b = lit(v & 31, 31);
        const unsigned w = (r << 11) | (g << 5) | b;
        p[0] = static_cast<std::uint8_t>(w & 0xff);
        p[1] = static_cast<std::uint8_t>(w >> 8);
        return;
    }
    // The three colour bytes get the same treatment, so their order does not matter. For ARGB8888
    // the fourth byte is the alpha and is not touched.
    for (int i = 0; i < 3; ++i) {
        p[i] = static_cast<std::uint8_t>(lit(p[i], 255));
    }
}

// The composed frame with the highlight over every glass pixel that was
// drawn: the pixel and its source inside the frame.
std::vector<std::uint8_t> lit_frame(std::vector<std::uint8_t> frame_bytes, const GlassBuffer& glass,
                                    const std::vector<std::uint8_t>& highlight, const glass_frame& frame,
                                    int cx, int cy) {
    // The top left corner of the glass in the frame. It may be negative, as the glass may hang
    // over any edge.
    const int left = cx - glass.width() / 2;
    const int top = cy - glass.height() / 2;
    for (int y = 0; y < glass.height(); ++y) {
        for (int x = 0; x < glass.width(); ++x) {
            const int X = left + x;
            const int Y = top + y;
            const auto [dx, dy] = glass.pair(x, y);
            // A pixel gets light on the same terms as it gets drawn: its own place and the place
            // it reads from must both lie in the frame. A (0, 0) pair inside the frame passes this
            // test, so it is lit although its picture does not move.
            if (X < 0 || Y < 0 || X >= frame.width || Y >= frame.height || X + dx < 0 || Y + dy < 0 ||
                X + dx >= frame.width || Y + dy >= frame.height) {
                continue;
            }
            light_pixel(frame_bytes.data() + static_cast<std::size_t>(Y) * frame.stride +
                            static_cast<std::size_t>(X) * frame.format,
                        frame.format, highlight[static_cast<std::size_t>(y) * glass.width() + x]);
        }
    }
    return frame_bytes;
}

// Declared ahead because the shorter overload that follows calls it before its definition.
void expect_every_way_composes(const RgbaImage& pattern, const GlassBuffer& glass, int cx, int cy,
                               std::mt19937& random, bool compressed, bool lit);

// Whole frame, band by band and in place, for one glass, frame and place,
// raw and compressed, without and with a highlight: every way gives the
// compositor's bytes (lit where the glass drew).
void expect_every_way_composes(const RgbaImage& pattern, const GlassBuffer& glass, int cx, int cy,
                               std::mt19937& random) {
    for (const bool compressed : {false, true}) {
        // The four combinations share one generator, so each gets its own strides, band heights
        // and highlight.
        for (const bool lit : {false, true}) {
            SCOPED_TRACE(::testing::Message() << (compressed ? "compressed" : "raw") << (lit ? ", lit" : ""));
            // An ASSERT inside a helper ends only that helper. This wrapper makes a fatal failure
            // end the caller as well, and the tests wrap their calls here for the same reason.
            ASSERT_NO_FATAL_FAILURE(
                expect_every_way_composes(pattern, glass, cx, cy, random, compressed, lit));
        }
    }
}

void expect_every_way_composes(const RgbaImage& pattern, const GlassBuffer& glass, int cx, int cy,
                               std::mt19937& random, bool compressed, bool lit) {
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // Declared next to the descriptor, which may point into it for the rest of the function.
    std::vector<std::uint8_t> storage;
    velmora_glass d = compressed ? compressed_descriptor_of(glass, storage) : descriptor_of(glass);
    std::vector<std::uint8_t> highlight(static_cast<std::size_t>(glass.width()) * glass.height());
    for (std::uint8_t& a : highlight) {
        // At least a quarter of the alphas are expected to be 0, so that pixels without light lie
        // among lit ones.
        a = static_cast<std::uint8_t>(between(0, 3) == 0 ? 0 : between(0, 255));
    }
    if (lit) {
        d.highlight = highlight.data();
    }
    const RgbaImage composed = compose(pattern, glass, glass.width(), glass.height(), cx, cy);
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        const int stride = pattern.width * f.format + between(0, 5);
        const glass_frame frame{pattern.width, pattern.height, stride, f.format};
        const std::vector<std::uint8_t> source = to_frame(pattern, f.format, stride, 0xa5);
        const std::vector<std::uint8_t> unlit = to_frame(composed, f.format, stride, 0xa5);
        // Light is added after the conversion, since rounding in 8 bits can give another RGB565
        // value. Red 7 at alpha 20 becomes 26 in 8 bits, which is 3 in 5 bits. Starting from 7 >>
        // 3 = 0 it is (31 * 20 + 127) / 255 = 2.
        const std::vector<std::uint8_t> expected =
            lit ? lit_frame(unlit, glass, highlight, frame, cx, cy) : unlit;

        std::vector<std::uint8_t> whole = source;
        ASSERT_EQ(velmora_glass_apply(&d, &frame, source.data(), whole.data(), cx, cy), GLASS_APPLY_OK);
        EXPECT_EQ(whole, expected) << "whole frame";
        // The plain applier takes the raw bytes and knows no highlight, so it is held to the unlit
        // frame in all four combinations.
        std::vector<std::uint8_t> plain = source;
        ASSERT_EQ(
            glass_apply(glass.bytes().data(), glass.size(), &frame, source.data(), plain.data(), cx, cy),
            GLASS_APPLY_OK);
        EXPECT_EQ(plain, unlit) << "glass_apply";

        // Bands of random heights, each in a buffer of its own rows.
        std::vector<std::uint8_t> banded = source;
        for (int top = 0; top < pattern.height;) {
            // The last band is cut to the rows that are left: with 12 rows and a first band of 9,
            // the next has at most 3.
            const int rows = std::min(between(1, 9), pattern.height - top);
            // The band starts with its own rows of the picture and its first byte is row `top`.
            // The source handed over next to it is still the whole frame, because a pair may read
            // from rows outside the band.
            std::vector<std::uint8_t> band(source.begin() + static_cast<std::ptrdiff_t>(top) * stride,
                                           source.begin() + static_cast<std::ptrdiff_t>(top + rows) * stride);
            ASSERT_EQ(velmora_glass_apply_band(&d, &frame, source.data(), band.data(), top, rows, cx, cy),
                      GLASS_APPLY_OK);
            std::copy(band.begin(), band.end(), banded.begin() + static_cast<std::ptrdiff_t>(top) * stride);
            top += rows;
        }
        EXPECT_EQ(banded, expected) << "bands";

        // The scratch is exactly as large as the function asks, inside a
        // guard that must stay untouched.
        std::vector<std::uint8_t> pixels = source;
        const std::size_t need = velmora_glass_scratch_size(&d, f.format);
        // The macro and the function must agree, or a buffer sized with one would be wrong for the
        // other.
        EXPECT_EQ(need, VELMORA_GLASS_SCRATCH_BYTES(d.width, d.height, d.max_dx, d.max_dy, f.format));
        // Eight guard bytes lie on each side. The function gets the address after the first eight
        // and is told `need` bytes, so a write outside the scratch on either side changes a 0x5a.
        std::vector<std::uint8_t> scratch(need + 16, 0x5a);
        // Here `pixels` is both source and target. The original rows that are still to be read
        // must be kept in the scratch before they are overwritten.
        ASSERT_EQ(velmora_glass_apply_in_place(&d, &frame, pixels.data(), cx, cy, scratch.data() + 8, need),
                  GLASS_APPLY_OK);
        EXPECT_EQ(pixels, expected) << "in place";
        EXPECT_TRUE(
            std::all_of(scratch.begin(), scratch.begin() + 8, [](std::uint8_t b) { return b == 0x5a; }));
        EXPECT_TRUE(std::all_of(scratch.end() - 8, scratch.end(), [](std::uint8_t b) { return b == 0x5a; }));
    }
}

// Pictures have at least one pixel here, while glasses may still be empty. Zeroing comes before
// mirroring, so that a seed taking both steps, such as 15, still ends with exact mirrored halves.
TEST(VelmoraGlass, WholeFrameBandsAndInPlaceGiveTheCompositorsBytes) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        const RgbaImage pattern = testing::random_picture(between(1, 64), between(1, 64), seed);
        GlassBuffer glass = random_glass(between(0, 40), between(0, 40), random);
        if (seed % 5 == 0) {
            // Rows that start (and end) with (0, 0) pairs, as the corners
            // outside a lens: in place, the compressed form leaves them be.
            for (int y = 0; y < glass.height(); ++y) {
                // `right` is drawn from `left` upwards, so the kept span may be empty and the
                // whole row (0, 0).
                const int left = between(0, glass.width());
                const int right = between(left, glass.width());
                for (int x = 0; x < glass.width(); ++x) {
                    if (x < left || x >= right) {
                        glass.set_pair(x, y, 0, 0);
                    }
                }
            }
        }
        if (seed % 3 == 0 || seed % 4 == 0) {
            // Mirrored halves, which the compressed form stores once.
            glass = mirrored(std::move(glass), seed % 3 == 0, seed % 4 == 0);
            // Byte 7 of the compressed form carries the mirror flags: 1 for columns, 2 for rows.
            // Seed 12 asks for both, so halves is 3. The mask lets further bits be set, as a small
            // glass can be symmetrical by chance.
            const int halves = (seed % 3 == 0 ? 1 : 0) | (seed % 4 == 0 ? 2 : 0);
            EXPECT_EQ(compress_glass(glass)[7] & halves, halves);
        }
        ASSERT_NO_FATAL_FAILURE(expect_every_way_composes(pattern, glass, between(-50, pattern.width + 50),
                                                          between(-50, pattern.height + 50), random));
    }
}

// An area buffer holds part of a screen, while the glass's centre stays in screen coordinates. A
// pixel whose source lies outside the area must keep its own bytes.
TEST(VelmoraGlass, AnAreaBufferGetsTheWholeScreensPixelsWhereItHoldsTheirSource) {
    // Random rectangles of a screen, each in a buffer of its own stride with
    // guard bytes around it and around the scratch.
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        const int screen_width = between(1, 60);
        const int screen_height = between(1, 50);
        const RgbaImage pattern = testing::random_picture(screen_width, screen_height, seed);
        GlassBuffer glass = random_glass(between(1, 30), between(1, 30), random);
        // The border has the same width on both sides, so zeroing it after mirroring leaves the
        // halves mirrored.
        if (seed % 3 == 0) {
            // A zero border, mirrored: each compressed row starts with (0, 0).
            glass = mirrored(std::move(glass), true, seed % 2 == 0);
            const int border = between(0, glass.width() / 2);
            for (int y = 0; y < glass.height(); ++y) {
                for (int x = 0; x < glass.width(); ++x) {
                    if (x < border || x >= glass.width() - border) {
                        glass.set_pair(x, y, 0, 0);
                    }
                }
            }
        }
        std::vector<std::uint8_t> storage;
        // Even seeds take the compressed form and odd ones the raw form.
        const velmora_glass d =
            seed % 2 == 0 ? compressed_descriptor_of(glass, storage) : descriptor_of(glass);
        const int cx = between(-20, screen_width + 20);
        const int cy = between(-20, screen_height + 20);
        int x0 = between(0, screen_width - 1);
        int y0 = between(0, screen_height - 1);
        int w = between(1, screen_width - x0);
        int h = between(1, screen_height - y0);
        // The reach may lie partly or wholly off the screen, so it is cut to the screen and kept
        // at least one pixel wide and high. On a 60 wide screen a reach from 70 to 90 gives x0 =
        // 59 and w = max(1, 60 - 59) = 1.
        if (seed % 5 == 0) {
            // The rectangle a UI renders for the glass, within the screen:
            // every glass pixel on the screen comes out as on the whole screen.
            const velmora_glass_rect reach = velmora_glass_reach(&d, cx, cy);
            x0 = std::clamp(reach.x0, 0, screen_width - 1);
            y0 = std::clamp(reach.y0, 0, screen_height - 1);
            w = std::max(1, std::min(reach.x1, screen_width) - x0);
            h = std::max(1, std::min(reach.y1, screen_height) - y0);
        }
        // The glass with every pair whose source lies outside the area
        // made (0, 0), which leaves its pixel as it is.
        GlassBuffer held = glass;
        const int left = cx - glass.width() / 2;
        const int top = cy - glass.height() / 2;
        for (int y = 0; y < glass.height(); ++y) {
            for (int x = 0; x < glass.width(); ++x) {
                const auto [dx, dy] = glass.pair(x, y);
                const int sx = left + x + dx;
                const int sy = top + y + dy;
                // Sources are compared in screen coordinates with half-open bounds: column x0 + w
                // is already outside.
                if (sx < x0 || sx >= x0 + w || sy < y0 || sy >= y0 + h) {
                    held.set_pair(x, y, 0, 0);
                }
            }
        }
        const RgbaImage composed = compose(pattern, held, held.width(), held.height(), cx, cy);
        for (const Format& f : formats) {
            SCOPED_TRACE(f.name);
            const int stride = w * f.format + between(0, 7);
            const std::vector<std::uint8_t> screen = to_frame(pattern, f.format, screen_width * f.format, 0);
            const std::vector<std::uint8_t> expected_screen =
                to_frame(composed, f.format, screen_width * f.format, 0);
            constexpr std::size_t guard = 16;
            // Both buffers start as 0x3c throughout, guards and row padding included, and get
            // pixels only in their rows. One comparison therefore checks the pixels and finds
            // stray writes as well.
            std::vector<std::uint8_t> buffer(static_cast<std::size_t>(stride) * h + 2 * guard, 0x3c);
            std::vector<std::uint8_t> expected = buffer;
            for (int y = 0; y < h; ++y) {
                // The screen rows have no padding. With a 60 wide RGB565 screen, x0 = 5, y0 = 2
                // and y = 0, the copy starts at 2 * 60 * 2 + 5 * 2 = byte 250.
                const std::size_t from = static_cast<std::size_t>(y0 + y) * screen_width * f.format +
                                         static_cast<std::size_t>(x0) * f.format;
                const std::size_t to = guard + static_cast<std::size_t>(y) * stride;
                std::copy_n(screen.begin() + from, w * f.format, buffer.begin() + to);
                std::copy_n(expected_screen.begin() + from, w * f.format, expected.begin() + to);
            }
            // The scratch size depends on the glass and the format, not on the area or where it
            // lies.
            const std::size_t need = velmora_glass_scratch_size(&d, f.format);
            std::vector<std::uint8_t> scratch(need + 2 * guard, 0x5a);
            // The frame describes the area's own size and stride. Where it lies on the screen goes
            // in separately as x0 and y0.
            const glass_frame area{w, h, stride, f.format};
            ASSERT_EQ(velmora_glass_apply_area(&d, &area, x0, y0, buffer.data() + guard, cx, cy,
                                               scratch.data() + guard, need),
                      GLASS_APPLY_OK);
            EXPECT_EQ(buffer, expected);
            // This tests velmora_glass_reach. If its rectangle were too small, `held` would have
            // lost a pair whose source is on the screen, and the check below would fail. Other
            // seeds use arbitrary rectangles, where losing such pairs is expected.
            if (seed % 5 == 0 && held.vector() != glass.vector()) {
                // Only pairs whose source lies off the screen were made (0, 0).
                const velmora_glass_rect box = velmora_glass_box(&d, cx, cy);
                for (int y = 0; y < glass.height(); ++y) {
                    for (int x = 0; x < glass.width(); ++x) {
                        const auto [dx, dy] = glass.pair(x, y);
                        const int sx = box.x0 + x + dx;
                        const int sy = box.y0 + y + dy;
                        if (held.pair(x, y) != glass.pair(x, y)) {
                            EXPECT_TRUE(sx < 0 || sy < 0 || sx >= screen_width || sy >= screen_height);
                        }
                    }
                }
            }
            EXPECT_TRUE(std::all_of(scratch.begin(), scratch.begin() + guard,
                                    [](std::uint8_t b) { return b == 0x5a; }));
            EXPECT_TRUE(
                std::all_of(scratch.end() - guard, scratch.end(), [](std::uint8_t b) { return b == 0x5a; }));
        }
    }
}

// The glass is 21 x 15, so it reaches 10 columns and 7 rows from its centre, and 13 and 10 with
// the offsets. On a 90 x 70 picture it just fits from cx = 13 to 76 and from cy = 10 to 59. The
// lists hold those values and their neighbours on either side.
TEST(VelmoraGlass, SmallOffsetsTakeTheInnerLoopsUpToEachEdge) {
    // Offsets within 3 pixels: a glass whose grown rectangle just fits takes
    // the per-format loops, one pixel further it is clipped.
    std::mt19937 random(7);
    const RgbaImage pattern = testing::random_picture(90, 70, 7);
    GlassBuffer glass = GlassBuffer::zeroed(21, 15);
    std::uniform_int_distribution<int> small(-3, 3);
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 21; ++x) {
            glass.set_pair(x, y, small(random), small(random));
        }
    }
    // Mirrored both ways too, so that the compressed form's mirrored halves
    // meet each edge as well: the right half (from column 11, dx negated)
    // the left edge from cx = 1 to 4, the left half the right edge from 86
    // to 88, and so for the rows.
    for (const bool mirror : {false, true}) {
        SCOPED_TRACE(mirror ? "mirrored" : "as made");
        // Mirroring changes signs and zeroes the middle but makes no offset larger, so the limits
        // of 3 pixels hold for both forms.
        const GlassBuffer drawn = mirror ? mirrored(glass, true, true) : glass;
        for (int cy : {1, 2, 3, 4, 9, 10, 11, 35, 59, 60, 61, 66, 67, 68}) {
            for (int cx : {1, 2, 3, 4, 12, 13, 14, 45, 75, 76, 77, 86, 87, 88}) {
                SCOPED_TRACE(::testing::Message() << cx << ", " << cy);
                ASSERT_NO_FATAL_FAILURE(expect_every_way_composes(pattern, drawn, cx, cy, random));
            }
        }
    }
}

TEST(VelmoraGlass, AFullRangeGlassFarFromTheEdgesTakesTheInnerLoops) {
    // glass_apply knows no offset bound but 128: this frame leaves that much
    // room around the glass, at the centre and nowhere else.
    std::mt19937 random(11);
    const RgbaImage pattern = testing::random_picture(300, 280, 11);
    const GlassBuffer glass = random_glass(37, 23, random);
    // The glass reaches 18 columns from its centre. At cx = 146 an offset of -128 gets to 146 - 18
    // - 128 = column 0; at 154 an offset of 127 gets to 154 + 18 + 127 = 299, the last column. The
    // rows fit at cy = 140: 140 - 11 - 128 = 1 and 140 + 11 + 128 = 279.
    for (int cx : {146, 150, 154}) {
        SCOPED_TRACE(cx);
        ASSERT_NO_FATAL_FAILURE(expect_every_way_composes(pattern, glass, cx, 140, random));
    }
}

#if VELMORA_GLASS_CHECKS
// Without the checks, the functions trust their arguments.
TEST(VelmoraGlass, RefusesABadDescriptorFrameOrScratch) {
    const GlassBuffer glass = GlassBuffer::zeroed(3, 3);
    const velmora_glass good = descriptor_of(glass);
    // The descriptor now says 4 x 3 while its data is that of a 3 x 3 glass, and the two must
    // agree.
    velmora_glass wrong_size = good;
    wrong_size.width = 4;
    velmora_glass no_data = good;
    no_data.data = nullptr;
    const glass_frame frame{4, 4, 16, GLASS_PIXEL_ARGB8888};
    // Four ARGB8888 pixels need 16 bytes, so a stride of 15 is one short.
    const glass_frame short_rows{4, 4, 15, GLASS_PIXEL_ARGB8888};
    const std::vector<std::uint8_t> source(64, 7);
    std::vector<std::uint8_t> target(64, 1);
    std::vector<std::uint8_t> scratch(64);
    EXPECT_EQ(velmora_glass_apply(nullptr, &frame, source.data(), target.data(), 2, 2),
              GLASS_APPLY_NOT_A_GLASS);
    EXPECT_EQ(velmora_glass_apply(&wrong_size, &frame, source.data(), target.data(), 2, 2),
              GLASS_APPLY_NOT_A_GLASS);
    EXPECT_EQ(velmora_glass_apply(&no_data, &frame, source.data(), target.data(), 2, 2),
              GLASS_APPLY_NOT_A_GLASS);
    EXPECT_EQ(velmora_glass_apply(&good, &short_rows, source.data(), target.data(), 2, 2),
              GLASS_APPLY_BAD_FRAME);
    EXPECT_EQ(velmora_glass_apply(&good, nullptr, source.data(), target.data(), 2, 2), GLASS_APPLY_BAD_FRAME);
    EXPECT_EQ(velmora_glass_apply_band(&good, &frame, source.data(), target.data(), 0, -1, 2, 2),
              GLASS_APPLY_BAD_FRAME);
    // A 3 x 3 glass without offsets keeps one drawn row of 3 pixels.
    ASSERT_EQ(velmora_glass_scratch_size(&good, GLASS_PIXEL_ARGB8888), 12u);
    EXPECT_EQ(velmora_glass_apply_in_place(&good, &frame, target.data(), 2, 2, scratch.data(), 11),
              GLASS_APPLY_NO_ROOM);
    EXPECT_EQ(velmora_glass_apply_in_place(&good, &frame, target.data(), 2, 2, nullptr, 64),
              GLASS_APPLY_NO_ROOM);
    // None of the refused calls above may have written a byte. This must stand before the first
    // call that succeeds.
    EXPECT_EQ(target, std::vector<std::uint8_t>(64, 1));
    // Exactly the size asked for is enough, where one byte less was refused.
    EXPECT_EQ(velmora_glass_apply_in_place(&good, &frame, target.data(), 2, 2, scratch.data(), 12),
              GLASS_APPLY_OK);
    // The same buffer as source and target, or a band inside the source.
    EXPECT_EQ(velmora_glass_apply(&good, &frame, target.data(), target.data(), 2, 2), GLASS_APPLY_BAD_FRAME);
    // Byte 16 is row 1 of the source, so the two rows of the band lie wholly within the buffer
    // being read.
    EXPECT_EQ(velmora_glass_apply_band(&good, &frame, target.data(), target.data() + 16, 1, 2, 2, 2),
              GLASS_APPLY_BAD_FRAME);
}

TEST(VelmoraGlass, ADescriptorThatUnderstatesItsOffsetsReadsOnlyTheFrameAndTheScratch) {
    // Frames and scratch of exactly their size (AddressSanitizer builds see
    // any byte read past them). The descriptor claims offsets of at most 1;
    // its pairs reach up to 40 pixels, across every edge of the frame.
    std::mt19937 random(35);
    const RgbaImage pattern = testing::random_picture(30, 20, 35);
    GlassBuffer glass = GlassBuffer::zeroed(24, 16);
    std::uniform_int_distribution<int> far(-40, 40);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 24; ++x) {
            glass.set_pair(x, y, far(random), far(random));
        }
    }
    // The descriptor is built with its true offsets first and then made to understate them; the
    // pairs themselves keep their reach.
    velmora_glass d = descriptor_of(glass);
    d.max_dx = 1;
    d.max_dy = 1;
    // In place, a pair reaching more than max_dy rows is left undrawn: the
    // rows it would read may already hold the glass.
    GlassBuffer within = glass;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 24; ++x) {
            // Only dy is tested. A pair with a far dx reads from a row that is still kept, so it
            // stays in the expected picture even beyond max_dx.
            if (std::abs(within.pair(x, y).second) > 1) {
                within.set_pair(x, y, 0, 0);
            }
        }
    }
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        const int stride = 30 * f.format;
        const glass_frame frame{30, 20, stride, f.format};
        for (const auto& [cx, cy] : {std::pair{15, 10}, {0, 0}, {29, 19}, {3, 17}}) {
            SCOPED_TRACE(::testing::Message() << cx << ", " << cy);
            std::vector<std::uint8_t> source = to_frame(pattern, f.format, stride, 0);
            // Without the spare byte the vector ends with the frame, so a read just past the last
            // pixel leaves the allocation.
            source.pop_back();
            std::vector<std::uint8_t> whole = source;
            ASSERT_EQ(velmora_glass_apply(&d, &frame, source.data(), whole.data(), cx, cy), GLASS_APPLY_OK);
            std::vector<std::uint8_t> expected =
                to_frame(compose(pattern, glass, 24, 16, cx, cy), f.format, stride, 0);
            expected.pop_back();
            EXPECT_EQ(whole, expected) << "whole";
            // Rows 5 to 9 in a buffer with no room to spare. Pairs may point to rows above and
            // below the band, and these have to come from the source.
            std::vector<std::uint8_t> band(static_cast<std::size_t>(5 * stride));
            std::copy(source.begin() + 5 * stride, source.begin() + 10 * stride, band.begin());
            ASSERT_EQ(velmora_glass_apply_band(&d, &frame, source.data(), band.data(), 5, 5, cx, cy),
                      GLASS_APPLY_OK);
            EXPECT_TRUE(std::equal(band.begin(), band.end(), expected.begin() + 5 * stride)) << "band";

            std::vector<std::uint8_t> pixels = source;
            // The size follows from the claimed offset of 1, so the scratch has far less room than
            // the real offsets would ask for. It has no guard bytes, so a step past it leaves the
            // allocation.
            std::vector<std::uint8_t> scratch(velmora_glass_scratch_size(&d, f.format));
            ASSERT_EQ(velmora_glass_apply_in_place(&d, &frame, pixels.data(), cx, cy, scratch.data(),
                                                   scratch.size()),
                      GLASS_APPLY_OK);
            // In place has its own expected picture: whole frames and bands draw the far pairs
            // from an untouched source, while here those count as (0, 0).
            expected = to_frame(compose(pattern, within, 24, 16, cx, cy), f.format, stride, 0);
            expected.pop_back();
            EXPECT_EQ(pixels, expected) << "in place";
        }
    }
}

#endif

TEST(GlassApply, RowsPastTwoToTheThirtyFirstPixelsTakeTheirOwnPairs) {
    // A 65535 x 65535 glass (8 GiB, mapped without memory behind it): the
    // rows that land on a 16 x 8 frame lie past 2^31 pixels, the last one
    // ends 2^33 bytes in. They must draw as a small glass of the same pairs.
    constexpr std::size_t side = 65535;
    // The constant is a size_t, so the product of about 8.59 * 10^9 is worked out in 64 bits. As
    // an int it would overflow.
    const std::size_t size = GlassBuffer::header_size + 2 * side * side;
    // Anonymous pages read as zero and get memory when first written. The pairs not set below are
    // therefore (0, 0), and just the few touched pages cost memory.
    void* mapped =
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) {
        GTEST_SKIP() << "cannot map 8 GiB of address space";
    }
    auto* big = static_cast<std::uint8_t*>(mapped);
    const GlassBuffer header = GlassBuffer::zeroed(0, 0);
    // The first two bytes come from a real header. The next four are the width and the height,
    // both 0xffff = 65535, so their byte order makes no difference here.
    std::copy(header.bytes().begin(), header.bytes().begin() + 2, big);
    big[2] = big[4] = 0xff;
    big[3] = big[5] = 0xff;
    const RgbaImage pattern = testing::random_picture(16, 8, 31);
    const std::vector<std::uint8_t> source = to_frame(pattern, GLASS_PIXEL_RGB565, 32, 0);
    const glass_frame frame{16, 8, 32, GLASS_PIXEL_RGB565};
    // Row 40000 starts at pixel 40000 * 65535 = 2621400000, past 2^31 = 2147483648. The other
    // place is the last eight rows, up to the end of the data.
    for (const std::size_t first_row : {std::size_t{40000}, side - 8}) {
        SCOPED_TRACE(first_row);
        GlassBuffer small = GlassBuffer::zeroed(16, 8);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Both offsets run from -2 to 2 and change with x and y, so reading a neighbouring
                // row or column gives other pairs. At x = 3, y = 1 they are 22 % 5 - 2 = 0 and 6 %
                // 5 - 2 = -1.
                const int dx = (x * 7 + y) % 5 - 2;
                const int dy = (x + y * 3) % 5 - 2;
                small.set_pair(x, y, dx, dy);
                // Since first_row and side are size_t, the offset is computed in 64 bits. The
                // pairs written for the first place stay there, but at the second place those rows
                // lie above the frame.
                std::uint8_t* pair = big + GlassBuffer::header_size + 2 * ((first_row + y) * side + 100 + x);
                pair[0] = static_cast<std::uint8_t>(dx);
                pair[1] = static_cast<std::uint8_t>(dy);
            }
        }
        // Glass pixel (100, first_row) lands on frame pixel (0, 0).
        const int cx = static_cast<int>(side / 2) - 100;
        const int cy = static_cast<int>(side / 2) - static_cast<int>(first_row);
        std::vector<std::uint8_t> target = source;
        ASSERT_EQ(glass_apply(big, size, &frame, source.data(), target.data(), cx, cy), GLASS_APPLY_OK);
        std::vector<std::uint8_t> expected = source;
        // Centred at (8, 4), the 16 x 8 glass covers the frame exactly, the same pixels as the big
        // one's window.
        ASSERT_EQ(
            glass_apply(small.bytes().data(), small.size(), &frame, source.data(), expected.data(), 8, 4),
            GLASS_APPLY_OK);
        // Guards against an empty success: if neither glass drew anything, the comparison below
        // would pass too.
        EXPECT_NE(expected, source);
        EXPECT_EQ(target, expected);
    }
    munmap(mapped, size);
}

// The target holds 1 and the source 7, so any pixel copied by mistake would show.
TEST(GlassApply, RefusesWhatIsNoGlassOrNoFrameAndWritesNothing) {
    const GlassBuffer glass = GlassBuffer::zeroed(3, 3);
    std::vector<std::uint8_t> wrong_magic = glass.vector();
    wrong_magic[1] = 0x89;
    const std::vector<std::uint8_t> source(4 * 4 * 4, 7);
    std::vector<std::uint8_t> target(source.size(), 1);
    const glass_frame good{4, 4, 16, GLASS_PIXEL_ARGB8888};
    const glass_frame negative{-1, 4, 16, GLASS_PIXEL_ARGB8888};
    const glass_frame short_rows{4, 4, 15, GLASS_PIXEL_ARGB8888};
    // No format has the value 5, so the cast makes one the applier must refuse although the stride
    // looks plausible.
    const glass_frame unknown{4, 4, 16, static_cast<glass_pixel_format>(5)};
    // One call with a single argument spoiled; `what` names it in the trace.
    struct Case {
        const char* what;
        const std::uint8_t* glass;
        std::size_t size;
        const glass_frame* frame;
        const std::uint8_t* source;
        std::uint8_t* target;
        glass_apply_result result;
    };
    // The size beside the null glass is a plausible 32, and the short header points at a real
    // glass with a smaller size. Pointer and size are thus tested apart from each other.
    const Case cases[] = {
        {"no glass", nullptr, 32, &good, source.data(), target.data(), GLASS_APPLY_NOT_A_GLASS},
        {"short header", glass.bytes().data(), 13, &good, source.data(), target.data(),
         GLASS_APPLY_NOT_A_GLASS},
        {"wrong magic", wrong_magic.data(), wrong_magic.size(), &good, source.data(), target.data(),
         GLASS_APPLY_NOT_A_GLASS},
        {"no frame", glass.bytes().data(), glass.size(), nullptr, source.data(), target.data(),
         GLASS_APPLY_BAD_FRAME},
        {"negative width", glass.bytes().data(), glass.size(), &negative, source.data(), target.data(),
         GLASS_APPLY_BAD_FRAME},
        {"stride below a row", glass.bytes().data(), glass.size(), &short_rows, source.data(), target.data(),
         GLASS_APPLY_BAD_FRAME},
        {"unknown format", glass.bytes().data(), glass.size(), &unknown, source.data(), target.data(),
         GLASS_APPLY_BAD_FRAME},
        {"no source", glass.bytes().data(), glass.size(), &good, nullptr, target.data(),
         GLASS_APPLY_BAD_FRAME},
        {"in place", glass.bytes().data(), glass.size(), &good, target.data(), target.data(),
         GLASS_APPLY_BAD_FRAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(glass_apply(c.glass, c.size, c.frame, c.source, c.target, 2, 2), c.result);
        // Checked after each call, so a stray write is reported under the case that made it.
        EXPECT_EQ(target, std::vector<std::uint8_t>(source.size(), 1));
    }

    // -1 is no size a glass can have, so it shows whether a refused call left the output alone.
    int32_t width = -1;
    int32_t height = -1;
    EXPECT_EQ(glass_apply_size(wrong_magic.data(), wrong_magic.size(), &width, &height),
              GLASS_APPLY_NOT_A_GLASS);
    EXPECT_EQ(width, -1);
    // 300 does not fit in one byte, so both bytes of the stored width must be read to get it back.
    const GlassBuffer wide = GlassBuffer::zeroed(300, 2);
    EXPECT_EQ(glass_apply_size(wide.bytes().data(), wide.size(), &width, &height), GLASS_APPLY_OK);
    EXPECT_EQ(width, 300);
    EXPECT_EQ(height, 2);
}

}  // namespace
}  // namespace glass
