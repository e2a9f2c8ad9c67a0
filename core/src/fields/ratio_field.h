#pragma once

#include <cstddef>
#include <vector>

namespace glass {

// A grid of height rows by width cells of offset ratios, cell [y][x] stored
// at y * width + x. Doubles for the stroke field, floats for the closed-shape
// field: the conversion to a glass buffer computes in the field's precision.
template <class T>
struct RatioField {
    std::vector<T> cells;
    int width = 0;
    int height = 0;

    T at(int x, int y) const { return cells[static_cast<std::size_t>(y) * width + x]; }
    T& at(int x, int y) { return cells[static_cast<std::size_t>(y) * width + x]; }
};

using StrokeField = RatioField<double>;
using CloseShapeField = RatioField<float>;

}  // namespace glass
