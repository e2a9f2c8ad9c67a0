// The background pattern's C array text, after the strict UTF-8 check the
// file reader makes.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "data/pattern_data.h"
#include "fuzz_lines.h"
#include "support/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const glass::fuzz::QuietConsole quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (glass::invalid_utf8_offset(text) != std::string_view::npos) {
        return 0;
    }
    try {
        (void)glass::pattern_rgba_from_text(text);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
