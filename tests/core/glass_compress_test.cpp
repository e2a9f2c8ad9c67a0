// The compressed glass: what compress_glass writes decodes to the same
// pairs, in the core and in the applier, and damaged data is refused by both
// without a read outside it.
#include "glass/glass_compress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <variant>
#include <vector>

#include "fields/glass_generator.h"
#include "glass_apply.h"
#include "velmora_glass.h"

namespace glass {
namespace {

GlassBuffer random_glass(int width, int height, std::mt19937& random, bool mirror_x, bool mirror_y) {
    GlassBuffer glass = GlassBuffer::zeroed(width, height);
    std::uniform_int_distribution<int> pair(-127, 127);
    std::uniform_int_distribution<int> zero(0, 2);
    for (int y = 0; y < (mirror_y ? (height + 1) / 2 : height); ++y) {
        for (int x = 0; x < (mirror_x ? (width + 1) / 2 : width); ++x) {
            const bool none = zero(random) == 0;
            const int dx = none || (mirror_x && 2 * x == width - 1) ? 0 : pair(random);
            const int dy = none || (mirror_y && 2 * y == height - 1) ? 0 : pair(random);
            glass.set_pair(x, y, dx, dy);
            if (mirror_x) {
                glass.set_pair(width - 1 - x, y, -dx, dy);
            }
        }
    }
    for (int y = 0; mirror_y && y < height / 2; ++y) {
        for (int x = 0; x < width; ++x) {
            glass.set_pair(x, height - 1 - y, glass.pair(x, y).first, -glass.pair(x, y).second);
        }
    }
    return glass;
}

TEST(CompressedGlass, DecodesToTheSamePairsMirroredOrNot) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> side(0, 300);
        const bool mirror_x = seed % 2 == 0;
        const bool mirror_y = seed % 3 == 0;
        const GlassBuffer glass = random_glass(side(random) % 40, side(random), random, mirror_x, mirror_y);
        const std::vector<std::uint8_t> bytes = compress_glass(glass);
        ASSERT_GE(bytes.size(), compressed_glass_header_size);
        const int halves = (mirror_x ? 1 : 0) | (mirror_y ? 2 : 0);
        EXPECT_EQ(bytes[7] & halves, halves);
        const GlassFileResult back = decompress_glass(bytes);
        ASSERT_TRUE(std::holds_alternative<GlassBuffer>(back)) << std::get<GlassFileError>(back).message;
        EXPECT_EQ(std::get<GlassBuffer>(back).vector(), glass.vector());
        EXPECT_EQ(std::get<GlassBuffer>(read_glass_bytes(bytes)).vector(), glass.vector());
    }
}

TEST(CompressedGlass, ALensIsAFifthOfItsRawSize) {
    // glassgen circle --radius 100 --strength 100 --area 100: mirrored both
    // ways, a quarter of it stored, its (0, 0) corners as runs.
    const GlassBuffer lens = GlassGenerator::generate_round_glass(100, 0.2, 1.0);
    const std::vector<std::uint8_t> bytes = compress_glass(lens);
    EXPECT_EQ(bytes[7], 3);
    EXPECT_LT(bytes.size() * 4, lens.size());
}

// A 4 x 3 glass mirrored across its columns, stored as two columns a row:
// row 0 (0, 0) (0, 0), row 1 (3, -2) (1, 1), row 2 as row 0.
std::vector<std::uint8_t> small_compressed() {
    return {0x00, 0x8A, 4, 0, 3, 0, 1, 1, 3, 2, 0, 0,
            // row index
            0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,
            // runs: two (0, 0); two pairs
            0x01, 0x81, 3, 0xFE, 1, 1};
}

TEST(CompressedGlass, DamagedDataIsRefusedByTheCoreAndTheApplier) {
    struct Case {
        const char* what;
        std::size_t at;  // byte to change, or the new size when `cut`
        std::uint8_t value;
        bool cut;
        glass_apply_result result;
    };
    const Case cases[] = {
        {"a row index pointing outside the runs", 16, 40, false, GLASS_APPLY_BAD_DATA},
        {"a row index pointing at the end of the runs", 16, 6, false, GLASS_APPLY_BAD_DATA},
        {"the row index cut short", 20, 0, true, GLASS_APPLY_BAD_DATA},
        {"a run of pairs cut short", 29, 0, true, GLASS_APPLY_BAD_DATA},
        {"a run past its row", 25, 0x82, false, GLASS_APPLY_BAD_DATA},
        {"a run of (0, 0) past its row", 24, 0x05, false, GLASS_APPLY_BAD_DATA},
        {"a row shorter than its width", 24, 0x00, false, GLASS_APPLY_BAD_DATA},
        {"unknown flags", 7, 5, false, GLASS_APPLY_NOT_A_GLASS},
        {"another version", 6, 2, false, GLASS_APPLY_NOT_A_GLASS},
        {"a raw glass's magic", 1, 0x88, false, GLASS_APPLY_NOT_A_GLASS},
        {"a header cut short", 11, 0, true, GLASS_APPLY_NOT_A_GLASS},
    };
    const std::vector<std::uint8_t> good = small_compressed();
    const GlassFileResult decoded = decompress_glass(good);
    ASSERT_TRUE(std::holds_alternative<GlassBuffer>(decoded)) << std::get<GlassFileError>(decoded).message;
    EXPECT_EQ(std::get<GlassBuffer>(decoded).pair(3, 1), (std::pair{-3, -2}));
    EXPECT_EQ(std::get<GlassBuffer>(decoded).pair(2, 1), (std::pair{-1, 1}));
    const glass_frame frame{8, 6, 16, GLASS_PIXEL_RGB565};
    const std::vector<std::uint8_t> source(96, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = good;
        if (c.cut) {
            bytes.resize(c.at);
        } else {
            bytes[c.at] = c.value;
        }
        // Exactly its size, so that a read past it is seen by the sanitizers.
        bytes.shrink_to_fit();
        EXPECT_TRUE(std::holds_alternative<GlassFileError>(decompress_glass(bytes)));
        velmora_glass d{VELMORA_GLASS_MAGIC,
                        VELMORA_GLASS_VERSION,
                        VELMORA_GLASS_PAIRS_RLE,
                        0,
                        4,
                        3,
                        2,
                        1,
                        3,
                        2,
                        bytes.data(),
                        static_cast<std::uint32_t>(bytes.size()),
                        nullptr};
        std::vector<std::uint8_t> target = source;
        EXPECT_EQ(velmora_glass_apply(&d, &frame, source.data(), target.data(), 4, 3), c.result);
        EXPECT_EQ(target, source);
        std::vector<std::uint8_t> scratch(64);
        EXPECT_EQ(
            velmora_glass_apply_in_place(&d, &frame, target.data(), 4, 3, scratch.data(), scratch.size()),
            c.result);
    }
    // Bytes past the last run, and a mirrored pair of -128, which has no
    // mirror: the core refuses both.
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_TRUE(std::holds_alternative<GlassFileError>(decompress_glass(longer)));
    std::vector<std::uint8_t> unmirrorable = good;
    unmirrorable[26] = 0x80;
    EXPECT_TRUE(std::holds_alternative<GlassFileError>(decompress_glass(unmirrorable)));
}

// A band or an area reads only the stored rows it draws: a damaged row
// refuses the calls that would draw it (mirrored rows included) and no
// other.
TEST(CompressedGlass, ACallRefusesADamagedRowOnlyWhenItDrawsIt) {
    std::mt19937 random(7);
    // 6 x 7, mirrored both ways: glass row y draws stored row min(y, 6 - y).
    const GlassBuffer glass = random_glass(6, 7, random, true, true);
    const std::vector<std::uint8_t> good = compress_glass(glass);
    ASSERT_EQ(good[7], 3);
    const glass_frame frame{10, 12, 20, GLASS_PIXEL_RGB565};
    std::vector<std::uint8_t> source(240);
    for (std::size_t i = 0; i < source.size(); ++i) {
        source[i] = static_cast<std::uint8_t>(i * 5 + 1);
    }
    // Centred at (5, 6): glass row y lands on screen row y + 3.
    const auto draws = [](int damaged, int row_begin, int row_end) {
        for (int Y = row_begin; Y < row_end; ++Y) {
            const int y = Y - 3;
            if (y >= 0 && y < 7 && std::min(y, 6 - y) == damaged) {
                return true;
            }
        }
        return false;
    };
    for (int damaged = 0; damaged < 4; ++damaged) {
        SCOPED_TRACE(damaged);
        std::vector<std::uint8_t> bytes = good;
        // Its index entry points far past the runs.
        bytes[compressed_glass_header_size + 4 * damaged + 3] = 0x7f;
        velmora_glass d{VELMORA_GLASS_MAGIC,
                        VELMORA_GLASS_VERSION,
                        VELMORA_GLASS_PAIRS_RLE,
                        0,
                        6,
                        7,
                        3,
                        3,
                        bytes[8],
                        bytes[9],
                        bytes.data(),
                        static_cast<std::uint32_t>(bytes.size()),
                        nullptr};
        std::vector<std::uint8_t> scratch(velmora_glass_scratch_size(&d, frame.format));
        for (int top = 0; top < frame.height; ++top) {
            for (int rows = 1; top + rows <= frame.height && rows <= 4; ++rows) {
                SCOPED_TRACE(::testing::Message() << "rows " << top << " to " << top + rows - 1);
                const glass_apply_result expected =
                    draws(damaged, top, top + rows) ? GLASS_APPLY_BAD_DATA : GLASS_APPLY_OK;
                std::vector<std::uint8_t> band(source.begin() + top * frame.stride,
                                               source.begin() + (top + rows) * frame.stride);
                EXPECT_EQ(velmora_glass_apply_band(&d, &frame, source.data(), band.data(), top, rows, 5, 6),
                          expected)
                    << "band";
                // The same rows as an area buffer of their own.
                const glass_frame area{frame.width, rows, frame.stride, frame.format};
                std::vector<std::uint8_t> pixels = band;
                EXPECT_EQ(velmora_glass_apply_area(&d, &area, 0, top, pixels.data(), 5, 6, scratch.data(),
                                                   scratch.size()),
                          expected)
                    << "area";
                if (expected != GLASS_APPLY_OK) {
                    EXPECT_TRUE(std::equal(band.begin(), band.end(), source.begin() + top * frame.stride));
                    EXPECT_EQ(pixels, band);
                }
            }
        }
    }
}

}  // namespace
}  // namespace glass
