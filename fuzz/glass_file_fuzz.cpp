// Glass files: the checks of the reader, then the statistics and the map
// picture of what it accepts.
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

#include "glass/glass_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const glass::GlassFileResult result = glass::read_glass_bytes(std::span(data, size));
    if (const auto* glass = std::get_if<glass::GlassBuffer>(&result)) {
        (void)glass::glass_statistics(*glass);
        if (glass->width() > 0 && glass->height() > 0) {
            (void)glass::displacement_map(*glass);
        }
    }
    return 0;
}
