#pragma once

#include <cstddef>
#include <string>

namespace glass {

// A stroke-path line the parser refused: its index among the lines and the
// parser's message. The line is left out of the path.
struct RejectedLine {
    std::size_t index;
    std::string message;
};

}  // namespace glass
