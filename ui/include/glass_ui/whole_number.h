#pragma once

#include <optional>
#include <string_view>

namespace glass::ui {

// Reads text as a whole number: an optional sign followed by decimal digits,
// with blanks (spaces, tabs, line breaks) allowed around it. Anything else
// ("", "12.5", "1e3", "abc", "+ 5") gives nothing. A number that does not fit
// in 64 signed bits gives nothing too: the fields hold pixel sizes, which the
// glass buffer limits to 65535 anyway, so such text is treated like letters.
std::optional<long long> read_whole_number(std::string_view text);

}  // namespace glass::ui
