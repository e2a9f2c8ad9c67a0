/*
 * Pins the edges of the glass buffer: how a double or float becomes a signed offset byte, which
 * sides and cell counts zeroed() takes, and when a buffer counts as complete. A buffer is 14 bytes
 * of header plus two bytes per cell. A bad side raises RangeError, but too many cells raise a
 * GlassError that is not a RangeError, so the two stay distinguishable.
 */
#include "glass/glass_buffer.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "glass/errors.h"

namespace glass {
namespace {

TEST(OffsetByte, TruncatesTowardZeroWithinTheSignedByteRange) {
    struct Case {
        double value;
        int expected;
    };
    const std::array<Case, 8> cases{
        {{2.9, 2}, {-2.9, -2}, {0.999, 0}, {-0.999, 0}, {127.99, 127}, {-128.99, -128}, {-0.0, 0}, {5.0, 5}}};
    for (const auto& c : cases) {
        // The range applies after truncation, so -128.99 still fits as -128.
        EXPECT_EQ(offset_byte(c.value), c.expected) << c.value;
        EXPECT_EQ(offset_byte(static_cast<float>(c.value)), c.expected) << c.value;
    }
}

TEST(OffsetByte, OutOfRangeAndNonFiniteValuesAreRangeErrors) {
    for (double bad : {128.0, -129.0, 1e300, -1e300, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(offset_byte(bad), RangeError) << bad;
        EXPECT_THROW(offset_byte(static_cast<float>(bad)), RangeError) << bad;
    }
}

TEST(GlassBufferTest, ZeroedWritesTheHeaderAndRefusesBadSides) {
    const GlassBuffer g = GlassBuffer::zeroed(300, 7);
    EXPECT_EQ(g.size(), 14u + 2u * 300u * 7u);
    EXPECT_EQ(g.width(), 300);
    EXPECT_EQ(g.height(), 7);
    EXPECT_EQ(g.center_x(), 150);
    EXPECT_EQ(g.center_y(), 3);
    EXPECT_TRUE(g.complete());
    EXPECT_EQ(GlassBuffer::zeroed(65535, 0).width(), 65535);
    EXPECT_THROW(GlassBuffer::zeroed(65536, 1), RangeError);
    EXPECT_THROW(GlassBuffer::zeroed(1, -1), RangeError);
}

TEST(GlassBufferTest, NoGlassBeyondTheCellLimit) {
    EXPECT_EQ(GlassBuffer::zeroed(4096, 4096).size(), 14u + 2u * (1u << 24));
    // 65535 * 256 = 16776960 cells, just under the limit of 16777216; a long side alone is no
    // reason to refuse.
    EXPECT_EQ(GlassBuffer::zeroed(65535, 256).width(), 65535);
    try {
        GlassBuffer::zeroed(4097, 4096);
        ADD_FAILURE() << "a glass beyond the limit was made";
    } catch (const RangeError&) {
        ADD_FAILURE() << "the cell limit is no range error";
    } catch (const GlassError& e) {
        EXPECT_STREQ(e.what(),
                     "a 4097 x 4096 glass has 16781312 pixels; at most 16777216 (4096 x 4096) are made");
    }
    EXPECT_THROW(GlassBuffer::zeroed(65535, 65535), GlassError);
}

TEST(GlassBufferTest, IncompleteBuffersAreRecognised) {
    GlassBuffer g = GlassBuffer::zeroed(3, 3);
    std::vector<std::uint8_t> bytes = g.vector();
    bytes.pop_back();
    EXPECT_FALSE(GlassBuffer::from_bytes(bytes).complete());
    // Three bytes cannot hold the 14-byte header; such a buffer must read as width 0 and
    // incomplete.
    EXPECT_FALSE(GlassBuffer::from_bytes({0, 0x88, 1}).complete());
    EXPECT_EQ(GlassBuffer::from_bytes({0, 0x88, 1}).width(), 0);
}

}  // namespace
}  // namespace glass
