/*
 * Makes and reads the byte buffer of a glass: a header of 16-bit words, low byte first, then one
 * signed (dx, dy) byte pair per pixel, row by row. A new buffer has its sides and pixel count
 * checked before memory is taken, whereas adopted bytes are stored unchecked and can be tested
 * with complete(). Real offsets become signed bytes through offset_byte, which throws instead of
 * wrapping.
 */
#include "glass/glass_buffer.h"

#include <cmath>
#include <new>
#include <string>

#include "glass/errors.h"

namespace glass {
namespace {

constexpr long long max_side = 65535;

std::string format_offset(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    char text[64];
    // A huge double can print more than 300 digits; snprintf cuts the text to fit the array.
    std::snprintf(text, sizeof text, "%.0f", std::trunc(value));
    return text;
}

}  // namespace

void check_glass_cells(long long width, long long height) {
    if (width * height > max_glass_cells) {
        throw GlassError("a " + std::to_string(width) + " x " + std::to_string(height) + " glass has " +
                         std::to_string(width * height) + " pixels; at most " +
                         std::to_string(max_glass_cells) + " (4096 x 4096) are made");
    }
}

GlassBuffer GlassBuffer::zeroed(long long width, long long height) {
    if (width < 0 || width > max_side || height < 0 || height > max_side) {
        throw RangeError("glass size " + std::to_string(width) + " x " + std::to_string(height) +
                         " is outside 0..65535");
    }
    // This runs after the side check, so the product of the sides stays far inside long long.
    check_glass_cells(width, height);
    GlassBuffer buffer;
    const auto pairs = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    try {
        // Zero bytes mean no displacement, so a new glass leaves the picture as it is until pairs
        // are set.
        buffer.bytes_.assign(header_size + 2 * pairs, 0);
    } catch (const std::bad_alloc&) {
        throw GlassError("not enough memory for a " + std::to_string(width) + " x " + std::to_string(height) +
                         " glass");
    }
    auto put_word = [&](int index, long long value) {
        // A width of 400 (0x190) is stored as 0x90, 0x01.
        buffer.bytes_[2 * index] = static_cast<std::uint8_t>(value & 0xff);
        buffer.bytes_[2 * index + 1] = static_cast<std::uint8_t>((value >> 8) & 0xff);
    };
    buffer.bytes_[1] = magic;
    put_word(1, width);
    put_word(2, height);
    put_word(5, width / 2);
    put_word(6, height / 2);
    return buffer;
}

GlassBuffer GlassBuffer::from_bytes(std::vector<std::uint8_t> bytes) {
    GlassBuffer buffer;
    buffer.bytes_ = std::move(bytes);
    return buffer;
}

int GlassBuffer::word(int i) const {
    const auto at = static_cast<std::size_t>(2 * i);
    // A buffer too short for the header reads as zero for every word. The index itself is not
    // checked and must stay inside the header.
    if (bytes_.size() < header_size) {
        return 0;
    }
    return bytes_[at] | (bytes_[at + 1] << 8);
}

bool GlassBuffer::complete() const {
    if (bytes_.size() < header_size) {
        return false;
    }
    const auto pairs = static_cast<std::size_t>(width()) * static_cast<std::size_t>(height());
    // Extra bytes after the last pair are accepted.
    return bytes_.size() >= header_size + 2 * pairs;
}

std::pair<int, int> GlassBuffer::pair(int x, int y) const {
    // Neither coordinate is checked; the caller keeps x and y inside the glass and the buffer
    // complete.
    const std::size_t at = header_size + 2 * (static_cast<std::size_t>(y) * width() + x);
    return {static_cast<std::int8_t>(bytes_[at]), static_cast<std::int8_t>(bytes_[at + 1])};
}

void GlassBuffer::set_pair(int x, int y, int dx, int dy) {
    const std::size_t at = header_size + 2 * (static_cast<std::size_t>(y) * width() + x);
    // Values must already fit a signed byte, since the cast wraps: 200 would be stored as -56.
    bytes_[at] = static_cast<std::uint8_t>(static_cast<std::int8_t>(dx));
    bytes_[at + 1] = static_cast<std::uint8_t>(static_cast<std::int8_t>(dy));
}

std::int8_t offset_byte(double value) {
    const double t = std::trunc(value);
    // Truncation comes first, so 127.9 passes as 127. The negated form also catches NaN, for which
    // both comparisons are false.
    if (!(t >= -128.0 && t <= 127.0)) {
        throw RangeError("offset " + format_offset(value) + " does not fit a signed byte (-128..127)", t);
    }
    return static_cast<std::int8_t>(t);
}

std::int8_t offset_byte(float value) {
    const float t = std::trunc(value);
    // Both limits are exact in float, so this overload accepts the same range as the double one.
    if (!(t >= -128.0f && t <= 127.0f)) {
        throw RangeError("offset " + format_offset(value) + " does not fit a signed byte (-128..127)", t);
    }
    return static_cast<std::int8_t>(t);
}

}  // namespace glass
