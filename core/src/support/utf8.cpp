/*
 * Finds the first byte that breaks strict UTF-8, skipping ASCII in blocks and checking each other
 * sequence against the bytes its lead allows.
 */
#include "support/utf8.h"

#include <cstdint>
#include <cstring>

namespace glass {

std::size_t invalid_utf8_offset(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // Plain ASCII, 32 bytes and then eight at a time.
        if (i + 32 <= n) {
            std::uint64_t words[4];
            std::memcpy(words, s + i, 32);
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) == 0) {
                i += 32;
                continue;
            }
        }
        std::uint64_t word;
        // memcpy reads the word at any alignment, and the mask is the same for each byte, so byte
        // order does not matter.
        if (i + 8 <= n && (std::memcpy(&word, s + i, 8), (word & 0x8080808080808080ULL) == 0)) {
            i += 8;
            continue;
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // len stays 0 for bytes that cannot lead (0x80 to 0xC1, 0xF5 and up). Only the second byte
        // has narrowed bounds: 0xE0 0x9F would be overlong, 0xED 0xA0 a surrogate, 0xF4 0x90 above
        // U+10FFFF.
        std::size_t len = 0;
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) {
                lo = 0xA0;
            } else if (c == 0xED) {
                hi = 0x9F;
            }
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) {
                lo = 0x90;
            } else if (c == 0xF4) {
                hi = 0x8F;
            }
        }
        // A sequence cut off by the end of the text fails before its missing bytes are read, and
        // the offset returned is that of its lead byte.
        bool ok = len != 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            const unsigned char b = s[i + k];
            ok = k == 1 ? (b >= lo && b <= hi) : (b >= 0x80 && b <= 0xBF);
        }
        if (!ok) {
            return i;
        }
        i += len;
    }
    return std::string_view::npos;
}

}  // namespace glass
