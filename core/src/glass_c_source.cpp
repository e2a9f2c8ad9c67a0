/*
 * Turns glass bytes into C source text through to_c_source, naming the array after the output
 * file's stem and heading it with the description and pixel size.
 */
#include <string>

#include "glass/glass_export.h"

namespace glass {

std::string glass_c_source(std::span<const std::uint8_t> glass, int width, int height,
                           const std::filesystem::path& output, std::string_view description) {
    const std::string stem = output.empty() ? std::string("glass_data") : output.stem().string();
    return to_c_source(glass, c_identifier_from_stem(stem),
                       "Velmora glass: " + std::string(description) + "; " + std::to_string(width) + " x " +
                           std::to_string(height) + " pixels");
}

}  // namespace glass
