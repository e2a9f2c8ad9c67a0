/*
 * Reads a decimal whole number from text, giving nothing unless the whole text is one that fits
 * long long. It trims blanks, takes one optional sign, checks the digits and then applies the sign
 * to an unsigned magnitude.
 */
#include "glass_ui/whole_number.h"

#include <charconv>

namespace glass::ui {
namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::optional<long long> read_whole_number(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    // Only one sign is taken: "+-5" and "- 5" fail the digit check below.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Reached by empty text, blanks alone or a lone sign.
    if (text.empty()) {
        return std::nullopt;
    }
    for (char c : text) {
        if (!is_digit(c)) {
            return std::nullopt;
        }
    }
    // Parse the magnitude as unsigned so that -9223372036854775808 still reads.
    unsigned long long magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Fails when the digits exceed even the unsigned range; leading zeros are fine, so "007" gives
    // 7.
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
    // The lowest value has no positive counterpart in long long, so it is reached as
    // -9223372036854775807 - 1.
    if (magnitude == max_positive + 1) {
        return -static_cast<long long>(max_positive) - 1;
    }
    return -static_cast<long long>(magnitude);
}

}  // namespace glass::ui
