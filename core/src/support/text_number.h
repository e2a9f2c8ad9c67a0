#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace glass {

// The text without the ASCII white space (space, tab, line breaks, vertical
// tab, form feed) around it.
std::string_view trim_ascii_space(std::string_view text);

// Reads text as a whole number: an optional sign followed by decimal digits,
// with ASCII blanks allowed around it. Anything else ("", "12.5", "1e3",
// "abc", "+ 5") gives nothing, and so does a number that does not fit in 64
// signed bits: the fields hold pixel sizes, which the glass buffer limits to
// 65535 anyway, so such text is treated like letters.
std::optional<long long> read_whole_number(std::string_view text);

// Checks the form of a number: [+-] digits [. [digits]] | [+-] . digits, then
// an optional exponent e|E [+-] digits. `whole` tells whether it has neither
// point nor exponent; exponent_at is where the exponent starts (or the size).
bool scan_number(std::string_view item, bool& whole, std::size_t& exponent_at);

// The double nearest to a number scan_number accepted; beyond the range it is
// an infinity, below it a zero.
double scanned_real(std::string_view item, std::size_t exponent_at);

// Reads a real typed into a field: an optional sign, digits with an optional
// point and fraction (.5 and 5. too), an optional exponent, ASCII blanks
// around it allowed; the same number form as the path command parameters.
// Throws GlassError describing the text when it is no such number or lies
// beyond the double range (so infinities and NaN never come out).
double read_real(std::string_view text);

}  // namespace glass
