#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"

namespace glass::fuzz {

// The input as text lines, split at '\n' (a '\r' stays in its line, as a
// reader that does not strip it would see it).
inline std::vector<std::string> lines_of(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.emplace_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

// Swallows console lines so that runs stay quiet and fast.
struct QuietConsole {
    console::Capture capture{[](console::Stream, std::string_view) {}};
};

}  // namespace glass::fuzz
