#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace glass {

// The most pixels any glass, and any ratio field behind one, may have:
// 16,777,216 (4096 x 4096; a 32 MiB buffer). Far above the screens the glass
// is made for, and small enough that a keystroke in the window can never
// allocate gigabytes. Checked before anything is allocated.
inline constexpr long long max_glass_cells = 1LL << 24;

// Throws GlassError "a W x H glass has N pixels; at most 16777216 (4096 x
// 4096) are made" when width x height exceeds max_glass_cells. Sides must
// already lie within 0..65535.
void check_glass_cells(long long width, long long height);

// A glass buffer: the 14-byte GUI header followed by one (dx, dy) pair of
// signed bytes per pixel. The bytes held here are exactly the file format.
//
//   offset 0      0
//   offset 1      136 (0x88)
//   offset 2..3   width  (little-endian)
//   offset 4..5   height (little-endian)
//   offset 6..9   0
//   offset 10..11 width / 2
//   offset 12..13 height / 2
//   offset 14..   pairs, rows top to bottom, pixel (x, y) at 14 + 2 * (y * W + x)
class GlassBuffer {
public:
    static constexpr std::size_t header_size = 14;
    static constexpr std::uint8_t magic = 0x88;

    GlassBuffer() = default;

    // A zeroed buffer of width x height pixels with its header written.
    // Throws RangeError when a side lies outside 0..65535, GlassError beyond
    // max_glass_cells and "not enough memory for a W x H glass" when the
    // bytes cannot be allocated.
    static GlassBuffer zeroed(long long width, long long height);

    // Wraps bytes read from elsewhere; no check is made.
    static GlassBuffer from_bytes(std::vector<std::uint8_t> bytes);

    bool empty() const { return bytes_.empty(); }
    std::size_t size() const { return bytes_.size(); }
    std::span<const std::uint8_t> bytes() const { return bytes_; }
    const std::vector<std::uint8_t>& vector() const { return bytes_; }

    // Header fields; 0 when the buffer is shorter than the header.
    int width() const { return word(1); }
    int height() const { return word(2); }
    int center_x() const { return word(5); }
    int center_y() const { return word(6); }

    // True when the buffer holds every pair its header announces.
    bool complete() const;

    // The pair of pixel (x, y); the caller keeps x, y inside the header's size.
    std::pair<int, int> pair(int x, int y) const;

    // Stores a pair; the values must already lie in -128..127.
    void set_pair(int x, int y, int dx, int dy);

    // Raw pair bytes for generators that fill the buffer directly.
    std::uint8_t* pair_data() { return bytes_.data() + header_size; }
    const std::uint8_t* pair_data() const { return bytes_.data() + header_size; }

    friend bool operator==(const GlassBuffer&, const GlassBuffer&) = default;

private:
    int word(int i) const;
    std::vector<std::uint8_t> bytes_;
};

// Truncates toward zero and checks that the result fits a signed byte.
// Throws RangeError otherwise (also for NaN and infinities).
std::int8_t offset_byte(double value);
std::int8_t offset_byte(float value);

}  // namespace glass
