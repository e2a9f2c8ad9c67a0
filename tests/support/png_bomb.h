#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glass::testing {

// PNG bytes of a 1 x 1 RGBA picture whose one IDAT chunk inflates to
// `inflated` zero bytes; the picture needs 5 (a filter byte and one pixel),
// so anything above is a decompression bomb. Deflated in steps: a bomb of
// gigabytes costs no buffer of its inflated size.
std::vector<std::uint8_t> one_pixel_png(std::size_t inflated);

}  // namespace glass::testing
