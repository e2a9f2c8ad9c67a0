/*
 * Strips ASCII blanks from text and reads whole numbers strictly, returning nothing rather than a
 * partial or clipped value.
 */
#include "support/text_number.h"

#include <charconv>

namespace glass {

std::string_view trim_ascii_space(std::string_view text) {
    constexpr std::string_view space = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::optional<long long> read_whole_number(std::string_view text) {
    text = trim_ascii_space(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    // With the sign already taken off, this turns away a second one, as in "+-5", along with
    // points and letters. After it, from_chars can fail only on a number too large for 64 unsigned
    // bits.
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    // The magnitude is read unsigned so that -9223372036854775808 still reads.
    unsigned long long magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (ec != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    constexpr unsigned long long max_positive = 9223372036854775807ULL;
    if (!negative) {
        if (magnitude > max_positive) {
            return std::nullopt;
        }
        return static_cast<long long>(magnitude);
    }
    if (magnitude > max_positive + 1) {
        return std::nullopt;
    }
    // This magnitude has no positive long long to negate, so the lowest value is reached by way of
    // -9223372036854775807 - 1.
    if (magnitude == max_positive + 1) {
        return -static_cast<long long>(max_positive) - 1;
    }
    return -static_cast<long long>(magnitude);
}

}  // namespace glass
