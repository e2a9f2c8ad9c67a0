#pragma once

#include <cstddef>
#include <string_view>

namespace glass {

// Offset of the first byte that breaks strict UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF), or std::string_view::npos.
std::size_t invalid_utf8_offset(std::string_view text);

}  // namespace glass
