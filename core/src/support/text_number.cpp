/*
 * Turns text into 64-bit whole numbers or doubles, accepting only text that is a number from end
 * to end. Reals go through two steps: a scan checks the form and finds where the exponent starts,
 * then the conversion relies on that form and position without checking them again. The
 * whole-number reader does its own check and reports failure as an empty optional, while the
 * reader of reals throws. No state is kept between calls.
 */
#include "support/text_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "glass/errors.h"
#include "support/user_text.h"

namespace glass {
namespace {

// Plain comparison needs no locale and is well defined for negative char values, such as the bytes
// of UTF-8 text.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Moves i past a run of digits and returns how many there were.
std::size_t skip_digits(std::string_view text, std::size_t& i) {
    const std::size_t start = i;
    while (i < text.size() && is_digit(text[i])) {
        ++i;
    }
    return i - start;
}

// The value of a real that from_chars reports out of range: an infinity when
// its decimal magnitude is positive, a zero otherwise. Only magnitudes near
// 1e308 and 1e-324 get here, so the sign of the estimate decides.
double out_of_range_real(std::string_view body, std::size_t exponent_at) {
    // Works out the power of ten of the first nonzero digit, then adds the written exponent. For
    // "0.001e-400" int_digits is 1 and first_nonzero is 3, so magnitude is -3 and the sum -403
    // gives zero; "12e400" gives 1 + 400 and so an infinity.
    const bool negative = !body.empty() && body[0] == '-';
    const std::string_view mantissa = body.substr(0, exponent_at);
    bool before_point = true;
    long long int_digits = 0;
    long long first_nonzero = -1;
    long long position = 0;
    for (char c : mantissa) {
        if (c == '.') {
            before_point = false;
            continue;
        }
        if (!is_digit(c)) {
            continue;
        }
        if (before_point) {
            ++int_digits;
        }
        if (c != '0' && first_nonzero < 0) {
            first_nonzero = position;
        }
        // Counts digits on both sides of the point but neither sign nor point, so it can be
        // compared with int_digits.
        ++position;
    }
    const long long magnitude = int_digits - first_nonzero - 1;
    long long exponent = 0;
    if (exponent_at < body.size()) {
        std::size_t i = exponent_at + 1;
        bool exponent_negative = false;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
            exponent_negative = body[i] == '-';
            ++i;
        }
        // The cap keeps a very long exponent from overflowing long long; the sign of the sum still
        // comes out right for any mantissa shorter than the cap.
        constexpr long long saturate = 1'000'000'000'000LL;
        for (; i < body.size(); ++i) {
            exponent = std::min(saturate, exponent * 10 + (body[i] - '0'));
        }
        if (exponent_negative) {
            exponent = -exponent;
        }
    }
    const double value = magnitude + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    // The sign is kept for a zero too, so "-1e-400" gives -0.0.
    return negative ? -value : value;
}

}  // namespace

// The result is a view into the caller's text and lives no longer than that text.
std::string_view trim_ascii_space(std::string_view text) {
    constexpr std::string_view space = " \t\n\v\f\r";
    const auto first = text.find_first_not_of(space);
    // Blank text has to leave here, since substr throws when it starts at npos.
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
    // Only one sign has been removed, so "+-5" and "- 5" stop here.
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    // The magnitude is read unsigned so that -9223372036854775808 still reads.
    unsigned long long magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // Digits that do not fit even 64 unsigned bits are reported through ec.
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
    // This magnitude has no positive long long counterpart to negate, so the minimum is built as
    // -9223372036854775807 - 1.
    if (magnitude == max_positive + 1) {
        return -static_cast<long long>(max_positive) - 1;
    }
    return -static_cast<long long>(magnitude);
}

bool scan_number(std::string_view item, bool& whole, std::size_t& exponent_at) {
    const std::size_t n = item.size();
    std::size_t i = 0;
    if (i < n && (item[i] == '+' || item[i] == '-')) {
        ++i;
    }
    std::size_t digits = skip_digits(item, i);
    whole = true;
    if (i < n && item[i] == '.') {
        whole = false;
        ++i;
        digits += skip_digits(item, i);
    }
    // Digits before and after the point are counted together, so "5." and ".5" pass while "." and
    // "+" do not.
    if (digits == 0) {
        return false;
    }
    exponent_at = n;
    if (i < n && (item[i] == 'e' || item[i] == 'E')) {
        whole = false;
        exponent_at = i;
        ++i;
        if (i < n && (item[i] == '+' || item[i] == '-')) {
            ++i;
        }
        if (skip_digits(item, i) == 0) {
            return false;
        }
    }
    // Anything left over, as in "12px" or "1e5.0", makes the form invalid.
    return i == n;
}

double scanned_real(std::string_view item, std::size_t exponent_at) {
    std::string_view body = item;
    // from_chars takes a minus but no plus. Dropping the plus moves every index down by one, so
    // exponent_at follows: in "+1e400" it goes from 2 to 1. The item must not be empty, which
    // scan_number has ensured.
    if (body[0] == '+') {
        body.remove_prefix(1);
        --exponent_at;
    }
    double value = 0.0;
    const auto result =
        std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    // from_chars leaves value untouched in this case, so without this branch an overflow would
    // read as 0.0.
    if (result.ec == std::errc::result_out_of_range) {
        return out_of_range_real(body, exponent_at);
    }
    return value;
}

double read_real(std::string_view text) {
    const std::string_view item = trim_ascii_space(text);
    bool whole = true;
    std::size_t exponent_at = item.size();
    if (!scan_number(item, whole, exponent_at)) {
        throw GlassError("不是有效的数字: '" + excerpt(item) + "'");
    }
    const double value = scanned_real(item, exponent_at);
    // Only overflow is refused: "1e400" throws, while "1e-400" is returned as zero.
    if (!std::isfinite(value)) {
        throw GlassError("数字超出范围: '" + excerpt(item) + "'");
    }
    return value;
}

}  // namespace glass
